// The match runner: its options, the set-up, determinism of the digest
// lines, and an uneven match that the rich side wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "sim/geometry.h"

#include "runner.h"

using namespace brunvalder;
using namespace brunvalder::simrun;

namespace {

util::Result<Options> parse(std::vector<std::string_view> args) { return parse_options(args); }

// Runs an argument list through parse_options, setup_match and run_match and collects each line
// the match reports. The list must be valid: ASSERT_TRUE needs a void function, so the helper only
// has EXPECT_TRUE, which records a failure and carries on to use the result.
std::vector<std::string> digest_lines(const std::vector<std::string_view>& args, Summary* out = nullptr) {
  auto o = parse_options(args);
  EXPECT_TRUE(o) << o.error;
  auto m = setup_match(*o);
  EXPECT_TRUE(m) << m.error;
  std::vector<std::string> lines;
  const Summary s = run_match(*m, o->minutes, [&](const std::string& l) { lines.push_back(l); });
  if (out) *out = s;
  return lines;
}

}  // namespace

TEST(SimrunOptions, ReadsEveryOption) {
  // The faction list mixes a name with numbers, and player 1 is left out of --income-of on
  // purpose, so one match shows both the general income and the single overrides.
  auto o = parse({"--map", "4", "--players", "3", "--factions", "Elfen,0,2", "--teams", "1,0,1",
                  "--seed", "77", "--minutes", "5", "--ai", "7,2,150,60,3,0,1", "--income-of",
                  "0=300", "--income-of", "2=25"});
  ASSERT_TRUE(o) << o.error;
  const Options& v = *o;
  EXPECT_EQ(v.map, std::optional<size_t>(4));
  EXPECT_EQ(v.players, std::optional<size_t>(3));
  EXPECT_EQ(v.factions, (std::vector<Faction>{2, 0, 2}));
  EXPECT_EQ(v.teams, (std::vector<uint8_t>{1, 0, 1}));
  EXPECT_EQ(v.seed, 77u);
  EXPECT_EQ(v.minutes, 5u);
  // The seven numbers of --ai fill AiSettings in the order they are written.
  EXPECT_EQ(v.ai, (AiSettings{7, 2, 150, 60, 3, 0, 1}));
  EXPECT_EQ(v.income_of, (std::vector<std::pair<Index, uint32_t>>{{0, 300}, {2, 25}}));

  auto m = setup_match(v);
  ASSERT_TRUE(m) << m.error;
  const Sim& s = *m;
  ASSERT_EQ(s.players.size(), 3u);
  EXPECT_EQ(s.players[0].faction, faction::Elfen);
  EXPECT_EQ(s.players[1].team, 0);
  // Incomes are given in percent and stored as factors: 300 becomes 3.0 and 25 becomes 0.25.
  // Player 1 has no entry of its own and falls back to the 150 in --ai.
  EXPECT_EQ(s.players[0].income, 3.0f);
  EXPECT_EQ(s.players[1].income, 1.5f);  // from --ai
  EXPECT_EQ(s.players[2].income, 0.25f);
  for (const Player& p : s.players) EXPECT_EQ(p.computer, 1);
  EXPECT_EQ(s.ai_settings.reaction, 7u);
  // Equal to the reaction by coincidence: this 7 is the first wave size that first_wave_supply
  // gives for aggression 3.
  EXPECT_EQ(s.ai[0].wave_supply, 7u);
}

TEST(SimrunOptions, DefaultsFromTheMapAndTheSeed) {
  auto o = parse({"--map", "2", "--seed", "5"});
  ASSERT_TRUE(o);
  auto m = setup_match(*o);
  ASSERT_TRUE(m);
  const Sim& s = *m;
  // --map counts from 1, so map 2 is index 1 of the list. Without --players the match gets one
  // player for each start point.
  EXPECT_EQ(s.players.size(), maps::builtin_maps()[1].starts.size());
  for (Index p = 0; p < s.players.size(); ++p) {
    EXPECT_EQ(s.players[p].team, p) << "everyone alone";
    EXPECT_LE(s.players[p].faction, 2);
  }
  EXPECT_EQ(s.ai_settings, AiSettings{});
  // The factions come from the seed: the same seed, the same factions.
  auto again = setup_match(*o);
  for (Index p = 0; p < s.players.size(); ++p)
    EXPECT_EQ(again->players[p].faction, s.players[p].faction);
}

