// The unit models: every kind of the three factions side by side ("nah"), a
// tour of the model show ("schau"), and the STL export and import of the
// settings screen with a copied and a broken file ("stl").
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "devshot/rules.h"
#include "devshot/scenes.h"
#include "input/input.h"
#include "maps/maps.h"
#include "settings/settings.h"
#include "sim/model_show.h"
#include "sim/new_game.h"
#include "sim/spawn.h"
#include "sim/tables.h"
#include "stl/model_files.h"

namespace brunvalder::devshot {

namespace {

// Direction and length of the walk of "nah" with BRUNVALDER_DEVMOVE.
constexpr float kWalkX = 0.78332692f, kWalkZ = 0.62160999f;
// This is the unit direction above times 400 (0.78332692 * 400 = 313.33), so a walking unit's
// target lies 400 units ahead along its starting velocity. If one pair changes, the other must
// change with it, or the unit turns away from its first heading.
constexpr float kWalkToX = 313.33078f, kWalkToZ = 248.644f;

// Ground point the camera looks at and its distance from it.
struct ShowStop {
  float x, z, distance;
};
// Step n of "schau" reads entry n - 1, and the scene's upper bound of 8 is written out there, so
// the two must change together.
constexpr std::array<ShowStop, 8> kShowStops = {{{-40, -45, 420},
                                                 {-160, -140, 150},
                                                 {120, -140, 120},
                                                 {120, -15, 120},
                                                 {120, 110, 120},
                                                 {-100, 205, 230},
                                                 {-195, 200, 110},
                                                 {-195, 250, 100}}};

// The three factions' units of one kind side by side at (120, 120).
Sim closeup_game(const AiSettings& ai, UnitKind k, bool walk) {
  // The radius scales the gaps: neighbours' centres are 2.7 radii plus 3 apart. A kind of radius 2
  // gives 8.4, so the three stand at x = 111.6, 120 and 128.4.
  const float r = kind_stats(k).radius;
  Sim sim = quick_start(faction::Menschen, faction::Elfen, ai, 3, maps::builtin_maps()[9]);
  sim.notices.clear();
  const float spacing = 2.7f * r + 3.0f;
  // j is both the faction and the place in the row. All three units belong to player 0, whatever
  // that player's own faction is.
  for (Faction j = 0; j < 3; ++j) {
    const Index i = spawn_unit(sim, 0, j, k, 120.0f + (float(j) - 1.0f) * spacing, 120.0f);
    Unit& u = sim.units[i];
    u.facing = 0.9f;
    if (walk) {
      // The velocity is set along with the order, so the unit starts at full speed. Each target is
      // relative to the unit's own place, which keeps the three walking in parallel.
      u.velocity = {u.speed * kWalkX, u.speed * kWalkZ};
      u.order = OrderMove{u.x + kWalkToX, u.z + kWalkToZ, 0};
    } else {
      u.order = OrderHold{};
    }
    // Both heights go to 0, the height the close-up camera looks at.
    u.height = 0.0f;
    u.base_height = 0.0f;
  }
  return sim;
}

// Ends with next(true), so a caller must not advance the step for the set-up itself. The camera
// distance grows with the radius: radius 2 gives 6.5 * 2 + 6 = 19.
void set_up_closeup(Dev& d, UnitKind k, float yaw) {
  const float r = kind_stats(k).radius;
  d.install(closeup_game(d.ai(), k, env_text(kMoveVar).has_value()));
  d.reset_input();
  d.camera(120.0f, 0.0f, 120.0f, yaw, 0.5f, 6.5f * r + 6.0f);
  d.next(true);
}

// The whole content; a failed write is the caller's to ignore.
std::error_code write_broken_file(const std::filesystem::path& path) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << "kaputt";
  // Closed before the check, because buffered text may reach the disk only now and a late failure
  // would otherwise be missed. A file that never opened also ends up as io_error.
  f.close();
  return f ? std::error_code{} : std::make_error_code(std::errc::io_error);
}

void show_settings_page(Dev& d, bool open) {
  d.world.resource<settings::SettingsOpen>().open = open;
}

}  // namespace

