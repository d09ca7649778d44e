// Voice clip keys and the unit that speaks for a selection.
#include <gtest/gtest.h>

#include "sound/sound.h"

namespace brunvalder::sound {
namespace {

// The rows fix the order of decisions: a building kind is settled first, then the selection flag,
// then attack, and with neither flag set the answer is the move clip.
TEST(SoundVoices, ClipKeysByFlagsFactionAndKind) {
  struct Case {
    bool selection, attack;
    Faction f;
    UnitKind k;
    const char* key;
  } cases[] = {
      {true, false, 0, kind::Worker, "mensch_wahl_worker"},
      {true, true, 1, kind::Capital, "ork_wahl_capital"},  // selection wins over attack
      {true, false, 2, kind::Drone, "elf_wahl_fighter"},  // companions answer as fighters
      {true, false, 2, kind::Hero, "elf_wahl_hero"},
      {true, false, 0, kind::Torpedo, "mensch_wahl_torpedo"},
      {false, false, 1, kind::Heavy, "ork_bewegen"},
      {false, true, 2, kind::Cruiser, "elf_angriff"},
      {false, true, 0, kind::Hq, "mensch_gebaeude_hq"},  // buildings, whatever the flags
      {true, false, 1, kind::Refinery, "ork_gebaeude_refinery"},
      {false, false, 2, kind::Turret, "elf_gebaeude_turret"},
  };
  for (const auto& c : cases) EXPECT_EQ(sfx_voice_key(c.selection, c.attack, c.f, c.k), c.key) << c.key;
  EXPECT_EQ(finished_key(1, kind::Dock), "ork_fertig_dock");
  EXPECT_EQ(general_key(2), "elf_wahl_allg");
}

TEST(SoundVoices, WordTablesCoverEveryKind) {
  // Indexed by kind, 0 to 9. The second "fighter", at 9, is the word that kind shares with kind 2.
  const char* units[] = {"worker", "scout", "fighter", "frigate", "heavy", "bomber", "support",
                         "carrier", "capital", "fighter"};
  const char* buildings[] = {"hq", "depot", "yard", "dock", "turret", "lab", "refinery"};
  // One entry per kind. The zeros at 10 to 16 are the buildings; zero ranks them last but does not
  // silence them, as the speaker cases with two buildings show.
  const uint8_t priorities[] = {15, 15, 15, 25, 35, 35, 25, 65, 105, 5, 0, 0, 0, 0, 0, 0, 0, 25, 35, 65, 5};
  for (UnitKind k = 0; k < kind::Count; ++k) {
    EXPECT_EQ(voice_priority(k), priorities[k]) << int(k);
    if (is_building(k)) {
      // The building kinds are numbered without gaps from Hq, so subtracting it gives the table
      // index.
      EXPECT_EQ(building_word(k), buildings[k - kind::Hq]);
      EXPECT_EQ(unit_word(k), "");
    } else {
      EXPECT_EQ(building_word(k), "");
      EXPECT_FALSE(unit_word(k).empty());
      if (k < 10) EXPECT_EQ(unit_word(k), units[k]);
    }
  }
  EXPECT_EQ(unit_word(17), "torpedo");
  EXPECT_EQ(unit_word(18), "escort");
  EXPECT_EQ(unit_word(19), "cruiser");
  EXPECT_EQ(unit_word(20), "hero");
  // Out of range: no word, never a crash.
  EXPECT_EQ(unit_word(21), "");
  EXPECT_EQ(voice_priority(200), 0);
  EXPECT_EQ(faction_word(3), "");
}

// One unit of a test row. By default it belongs to player 0 and is alive; a dead unit has to spell
// out its owner to reach the third field.
struct U {
  UnitKind kind;
  Index owner = 0;
  bool alive = true;
};

// Units are appended in row order, so the selection's indices are positions in the row. The
// selection goes in unchecked, which lets a case pass indices past the end.
Sim selection_of(const std::vector<U>& units, std::vector<Index> selection) {
  Sim sim;
  sim.players.resize(2);
  for (const U& u : units) {
    Unit x;
    x.kind = u.kind;
    x.owner = u.owner;
    x.alive = u.alive;
    sim.units.push_back(x);
  }
  sim.selection = std::move(selection);
  return sim;
}

TEST(SoundVoices, TheSpeakerOfASelection) {
  struct Case {
    const char* name;
    std::vector<U> units;
    std::vector<Index> selection;
    // An index into the units, not a position in the selection. The highest voice_priority wins: a
    // worker's 15 beats a hero's 5, and a capital's 105 beats the 65 of a cruiser or carrier. On a
    // tie the later entry wins, so selection {1, 0} with two buildings gives unit 0.
    std::optional<Index> speaker;
  } cases[] = {
      {"worker over hero", {{kind::Hero}, {kind::Worker}}, {0, 1}, 1},
      {"hero alone", {{kind::Hero}}, {0}, 0},
      {"the later of two buildings", {{kind::Hq}, {kind::Depot}}, {0, 1}, 1},
      {"the later of two in selection order", {{kind::Depot}, {kind::Hq}}, {1, 0}, 0},
      {"the capital outranks all", {{kind::Cruiser}, {kind::Capital}, {kind::Carrier}}, {0, 1, 2}, 1},
      {"enemies do not speak", {{kind::Capital, 1}, {kind::Worker}}, {0, 1}, 1},
      {"the dead do not speak", {{kind::Capital, 0, false}, {kind::Worker}}, {0, 1}, 1},
      {"indices beyond the list are skipped", {{kind::Scout}}, {7, 0, 99}, 0},
      {"nobody", {{kind::Worker, 1}}, {0}, std::nullopt},
      {"empty selection", {{kind::Worker}}, {}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(speaker(selection_of(c.units, c.selection)), c.speaker) << c.name;
}

}  // namespace
}  // namespace brunvalder::sound
