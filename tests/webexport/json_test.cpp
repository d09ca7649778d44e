// The two writer rules of the data file.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "webexport/webexport.h"

namespace brunvalder::webexport {
namespace {

// Compares json_number and json_quote with exact texts, one table for each.
TEST(JsonNumber, WholeNumbersLoseThePointOthersKeepTwoDigits) {
  // A value very close to a whole number is written as one: 0.9996 gives "1" and 0.0005 gives "0".
  // 0.0015 is too far off for that and keeps its two digits, "0.00". The tie 5.625 goes to the
  // even digit, "5.62".
  const struct {
    float x;
    const char* text;
  } cases[] = {
      {1.0f, "1"},        {0.9996f, "1"},     {-0.0f, "0"},      {40.0f, "40"},     {0.95f, "0.95"},
      {0.4f, "0.40"},     {5.625f, "5.62"},   {2.5f, "2.50"},    {0.3333f, "0.33"}, {-1.25f, "-1.25"},
      {1.05f, "1.05"},    {0.6f, "0.60"},     {0.0005f, "0"},    {0.0015f, "0.00"}, {99.9995f, "100"},
      {-0.0004f, "0"},    {12.65f, "12.65"},  {1.15f, "1.15"},   {-3.0f, "-3"},     {1e9f, "1000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(json_number(c.x), c.text) << c.x;
}

TEST(JsonQuote, EscapesOnlyWhatJsonNeeds) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", "\"\""},
      {"Ketchup-Öl", "\"Ketchup-Öl\""},
      {"a\"b", "\"a\\\"b\""},
      {"a\\b", "\"a\\\\b\""},
      {"a\nb", "\"a\\nb\""},
      {"\t", "\"\\u0009\""},
      {"\r", "\"\\u000d\""},
      {"\x1b", "\"\\u001b\""},
      {"\x7f", "\"\x7f\""},
      {"6 → 10 – ß", "\"6 → 10 – ß\""},
  };
  for (const auto& c : cases) EXPECT_EQ(json_quote(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace brunvalder::webexport
