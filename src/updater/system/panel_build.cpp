// The UPDATES panel's tree, built once at start-up.
#include "ui/panels.h"
#include "updater/system/update_panel.h"

namespace brunvalder::updater {

namespace {

namespace ui = engine::ui;

// Spawns the panel as a hidden tree of entities and hands the menu the two hooks by which it opens
// the panel. Small helpers make the rows, texts and buttons and hang them under a parent. No
// entity is stored: the components URoot, UText and UBtn are the marks by which update_ui_system
// later finds what to show, fill and hide. Texts that change are spawned empty and get their
// content from that system.
constexpr ui::Color kOverlay = ui::Color::srgba(0.0f, 0.0f, 0.0f, 0.6f);
constexpr ui::Color kPanel = ui::Color::srgba(0.03f, 0.03f, 0.035f, 0.97f);
constexpr ui::Color kVersionLine = ui::Color::srgba(0.75f, 0.73f, 0.68f, 1.0f);
constexpr ui::Color kRowText = ui::Color::srgba(0.91f, 0.89f, 0.84f, 1.0f);
constexpr ui::Color kOutlinedBackground = ui::Color::srgba(0.03f, 0.03f, 0.035f, 0.95f);
constexpr ui::Color kFilledLabel = ui::Color::srgba(0.93f, 0.97f, 0.91f, 1.0f);

// Returns the entity it attached, so that a spawn, its parent and the name for further children
// fit into one expression.
ecs::Entity child(ecs::World& world, ecs::Entity parent, ecs::Entity e) {
  world.set_parent(e, parent);
  return e;
}

ui::Text text(std::string value, ui::FontHandle font, float size, ui::Color colour) {
  return ui::Text{std::move(value), {font, size, colour}, 1.2f};
}

ui::Node row_node(float gap) {
  ui::Node n;
  n.direction = ui::FlexDirection::Row;
  n.align_items = ui::Align::Center;
  n.column_gap = ui::px(gap);
  return n;
}

}  // namespace

// Makes two entities: the outer one carries UBtn and Interaction, the inner one the caption.
// Presses are read from the outer one and its visibility is set there, so the two components must
// stay together on it.
void spawn_update_button(ecs::World& world, ecs::Entity parent, ui::Color colour, ui::FontHandle font,
                         std::string_view label, uint32_t action, uint32_t row, bool filled) {
  ui::Node node;
  node.padding = ui::Sides::xy(ui::px(16), ui::px(8));
  node.border = ui::Sides::all(ui::px(1));
  const ecs::Entity button = child(
      world, parent,
      world.spawn_with(ui::Button{}, ui::Interaction{}, node, ui::BackgroundColor{filled ? colour : kOutlinedBackground},
                       ui::BorderColor{colour.with_alpha(0.7f)}, UBtn{action, row}));
  ui::Text caption = text(std::string(label), font, 14, filled ? kFilledLabel : colour);
  caption.linebreak = ui::LineBreak::NoWrap;  // the button is as wide as its label
  child(world, button, world.spawn_with(ui::Node{}, std::move(caption)));
}

void setup_update_ui(ecs::World& world) {
  // The menu's UPDATES button opens the panel; its buttons rest while it is shown.
  auto* hooks = world.try_resource<brunvalder::ui::PanelHooks>();
  // A PanelHooks resource that already exists is kept and only its two update fields are written,
  // so hooks set for other panels survive. It is created only when there is none.
  if (!hooks) hooks = &world.insert_resource(brunvalder::ui::PanelHooks{});
  // The hooks capture nothing and look UpdateUi up in the world they are given, so they hold no
  // reference that could go stale.
  hooks->updates_open = [](ecs::World& w) { return w.resource<UpdateUi>().open; };
  // Opening is a side effect of the rescan, which sets open itself; the list is therefore read
  // anew each time the menu opens the panel.
  hooks->open_updates = [](ecs::World& w) { refresh_update_list(w.resource<UpdateUi>()); };

  ui::FontHandle regular, bold;
  // Without a Fonts resource both handles keep their default value and the tree is built all the
  // same.
  if (auto* fonts = world.try_resource<ui::Fonts>()) {
    regular = fonts->load("fonts/DejaVuSans.ttf");
    bold = fonts->load("fonts/DejaVuSans-Bold.ttf");
  }

  ui::Node root_node;
  // Keeps the whole panel out of the layout until update_ui_system switches the root to Flex.
  root_node.display = ui::Display::None;
  root_node.position = ui::PositionType::Absolute;
  root_node.width = ui::pct(100);
  root_node.height = ui::pct(100);
  root_node.align_items = ui::Align::Center;
  root_node.justify_content = ui::Justify::Center;
  const ecs::Entity root = world.spawn_with(root_node, ui::BackgroundColor{kOverlay}, ui::GlobalZIndex{55}, URoot{});

  ui::Node panel_node;
  panel_node.width = ui::px(760);
  panel_node.direction = ui::FlexDirection::Column;
  panel_node.padding = ui::Sides::all(ui::px(24));
  panel_node.border = ui::Sides::all(ui::px(1));
  panel_node.row_gap = ui::px(12);
  const ecs::Entity panel =
      child(world, root, world.spawn_with(panel_node, ui::BackgroundColor{kPanel}, ui::BorderColor{kAccent}));

  child(world, panel, world.spawn_with(ui::Node{}, text("UPDATES", bold, 28, kAccent)));
  // Made of constants only, so it is written once here and carries no UText; the per-frame system
  // leaves it alone.
  child(world, panel, world.spawn_with(ui::Node{}, text(version_line(), regular, 13, kVersionLine)));

  const ecs::Entity online_row = child(world, panel, world.spawn_with(row_node(12)));
  ui::Node online_node;
  // The width is set instead of following the text, which changes with the online state; otherwise
  // the two buttons would shift along with it.
  online_node.width = ui::px(430);
  child(world, online_row, world.spawn_with(online_node, text({}, bold, 14, kAccent), UText{UText::Kind::Online, 0}));
  spawn_update_button(world, online_row, kAccent, bold, "ONLINE SUCHEN", kCheckOnline, 0, false);
  spawn_update_button(world, online_row, kAccent, bold, "HERUNTERLADEN", kDownload, 0, true);

  // All kPanelRows rows are spawned whatever the scan finds. The same i goes into the text and the
  // button, so the button installs the package its row describes. With two packages, rows 2 and 3
  // have an empty text and a hidden button; a fifth package has no row.
  for (uint32_t i = 0; i < kPanelRows; ++i) {
    const ecs::Entity row = child(world, panel, world.spawn_with(row_node(12)));
    ui::Node row_text_node;
    row_text_node.width = ui::px(560);
    child(world, row, world.spawn_with(row_text_node, text({}, regular, 14, kRowText), UText{UText::Kind::Row, i}));
    spawn_update_button(world, row, kAccent, bold, "INSTALLIEREN", kInstall, i, true);
  }

  child(world, panel, world.spawn_with(ui::Node{}, text({}, bold, 14, kStatusColour), UText{UText::Kind::Status, 0}));

  ui::Node bottom;
  bottom.direction = ui::FlexDirection::Row;
  bottom.justify_content = ui::Justify::End;
  bottom.column_gap = ui::px(10);
  const ecs::Entity bottom_row = child(world, panel, world.spawn_with(bottom));
  // The row is read for kInstall alone, so the other buttons pass 0.
  spawn_update_button(world, bottom_row, kAccent, bold, "NEU SUCHEN", kRescan, 0, false);
  spawn_update_button(world, bottom_row, kAccent, bold, "SCHLIESSEN", kClose, 0, false);
}

}  // namespace brunvalder::updater
