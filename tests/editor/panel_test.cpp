// The editor panel's rules: size and climate steps, the texts it shows, which
// clicks reach the map, name typing, map clicks and the painted icons.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "editor/panel.h"
#include "print.h"
#include "settings/test_clipboard.h"

namespace brunvalder::editor {
namespace {

// The named sizes are 220, 300, 420 and 560. A size in between takes the nearest name, and a tie
// goes to the smaller one: 260 is Klein, 490 is Groß. The button steps onward from a named size,
// while other sizes such as 490 or 900 go to 300. Sizes 0 and 1 behave like 300.
TEST(EditorSizes, NearestNameAndTheStepOfTheSizeButton) {
  struct Case {
    float half_size;
    const char* name;
    float next;
  };
  const Case cases[] = {
      {0, "Mittel", 420},     {1, "Mittel", 420},     {220, "Klein", 300},  {300, "Mittel", 420},
      {420, "Groß", 560},     {560, "Riesig", 220},   {250, "Klein", 300},  {260, "Klein", 300},
      {490, "Groß", 300},     {220.4f, "Klein", 300}, {220.6f, "Klein", 300}, {900, "Riesig", 300},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map_size_name(c.half_size), c.name) << c.half_size;
    EXPECT_EQ(next_map_size(c.half_size), c.next) << c.half_size;
  }
}

TEST(EditorClimate, StepsThroughTheFourClimatesAndRoundAgain) {
  maps::Backdrop b = maps::Backdrop::Grassland;
  std::vector<std::string_view> seen;
  // Five steps for four climates, so the last one shows the wrap back to Wüste.
  for (int i = 0; i < 5; ++i) {
    b = next_climate(b);
    seen.push_back(climate_name(b));
  }
  EXPECT_EQ(seen, (std::vector<std::string_view>{"Wüste", "Winter", "Vulkanland", "Grasland", "Wüste"}));
}

TEST(EditorTexts, LabelsFollowTheEditorState) {
  EditorState st;
  st.map.name = "Insel";
  st.map.half_size = 420;
  st.map.backdrop = maps::Backdrop::Volcanic;
  EXPECT_EQ(editor_text(EditorTextKind::Name, st), "Insel");
  EXPECT_EQ(editor_text(EditorTextKind::SizeLabel, st), "Größe: Groß");
  EXPECT_EQ(editor_text(EditorTextKind::ClimateLabel, st), "Vulkanland");
  EXPECT_EQ(editor_text(EditorTextKind::MirrorLabel, st), "Spiegeln: Aus");
  EXPECT_EQ(editor_text(EditorTextKind::BrushLabel, st), "Pinsel: Klein");
  EXPECT_EQ(editor_text(EditorTextKind::DeleteLabel, st), "LÖSCHEN");
  EXPECT_EQ(editor_text(EditorTextKind::ToolHelp, st), TOOL_TEXTS[0].help);
  // The second half changes the state directly, without the panel's buttons, so the labels must be
  // worked out from the state at each call.
  st.naming = true;
  st.mirror = true;
  st.brush = 7;
  st.confirm_delete = true;
  st.tool = EditorTool::Moor;
  st.status = "Gespeichert: insel.qvmap";
  // The underscore is a typing mark added to the shown text; the map's name does not contain it.
  EXPECT_EQ(editor_text(EditorTextKind::Name, st), "Insel_");
  EXPECT_EQ(editor_text(EditorTextKind::MirrorLabel, st), "Spiegeln: An");
  EXPECT_EQ(editor_text(EditorTextKind::BrushLabel, st), "Pinsel: Groß");
  EXPECT_EQ(editor_text(EditorTextKind::DeleteLabel, st), "SICHER?");
  EXPECT_EQ(editor_text(EditorTextKind::ToolHelp, st),
            "Moor in der gewählten Größe: Bodeneinheiten kommen nur halb so schnell voran, Bauen unmöglich.");
  EXPECT_EQ(editor_text(EditorTextKind::Status, st), "Gespeichert: insel.qvmap");
}

TEST(EditorInfo, CountsBlobsAsGroupsLakesAsCirclesAndShowsTheFirstProblem) {
  maps::MapDef m = blank_editor_map();
  m.gold_fields = {{-100, -100, 8, 1300, false}};
  m.oil_sources = {{50, 50, 2400}, {-50, -50, 2400}};
  m.walls = {{0, 0, 10, 10, 10}};
  // The circles at x = 100 and 115 are 15 apart, less than their radii together (20), so they join
  // into one blob. The one at -100 stands alone.
  m.swamps = {{100, 0, 10}, {115, 0, 10}, {-100, 0, 10}};  // two blobs
  m.moors = {{0, 120, 10}};
  // A piece with equal end points is a lake circle. These are counted singly even where they
  // overlap, so the three at x = 0, 8 and 16 stay three. The last piece has two different ends and
  // counts as a river piece.
  m.water = {{0, -120, 0, -120, 10}, {8, -120, 8, -120, 10}, {16, -120, 16, -120, 10}, {-200, 0, -150, 0, 10}};
  EXPECT_EQ(info_text(m),
            "Startpunkte 2 · Goldvorkommen 1 · Ölquellen 2\nWände 1 · Sümpfe 2 · Moore 1\n"
            "Flussstücke 1 · Seekreise 3");
  m.starts.pop_back();
  const std::string one_start = info_text(m);
  const auto problem = maps::validate_map(m);
  ASSERT_TRUE(problem);
  // The problem forms the last line of the text, so everything from the final line break onwards
  // is compared. The playable map above has no such line.
  EXPECT_EQ(one_start.substr(one_start.rfind('\n')), "\n⚠ " + *problem);
}

TEST(EditorClicks, ThePanelTheTopBarAndTheRightHudKeepClicksFromTheMap) {
  struct Case {
    float x, y;
    bool reaches;
  };
  // Pairs on both sides of an edge, for a window 1600 wide: y = 39 belongs to the top bar and 40
  // to the map, x = 1186 to the map and 1187 to the right side. At x = 100 the left panel ends at
  // y = 890. A negative x is outside the window and reaches nothing.
  const Case cases[] = {
      {100, 100, false},  {323.9f, 889.9f, false}, {100, 890, true},   {330, 500, true},
      {800, 39, false},   {800, 40, true},         {1186, 500, true},  {1187, 500, false},
      {1590, 880, false}, {-1, 500, false},
  };
  for (const auto& c : cases) EXPECT_EQ(click_reaches_map(c.x, c.y, 1600), c.reaches) << c.x << ", " << c.y;
}

// A plain key press that carries text. The chord test adds its modifiers to the result.
settings::KeyPress typed(std::string text) {
  settings::KeyPress k;
  k.logical = settings::LogicalKey::Character;
  k.text = std::move(text);
  return k;
}
// A key known by its meaning alone, without text, such as Space or Backspace.
settings::KeyPress named(settings::LogicalKey l) {
  settings::KeyPress k;
  k.logical = l;
  return k;
}

TEST(EditorTyping, TheMapNameTakesLettersDigitsAndFivePunctuationMarks) {
  const std::string thirty(30, 'a');
  struct Case {
    std::string before;
    settings::KeyPress key;
    std::string after;
  };
  // One press may bring several characters, as with ß7. Backspace takes away a whole character: ß
  // is two bytes in UTF-8, and removing just one would leave invalid text. At 30 characters
  // further input is dropped, Space included.
  const Case cases[] = {
      {"Fluss", typed("é"), "Flussé"},
      {"Fluss", typed("ß7"), "Flussß7"},
      {"Fluss", typed("/"), "Fluss"},
      {"Fluss", typed("'-_."), "Fluss'-_."},
      {"Fluss", named(settings::LogicalKey::Space), "Fluss "},
      {thirty, typed("b"), thirty},
      {thirty, named(settings::LogicalKey::Space), thirty},
      {"Straße", named(settings::LogicalKey::Backspace), "Straß"},
      {"Straß", named(settings::LogicalKey::Backspace), "Stra"},
      {"", named(settings::LogicalKey::Backspace), ""},
  };
  for (const auto& c : cases) {
    EditorState st;
    st.naming = true;
    st.map.name = c.before;
    editor_key(c.key, st);
    EXPECT_EQ(st.map.name, c.after) << c.before << " + " << c.key.text;
    EXPECT_TRUE(st.naming);
  }
  // Enter and Escape both end the typing.
  for (auto end : {settings::LogicalKey::Enter, settings::LogicalKey::Escape}) {
    EditorState st;
    st.naming = true;
    editor_key(named(end), st);
    EXPECT_FALSE(st.naming);
  }
}

// Chords type nothing into the map name; Ctrl+A, C, X and V work through
// the clipboard within the name's rule and 30 characters, and a failed paste
// says so in the status line.
TEST(EditorTyping, ChordsUseTheClipboardAndTypeNothing) {
  // The text holds a slash and a line break, neither of which a map name accepts, so the paste has
  // something to filter.
  bvtest::TestClipboard board{"Berg/Tal\n"};
  const settings::Clipboard clipboard = board.board();
  EditorState st;
  st.naming = true;
  st.map.name = "Fluss";
  // The key still carries its small letter as text, as a real key press may. The handler has to
  // ignore that text because chord is set. With ctrl false it is a chord of some other modifier.
  const auto chord = [&](char c, bool ctrl = true) {
    settings::KeyPress k = typed(std::string(1, static_cast<char>(c - 'A' + 'a')));
    k.letter = c;
    k.chord = true;
    k.ctrl = ctrl;
    editor_key(k, st, clipboard);
  };
  // E has no meaning as a chord, so neither variant may type an e or change the name.
  chord('E');
  chord('E', false);
  EXPECT_EQ(st.map.name, "Fluss");
  chord('A');
  EXPECT_TRUE(st.name_selected);
  chord('C');
  EXPECT_EQ(board.copied, std::vector<std::string>{"Fluss"});
  // The whole name is selected, so the paste replaces it instead of appending: Berg/Tal with its
  // line break becomes BergTal, and the selection ends.
  chord('V');
  EXPECT_EQ(st.map.name, "BergTal");
  EXPECT_FALSE(st.name_selected);
  // The clipboard now has no text at all. The paste must leave the name alone and keep the typing
  // open.
  board.text.reset();
  chord('V');
  EXPECT_EQ(st.map.name, "BergTal");
  EXPECT_EQ(st.status, "Zwischenablage enthält keinen Text.");
  EXPECT_TRUE(st.naming);
}

TEST(EditorMapClicks, OutsideTheMapOnlyReportsAndTwoClickToolsAskForTheirEnd) {
  EditorState st;
  st.map = blank_editor_map();
  st.tool = EditorTool::Gold;
  st.confirm_delete = true;
  // On the blank map 290 is already outside and 288 still inside.
  EXPECT_FALSE(editor_click(st, false, 290, 0));
  EXPECT_EQ(st.status, kOutsideMap);
  EXPECT_TRUE(st.confirm_delete) << "a click outside leaves the question standing";
  EXPECT_TRUE(st.map.gold_fields.empty());
  // NaN fails ordinary comparisons, so the range test has to be written in such a way that NaN
  // ends up outside.
  EXPECT_FALSE(editor_click(st, false, NAN, 0));

  st.naming = true;
  // A click that counts also withdraws the delete question, ends the name typing and clears the
  // old status.
  EXPECT_TRUE(editor_click(st, false, 288, 0));
  EXPECT_EQ(st.map.gold_fields.size(), 1u);
  EXPECT_FALSE(st.confirm_delete);
  EXPECT_FALSE(st.naming);
  EXPECT_EQ(st.status, "");

  st.tool = EditorTool::River;
  EXPECT_TRUE(editor_click(st, false, 10, 10));
  EXPECT_EQ(st.status, "Fluss: Endpunkt anklicken.");
  // The first click only remembers the start point; the piece is created by the second.
  EXPECT_TRUE(st.map.water.empty());
  EXPECT_TRUE(editor_click(st, false, 10, 100));
  EXPECT_EQ(st.status, "");
  EXPECT_EQ(st.map.water.size(), 1u) << "mirror mode is off";

  st.tool = EditorTool::Ridge;
  EXPECT_TRUE(editor_click(st, false, 50, 50));
  EXPECT_EQ(st.status, "Gebirge: Endpunkt anklicken.");
  // True stands for the right button. The click finds nothing to remove at this place but still
  // returns true, because it drops the remembered start point.
  EXPECT_TRUE(editor_click(st, true, 250, -250)) << "a right click on nothing still ends the pending ridge";
  EXPECT_FALSE(st.pending);
  EXPECT_EQ(st.status, "");
  EXPECT_TRUE(st.map.walls.empty());
}

TEST(EditorIcons, PaintedAsTheRecipesSay) {
  // The lake's water disc at (30, 33), outside its highlight.
  auto lake = icon_bytes(paint_tool_icon(EditorTool::Lake));
  // Pixels lie row by row with four bytes each, so the row is multiplied by the side length before
  // the column is added.
  const size_t centre = (33u * kIconSide + 30u) * 4u;
  EXPECT_EQ(std::vector<uint8_t>(lake.begin() + centre, lake.begin() + centre + 4),
            (std::vector<uint8_t>{123, 187, 243, 255}));
  for (size_t t = 0; t < kToolCount; ++t) {
    const auto bytes = icon_bytes(paint_tool_icon(static_cast<EditorTool>(t)));
    ASSERT_EQ(bytes.size(), size_t{kIconSide} * kIconSide * 4);
    size_t opaque = 0, clear = 0;
    // Starts at 3 and goes on in steps of 4, which visits the alpha bytes alone.
    for (size_t i = 3; i < bytes.size(); i += 4) {
      opaque += bytes[i] > 128;
      clear += bytes[i] == 0;
    }
    EXPECT_GT(opaque, 100u) << "tool " << t << " paints something solid";
    EXPECT_GT(clear, 300u) << "tool " << t << " leaves a transparent ground";
    EXPECT_EQ(bytes[3], 0) << "tool " << t << ": the top-left corner stays clear";
    // Painting a second time must give the same bytes, so the result may not depend on earlier
    // paintings.
    EXPECT_EQ(bytes, icon_bytes(paint_tool_icon(static_cast<EditorTool>(t)))) << "painting is repeatable";
  }
}

TEST(EditorIcons, BlendingLimitsCoverageAndKeepsStraightColour) {
  IconPaint c;
  c.blend_over(0, 0, {1, 0, 0}, 0.5f);
  // Coverage 3.0 counts as 1, so the blue replaces the red completely. Without the limit the mix
  // would run past the range of 0 to 1.
  c.blend_over(0, 0, {0, 0, 1}, 3.0f);  // limited to full cover
  EXPECT_EQ(std::vector<float>(c.px.begin(), c.px.begin() + 4), (std::vector<float>{0, 0, 1, 1}));
  c.blend_over(1, 0, {1, 1, 1}, 0.5f);
  // The second pixel starts at float 4, with its alpha at 7. White at half coverage over an empty
  // pixel gives 0 * 0.5 + 1 * 0.5 = 0.5.
  EXPECT_FLOAT_EQ(c.px[4], 0.5f);
  EXPECT_FLOAT_EQ(c.px[7], 0.5f);
  // Negative coverage counts as 0 and leaves the third pixel's alpha, float 11, at zero.
  c.blend_over(2, 0, {1, 1, 1}, -1.0f);
  EXPECT_FLOAT_EQ(c.px[11], 0.0f);
}

}  // namespace
}  // namespace brunvalder::editor