TEST(SimrunOptions, BadOptionsAreRejectedWithTheirName) {
  // Each row breaks one rule, often by a single step past a limit: map 11, nine players, team 8,
  // an army of 201. 9223372036854775808 is 2^63, the first seed that is too large. The first --ai
  // row has six numbers where seven are needed, and the lone --seed lacks its value.
  const std::vector<std::vector<std::string_view>> bad = {
      {"--map", "0"},           {"--map", "11"},          {"--map", "x"},
      {"--players", "1"},       {"--players", "9"},       {"--factions", "0,3"},
      {"--factions", "0,,1"},   {"--teams", "0,8"},       {"--teams", "a"},
      {"--seed", "-1"},         {"--seed", "9223372036854775808"},
      {"--minutes", "0"},       {"--minutes", "1e3"},     {"--ai", "2,5,100,200,2,1"},
      {"--ai", "2,5,100,200,4,1,1"}, {"--ai", "2,5,100,200,2,2,1"},
      {"--ai", "2,5,100,x,2,1,1"},   {"--income-of", "0:300"}, {"--income-of", "8=100"},
      {"--income-of", "0="},    {"--bogus", "1"},         {"--seed"},
      {"--army", "0"},          {"--army", "201"},        {"--steps", "0"},
      {"--map", "1", "--map-file", "m.qvmap"},
  };
  for (const auto& args : bad) {
    auto o = parse(args);
    EXPECT_FALSE(o) << args[0];
    // Only the last row has four arguments. Its two options are fine alone and clash together, and
    // the message has to name the second. In the other rows it names the first argument.
    EXPECT_NE(o.error.find(args.size() == 4 ? "--map-file" : args[0]), std::string::npos) << o.error;
  }
}

// These lists are well formed, so parsing accepts them. They fail once the number of players is
// known: two factions for three players, three teams for two, both players on one team, or an
// income for player 2 when only 0 and 1 exist. The map file is likewise opened only at set-up.
TEST(SimrunOptions, SetUpRefusesListsThatDoNotFitTheMatch) {
  for (const std::vector<std::string_view>& args : std::vector<std::vector<std::string_view>>{
           {"--players", "3", "--factions", "0,1"},
           {"--players", "2", "--teams", "0,1,1"},
           {"--players", "2", "--teams", "1,1"},
           {"--players", "2", "--income-of", "2=50"},
           {"--map-file", "/nonexistent/karte.qvmap"}}) {
    auto o = parse(args);
    ASSERT_TRUE(o) << o.error;
    auto m = setup_match(*o);
    EXPECT_FALSE(m) << args[1];
    EXPECT_FALSE(m.error.empty());
  }
}

TEST(SimrunOptions, AnArmyGivesEveryPlayerItsUnitsSentToTheMiddle) {
  auto plain = parse({"--map", "4", "--players", "8"});
  auto armed = parse({"--map", "4", "--players", "8", "--army", "200", "--steps", "3"});
  ASSERT_TRUE(plain && armed) << armed.error;
  EXPECT_EQ(armed->army, 200u);
  EXPECT_EQ(armed->steps, 3u);
  // The same match without armies serves as a baseline: units from index before.units.size()
  // onward are the added ones.
  const Sim before = *setup_match(*plain);
  Sim s = *setup_match(*armed);
  ASSERT_EQ(s.units.size(), before.units.size() + 8 * 200);
  std::vector<Vec2> goals;
  for (Index p = 0; p < 8; ++p) {
    std::vector<uint8_t> kinds(kind::Count, 0);
    size_t n = 0;
    for (Index i = before.units.size(); i < s.units.size(); ++i) {
      const Unit& u = s.units[i];
      if (u.owner != p) continue;
      ++n;
      kinds[u.kind] = 1;
      EXPECT_FALSE(u.is_building());
      EXPECT_EQ(u.faction, s.players[p].faction);
      // Has to be an ASSERT, because the next line dereferences the point of this order.
      ASSERT_EQ(u.order.index(), order::AttackMove) << i;
      goals.push_back(*order_point(u.order));
    }
    EXPECT_EQ(n, 200u) << p;
    EXPECT_GE(std::count(kinds.begin(), kinds.end(), 1), 10) << "a mixed army";
    EXPECT_TRUE(kinds[kind::Capital] && kinds[kind::Carrier] && kinds[kind::Cruiser]);
  }
  // One meeting point, each army in its formation around it.
  Vec2 mid;
  // The meeting point is the mean of the eight start points.
  for (const Vec2& st : s.starts) {
    mid.x += st.x / 8.0f;
    mid.z += st.z / 8.0f;
  }
  // dist2 gives a squared distance, so the limit of 80 is squared as well.
  for (const Vec2& g : goals) EXPECT_LT(dist2(g.x, g.z, mid.x, mid.z), 80.0f * 80.0f);
  // No two units of an army start on the same spot.
  for (Index i = before.units.size() + 1; i < before.units.size() + 200; ++i)
    EXPECT_GT(dist2(s.units[i].x, s.units[i].z, s.units[i - 1].x, s.units[i - 1].z), 1.0f);
  const Summary run = run_steps(s, armed->steps, [](const std::string&) {});
  EXPECT_EQ(run.ticks, 3u);
  const auto alive = std::count_if(before.units.begin(), before.units.end(),
                                   [](const Unit& u) { return u.alive != 0; });
  // The peak is the living units of the baseline plus 1600 soldiers, so three ticks may not push
  // the count above its starting value.
  EXPECT_EQ(run.max_units, 8u * 200u + static_cast<uint64_t>(alive));
}

