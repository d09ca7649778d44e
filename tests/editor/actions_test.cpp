// The editor panel's buttons on a real map folder: save, load, delete with
// its confirmation, the map settings and the test game, with the folder
// failing or changing underneath.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "editor/panel.h"
#include "print.h"
#include "settings/test_env.h"

namespace brunvalder::editor {
namespace {

namespace fs = std::filesystem;
using Kind = EditorButtonKind;

// Everything a button press touches, owned by one object. The temporary root is new for each
// Editor, so no test sees another's map files. Changes made by a press land in these members,
// which is why the tests read list, index, game and st directly afterwards.
struct Editor {
  bvtest::TempDir root;
  GameRes game;
  std::vector<maps::MapDef> list = maps::builtin_maps();
  uint64_t index = 0;
  settings::Settings settings;
  input::CamState cam;
  input::InputState input;
  EditorState st;
  Faction local = faction::Menschen;
  // 255 stands for a random opponent. Any other value used in these tests is the faction itself.
  uint8_t opponent = 255;

  // The blank map goes into the editor state and the preview before the first press. Tests
  // therefore read match_counter after construction and compare differences, not absolute values.
  Editor() {
    settings.name = "Testerin";
    edit_map(st, game, blank_editor_map());
  }
  // Builds the context anew for each press, so a test may change any member in between. The
  // parameter matters here for Tool, where it is the tool's number.
  void press(Kind kind, uint64_t param = 0) {
    EditorContext ctx{game, list, index, local, opponent, settings, cam, input, 2.5, {shipped(), folder()}};
    editor_press(kind, param, st, ctx);
  }
  // The fixture does not create this folder, so the first save has to make it.
  fs::path folder() const { return root.path() / "spieler" / "maps"; }  // the player's
  fs::path shipped() const { return maps::map_folder(root.path()); }
  // Counts the player's folder alone; a shipped map does not show up in this number.
  size_t files() const { return maps::map_files(folder()).size(); }
};

// A playable map: the start points come from the blank map, the gold fields mirror each other
// through the centre. The water piece has equal end points, which makes it a lake of radius 30 and
// not a river. Its name becomes the file name meine_insel.qvmap.
maps::MapDef island() {
  maps::MapDef m = blank_editor_map();
  m.name = "Meine Insel";
  m.gold_fields = {{-150, -150, 8, 1300, false}, {150, 150, 8, 1300, false}};
  m.water = {{0, 0, 0, 0, 30}};
  return m;
}

TEST(EditorSave, WritesTheFileReadsItBackAndSelectsTheMap) {
  Editor e;
  e.st.map = island();
  e.press(Kind::Save);
  EXPECT_EQ(e.st.status, "Gespeichert: meine_insel.qvmap");
  const auto back = maps::read_map(e.folder() / "meine_insel.qvmap");
  ASSERT_TRUE(back);
  EXPECT_TRUE(maps::same_map_text(*back, e.st.map)) << maps::map_to_text(*back);
  // Guards the access on the next line: an index past the end would be undefined behaviour, not a
  // failed check.
  ASSERT_LT(e.index, e.list.size());
  EXPECT_EQ(e.list[e.index].name, "Meine Insel");
  // The new map adds one entry to the built-in ones, since its name matches none of them.
  EXPECT_EQ(e.list.size(), maps::kBuiltinMapCount + 1);
}

// Both refusals must happen before anything is written: the status gives the reason, the map stays
// as edited and the folder holds no map file.
TEST(EditorSave, RefusesWithTheReasonAndKeepsTheMap) {
  struct Case {
    const char* what;
    std::function<void(maps::MapDef&)> change;
    std::string status_start;
  };
  // The second case takes its expected text from the validator, run on the same damaged island, so
  // rewording that message does not break the test.
  const Case cases[] = {
      {"no letter in the name", [](maps::MapDef& m) { m.name = "?!"; },
       "Der Kartenname braucht mindestens einen Buchstaben oder eine Ziffer."},
      {"one start", [](maps::MapDef& m) { m.starts.pop_back(); }, *maps::validate_map([] {
         auto m = island();
         m.starts.pop_back();
         return m;
       }())},
  };
  for (const auto& c : cases) {
    Editor e;
    e.st.map = island();
    c.change(e.st.map);
    // Copied after the change, because a refused save must keep even the invalid name or the
    // missing start for the user to correct.
    const maps::MapDef before = e.st.map;
    e.press(Kind::Save);
    EXPECT_EQ(e.st.status, c.status_start) << c.what;
    EXPECT_EQ(e.st.map, before) << c.what;
    EXPECT_EQ(e.files(), 0u) << c.what;
  }
}

// An ordinary file sits where the folder should be, so creating the directory fails.
TEST(EditorSave, AFolderThatCannotBeMadeIsReported) {
  Editor e;
  bvtest::write_bytes(e.folder(), "kein Ordner");
  e.st.map = island();
  e.press(Kind::Save);
  // rfind with position 0 is a starts-with test. What follows the colon is left open, as the
  // reason's wording can depend on the system.
  EXPECT_EQ(e.st.status.rfind("Ordner " + e.folder().string() + ": ", 0), 0u) << e.st.status;
}

TEST(EditorSave, AFullDiskKeepsTheOldFile) {
  Editor e;
  e.st.map = island();
  e.press(Kind::Save);
  const std::string before = bvtest::read_bytes(e.folder() / "meine_insel.qvmap");

  // The description alone has 100 characters, so the new text cannot fit under the limit of 40 and
  // the write has to fail.
  e.st.map.description = std::string(100, 'x');
  bvtest::with_file_size_limit(40, [&] { e.press(Kind::Save); });

  EXPECT_EQ(e.st.status, "Speichern fehlgeschlagen: Datei zu groß");
  // The old bytes must survive the failed write. Writing straight into the existing file would
  // already have truncated it here.
  EXPECT_EQ(bvtest::read_bytes(e.folder() / "meine_insel.qvmap"), before);
  // No half-written second map file may be left over either.
  EXPECT_EQ(e.files(), 1u);
}

// The question lives in confirm_delete: the first press sets it, a different button clears it, and
// a second press in a row does the deletion.
TEST(EditorDelete, TakesTwoPressesInARowAndLoadsANeighbour) {
  Editor e;
  e.st.map = island();
  e.press(Kind::Save);
  ASSERT_EQ(e.files(), 1u);

  e.press(Kind::Delete);
  EXPECT_TRUE(e.st.confirm_delete);
  EXPECT_EQ(e.st.status, "„Meine Insel“ wirklich löschen? Zum Bestätigen noch einmal auf LÖSCHEN klicken.");
  e.press(Kind::Brush);
  EXPECT_FALSE(e.st.confirm_delete);
  e.press(Kind::Delete);
  EXPECT_EQ(e.files(), 1u) << "another button in between only asks again";

  // Read just before the deleting press, so the +1 below belongs to loading the neighbour and not
  // to the earlier presses.
  const uint32_t counter = e.game.match_counter;
  e.press(Kind::Delete);
  EXPECT_EQ(e.files(), 0u);
  EXPECT_FALSE(e.st.confirm_delete);
  EXPECT_EQ(e.list.size(), maps::kBuiltinMapCount);
  // With N built-in maps the saved one stood at index N. The list shrinks back to N entries, so
  // the index moves to N - 1, the last built-in.
  EXPECT_EQ(e.index, maps::kBuiltinMapCount - 1) << "the index is kept inside the shorter list";
  EXPECT_EQ(e.st.map, e.list.back());
  EXPECT_EQ(e.st.status, "Karte gelöscht. Geladen: " + e.list.back().name);
  EXPECT_EQ(e.game.match_counter, counter + 1);
}

TEST(EditorDelete, TheOwnVersionOfABuiltInMapGivesWayToTheBuiltIn) {
  Editor e;
  // A copy, not a reference: saving replaces entry 3 of the list, and the original is needed for
  // the comparison at the end.
  const maps::MapDef builtin = e.list[3];
  e.st.map = builtin;
  e.st.map.description = "Meine Fassung";
  e.press(Kind::Save);
  ASSERT_EQ(e.files(), 1u);
  // A saved map with a built-in's name takes over that entry in place, so index 3 now shows the
  // player's version.
  ASSERT_EQ(e.list[3].description, "Meine Fassung");
  e.press(Kind::Delete);
  e.press(Kind::Delete);
  EXPECT_EQ(e.st.status, "Eigene Fassung gelöscht (1 Datei) – die eingebaute Karte gilt wieder.");
  EXPECT_EQ(e.st.map, builtin);
  EXPECT_EQ(e.files(), 0u);
}

// A shipped map belongs to the installation: the player's version of it can
// go, the shipped file never does.
TEST(EditorDelete, ShippedMapsStayAndComeBackWhenThePlayersVersionGoes) {
  Editor e;
  // The player's folder is still empty at this point; the map exists in the shipped folder only.
  maps::MapDef shipped = island();
  shipped.name = "Mitgeliefert";
  bvtest::write_bytes(e.shipped() / "mitgeliefert.qvmap", maps::map_to_text(shipped));
  const std::string shipped_text = bvtest::read_bytes(e.shipped() / "mitgeliefert.qvmap");

  e.st.map = shipped;
  // Two presses, so the refusal comes from the deletion itself and not from the question that
  // precedes it.
  e.press(Kind::Delete);
  e.press(Kind::Delete);
  EXPECT_EQ(e.st.status, "Eingebaute Karten lassen sich nicht löschen.");

  e.st.map.description = "Meine Fassung";
  e.press(Kind::Save);
  EXPECT_EQ(e.st.status, "Gespeichert: mitgeliefert.qvmap");
  ASSERT_EQ(e.files(), 1u);
  EXPECT_EQ(e.list[e.index].description, "Meine Fassung");
  // The shipped map and the player's version share a name and thus one entry: the built-in maps
  // plus one, not plus two.
  EXPECT_EQ(e.list.size(), maps::kBuiltinMapCount + 1);

  e.press(Kind::Delete);
  e.press(Kind::Delete);
  EXPECT_EQ(e.st.status, "Eigene Fassung gelöscht (1 Datei) – die eingebaute Karte gilt wieder.");
  EXPECT_EQ(e.files(), 0u);
  // With the player's file gone, the shipped file supplies the map again.
  EXPECT_EQ(e.st.map.description, shipped.description);
  // Compared byte for byte, so rewriting the file with an equal map text could not go unnoticed if
  // a single byte differed.
  EXPECT_EQ(bvtest::read_bytes(e.shipped() / "mitgeliefert.qvmap"), shipped_text);
}

TEST(EditorDelete, NothingToDeleteSaysWhy) {
  struct Case {
    std::string name;
    const char* status;
  };
  const Case cases[] = {
      {maps::builtin_maps()[0].name, "Eingebaute Karten lassen sich nicht löschen."},
      {"Nie gespeichert", "Diese Karte ist nicht gespeichert."},
  };
  for (const auto& c : cases) {
    Editor e;
    // Just the name changes and the rest stays the blank map, so the first case shows that a
    // built-in is recognised by name, not by content.
    e.st.map.name = c.name;
    const maps::MapDef before = e.st.map;
    e.press(Kind::Delete);
    e.press(Kind::Delete);
    EXPECT_EQ(e.st.status, c.status);
    // When nothing is deleted, no neighbour is loaded in its place.
    EXPECT_EQ(e.st.map, before);
  }
}

// The name inside the file decides, not the file name. Files a and b both hold the island and go;
// c holds another map, d cannot be read, and e has the right text but the wrong extension.
TEST(EditorDelete, RemovesEveryFileOfTheNameAndOnlyThose) {
  Editor e;
  const std::string text = maps::map_to_text(island());
  maps::MapDef other = island();
  other.name = "Andere";
  bvtest::write_bytes(e.folder() / "a.qvmap", text);
  bvtest::write_bytes(e.folder() / "b.qvmap", text);
  bvtest::write_bytes(e.folder() / "c.qvmap", maps::map_to_text(other));
  bvtest::write_bytes(e.folder() / "d.qvmap", "kaputt");
  bvtest::write_bytes(e.folder() / "e.txt", text);
  const DeleteResult r = delete_map_files(e.folder(), "Meine Insel");
  EXPECT_EQ(r.removed, 2u);
  EXPECT_FALSE(r.error);
  EXPECT_FALSE(fs::exists(e.folder() / "a.qvmap"));
  EXPECT_FALSE(fs::exists(e.folder() / "b.qvmap"));
  for (const char* stays : {"c.qvmap", "d.qvmap", "e.txt"}) EXPECT_TRUE(fs::exists(e.folder() / stays)) << stays;
  // A missing folder counts as nothing removed.
  EXPECT_EQ(delete_map_files(e.root.path() / "fehlt", "Meine Insel").removed, 0u);
}

// The file name alone proves nothing about the content. Deletion looks for the map's name inside
// the files, and saving looks at who occupies the file name before using it.
TEST(EditorFolderChanges, AFileRewrittenMeanwhileIsNeitherDeletedNorOverwritten) {
  Editor e;
  e.st.map = island();
  e.press(Kind::Save);
  // Someone puts another map into the file while the editor is open.
  maps::MapDef other = island();
  other.name = "Fremde Karte";
  bvtest::write_bytes(e.folder() / "meine_insel.qvmap", maps::map_to_text(other));

  e.press(Kind::Delete);
  e.press(Kind::Delete);
  EXPECT_EQ(e.st.status, "Diese Karte ist nicht gespeichert.");
  EXPECT_EQ(maps::read_map(e.folder() / "meine_insel.qvmap")->name, "Fremde Karte");

  // The wanted file name now belongs to a different map, so the save moves on to the suffix _2.
  e.press(Kind::Save);
  EXPECT_EQ(e.st.status, "Gespeichert: meine_insel_2.qvmap");
  EXPECT_EQ(maps::read_map(e.folder() / "meine_insel.qvmap")->name, "Fremde Karte");
  EXPECT_EQ(e.files(), 2u);

  // A file broken meanwhile is passed over by the list and by the deletion.
  bvtest::write_bytes(e.folder() / "meine_insel.qvmap", "# Brunvalder-Karte\nunsinn\n");
  e.press(Kind::LoadNext);
  // The broken file drops out and meine_insel_2.qvmap remains, which gives one entry beyond the
  // built-in maps.
  EXPECT_EQ(e.list.size(), maps::kBuiltinMapCount + 1);
}

TEST(EditorLoad, StepsThroughTheFreshListBothWays) {
  Editor e;
  const auto builtin = maps::builtin_maps();
  e.index = 0;
  const uint32_t counter = e.game.match_counter;
  // Stepping back from 0 wraps to the last entry. The two steps forward further down then go to 0
  // and to 1.
  e.press(Kind::LoadPrev);
  EXPECT_EQ(e.index, builtin.size() - 1);
  EXPECT_EQ(e.st.map, builtin.back());
  EXPECT_EQ(e.st.status, "Geladen: " + builtin.back().name);
  EXPECT_EQ(e.game.match_counter, counter + 1);
  EXPECT_EQ(e.game.sim.map_name, builtin.back().name);
  e.press(Kind::LoadNext);
  e.press(Kind::LoadNext);
  EXPECT_EQ(e.index, 1u);
  EXPECT_EQ(e.st.map, builtin[1]);

  // The press reads the list anew before stepping, so an empty list does no harm. The stale 57
  // becomes 58 and is then reduced modulo the number of maps found.
  e.list.clear();
  e.index = 57;  // a stale index from a longer list
  e.press(Kind::LoadNext);
  EXPECT_EQ(e.index, 58u % builtin.size());
}

TEST(EditorMapButtons, SizeClimateNewBrushMirrorAndTools) {
  Editor e;
  const uint32_t counter = e.game.match_counter;
  e.press(Kind::MapSize);
  EXPECT_EQ(e.st.status, "Größe: Groß");
  EXPECT_EQ(e.st.map.half_size, 420.0f);
  // From half size 300 to 420 is a factor of 1.4, so a start at 200 moves to 280.
  EXPECT_FLOAT_EQ(e.st.map.starts[1].x, 280.0f) << "positions scale with the map";
  e.press(Kind::MapSize);
  // The second and third press go through 560 and wrap round to 220.
  e.press(Kind::MapSize);
  EXPECT_EQ(e.st.status, "Größe: Klein");

  e.press(Kind::Climate);
  EXPECT_EQ(e.st.status, "Klimazone: Wüste");
  EXPECT_EQ(e.game.sim.backdrop, 1);
  // Three size steps and one climate step, each of which restarts the preview once.
  EXPECT_EQ(e.game.match_counter, counter + 4);

  e.press(Kind::NewMap);
  EXPECT_EQ(e.st.map, blank_editor_map());
  EXPECT_EQ(e.st.status, "Neue, leere Karte.");

  std::vector<std::string> brushes;
  for (int i = 0; i < 3; ++i) {
    e.press(Kind::Brush);
    brushes.push_back(editor_text(EditorTextKind::BrushLabel, e.st));
  }
  // The brush stood at Mittel before the first press, so three presses come full circle.
  EXPECT_EQ(brushes, (std::vector<std::string>{"Pinsel: Groß", "Pinsel: Klein", "Pinsel: Mittel"}));

  e.press(Kind::Mirror);
  // Mirroring was on before this press, unlike in a bare EditorState.
  EXPECT_FALSE(e.st.mirror);
  // The remembered first click of a two-click tool. It must go when the tool changes, or the next
  // tool would inherit a start point it never asked for.
  e.st.pending = maps::Point{1, 2};
  e.press(Kind::Tool, 9);
  EXPECT_EQ(e.st.tool, EditorTool::Lake);
  EXPECT_FALSE(e.st.pending);
  e.press(Kind::NameField);
  EXPECT_TRUE(e.st.naming);
  e.press(Kind::Tool, 0);
  EXPECT_FALSE(e.st.naming);
}

TEST(EditorTestGame, StartsAnOrdinaryMatchOnTheEditedMap) {
  Editor e;
  e.st.map = island();
  e.local = faction::Elfen;
  // A marker value, to show below that the input state was reset.
  e.input.last_group = 3;
  const uint32_t counter = e.game.match_counter;
  e.press(Kind::TestGame);
  const Sim& sim = e.game.sim;
  EXPECT_EQ(e.game.match_counter, counter + 1);
  EXPECT_EQ(sim.editor_preview, 0) << "the panel hides";
  EXPECT_EQ(sim.player_names, (std::vector<std::string>{"Testerin", "Computer"}));
  ASSERT_EQ(sim.players.size(), 2u);
  EXPECT_EQ(sim.players[0].faction, faction::Elfen);
  EXPECT_EQ(sim.players[1].faction, faction::Menschen) << "random against the Elfen is Menschen";
  EXPECT_TRUE(sim.players[1].computer);
  EXPECT_EQ(e.input.last_group, 0u) << "the input state starts afresh";
  // The first start (-200, -200), seen from outside the map.
  EXPECT_NEAR(e.cam.focus.x, -200.0f + 25.0f / std::sqrt(2.0f), 1e-3f);
  // The focus lies 25 units from the start towards the centre: 25 / sqrt(2) is about 17.68 on each
  // axis, so -200 becomes about -182.32.
  EXPECT_NEAR(e.cam.focus.z, -200.0f + 25.0f / std::sqrt(2.0f), 1e-3f);
  // atan2(-200, -200) is about -2.356, or -135 degrees. The sign of both arguments matters for the
  // quadrant.
  EXPECT_NEAR(e.cam.yaw, std::atan2(-200.0f, -200.0f), 1e-6f);
  EXPECT_EQ(e.cam.pitch, 0.98f);
  EXPECT_EQ(e.cam.distance, 150.0f);
  EXPECT_EQ(e.cam.target_distance, 150.0f);
  EXPECT_EQ(e.st.map, island()) << "the editor keeps its map";
}

// Validation comes before the match starts: the counter stands still and the preview flag remains
// 1.
TEST(EditorTestGame, AnUnplayableMapKeepsThePreview) {
  Editor e;
  e.st.map = island();
  e.st.map.starts.pop_back();
  const uint32_t counter = e.game.match_counter;
  e.press(Kind::TestGame);
  EXPECT_EQ(e.st.status, *maps::validate_map(e.st.map));
  EXPECT_EQ(e.game.match_counter, counter);
  EXPECT_EQ(e.game.sim.editor_preview, 1);
}

TEST(EditorTestGame, SeedAndSlots) {
  // The seed is the elapsed time in millionths, combined by XOR with a constant: 1.5 gives
  // 1500000. Negative values and NaN count as 0 and huge ones stop at UINT64_MAX, since converting
  // them directly to an integer would be undefined behaviour.
  const std::pair<double, uint64_t> seeds[] = {
      {0.0, 0x7e57u}, {1.5, 1500000u ^ 0x7e57u}, {-3.0, 0x7e57u}, {1e300, UINT64_MAX ^ 0x7e57u}, {NAN, 0x7e57u}};
  for (const auto& [elapsed, seed] : seeds) EXPECT_EQ(test_game_seed(elapsed), seed) << elapsed;

  struct Case {
    Faction local;
    uint8_t opponent;
    Faction computer;
  };
  // The random choice depends on the local faction alone: 0 and 1 meet 2, and 2 meets 0. A named
  // opponent is taken as it is, even when it equals the player's own faction.
  const Case cases[] = {{0, 255, 2}, {1, 255, 2}, {2, 255, 0}, {2, 1, 1}, {0, 0, 0}};
  for (const auto& c : cases) {
    const auto slots = test_game_slots(c.local, c.opponent);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].faction, c.local);
    EXPECT_EQ(slots[0].computer, 0);
    EXPECT_EQ(slots[0].team, 0);
    EXPECT_EQ(slots[1].faction, c.computer) << int(c.local) << "/" << int(c.opponent);
    EXPECT_EQ(slots[1].computer, 1);
    EXPECT_EQ(slots[1].team, 1);
  }
}

}  // namespace
}  // namespace brunvalder::editor
