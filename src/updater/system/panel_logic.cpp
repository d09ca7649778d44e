// The UPDATES panel's rules: presses, the restart countdown, texts and which
// buttons can be used.
#include "settings/paths.h"
#include "updater/system/update_panel.h"
#include "util/utf8.h"

namespace brunvalder::updater {

namespace {

// Turns button presses and passing time into changes of UpdateUi and OnlineState, and derives the
// panel's texts and button visibilities from them. update_panel_frame leads: it closes the panel
// outside the menu, counts down to a restart, then hands the presses on to press. Installing,
// restarting, rescanning and going online are reached through UpdateActions, which GameActions
// fills for the game. ui.restart_in ties the parts together: a complete installation sets it, the
// countdown uses it up, and the install and download buttons stay hidden meanwhile.
class GameActions final : public UpdateActions {
 public:
  InstallResult install(const std::filesystem::path& package) override { return install_update_package(package); }
  std::optional<std::string> restart() override {
    return start_successor(settings::exe_path(), running_arguments(), settings::exe_dir());
  }
  void refresh(UpdateUi& ui) override { refresh_update_list(ui); }
  void start_check(online::OnlineState& state) override { online::start_update_check(state); }
  void start_download(online::OnlineState& state) override { online::start_update_download(state); }
};

void press(UpdateUi& ui, online::OnlineState& online, const UBtn& b, UpdateActions& actions) {
  switch (b.action) {
    case kInstall: {
      // A button exists for each of the panel's rows even when the list is shorter, so the row may
      // lie past its end.
      if (b.row >= ui.packages.size()) return;
      // A copy, so the version named in the status does not depend on the list staying as it is
      // during the installation.
      const UpdatePackage package = ui.packages[b.row];
      const InstallResult r = actions.install(package.path);
      if (r.complete()) {
        ui.status = installed_text(package.version, r) + ". Das Spiel startet neu …";
        ui.status_failed = false;
        // The countdown was already handled in this frame, so it starts with the next one: at 0.5
        // seconds per frame 1.5 becomes 1.0, 0.5 and 0.0, and the restart comes in the third frame
        // after the press.
        ui.restart_in = kRestartDelay;
      } else if (r.ok) {
        // Files of the new version are missing: no restart into it, the
        // player reads what happened.
        ui.status = installed_text(package.version, r) + " – bitte das Spiel von Hand neu starten.";
        ui.status_failed = true;
      } else {
        ui.status = "Installation fehlgeschlagen: " + r.error;
        ui.status_failed = true;
      }
      return;
    }
    case kRescan:
      actions.refresh(ui);
      actions.start_check(online);
      return;
    case kClose: ui.open = false; return;
    case kCheckOnline: actions.start_check(online); return;
    case kDownload: actions.start_download(online); return;
    default: return;
  }
}

}  // namespace

UpdateActions& game_actions() {
  static GameActions actions;
  return actions;
}

bool update_panel_frame(UpdateUi& ui, online::OnlineState& online, Phase phase, float dt,
                        const std::vector<UBtn>& presses, UpdateActions& actions) {
  // Done before the presses, so a press in the frame that leaves the menu has no effect. A running
  // countdown goes on even with the panel closed.
  if (phase != Phase::Menu) ui.open = false;

  bool exit = false;
  if (ui.restart_in) {
    *ui.restart_in -= dt;
    if (*ui.restart_in <= 0.0f) {
      // Cleared before the attempt, so a failed restart is not repeated in each following frame
      // and the install buttons can come back.
      ui.restart_in.reset();
      if (const auto failure = actions.restart()) {
        ui.status = *failure + " – bitte das Spiel von Hand neu starten.";
        ui.status_failed = true;
      } else {
        exit = true;
      }
    }
  }

  // open is tested anew for each press: after SCHLIESSEN the remaining presses of the same frame
  // are ignored.
  for (const UBtn& b : presses)
    if (ui.open) press(ui, online, b, actions);
  return exit;
}

std::string version_line() {
  return "Installierte Version: " + std::string(VERSION) + " (" + std::string(PLATFORM) +
         ")\nUpdate-Pakete „brunvalder-update-…zip“ in den Ordner „updates“ neben dem Spiel oder in „Downloads“ "
         "legen.";
}

std::string row_text(const UpdateUi& ui, size_t row) {
  if (row >= ui.packages.size()) return {};
  const UpdatePackage& p = ui.packages[row];
  std::string name = p.path.filename().string();
  // A file name that is not UTF-8 is left blank, while version and notes are still shown. The line
  // break stays either way.
  if (!utf8::valid(name)) name.clear();
  std::string text = "Version " + p.version;
  if (!p.notes.empty()) text += " – " + p.notes;
  return text + "\n" + name;
}

std::string online_line(const online::OnlineState& online, std::string_view base_url) {
  // The server address is shown only as long as the online side has no status of its own.
  if (!online.status.empty()) return online.status;
  return "Online-Updates: " + std::string(base_url);
}

bool install_shown(const UpdateUi& ui, size_t row) { return row < ui.packages.size() && !ui.restart_in; }

bool download_shown(const UpdateUi& ui, const online::OnlineState& online) {
  return online.update && !online.download && !ui.restart_in;
}

}  // namespace brunvalder::updater
