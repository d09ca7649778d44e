// The lobby chat system's frame: activity, presence, online list, reading,
// events, and the texts of the panel.
#include <algorithm>

#include "chat/chat.h"
#include "chat/names.h"
#include "lobbychat/lobbychat.h"
#include "settings/settings.h"
#include "web/web.h"

namespace brunvalder::lobbychat {

namespace {

constexpr size_t kMinIdBytes = 16;

// Brings the online list forward to within `delay`; one on its way is
// followed by another.
void who_soon(LobbyChat& chat, float delay) {
  // The timer is only ever shortened: 9 s with a delay of 0.2 becomes 0.2, while 0.1 stays 0.1.
  chat.who_timer = std::min(chat.who_timer, delay);
  if (chat.who_pending) chat.who_again = true;
}

void tick_presence(LobbyChat& chat, const settings::Settings& s, const ChatFrame& f, ChatWorkers& workers) {
  const std::string_view ort = location_word(f.phase, f.net_offline);
  chat.ping_timer -= f.dt;
  // A changed location pings at once, without waiting for the rest of the minute. last_ort is
  // cleared while the chat is inactive, so the first active frame pings too.
  if (chat.ping_timer <= 0.0f || ort != chat.last_ort) {
    chat.ping_timer = kPingEvery;
    chat.last_ort = ort;
    workers.ping(chat_event_sender(chat), s.online_id, s.name, std::string(ort));
  }
  if (f.phase == Phase::Menu) {
    if (f.lobby_players != chat.lobby_players) who_soon(chat, kWhoAfterLobbyChange);
    chat.lobby_players = f.lobby_players;
    chat.who_timer -= f.dt;
    if (chat.who_timer <= 0.0f) {
      // Restarts even while a request is pending; that turn is then skipped, so a slow server does
      // not face a growing queue of them.
      chat.who_timer = kWhoEvery;
      if (!chat.who_pending) {
        chat.who_pending = true;
        workers.who(chat_event_sender(chat));
      }
    }
  }
}

const std::string& own_presence_tag(LobbyChat& chat, const std::string& id) {
  if (chat.tagged_id != id) {
    chat.own_tag = presence_tag(id);
    chat.tagged_id = id;
  }
  return chat.own_tag;
}

void tick_panel(LobbyChat& chat, const settings::Settings& s, const ChatFrame& f, ChatWorkers& workers) {
  if (!chat.devchat_sent && f.devchat) {
    // Set before the send, so the greeting is started once whether or not it succeeds.
    chat.devchat_sent = true;
    start_chat_send(chat, s.online_id, s.name, *f.devchat, workers);
  }
  chat.poll_timer -= f.dt;
  if (chat.poll_timer <= 0.0f) {
    chat.poll_timer = kReadEvery;
    if (!chat.poll_pending) {
      chat.poll_pending = true;
      workers.read(chat_event_sender(chat), chat.seit);
    }
  }
}

void panel_off(LobbyChat& chat) {
  // The zero makes the first frame with the panel shown again read at once, unless an answer is
  // still due. Text typed so far stays in input_text.
  chat.poll_timer = 0.0f;
  chat.typing = false;
}

struct Applier {
  LobbyChat& chat;
  void operator()(Presence& e) {
    chat.online_count = e.online;
    // The own ping has just reached the server, so a list fetched shortly after can include the
    // player's own entry.
    who_soon(chat, kWhoAfterPresence);
  }
  void operator()(WhoList& e) {
    chat.who_pending = false;
    if (e.online) chat.online_count = e.online;
    chat.online_list = std::move(e.players);
    if (chat.who_again) {
      chat.who_again = false;
      chat.who_timer = std::min(chat.who_timer, kWhoAfterPresence);
    }
  }
  void operator()(NewLines& e) {
    chat.poll_pending = false;
    if (e.online) chat.online_count = e.online;
    for (auto& line : e.lines) {
      // Drops lines that are already there and relies on rising numbers within a reply: with seit
      // = 10, the ids 9, 10, 12 add only 12, and an 11 after it would be skipped.
      if (line.id <= chat.seit) continue;
      chat.seit = line.id;
      chat.lines.push_back(std::move(line));
    }
    // Cuts the oldest: 53 lines lose the first 3.
    if (chat.lines.size() > kMaxLines)
      chat.lines.erase(chat.lines.begin(), chat.lines.end() - static_cast<std::ptrdiff_t>(kMaxLines));
    chat.error_text.clear();
  }
  void operator()(Sent&) {
    chat.poll_timer = 0.0f;
    chat.error_text.clear();
  }
  void operator()(Failure& e) {
    // The event does not tell which request failed, so both flags are cleared. A flag left set
    // would block later requests of its kind.
    chat.poll_pending = false;
    chat.who_pending = false;
    chat.error_text = std::move(e.text);
  }
};

}  // namespace

std::string_view location_word(Phase phase, bool net_offline) {
  if (phase != Phase::Menu) return "spiel";
  return net_offline ? "menue" : "lobby";
}

void apply_event(LobbyChat& chat, LobbyChatEvent event) { std::visit(Applier{chat}, event); }

ChatView lobby_chat_frame(LobbyChat& chat, settings::Settings& s, const ChatFrame& f, ChatWorkers& workers,
                          const std::function<void(const settings::Settings&)>& save) {
  ChatView view;
  // A devshot run keeps the chat off unless it is also a server; the player's setting must be on
  // in either case.
  view.active = !(f.devshot && !f.server) && s.online_treff;
  if (!view.active) {
    chat.online_count.reset();
    chat.online_list.clear();
    // Zero timers and an empty last_ort make the next active frame ping and, in the menu, ask for
    // the list without delay unless one is still on its way.
    chat.ping_timer = 0.0f;
    chat.who_timer = 0.0f;
    chat.last_ort.clear();
    panel_off(chat);
  } else {
    // Must come before tick_presence, since the ping sends this id.
    if (s.online_id.size() < kMinIdBytes) {
      s.online_id = web::new_client_id();
      if (save) save(s);
    }
    tick_presence(chat, s, f, workers);
    view.panel_shown = f.phase == Phase::Menu && f.menu_page == 2 && s.online_treff && !f.settings_open;
    if (view.panel_shown)
      tick_panel(chat, s, f, workers);
    else
      panel_off(chat);
  }

  // Runs while the chat is inactive too, so a late answer still clears its pending flag. It comes
  // before the texts are made, so what arrived this frame already shows.
  if (chat.receiver)
    for (auto& event : chat.receiver->drain()) apply_event(chat, std::move(event));

  const bool in_menu = view.active && f.phase == Phase::Menu;
  view.counter_visible = in_menu && chat.online_count.has_value();
  view.counter_text = counter_text(chat.online_count);
  view.list_visible = in_menu && !chat.online_list.empty();
  view.list_text = online_list_text(chat.online_list, own_presence_tag(chat, s.online_id), s.name);
  if (view.panel_shown) {
    view.lines_text = chat_lines_text(chat.lines, chat.error_text);
    view.input_text = input_field_text(chat.input_text, chat.typing);
    view.input_selected = chat.typing && chat.input_selected;
    view.border_white = chat.typing;
  }
  return view;
}

std::string counter_text(std::optional<uint32_t> online) {
  if (!online) return {};
  return "● " + std::to_string(*online) + " Spieler online";
}

namespace {

bool is_presence_tag(std::string_view field) {
  return field.size() == 64 &&
         std::all_of(field.begin(), field.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::string online_list_text(const std::vector<LobbyOnlineEntry>& list, std::string_view own_tag,
                             std::string_view own_name) {
  // A single tagged entry switches the whole list to tags; a stranger with the player's name is
  // then not marked.
  const bool tagged = std::any_of(list.begin(), list.end(), [](const LobbyOnlineEntry& e) { return is_presence_tag(e.info); });
  const auto own = [&](const LobbyOnlineEntry& e) {
    return tagged ? !own_tag.empty() && e.info == own_tag : e.name == own_name;
  };
  std::string out;
  const size_t shown = std::min(list.size(), kShownPlayers);
  std::vector<std::string> names;
  for (size_t i = 0; i < shown; ++i) {
    const LobbyOnlineEntry& e = list[i];
    if (i > 0) out += '\n';
    names.push_back(chat::distinct_name(chat::peer_name(e.name, kGuestName), names));
    out += names.back();
    if (own(e)) out += " (du)";
    out += " · ";
    out += e.ort == "spiel" ? "im Spiel" : e.ort == "lobby" ? "in der Lobby" : "im Menü";
  }
  if (list.size() > kShownPlayers) out += "\n… und " + std::to_string(list.size() - kShownPlayers) + " weitere";
  return out;
}

std::string chat_lines_text(const std::vector<LobbyChatLine>& lines, std::string_view error) {
  std::string out;
  if (lines.empty()) {
    out = "Noch keine Nachrichten – sag hallo!";
  } else {
    // 10 lines start at 10 - 7 = 3, so the newest 7 are shown.
    const size_t first = lines.size() > kShownLines ? lines.size() - kShownLines : 0;
    for (size_t i = first; i < lines.size(); ++i) {
      if (i > first) out += '\n';
      out += chat::peer_name(lines[i].name, kGuestName) + ": " +
             chat::clean_chat_text(lines[i].text, kInputMaxChars);
    }
  }
  // The limit is the text's own length in bytes, which is never below its number of characters, so
  // the error is not cut short.
  if (!error.empty()) out += "\n(" + chat::clean_chat_text(error, error.size()) + ")";
  return out;
}

std::string input_field_text(std::string_view input, bool typing) {
  // The underscore stands in for a cursor and appears even when nothing is typed yet, so the hint
  // below shows only without focus.
  if (typing) return std::string(input) + "_";
  if (!input.empty()) return std::string(input);
  return "Hier klicken und schreiben …";
}

}  // namespace brunvalder::lobbychat
