// Names from peers: how they show, how they compare, and the forms that tell
// two alike apart.
#include <gtest/gtest.h>

#include "chat/names.h"

namespace brunvalder::chat {
namespace {

TEST(PeerNames, ShowWithoutControlsOrDirectionOverrides) {
  const std::pair<std::string, std::string> cases[] = {
      {"Karl", "Karl"},
      {"  Karl \t", "Karl"},
      {"\u202Eadmin", "admin"},              // right-to-left override
      {"Ka\u2067rl\u2069", "Karl"},          // isolates
      {"\u200Fx\u061C\u200E", "x"},          // marks
      {"\x1b[31mRot\x07\x08", "[31mRot"},    // ESC, BEL, BS
      {"Zeile\nzwei", "Zeile zwei"},
      {std::string(30, 'x'), std::string(20, 'x')},
      {"\xff", "\uFFFD"},
  };
  for (const auto& [raw, shown] : cases) EXPECT_EQ(clean_name(raw), shown) << raw;
}

TEST(PeerNames, CompareAsTheyLook) {
  EXPECT_EQ(name_key(" Karl "), name_key("kARL"));
  EXPECT_EQ(name_key("K\u200barl"), name_key("karl"));
  EXPECT_EQ(name_key("ÄRGER"), name_key("ärger"));
  EXPECT_NE(name_key("Kar l"), name_key("Karl"));

  EXPECT_EQ(peer_name("Admin", "Gast"), "Admin (Gast)");
  EXPECT_EQ(peer_name(" \u202E ", "Gast"), "Gast");
  EXPECT_EQ(peer_name("Bo", "Gast"), "Bo");
}

TEST(PeerNames, DistinctFormsCountUpAndFitTheLength) {
  struct Case {
    std::string wanted;
    std::vector<std::string> taken;
    std::string want;
  };
  const Case cases[] = {
      {"Karl", {}, "Karl"},
      {"Karl", {"Hanna"}, "Karl"},
      {"Karl", {"karl"}, "Karl (2)"},
      {"Karl", {"Karl", "Karl (2)"}, "Karl (3)"},
      {"Karl", {"Karl", "karl (3)", "KARL (2)"}, "Karl (4)"},
      {"Karl (2)", {"Karl (2)"}, "Karl (2) (2)"},
      {"ABCDEFGHIJKLMNOPQRST", {"abcdefghijklmnopqrst"}, "ABCDEFGHIJKLMNOP (2)"},
      {"ABCDEFGHIJKLMNO QRST", {"ABCDEFGHIJKLMNO QRST"}, "ABCDEFGHIJKLMNO (2)"},  // no blank before the form
  };
  for (const Case& c : cases) EXPECT_EQ(distinct_name(c.wanted, c.taken), c.want) << c.wanted;
  // Enough alike names to need a number of two digits.
  std::vector<std::string> many = {"Bo"};
  for (int n = 2; n <= 12; ++n) many.push_back("Bo (" + std::to_string(n) + ")");
  EXPECT_EQ(distinct_name("bo", many), "bo (13)");
}

}  // namespace
}  // namespace brunvalder::chat
