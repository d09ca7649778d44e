// The texts of the game set-up panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "settings/settings.h"
#include "ui/palette.h"
#include "ui/setup_texts.h"

namespace brunvalder::ui {
namespace {

// The limits are the midpoints between 220, 300, 420 and 560, so 260, 360 and 490 still belong to
// the smaller class.
TEST(MapSizeText, NearestClassAndTheMapsOwnSize) {
  struct Case {
    float shown;
    std::string_view cls;
  };
  const Case classes[] = {{0.0f, "Klein"},    {220.0f, "Klein"}, {260.0f, "Klein"},  // a tie goes to the smaller
                          {260.5f, "Mittel"}, {300.0f, "Mittel"}, {360.0f, "Mittel"},
                          {420.0f, "Groß"},   {490.0f, "Groß"},   {560.0f, "Riesig"},
                          {1e30f, "Riesig"}};
  for (const auto& c : classes) EXPECT_EQ(size_class(c.shown), c.cls) << c.shown;
  // The first argument is the map's own size, the second the size shown. The note for the map's
  // own size tolerates a small difference, such as 300.4 against 300.
  EXPECT_EQ(size_text(300.0f, 300.0f), "Größe: Mittel (Karte)");
  EXPECT_EQ(size_text(300.0f, 420.0f), "Größe: Groß");
  EXPECT_EQ(size_text(300.0f, 300.4f), "Größe: Mittel (Karte)");
  EXPECT_EQ(size_text(0.0f, 0.0f), "Größe: Klein (Karte)");
}

// Builds a map with three start points and a winter backdrop. Moors and swamps get one piece each
// if wanted, and the walls are default pieces, since the description uses no more than their
// number.
maps::MapDef map_with(std::vector<maps::WaterPiece> water, bool moors, bool swamps, size_t walls) {
  maps::MapDef m;
  m.description = "Eine Karte.";
  m.starts = {{1, 1}, {2, 2}, {3, 3}};
  m.water = std::move(water);
  if (moors) m.moors = {{0, 0, 10}};
  if (swamps) m.swamps = {{0, 0, 10}};
  m.walls.resize(walls);
  m.backdrop = maps::Backdrop::Winter;
  return m;
}

TEST(MapDescription, NamesStartsAndFeatures) {
  // The lake's first two coordinates equal its next two, so it has no length, while the river runs
  // from one point to another.
  const maps::WaterPiece river{0, 0, 10, 10, 4}, lake{5, 5, 5, 5, 20};
  struct Case {
    maps::MapDef map;
    std::string text;
  };
  // The features come in a fixed order: the last map lists the lake before the river, yet its text
  // names rivers first. Mountain ranges are counted; water, moors and swamps are just named.
  const Case cases[] = {
      {map_with({}, false, false, 0), "Eine Karte.  ·  3 Startpunkte  ·  Winter"},
      {map_with({lake}, false, false, 0), "Eine Karte.  ·  3 Startpunkte  ·  Seen  ·  Winter"},
      {map_with({lake, river}, true, true, 2),
       "Eine Karte.  ·  3 Startpunkte  ·  2 Gebirgszüge  ·  Flüsse  ·  Seen  ·  Moore  ·  Giftsumpf  ·  Winter"},
  };
  for (const auto& c : cases) EXPECT_EQ(map_description(c.map), c.text);

  // A map without a description starts with its starts, not with a separator.
  for (const char* none : {"", "   "}) {
    maps::MapDef own = map_with({}, false, false, 0);
    own.description = none;
    own.starts.resize(2);
    own.backdrop = maps::Backdrop::Grassland;
    EXPECT_EQ(map_description(own), "2 Startpunkte  ·  Grasland") << "„" << none << "“";
  }
}

TEST(LobbyMessage, TheStartCheckThenTheStartPointNote) {
  maps::MapDef three;
  three.starts = {{1, 1}, {2, 2}, {3, 3}};
  auto slots = default_lobby_slots();
  EXPECT_EQ(lobby_message(slots, &three), "");
  // The default lobby already has two players in slots 0 and 1, so these two computers make four
  // players for three start points.
  for (size_t i = 2; i < 4; ++i) slots[i].state = kSlotComputer;
  EXPECT_EQ(lobby_message(slots, &three),
            "Die Karte hat nur 3 Startpunkte – weitere Spieler starten ohne eigenes Rohstofffeld.");
  // Without a map there are no start points to compare with, so the note disappears.
  EXPECT_EQ(lobby_message(slots, nullptr), "");
  // The failed start check comes first and the note about start points follows after a separator;
  // neither replaces the other.
  for (auto& s : slots) s.team = 2;
  EXPECT_EQ(lobby_message(slots, &three),
            "Alle Spieler sind im selben Team – mindestens zwei Teams nötig.  ·  Die Karte hat nur 3 Startpunkte – "
            "weitere Spieler starten ohne eigenes Rohstofffeld.");
  slots = default_lobby_slots();
  // Opening slot 1 leaves the local player alone in the lobby.
  slots[1].state = kSlotOpen;
  EXPECT_EQ(lobby_message(slots, &three), "Mindestens ein Gegner wird gebraucht.");
}

// A line shows the file's name without its folder. After three lines the rest is summed up, so
// five problems give three lines and a count of 2. The byte 0xFF can't occur in UTF-8 and appears
// as the replacement character, which keeps the text valid for display.
TEST(MapFileNotice, OneLinePerFileAtMostThree) {
  auto problem = [](const char* file, const char* reason) {
    return maps::MapFileProblem{std::filesystem::path("/spiel/maps") / file, reason};
  };
  EXPECT_EQ(map_file_notice({}), "");
  EXPECT_EQ(map_file_notice({problem("kaputt.qvmap", "Zeile 1: '=' fehlt")}),
            "Kartendatei „kaputt.qvmap“ übergangen: Zeile 1: '=' fehlt");
  const std::vector<maps::MapFileProblem> five = {
      problem("a.qvmap", "kein UTF-8-Text"),
      problem("b.qvmap", "Die Karte braucht 2 bis 8 Startpunkte (hat 1)."),
      problem("c\xff.qvmap", "keine gewöhnliche Datei"),
      problem("d.qvmap", "Datei zu groß"),
      problem("e.qvmap", "Datei zu groß"),
  };
  EXPECT_EQ(map_file_notice(five),
            "Kartendatei „a.qvmap“ übergangen: kein UTF-8-Text\n"
            "Kartendatei „b.qvmap“ übergangen: Die Karte braucht 2 bis 8 Startpunkte (hat 1).\n"
            "Kartendatei „c\uFFFD.qvmap“ übergangen: keine gewöhnliche Datei\n"
            "… und 2 weitere");
}

// Being off by one is enough to lose the name, as an income of 101 shows for the second preset.
TEST(AiPresetLabel, NamesAPresetOnlyWhenAllSevenValuesMatch) {
  const auto& p = settings::AI_PRESETS;
  EXPECT_EQ(ai_preset_label(p[0]), "Leicht");
  EXPECT_EQ(ai_preset_label(p[1]), "Normal");
  EXPECT_EQ(ai_preset_label(p[2]), "Schwer");
  AiSettings ki = p[2];
  ki.defend = 0;
  EXPECT_EQ(ai_preset_label(ki), "Benutzerdefiniert");
  ki = p[1];
  ki.income = 101;
  EXPECT_EQ(ai_preset_label(ki), "Benutzerdefiniert");
}

TEST(SlotTexts, NameStateFactionAndTeam) {
  // The table below holds pointers to these slots, so they have to outlive it. The open one is
  // left as constructed, which shows that a new slot is open.
  LobbySlot human, computer, random_computer, closed, open, guest;
  human.state = kSlotHuman;
  computer.state = kSlotComputer;
  computer.faction = 1;
  random_computer.state = kSlotComputer;
  random_computer.random_faction = true;
  closed.state = kSlotClosed;
  guest.state = kSlotHuman;
  guest.name = "Bert";
  guest.faction = 0;
  guest.team = 7;
  struct Case {
    SlotView v;
    std::string name;
    std::string_view state, faction;
    std::string team;
    bool occupied;
  };
  // A computer is numbered by its slot index, while teams count from 0 and are shown one higher,
  // so team 7 reads Team 8. The guest appears both as the own slot and as the host's copy: the
  // first takes the name and faction passed in, the second those stored in the slot. A view
  // without a slot gives empty texts.
  const Case cases[] = {
      {{&human, 0, true}, "Anna (du)", "Mitspieler", "Elfen", "Team 1", true},
      {{&computer, 3}, "Computer 3", "Computer", "Orks", "Team 1", true},
      {{&random_computer, 4}, "Computer 4", "Computer", "Zufall", "Team 1", true},
      {{&closed, 5}, "– geschlossen –", "Geschlossen", "Elfen", "Team 1", false},
      {{&open, 6}, "– frei –", "+ Gegner", "Elfen", "Team 1", false},
      {{&open, 6, false, false, true}, "– wartet auf Mitspieler –", "Offen", "Elfen", "Team 1", false},
      {{&guest, 2}, "Bert", "Mitspieler", "Menschen", "Team 8", true},
      {{&guest, 2, true, true}, "Bert (du)", "Mitspieler", "Menschen", "Team 8", true},
      // The own slot keeps the name of the last start; a rename shows at once.
      {{&guest, 0, true}, "Anna (du)", "Mitspieler", "Elfen", "Team 8", true},
      {{nullptr, 7}, "", "", "", "", false},
  };
  for (const auto& c : cases) {
    // The own slot shows the chosen faction, unless the host's copy is shown.
    const Faction chosen = 2;
    EXPECT_EQ(slot_name(c.v, "Anna"), c.name);
    EXPECT_EQ(slot_state_word(c.v), c.state) << c.name;
    EXPECT_EQ(slot_faction(c.v, chosen), c.faction) << c.name;
    EXPECT_EQ(slot_team(c.v), c.team) << c.name;
    EXPECT_EQ(slot_name_colour(c.v), c.occupied ? kLightText : kDimText) << c.name;
  }
  // A fixed computer keeps its own faction's colour whatever the player chose. A random one has no
  // faction to show yet and gets the plain text colour. The own slot follows the chosen faction,
  // here 0.
  EXPECT_EQ(slot_faction_colour({&computer, 3}, 2), faction_colour(1));
  EXPECT_EQ(slot_faction_colour({&random_computer, 3}, 2), kLightText);
  EXPECT_EQ(slot_faction_colour({&human, 0, true}, 0), faction_colour(0));
}

// The name ends at the first bar, and everything after it must be one finite number, otherwise the
// size is 0. That is why A|B|300 has no size: the rest is B|300. 1e39 is beyond the range of a
// float and is dropped, while 1e30 still fits.
TEST(LobbyMapText, NameAndFiniteSize) {
  struct Case {
    std::string_view text;
    std::string name;
    float size;
  };
  const Case cases[] = {
      {"Mühlbach|420", "Mühlbach", 420.0f}, {"Mühlbach", "Mühlbach", 0.0f}, {"Mühlbach|", "Mühlbach", 0.0f},
      {"Mühlbach|groß", "Mühlbach", 0.0f},  {"Mühlbach|inf", "Mühlbach", 0.0f}, {"Mühlbach|nan", "Mühlbach", 0.0f},
      {"Mühlbach|1e39", "Mühlbach", 0.0f},  {"Mühlbach|1e30", "Mühlbach", 1e30f}, {"A|B|300", "A", 0.0f},
      {"", "", 0.0f},
  };
  for (const auto& c : cases) {
    const LobbyMapText t = parse_lobby_map(c.text);
    EXPECT_EQ(t.name, c.name) << c.text;
    EXPECT_EQ(t.size, c.size) << c.text;
  }
}

}  // namespace
}  // namespace brunvalder::ui
