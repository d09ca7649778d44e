// The settings panel laid out without a window: its frame, its tab row and its
// bottom buttons keep their place whichever page is shown, also when the
// controls page gains its conflict line; the model page's buttons and folder
// lines keep theirs whatever its status line says.
#include <gtest/gtest.h>

#include <optional>

#include "engine/ecs/world.h"
#include "engine/ui/ui.h"
#include "settings/settings.h"
#include "settings/test_env.h"
#include "settings_ui/layout_world.h"
#include "settings_ui/settings_ui.h"

namespace brunvalder::settings {
namespace {

namespace eui = engine::ui;

// Builds the settings screen in a windowless world and compares the boxes its layout produces. The
// constructor inserts the resources before setup_settings_ui creates the nodes. A test then
// changes SettingsOpen, SettingsUi or the keys, calls frame() to carry the change into the nodes
// and lay them out, and reads the result with box(). Entities are looked up once and reused over
// several frames. The key table is global, so it is reset both before and after a test.
struct PanelWorld : bvtest::LayoutWorld {
  PanelWorld() {
    bvtest::reset_keymap();
    w.insert_resource(Settings{});
    w.insert_resource(SettingsOpen{});
    w.insert_resource(SettingsUi{});
    setup_settings_ui(w);
  }
  ~PanelWorld() { bvtest::reset_keymap(); }

