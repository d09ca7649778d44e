// What the player types into the lobby chat's line, through the frames the
// game runs: the typing step with the keys and clicks of each frame, the
// chat system's frame that starts the say worker, and the line coming back
// from the meeting point into the panel. Against a model of the typing
// rules: at most 200 characters, no control characters, bytes that are no
// UTF-8 type nothing (as in every text field), Backspace takes one
// whole character, Escape only drops the focus, a line is sent trimmed and
// never empty and leaves the field empty. What the panel shows of the
// lines (the player's own, and others' under any name) is one line per
// chat line, with neither control nor direction characters, and no name
// that passes for the host's.
//
// Input: records of [op][...]: op % 8 picks a key (0 text of the next
// byte's count of bytes, at most 24; 1 space; 2 backspace; 3 escape; 4
// enter; 5 another key), 6 ends a frame (next byte: bit 0 a left click,
// bit 1 the pointer over the field, bit 2 the send button pressed), 7 lets
// the meeting point answer (next byte's count of bytes: the name of a line
// from someone else).
#include <string>
#include <vector>

#include "chat/names.h"
#include "fuzz_check.h"
#include "lobbychat/lobbychat.h"
#include "settings/settings.h"
#include "util/utf8.h"

using namespace brunvalder;
using namespace brunvalder::lobbychat;

