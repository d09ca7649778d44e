// The chat panel: built once at start-up, rewritten every frame.
#include "chat/chat.h"
#include "chat/panel_view.h"
#include "chat/system/systems.h"
#include "engine/ui/ui.h"
#include "phase/phase.h"

namespace brunvalder::chat {

namespace {

namespace ui = engine::ui;

constexpr float kLineSize = 14.0f;
constexpr float kInputSize = 15.0f;
constexpr ui::Color kPromptColour = ui::Color::srgba(0.7f, 0.7f, 0.7f);
constexpr ui::Color kSelectionColour = ui::kTextSelection;
constexpr ui::Color kBoxBackground = ui::Color::srgba(0.0f, 0.0f, 0.0f, 0.7f);
constexpr ui::Color kBoxBorder = ui::Color::srgba(0.17f, 0.52f, 0.26f);
constexpr ui::Color kSelectionStart = ui::Color::srgba(0.93f, 0.97f, 0.91f);

// Alpha is carried over, which is how a line's fade reaches the screen.
ui::Color to_ui(Colour c) { return ui::Color::srgba(c.r, c.g, c.b, c.a); }

}  // namespace

// Builds a column of the history lines with the input box last; the box holds the prompt, and the
// prompt holds the three spans. No entity is kept: `chat_ui` finds them again by their marker
// components, so each must carry its own.
void setup_chat(ecs::World& world) {
  ui::FontHandle font;
  // Without a font resource the panel is still built, with the default handle.
  if (auto* fonts = world.try_resource<ui::Fonts>()) font = fonts->load(kPanelFont);

  ui::Node root_style;
  root_style.position = ui::PositionType::Absolute;
  root_style.direction = ui::FlexDirection::Column;
  root_style.left = ui::px(14);
  // Placed by its bottom edge with no top set, so the column grows upwards when the input box
  // appears.
  root_style.bottom = ui::px(12);
  root_style.width = ui::px(620);
  root_style.row_gap = ui::px(2);
  const ecs::Entity root = world.spawn_with(root_style, ui::GlobalZIndex{20}, ui::IgnorePointer{});

  for (uint64_t slot = 0; slot < kPanelLines; ++slot) {
    // The slot number stored here is the index `chat_ui` uses into the view's lines, 0 being the
    // top one.
    const ecs::Entity line = world.spawn_with(
        ui::Node{}, ui::Text{{}, {font, kLineSize, to_ui(kNoticeColour)}, 1.2f}, ChatLineText{slot},
        ui::TextOutline{}, ui::IgnorePointer{});
    world.set_parent(line, root);
  }

  ui::Node box_style;
  // Hiding the box hides the prompt and the spans inside it too.
  box_style.display = ui::Display::None;
  box_style.margin = ui::Sides::only_top(ui::px(4));
  box_style.padding = ui::Sides::xy(ui::px(8), ui::px(5));
  box_style.border = ui::Sides::all(ui::px(1));
  const ecs::Entity box = world.spawn_with(box_style, ui::BackgroundColor{kBoxBackground},
                                           ui::BorderColor{kBoxBorder}, ChatInputBox{});
  world.set_parent(box, root);

  const ecs::Entity prompt =
      world.spawn_with(ui::Node{}, ui::Text{"Chat: ", {font, kInputSize, kPromptColour}, 1.2f}, ChatInputText{});
  world.set_parent(prompt, box);

  // Starting colours only; `chat_ui` sets the colour of each span on every run.
  const ui::Color starts[3] = {ui::Color::white(), kSelectionStart, ui::Color::white()};
  for (uint8_t piece = 0; piece < 3; ++piece) {
    const ecs::Entity span =
        world.spawn_with(ui::TextSpan{{}, {font, kInputSize, starts[piece]}}, ChatSpan{piece});
    world.set_parent(span, prompt);
  }
}

// Computes the view once and copies it into the entities. The view points at lines inside
// ChatState, so the history must not change before the copying is done.
void chat_ui(ecs::World& world) {
  const ChatPanelView view = chat_panel_view(world.resource<ChatState>(), world.resource<Phase>() == Phase::Menu);

  world.each<ChatLineText, ui::Text>([&](ecs::Entity, ChatLineText& slot, ui::Text& text) {
    if (slot.slot >= kPanelLines) return;
    const PanelLine& line = view.lines[slot.slot];
    // An empty slot must be cleared, or a line that has faded out would leave its text standing.
    if (!line.line) {
      if (!text.value.empty()) text.value.clear();
      return;
    }
    ui::set_text_if_changed(text.value, line.line->text);
    // Set even when the text is unchanged, since the alpha falls from frame to frame while a line
    // fades.
    text.style.color = to_ui(line.colour);
  });

  world.each<ChatSpan, ui::TextSpan>([&](ecs::Entity, ChatSpan& span, ui::TextSpan& text) {
    // Guards the index into the three pieces.
    if (span.piece > 2) return;
    ui::set_text_if_changed(text.value, view.pieces[span.piece]);
    text.style.color = span.piece == 1 ? kSelectionColour : ui::Color::white();
  });

  const ui::Display display = view.box_shown ? ui::Display::Flex : ui::Display::None;
  world.each<ChatInputBox, ui::Node>([&](ecs::Entity, ChatInputBox&, ui::Node& node) {
    // Compared first, so the node is written only when the box opens or closes.
    if (node.display != display) node.display = display;
  });
}

}  // namespace brunvalder::chat
