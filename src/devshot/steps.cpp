// The shared steps of the scenes.
#include "devshot/steps.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/ecs/app.h"
#include "engine/window/window.h"
#include "input/input.h"
#include "match/match.h"
#include "phase/phase.h"
#include "settings/settings.h"

namespace brunvalder::devshot {

void dev_shot(ecs::World& world, std::string_view prefix, std::string_view suffix) {
  std::string path(prefix);
  path += suffix;
  engine::window::request_screenshot(world, std::move(path));
}

// Takes the game by value and moves it on, so a caller that is done with a large Sim should pass
// it with std::move.
void install_game(ecs::World& world, Sim sim) {
  world.resource<GameRes>().replace(std::move(sim));
  world.resource<Phase>() = Phase::Playing;
  world.resource<Paused>().value = false;
}

void reset_input(ecs::World& world) { world.resource<input::InputState>() = input::InputState{}; }

void place_camera(ecs::World& world, float x, float y, float z, float yaw, float pitch, float distance) {
  match::place_camera(world.resource<input::CamState>(), {{x, y, z}, yaw, pitch, distance});
}

void send_exit(ecs::World& world) {
  auto& exit = world.resource<ecs::AppExit>();
  exit.requested = true;
  exit.code = 0;
}

std::optional<float> parse_env_f32(std::string_view text) {
  // The grammar first: from_chars alone would also take "inf", "nan" and hex.
  size_t i = 0;
  // Moves i past a run of digits and returns how many there were, so 0 means that none stood
  // there.
  const auto digits = [&] {
    const size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Digits on both sides of the point are counted together, so "5." and ".5" pass, while "." and
  // "+-1" do not.
  size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // Empty text leaves here too, which text.front() below relies on.
  if (mantissa == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // An exponent mark needs digits: "1e" is refused, "1e-3" is taken.
    if (digits() == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // from_chars takes no leading '+'.
  const size_t skip = text.front() == '+' ? 1 : 0;
  float value = 0.0f;
  const auto r = std::from_chars(text.data() + skip, text.data() + text.size(), value);
  // Text with correct grammar can still be out of range: "1e99" does not fit a float and gives
  // none.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<size_t> map_position(const std::vector<maps::MapDef>& maps, std::string_view name) {
  for (size_t i = 0; i < maps.size(); ++i)
    if (maps[i].name == name) return i;
  return std::nullopt;
}

bool env_present(const char* name) { return std::getenv(name) != nullptr; }

GameRes& Dev::game() { return world.resource<GameRes>(); }
// Looked up anew on each call, so a scene sees the new game right after install.
Sim& Dev::sim() { return game().sim; }
input::CamState& Dev::cam() { return world.resource<input::CamState>(); }
input::InputState& Dev::input() { return world.resource<input::InputState>(); }
settings::Settings& Dev::settings() { return world.resource<settings::Settings>(); }
// Returns a copy, so changing it does not alter the settings.
AiSettings Dev::ai() { return settings().ki; }

// Without `restart` the clock runs on and the next wait counts from an earlier point; with it the
// wait counts from this step. A scene's time limits fit only one of the two.
void Dev::next(bool restart) {
  ++state.step;
  if (restart) state.clock = 0.0f;
}

// The number is not padded: "_w" and 3 give "_w3.png", and a 10 would sort before a 2.
void Dev::numbered_shot(std::string_view name, uint64_t n) {
  std::string suffix(name);
  suffix += std::to_string(n);
  suffix += ".png";
  shot(suffix);
}

}  // namespace brunvalder::devshot
