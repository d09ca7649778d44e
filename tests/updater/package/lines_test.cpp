/*
 * Checks how update text is cut into lines, how lines become key/value pairs and how such pairs
 * fill the fields of an UpdateDescription. A LineReader holds the position in the text, and
 * parse_key_value_line draws from it until a pair turns up or the text ends.
 * parse_update_description takes a whole text at once, so its cases check the end result: known
 * keys, their synonyms and trimmed values.
 */
#include <gtest/gtest.h>

#include "updater/updater.h"

using namespace brunvalder::updater;

namespace {

std::vector<KeyValue> all_pairs(std::string_view text) {
  LineReader reader(text);
  // The same reader goes into each call, since its position is what moves the loop on.
  std::vector<KeyValue> out;
  while (auto kv = parse_key_value_line(reader)) out.push_back(*kv);
  // Once exhausted it stays exhausted.
  EXPECT_FALSE(parse_key_value_line(reader));
  return out;
}

}  // namespace

TEST(ManifestLines, YieldsEveryPairInOrder) {
  using P = std::vector<KeyValue>;
  struct Case {
    const char* what;
    std::string_view text;
    P pairs;
  };
  const Case cases[] = {
      {"empty text", "", {}},
      {"only line feeds", "\n\n", {}},
      {"blanks trimmed", "  version = 0.2.0  ", {{"version", "0.2.0"}}},
      {"first '=' splits", "a=b=c", {{"a", "b=c"}}},
      {"empty key", "=x", {{"", "x"}}},
      {"empty value", "x=", {{"x", ""}}},
      {"CRLF line ends", "version=0.2.0\r\nlinux=a|b|3\r\n", {{"version", "0.2.0"}, {"linux", "a|b|3"}}},
      {"lines without '=' passed over", "eins\nzwei=2\ndrei", {{"zwei", "2"}}},
      {"comment line", "# Stand Mai\nversion=1", {{"version", "1"}}},
      {"keys keep their case", "Version=0.2.0", {{"Version", "0.2.0"}}},
      {"Unicode blanks trimmed", "\u00A0k\u2003=\u3000v\u202F", {{"k", "v"}}},
      {"lone CR stays inside a line", "a=b\rc=d\n", {{"a", "b\rc=d"}}},
      {"repeated keys all yielded", "k=1\nk=2", {{"k", "1"}, {"k", "2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(all_pairs(c.text), c.pairs);
  }
}

// An empty line comes back as an empty text and the end of the text as nullopt, so a caller has to
// test for presence, not for emptiness.
TEST(ManifestLines, ReaderCutsLines) {
  LineReader r("a\r\n\nb\r");
  EXPECT_EQ(r.next_line(), "a");
  EXPECT_EQ(r.next_line(), "");
  EXPECT_EQ(r.next_line(), "b\r");  // no line feed after it: the CR is text
  EXPECT_EQ(r.next_line(), std::nullopt);
}

TEST(UpdateDescription, ReadsItsThreeFields) {
  struct Case {
    const char* what;
    std::string_view text;
    UpdateDescription d;
  };
  // Expected values stand in the order version, notes, platform, and a field whose key is absent
  // stays empty. Synonyms write to one field: notes=erste, then hinweise=zweite leaves "zweite".
  const Case cases[] = {
      {"example", "version=0.2.0\nplatform=linux\nhinweise=Neue Karten\n",
       {"0.2.0", "Neue Karten", "linux"}},
      {"capital key is another key", "Version=0.2.0\nplatform=linux", {"", "", "linux"}},
      {"platform lower-cased", "plattform= LINUX ", {"", "", "linux"}},
      {"last line wins across synonyms", "notes=erste\nhinweise=zweite\nplatform=x\nplattform=Linux",
       {"", "zweite", "linux"}},
      {"value keeps further '='", "hinweise=a=b", {"", "a=b", ""}},
      {"commented line is ignored", "# version=1.0\nversion=0.3", {"0.3", "", ""}},
      {"byte-order mark spoils the first key", "\xEF\xBB\xBFversion=0.2.0\nplatform=linux",
       {"", "", "linux"}},
      {"CRLF", "version=0.2.0\r\nplatform=linux\r\n", {"0.2.0", "", "linux"}},
      {"other keys ignored", "name=x\nlinux=y\nversion=1", {"1", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(parse_update_description(c.text), c.d);
  }
}
