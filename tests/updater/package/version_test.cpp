/*
 * Checks how version texts become triples of numbers, and how these decide which version is newer
 * and how packages are sorted. A missing or malformed part counts as 0 instead of being an error,
 * so a broken text simply compares as a low version.
 */
#include <gtest/gtest.h>

#include "updater/updater.h"

using namespace brunvalder::updater;

TEST(Version, ParsesTextsAsTriples) {
  struct Case {
    const char* text;
    Version v;
  };
  // The text is split at the dots, each part is trimmed, and a part counts only if all of it is a
  // number, with at most one plus sign. "3a.1 0.2" has the parts "3a", "1 0" and "2", which gives
  // 0, 0, 2. 4294967296 is one more than 32 bits hold and becomes 0; it is not cut to the maximum.
  const Case cases[] = {
      {"0.1.0", {0, 1, 0}},
      {"", {0, 0, 0}},
      {"   ", {0, 0, 0}},
      {" 1 . 2 . 3 ", {1, 2, 3}},
      {"\t1.2.3\u3000", {1, 2, 3}},       // Unicode white space at the ends
      {"1.\u00A02\u00A0.3", {1, 2, 3}},   // ... and inside parts
      {"V1.2.3", {0, 2, 3}},
      {"1.2.3-beta", {1, 2, 0}},
      {"1.2.3.9", {1, 2, 3}},
      {"1.2", {1, 2, 0}},
      {"7", {7, 0, 0}},
      {"1..3", {1, 0, 3}},
      {"+1.+2.+3", {1, 2, 3}},
      {"-1.2.3", {0, 2, 3}},
      {"+.1.1", {0, 1, 1}},
      {"-.1.1", {0, 1, 1}},
      {"++1.2.3", {0, 2, 3}},
      {"+ 1.2.3", {0, 2, 3}},
      {"3a.1 0.2", {0, 0, 2}},
      {"007.010.0", {7, 10, 0}},
      {"4294967295.0.0", {4294967295u, 0, 0}},
      {"4294967296.0.0", {0, 0, 0}},
      {"99999999999999999999.1.1", {0, 1, 1}},
      {"\u0661.2.3", {0, 2, 3}},  // Arabic-Indic one is not an ASCII digit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Version v = parse_version(c.text);
    EXPECT_EQ(v.major, c.v.major);
    EXPECT_EQ(v.minor, c.v.minor);
    EXPECT_EQ(v.patch, c.v.patch);
  }
}

TEST(Version, NewerThanTheRunningProgram) {
  // The table below is written against 0.1.0, so another program version stops the test here
  // instead of failing case by case.
  ASSERT_EQ(brunvalder::VERSION, "0.1.0");
  struct Case {
    const char* text;
    bool newer;
  };
  const Case cases[] = {
      {"0.1.1", true},   {"0.2", true},     {"1", true},       {"0.10.0", true},
      {"0.1.0", false},  {"0.0.9", false},  {"0.1", false},    {"0.1.0.5", false},
      {"", false},       {"kaputt", false}, {" 0.1.0 ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(is_newer(c.text, brunvalder::VERSION), c.newer);
  }
  EXPECT_TRUE(is_newer("0.10.0", "0.9.9"));  // numbers, not texts
  EXPECT_FALSE(is_newer("1.2", "1.2.0"));
  // The major number decides alone, even against the largest values in the other two.
  EXPECT_TRUE(is_newer("4294967295.0.0", "4294967294.4294967295.4294967295"));
}

TEST(Version, SortsNewestFirstAndKeepsEqualTriplesInOrder) {
  // b, e and f are all the triple 0.2.0 and have to keep this order, which calls for a stable
  // sort.
  std::vector<UpdatePackage> list = {
      {"a", "0.3.0", "", "linux"},  {"b", "0.2", "", "linux"},    {"c", "0.10.0", "", "linux"},
      {"d", "0.2.5", "", "linux"},  {"e", "0.2.0", "", "linux"},  {"f", " 0.2 ", "", "linux"},
  };
  sort_by_version(list);
  std::vector<std::string> order;
  for (const auto& p : list) order.push_back(p.path.string());
  EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "d", "b", "e", "f"}));
}
