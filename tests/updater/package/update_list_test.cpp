// The UPDATES panel's list: a refresh opens the panel, rescans and counts.
#include <gtest/gtest.h>

#include <algorithm>

#include "updater/package_builder.h"
#include "updater/updater.h"

namespace brunvalder::updater {
namespace {

namespace fs = std::filesystem;

TEST(UpdateList, ARefreshOpensRescansAndCounts) {
  bvtest::TempDir dir;
  UpdateUi ui;
  // A countdown already running; the refresh must neither stop nor reset it.
  ui.restart_in = 1.0f;
  // A leftover from an earlier scan. The folder is empty, so it has to vanish: a refresh replaces
  // the list and does not add to it.
  ui.packages.push_back({"/alt.zip", "9.9.9", "", "linux"});
  refresh_update_list(ui, {dir.path()});
  EXPECT_TRUE(ui.open);
  EXPECT_TRUE(ui.packages.empty());
  EXPECT_EQ(ui.status, "Keine neueren Update-Pakete gefunden.");
  EXPECT_EQ(ui.restart_in, 1.0f);  // left alone

  for (const char* v : {"0.2.0", "0.3.0", "0.4.0", "0.5.0", "0.6.0"})
    bvtest::make_package(dir.path() / ("brunvalder-update-" + std::string(v) + ".zip"), bvtest::describe(v));
  // Closed again, so that the open panel below is the work of the second refresh.
  ui.open = false;
  refresh_update_list(ui, {dir.path()});
  EXPECT_TRUE(ui.open);
  ASSERT_EQ(ui.packages.size(), 5u);
  EXPECT_EQ(ui.packages[0].version, "0.6.0");
  EXPECT_EQ(ui.status, "5 Update(s) gefunden.");
  EXPECT_FALSE(ui.status_failed);
}

// Damaged package files are named in the status line, in the error colour.
TEST(UpdateList, DamagedPackagesAreNamedAsAFailure) {
  bvtest::TempDir dir;
  UpdateUi ui;
  // Begins with the signature of a ZIP entry but has no directory at the end, so the right first
  // bytes alone do not make it an archive.
  bvtest::write_bytes(dir.path() / "brunvalder-update-0.3.3.zip", "PK\x03\x04 abgebrochen");
  refresh_update_list(ui, {dir.path()});
  EXPECT_TRUE(ui.packages.empty());
  EXPECT_EQ(ui.status,
            "Keine neueren Update-Pakete gefunden.\n"
            "Beschädigtes Paket „brunvalder-update-0.3.3.zip“: Kein gültiges ZIP: Not a zip archive");
  EXPECT_TRUE(ui.status_failed);

  bvtest::make_package(dir.path() / "brunvalder-update-0.2.0.zip", bvtest::describe("0.2.0"));
  // With 0.3.3 from above this makes five damaged files next to one good package.
  for (const char* v : {"a", "b", "c", "d"})
    bvtest::write_bytes(dir.path() / ("brunvalder-update-" + std::string(v) + ".zip"), "kein zip");
  refresh_update_list(ui, {dir.path()});
  ASSERT_EQ(ui.packages.size(), 1u);
  // Checks only the start of the name, since the file named first depends on the order in which
  // the folder is read.
  EXPECT_TRUE(ui.status.starts_with("1 Update(s) gefunden.\nBeschädigtes Paket „brunvalder-update-")) << ui.status;
  EXPECT_TRUE(ui.status.ends_with("\n… und 2 weitere")) << ui.status;
  // One line for the count, three for named files and one for the remaining 5 - 3 = 2: five lines,
  // hence four line feeds.
  EXPECT_EQ(std::count(ui.status.begin(), ui.status.end(), '\n'), 4);
  EXPECT_TRUE(ui.status_failed);

  // With the damaged files gone, the next refresh also has to take back the failure flag.
  for (const char* v : {"0.3.3", "a", "b", "c", "d"}) fs::remove(dir.path() / ("brunvalder-update-" + std::string(v) + ".zip"));
  refresh_update_list(ui, {dir.path()});
  EXPECT_EQ(ui.status, "1 Update(s) gefunden.");
  EXPECT_FALSE(ui.status_failed);
}

}  // namespace
}  // namespace brunvalder::updater
