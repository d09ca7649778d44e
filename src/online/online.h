// The web services beside the relay and the lobby chat: the online update
// check and the download of a release (verified by SHA-256 before it gets its
// name), the internet lobby list and the listing of a hosted game, and the
// online status system that starts these workers and turns their results
// into status lines, `Net`'s internet fields and the UPDATES panel's list.
//
// Headless core: every exchange runs on a detached worker thread that sends
// exactly one result (the listing: one status line per attempt) through a
// channel; the frame logic polls the channels and never waits. The engine
// system that feeds `online_frame` lives in system.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "net/net.h"
#include "phase/phase.h"
#include "updater/updater.h"
#include "util/channel.h"
#include "util/shared.h"
#include "web/web.h"

namespace brunvalder::online {

// ---- Update check ---------------------------------------------------------------

// The newer release the server offers.
struct OnlineUpdate {
  std::string version;
  std::string notes;
  std::string file;    // ASCII letters, digits, "-", "." and "_" only
  std::string sha256;  // lower case, 64 characters
  uint64_t size = 0;
  friend bool operator==(const OnlineUpdate&, const OnlineUpdate&) = default;
};

struct UpdateAvailable {
  OnlineUpdate update;
};
struct NoNewerVersion {};
struct CheckFailed {
  std::string text;
};
using UpdateCheckResult = std::variant<UpdateAvailable, NoNewerVersion, CheckFailed>;

// The manifest "latest.txt": key=value lines; "version", the platform key
// ("linux": "file | sha256 | size") and "hinweise"; the last of a key wins.
// An offer only for a usable file name, a 64-character digest and a version
// newer than the running one.
std::optional<OnlineUpdate> judge_manifest(std::string_view text);

// Thread body: fetches "/updates/latest.txt" and sends one result.
void check_for_update(Sender<UpdateCheckResult> tx);

// ---- Download ---------------------------------------------------------------------

struct DownloadDone {
  std::filesystem::path path;
};
struct DownloadFailed {
  std::string text;
};
using DownloadResult = std::variant<DownloadDone, DownloadFailed>;

inline constexpr uint64_t kMaxDownloadBytes = 419430400;  // 400 MiB
inline constexpr std::string_view kChecksumMismatch = "Prüfsumme stimmt nicht – Download verworfen";

// Thousandths of the expected size, written by the download thread only.
using DownloadProgress = std::shared_ptr<std::atomic<uint32_t>>;

struct DownloadJob {
  OnlineUpdate release;
  DownloadProgress progress;
  std::filesystem::path folder;               // where the file goes: the "updates" folder beside the settings
  uint64_t max_bytes = kMaxDownloadBytes;      // read at most this much of the body
  web::AgentLimits limits = web::kHttpAgent;  // connect and whole-request time-outs
};

// Thread body: fetches "/updates/{file}" into "{file}.part", hashing while it
// writes, and gives it its final name only when the digest matches. Sends one
// result; a mismatch or a failed request leaves no file of the final name.
void download_update(Sender<DownloadResult> tx, DownloadJob job);

struct DownloadHandle {
  DownloadProgress progress;
  Receiver<DownloadResult> rx;
};

// ---- Internet lobby -----------------------------------------------------------------

// One entry line of a list reply: at least 7 TAB-separated fields with a
// 16-byte room in field 2; numbers that do not read give 0.
std::optional<net::LobbyEntry> parse_lobby_entry(std::string_view line);
// Every entry line of a list reply, in order.
std::vector<net::LobbyEntry> parse_lobby_list(std::string_view text);

struct LobbyList {
  std::vector<net::LobbyEntry> games;
};
struct LobbyListFailed {
  std::string text;
};
using LobbyListResult = std::variant<LobbyList, LobbyListFailed>;

// Thread body: fetches "/api/lobby.php?a=list" and sends one result.
void fetch_lobby_list(Sender<LobbyListResult> tx);

// What the listing of a hosted game publishes.
struct HostedGameInfo {
  std::string host;
  std::string map;
  uint32_t players = 0;
  uint32_t max_players = 0;
  friend bool operator==(const HostedGameInfo&, const HostedGameInfo&) = default;
};

using brunvalder::Shared;

using RoomSlot = relay::RoomSlot;
using StopFlag = net::StopFlag;

// Pauses of the listing thread (tests shorten them).
struct ListingPace {
  float listed = 10.0f;   // after the first success
  float trying = 0.4f;    // before it, and while no room is open yet
  float step = 0.2f;      // the stop flag is looked at between steps
  // Takes the place of the pause (its length in seconds) when set: tests see the pace.
  std::function<void(float)> pause_hook = {};
};

// Thread body: lists the hosted game every cycle while the relay holds a
// room, one status line per attempt; on stop (or when nobody reads the lines)
// withdraws the listing if one succeeded.
void list_hosted_game(Sender<std::string> status_tx, StopFlag stop, RoomSlot room_slot,
                      std::shared_ptr<Shared<HostedGameInfo>> game_info, ListingPace pace = {});

struct ListingHandle {
  std::shared_ptr<Shared<HostedGameInfo>> info;
  StopFlag stop;
  Receiver<std::string> status_rx;
};

// ---- The online status system ---------------------------------------------------------

inline constexpr float kLobbyListEvery = 5.0f;
inline constexpr const char* kDevSceneVar = "BRUNVALDER_DEVSCENE";
inline constexpr const char* kDevShotVar = "BRUNVALDER_DEVSHOT";

struct OnlineState {
  std::optional<Receiver<LobbyListResult>> lobby_rx;    // a lobby list request is pending
  std::optional<Receiver<UpdateCheckResult>> check_rx;  // an update check is pending
  std::string status;                                   // the online update status line
  bool status_failed = false;                           // `status` tells of a failure
  std::optional<OnlineUpdate> update;                   // the newer release last found
  std::optional<ListingHandle> listing;                 // the listing of a hosted game
  std::optional<DownloadHandle> download;               // the running download
  float lobby_timer = 0.0f;
  bool checked_at_start = false;
};

// How the online system starts its workers. The game runs each on a detached
// thread; tests record the starts instead.
class OnlineWorkers {
 public:
  virtual ~OnlineWorkers() = default;
  virtual void check(Sender<UpdateCheckResult> tx) = 0;
  virtual void download(Sender<DownloadResult> tx, DownloadJob job) = 0;
  virtual void lobby_list(Sender<LobbyListResult> tx) = 0;
  // Hosting on the internet: the relay host session and the listing.
  virtual void relay_host(Sender<std::string> status_tx, net::EventSender events_tx, RoomSlot room_slot,
                          StopFlag stop);
  virtual void listing(Sender<std::string> status_tx, StopFlag stop, RoomSlot room_slot,
                       std::shared_ptr<Shared<HostedGameInfo>> info);
};
OnlineWorkers& thread_workers();

// Starts the update check unless one is pending ("Suche online nach Updates …").
void start_update_check(OnlineState& state, OnlineWorkers& workers = thread_workers());
// Starts the download of the offered release unless none is offered or one runs.
void start_update_download(OnlineState& state, OnlineWorkers& workers = thread_workers());

// What the online system reads of the rest of the game in one frame.
struct OnlineFrame {
  float dt = 0.0f;
  Phase phase = Phase::Menu;
  uint8_t menu_page = 0;
  uint8_t lobby_role = 0;     // 2: searching for games
  bool online_updates = true;  // the setting
  // The environment: BRUNVALDER_DEVSHOT and BRUNVALDER_SERVER set (as text),
  // BRUNVALDER_DEVSCENE holding "updates".
  bool devshot = false;
  bool server = false;
  bool scene_updates = false;
  // Hosting on the internet: the setting "online.lobby", the player's name,
  // the state of every lobby slot (0 open, 1 human, 2 computer, 3 closed)
  // and the name of the selected map.
  bool online_lobby = false;
  std::string host_name;
  std::vector<uint8_t> slot_states;
  std::string map_name;
};

// The status lines.
std::string available_text(const OnlineUpdate& u);
std::string progress_text(uint32_t thousandths);

inline constexpr std::string_view kOpeningRoom = "Eröffne Raum auf dem Webserver …";
inline constexpr std::string_view kMatchViaRelay = net::kMatchViaRelay;

// The listing record of a lobby: players are human and computer slots, at
// most players plus the open ones; closed slots count for neither.
HostedGameInfo hosted_game_info(const std::vector<uint8_t>& slot_states, std::string map, std::string host);

// Hosting on the internet: while a LAN lobby (or its match) is hosted with
// "online.lobby" on, a relay room is held; while the lobby is open and the
// room exists, the game is listed. Their status lines become the internet
// status line.
void host_on_internet(OnlineState& state, net::Net& net, const OnlineFrame& frame, OnlineWorkers& workers);

// One frame of the online status system: the start-up check, the developer
// scene "updates", the check and download results, the internet lobby list
// while the player searches for games, then hosting. `refresh` opens the
// UPDATES panel with a fresh package list.
void online_frame(OnlineState& state, net::Net& net, const OnlineFrame& frame, updater::UpdateUi& ui,
                  OnlineWorkers& workers, const std::function<void(updater::UpdateUi&)>& refresh);

}  // namespace brunvalder::online