namespace {

struct Workers final : ChatWorkers {
  std::vector<std::vector<std::string>> said;
  void say(Sender<LobbyChatEvent>, std::string id, std::string name, std::string text) override {
    said.push_back({std::move(id), std::move(name), std::move(text)});
  }
  void ping(Sender<LobbyChatEvent>, std::string, std::string, std::string) override {}
  void read(Sender<LobbyChatEvent>, uint64_t) override {}
  void who(Sender<LobbyChatEvent>) override {}
};

bool control(char32_t c) { return c <= 31 || (c >= 127 && c <= 159); }
bool direction(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The typing rules, character by character. Whether a frame's keys count
// is decided once, after its click: keys after an Escape in the same frame
// still type.
struct Model {
  std::u32string text;
  bool typing = false;
  void key(const ChatKey& k, bool& send) {
    switch (k.kind) {
      case ChatKey::Kind::Text:
        for (char32_t c : utf8::decode(k.text))
          if (!control(c) && c != U'\uFFFD' && text.size() < kInputMaxChars) text.push_back(c);
        break;
      case ChatKey::Kind::Space:
        if (text.size() < kInputMaxChars) text.push_back(U' ');
        break;
      case ChatKey::Kind::Backspace:
        if (!text.empty()) text.pop_back();
        break;
      case ChatKey::Kind::Escape: typing = false; break;
      case ChatKey::Kind::Enter: send = true; break;
      case ChatKey::Kind::Other: break;
    }
  }
};

void check_panel_lines(const std::string& shown, const std::vector<LobbyChatLine>& held) {
  BV_FUZZ_CHECK(utf8::valid(shown), "the panel shows text");
  size_t breaks = 0;
  for (char32_t c : utf8::decode(shown)) {
    if (c == U'\n') {
      ++breaks;
      continue;
    }
    BV_FUZZ_CHECK(!control(c), "no control character on the panel");
    BV_FUZZ_CHECK(!direction(c), "no direction character on the panel");
  }
  BV_FUZZ_CHECK(breaks + 1 == std::max<size_t>(1, std::min(held.size(), kShownLines)), "one row per chat line");
  for (const LobbyChatLine& l : held) {
    const std::string name = chat::peer_name(l.name, kGuestName);
    BV_FUZZ_CHECK(!chat::is_reserved_sender(name), "no name passes for the host's");
    BV_FUZZ_CHECK(!utf8::trim(name).empty(), "every line has a name that shows");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LobbyChat chat;
  settings::Settings s;
  s.name = "Anna";
  s.online_id = "0123456789abcdef0123456789abcdef";
  ChatFrame frame;
  frame.menu_page = 2;
  frame.server = true;
  frame.dt = 0.016f;
  Workers workers;
  Model model;
  ChatInputFrame input;
  uint64_t next_id = 1;
  size_t said = 0;

  size_t i = 0;
  while (i < size) {
    const uint8_t op = data[i++];
    switch (op % 8) {
      case 0: {
        const size_t n = i < size ? std::min<size_t>(data[i++], 24) : 0;
        const size_t take = std::min(n, size - i);
        input.keys.push_back({ChatKey::Kind::Text, std::string(reinterpret_cast<const char*>(data + i), take)});
        i += take;
        break;
      }
      case 1: input.keys.push_back({ChatKey::Kind::Space, {}}); break;
      case 2: input.keys.push_back({ChatKey::Kind::Backspace, {}}); break;
      case 3: input.keys.push_back({ChatKey::Kind::Escape, {}}); break;
      case 4: input.keys.push_back({ChatKey::Kind::Enter, {}}); break;
      case 5: input.keys.push_back({ChatKey::Kind::Other, {}}); break;
      case 6: {
        const uint8_t flags = i < size ? data[i++] : 0;
        input.left_click = flags & 1;
        input.pointer_over_field = flags & 2;
        input.send_pressed = flags & 4;
        // The model of the frame: the click, then the keys, then sending.
        if (input.left_click) model.typing = input.pointer_over_field;
        bool send = input.send_pressed;
        if (model.typing)
          for (const ChatKey& k : input.keys) model.key(k, send);
        std::optional<std::u32string> expect;
        if (send) {
          const std::string trimmed(utf8::trim(utf8::encode(model.text)));
          if (!trimmed.empty()) {
            expect = utf8::decode(trimmed);
            model.text.clear();
          }
        }

        const std::optional<std::string> line = lobby_chat_typing(chat, input);
        if (line) start_chat_send(chat, s.online_id, s.name, *line, workers);
        const ChatView view = lobby_chat_frame(chat, s, frame, workers, {});
        input = ChatInputFrame{};

        BV_FUZZ_CHECK(utf8::valid(chat.input_text), "the field holds text");
        BV_FUZZ_CHECK(utf8::decode(chat.input_text) == model.text, "typing as the rules have it");
        BV_FUZZ_CHECK(chat.typing == model.typing, "the focus as the rules have it");
        BV_FUZZ_CHECK(line.has_value() == expect.has_value(), "a line is sent exactly when one is due");
        if (line) {
          BV_FUZZ_CHECK(utf8::decode(*line) == *expect && utf8::trim(*line) == *line, "sent trimmed");
          BV_FUZZ_CHECK(chat.input_text.empty(), "sending empties the field");
          BV_FUZZ_CHECK(workers.said.size() == ++said, "one say worker per line");
          BV_FUZZ_CHECK(workers.said.back() == (std::vector<std::string>{s.online_id, s.name, *line}),
                        "with the client id, the name and the line");
        }
        BV_FUZZ_CHECK(view.panel_shown, "the panel shows on the LAN page");
        BV_FUZZ_CHECK(view.input_text == (chat.typing ? chat.input_text + "_"
                                                      : chat.input_text.empty() ? "Hier klicken und schreiben …"
                                                                                : chat.input_text),
                      "the field's text");
        break;
      }
      default: {
        // The meeting point hands back what was said, and one more line
        // under a name of the input's.
        const size_t n = i < size ? data[i++] : 0;
        const size_t take = std::min(n, size - i);
        std::string other(reinterpret_cast<const char*>(data + i), take);
        i += take;
        NewLines lines;
        for (; !workers.said.empty() && lines.lines.size() < 3; workers.said.erase(workers.said.begin()), --said)
          lines.lines.push_back({workers.said.front()[1], workers.said.front()[2], next_id++});
        lines.lines.push_back({other, "hallo", next_id++});
        chat_event_sender(chat).send(std::move(lines));
        const ChatView view = lobby_chat_frame(chat, s, frame, workers, {});
        BV_FUZZ_CHECK(chat.lines.size() <= kMaxLines, "at most 50 lines kept");
        check_panel_lines(view.lines_text, chat.lines);
        break;
      }
    }
  }
  return 0;
}
