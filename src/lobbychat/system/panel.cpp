// The lobby chat's panel and online column, built once at start-up.
#include "engine/ui/ui.h"
#include "lobbychat/system/systems.h"

namespace brunvalder::lobbychat {

namespace {

namespace ui = engine::ui;

// Spawns two separate entity trees, the online column and the chat panel, and tags the parts that
// change later with marker components. The per-frame systems find the parts again through these
// markers alone, as no entity handle is kept. Both trees start out unseen: the column's two texts
// by Visibility, the panel by Display::None. write_panel switches them on and fills in the texts.
constexpr ui::Color kAccent = ui::Color::srgba(0.17f, 0.52f, 0.26f);
// Same value as kFieldBorder in systems.cpp, which write_panel puts back whenever the field's
// border is not white; change both together.
constexpr ui::Color kAccentHalf = ui::Color::srgba(0.17f, 0.52f, 0.26f, 0.5f);
// The online column stands on the cream menu card: dark greens, at least
// 4.5 : 1 against the card.
constexpr ui::Color kCounterColour = ui::Color::srgba(0.05f, 0.46f, 0.12f);
constexpr ui::Color kListColour = ui::Color::srgba(0.28f, 0.44f, 0.28f);
constexpr ui::Color kPanelBackground = ui::Color::srgba(0.03f, 0.03f, 0.035f, 0.9f);
constexpr ui::Color kLinesColour = ui::Color::srgba(0.91f, 0.89f, 0.84f);
constexpr ui::Color kFieldBackground = ui::Color::srgba(0.0f, 0.0f, 0.0f, 0.6f);
constexpr ui::Color kLabelColour = ui::Color::srgba(0.93f, 0.97f, 0.91f);

// The spacing is fixed here because fit_below_setup counts chat lines with a height made from the
// same kChatLineSpacing.
ui::Text text(std::string value, ui::FontHandle font, float size, ui::Color colour) {
  return ui::Text{std::move(value), {font, size, colour}, kChatLineSpacing};
}

}  // namespace

void setup_lobby_chat(ecs::World& world) {
  ui::FontHandle regular, bold;
  // Without a Fonts resource both handles stay at their default and the entities are spawned all
  // the same.
  if (auto* fonts = world.try_resource<ui::Fonts>()) {
    regular = fonts->load(kRegularFont);
    bold = fonts->load(kBoldFont);
  }

  // The online column, lower left, on every menu page.
  ui::Node column;
  column.position = ui::PositionType::Absolute;
  column.left = ui::px(34);
  column.bottom = ui::px(72);
  column.max_width = ui::px(290);
  column.direction = ui::FlexDirection::Column;
  column.row_gap = ui::px(3);
  const ecs::Entity col = world.spawn_with(column, ui::GlobalZIndex{5});
  const ecs::Entity counter =
      world.spawn_with(ui::Node{}, text({}, bold, 13, kCounterColour), ui::Visibility::Hidden, OnlineCounter{});
  const ecs::Entity list =
      world.spawn_with(ui::Node{}, text({}, regular, 12, kListColour), ui::Visibility::Hidden, OnlineList{});
  world.set_parent(counter, col);
  world.set_parent(list, col);

  // The chat panel, lower right, on the LAN page.
  ui::Node panel;
  panel.display = ui::Display::None;
  panel.position = ui::PositionType::Absolute;
  panel.right = ui::px(24);
  // Equal to kWindowMargin in systems.cpp, which subtracts this gap when it works out the room
  // below a set-up.
  panel.bottom = ui::px(20);
  panel.width = ui::px(560);
  panel.padding = ui::Sides::all(ui::px(10));
  panel.border = ui::Sides::all(ui::px(1));
  panel.direction = ui::FlexDirection::Column;
  panel.row_gap = ui::px(6);
  const ecs::Entity root = world.spawn_with(panel, ui::BackgroundColor{kPanelBackground},
                                            ui::BorderColor{kAccentHalf}, ui::GlobalZIndex{5}, ChatPanel{});

  const ecs::Entity header =
      world.spawn_with(ui::Node{}, text("LOBBY-CHAT · alle Spieler online", bold, 13, kAccent));
  world.set_parent(header, root);

  ui::Node lines_node;
  // Only a minimum is set, so the panel keeps its size while the chat is empty. fit_below_setup
  // lowers it and adds a maximum when space is short.
  lines_node.min_height = ui::px(kChatLinesHeight);
  lines_node.clip();
  const ecs::Entity lines = world.spawn_with(lines_node, text({}, regular, kChatTextSize, kLinesColour), ChatLines{});
  world.set_parent(lines, root);

  ui::Node row;
  row.column_gap = ui::px(8);
  const ecs::Entity input_row = world.spawn_with(row);
  world.set_parent(input_row, root);

  ui::Node field_node;
  field_node.padding = ui::Sides::xy(ui::px(8), ui::px(5));
  field_node.border = ui::Sides::all(ui::px(1));
  field_node.flex_grow = 1.0f;
  field_node.clip();
  // The field is a button with an Interaction because LobbyChatInput reads the pointer from it; a
  // click gives the focus only while that state is not None.
  const ecs::Entity field =
      world.spawn_with(field_node, ui::Button{}, ui::Interaction{}, ui::BackgroundColor{kFieldBackground},
                       ui::BorderColor{kAccentHalf}, ChatInputField{});
  world.set_parent(field, input_row);
  // White is the unselected colour; write_panel swaps it for kTextSelection while the input is
  // selected and then back.
  ui::Text input_text = text({}, regular, 14, ui::Color::white());
  input_text.linebreak = ui::LineBreak::NoWrap;  // a long line is cut off inside the field
  const ecs::Entity input = world.spawn_with(ui::Node{}, std::move(input_text), ChatInputText{});
  world.set_parent(input, field);

  ui::Node send_node;
  send_node.padding = ui::Sides::xy(ui::px(14), ui::px(5));
  const ecs::Entity send =
      world.spawn_with(send_node, ui::Button{}, ui::Interaction{}, ui::BackgroundColor{kAccent}, ChatSendButton{});
  world.set_parent(send, input_row);
  const ecs::Entity label = world.spawn_with(ui::Node{}, text("SENDEN", bold, 13, kLabelColour));
  world.set_parent(label, send);
}

}  // namespace brunvalder::lobbychat
