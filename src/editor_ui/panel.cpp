// The editor panel's entity tree and its painted palette icons, built once
// and hidden.
#include <array>

#include "editor_ui/editor_ui.h"
#include "engine/ui/ui.h"
#include "settings_ui/nodes.h"
#include "settings_ui/settings_ui.h"

namespace brunvalder::editor {

using namespace palette;
using namespace screens;

namespace {

using Fonts = ScreenFonts;

// Builds the panel as a tree of UI entities under one hidden root. Small helpers spawn headings,
// buttons and the tool grid, and tag the parts that change later. The tags are the link to the
// per-frame systems: a button tag says what a press means, a text tag says which string is written
// into it. Texts without a tag keep the wording given here.
constexpr int kToolHelpLines = 3, kInfoLines = 5, kStatusLines = 3;

// Buttons in a row share its width equally because they grow from a basis of 0 instead of from
// their label's width. With `text_kind` the label is tagged and editor_ui overwrites it, so an
// empty string will do as the label; without it the given label stays.
ecs::Entity editor_button(ecs::World& w, ecs::Entity row, ui::FontHandle bold, std::string label,
                          EditorButtonKind kind, std::optional<EditorTextKind> text_kind = std::nullopt) {
  ui::Node n;
  n.padding = ui::Sides::xy(ui::px(8), ui::px(6));
  n.border = ui::Sides::all(ui::px(1));
  n.flex_grow = 1;
  n.flex_basis = ui::px(0);
  // Equal shares even where a label is wider than its share: it then
  // reaches into the padding on both sides.
  n.min_width = ui::px(0);
  n.justify_content = ui::Justify::Center;
  const ecs::Entity b = spawn_button(w, row, n, kPanelDark.with_alpha(0.92f), kAccent.with_alpha(0.55f));
  w.insert(b, EBtn{kind, 0});
  const ecs::Entity text = spawn_text(w, b, std::move(label), bold, 12, kAccent);
  if (text_kind) w.insert(text, EText{*text_kind});
  return b;
}

void editor_section(ecs::World& w, ecs::Entity panel, ui::FontHandle bold, const char* heading) {
  ui::Node n;
  n.margin = ui::Sides::only_top(ui::px(4));
  n.border = ui::Sides::only_bottom(ui::px(1));
  const ecs::Entity section = spawn_child(w, panel, n);
  // Just the bottom edge has a width, so this colour shows as a line under the heading.
  w.insert(section, ui::BorderColor{kAccent.with_alpha(0.35f)});
  spawn_text(w, section, heading, bold, 11, kHeadingGrey);
}

std::array<ui::ImageHandle, kToolCount> add_icons(ecs::World& w) {
  std::array<ui::ImageHandle, kToolCount> handles{};
  auto* images = w.try_resource<ui::Images>();
  // Without an image store the handles stay default ones, and the palette is still built with its
  // buttons and labels.
  if (!images) return handles;
  for (size_t t = 0; t < kToolCount; ++t) {
    ui::ImageData data;
    data.width = data.height = kIconSide;
    // The position in the array is the tool's enum value, which lets palette_buttons pair icon,
    // label and tool by one index.
    data.rgba = icon_bytes(paint_tool_icon(static_cast<EditorTool>(t)));
    handles[t] = images->add(std::move(data));
  }
  return handles;
}

void palette_buttons(ecs::World& w, ecs::Entity panel, const Fonts& f) {
  ui::Node pn;
  // Three buttons of 84 px and two gaps of 5 px take 262 px. A fourth would need 351 px, more than
  // the panel's 300, so the grid wraps into rows of three.
  pn.wrap = ui::FlexWrap::Wrap;
  pn.column_gap = ui::px(5);
  pn.row_gap = ui::px(5);
  const ecs::Entity grid = spawn_child(w, panel, pn);
  const auto icons = add_icons(w);
  for (size_t t = 0; t < kToolCount; ++t) {
    ui::Node bn = column_node(0);
    bn.width = ui::px(84);
    bn.padding = ui::Sides::all(ui::px(4));
    bn.border = ui::Sides::all(ui::px(1));
    bn.align_items = ui::Align::Center;
    const ecs::Entity b = spawn_button(w, grid, bn, kPanelDark.with_alpha(0.92f), kAccent.with_alpha(0.55f));
    // `t` must equal the tool's enum value: colour_buttons compares this number with the active
    // tool to highlight the button.
    w.insert(b, EBtn{EditorButtonKind::Tool, t});
    ui::Node in;
    in.width = ui::px(44);
    in.height = ui::px(44);
    const ecs::Entity icon = spawn_child(w, b, in);
    w.insert(icon, ui::ImageNode{icons[t]});
    const ecs::Entity label = spawn_text(w, b, std::string(TOOL_TEXTS[t].label), f.bold, 10, kAccent);
    w.get<ui::Text>(label)->justify = ui::TextJustify::Center;
  }
}

}  // namespace

// Adds a complete new tree at each call, so it belongs at start-up and not in a frame. The order
// of the spawns below is the order of the rows from top to bottom.
void setup_editor_ui(ecs::World& w) {
  const Fonts f = screens::load_screen_fonts(w);

  ui::Node rn = column_node(6);
  // Hidden until editor_ui finds the editor open and switches the node to Flex.
  rn.display = ui::Display::None;
  // Absolute placement fixes the panel at 10 px from the left and 50 px from the top, outside the
  // flow of other nodes.
  rn.position = ui::PositionType::Absolute;
  rn.left = ui::px(10);
  rn.top = ui::px(50);
  rn.width = ui::px(300);
  rn.padding = ui::Sides::all(ui::px(12));
  rn.border = ui::Sides::all(ui::px(1));
  const ecs::Entity root = spawn_child(w, ecs::Entity::null(), rn);
  w.insert(root, ui::BackgroundColor{kPanelDark.with_alpha(0.92f)});
  w.insert(root, ui::BorderColor{kAccent});
  w.insert(root, ui::GlobalZIndex{30});
  // editor_ui finds the node to show or hide by this tag; without it the panel would stay hidden.
  w.insert(root, ERoot{});

  spawn_text(w, root, "KARTENEDITOR", f.bold, 20, kAccent);
  editor_section(w, root, f.bold, "KARTE");

  ui::Node nn;
  nn.padding = ui::Sides::xy(ui::px(8), ui::px(5));
  nn.border = ui::Sides::all(ui::px(1));
  // The name field is a button too, so a click on it arrives in editor_buttons like the others,
  // and its border can light up while a name is typed.
  const ecs::Entity name_field =
      spawn_button(w, root, nn, ui::Color::black().with_alpha(0.6f), kAccent.with_alpha(0.8f));
  w.insert(name_field, EBtn{EditorButtonKind::NameField, 0});
  const ecs::Entity name = spawn_text(w, name_field, "", f.bold, 14, ui::Color::white());
  w.insert(name, EText{EditorTextKind::Name});

  const ecs::Entity map_row = spawn_child(w, root, row_node(6));
  // The labels of these four buttons depend on the editor state, so they start empty and are
  // filled while the panel is open.
  editor_button(w, map_row, f.bold, "", EditorButtonKind::MapSize, EditorTextKind::SizeLabel);
  editor_button(w, map_row, f.bold, "", EditorButtonKind::Climate, EditorTextKind::ClimateLabel);
  const ecs::Entity mode_row = spawn_child(w, root, row_node(6));
  editor_button(w, mode_row, f.bold, "", EditorButtonKind::Mirror, EditorTextKind::MirrorLabel);
  editor_button(w, mode_row, f.bold, "", EditorButtonKind::Brush, EditorTextKind::BrushLabel);

  editor_section(w, root, f.bold, "OBJEKTE");
  palette_buttons(w, root, f);
  // The longest help sentence, and the three lines of counts with a warning
  // of two lines, so that the DATEI buttons below never move.
  w.insert(spawn_text(w, root, "", f.regular, 11, kTextLight, lines_high(11, kToolHelpLines)),
           EText{EditorTextKind::ToolHelp});
  w.insert(spawn_text(w, root, "", f.regular, 11, kTextLight, lines_high(11, kInfoLines)),
           EText{EditorTextKind::Info});

  editor_section(w, root, f.bold, "DATEI");
  const ecs::Entity load_row = spawn_child(w, root, row_node(6));
  editor_button(w, load_row, f.bold, "◀ LADEN", EditorButtonKind::LoadPrev);
  editor_button(w, load_row, f.bold, "LADEN ▶", EditorButtonKind::LoadNext);
  editor_button(w, load_row, f.bold, "NEU", EditorButtonKind::NewMap);
  const ecs::Entity file_row = spawn_child(w, root, row_node(6));
  editor_button(w, file_row, f.bold, "SPEICHERN", EditorButtonKind::Save);
  // The one file button with a tagged label, since its wording changes while a deletion waits for
  // its confirmation.
  editor_button(w, file_row, f.bold, "LÖSCHEN", EditorButtonKind::Delete, EditorTextKind::DeleteLabel);
  editor_button(w, file_row, f.bold, "TESTSPIEL", EditorButtonKind::TestGame);

  // Three lines: a deletion's question with the longest name, so that the
  // panel's frame and its help line stand still too.
  w.insert(spawn_text(w, root, "", f.bold, 12, kStatusAmber, lines_high(12, kStatusLines)),
           EText{EditorTextKind::Status});
  spawn_text(w, root, std::string(kPanelHelpLine), f.regular, 11, kHintGrey);
}

}  // namespace brunvalder::editor