// Kind i is set up at step 2i + 1 and photographed at step 2i + 2. The first kind is the
// exception: step 0 advances to 1 and sets it up in the same frame, so the scene continues at step
// 2.
void scene_nah(Dev& d) {
  const std::optional<std::string> filter = env_text(kKindVar);
  const std::vector<UnitKind> kinds =
      kinds_matching(CLOSEUP_KINDS, filter ? std::optional<std::string_view>(*filter) : std::nullopt);
  const std::optional<std::string> yaw_text = env_text(kYawVar);
  const float yaw = (yaw_text ? parse_env_f32(*yaw_text) : std::nullopt).value_or(0.0f);

  if (d.step() == 0) {
    if (d.clock() > 1.0f) {
      d.next(true);
      if (!kinds.empty()) set_up_closeup(d, kinds[0], yaw);
    }
    return;
  }
  const uint64_t s = d.step();
  const uint64_t i = (s - 1) / 2;
  // Reached after the last kind, and also at step 1 when the filter matches no kind at all.
  if (i >= kinds.size()) {
    if (d.clock() > 1.0f) d.exit();
    return;
  }
  const UnitKind k = kinds[i];
  if (s % 2 == 1) {
    set_up_closeup(d, k, yaw);
  } else if (d.clock() > 1.6f) {
    char number[4];
    std::snprintf(number, sizeof number, "%02u", unsigned(closeup_number(k)));
    d.shot("_" + std::string(number) + "_" + std::string(unit_kind_name(k)) + ".png");
    d.next(true);
  }
}

void scene_schau(Dev& d) {
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next();
    d.install(setup_model_show());
    d.reset_input();
  }
  if (d.step() >= 1 && d.step() <= 8) {
    const ShowStop& stop = kShowStops[d.step() - 1];
    d.camera(stop.x, 0.0f, stop.z, 0.0f, 0.9f, stop.distance);
    // The clock is not restarted between stops, so these are times since the scene's start: the
    // first picture is due after 3.0 s, the eighth after 11.4 s.
    if (d.clock() > 1.2f * float(d.step() - 1) + 3.0f) {
      d.numbered_shot("_s", d.step());
      d.next();
    }
  } else if (d.step() >= 9 && d.clock() > 14.1f) {
    d.exit();
  }
}

void scene_stl(Dev& d) {
  auto& ui = d.world.resource<settings::SettingsUi>();
  switch (d.step()) {
    case 0:
      if (d.clock() > 1.0f) {
        show_settings_page(d, true);
        ui.tab = 4;  // "IMPORT / EXPORT"
        // Request 0 comes before step 1 copies from the export folder; request 1 follows in step
        // 2, once both prepared files have been written to the import folder.
        ui.model_request = 0;
        d.next(true);
      }
      break;
    case 1:
      if (d.clock() > 2.0f) {
        d.shot("_stl1.png");
        // A Heavy's exported model as the import of the Fighter, and a file
        // the import must refuse. Failures show in the import's status.
        const auto import_dir = stl::models_import_dir();
        std::error_code ec;
        // Overwriting lets the scene run again over the files of an earlier run. The error_code
        // form reports a missing source without throwing, so the scene carries on to the next
        // step.
        std::filesystem::copy_file(stl::models_export_dir() / stl::model_file_name(0, kind::Heavy),
                                   import_dir / stl::model_file_name(0, kind::Fighter),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        (void)write_broken_file(import_dir / "falsch.stl");
        d.next(true);
      }
      break;
    case 2:
      if (d.clock() > 0.5f) {
        ui.model_request = 1;
        d.next(true);
      }
      break;
    case 3:
      if (d.clock() > 1.5f) {
        d.shot("_stl2.png");
        d.next(true);
      }
      break;
    case 4:
      if (d.clock() > 0.5f) {
        // The settings page is closed before the model show is installed, so it does not cover the
        // third picture.
        show_settings_page(d, false);
        d.install(setup_model_show());
        d.reset_input();
        d.camera(-205.0f, 0.0f, -165.0f, 0.3f, 0.6f, 60.0f);
        d.next(true);
      }
      break;
    case 5:
      if (d.clock() > 2.5f) {
        d.shot("_stl3.png");
        d.next(true);
      }
      break;
    default:
      if (d.clock() > 1.0f) d.exit();
      break;
  }
}

}  // namespace brunvalder::devshot