TEST(SimrunMatch, TheSameSeedGivesTheSameLinesAndOtherSeedsDiffer) {
  const auto a = digest_lines({"--players", "2", "--seed", "3", "--minutes", "4"});
  const auto b = digest_lines({"--players", "2", "--seed", "3", "--minutes", "4"});
  // One line per simulated minute, at 60, 120, 180 and 240 seconds.
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a, b);
  const std::regex line("t=(60|120|180|240) units=[0-9]+ digest=[0-9a-f]{16}");
  for (const std::string& l : a) EXPECT_TRUE(std::regex_match(l, line)) << l;
  // Neighbouring seeds too: the runner keeps seeds 2k and 2k + 1 apart.
  for (const std::string_view other : {"2", "4"}) {
    // Factions are fixed at 0,0 because the seed would otherwise choose them, and the digests
    // could differ for that reason alone. Seeds 2 and 3 are a pair 2k and 2k + 1; 3 and 4 are
    // neighbours from different pairs.
    const auto c = digest_lines({"--players", "2", "--seed", other, "--minutes", "4",
                                 "--factions", "0,0"});
    const auto d = digest_lines({"--players", "2", "--seed", "3", "--minutes", "4",
                                 "--factions", "0,0"});
    EXPECT_NE(c.back(), d.back()) << other;
  }
}

TEST(SimrunMatch, AnUnevenMatchEndsWithTheRichSideWinning) {
  Summary s;
  digest_lines({"--players", "2", "--income-of", "0=300", "--income-of", "1=25", "--minutes", "30"},
               &s);
  ASSERT_TRUE(s.winner);
  EXPECT_EQ(*s.winner, 0u);
  // 20 * 60 * 20 is 24000 ticks, or 20 minutes at 20 ticks a second, against a cap of 30 minutes.
  EXPECT_LT(s.ticks, 20u * 60u * 20u) << "won well within the cap";
  EXPECT_NEAR(s.time, static_cast<double>(s.ticks) * 0.05, 0.1);
  const std::regex end(
      "winner=0 time=[0-9]+\\.[0-9]{2} ticks=[0-9]+ max_units=[0-9]+ wall_ms=[0-9]+ "
      "us_per_tick=[0-9]+\\.[0-9] worst_tick_us=[0-9]+");
  EXPECT_TRUE(std::regex_match(end_line(s), end)) << end_line(s);
}

// The time is not set here and still prints as 1.20, so end_line works it out from the ticks: 24 *
// 0.05. 120.25 is exact in binary and prints as 120.2, since a tie rounds to the even digit.
TEST(SimrunMatch, EndLineWithoutAWinner) {
  Summary s;
  s.ticks = 24;
  s.max_units = 40;
  s.wall_ms = 3;
  s.us_per_tick = 120.25;
  s.worst_tick_us = 900;
  EXPECT_EQ(end_line(s),
            "winner=none time=1.20 ticks=24 max_units=40 wall_ms=3 us_per_tick=120.2 "
            "worst_tick_us=900");
  // A match in which no team is left also has a value in winner, yet it must read like one without
  // a winner.
  s.winner = kNoTeamLeft;
  EXPECT_EQ(end_line(s).substr(0, 12), "winner=none ");
  s.winner = 3;
  EXPECT_EQ(end_line(s).substr(0, 9), "winner=3 ");
}
