// The settings panel's entity tree, built once and hidden.
#include "settings_ui/nodes.h"
#include "settings_ui/settings_ui.h"

namespace brunvalder::settings {

using namespace palette;
using namespace screens;

namespace {

using Fonts = ScreenFonts;

// The tag is stored as a component on the button itself and is what tells one button from another.
// A primary button has an accent fill with contrasting text; the others have a dark fill with
// accent text.
ecs::Entity settings_button(ecs::World& w, ecs::Entity parent, ui::FontHandle bold, std::string text, SBtn tag,
                            bool primary) {
  ui::Node n;
  n.padding = ui::Sides::xy(ui::px(22), ui::px(10));
  n.border = ui::Sides::all(ui::px(1));
  n.justify_content = ui::Justify::Center;
  const ecs::Entity b =
      spawn_button(w, parent, n, primary ? kAccent : kPanelDark.with_alpha(0.96f), kAccent.with_alpha(0.7f));
  w.insert(b, tag);
  spawn_text(w, b, std::move(text), bold, 15, primary ? kOnAccent : kAccent);
  return b;
}

// Width and height are fixed, so both arrows take the same space whatever the glyph measures. The
// tag carries the direction as its kind and the option id as its number.
ecs::Entity settings_arrow_button(ecs::World& w, ecs::Entity parent, ui::FontHandle bold, const char* glyph,
                                  SBtn tag) {
  ui::Node n;
  n.width = ui::px(30);
  n.height = ui::px(28);
  n.border = ui::Sides::all(ui::px(1));
  n.justify_content = ui::Justify::Center;
  n.align_items = ui::Align::Center;
  const ecs::Entity b = spawn_button(w, parent, n, kWhite.with_alpha(0.04f), kAccent.with_alpha(0.6f));
  w.insert(b, tag);
  spawn_text(w, b, glyph, bold, 14, kAccent);
  return b;
}

// With shrinking switched off, a tight row cannot squeeze this node, so equal widths stay equal
// from row to row and the columns line up.
ui::Node fixed_width(float width) {
  ui::Node n;
  n.width = ui::px(width);
  n.flex_shrink = 0;
  return n;
}

// Builds label, left arrow, value and right arrow for one OptionId. The same id goes into both
// arrow tags and the value's tag, which links the three. The pages together give each id from 0 to
// 22 exactly one row.
void settings_row(ecs::World& w, ecs::Entity parent, const Fonts& f, uint8_t id) {
  ui::Node rn = row_node(10);
  rn.align_items = ui::Align::Center;
  const ecs::Entity row = spawn_child(w, parent, rn);
  spawn_text(w, row, std::string(option_label(id)), f.regular, 15, kLabelLight, fixed_width(260));
  settings_arrow_button(w, row, f.bold, "◀", {SBtnKind::Prev, id});
  // The value is centred in a box of fixed width, so the right arrow stays in place when a longer
  // or shorter value is shown.
  ui::Node box = fixed_width(230);
  box.justify_content = ui::Justify::Center;
  const ecs::Entity value_box = spawn_child(w, row, box);
  // Starts empty; the SText tag marks it as the place for this option's current value.
  const ecs::Entity value = spawn_text(w, value_box, "", f.bold, 15, kAccent);
  w.insert(value, SText{STextKind::Value, id});
  settings_arrow_button(w, row, f.bold, "▶", {SBtnKind::Next, id});
}

ui::Node hint_node() {
  ui::Node n;
  n.margin = ui::Sides::only_top(ui::px(8));
  return n;
}

void hint(ecs::World& w, ecs::Entity page, const Fonts& f, const char* text) {
  spawn_text(w, page, text, f.regular, 13, kHintGrey, hint_node());
}

void player_page(ecs::World& w, ecs::Entity page, const Fonts& f) {
  ui::Node rn = row_node(10);
  rn.align_items = ui::Align::Center;
  const ecs::Entity row = spawn_child(w, page, rn);
  spawn_text(w, row, "Spielername", f.regular, 15, kLabelLight, fixed_width(260));
  // 310 is the 30 + 230 + 30 of an arrow row's controls plus twice the 10 passed to row_node, so
  // the field spans the same width as those controls.
  ui::Node field = fixed_width(310);
  field.padding = ui::Sides::xy(ui::px(10), ui::px(6));
  field.border = ui::Sides::all(ui::px(1));
  const ecs::Entity button =
      spawn_button(w, row, field, ui::Color::black().with_alpha(0.6f), kAccent.with_alpha(0.8f));
  // The name field is a button, so a click on it is recognised by its tag like any other; the text
  // inside is tagged separately for the name.
  w.insert(button, SBtn{SBtnKind::NameField, 0});
  const ecs::Entity name = spawn_text(w, button, "", f.bold, 15, kWhite);
  w.insert(name, SText{STextKind::Name, 0});
  // The ids are listed one by one because they are not consecutive; their order here is the order
  // on the page.
  for (uint8_t id : {kOptTempo, kOptEdgeScroll, kOptCameraSpeed, kOptEffectVolume, kOptVoice, kOptOnlineUpdates,
                     kOptOnlineTreff, kOptConsole})
    settings_row(w, page, f, id);
  hint(w, page, f,
       "Der Name wird im LAN-Spiel dem Mitspieler angezeigt.\n"
       "Das Spieltempo gilt nur gegen den Computer; im LAN-Spiel läuft es immer mit 100 %.");
}

// `index` is a position in BINDABLE_ACTIONS and must be below kBindableCount. The button and its
// letter both carry it, so the order of that array decides which action a row stands for.
void key_row(ecs::World& w, ecs::Entity column, const Fonts& f, uint64_t index) {
  ui::Node rn = row_node(8);
  rn.align_items = ui::Align::Center;
  const ecs::Entity row = spawn_child(w, column, rn);
  spawn_text(w, row, key_row_label(BINDABLE_ACTIONS[index]), f.regular, 13, kLabelLight, fixed_width(280));
  ui::Node kn = fixed_width(70);
  kn.height = ui::px(22);
  kn.border = ui::Sides::all(ui::px(1));
  kn.justify_content = ui::Justify::Center;
  kn.align_items = ui::Align::Center;
  const ecs::Entity button = spawn_button(w, row, kn, kWhite.with_alpha(0.04f), kAccent.with_alpha(0.6f));
  w.insert(button, SBtn{SBtnKind::Key, index});
  const ecs::Entity letter = spawn_text(w, button, "", f.bold, 13, kAccent);
  w.insert(letter, SText{STextKind::KeyLetter, index});
}

void controls_page(ecs::World& w, ecs::Entity page, const Fonts& f) {
  const ecs::Entity columns = spawn_child(w, page, row_node(30));
  // The integer division needs an even kBindableCount, or the last action would get no row. With
  // 20 actions, column 0 would take 0 to 9 and column 1 would take 10 to 19.
  constexpr uint64_t kPerColumn = kBindableCount / 2;
  for (uint64_t c = 0; c < 2; ++c) {
    const ecs::Entity column = spawn_child(w, columns, column_node(3));
    for (uint64_t i = c * kPerColumn; i < (c + 1) * kPerColumn; ++i) key_row(w, column, f, i);
  }
  const ecs::Entity key_hint = spawn_text(w, page, "", f.regular, 13, kHintGrey);
  w.insert(key_hint, SText{STextKind::KeyHint, 0});
}

void models_page(ecs::World& w, ecs::Entity page, const Fonts& f) {
  spawn_text(w, page,
             "Alle Einheiten- und Gebäudemodelle lassen sich als STL-Dateien exportieren, z. B. für Blender oder "
             "den 3D-Druck, und eigene Modelle wieder importieren.",
             f.regular, 14, kLabelLight);
  ui::Node rn = row_node(10);
  rn.margin = ui::Sides::xy(ui::Val{}, ui::px(6));
  const ecs::Entity row = spawn_child(w, page, rn);
  // The tag numbers 0, 1 and 2 are the codes for export, import and open folder that
  // SettingsUi::model_request uses, so the two must be changed together.
  settings_button(w, row, f.bold, "MODELLE EXPORTIEREN", {SBtnKind::Model, 0}, true);
  settings_button(w, row, f.bold, "MODELLE IMPORTIEREN", {SBtnKind::Model, 1}, true);
  settings_button(w, row, f.bold, "ORDNER ÖFFNEN", {SBtnKind::Model, 2}, false);
  settings_row(w, page, f, kOptModelImport);
  // Three lines: an export's folder, a failure with the folder's path, an
  // import with its notes; the paths below stay where they are.
  const ecs::Entity status = spawn_text(w, page, "", f.bold, 14, kAccent, lines_high(14, 3));
  w.insert(status, SText{STextKind::Status, 0});
  const ecs::Entity paths = spawn_text(w, page, "", f.regular, 13, kHintGrey, hint_node());
  w.insert(paths, SText{STextKind::ModelPaths, 0});
}

}  // namespace

// Each call spawns a complete new tree, so it belongs in start-up and should run once. Texts that
// change are spawned empty with an SText tag; labels, hints and tab names are fixed here.
void setup_settings_ui(ecs::World& w) {
  const Fonts f = screens::load_screen_fonts(w);

  ui::Node rn;
  // The whole panel hangs below this node, so its display value alone hides or shows everything.
  rn.display = ui::Display::None;
  rn.position = ui::PositionType::Absolute;
  // Covers the full window: the half-transparent black dims what lies behind, and the centring
  // puts the panel in the middle.
  rn.width = ui::pct(100);
  rn.height = ui::pct(100);
  rn.justify_content = ui::Justify::Center;
  rn.align_items = ui::Align::Center;
  const ecs::Entity root = spawn_child(w, ecs::Entity::null(), rn);
  w.insert(root, ui::BackgroundColor{ui::Color::black().with_alpha(0.6f)});
  w.insert(root, ui::GlobalZIndex{50});
  w.insert(root, SNode{SNodeKind::Root, 0});

  ui::Node pn = column_node(14);
  pn.width = ui::px(860);
  // A lower bound on the height, so that changing to a page with few rows does not shrink the
  // panel below it.
  pn.min_height = ui::px(kFrameMinHeight);
  pn.padding = ui::Sides::all(ui::px(26));
  pn.border = ui::Sides::all(ui::px(1));
  const ecs::Entity panel = spawn_child(w, root, pn);
  w.insert(panel, ui::BackgroundColor{kPanelDark.with_alpha(0.96f)});
  w.insert(panel, ui::BorderColor{kAccent});
  w.insert(panel, SFrame{});

  spawn_text(w, panel, "EINSTELLUNGEN", f.bold, 30, kAccent);

  const ecs::Entity tabs = spawn_child(w, panel, row_node(8));
  // The order must match the page indices used further down: tab p belongs to pages[p], and
  // SettingsUi::tab holds the same number.
  const char* tab_names[kPageCount] = {"SPIELER", "COMPUTERGEGNER", "GRAFIK", "STEUERUNG", "IMPORT / EXPORT"};
  for (uint64_t p = 0; p < kPageCount; ++p) {
    ui::Node tn;
    tn.padding = ui::Sides::xy(ui::px(16), ui::px(8));
    tn.border = ui::Sides::all(ui::px(1));
    const ecs::Entity tab = spawn_button(w, tabs, tn, kPanelDark.with_alpha(0.96f), kAccent.with_alpha(0.5f));
    w.insert(tab, SBtn{SBtnKind::Tab, p});
    spawn_text(w, tab, tab_names[p], f.bold, 14, kAccent);
  }

  ecs::Entity pages[kPageCount];
  for (uint64_t p = 0; p < kPageCount; ++p) {
    ui::Node n = column_node(10);
    n.margin = ui::Sides::only_top(ui::px(6));
    // The page takes the spare height of the panel, which pushes the button row after it to the
    // bottom edge.
    n.flex_grow = 1;
    // Only page 0 starts out displayed, in line with the default of SettingsUi::tab. Pages that
    // are not displayed take up no space, so all of them can be siblings in the same column.
    if (p != 0) n.display = ui::Display::None;
    pages[p] = spawn_child(w, panel, n);
    w.insert(pages[p], SNode{SNodeKind::Page, p});
  }
  player_page(w, pages[0], f);
  // Relies on the consecutive numbering in OptionId: kOptPreset to kOptDefend are 0 to 7, giving
  // eight rows. An id inserted in that range would appear on this page by itself.
  for (uint8_t id = kOptPreset; id <= kOptDefend; ++id) settings_row(w, pages[1], f, id);
  hint(w, pages[1], f,
       "„Passiv“ greift nie selbst an und verteidigt nur die eigene Basis.\n"
       "Änderungen gelten sofort, auch in einer laufenden Partie.");
  // Again a run of consecutive ids, 9 to 14, which makes six rows from full screen to interface
  // scale.
  for (uint8_t id = kOptFullscreen; id <= kOptUiScale; ++id) settings_row(w, pages[2], f, id);
  hint(w, pages[2], f, "Schatten kosten am meisten Leistung. Ohne VSync läuft das Spiel so schnell wie möglich.");
  controls_page(w, pages[3], f);
  models_page(w, pages[4], f);

  ui::Node bn = row_node(10);
  // Aligns both buttons to the right end of the row. They belong to the panel, not to a page, so
  // they stay visible whichever tab is chosen.
  bn.justify_content = ui::Justify::End;
  const ecs::Entity bottom = spawn_child(w, panel, bn);
  settings_button(w, bottom, f.bold, "STANDARD", {SBtnKind::Reset, 0}, false);
  settings_button(w, bottom, f.bold, "SCHLIESSEN", {SBtnKind::Close, 0}, true);
}

}  // namespace brunvalder::settings
