// The lobby chat ("Treffpunkt"): a chat room and a list of who is online,
// kept by the program's web server under "/api/treff.php", independent of
// any game.
//
// This header is the headless core: the `LobbyChat` resource, the events the
// worker threads send, the readers of the server's replies, the four workers
// (say, ping, read, who), and the frame logic of the chat system and of the
// typing in its input field as pure steps over the resource. The panel and
// the two per-frame systems that feed these steps from the engine live in
// systems.h.
//
// Threads: only frame systems touch `LobbyChat`; each worker makes one
// request and sends exactly one `LobbyChatEvent` through the channel.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "phase/phase.h"
#include "settings/text_field.h"
#include "util/channel.h"
#include "web/web.h"

namespace brunvalder::settings {
struct Settings;
}

namespace brunvalder::lobbychat {

// ---- Records ------------------------------------------------------------------

struct LobbyChatLine {
  std::string name;
  std::string text;
  uint64_t id = 0;  // the server's number; later lines carry greater ones
  friend bool operator==(const LobbyChatLine&, const LobbyChatLine&) = default;
};

struct LobbyOnlineEntry {
  std::string name;
  std::string ort;   // "menue", "lobby", "spiel" or anything the server reports
  std::string info;  // a further field of the server's line, kept and not shown
  friend bool operator==(const LobbyOnlineEntry&, const LobbyOnlineEntry&) = default;
};

// What a worker reports; one event per finished request.
struct Presence {
  uint32_t online = 0;
};
struct WhoList {
  std::optional<uint32_t> online;
  std::vector<LobbyOnlineEntry> players;
};
struct NewLines {
  std::optional<uint32_t> online;
  std::vector<LobbyChatLine> lines;
};
struct Sent {};
struct Failure {
  std::string text;  // German, for the player
};
using LobbyChatEvent = std::variant<Presence, WhoList, NewLines, Sent, Failure>;

// ---- Replies --------------------------------------------------------------------

// A ping or read reply: the last "online=" count line decides the count (an
// unreadable last one gives none); every other line of four TAB-separated
// fields (the fourth runs to the line's end) whose first field is an unsigned
// decimal is a chat line. Everything else is skipped.
struct MeetingReply {
  std::optional<uint32_t> online;
  std::vector<LobbyChatLine> lines;
};
MeetingReply parse_line_records(std::string_view text);

// A who reply: count lines as above; every other line cut at every TAB gives
// a player from its first three fields (trimmed) when it has at least three
// and a name that is not blank.
WhoList parse_who_reply(std::string_view text);

// ---- The resource ------------------------------------------------------------------

inline constexpr size_t kMaxLines = 50;       // lines kept
inline constexpr size_t kShownLines = 7;      // lines on the panel
inline constexpr size_t kShownPlayers = 8;    // players in the online list
inline constexpr size_t kInputMaxChars = 200;  // code points reached by typing
inline constexpr float kPingEvery = 60.0f;
inline constexpr float kWhoEvery = 15.0f;
inline constexpr float kReadEvery = 2.5f;
inline constexpr float kWhoAfterPresence = 0.2f;
// A player came into or left the lobby one sits in: the list follows a little
// later, once that player's own presence has reached the server.
inline constexpr float kWhoAfterLobbyChange = 1.0f;
// The name shown for a participant whose name is empty, and beside a
// reserved one ("Admin (Gast)").
inline constexpr std::string_view kGuestName = "Gast";

struct LobbyChat {
  std::optional<Receiver<LobbyChatEvent>> receiver;
  std::optional<Sender<LobbyChatEvent>> sender;
  std::vector<LobbyChatLine> lines;  // oldest first, at most kMaxLines after each update
  std::string input_text;
  std::string error_text;
  std::vector<LobbyOnlineEntry> online_list;
  std::optional<uint32_t> online_count;
  std::string last_ort;  // "menue", "lobby", "spiel" or empty
  uint64_t seit = 0;     // highest line id received
  float ping_timer = 0.0f;
  float poll_timer = 0.0f;
  float who_timer = 0.0f;
  bool typing = false;  // the input field has the keyboard focus
  bool input_selected = false;  // while typing: the whole line is selected (Ctrl+A)
  bool poll_pending = false;
  bool devchat_sent = false;
  bool who_pending = false;
  // A list was asked for while one was on its way, whose answer may be older
  // than the reason to ask: another follows it.
  bool who_again = false;
  size_t lobby_players = 0;  // players in the lobby one sits in, as last seen
  // The own presence tag and the id it was made from: the digest is redone
  // only when the id changes, not every frame.
  std::optional<std::string> tagged_id;
  std::string own_tag;
};

// ---- Workers -----------------------------------------------------------------------

inline constexpr const char* kDevChatVar = "BRUNVALDER_DEVCHAT";
inline constexpr const char* kDevShotVar = "BRUNVALDER_DEVSHOT";

// Thread bodies: one request through a meeting agent, one event, end.
void lobby_chat_say(Sender<LobbyChatEvent> tx, std::string id, std::string name, std::string text);
void lobby_chat_ping(Sender<LobbyChatEvent> tx, std::string id, std::string name, std::string ort);
// The read takes the agent's time-outs too (tests give short ones).
void lobby_chat_read(Sender<LobbyChatEvent> tx, uint64_t seit, web::AgentLimits limits = web::kMeetingAgent);
void lobby_chat_who(Sender<LobbyChatEvent> tx);

// How the chat starts its workers. The game runs each on a detached thread;
// tests record the starts instead.
class ChatWorkers {
 public:
  virtual ~ChatWorkers() = default;
  virtual void say(Sender<LobbyChatEvent> tx, std::string id, std::string name, std::string text) = 0;
  virtual void ping(Sender<LobbyChatEvent> tx, std::string id, std::string name, std::string ort) = 0;
  virtual void read(Sender<LobbyChatEvent> tx, uint64_t seit) = 0;
  virtual void who(Sender<LobbyChatEvent> tx) = 0;
};

// Detached threads running the four workers above.
ChatWorkers& thread_workers();

// A sender of the chat's channel; the channel is made on first use.
Sender<LobbyChatEvent> chat_event_sender(LobbyChat& chat);

// Starts a say worker for one typed line and returns at once.
void start_chat_send(LobbyChat& chat, std::string id, std::string name, std::string text,
                     ChatWorkers& workers = thread_workers());

// ---- Frame logic -----------------------------------------------------------------------

// What the chat system reads of the rest of the game in one frame.
struct ChatFrame {
  float dt = 0.0f;
  Phase phase = Phase::Menu;
  bool net_offline = true;
  uint8_t menu_page = 0;
  bool settings_open = false;
  size_t lobby_players = 0;  // players in the lobby one hosts or has joined; 0 outside one
  // The environment: BRUNVALDER_DEVSHOT and BRUNVALDER_SERVER set (as text),
  // and the developer greeting line.
  bool devshot = false;
  bool server = false;
  std::optional<std::string> devchat;
};

// The location word sent with a ping.
std::string_view location_word(Phase phase, bool net_offline);

// What the panel shows after a frame.
struct ChatView {
  bool active = false;
  bool panel_shown = false;
  bool counter_visible = false;
  std::string counter_text;
  bool list_visible = false;
  std::string list_text;
  // Only meaningful while the panel is shown.
  std::string lines_text;
  std::string input_text;
  bool input_selected = false;  // drawn in the selection colour
  bool border_white = false;
};

// One frame of the chat system: the activity switch, the client id (replaced
// and saved through `save` when shorter than 16 bytes), the timers and the
// worker starts, then every waiting event. Returns what the panel shows.
ChatView lobby_chat_frame(LobbyChat& chat, settings::Settings& s, const ChatFrame& frame, ChatWorkers& workers,
                          const std::function<void(const settings::Settings&)>& save);

// Applies one worker event.
void apply_event(LobbyChat& chat, LobbyChatEvent event);

// The tag the meeting point shows for a participant in the third field of
// its online list: the SHA-256 of the client id in lower-case hex, so that
// the list tells who is who without handing anyone another's id.
std::string presence_tag(std::string_view client_id);

// Panel texts. Names from the server are shown as the in-match chat shows a
// peer's (cleaned, "Host" and "Admin" told apart, an empty one "Gast"), and
// no two names in the list look alike; " (du)" marks the entry that carries
// `own_tag`. A server that sends no tags at all is read as before: every
// entry named exactly `own_name` is marked.
std::string counter_text(std::optional<uint32_t> online);
std::string online_list_text(const std::vector<LobbyOnlineEntry>& list, std::string_view own_tag,
                             std::string_view own_name);
std::string chat_lines_text(const std::vector<LobbyChatLine>& lines, std::string_view error);
std::string input_field_text(std::string_view input, bool typing);

// ---- Typing ------------------------------------------------------------------------------

// One key press as the input field sees it.
struct ChatKey {
  enum class Kind : uint8_t { Text, Space, Backspace, Escape, Enter, Other };
  Kind kind = Kind::Other;
  std::string text;    // Text: the characters the key typed
  bool chord = false;  // Ctrl or Alt held: a shortcut (Ctrl+A, C, X, V), no typing
  bool ctrl = false;
  char letter = 0;     // the physical letter key 'A'..'Z', 0 for other keys
};

struct ChatInputFrame {
  bool pointer_over_field = false;  // the field is hovered or pressed
  bool left_click = false;          // the left mouse button went down this frame
  bool send_pressed = false;        // the send button became pressed this frame
  std::vector<ChatKey> keys;        // presses since the last frame, repeats included
};

// One frame of typing: focus by click, the keys while focused (with the text
// field shortcuts of settings/text_field.h), and sending. Returns the trimmed
// line to send, if one is sent (input_text is then empty).
std::optional<std::string> lobby_chat_typing(LobbyChat& chat, const ChatInputFrame& frame,
                                             const settings::Clipboard& clipboard = {});

}  // namespace brunvalder::lobbychat
