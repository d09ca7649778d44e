// The meeting point's reply lines: ping and read replies, who replies.
#include <gtest/gtest.h>

#include "lobbychat/lobbychat.h"

namespace brunvalder::lobbychat {
namespace {

// Each text is parsed as a whole reply and only its count is compared. Spaces, tabs and line ends
// around the number and a leading plus are accepted, but the key must open the line in lower case
// and the value must fit in 32 bits. An unreadable later count line clears an earlier good one:
// "online=3\nonline=x" yields no count, while "online=x\nonline=5" yields 5.
TEST(LineRecords, CountLinesTheLastOneDecides) {
  struct Case {
    const char* text;
    std::optional<uint32_t> online;
  };
  const Case cases[] = {
      {"", std::nullopt},
      {"online=3", 3},
      {"online=3\n", 3},
      {"online= \t7 \r\n", 7},
      {"online=+4", 4},
      {"online=", std::nullopt},
      {"online=+", std::nullopt},
      {"online=-1", std::nullopt},
      {"online=4294967295", 4294967295u},
      {"online=4294967296", std::nullopt},
      {"online=1 2", std::nullopt},
      {"online=drei", std::nullopt},
      {"online=3\nonline=x", std::nullopt},
      {"online=x\nonline=5", 5},
      {"online=2\nonline=9\n", 9},
      {"ONLINE=3", std::nullopt},
      {" online=3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_line_records(c.text).online, c.online) << c.text;
}

// Only the first three tabs separate fields, so the text keeps any further ones:
// "+12\t\tBo\tmit\tTabs\tim Text" gives number 12, name "Bo" and text "mit\tTabs\tim Text". The
// second field is ignored and may be empty. Names and texts are kept untrimmed and may be empty,
// but the number must be plain digits, with at most a plus before them, and fit in 64 bits.
TEST(LineRecords, ChatLinesOfFourFields) {
  struct Case {
    const char* line;
    std::optional<LobbyChatLine> want;
  };
  const Case cases[] = {
      {"1\t1700000000\tAnna\tHallo", LobbyChatLine{"Anna", "Hallo", 1}},
      {"+12\t\tBo\tmit\tTabs\tim Text", LobbyChatLine{"Bo", "mit\tTabs\tim Text", 12}},
      {"0\tx\t Cleo \t Leerzeichen bleiben ", LobbyChatLine{" Cleo ", " Leerzeichen bleiben ", 0}},
      {"7\tx\t\t", LobbyChatLine{"", "", 7}},
      {"18446744073709551615\tx\tMax\tgroß", LobbyChatLine{"Max", "groß", 18446744073709551615u}},
      {"18446744073709551616\tx\tMax\tzu groß", std::nullopt},
      {"3\tx\tnur drei", std::nullopt},
      {" 3\tx\tA\tB", std::nullopt},
      {"drei\tx\tA\tB", std::nullopt},
      {"-3\tx\tA\tB", std::nullopt},
      {"\tx\tA\tB", std::nullopt},
      {"Online=3\tx\tA\tB", std::nullopt},
      {"online=3\tx\tA\tB", std::nullopt},  // a count line, never a chat line
  };
  for (const auto& c : cases) {
    const MeetingReply r = parse_line_records(c.line);
    if (c.want) {
      ASSERT_EQ(r.lines.size(), 1u) << c.line;
      EXPECT_EQ(r.lines[0], *c.want) << c.line;
    } else {
      EXPECT_TRUE(r.lines.empty()) << c.line;
    }
  }
}

// The broken line "kaputt" is skipped without losing the line after it, and both kinds of line end
// must give equal results.
TEST(LineRecords, LineEndsAndNeighbours) {
  const MeetingReply lf = parse_line_records("online=2\n1\tt\tA\teins\nkaputt\n2\tt\tB\tzwei\n");
  const MeetingReply crlf = parse_line_records("online=2\r\n1\tt\tA\teins\r\nkaputt\r\n2\tt\tB\tzwei\r\n");
  EXPECT_EQ(lf.online, 2u);
  EXPECT_EQ(lf.lines, crlf.lines);
  EXPECT_EQ(lf.lines, (std::vector<LobbyChatLine>{{"A", "eins", 1}, {"B", "zwei", 2}}));
  // A carriage return without a line feed stays in the last field.
  EXPECT_EQ(parse_line_records("1\tt\tA\teins\r").lines[0].text, "eins\r");
  EXPECT_EQ(parse_line_records("1\tt\tA\tei\rns\n").lines[0].text, "ei\rns");
}

// Unlike chat lines, these fields are trimmed, and fields after the third are dropped. A name that
// is blank after trimming discards the entry, while an empty second or third field is accepted, as
// for Cleo.
TEST(WhoReply, PlayersOfThreeOrMoreTrimmedFields) {
  const WhoList who = parse_who_reply(
      "online=3\n"
      " Anna \t menue \t0.1.0\n"
      "Bo\tspiel\t0.1.0\tmehr\tfelder\r\n"
      "nur\tzwei\n"
      "  \tlobby\t0.1.0\n"
      "\n"
      "Cleo\t\t\n");
  EXPECT_EQ(who.online, 3u);
  EXPECT_EQ(who.players, (std::vector<LobbyOnlineEntry>{
                             {"Anna", "menue", "0.1.0"}, {"Bo", "spiel", "0.1.0"}, {"Cleo", "", ""}}));
  EXPECT_EQ(parse_who_reply("").players.size(), 0u);
  EXPECT_FALSE(parse_who_reply("").online);
  // The count comes from its own lines and is not derived from the players: one player is listed
  // here, yet the unreadable last count leaves it unset.
  EXPECT_FALSE(parse_who_reply("online=2\nonline=?\nA\tb\tc").online);
}

}  // namespace
}  // namespace brunvalder::lobbychat