  template <class Tag, class Match>
  ecs::Entity find(Match match) {
    // Stays null if nothing matches, which fails the check below without ending the test. With
    // several matches the last one wins, so a predicate should fit just one entity.
    ecs::Entity found;
    w.each<Tag>([&](ecs::Entity e, Tag& t) {
      if (match(t)) found = e;
    });
    EXPECT_FALSE(found.is_null());
    return found;
  }
  // The panel: the tab row's parent.
  ecs::Entity panel() {
    const ecs::Entity tab = find<SBtn>([](SBtn& b) { return b.kind == SBtnKind::Tab && b.param == 0; });
    // Two steps up: from the button to the tab row, and from the row to the panel.
    return w.get<ecs::Parent>(w.get<ecs::Parent>(tab)->entity)->entity;
  }
  // Returns a copy, so a box kept from an earlier frame is not changed by later layouts.
  eui::ComputedNode box(ecs::Entity e) { return *w.get<eui::ComputedNode>(e); }
  void frame() {
    // Must come before the layout, which measures the texts and pages this call has just set.
    settings_ui_update(w);
    eui::update_layout(w);
  }
};

// Compares without tolerance: even a fraction of a pixel counts as a move.
bool same_place(const eui::ComputedNode& a, const eui::ComputedNode& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(SettingsFrame, FrameTabsAndButtonsStayInPlaceOnEveryPage) {
  PanelWorld p;
  p.w.resource<SettingsOpen>().open = true;
  // Works before the first frame because setup has already linked the nodes to their parents.
  const ecs::Entity frame = p.panel();
  // The panel goes in first; the size checks below rely on it being first[0].
  std::vector<ecs::Entity> fixed = {frame, p.find<SBtn>([](SBtn& b) { return b.kind == SBtnKind::Close; })};
  for (uint64_t t = 0; t < kPageCount; ++t)
    fixed.push_back(p.find<SBtn>([&](SBtn& b) { return b.kind == SBtnKind::Tab && b.param == t; }));
  // This frame, on the page shown at the start, supplies the places that all later cases are held
  // to.
  p.frame();
  std::vector<eui::ComputedNode> first;
  for (ecs::Entity e : fixed) first.push_back(p.box(e));
  EXPECT_GE(first[0].h, 560.0f);
  EXPECT_LE(first[0].y + first[0].h, 900.0f) << "the panel fits the window";

  struct Case {
    uint64_t tab;
    bool conflict;  // two actions on one key: the key hint takes a second line
  };
  // The order matters: the conflict appears on page 3, persists on page 4 and is gone on the
  // return to page 3, so a frame that grew and stayed tall would be noticed.
  const Case cases[] = {{1, false}, {2, false}, {3, false}, {4, false}, {0, false}, {3, true}, {4, true}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("tab " + std::to_string(c.tab) + (c.conflict ? " with a conflict" : ""));
    // Gives the first action the second one's key, so both share it. The other branch resets the
    // whole table, which also clears a conflict left by the case before.
    if (c.conflict)
      set_key(BINDABLE_ACTIONS[0], key_for(BINDABLE_ACTIONS[1]));
    else
      bvtest::reset_keymap();
    p.w.resource<SettingsUi>().tab = c.tab;
    p.frame();
    for (size_t i = 0; i < fixed.size(); ++i)
      EXPECT_TRUE(same_place(p.box(fixed[i]), first[i]))
          << "node " << i << " at " << p.box(fixed[i]).y << " height " << p.box(fixed[i]).h << ", first at "
          << first[i].y << " height " << first[i].h;
    // Looked up for each case, since the page differs while the nodes in fixed stay the same.
    const ecs::Entity page = p.find<SNode>([&](SNode& n) { return n.kind == SNodeKind::Page && n.page == c.tab; });
    const auto shown = p.box(page), panel = p.box(frame);
    EXPECT_TRUE(shown.displayed);
    EXPECT_LE(shown.y + shown.h, panel.y + panel.h) << "the page fits the frame";
  }
}

TEST(SettingsFrame, ClosedAndOpenedAgainTheFrameIsMeasuredAgain) {
  PanelWorld p;
  p.w.resource<SettingsOpen>().open = true;
  p.frame();
  const ecs::Entity frame = p.panel();
  const float height = p.box(frame).h;
  p.w.resource<SettingsOpen>().open = false;
  p.frame();
  // Changed while the panel is closed, so it reopens on another page than the one first measured.
  p.w.resource<SettingsUi>().tab = 2;
  p.w.resource<SettingsOpen>().open = true;
  p.frame();
  EXPECT_FLOAT_EQ(p.box(frame).h, height);
  EXPECT_EQ(p.w.resource<SettingsUi>().tab, 2u) << "measuring leaves the chosen page";
  const ecs::Entity graphics = p.find<SNode>([](SNode& n) { return n.kind == SNodeKind::Page && n.page == 2; });
  EXPECT_TRUE(p.box(graphics).displayed);
}

TEST(SettingsFrame, TheModelPageStandsStillWhateverItsStatusSays) {
  PanelWorld p;
  p.w.resource<SettingsOpen>().open = true;
  p.w.resource<SettingsUi>().tab = 4;
  const ecs::Entity paths = p.find<SText>([](SText& t) { return t.kind == STextKind::ModelPaths; });
  const ecs::Entity open = p.find<SBtn>([](SBtn& b) { return b.kind == SBtnKind::Model && b.param == 2; });
  std::optional<eui::ComputedNode> first_paths, first_button;
  // The empty status comes first and sets the reference; the others run from one to three lines,
  // some of them long.
  for (const char* status :
       {"", "63 Modelle exportiert nach\n/home/anna/.local/share/Brunvalder/Modelle/Export",
        "Originalmodelle werden verwendet.",
        "Ordner konnte nicht geöffnet werden: kein Programm zum Öffnen von Ordnern gefunden (xdg-open).\n"
        "Der Ordner liegt hier: /home/anna/.local/share/Brunvalder/Modelle",
        "2 Modell(e) importiert: menschen_arbeiter.stl, orks_held.stl\nÜbersprungen: kaputt.stl\n"
        "(„Eigene Modelle verwenden“ ist aus – die Modelle werden erst beim Einschalten verwendet.)"}) {
    SCOPED_TRACE(status);
    p.w.resource<SettingsUi>().status = status;
    p.frame();
    // Proves that the status reached its text node; otherwise unmoved positions would say nothing.
    // It looks the node up anew and ends the test on a mismatch.
    ASSERT_EQ(p.w.get<eui::Text>(p.find<SText>([](SText& t) { return t.kind == STextKind::Status; }))->value, status);
    // True only in the first pass, whose own comparison below therefore holds trivially.
    if (!first_paths) {
      first_paths = p.box(paths);
      first_button = p.box(open);
    }
    EXPECT_FLOAT_EQ(p.box(paths).y, first_paths->y) << "the folder lines";
    EXPECT_FLOAT_EQ(p.box(open).y, first_button->y) << "ORDNER ÖFFNEN";
  }
}

}  // namespace
}  // namespace brunvalder::settings
