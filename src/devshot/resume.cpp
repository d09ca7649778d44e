// The button tests of the harness: leaving a game for the menu and resuming
// it, and the network match's menu.
#include "devshot/resume.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "devshot/devshot.h"
#include "devshot/steps.h"
#include "engine/ecs/app.h"
#include "engine/ui/components.h"
#include "engine/ui/ui.h"
#include "input/input.h"
#include "maps/maps.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "sim/new_game.h"
#include "ui/camera_focus.h"

namespace brunvalder::devshot {

namespace eui = engine::ui;

// The wanted button's code decides which payload fields count. Codes in the default case match on
// the code alone, so callers may leave the payload unset, as the tests do for Menu and Resume.
bool button_matches(const ui::UiButton& b, const ui::UiButton& w) {
  if (b.code != w.code) return false;
  switch (w.code) {
    case ui::act::CardEntry:
    case ui::act::JoinFound:
    case ui::act::SelectionCard:
    case ui::act::SlotState:
    case ui::act::SlotFaction:
    case ui::act::SlotTeam: return b.idx == w.idx;
    case ui::act::Faction:
    case ui::act::MenuPage: return b.arg == w.arg;
    case ui::act::PickMission: return b.idx == w.idx && b.idx2 == w.idx2;
    default: return true;
  }
}

// Works in two passes: the matches are collected first and pressed afterwards, so a press cannot
// disturb the query being walked. Entities without an Interaction are passed over, and 0 is
// returned when nothing matched.
size_t press_ui_button(ecs::World& world, const ui::UiButton& wanted) {
  std::vector<ecs::Entity> hits;
  for (ecs::Entity e : world.query<ui::UiButton>().entities())
    if (world.has<eui::Interaction>(e) && button_matches(*world.get<ui::UiButton>(e), wanted)) hits.push_back(e);
  for (ecs::Entity e : hits) eui::press(world, e);
  return hits.size();
}

uint64_t living_objects(const Sim& sim) {
  return static_cast<uint64_t>(
      std::count_if(sim.units.begin(), sim.units.end(), [](const Unit& u) { return u.alive; }));
}

std::string before_menu_line(float game_time, uint64_t objects) {
  char text[96];
  std::snprintf(text, sizeof text, "TEST vor MENÜ: Spielzeit %.1f, Objekte %llu", static_cast<double>(game_time),
                static_cast<unsigned long long>(objects));
  return text;
}

std::string in_menu_line(std::string_view phase, bool parked) {
  return "TEST im Menü: Phase " + std::string(phase) + ", beiseitegelegt: " + (parked ? "true" : "false");
}

std::string back_line(std::string_view phase, float game_time, float before, uint64_t objects) {
  char text[160];
  // A string_view need not end in a zero byte, so the phase is printed with its explicit length.
  std::snprintf(text, sizeof text, "TEST zurück: Phase %.*s, Spielzeit %.1f (vorher %.1f), Objekte %llu",
                static_cast<int>(phase.size()), phase.data(), static_cast<double>(game_time),
                static_cast<double>(before), static_cast<unsigned long long>(objects));
  return text;
}

void net_menu_frame(ecs::World& world, ResumeState& s, const std::string& prefix) {
  const Phase phase = world.resource<Phase>();
  // The clock stands still outside Playing, so time spent in the lobby does not count towards the
  // two seconds.
  if (phase == Phase::Playing) s.test_clock += world.resource<ecs::Time>().delta;
  if (s.step == 0 && s.test_clock > 2.0f) {
    press_ui_button(world, {ui::act::Menu});
    // The step rises whether or not a button was found, so the press is tried once. The picture
    // follows about a second of play later, which gives the dialog time to appear.
    s.step = 1;
  } else if (s.step == 1 && s.test_clock > 3.0f) {
    std::cout << "TEST Netz-MENÜ: Phase " << phase_name(phase) << std::endl;
    dev_shot(world, prefix, "_netzmenue.png");
    s.step = 2;
  }
}

// A timeline of steps at 1, 5, 6.5, 8 and 10 seconds, with the exit after 11. Each call performs
// at most one step, so even a very long frame cannot skip one or run two together.
void return_test_frame(ecs::World& world, ResumeState& s, const std::string& prefix) {
  // Unlike in net_menu_frame, the clock runs in every phase; otherwise the test would stop once
  // the menu is open.
  s.test_clock += world.resource<ecs::Time>().delta;
  auto& game = world.resource<GameRes>();
  switch (s.step) {
    case 0:
      if (s.test_clock > 1.0f) {
        const AiSettings ai = world.resource<settings::Settings>().ki;
        // The game must be replaced before the camera is focused, since the view is taken from the
        // new game's sim.
        game.replace(quick_start(faction::Menschen, faction::Elfen, ai, 9, maps::builtin_maps()[0]));
        world.resource<Phase>() = Phase::Playing;
        // The view a started game opens with.
        ui::focus_on_first_start(world.resource<input::CamState>(), game.sim);
        s.step = 1;
      }
      break;
    case 1:
      if (s.test_clock > 5.0f) {
        // Saved before MENÜ is pressed, so that step 4 can print it beside the time after
        // resuming.
        s.game_time_before = game.sim.time;
        std::cout << before_menu_line(game.sim.time, living_objects(game.sim)) << std::endl;
        press_ui_button(world, {ui::act::Menu});
        s.step = 2;
      }
      break;
    case 2:
      if (s.test_clock > 6.5f) {
        // Read 1.5 seconds after the press, when the button handling has had time to change the
        // phase and park the game.
        std::cout << in_menu_line(phase_name(world.resource<Phase>()), game.parked != nullptr) << std::endl;
        dev_shot(world, prefix, "_menue.png");
        s.step = 3;
      }
      break;
    case 3:
      if (s.test_clock > 8.0f) {
        press_ui_button(world, {ui::act::Resume});
        s.step = 4;
      }
      break;
    case 4:
      // Two seconds after Resume was pressed, so a running game shows a time somewhat above the
      // remembered one.
      if (s.test_clock > 10.0f) {
        std::cout << back_line(phase_name(world.resource<Phase>()), game.sim.time, s.game_time_before,
                               living_objects(game.sim))
                  << std::endl;
        dev_shot(world, prefix, "_spiel.png");
        s.step = 5;
      }
      break;
    default:
      // The second after the last picture leaves time for it to be written; from then on the exit
      // is sent in each frame.
      if (s.test_clock > 11.0f) send_exit(world);
      break;
  }
}

}  // namespace brunvalder::devshot
