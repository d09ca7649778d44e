// The chat key system: opening the line, editing keys, the clipboard,
// recall of sent lines, Tab completion and sending.
#include <algorithm>

#include "chat/chat.h"
#include "chat/completion.h"
#include "chat/submit.h"
#include "chat/system/systems.h"
#include "editor/editor.h"
#include "engine/ecs/app.h"
#include "engine/window/window.h"
#include "input/input.h"
#include "net/net.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "util/utf8.h"

namespace brunvalder::chat {

namespace {

using engine::window::Key;
using engine::window::KeyboardInput;
using engine::window::KeyCode;

// What the presses of one frame act on.
struct KeyContext {
  ChatState& chat;
  ChatClipboard& clipboard;
  settings::Settings& settings;
  GameRes& game;
  ChatOutbox& outbox;
  uint8_t net_mode;
  float cam_x, cam_z;
  bool ctrl, shift;
};

uint64_t char_count(const ChatState& chat) { return utf8::length(chat.input); }

// The caret rule of every move: Shift starts or keeps a selection, no Shift
// drops it.
void move_caret(ChatState& chat, uint64_t to, bool shift) {
  const uint64_t p = chat.caret();
  if (!shift)
    chat.anchor.reset();
  else if (!chat.anchor)
    chat.anchor = p;
  chat.cursor = std::min(to, char_count(chat));
}

uint64_t word_end_right(const ChatState& chat) {
  const std::u32string c = utf8::decode(chat.input);
  uint64_t p = std::min<uint64_t>(chat.cursor, c.size());
  while (p < c.size() && c[p] != U' ') ++p;
  while (p < c.size() && c[p] == U' ') ++p;
  return p;
}

// Removes the characters [from, to) and puts the caret at `from`.
void erase_chars(ChatState& chat, uint64_t from, uint64_t to) {
  std::u32string c = utf8::decode(chat.input);
  c.erase(from, to - from);
  chat.set_input_chars(c, from);
}

// Puts the selection on the clipboard; false (and a line saying so) when it
// could not. Nothing happens without a selection.
bool copy_selection(KeyContext& k) {
  const auto sel = k.chat.selection();
  if (!sel) return false;
  const std::u32string c = utf8::decode(k.chat.input);
  const std::string text = utf8::encode(std::u32string_view(c).substr(sel->first, sel->second - sel->first));
  if (k.clipboard.write && k.clipboard.write(text)) return true;
  k.chat.push_str(settings::kClipboardUnavailable, kErrorColour);
  return false;
}

void paste(KeyContext& k) {
  std::optional<std::string> text;
  if (k.clipboard.read) text = k.clipboard.read();
  if (text && !text->empty() && utf8::valid(*text))
    k.chat.insert_text(*text);
  else
    k.chat.push_str(settings::kClipboardHoldsNoText, kErrorColour);
}

// Ctrl held: the key's position decides (Ctrl+A is select-all on any layout).
void ctrl_key(KeyContext& k, KeyCode key) {
  ChatState& chat = k.chat;
  const uint64_t p = chat.caret();
  switch (key) {
    case KeyCode::KeyA:
      chat.anchor = 0;
      chat.cursor = char_count(chat);
      break;
    case KeyCode::KeyC:
      copy_selection(k);
      break;
    case KeyCode::KeyX:
      if (copy_selection(k)) chat.delete_selection();
      break;
    case KeyCode::KeyV:
      paste(k);
      break;
    case KeyCode::Backspace:
      if (!chat.delete_selection()) erase_chars(chat, chat.word_start_left(), p);
      break;
    case KeyCode::ArrowLeft:
      move_caret(chat, chat.word_start_left(), k.shift);
      break;
    case KeyCode::ArrowRight:
      move_caret(chat, word_end_right(chat), k.shift);
      break;
    default:
      break;
  }
}

void recall_older(ChatState& chat) {
  if (chat.sent.empty()) return;
  uint64_t i;
  if (!chat.recall) {
    chat.draft = chat.input;
    i = chat.sent.size() - 1;
  } else {
    i = std::min<uint64_t>(*chat.recall, chat.sent.size() - 1);
    if (i > 0) --i;
  }
  chat.recall = i;
  chat.set_input(chat.sent[i]);
}

void recall_newer(ChatState& chat) {
  if (!chat.recall) return;
  const uint64_t next = *chat.recall + 1;
  if (next < chat.sent.size()) {
    chat.recall = next;
    chat.set_input(chat.sent[next]);
  } else {
    chat.recall.reset();
    chat.set_input(std::move(chat.draft));
    chat.draft.clear();
  }
}

void submit(KeyContext& k) {
  ChatState& chat = k.chat;
  const std::string text(utf8::trim(chat.input));
  chat.input.clear();
  chat.cursor = 0;
  chat.anchor.reset();
  chat.open = false;
  chat.recall.reset();
  if (text.empty()) return;
  if (chat.sent.empty() || chat.sent.back() != text) chat.sent.push_back(text);
  submit_chat_line(text, chat, k.game, k.settings, k.net_mode, k.cam_x, k.cam_z, k.outbox);
}

// Ctrl up: the logical key decides.
void plain_key(KeyContext& k, const KeyboardInput& ev) {
  ChatState& chat = k.chat;
  const uint64_t p = chat.caret();
  const auto sel = chat.selection();
  switch (ev.logical) {
    case Key::Character:
      chat.insert_text(ev.text);
      break;
    case Key::Space:
      chat.insert_text(" ");
      break;
    case Key::Enter:
      submit(k);
      break;
    case Key::Tab:
      if (k.settings.konsole) complete_chat_command(chat, k.shift);
      break;
    case Key::ArrowLeft:
      move_caret(chat, sel && !k.shift ? sel->first : (p > 0 ? p - 1 : 0), k.shift);
      break;
    case Key::ArrowRight:
      move_caret(chat, sel && !k.shift ? sel->second : p + 1, k.shift);
      break;
    case Key::Home:
      move_caret(chat, 0, k.shift);
      break;
    case Key::End:
      move_caret(chat, char_count(chat), k.shift);
      break;
    case Key::Backspace:
      if (!chat.delete_selection() && p > 0) erase_chars(chat, p - 1, p);
      break;
    case Key::Delete:
      if (!chat.delete_selection() && p < char_count(chat)) erase_chars(chat, p, p + 1);
      break;
    case Key::ArrowUp:
      recall_older(chat);
      break;
    case Key::ArrowDown:
      recall_newer(chat);
      break;
    case Key::Escape:
      if (sel) {
        chat.anchor.reset();
      } else {
        chat.set_input({});
        chat.open = false;
      }
      break;
    default:
      break;
  }
}

void press(KeyContext& k, const KeyboardInput& ev) {
  ChatState& chat = k.chat;
  if (!chat.open) {
    if (ev.key == KeyCode::Enter || ev.key == KeyCode::NumpadEnter) {
      chat.open = true;
      chat.input.clear();
      chat.cursor = 0;
      chat.anchor.reset();
      chat.recall.reset();
    }
    return;
  }
  if (k.ctrl) {
    ctrl_key(k, ev.key);
    return;
  }
  if (ev.key != KeyCode::Tab) chat.completions.reset();
  // An Alt shortcut types nothing (AltGr's characters are no chord).
  if (ev.chord && (ev.logical == Key::Character || ev.logical == Key::Space)) return;
  plain_key(k, ev);
}

}  // namespace

void ChatKeys::operator()(ecs::World& world) {
  auto* chat = &world.resource<ChatState>();
  chat->clock = static_cast<float>(world.resource<ecs::Time>().elapsed);

  // No keyboard in a run without a window.
  auto* events = world.try_resource<ecs::Events<KeyboardInput>>();
  const Phase phase = world.resource<Phase>();
  const bool gated = phase == Phase::Menu || world.resource<settings::SettingsOpen>().open ||
                     world.resource<editor::EditorState>().naming;
  if (gated) {
    chat->open = false;
    if (events) reader_.read(*events, [](const KeyboardInput&) {});
    return;
  }
  if (!events) return;

  if (!world.has_resource<ChatOutbox>()) world.insert_resource(ChatOutbox{});
  const input::CamState& cam = world.resource<input::CamState>();
  KeyContext k{*chat,
               clipboard_,
               world.resource<settings::Settings>(),
               world.resource<GameRes>(),
               world.resource<ChatOutbox>(),
               world.resource<net::Net>().mode,
               cam.focus.x,
               cam.focus.z,
               false,
               false};
  auto* keys = world.try_resource<engine::window::Keys>();
  reader_.read(*events, [&](const KeyboardInput& ev) {
    if (!ev.pressed) return;
    // The modifiers held when this key went down, not at the end of the frame.
    k.ctrl = ev.mods.ctrl;
    k.shift = ev.mods.shift;
    const bool was_open = chat->open;
    press(k, ev);
    // The open line's presses are its own, and so is the Enter that opens
    // it; the Escape that closes it still ends the order modes.
    const bool closing_escape = was_open && !chat->open && ev.logical == Key::Escape;
    if (keys && (was_open || chat->open) && !closing_escape) keys->take(ev.serial);
  });
  if (keys && chat->open) keys->hold_for_text();
}

}  // namespace brunvalder::chat
