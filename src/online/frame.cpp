// The online status system's frame and the starts of its workers.
#include <thread>

#include "online/online.h"
#include "relay/relay.h"
#include "settings/paths.h"
#include "util/numeric.h"
#include "util/utf8.h"
#include "util/version.h"

namespace brunvalder::online {

namespace {

// Drives the update status line, the internet lobby list and the hosting of a game once per frame,
// polling channels instead of waiting. A start makes a channel, hands the sender to a worker and
// keeps the receiver in OnlineState or Net; while that receiver or its handle is set the work
// counts as pending and no second one starts. online_frame turns the results into status text and
// Net fields. In host_on_internet the order matters: the relay room is settled first, because the
// listing depends on it.
class ThreadWorkers final : public OnlineWorkers {
 public:
  void check(Sender<UpdateCheckResult> tx) override { std::thread(check_for_update, std::move(tx)).detach(); }
  // Nobody joins a detached thread, and it may outlive the frame that started it, so it owns its
  // sender and job by move instead of referring to the caller's.
  void download(Sender<DownloadResult> tx, DownloadJob job) override {
    std::thread(download_update, std::move(tx), std::move(job)).detach();
  }
  void lobby_list(Sender<LobbyListResult> tx) override { std::thread(fetch_lobby_list, std::move(tx)).detach(); }
};

// The latest of the lines waiting on a status channel, if any.
std::optional<std::string> last_line(Receiver<std::string>& rx) {
  // Drains the channel and keeps the newest: with "a" and "b" waiting it returns "b", with nothing
  // waiting nullopt.
  std::optional<std::string> last;
  while (auto line = rx.try_recv()) last = std::move(line);
  return last;
}

// The file name of a path as text; invalid bytes become U+FFFD.
std::string file_name_text(const std::filesystem::path& p) {
  const std::string name = p.filename().string();
  return utf8::valid(name) ? name : utf8::encode(utf8::decode(name));
}

void take_check_result(OnlineState& state, net::Net& net) {
  if (!state.check_rx) return;
  std::optional<UpdateCheckResult> result = state.check_rx->try_recv();
  if (!result) return;
  // Clearing the receiver marks the check as finished, which lets start_update_check run again.
  state.check_rx.reset();
  state.status_failed = false;
  if (auto* found = std::get_if<UpdateAvailable>(&*result)) {
    // Text and version are read first, because the end of this branch moves the update out of the
    // result.
    state.status = available_text(found->update);
    net.online_version = found->update.version;
    state.update = std::move(found->update);
  } else if (std::holds_alternative<NoNewerVersion>(*result)) {
    state.status = "Online: keine neuere Version als " + std::string(VERSION) + ".";
    state.update.reset();
    net.online_version.reset();
  } else {
    // state.update and net.online_version keep their values here, so an offer found by an earlier
    // check can still be downloaded.
    state.status = "Update-Server nicht erreichbar (" + std::get<CheckFailed>(*result).text + ").";
    state.status_failed = true;
  }
}

void take_download_result(OnlineState& state, updater::UpdateUi& ui,
                          const std::function<void(updater::UpdateUi&)>& refresh) {
  if (!state.download) return;
  std::optional<DownloadResult> result = state.download->rx.try_recv();
  if (!result) {
    // Relaxed order is enough: the number is only displayed, and no other data is read on the
    // strength of it.
    state.status = progress_text(state.download->progress->load(std::memory_order_relaxed));
    state.status_failed = false;
    return;
  }
  // The result already sits in a local, so the handle can go; both outcomes below then leave room
  // for another download.
  state.download.reset();
  state.status_failed = false;
  if (auto* failed = std::get_if<DownloadFailed>(&*result)) {
    // The offer in state.update stays, so start_update_download can try the same release again.
    state.status = "Download fehlgeschlagen: " + failed->text;
    state.status_failed = true;
    return;
  }
  // The offer is used up: start_update_download does nothing until another check finds a release.
  state.update.reset();
  state.status = "Heruntergeladen und geprüft: " + file_name_text(std::get<DownloadDone>(*result).path) +
                 ". Jetzt INSTALLIEREN drücken.";
  refresh(ui);
}

}  // namespace

// The local static is built on the first call and lives until the program ends, so the reference
// can serve as a default argument.
OnlineWorkers& thread_workers() {
  static ThreadWorkers workers;
  return workers;
}

void start_update_check(OnlineState& state, OnlineWorkers& workers) {
  if (state.check_rx) return;
  auto [tx, rx] = make_channel<UpdateCheckResult>();
  workers.check(std::move(tx));
  state.check_rx = std::move(rx);
  state.status = "Suche online nach Updates …";
  state.status_failed = false;
}

void start_update_download(OnlineState& state, OnlineWorkers& workers) {
  if (!state.update || state.download) return;
  auto progress = std::make_shared<std::atomic<uint32_t>>(0);
  auto [tx, rx] = make_channel<DownloadResult>();
  // The job takes a copy of the release, since the offer must survive a failed download, and
  // shares the progress counter with the handle stored next. The status line is first written when
  // the frame polls that handle.
  workers.download(std::move(tx), DownloadJob{*state.update, progress, settings::updates_dir()});
  state.download = DownloadHandle{std::move(progress), std::move(rx)};
}

std::string available_text(const OnlineUpdate& u) {
  // Decimal megabytes, not MiB: a size of 12500000 divided by 1e6 gives 12.5.
  std::string text = "Online verfügbar: Version " + u.version + " (" + fixed_text(double(u.size) / 1e6, 1) + " MB)";
  if (!u.notes.empty()) text += " – " + u.notes;
  return text;
}

std::string progress_text(uint32_t thousandths) {
  // Thousandths divided by ten are percent: 500 gives 50.0, shown without decimals.
  return "Lade herunter … " + fixed_text(double(thousandths) / 10.0, 0) + " %";
}

void OnlineWorkers::relay_host(Sender<std::string> status_tx, net::EventSender events_tx, RoomSlot room_slot,
                               StopFlag stop) {
  std::thread(relay::relay_host_session, std::move(status_tx), std::move(events_tx), std::move(room_slot),
              std::move(stop), relay::RelayPace{})
      .detach();
}

void OnlineWorkers::listing(Sender<std::string> status_tx, StopFlag stop, RoomSlot room_slot,
                            std::shared_ptr<Shared<HostedGameInfo>> info) {
  // std::thread calls through a function pointer, where default arguments don't apply, so the pace
  // has to be passed explicitly.
  std::thread(list_hosted_game, std::move(status_tx), std::move(stop), std::move(room_slot), std::move(info),
              ListingPace{})
      .detach();
}

HostedGameInfo hosted_game_info(const std::vector<uint8_t>& slot_states, std::string map, std::string host) {
  HostedGameInfo info{std::move(host), std::move(map), 0, 0};
  uint32_t open = 0;
  for (uint8_t s : slot_states) {
    // Each comparison adds 0 or 1. Slots human, human, computer, open, closed give 3 players and 1
    // open, hence a maximum of 4.
    info.players += s == net::slot_state::Human || s == net::slot_state::Computer;
    open += s == net::slot_state::Open;
  }
  info.max_players = info.players + open;
  return info;
}

void host_on_internet(OnlineState& state, net::Net& net, const OnlineFrame& f, OnlineWorkers& workers) {
  const bool hosting = net.mode == net_mode::HostLobby || net.mode == net_mode::HostGame;
  // 1. The relay room: opened from a hosted lobby, kept through its match.
  if (f.online_lobby && hosting) {
    // A room is opened only in the lobby state; a match that begins without one goes on without
    // one. The event sender must exist, because the relay session gets a copy of it.
    if (!net.relay && net.mode == net_mode::HostLobby && net.event_tx) {
      auto [status_tx, status_rx] = make_channel<std::string>();
      net::RelayHandle handle{net::new_stop_flag(), relay::new_room_slot(), std::move(status_rx)};
      // Room slot and stop flag are copied to the worker before the handle moves into Net, so both
      // sides keep hold of the same two.
      workers.relay_host(std::move(status_tx), *net.event_tx, handle.room_slot, handle.stop);
      net.relay = std::move(handle);
      net.web_status = std::string(kOpeningRoom);
    }
  } else if (net.relay) {
    // The flag is raised before the handle is dropped; afterwards this side could no longer tell
    // the worker to stop. With net.relay empty, step 3 ends the listing in the same frame.
    net.relay->stop->store(true);
    net.relay.reset();
    net.web_status.clear();
  }

  // 2. Its status lines; the last of the frame stays.
  if (net.relay)
    if (auto line = last_line(net.relay->status_rx)) {
      // The room open again in a match: the match's own line.
      const bool in_match = net.mode == net_mode::HostGame && *line == relay::kRoomOpened;
      net.web_status = in_match ? std::string(kMatchViaRelay) : std::move(*line);
    }

  // 3. The listing, while the lobby is open and a room is held.
  if (net.mode == net_mode::HostLobby && net.relay) {
    HostedGameInfo info = hosted_game_info(f.slot_states, f.map_name, f.host_name);
    if (state.listing) {
      // The listing thread reads this record for every attempt, so comparing and replacing it
      // happen under its mutex.
      std::lock_guard lock(state.listing->info->mutex);
      if (!(state.listing->info->value == info)) state.listing->info->value = std::move(info);
    } else {
      auto shared = std::make_shared<Shared<HostedGameInfo>>();
      shared->value = std::move(info);
      auto [status_tx, status_rx] = make_channel<std::string>();
      StopFlag stop = net::new_stop_flag();
      workers.listing(std::move(status_tx), stop, net.relay->room_slot, shared);
      state.listing = ListingHandle{std::move(shared), std::move(stop), std::move(status_rx)};
    }
    // Runs after the relay's lines, so when both have news in one frame the listing's line is the
    // one shown.
    if (auto line = last_line(state.listing->status_rx)) net.web_status = std::move(*line);
  } else if (state.listing) {
    state.listing->stop->store(true);
    // When the lobby turns into a match the room stays, so the listing's last line gives way to
    // the match's. Without a room the status cleared in step 1 stays empty.
    if (net.mode == net_mode::HostGame && net.relay) net.web_status = std::string(kMatchViaRelay);
    state.listing.reset();
  }
}

void online_frame(OnlineState& state, net::Net& net, const OnlineFrame& f, updater::UpdateUi& ui,
                  OnlineWorkers& workers, const std::function<void(updater::UpdateUi&)>& refresh) {
  // 1. The start-up check, decided once.
  if (!state.checked_at_start) {
    // Set even when the conditions below refuse the check, so changing the setting later doesn't
    // trigger a start-up check.
    state.checked_at_start = true;
    if (f.online_updates && (!f.devshot || f.server)) start_update_check(state, workers);
  }

  // 2. The developer scene "updates" opens the panel and fetches what is offered.
  if (f.scene_updates) {
    if (!ui.open && !state.download) refresh(ui);
    if (state.update && !state.download && !state.status.starts_with("Heruntergeladen"))
      start_update_download(state, workers);
  }

  // 3. and 4. Results of the check and the download.
  take_check_result(state, net);
  take_download_result(state, ui, refresh);

  // 5. The internet lobby list while the player searches for games.
  const bool searching = f.phase == Phase::Menu && f.menu_page == 2 && f.lobby_role == 2 &&
                         (net.mode == net_mode::Offline || net.mode == net_mode::ClientLobby) &&
                         !net.own_slot;
  if (searching) {
    state.lobby_timer -= f.dt;
    // The timer keeps falling while a request is pending. If a reply takes longer than the
    // interval, the next request starts in the frame after it is taken.
    if (state.lobby_timer <= 0.0f && !state.lobby_rx) {
      state.lobby_timer = kLobbyListEvery;
      auto [tx, rx] = make_channel<LobbyListResult>();
      workers.lobby_list(std::move(tx));
      state.lobby_rx = std::move(rx);
    }
  } else {
    // Zero makes the next search ask at once instead of waiting out the rest of the interval.
    state.lobby_timer = 0.0f;
    if (!net.web_games.empty()) net.web_games.clear();
  }

  // 6. Its result, used only while the player still searches.
  if (state.lobby_rx) {
    if (std::optional<LobbyListResult> result = state.lobby_rx->try_recv()) {
      // Cleared even when the search has ended: the late reply is dropped, and a later search can
      // send its own request.
      state.lobby_rx.reset();
      if (searching) {
        if (auto* list = std::get_if<LobbyList>(&*result)) {
          net.web_games = std::move(list->games);
          net.web_status.clear();
        } else {
          // Only the status changes; the games from the last good reply stay listed.
          net.web_status = "Internet-Lobby nicht erreichbar (" + std::get<LobbyListFailed>(*result).text + ")";
        }
      }
    }
  }

  // 7. Hosting on the internet.
  host_on_internet(state, net, f, workers);
}

}  // namespace brunvalder::online
