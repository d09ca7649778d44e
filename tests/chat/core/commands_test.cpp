// The console commands on a real match: their effects, replies and error
// texts, and the number and word parsers with bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "chat/commands.h"
#include "maps/maps.h"
#include "settings/test_env.h"
#include "sim/new_game.h"
#include "sim/spawn.h"
#include "sim/tables.h"

namespace brunvalder::chat {
namespace {

// A match on the first built-in map; the settings file goes to a temporary folder.
struct Match {
  bvtest::TempDir appdata;
  // Must stay below appdata: members are initialised in declaration order and this one reads the
  // folder's path. On destruction the order is reversed, so the variable goes before the folder
  // does.
  bvtest::EnvVar env{"APPDATA", appdata.path().string()};
  GameRes game;
  settings::Settings settings;

  // The last number of each slot is the player's team. The default match therefore has the local
  // player on team 0 and one opponent on team 1, and tests about alliances pass their own slots.
  explicit Match(std::vector<GameSlot> slots = {{"Anna", 0, 0, 0}, {"", 1, 1, 1}}) {
    game.sim = new_game(slots, AiSettings{}, 7, maps::builtin_maps().front());
  }
  Sim& sim() { return game.sim; }
  // Indexes without a check, so it must not be called once a test has moved local_player past the
  // last player.
  Player& local() { return sim().players[sim().local_player]; }
  // x and z are the camera point around which the spawn commands place their units. Other commands
  // leave the defaults.
  CommandResult run(std::string_view line, float x = 0.0f, float z = 0.0f) {
    return run_chat_command(line, game, settings, x, z);
  }
  // If the file was never written, the stream fails to open and the result is an empty string. The
  // tests use that as the sign that a command saved nothing.
  std::string settings_file() const {
    std::ifstream in(appdata.path() / "Brunvalder" / "einstellungen.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  size_t unit_count() const { return game.sim.units.size(); }
};

CommandResult reply(std::string t) { return CommandResult::reply(std::move(t)); }
CommandResult fail(std::string t) { return CommandResult::fail(std::move(t)); }

TEST(Commands, WithoutALocalPlayerEveryCommandAnswersThatNoGameRuns) {
  Match m;
  // One past the last index means that there is no local player. This is checked before the line
  // is parsed, so an empty line and an unknown word get the same answer as a valid command, and
  // "name Neu" leaves the default name alone.
  m.sim().local_player = m.sim().players.size();
  for (const char* line : {"hilfe", "", "geld 500", "unbekannt", "name Neu"})
    EXPECT_EQ(m.run(line), fail("Kein laufendes Spiel.")) << line;
  EXPECT_EQ(m.settings.name, "Feldherr");
}

TEST(Commands, TheCommandWordIsMatchedInAnyCaseAndUnknownWordsAreNamed) {
  Match m;
  const CommandResult help = reply(help_text());
  struct Case {
    const char* line;
    CommandResult want;
  };
  // Words after a command that takes none are ignored. An unknown word is echoed in lower case, as
  // "GELDX" shows, and a line of white space alone counts as empty rather than as an unknown
  // command.
  const Case cases[] = {
      {"hilfe", help},
      {"HILFE", help},
      {"Hilfe mit allerlei Worten", help},
      {"?", help},
      {"help", help},
      {"\u00a0 hilfe \t", help},  // any Unicode white space separates
      {"", fail("Leerer Befehl – /hilfe zeigt alle Befehle.")},
      {" \t ", fail("Leerer Befehl – /hilfe zeigt alle Befehle.")},
      {"spawnx", fail("Unbekannter Befehl „/spawnx“ – /hilfe zeigt alle Befehle.")},
      {"GELDX 5", fail("Unbekannter Befehl „/geldx“ – /hilfe zeigt alle Befehle.")},
      {"ÖL 5", reply("+5 Ketchup-Öl gutgeschrieben.")},  // upper-case umlaut of an alias
  };
  for (const auto& c : cases) EXPECT_EQ(m.run(c.line), c.want) << "/" << c.line;
}

TEST(Commands, HelpListsEveryCommandTypeAndFaction) {
  const std::string help = help_text();
  // Five line feeds mean six lines, with none after the last one, as the ends_with check below
  // confirms.
  EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 5);
  EXPECT_TRUE(help.starts_with("Befehle (Tab vervollständigt Befehle und Typen):\n/geld <Menge> · "));
  EXPECT_NE(help.find("\nTypen: arbeiter, späher, nahkämpfer, fernkämpfer, riesentöter, reiterei, belagerung, "
                      "heiler, schutzträger, geschütz, bestienführer, luftkoloss, begleiter, held\n"),
            std::string::npos);
  EXPECT_TRUE(help.ends_with("Fraktionen: menschen, orks, elfen · auch Eigennamen wie „Landsknecht“ oder „Lindwurm“"));
}

TEST(Commands, ParseAmountReadsDecimalsAndFallsBackOnAnythingElse) {
  struct Case {
    std::string text;
    float want;
  };
  // Comma and point both serve as the decimal separator, but only one of them may appear. The
  // whole word has to be a number: "5e" and "1 000" are not read up to the first bad character but
  // give the fallback.
  const Case cases[] = {
      {"500", 500.0f},
      {"2,5", 2.5f},
      {"-99999", -99999.0f},
      {"+50", 50.0f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"1e2", 100.0f},
      {"1E+2", 100.0f},
      {"-0", -0.0f},
      {"1e-50", 0.0f},  // too small for a float: zero, not "no number"
      {std::string(300, '0') + "7", 7.0f},
      {"0." + std::string(300, '0') + "1", 0.0f},
      {"3.4e38", 3.4e38f},
      // No numbers: the fallback.
      {"nan", -1.0f},
      {"NaN", -1.0f},
      {"inf", -1.0f},
      {"-inf", -1.0f},
      {"infinity", -1.0f},
      {"1e39", -1.0f},
      {"-1e39", -1.0f},
      {std::string(60, '9'), -1.0f},
      {"1e99999999999999999999999", -1.0f},
      {"", -1.0f},
      {"abc", -1.0f},
      {"0x10", -1.0f},
      {"1,5,5", -1.0f},
      {"--1", -1.0f},
      {"e5", -1.0f},
      {"5e", -1.0f},
      {".", -1.0f},
      {"1 000", -1.0f},
      {"٣", -1.0f},  // digits of other scripts are not read
  };
  for (const auto& c : cases) {
    // Index 0 is the command word, so the first argument has index 1. The fallback -1 differs from
    // every number expected in the upper half of the table, which keeps a fallback from passing as
    // a parsed value.
    const float got = parse_amount({"x", c.text}, 1, -1.0f);
    EXPECT_EQ(got, c.want) << "\"" << c.text << "\"";
    // -0.0f compares equal to 0.0f, so only the sign bit shows that "-0" keeps its sign and that
    // "1e-50" becomes a positive zero.
    EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << "\"" << c.text << "\"";
  }
  EXPECT_EQ(parse_amount({"7"}, 1, 42.0f), 42.0f) << "a missing argument";
}

TEST(Commands, GoldAndKetchupCreditTheParsedAmountNeverBelowZero) {
  struct Case {
    const char* line;
    float gold, oil;  // after, from 100 gold and 0 oil
    const char* reply;
  };
  // A word that is no number gives the command's default: 1000 for gold, 500 for ketchup. The
  // reply names the parsed amount and not the change in the account: "geld -99999" takes only the
  // 100 there are, and "money 2,5" credits 2.5 but shows 2.
  const Case cases[] = {
      {"geld", 1100, 0, "+1000 Gold gutgeschrieben."},
      {"geld 500", 600, 0, "+500 Gold gutgeschrieben."},
      {"money 2,5", 102.5f, 0, "+2 Gold gutgeschrieben."},
      {"geld -99999", 0, 0, "-99999 Gold gutgeschrieben."},
      {"geld kein", 1100, 0, "+1000 Gold gutgeschrieben."},
      {"ketchup", 100, 500, "+500 Ketchup-Öl gutgeschrieben."},
      {"öl 100", 100, 100, "+100 Ketchup-Öl gutgeschrieben."},
      {"holz 100", 100, 100, "+100 Ketchup-Öl gutgeschrieben."},
      {"gas -5", 100, 0, "-5 Ketchup-Öl gutgeschrieben."},
  };
  for (const auto& c : cases) {
    Match m;
    m.local().gold = 100.0f;
    m.local().oil = 0.0f;
    EXPECT_EQ(m.run(c.line), reply(c.reply)) << c.line;
    EXPECT_EQ(m.local().gold, c.gold) << c.line;
    EXPECT_EQ(m.local().oil, c.oil) << c.line;
  }
}

// A number beyond the finite floats is refused with the command's usage,
// and nothing changes: no credit, no units, the earlier speed stays.
TEST(Commands, AmountsBeyondTheFloatsAreRefusedWithTheUsage) {
  struct Case {
    const char* line;
    const char* usage;
  };
  // An alias answers with the usage of its main command, so "money" names /geld. For unit counts
  // the bound is much lower than the float range: 1001 is refused, while 1000 is still accepted
  // and then clamped to 50.
  const Case cases[] = {
      {"geld nan", "/geld <Menge>"},          {"geld inf", "/geld <Menge>"},
      {"geld 1e39", "/geld <Menge>"},         {"money -1e39", "/geld <Menge>"},
      {"geld -Infinity", "/geld <Menge>"},    {"oel -inf", "/ketchup <Menge>"},
      {"ketchup 1e39", "/ketchup <Menge>"},   {"öl NaN", "/ketchup <Menge>"},
      {"tempo nan", "/tempo <Prozent>"},      {"tempo inf", "/tempo <Prozent>"},
      {"tempo -inf", "/tempo <Prozent>"},     {"tempo 1e39", "/tempo <Prozent>"},
      {"speed 99999999999999999999999999999999999999999", "/tempo <Prozent>"},
      {"spawn heiler nan", "/spawn <Typ> [Anzahl] [Fraktion]"},
      {"spawn heiler inf", "/spawn <Typ> [Anzahl] [Fraktion]"},
      {"spawn heiler 1e39", "/spawn <Typ> [Anzahl] [Fraktion]"},
      {"spawn heiler 1e9", "/spawn <Typ> [Anzahl] [Fraktion]"},
      {"spawn heiler -1e9", "/spawn <Typ> [Anzahl] [Fraktion]"},
      {"spawn heiler 1e20", "/spawn <Typ> [Anzahl] [Fraktion]"},
      {"gegner heiler 1001", "/gegner <Typ> [Anzahl] [Fraktion]"},
  };
  for (const auto& c : cases) {
    Match m;
    m.local().gold = 100.0f;
    m.local().oil = 7.0f;
    // The setting and the match's own speed start at different values that no row would produce,
    // so a write to either of them, or a copy from one to the other, would show below.
    m.settings.tempo = 0.7f;
    m.sim().console_speed = 2.0f;
    const size_t units = m.unit_count();
    EXPECT_EQ(m.run(c.line), fail(c.usage)) << c.line;
    EXPECT_EQ(m.local().gold, 100.0f) << c.line;
    EXPECT_EQ(m.local().oil, 7.0f) << c.line;
    EXPECT_EQ(m.settings.tempo, 0.7f) << c.line;
    EXPECT_EQ(m.sim().console_speed, 2.0f) << c.line;
    EXPECT_EQ(m.unit_count(), units) << c.line;
  }
}

TEST(Commands, CreditsSaturateInsteadOfReachingInfinity) {
  Match m;
  // The largest float is about 3.4e38, so the second credit would already overflow and is held at
  // the maximum. Had it become infinity, the later subtraction could not bring it back to a finite
  // number.
  for (int i = 0; i < 3; ++i) m.run("geld 3e38");
  EXPECT_TRUE(std::isfinite(m.local().gold));
  EXPECT_EQ(m.local().gold, std::numeric_limits<float>::max());
  m.run("geld -3e38");
  EXPECT_TRUE(std::isfinite(m.local().gold));
}

TEST(Commands, ResearchCompletesAllThirteenKinds) {
  Match m;
  EXPECT_EQ(m.run("forschung alle"), reply("Alle Forschungen freigeschaltet."));
  // Each kind is one bit, so thirteen kinds fill the low 13 bits, which is 8191. The opponent's
  // bits stay 0, and the word "alle" may be left out.
  EXPECT_EQ(m.local().upgrades, (1u << 13) - 1);
  EXPECT_EQ(m.sim().players[1].upgrades, 0u);
  EXPECT_EQ(m.run("research"), reply("Alle Forschungen freigeschaltet."));
}

TEST(Commands, SpawnCountsAreClampedToOneToFifty) {
  struct Case {
    const char* line;
    size_t count;
  };
  // The count is cut to a whole number and then clamped: 2,9 gives 2, 80 gives 50, and 0 or a
  // negative number gives 1. A word that is no number counts as 1.
  const Case cases[] = {
      {"spawn heiler", 1},      {"spawn heiler 0", 1},    {"spawn heiler -3", 1},
      {"spawn heiler 80", 50},  {"spawn heiler 2,9", 2},  {"spawn heiler 3", 3},
      {"spawn heiler viele", 1}, {"spawn heiler 1000", 50}, {"spawn heiler -1000", 1},
  };
  for (const auto& c : cases) {
    Match m;
    // New units are appended to the list, so the old size is also the index of the first unit the
    // command makes.
    const size_t before = m.unit_count();
    const int32_t supply = m.local().supply_used;
    const CommandResult r = m.run(c.line, 10.0f, -20.0f);
    ASSERT_FALSE(r.error) << c.line << ": " << r.text;
    ASSERT_EQ(m.unit_count() - before, c.count) << c.line;
    EXPECT_EQ(r.text, std::to_string(c.count) + "× " + std::string(unit_name(0, kind::Support)) +
                          " (Menschen) für dir erzeugt.");
    // Spawned units take up supply like any others: the total has to rise by the count times the
    // supply of one unit.
    EXPECT_EQ(m.local().supply_used - supply,
              static_cast<int32_t>(c.count * kind_stats(kind::Support).supply))
        << c.line;
    const Unit& first = m.sim().units[before];
    EXPECT_EQ(first.owner, 0u);
    EXPECT_EQ(first.kind, kind::Support);
    EXPECT_FLOAT_EQ(first.x, 10.0f) << "the first unit stands on the camera point";
    EXPECT_FLOAT_EQ(first.z, -20.0f);
  }
}

TEST(Commands, SpawnTakesDisplayNamesAndAFactionWord) {
  Match m;
  const size_t before = m.unit_count();
  // "Landsknecht" only selects the unit kind. The faction word then decides the faction, while the
  // owner stays the local player, and the reply uses the orks' own name for that kind instead of
  // the typed one.
  const CommandResult r = m.run("spawn Landsknecht 1 orks");
  ASSERT_FALSE(r.error) << r.text;
  const Unit& u = m.sim().units[before];
  EXPECT_EQ(u.kind, kind::Fighter);
  EXPECT_EQ(u.faction, faction::Orks);
  EXPECT_EQ(u.owner, 0u);
  EXPECT_EQ(r.text, "1× " + std::string(unit_name(faction::Orks, kind::Fighter)) + " (Orks) für dir erzeugt.");

  // An unknown faction word keeps the owner's faction.
  const CommandResult own = m.run("spawn held 1 zwerge");
  EXPECT_EQ(m.sim().units.back().faction, faction::Menschen) << own.text;
}

TEST(Commands, SpawnRefusesUnknownTypesAndBuildings) {
  Match m;
  const size_t before = m.unit_count();
  const CommandResult unknown =
      fail("Unbekannter Einheitentyp. Beispiel: /spawn heiler 2 – Tab zeigt alle Typen.");
  // The type has to be the first argument, so "spawn 5 heiler" fails at "5" although a valid type
  // follows. "waffenhof" is a building and gets the same answer as a word that does not exist.
  for (const char* line : {"spawn", "spawn drache", "gegner", "spawn waffenhof", "spawn 5 heiler"})
    EXPECT_EQ(m.run(line), unknown) << line;
  EXPECT_EQ(m.unit_count(), before);
}

TEST(Commands, SpawnedUnitsStayOnTheMap) {
  // The camera point is used as x and negated as z, so opposite edges are tested in one run. With
  // NaN the comparisons below would all be false, so a coordinate that stayed NaN would fail the
  // test.
  for (float cam : {299.0f, -1000.0f, std::nanf("")}) {
    Match m;
    const float h = m.sim().effective_half_size();
    const size_t before = m.unit_count();
    m.run("spawn luftkoloss 50", cam, -cam);
    ASSERT_EQ(m.unit_count() - before, 50u);
    for (size_t i = before; i < m.unit_count(); ++i) {
      const Unit& u = m.sim().units[i];
      EXPECT_TRUE(u.x >= -h && u.x <= h && u.z >= -h && u.z <= h) << cam << ": " << u.x << ", " << u.z;
    }
  }
}

TEST(Commands, GegnerMakesUnitsForTheFirstEnemyOrTheLowestOtherPlayer) {
  struct Case {
    const char* name;
    std::vector<GameSlot> slots;
    bool defeat_second;
    Index owner;
    const char* for_whom;
  };
  // In the first row the teams are 0, 0, 1 and 2: player 1 is an ally and player 2 is defeated,
  // which leaves player 3. With no enemy at all, the lowest other player is taken and still called
  // "dem Gegner". Alone, the units go to the local player.
  const Case cases[] = {
      {"first enemy not defeated",
       {{"Ich", 0, 0, 0}, {"", 1, 1, 0}, {"", 1, 1, 1}, {"", 1, 2, 2}}, true, 3, "dem Gegner"},
      {"first enemy", {{"Ich", 0, 0, 0}, {"", 1, 1, 0}, {"", 1, 2, 1}}, false, 2, "dem Gegner"},
      {"everyone allied", {{"Ich", 0, 0, 0}, {"", 1, 1, 0}, {"", 1, 2, 0}}, false, 1, "dem Gegner"},
      {"alone", {{"Ich", 0, 0, 0}}, false, 0, "dir"},
  };
  for (const auto& c : cases) {
    Match m(c.slots);
    if (c.defeat_second) m.sim().players[2].defeated = 1;
    const size_t before = m.unit_count();
    const CommandResult r = m.run("gegner held");
    ASSERT_FALSE(r.error) << c.name << ": " << r.text;
    const Unit& u = m.sim().units[before];
    EXPECT_EQ(u.owner, c.owner) << c.name;
    // Without a faction word the units take the faction of their new owner, not that of the player
    // who typed the command.
    EXPECT_EQ(u.faction, m.sim().players[c.owner].faction) << c.name;
    EXPECT_TRUE(r.text.ends_with(std::string("für ") + c.for_whom + " erzeugt.")) << c.name << ": " << r.text;
  }
}

TEST(Commands, FirstEnemyAndAliveIds) {
  std::vector<Player> players(4);
  players[0].team = 0;
  players[1].team = 0;
  players[2].team = 1;
  players[2].defeated = 1;
  players[3].team = 2;
  // Seen from player 0, player 1 is on the same team and player 2 is defeated, so player 3 is the
  // first enemy. Once player 3 joins team 0 only the defeated one is hostile, and the result is
  // empty.
  EXPECT_EQ(first_enemy_player(players, 0), 3u);
  EXPECT_EQ(first_enemy_player(players, 3), 0u);
  players[3].team = 0;
  EXPECT_EQ(first_enemy_player(players, 0), std::nullopt);

  Sim sim;
  sim.units.resize(3);
  sim.units[1].alive = 0;
  // Id 1 is dead and 7 lies beyond the three units, so both are dropped. The order and the
  // repeated 2 are kept, so callers must cope with duplicates.
  EXPECT_EQ(alive_ids({2, 1, 7, 0, 2}, sim), (std::vector<Index>{2, 0, 2}));
}

TEST(Commands, UnitAndFactionWords) {
  struct Case {
    const char* word;
    uint8_t kind;
  };
  // Each kind answers to several words: German and English ones, spellings with ae, oe or ue for
  // the umlauts, and display names, all in any case. The whole word has to match, so "heiler2" is
  // unknown.
  const Case units[] = {
      {"arbeiter", 0},   {"WORKER", 0},        {"Späher", 1},         {"spaeher", 1},
      {"NAHKÄMPFER", 2}, {"frigate", 3},       {"schwere_reiterei", 4}, {"belagerungsgerät", 5},
      {"support", 6},    {"bestienfuehrer", 7}, {"flaggschiff", 8},   {"drone", 9},
      {"riesentöter", 17}, {"escort", 18},     {"geschuetz", 19},     {"hero", 20},
      {"landsknecht", 2}, {"LINDWURM", 8},     {"", kNoWord},         {"waffenhof", kNoWord},
      {"akademie", kNoWord}, {"heiler2", kNoWord},
  };
  for (const auto& c : units) EXPECT_EQ(parse_unit_word(c.word), c.kind) << c.word;

  struct FCase {
    const char* word;
    uint8_t faction;
  };
  const FCase factions[] = {
      {"menschen", 0}, {"Mensch", 0}, {"HUMAN", 0}, {"orks", 1}, {"Ork", 1},   {"orc", 1},
      {"orcs", 1},     {"elfen", 2},  {"Elf", 2},   {"elves", 2}, {"zwerge", kNoWord}, {"", kNoWord},
  };
  for (const auto& c : factions) EXPECT_EQ(parse_faction_word(c.word), c.faction) << c.word;
}

TEST(Commands, BuildFinishesOnlyOwnConstructionSites) {
  Match m;
  EXPECT_EQ(m.run("bauen"), reply("0 Baustelle(n) fertiggestellt."));
  // The last argument false makes each depot an unfinished site. Of the three only the first is
  // both alive and the local player's, hence the count of 1 in the reply.
  const Index own = spawn_building(m.sim(), 0, 0, kind::Depot, 40, 40, false);
  const Index enemy = spawn_building(m.sim(), 1, 1, kind::Depot, -40, -40, false);
  const Index dead = spawn_building(m.sim(), 0, 0, kind::Depot, 60, 40, false);
  m.sim().units[dead].alive = 0;
  EXPECT_EQ(m.run("build"), reply("1 Baustelle(n) fertiggestellt."));
  // The reference is taken only after the last spawn, since adding units can move the list in
  // memory and leave earlier references dangling.
  const Unit& u = m.sim().units[own];
  EXPECT_EQ(u.complete, 1);
  EXPECT_EQ(u.build_progress, 1.0f);
  EXPECT_EQ(u.hp, u.hp_max);
  EXPECT_EQ(u.shield, u.shield_max);
  EXPECT_EQ(m.sim().units[enemy].complete, 0);
  EXPECT_EQ(m.sim().units[dead].complete, 0);
}

TEST(Commands, HealRepairsOnlyOwnObjects) {
  Match m;
  for (Unit& u : m.sim().units) {
    // Everything is damaged first, the opponent's units included, so that both the repair and its
    // limit to own objects become visible.
    u.hp = 1.0f;
    u.shield = 0.0f;
  }
  EXPECT_EQ(m.run("heilen"), reply("Alle eigenen Objekte repariert."));
  for (const Unit& u : m.sim().units) {
    if (u.owner == 0) {
      EXPECT_EQ(u.hp, u.hp_max);
      EXPECT_EQ(u.shield, u.shield_max);
    } else {
      EXPECT_EQ(u.hp, 1.0f);
    }
  }
}

TEST(Commands, KillDestroysEveryLivingSelectedObject) {
  Match m;
  Sim& sim = m.sim();
  Index own = 0, enemy = 0;
  for (Index i = 0; i < sim.units.size(); ++i) {
    if (sim.units[i].owner == 0 && !sim.units[i].is_building()) own = i;
    if (sim.units[i].owner == 1 && !sim.units[i].is_building()) enemy = i;
  }
  sim.units[own].alive = 0;
  // The selection may hold ids of dead units and ids that do not exist. With nothing else in it,
  // the command answers as if nothing were selected.
  sim.selection = {own, 9999};
  EXPECT_EQ(m.run("töten"), fail("Nichts ausgewählt."));

  sim.units[own].alive = 1;
  // The unknown id 9999 is filtered out, which leaves own, enemy and own again, so three are
  // counted. Ownership does not matter here: the opponent's unit dies too.
  sim.selection = {own, enemy, 9999, own};
  EXPECT_EQ(m.run("kill"), reply("3 Objekt(e) zerstört.")) << "the repeated id is counted, killed once";
  EXPECT_FALSE(sim.units[own].alive);
  EXPECT_FALSE(sim.units[enemy].alive);
  EXPECT_EQ(m.run("toeten"), fail("Nichts ausgewählt."));
}

TEST(Commands, FogIsSwitchedOffOnlyByAusOffOrZero) {
  struct Case {
    const char* line;
    uint8_t reveal;
  };
  // The stored flag is the reverse of the fog: fog off means reveal_all is 1. Any other word, such
  // as "weg", and a missing one switch the fog on.
  const Case cases[] = {{"nebel", 0},     {"nebel an", 0}, {"nebel 0", 1},   {"nebel AUS", 1},
                        {"fog off", 1},   {"nebel 1", 0},  {"nebel weg", 0}};
  for (const auto& c : cases) {
    Match m;
    // Starts from the opposite value, so each row passes only if the command really writes the
    // flag.
    m.sim().reveal_all = 1 - c.reveal;
    const CommandResult r = m.run(c.line);
    EXPECT_EQ(m.sim().reveal_all, c.reveal) << c.line;
    EXPECT_EQ(r, reply(c.reveal ? "Nebel des Krieges aus – ganze Karte sichtbar." : "Nebel des Krieges an."))
        << c.line;
  }
}

TEST(Commands, KiSwitchesTheComputerPlayersOrStoresAStance) {
  // The position in this list is the stored aggression value, so the order must match the numbers
  // in the table below: passiv is 0 and aggressiv is 3.
  const char* const kStanceWords[] = {"passiv", "defensiv", "normal", "aggressiv"};
  struct Case {
    const char* line;
    CommandResult want;
    uint8_t ai_enabled, aggression;
    bool saved;
  };
  // "aus" and "an" only change the running match and write no file, while a stance goes into the
  // settings and is saved at once. Numbers are not accepted for a stance, and a refused word
  // changes nothing.
  const Case cases[] = {
      {"ki aus", reply("Computergegner angehalten."), 0, 2, false},
      {"ai off", reply("Computergegner angehalten."), 0, 2, false},
      {"ki an", reply("Computergegner läuft wieder."), 1, 2, false},
      {"ki passiv", reply("Computergegner: Passiv (greift nie an)"), 1, 0, true},
      {"ki Defensiv", reply("Computergegner: Defensiv"), 1, 1, true},
      {"KI NORMAL", reply("Computergegner: Normal"), 1, 2, true},
      {"ki Aggressiv", reply("Computergegner: Aggressiv"), 1, 3, true},
      {"ki 2", fail("Erlaubt: passiv, defensiv, normal, aggressiv, aus, an"), 1, 2, false},
      {"ki", fail("Erlaubt: passiv, defensiv, normal, aggressiv, aus, an"), 1, 2, false},
  };
  for (const auto& c : cases) {
    Match m;
    m.sim().ai_enabled = 1;
    EXPECT_EQ(m.run(c.line), c.want) << c.line;
    EXPECT_EQ(m.sim().ai_enabled, c.ai_enabled) << c.line;
    EXPECT_EQ(m.settings.ki.aggression, c.aggression) << c.line;
    const std::string file = m.settings_file();
    EXPECT_EQ(!file.empty(), c.saved) << c.line;
    if (c.saved)
      EXPECT_NE(file.find(std::string("ki.aggression=") + kStanceWords[c.aggression] + "\n"), std::string::npos)
          << file;
  }
}

// /tempo sets the match's own speed: the setting, its file (also when another
// part saves it) and the next match keep the player's "Spieltempo".
TEST(Commands, TempoHoldsForThisMatchOnlyAndNeverReachesTheSettings) {
  struct Case {
    const char* line;
    float speed;
    const char* shown;
  };
  // The percentage is divided by 100 and then clamped to 0.1 to 4: 5 becomes 0.05 and is raised to
  // 0.1, and 1000 becomes 10 and is lowered to 4. For 150,4 the speed keeps 1.504 although the
  // reply shows 150. Without a number it is 100.
  const Case cases[] = {
      {"tempo 5", 0.1f, "10"},      {"tempo", 1.0f, "100"},      {"speed 250", 2.5f, "250"},
      {"tempo 1000", 4.0f, "400"},  {"tempo -50", 0.1f, "10"},   {"tempo 150,4", 1.504f, "150"},
      {"tempo schnell", 1.0f, "100"}, {"tempo 3e38", 4.0f, "400"}, {"tempo 150", 1.5f, "150"},
  };
  for (const auto& c : cases) {
    Match m;
    m.settings.tempo = 0.75f;
    EXPECT_EQ(m.run(c.line), reply(std::string("Spieltempo ") + c.shown +
                                   " % (im LAN-Spiel immer 100 %). Gilt bis zum Ende der Partie."))
        << c.line;
    EXPECT_FLOAT_EQ(m.sim().console_speed, c.speed) << c.line;
    EXPECT_FLOAT_EQ(m.settings.tempo, 0.75f) << c.line;
    EXPECT_TRUE(m.settings_file().empty()) << c.line;
    // The next save by anyone else writes the player's own speed.
    EXPECT_EQ(m.run("ki defensiv"), reply("Computergegner: Defensiv"));
    // The line feeds on both sides pin down the whole entry, so neither a longer key that ends in
    // "tempo" nor a longer number can match.
    EXPECT_NE(m.settings_file().find("\ntempo=0.75\n"), std::string::npos) << c.line;
    // A new match runs at the setting's speed again.
    m.game.replace(new_game({{"Anna", 0, 0, 0}, {"", 1, 1, 1}}, AiSettings{}, 8, maps::builtin_maps().front()));
    // 0 stands for no speed set from the console, in which case the player's setting applies.
    EXPECT_EQ(m.sim().console_speed, 0.0f) << c.line;
  }
}

TEST(Commands, VictoryAndDefeatSetTheMatchResult) {
  Match two;
  EXPECT_EQ(two.run("sieg"), reply("Sieg erklärt."));
  EXPECT_EQ(two.sim().winner, 0u);
  EXPECT_EQ(two.run("lose"), reply("Niederlage erklärt."));
  EXPECT_EQ(two.sim().winner, 1u);

  // The winner is a team number, not a player index. Defeat gives the win to the first other team
  // in player order, here 6, although 5 is lower. A later command overwrites the result of an
  // earlier one.
  Match teams({{"Ich", 0, 0, 4}, {"", 1, 1, 4}, {"", 1, 2, 6}, {"", 1, 2, 5}});
  teams.run("niederlage");
  EXPECT_EQ(teams.sim().winner, 6u);
  teams.run("win");
  EXPECT_EQ(teams.sim().winner, 4u);

  Match allied({{"Ich", 0, 0, 3}, {"", 1, 1, 3}});
  allied.run("niederlage");
  // With all players on one team there is nobody to award the win to, so the match gets the
  // special value instead of a team.
  EXPECT_EQ(allied.sim().winner, kNoTeamLeft);
}

TEST(Commands, NameKeepsTwentyCharactersTrimmedAndIsSaved) {
  struct Case {
    const char* line;
    CommandResult want;
    const char* name;
  };
  // The name is cut to 20 characters first and trimmed afterwards. In the third row the twentieth
  // character is the space after "s", so 19 remain. Runs of white space inside the name shrink to
  // one space, and the 21 umlaut characters lose just the last one, whatever their size in bytes.
  const Case cases[] = {
      {"name Feldmarschall", reply("Name geändert: Feldmarschall"), "Feldmarschall"},
      {"name ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", reply("Name geändert: ABCDEFGHIJKLMNOPQRST"), "ABCDEFGHIJKLMNOPQRST"},
      {"name abcdefghijklmnopqrs tuv", reply("Name geändert: abcdefghijklmnopqrs"), "abcdefghijklmnopqrs"},
      {"name  Jörg   der\tGroße ", reply("Name geändert: Jörg der Große"), "Jörg der Große"},
      {"name ÄÖÜäöüßÄÖÜäöüßÄÖÜäöüß", reply("Name geändert: ÄÖÜäöüßÄÖÜäöüßÄÖÜäöü"), "ÄÖÜäöüßÄÖÜäöüßÄÖÜäöü"},
      {"name", fail("Beispiel: /name Feldherr"), "Anna"},
      {"name   ", fail("Beispiel: /name Feldherr"), "Anna"},
  };
  for (const auto& c : cases) {
    Match m;
    m.settings.name = "Anna";
    EXPECT_EQ(m.run(c.line), c.want) << c.line;
    EXPECT_EQ(m.settings.name, c.name) << c.line;
    EXPECT_EQ(m.sim().player_names[0], c.name) << c.line;
    // A refused name must not touch the file at all, so saving is tied to success. The setting and
    // the name shown in the match have to agree in both cases.
    if (!c.want.error)
      EXPECT_NE(m.settings_file().find(std::string("name=") + c.name + "\n"), std::string::npos) << c.line;
    else
      EXPECT_TRUE(m.settings_file().empty()) << c.line;
  }

  // No entry for the local player in the name list: only the setting changes.
  Match m;
  // The list can be shorter than the players. The command then has to skip that entry instead of
  // writing past the end or adding one.
  m.sim().player_names.clear();
  EXPECT_FALSE(m.run("name Solo").error);
  EXPECT_EQ(m.settings.name, "Solo");
  EXPECT_TRUE(m.sim().player_names.empty());
}

TEST(Commands, SplitWordsSeparatesAtRunsOfUnicodeWhiteSpace) {
  // U+3000 is a space three bytes long, so splitting has to work on characters. A run of
  // separators yields no empty words, and the dash in the next check is not white space and stays
  // inside its word.
  EXPECT_EQ(split_words("  spawn\u3000heiler \t\n 2 "), (std::vector<std::string>{"spawn", "heiler", "2"}));
  EXPECT_EQ(split_words("Größe–Maß"), (std::vector<std::string>{"Größe–Maß"}));
  EXPECT_TRUE(split_words("").empty());
}

}  // namespace
}  // namespace brunvalder::chat
