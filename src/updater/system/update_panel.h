// The UPDATES panel: a modal overlay of the main menu that states the
// installed version, shows the online check with ONLINE SUCHEN and
// HERUNTERLADEN, lists up to four local packages with INSTALLIEREN, a status
// line, NEU SUCHEN and SCHLIESSEN; after an installation it restarts the
// program with the same arguments.
//
// Registered under the names below: setup_update_ui in the start-up group of
// the screens' set-up systems, update_ui_system as the last of the screen
// systems before the host-address typing. The menu opens the panel through
// the hooks that setup_update_ui puts into its PanelHooks.
//
// The panel's rules are pure functions over UpdateUi and OnlineState, so
// that they can be tested without a window; the systems apply them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ecs/world.h"
#include "engine/ui/ui.h"
#include "online/online.h"
#include "phase/phase.h"
#include "ui/palette.h"
#include "updater/updater.h"

namespace brunvalder::updater {

inline constexpr const char* kSetupUpdateUi = "brunvalder::updater::setup_update_ui";
inline constexpr const char* kUpdateUiSystem = "brunvalder::updater::update_ui_system";

inline constexpr size_t kPanelRows = 4;
inline constexpr float kRestartDelay = 1.5f;

// The panel's accent (frame, title, buttons, the online line), the status
// line's colour, and the colour of either line when it tells of a failure.
inline constexpr engine::ui::Color kAccent = engine::ui::Color::srgba(0.17f, 0.52f, 0.26f, 1.0f);
inline constexpr engine::ui::Color kStatusColour = engine::ui::Color::srgba(1.0f, 0.85f, 0.5f, 1.0f);
inline constexpr engine::ui::Color kFailureRed = brunvalder::ui::kWarningRed;

// ---- Components ------------------------------------------------------------------

// The panel's full-window root.
struct URoot {};

// What a panel text shows.
struct UText {
  enum class Kind : uint8_t { Row, Status, Online };
  Kind kind = Kind::Status;
  uint32_t row = 0;  // Row: 0..3
};

// What a panel button does.
struct UBtn {
  uint32_t action = 0;
  uint32_t row = 0;  // Install: the package row
};
inline constexpr uint32_t kInstall = 0, kRescan = 1, kClose = 2, kCheckOnline = 3, kDownload = 4;

// ---- Building ---------------------------------------------------------------------

// One panel button: padding 16/8, a 1 px border in the colour at alpha 0.7,
// filled with the colour (light label) or near-black (label in the colour).
void spawn_update_button(ecs::World& world, ecs::Entity parent, engine::ui::Color colour, engine::ui::FontHandle font,
                         std::string_view label, uint32_t action, uint32_t row, bool filled);

// Start-up: loads the two fonts, spawns the panel, hidden, and fills the
// menu's PanelHooks: "UPDATES" opens the panel (refresh_update_list) and the
// menu's buttons rest while it is open.
void setup_update_ui(ecs::World& world);

// ---- Behaviour -----------------------------------------------------------------

// What the panel does outside itself. The game's own installs into the
// program folder and restarts the running program; tests put their own.
class UpdateActions {
 public:
  virtual ~UpdateActions() = default;
  virtual InstallResult install(const std::filesystem::path& package) = 0;
  // Starts the successor; nothing when it runs, else the failure message.
  virtual std::optional<std::string> restart() = 0;
  virtual void refresh(UpdateUi& ui) = 0;
  virtual void start_check(online::OnlineState& state) = 0;
  virtual void start_download(online::OnlineState& state) = 0;
};
UpdateActions& game_actions();

// Which actions the panel's system uses; without this resource, the game's.
struct UpdateActionsRes {
  UpdateActions* actions = nullptr;
};

// Leaving the menu, the restart countdown and the presses of one frame.
// True when the program is to end (its successor runs).
bool update_panel_frame(UpdateUi& ui, online::OnlineState& online, Phase phase, float dt,
                        const std::vector<UBtn>& presses, UpdateActions& actions);

// Texts and visibilities of the open panel.
std::string version_line();
std::string row_text(const UpdateUi& ui, size_t row);
std::string online_line(const online::OnlineState& online, std::string_view base_url);
bool install_shown(const UpdateUi& ui, size_t row);
bool download_shown(const UpdateUi& ui, const online::OnlineState& online);

// Per frame: the behaviour above, the root's display, and while open every
// text and button visibility (written only when they change).
void update_ui_system(ecs::World& world);

// ---- Restart ------------------------------------------------------------------------

// The running program's arguments after the program name (/proc/self/cmdline).
std::vector<std::string> running_arguments();

// Starts `program` with the arguments in `folder`, inheriting the environment
// and the standard streams, and does not wait for it. Nothing when it runs,
// else "Neustart fehlgeschlagen: {}" (or the reason the program is unknown).
std::optional<std::string> start_successor(const std::filesystem::path& program, const std::vector<std::string>& args,
                                           const std::filesystem::path& folder);

}  // namespace brunvalder::updater
