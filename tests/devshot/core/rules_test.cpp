// The scenes' small rules as tables: number and name parsing, kind filters,
// player slots, which node, worker or unit the camera looks at, and the
// catalogue's list and empty map.
#include <gtest/gtest.h>

#include "devshot/rules.h"
#include "devshot/steps.h"
#include "maps/maps.h"
#include "sim/new_game.h"
#include "sim/spawn.h"

namespace brunvalder::devshot {
namespace {

// The whole text must be one finite decimal number: signs, a bare leading or trailing point and
// exponents pass, while spaces, a decimal comma, hexadecimal and the words inf and nan do not.
// 1e39 is well formed but exceeds the range of a float, about 3.4e38, and is refused instead of
// becoming infinity.
TEST(DevshotRules, ParseEnvF32) {
  struct Case {
    const char* text;
    std::optional<float> value;
  } cases[] = {
      {"1.57", 1.57f}, {"300", 300.0f}, {"-2", -2.0f}, {"+0.5", 0.5f}, {".5", 0.5f}, {"5.", 5.0f},
      {"1e2", 100.0f}, {"2.5E-1", 0.25f}, {"abc", std::nullopt}, {"", std::nullopt}, {" 1", std::nullopt},
      {"1 ", std::nullopt}, {"1,5", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
      {"1e39", std::nullopt}, {"0x10", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt},
      {"1e", std::nullopt}, {"+-1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_env_f32(c.text), c.value) << "'" << c.text << "'";
}

TEST(DevshotRules, MapPositionMatchesTheWholeNameExactly) {
  const auto maps = maps::builtin_maps();
  EXPECT_EQ(map_position(maps, "Mühlbach"), 0u);
  // Positions count from 0, so 9 is the tenth map.
  EXPECT_EQ(map_position(maps, "Wüstenstrom"), 9u);
  EXPECT_EQ(map_position(maps, "nordmark"), std::nullopt);
  EXPECT_EQ(map_position(maps, "Nordmark "), std::nullopt);
  EXPECT_EQ(map_position({}, "Nordmark"), std::nullopt);
  EXPECT_EQ(map_named(maps, "Lavakessel")->name, "Lavakessel");
  EXPECT_FALSE(map_named(maps, "Atlantis"));
}

// A kind answers to its German and its English name, as Held and hero show, but the whole name has
// to match: Schwere alone does not find Schwere Reiterei. Case folding covers the letters A to Z
// and leaves the bytes of ä and Ä distinct.
TEST(DevshotRules, KindFilterComparesAsciiLettersWithoutCase) {
  struct Case {
    std::optional<std::string_view> filter;
    std::vector<UnitKind> kinds;
  } cases[] = {
      {"Held", {kind::Hero}},
      {"HELD", {kind::Hero}},
      {"hero", {kind::Hero}},
      {"Späher", {kind::Scout}},
      {"SPÄHER", {}},  // Ä is no ASCII letter: ä and Ä differ
      {"SPäHER", {kind::Scout}},
      {"sCoUt", {kind::Scout}},
      {"Hq", {}},  // buildings are not shown
      {"Schwere Reiterei", {kind::Heavy}},
      {"Schwere", {}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kinds_matching(CLOSEUP_KINDS, c.filter), c.kinds) << std::string(c.filter.value_or("-"));
  // A missing filter means no restriction and gives the kinds in their display order; a filter
  // that matches nothing gives an empty list instead.
  const auto all = kinds_matching(CLOSEUP_KINDS, std::nullopt);
  EXPECT_EQ(all, std::vector<UnitKind>(CLOSEUP_KINDS.begin(), CLOSEUP_KINDS.end()));
}

// The number 0 is shared by Drone and by the buildings Hq and Lab, so it does not identify a kind
// by itself.
TEST(DevshotRules, CloseupNumbersFollowTheDisplayOrder) {
  struct Case {
    UnitKind k;
    uint8_t n;
  } cases[] = {{kind::Drone, 0}, {kind::Worker, 1}, {kind::Scout, 2},    {kind::Hero, 6},
               {kind::Heavy, 10}, {kind::Cruiser, 11}, {kind::Capital, 13}, {kind::Hq, 0}, {kind::Lab, 0}};
  for (const auto& c : cases) EXPECT_EQ(closeup_number(c.k), c.n) << int(c.k);
}

// The text is split at commas, blanks around a part are dropped and a third part is ignored. A
// part that is missing or is not plain digits becomes 0, which includes signed ones such as +1.
// Numbers that are too large are cut to the last entry, so 7,9 gives 2,4, but one too long for the
// integer type counts as unreadable and gives 0.
TEST(DevshotRules, MissionChoice) {
  struct Case {
    std::string_view text;
    uint64_t campaign, mission;
  } cases[] = {{"0,2", 0, 2},   {"1", 1, 0},     {" 1 , 3 ", 1, 3}, {"a,b", 0, 0}, {"7,9", 2, 4},
               {"2,1,4", 2, 1}, {",3", 0, 3},    {"", 0, 0},        {"-1,2", 0, 2}, {"+1,2", 0, 2},
               {"99999999999999999999999,1", 0, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(mission_choice(c.text), std::make_pair(c.campaign, c.mission)) << "'" << c.text << "'";
}

// Minutes become steps at 1200 each, so 2 gives 2400 and the default of 9 gives 10800. Unlike the
// mission choice, a leading plus is accepted here. 4294967296 is one past the largest uint32_t and
// falls back to the default. 3579140 still fits, but its product 4294968000 wraps modulo 2^32 to
// 704.
TEST(DevshotRules, PromoSteps) {
  struct Case {
    std::optional<std::string_view> text;
    uint32_t steps;
  } cases[] = {{std::nullopt, 10800}, {"9", 10800},     {"0", 0},          {"+2", 2400},        {"2", 2400},
               {"abc", 10800},        {"-1", 10800},    {" 2", 10800},     {"4294967296", 10800},
               {"3579140", 1200u * 3579140u}};
  for (const auto& c : cases) EXPECT_EQ(promo_steps(c.text), c.steps) << std::string(c.text.value_or("-"));
}

// The words are compared exactly in lower case; an unknown word and a missing one both give
// faction 0.
TEST(DevshotRules, CommandCardFaction) {
  EXPECT_EQ(command_card_faction("orks"), 1);
  EXPECT_EQ(command_card_faction("elfen"), 2);
  EXPECT_EQ(command_card_faction("Orks"), 0);
  EXPECT_EQ(command_card_faction("menschen"), 0);
  EXPECT_EQ(command_card_faction(std::nullopt), 0);
}

TEST(DevshotRules, PlayerSlots) {
  const auto eight = computer_slots(8);
  ASSERT_EQ(eight.size(), 8u);
  // The factions repeat in the pattern 0, 2, 1, and each computer gets a team of its own, equal to
  // its slot index.
  const Faction factions[8] = {0, 2, 1, 0, 2, 1, 0, 2};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(eight[i], (GameSlot{"", 1, factions[i], uint8_t(i)})) << i;
  }
  const auto team = team_slots({0, 2, 1, 2, 1}, {0, 1, 2, 3, 0}, 0, 5);
  // Slot 0 is the human, the fourth argument here, and has 0 in the second field where computers
  // have 1. Slot 4 shares team 0 with it.
  ASSERT_EQ(team.size(), 5u);
  EXPECT_EQ(team[0], (GameSlot{"", 0, 0, 0}));
  EXPECT_EQ(team[4], (GameSlot{"", 1, 1, 0}));  // the human's ally
  const std::array<Faction, 4> promo = {0, 2, 1, 2};
  const auto four = computer_slots_of(0, 4, promo);
  ASSERT_EQ(four.size(), 4u);
  // Faction 2 comes from the list passed in; the repeating pattern of computer_slots would have
  // given 0 at this position.
  EXPECT_EQ(four[3], (GameSlot{"", 1, 2, 3}));
}

ResourceNode node(float x, float z, uint8_t type, uint8_t active = 1) {
  ResourceNode n;
  n.x = x, n.z = z, n.type = type, n.active = active;
  return n;
}

TEST(DevshotRules, NearestNodes) {
  using node_type::Gold, node_type::Oil;
  const std::vector<ResourceNode> nodes = {
      node(0, 5, Oil, 0),  // inactive: no oil source, but nearest of all
      node(10, 0, Gold, 0), node(0, 10, Oil), node(-10, 0, Oil), node(3, 4, Gold, 1), node(-3, -4, Gold)};
  EXPECT_EQ(nearest_oil_source(nodes, 0, 0), 2u);  // the first of two equally near
  EXPECT_EQ(nearest_oil_source(nodes, -9, 0), 3u);
  // Nodes 4 and 5 both lie at distance 5, as sides 3 and 4 make 5, and the lower index wins the
  // tie.
  EXPECT_EQ(nearest_gold_node(nodes, 0, 0), 4u);
  // From (11, 0) the exhausted node 1 is one unit away. Gold is searched without regard to active,
  // whereas the oil search skips the inactive node 0.
  EXPECT_EQ(nearest_gold_node(nodes, 11, 0), 1u);  // exhausted gold still counts
  EXPECT_FALSE(nearest_oil_source({node(1, 1, Gold)}, 0, 0));
  EXPECT_FALSE(nearest_gold_node({node(1, 1, Oil)}, 0, 0));
}

TEST(DevshotRules, WorkersAndHeroes) {
  Sim sim = quick_start(0, 2, AiSettings{}, 21, maps::builtin_maps()[0]);
  // Clears the orders of the units the new game begins with, so that the units spawned below are
  // the only possible miners.
  for (Unit& u : sim.units) u.order = OrderIdle{};
  EXPECT_FALSE(first_mining_worker(sim));
  const Index walker = spawn_unit(sim, 0, 0, kind::Worker, 0, 0);
  const Index carrier = spawn_unit(sim, 0, 0, kind::Worker, 0, 0);
  const Index enemy = spawn_unit(sim, 1, 2, kind::Worker, 0, 0);
  const Index dead = spawn_unit(sim, 0, 0, kind::Worker, 0, 0);
  const Index miner = spawn_unit(sim, 0, 0, kind::Worker, 0, 0);
  sim.units[walker].order = OrderGather{0, 0, 0};
  sim.units[carrier].order = OrderGather{0, 0, 2};
  sim.units[enemy].order = OrderGather{0, 0, 1};
  sim.units[dead].order = OrderGather{0, 0, 1};
  sim.units[dead].alive = 0;
  sim.units[miner].order = OrderGather{0, 0, 1};
  // The miner was spawned last, so the search has to reject four workers before it: two because
  // the third field of their order is 0 or 2 instead of 1, one for its owner and one because it is
  // dead.
  EXPECT_EQ(first_mining_worker(sim), miner);

  const auto own = own_first_worker(sim);
  ASSERT_TRUE(own);
  EXPECT_EQ(sim.units[*own].owner, 0u);
  EXPECT_EQ(sim.units[*own].kind, kind::Worker);
  // Nothing before the returned index may qualify, which is what makes it the first.
  for (Index i = 0; i < *own; ++i) EXPECT_FALSE(sim.units[i].owner == 0 && sim.units[i].kind == kind::Worker);

  const auto heroes = hero_indices(sim);
  ASSERT_EQ(heroes.size(), 2u);  // one per start
  sim.units[heroes[0]].alive = 0;
  // The result holds indices into the unit list, so the surviving hero keeps its index when the
  // dead one drops out.
  EXPECT_EQ(hero_indices(sim), std::vector<Index>{heroes[1]});
}

// Builds a bare game by hand, so each unit around the lone fighter differs from a counted enemy by
// one property: distance, kind, team or life.
TEST(DevshotRules, EnemyPressureCountsLivingEnemiesOfOtherTeams) {
  Sim sim;
  sim.players.resize(3);
  sim.players[0].team = 0, sim.players[1].team = 1, sim.players[2].team = 0;
  const auto put = [&](Index owner, UnitKind k, float x, float z) {
    Unit u;
    u.owner = owner, u.kind = k, u.x = x, u.z = z;
    sim.units.push_back(u);
    return sim.units.size() - 1;
  };
  const Index lone = put(0, kind::Fighter, 0, 0);
  put(1, kind::Fighter, 10, 0);
  put(1, kind::Fighter, 0, 39.9f);
  put(1, kind::Fighter, 40, 0);   // not nearer than 40
  put(1, kind::Hq, 5, 5);         // buildings do not count
  put(2, kind::Fighter, 1, 1);    // an ally of player 0
  const Index dead = put(1, kind::Fighter, 2, 2);
  sim.units[dead].alive = 0;
  put(7, kind::Fighter, -5, 0);   // an owner past the list is its own team
  // The three are those at (10, 0), (0, 39.9) and (-5, 0). The limit of 40 is exclusive, so the
  // fighter standing exactly there is left out.
  EXPECT_EQ(enemy_pressure(sim, lone), 3u);

  // A game without units has no busiest one and gives an empty result instead of an index.
  EXPECT_FALSE(busiest_unit(Sim{}));
}

TEST(DevshotRules, BusiestUnitHasTheMostEnemiesNearAndTheLaterWinsATie) {
  Sim sim;
  sim.players.resize(2);
  sim.players[1].team = 1;
  const auto put = [&](Index owner, float x, float z) {
    Unit u;
    u.owner = owner, u.kind = kind::Fighter, u.x = x, u.z = z;
    sim.units.push_back(u);
    return sim.units.size() - 1;
  };
  const Index a = put(0, 0, 0);
  put(1, 10, 0);
  put(1, 0, 10);
  EXPECT_EQ(busiest_unit(sim), a);  // two enemies near, the others one each
  const Index twin = put(0, 0, 0);  // now all four have two
  // Each fighter of one side now has both fighters of the other in range, four times a count of 2.
  // The last index wins, so the search has to replace its best on equal counts too.
  EXPECT_EQ(busiest_unit(sim), twin);
}

TEST(DevshotRules, FirstHq) {
  Sim sim = quick_start(0, 2, AiSettings{}, 5, maps::builtin_maps()[0]);
  const auto hq = first_hq(sim, 1);
  ASSERT_TRUE(hq);
  EXPECT_EQ(sim.units[*hq].kind, kind::Hq);
  EXPECT_EQ(sim.units[*hq].owner, 1u);
  sim.units[*hq].alive = 0;
  // A dead headquarters must not be returned again. The check accepts an empty result as well as
  // another living headquarters.
  EXPECT_NE(first_hq(sim, 1), hq);
  // This game has two players, so player 5 owns nothing and the search comes back empty.
  EXPECT_FALSE(first_hq(sim, 5));
}

// The positions pin the order and not just the contents: faction 0 comes first and begins with
// Drone, Hq stands at index 14 within it, and faction 2 ends the list with Lab.
TEST(DevshotRules, CatalogueListAndMap) {
  const auto list = catalogue_list();
  EXPECT_EQ(list.front().faction, 0);
  EXPECT_EQ(list.front().kind, kind::Drone);
  EXPECT_EQ(list[14].kind, kind::Hq);
  EXPECT_EQ(list[16].kind, kind::Refinery);
  EXPECT_EQ(list.back().faction, 2);
  EXPECT_EQ(list.back().kind, kind::Lab);
  const maps::Backdrop backdrops[3] = {maps::Backdrop::Grassland, maps::Backdrop::Desert, maps::Backdrop::Volcanic};
  for (Faction f = 0; f < 3; ++f) {
    const maps::MapDef map = catalogue_map(f);
    EXPECT_EQ(map.name, "Katalog");
    EXPECT_EQ(map.half_size, 220.0f);
    EXPECT_EQ(map.backdrop, backdrops[f]);
    // The map has no start positions, yet the game made from it below still has its one player,
    // with no gold.
    EXPECT_TRUE(map.starts.empty() && map.gold_fields.empty() && map.walls.empty());
    const Sim sim = catalogue_game(f);
    ASSERT_EQ(sim.players.size(), 1u);
    EXPECT_EQ(sim.players[0].faction, f);
    EXPECT_EQ(sim.players[0].gold, 0.0f);
    EXPECT_EQ(sim.players[0].alert_time, -99.0f);
    EXPECT_EQ(sim.player_names, std::vector<std::string>{"Katalog"});
    EXPECT_EQ(sim.half_size, 220.0f);
    EXPECT_TRUE(sim.showcase);
    EXPECT_FALSE(sim.ai_enabled);
  }
}

}  // namespace
}  // namespace brunvalder::devshot
