// The UPDATES panel's list: a refresh opens the panel, rescans and counts.
#include <gtest/gtest.h>

#include "updater/package_builder.h"
#include "updater/updater.h"

namespace brunvalder::updater {
namespace {

TEST(UpdateList, ARefreshOpensRescansAndCounts) {
  bvtest::TempDir dir;
  UpdateUi ui;
  ui.restart_in = 1.0f;
  ui.packages.push_back({"/alt.zip", "9.9.9", "", "linux"});
  refresh_update_list(ui, {dir.path()});
  EXPECT_TRUE(ui.open);
  EXPECT_TRUE(ui.packages.empty());
  EXPECT_EQ(ui.status, "Keine neueren Update-Pakete gefunden.");
  EXPECT_EQ(ui.restart_in, 1.0f);  // left alone

  for (const char* v : {"0.2.0", "0.3.0", "0.4.0", "0.5.0", "0.6.0"})
    bvtest::make_package(dir.path() / ("brunvalder-update-" + std::string(v) + ".zip"), bvtest::describe(v));
  ui.open = false;
  refresh_update_list(ui, {dir.path()});
  EXPECT_TRUE(ui.open);
  ASSERT_EQ(ui.packages.size(), 5u);
  EXPECT_EQ(ui.packages[0].version, "0.6.0");
  EXPECT_EQ(ui.status, "5 Update(s) gefunden.");
}

}  // namespace
}  // namespace brunvalder::updater
