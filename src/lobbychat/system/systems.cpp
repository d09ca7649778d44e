// The lobby chat's two per-frame systems on the engine.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ecs/app.h"
#include "engine/ui/ui.h"
#include "lobbychat/system/systems.h"
#include "net/net.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "ui/components.h"
#include "ui/ui_state.h"
#include "web/web.h"

namespace brunvalder::lobbychat {

namespace {

namespace ui = engine::ui;
using engine::window::Key;
using engine::window::KeyboardInput;

// Connects the chat's logic to the engine with two systems that share the LobbyChat resource.
// LobbyChatInput collects pointer, button and key state into a ChatInputFrame, lets
// lobby_chat_typing edit the text and hands a finished line to a worker. lobby_chat_system gathers
// the rest of the world's state into a ChatFrame, gets a ChatView back from lobby_chat_frame,
// trims its lines to the room on screen and writes it to the entities. The view has to be trimmed
// before it is written.
constexpr ui::Color kFieldBorder = ui::Color::srgba(0.17f, 0.52f, 0.26f, 0.5f);

ChatWorkers& workers_of(ecs::World& world) {
  // A resource whose pointer is null counts as absent, so the threads are used then too.
  if (auto* w = world.try_resource<LobbyChatWorkers>(); w && w->workers) return *w->workers;
  return thread_workers();
}

// The players of the lobby one hosts (those who joined) or has joined (the
// human seats of the host's table).
size_t lobby_players(const net::Net& net) {
  if (net.mode == net_mode::HostLobby)
    return static_cast<size_t>(std::count_if(net.conns.begin(), net.conns.end(), [](auto& c) { return c.joined; }));
  if (net.mode == net_mode::ClientLobby)
    return static_cast<size_t>(std::count_if(net.lobby_slots.begin(), net.lobby_slots.end(),
                                             [](auto& s) { return s.state == net::slot_state::Human; }));
  return 0;
}

ChatFrame read_frame(ecs::World& world) {
  ChatFrame f;
  f.dt = world.resource<ecs::Time>().delta;
  f.phase = world.resource<Phase>();
  const net::Net& net = world.resource<net::Net>();
  f.net_offline = net.mode == net_mode::Offline;
  f.lobby_players = lobby_players(net);
  f.menu_page = world.resource<brunvalder::ui::UiState>().menu_page;
  f.settings_open = world.resource<settings::SettingsOpen>().open;
  // For these two variables only their presence counts, while devchat below passes on the text
  // itself.
  f.devshot = web::env_text(kDevShotVar).has_value();
  f.server = web::env_text(web::kServerVar).has_value();
  f.devchat = web::env_text(kDevChatVar);
  return f;
}

void set_visibility(ecs::World& world, ecs::Entity e, bool visible) {
  const ui::Visibility want = visible ? ui::Visibility::Inherited : ui::Visibility::Hidden;
  if (auto* v = world.get<ui::Visibility>(e)) {
    if (*v != want) *v = want;
  } else {
    // An entity spawned without a Visibility gets one here.
    world.insert(e, want);
  }
}

void write_text(ecs::World& world, ecs::Entity e, std::string_view value) {
  if (auto* t = world.get<ui::Text>(e)) ui::set_text_if_changed(t->value, value);
}

void write_panel(ecs::World& world, const ChatView& view) {
  if (auto root = world.query<ChatPanel, ui::Node>().single()) {
    auto& node = *world.get<ui::Node>(*root);
    const ui::Display want = view.panel_shown ? ui::Display::Flex : ui::Display::None;
    if (node.display != want) node.display = want;
  }
  // The counter and the list are written before the early return below, because the online column
  // is also shown where the panel is not.
  if (auto e = world.query<OnlineCounter, ui::Text>().without<ChatLines>().without<ChatInputText>().without<OnlineList>().single()) {
    write_text(world, *e, view.counter_text);
    set_visibility(world, *e, view.counter_visible);
  }
  if (auto e = world.query<OnlineList, ui::Text>().without<ChatLines>().without<ChatInputText>().without<OnlineCounter>().single()) {
    write_text(world, *e, view.list_text);
    set_visibility(world, *e, view.list_visible);
  }
  // While the panel is hidden its texts keep their old contents; they are brought up to date in
  // the same call that shows it again.
  if (!view.panel_shown) return;
  world.each<ui::Text>([&](ecs::Entity e, ui::Text& t) {
    if (world.has<ChatLines>(e)) {
      ui::set_text_if_changed(t.value, view.lines_text);
    } else if (world.has<ChatInputText>(e)) {
      ui::set_text_if_changed(t.value, view.input_text);
      const ui::Color colour = view.input_selected ? ui::kTextSelection : ui::Color::white();
      if (!(t.style.color == colour)) t.style.color = colour;
    }
  });
  if (auto field = world.query<ChatInputField, ui::BorderColor>().single())
    world.get<ui::BorderColor>(*field)->color = view.border_white ? ui::Color::white() : kFieldBorder;
}

// 13 * 1.2 = 15.6 logical pixels for one chat line.
constexpr float kLineHeight = kChatTextSize * kChatLineSpacing;
// The margin repeats the panel's bottom offset of 20 px from setup_lobby_chat and has to follow
// it.
constexpr float kBelowSetUp = 8.0f, kWindowMargin = 20.0f;

// The last `n` lines of a text.
std::string last_lines(const std::string& text, size_t n) {
  size_t start = text.size();
  // Walks back from the end to just behind the n-th line break: for "a\nb\nc" and n = 2 it stops
  // after the first break and gives "b\nc". With fewer breaks start reaches 0 and the whole text
  // is returned.
  for (size_t found = 0; start > 0; --start)
    if (text[start - 1] == '\n' && ++found == n) break;
  return text.substr(start);
}

// Beside a game set-up on the LAN page (a hosted or joined lobby) the panel
// would cover the set-up's lowest texts: there its chat lines get the height
// left below the set-up as last laid out (at most their spawned height) and
// show the newest lines that fit. Returns how many lines fit, none when the
// panel keeps its spawned size.
std::optional<size_t> fit_below_setup(ecs::World& world) {
  const auto panel = world.query<ChatPanel, ui::Node>().single();
  const auto lines = world.query<ChatLines, ui::Node>().single();
  if (!panel || !lines) return std::nullopt;
  ui::Node& lines_node = *world.get<ui::Node>(*lines);
  const auto* panel_box = world.get<ui::ComputedNode>(*panel);
  const auto* lines_box = world.get<ui::ComputedNode>(*lines);
  // Staying at 0 means that no set-up is on screen. This also holds while the panel itself is not
  // displayed, so the chat lines then return to their spawned height.
  float setup_bottom = 0.0f;
  if (panel_box && lines_box && panel_box->displayed)
    world.each<brunvalder::ui::UiNode, ui::ComputedNode>(
        [&](ecs::Entity, brunvalder::ui::UiNode& tag, ui::ComputedNode& cn) {
          if (tag.kind == brunvalder::ui::pane::SetupPanel && cn.displayed) setup_bottom = cn.y + cn.h;
        });
  float height = kChatLinesHeight;
  if (setup_bottom > 0.0f) {
    ui::UiViewport vp;
    if (const auto* v = world.try_resource<ui::UiViewport>()) vp = *v;
    // A viewport scale of zero or less leaves no room, which the clamp below turns into two lines.
    const float room = vp.scale > 0.0f ? vp.logical_height() - kWindowMargin - (setup_bottom + kBelowSetUp) : 0.0f;
    // Both boxes come from the same layout, so the difference does not depend on how tall the
    // lines are at the moment.
    const float frame = panel_box->h - lines_box->h;  // header, input row, padding and gaps
    // Whole lines only, so none is cut in half. With a room of 192 and a frame of 90, 102 / 15.6
    // is 6.5, so six lines or 93.6 px remain. Too little or even negative room still gives two
    // lines, 31.2 px; room for eight would be 124.8 px and is held at 119.
    height = std::clamp(std::floor((room - frame) / kLineHeight) * kLineHeight, 2.0f * kLineHeight, kChatLinesHeight);
  }
  if (lines_node.min_height != ui::px(height)) lines_node.min_height = ui::px(height);
  // The maximum is needed only when shrunk, since a lower minimum alone would not stop longer text
  // from stretching the node. Otherwise it goes back to the default it was spawned with.
  const ui::Val most = height < kChatLinesHeight ? ui::px(height) : ui::Val{};
  if (lines_node.max_height != most) lines_node.max_height = most;
  if (!(height < kChatLinesHeight)) return std::nullopt;
  // Rounded and not truncated, because the float quotient of a whole number of lines may land just
  // below it.
  return static_cast<size_t>(std::lround(height / kLineHeight));
}

}  // namespace

ChatKey chat_key(const KeyboardInput& key) {
  ChatKey k;
  switch (key.logical) {
    case Key::Character: k = {ChatKey::Kind::Text, key.text}; break;
    case Key::Space: k.kind = ChatKey::Kind::Space; break;
    case Key::Backspace: k.kind = ChatKey::Kind::Backspace; break;
    case Key::Escape: k.kind = ChatKey::Kind::Escape; break;
    case Key::Enter: k.kind = ChatKey::Kind::Enter; break;
    default: break;
  }
  // These are set after the switch because the Character case assigns the whole struct and would
  // reset them. lobby_chat_typing checks chord before kind, so a chord's character is not typed as
  // text.
  k.chord = key.chord;
  k.ctrl = key.mods.ctrl;
  k.letter = engine::window::key_letter(key.key);
  return k;
}

void LobbyChatInput::operator()(ecs::World& world) {
  ChatInputFrame f;
  world.each<ChatInputField, ui::Interaction>([&](ecs::Entity, ChatInputField&, ui::Interaction& in) {
    if (in.state != ui::InteractionState::None) f.pointer_over_field = true;
  });
  if (auto* mouse = world.try_resource<engine::window::MouseButtons>())
    f.left_click = mouse->just_pressed(engine::window::MouseButton::Left);
  world.each<ChatSendButton, ui::Interaction>([&](ecs::Entity, ChatSendButton&, ui::Interaction& in) {
    // The state must also have changed, or a button held down would send again in each frame.
    if (in.changed && in.state == ui::InteractionState::Pressed) f.send_pressed = true;
  });
  LobbyChat* chat = &world.resource<LobbyChat>();
  // The field's presses are its own while it has the focus after this
  // frame's click.
  const bool focused = f.left_click ? f.pointer_over_field : chat->typing;
  auto* keys = world.try_resource<engine::window::Keys>();
  if (auto* events = world.try_resource<ecs::Events<KeyboardInput>>())
    reader_.read(*events, [&](const KeyboardInput& key) {
      if (!key.pressed) return;
      f.keys.push_back(chat_key(key));
      // Presses are taken up to the end of the frame, even those after an Escape that ends the
      // typing.
      if (focused && keys) keys->take(key.serial);
    });

  std::optional<std::string> line = lobby_chat_typing(*chat, f, clipboard_);
  // Asked after the typing step, so an Escape in this frame already ends the hold.
  if (keys && chat->typing) keys->hold_for_text();
  if (!line) return;
  const settings::Settings& s = world.resource<settings::Settings>();
  // The request runs in the worker; its outcome comes back later as an event through the chat's
  // channel.
  start_chat_send(*chat, s.online_id, s.name, std::move(*line), workers_of(world));
}

void lobby_chat_system(ecs::World& world) {
  ChatView view = lobby_chat_frame(world.resource<LobbyChat>(), world.resource<settings::Settings>(),
                                   read_frame(world), workers_of(world),
                                   [](const settings::Settings& saved) { settings::save_settings(saved); });
  // Uses the boxes of the last layout, so a set-up that has just appeared is taken into account
  // once it has been laid out.
  if (const auto fit = fit_below_setup(world)) view.lines_text = last_lines(view.lines_text, *fit);
  write_panel(world, view);
}

}  // namespace brunvalder::lobbychat
