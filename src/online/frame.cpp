// The online status system's frame and the starts of its workers.
#include <thread>

#include "online/online.h"
#include "settings/paths.h"
#include "util/numeric.h"
#include "util/utf8.h"

namespace brunvalder::online {

namespace {

class ThreadWorkers final : public OnlineWorkers {
 public:
  void check(Sender<UpdateCheckResult> tx) override { std::thread(check_for_update, std::move(tx)).detach(); }
  void download(Sender<DownloadResult> tx, DownloadJob job) override {
    std::thread(download_update, std::move(tx), std::move(job)).detach();
  }
  void lobby_list(Sender<LobbyListResult> tx) override { std::thread(fetch_lobby_list, std::move(tx)).detach(); }
};

// The file name of a path as text; invalid bytes become U+FFFD.
std::string file_name_text(const std::filesystem::path& p) {
  const std::string name = p.filename().string();
  return utf8::valid(name) ? name : utf8::encode(utf8::decode(name));
}

void take_check_result(OnlineState& state, net::Net& net) {
  if (!state.check_rx) return;
  std::optional<UpdateCheckResult> result = state.check_rx->try_recv();
  if (!result) return;
  state.check_rx.reset();
  if (auto* found = std::get_if<UpdateAvailable>(&*result)) {
    state.status = available_text(found->update);
    net.online_version = found->update.version;
    state.update = std::move(found->update);
  } else if (std::holds_alternative<NoNewerVersion>(*result)) {
    state.status = "Online: keine neuere Version als " + std::string(updater::VERSION) + ".";
    state.update.reset();
    net.online_version.reset();
  } else {
    state.status = "Update-Server nicht erreichbar (" + std::get<CheckFailed>(*result).text + ").";
  }
}

void take_download_result(OnlineState& state, updater::UpdateUi& ui,
                          const std::function<void(updater::UpdateUi&)>& refresh) {
  if (!state.download) return;
  std::optional<DownloadResult> result = state.download->rx.try_recv();
  if (!result) {
    state.status = progress_text(state.download->progress->load(std::memory_order_relaxed));
    return;
  }
  state.download.reset();
  if (auto* failed = std::get_if<DownloadFailed>(&*result)) {
    state.status = "Download fehlgeschlagen: " + failed->text;
    return;
  }
  state.update.reset();
  state.status = "Heruntergeladen und geprüft: " + file_name_text(std::get<DownloadDone>(*result).path) +
                 ". Jetzt INSTALLIEREN drücken.";
  refresh(ui);
}

}  // namespace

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
}

void start_update_download(OnlineState& state, OnlineWorkers& workers) {
  if (!state.update || state.download) return;
  auto progress = std::make_shared<std::atomic<uint32_t>>(0);
  auto [tx, rx] = make_channel<DownloadResult>();
  workers.download(std::move(tx), DownloadJob{*state.update, progress, settings::updates_dir()});
  state.download = DownloadHandle{std::move(progress), std::move(rx)};
}

std::string available_text(const OnlineUpdate& u) {
  std::string text = "Online verfügbar: Version " + u.version + " (" + fixed_text(double(u.size) / 1e6, 1) + " MB)";
  if (!u.notes.empty()) text += " – " + u.notes;
  return text;
}

std::string progress_text(uint32_t thousandths) {
  return "Lade herunter … " + fixed_text(double(thousandths) / 10.0, 0) + " %";
}

void host_on_internet(OnlineState&, net::Net&) {}

void online_frame(OnlineState& state, net::Net& net, const OnlineFrame& f, updater::UpdateUi& ui,
                  OnlineWorkers& workers, const std::function<void(updater::UpdateUi&)>& refresh) {
  // 1. The start-up check, decided once.
  if (!state.checked_at_start) {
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
    if (state.lobby_timer <= 0.0f && !state.lobby_rx) {
      state.lobby_timer = kLobbyListEvery;
      auto [tx, rx] = make_channel<LobbyListResult>();
      workers.lobby_list(std::move(tx));
      state.lobby_rx = std::move(rx);
    }
  } else {
    state.lobby_timer = 0.0f;
    if (!net.web_games.empty()) net.web_games.clear();
  }

  // 6. Its result, used only while the player still searches.
  if (state.lobby_rx) {
    if (std::optional<LobbyListResult> result = state.lobby_rx->try_recv()) {
      state.lobby_rx.reset();
      if (searching) {
        if (auto* list = std::get_if<LobbyList>(&*result)) {
          net.web_games = std::move(list->games);
          net.web_status.clear();
        } else {
          net.web_status = "Internet-Lobby nicht erreichbar (" + std::get<LobbyListFailed>(*result).text + ")";
        }
      }
    }
  }

  // 7. Hosting on the internet.
  host_on_internet(state, net);
}

}  // namespace brunvalder::online
