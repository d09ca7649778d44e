// The update manifest and the internet lobby list, line by line.
#include <gtest/gtest.h>

#include "online/online.h"

namespace brunvalder::online {
namespace {

// Feeds fixed strings to the manifest and lobby list readers and to the status line texts, and
// compares the exact results; no server, thread or frame takes part. A manifest yields one
// complete offer or nothing, while a lobby reply loses its bad lines and keeps the others. In both
// formats a number that cannot be read becomes 0 and does not reject the entry.
const std::string kSum(64, 'a');
// A manifest may write the digest in capitals; the offer holds it in small letters.
const std::string kSumUpper(64, 'A');

std::string linux_line(const std::string& value) { return "linux=" + value + "\n"; }

TEST(Manifest, OffersOnlyAUsableNewerRelease) {
  struct Case {
    std::string text;
    // Empty both for a release that is not newer and for a manifest that cannot be used;
    // judge_manifest does not tell the two apart.
    std::optional<OnlineUpdate> want;
  };
  const std::string good = linux_line("brunvalder-update-0.2.0.zip|" + kSum + "|1234");
  // Versions are compared with 0.1.0: 0.1.1 and 0.2 are newer, v1.0.0 does not count as a version.
  // Keys must match in case, blanks around keys and values are cut, and only the first equals sign
  // splits, so "hinweise = x = y" gives "x = y". The file name must be plain, without blanks,
  // separators or umlauts, and not "." or "..", since it names a file in the updates folder. A
  // digest of 63 or 65 characters is refused. When a key repeats, its last line replaces the
  // earlier one whole: b.zip gets size 0, not the 5 of a.zip.
  const Case cases[] = {
      {"version=0.2.0\n" + good + "hinweise=Neue Karten\n",
       OnlineUpdate{"0.2.0", "Neue Karten", "brunvalder-update-0.2.0.zip", kSum, 1234}},
      {"version=0.1.1\n" + good, OnlineUpdate{"0.1.1", "", "brunvalder-update-0.2.0.zip", kSum, 1234}},
      {"version=0.2\r\n" + linux_line(" a.zip | " + kSumUpper + " | +77 ") + "hinweise = x = y \r\n",
       OnlineUpdate{"0.2", "x = y", "a.zip", kSum, 77}},
      {"version=0.1.0\n" + good, std::nullopt},
      {"version=0.0.9\n" + good, std::nullopt},
      {"version=v1.0.0\n" + good, std::nullopt},
      {good, std::nullopt},  // no version
      {"Version=0.2.0\n" + good, std::nullopt},
      {"#version=0.2.0\n" + good, std::nullopt},
      {"version=0.2.0\n", std::nullopt},  // no download for this platform
      {"version=0.2.0\nwindows=a.zip|" + kSum + "|1\n", std::nullopt},
      {"version=0.2.0\n" + linux_line("|" + kSum + "|1"), std::nullopt},
      {"version=0.2.0\n" + linux_line("a b.zip|" + kSum + "|1"), std::nullopt},
      {"version=0.2.0\n" + linux_line("../a.zip|" + kSum + "|1"), std::nullopt},
      {"version=0.2.0\n" + linux_line("a\\\\b.zip|" + kSum + "|1"), std::nullopt},
      {"version=0.2.0\n" + linux_line("übung.zip|" + kSum + "|1"), std::nullopt},
      {"version=0.2.0\n" + linux_line("..|" + kSum + "|1"), std::nullopt},
      {"version=0.2.0\n" + linux_line(".|" + kSum + "|1"), std::nullopt},
      {"version=0.2.0\n" + linux_line("a.zip|" + std::string(63, 'a') + "|1"), std::nullopt},
      {"version=0.2.0\n" + linux_line("a.zip|" + std::string(65, 'a') + "|1"), std::nullopt},
      {"version=0.2.0\n" + linux_line("a.zip|" + std::string(64, 'z') + "|1"),
       OnlineUpdate{"0.2.0", "", "a.zip", std::string(64, 'z'), 1}},
      {"version=0.2.0\n" + linux_line("a.zip|" + kSum + "|12 MB"), OnlineUpdate{"0.2.0", "", "a.zip", kSum, 0}},
      {"version=0.2.0\n" + linux_line("a.zip|" + kSum + "|-5"), OnlineUpdate{"0.2.0", "", "a.zip", kSum, 0}},
      {"version=0.2.0\n" + linux_line("a.zip|" + kSum), OnlineUpdate{"0.2.0", "", "a.zip", kSum, 0}},
      {"version=0.2.0\n" + linux_line("a.zip|" + kSum + "|5|mehr"), OnlineUpdate{"0.2.0", "", "a.zip", kSum, 5}},
      {"version=0.2.0\n" + linux_line("a.zip|" + kSum + "|5") + linux_line("b.zip|" + std::string(64, 'b')),
       OnlineUpdate{"0.2.0", "", "b.zip", std::string(64, 'b'), 0}},
      {"version=0.2.0\nversion=0.1.0\n" + good, std::nullopt},  // the last one wins
      {"", std::nullopt},
      {"nur Text\nohne Gleichheitszeichen", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(judge_manifest(c.text), c.want) << c.text;
}

// The assertion leaves only this helper, so the caller goes on with its next case. Comparing field
// by field lets a failure name the field, and the line tells which case it was.
void expect_entry(const std::optional<net::LobbyEntry>& got, const net::LobbyEntry& want, const std::string& line) {
  ASSERT_TRUE(got) << line;
  EXPECT_EQ(got->room, want.room) << line;
  EXPECT_EQ(got->name, want.name) << line;
  EXPECT_EQ(got->map, want.map) << line;
  EXPECT_EQ(got->version, want.version) << line;
  EXPECT_EQ(got->players, want.players) << line;
  EXPECT_EQ(got->max_players, want.max_players) << line;
}

TEST(LobbyList, EntryLines) {
  const std::string room = "0123456789abcdef";
  struct Case {
    std::string line;
    std::optional<net::LobbyEntry> want;
  };
  // A line holds seven columns split by tabs: one that is ignored, then room, name, map, players,
  // maximum and version; further ones are ignored too. LobbyEntry has the version before the
  // numbers. Names keep their blanks, the version loses them. Numbers allow a plus sign but no
  // blanks, minus or decimals, and 4294967295 is the largest that fits: one more gives 0.
  const Case cases[] = {
      {"1\t" + room + "\tAnna\tTal\t2\t4\t0.1.0", net::LobbyEntry{room, "Anna", "Tal", "0.1.0", 2, 4}},
      {"\t" + room + "\t Anna \t\t+4\t8\t 0.2.0 \tx\ty", net::LobbyEntry{room, " Anna ", "", "0.2.0", 4, 8}},
      {"1\t" + room + "\tA\tK\tzwei\t-1\t0.1.0", net::LobbyEntry{room, "A", "K", "0.1.0", 0, 0}},
      {"1\t" + room + "\tA\tK\t 4\t4 \t0.1.0", net::LobbyEntry{room, "A", "K", "0.1.0", 0, 0}},
      {"1\t" + room + "\tA\tK\t4.0\t\t0.1.0", net::LobbyEntry{room, "A", "K", "0.1.0", 0, 0}},
      {"1\t" + room + "\tA\tK\t4294967295\t4294967296\t0.1.0", net::LobbyEntry{room, "A", "K", "0.1.0", 4294967295u, 0}},
      {"1\tüüüüüüüü\tA\tK\t1\t2\t0.1.0", net::LobbyEntry{"üüüüüüüü", "A", "K", "0.1.0", 1, 2}},  // 16 bytes
      {"1\t" + room + "\tA\tK\t1\t2", std::nullopt},
      {"1\t0123456789abcde\tA\tK\t1\t2\t0.1.0", std::nullopt},
      {"1\t0123456789abcdef0\tA\tK\t1\t2\t0.1.0", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    if (c.want)
      expect_entry(parse_lobby_entry(c.line), *c.want, c.line);
    else
      EXPECT_FALSE(parse_lobby_entry(c.line)) << c.line;
  }
}

TEST(LobbyList, WholeReplies) {
  const std::string a = "1\taaaaaaaaaaaaaaaa\tA\tK\t1\t2\t0.1.0";
  const std::string b = "2\tbbbbbbbbbbbbbbbb\tB\tL\t3\t4\t0.2.0";
  // Five lines, of which "kaputt" and the empty one are dropped, leaving a, b, a in their order.
  // The second reply differs in its line ends and has none after the last line, which must still
  // be read.
  const auto lf = parse_lobby_list(a + "\nkaputt\n\n" + b + "\n" + a + "\n");
  const auto crlf = parse_lobby_list(a + "\r\nkaputt\r\n\r\n" + b + "\r\n" + a);
  ASSERT_EQ(lf.size(), 3u);
  ASSERT_EQ(crlf.size(), 3u);
  EXPECT_EQ(lf[1].room, "bbbbbbbbbbbbbbbb");
  EXPECT_EQ(crlf[1].version, "0.2.0");  // no carriage return in it
  EXPECT_EQ(lf[2].room, lf[0].room);     // duplicates are kept
  EXPECT_TRUE(parse_lobby_list("").empty());
  EXPECT_TRUE(parse_lobby_list("a\tb\tc\n1\t2\t3\t4\t5\t6\n").empty());
}

TEST(StatusLines, OfferAndProgress) {
  // Without notes the dash is left out as well.
  EXPECT_EQ(available_text({"0.2.0", "", "a.zip", kSum, 0}), "Online verfügbar: Version 0.2.0 (0.0 MB)");
  EXPECT_EQ(available_text({"0.2.0", "Neue Karten", "a.zip", kSum, 12345678}),
            "Online verfügbar: Version 0.2.0 (12.3 MB) – Neue Karten");
  // A megabyte is 1,000,000 bytes here, and 49999 bytes are just under 0.05 MB, so one decimal
  // still shows 0.0.
  EXPECT_EQ(available_text({"1.0", "", "a.zip", kSum, 49999}), "Online verfügbar: Version 1.0 (0.0 MB)");
  EXPECT_EQ(progress_text(0), "Lade herunter … 0 %");
  EXPECT_EQ(progress_text(423), "Lade herunter … 42 %");
  EXPECT_EQ(progress_text(1000), "Lade herunter … 100 %");
}

}  // namespace
}  // namespace brunvalder::online
