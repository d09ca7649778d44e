// The match scene shared by world_shot and world_bench.
#include "match_scene.h"

#include <charconv>
#include <cmath>

#include "engine/render/render.h"
#include "engine/window/window.h"
#include "maps/maps.h"
#include "menu_bg/menu_bg.h"
#include "phase/phase.h"
#include "settings/paths.h"
#include "shell/app.h"
#include "sim/new_game.h"
#include "sim/orders.h"
#include "sim/spawn.h"
#include "sim/tick.h"
#include "world/main_cam.h"

namespace brunvalder::worldbench {

namespace render = brunvalder::engine::render;
namespace window = brunvalder::engine::window;

namespace {

// Rich and patient computer players: they build up before they fight.
constexpr AiSettings kBuilders = {3, 60, 1000, 200, 0, 1, 1};
constexpr float kStep = 0.05f;

}  // namespace

uint64_t alive_count(const Sim& sim) {
  uint64_t n = 0;
  for (const Unit& u : sim.units) n += u.alive;
  return n;
}

Sim make_match(const MatchOptions& o) {
  const auto maps = maps::builtin_maps();
  // Map numbers start at 1: 0 gives the first map, and a number past the end gives the last.
  const maps::MapDef& map = maps.at(std::clamp<uint32_t>(o.map, 1, static_cast<uint32_t>(maps.size())) - 1);
  std::vector<GameSlot> slots;
  for (uint32_t i = 0; i < o.players; ++i) {
    GameSlot s;
    s.computer = 1;
    s.faction = static_cast<Faction>(i % 3);
    // A team of its own for each slot, so no two players start as allies.
    s.team = static_cast<uint8_t>(i);
    slots.push_back(s);
  }
  // The shift and the set low bit give an odd, nonzero seed: 0 becomes 1, 3 becomes 7.
  Sim sim = new_game(slots, kBuilders, o.seed << 1 | 1, map);
  // Ten minutes make 600 / 0.05 = 12000 ticks; a winner ends the loop sooner.
  const auto steps = static_cast<uint64_t>(o.minutes * 60.0f / kStep);
  for (uint64_t i = 0; i < steps && !sim.winner; ++i) tick(sim, kStep);
  // Armies around the start points until the wanted count is reached.
  for (uint32_t round = 0; alive_count(sim) < o.units && round < 64; ++round) {
    // The count is checked again before each player, so the total overshoots by one army at most.
    // The limit of 64 rounds ends the loop even if spawning adds nothing.
    for (Index p = 0; p < sim.players.size() && alive_count(sim) < o.units; ++p) {
      const Vec2 at = p < sim.starts.size() ? sim.starts[p] : Vec2{};
      // Six tenths of the start's coordinates: a start at (100, 50) puts the army at (60, 30),
      // nearer the origin.
      menu_bg::spawn_demo_army(sim, p, at.x * 0.6f, at.z * 0.6f, 1.0f);
    }
  }
  return sim;
}

namespace {

// The mean place of a player's units and buildings.
glm::vec3 focus_point(const Sim& sim, uint32_t player) {
  glm::vec3 focus{0.0f};
  float n = 0.0f;
  for (const Unit& u : sim.units)
    if (u.alive && u.owner == player) {
      focus += glm::vec3(u.x, -4.0f, u.z);
      n += 1.0f;
    }
  // A player with nothing alive gets the origin instead of a division by zero.
  return n > 0.0f ? focus / n : focus;
}

}  // namespace

void set_off_explosion(ecs::World& world, float size, uint32_t player) {
  auto* game = &world.resource<GameRes>();
  const glm::vec3 p = focus_point(game->sim, player);
  game->sim.events.push_back(SimEvent::explosion(p.x, p.y + 1.0f, p.z, size, 1.0f, 0.67f, 0.33f));
  for (uint8_t cls = 0; cls < 9; ++cls) {
    // Steps of 0.7 radians spread the nine impacts over a circle of radius 12; the last, at 5.6,
    // stops short of a full turn, so none coincide.
    const float a = 0.7f * static_cast<float>(cls);
    game->sim.events.push_back(SimEvent::impact(cls, cls % 3, p.x + 12.0f * std::cos(a), p.y + 1.5f,
                                                p.z + 12.0f * std::sin(a), 1.2f));
  }
}

void start_site(ecs::World& world, uint8_t kind, uint32_t player) {
  Sim& sim = world.resource<GameRes>().sim;
  // Must come before sim.players is indexed below.
  if (!sim.valid_player(player)) return;
  const glm::vec3 p = focus_point(sim, player);
  const Index site = spawn_building(sim, player, sim.players[player].faction, kind, p.x + 22.0f, p.z + 8.0f, false);
  int workers = 0;
  for (Index i = 0; i < sim.units.size() && workers < 3; ++i)
    if (sim.units[i].alive && sim.units[i].owner == player && sim.units[i].kind == 0) {
      assign_to_site(sim, i, site);
      ++workers;
    }
}

void aim_camera(ecs::World& world, float distance, uint32_t player) {
  const glm::vec3 focus = focus_point(world.resource<GameRes>().sim, player);
  world.each<world::MainCam, render::Transform>([&](ecs::Entity, world::MainCam&, render::Transform& t) {
    // The offset vector is about 1.06 long, so a distance of 260 puts the camera some 275 units
    // from the focus.
    t.translation = focus + glm::vec3(0.35f, 0.8f, 0.6f) * distance;
    t.look_at(focus, {0, 1, 0});
  });
}

void assemble(ecs::App& app, const MatchOptions& o, Sim match) {
  window::RunnerConfig cfg;
  cfg.title = "Brunvalder – Weltansicht";
  cfg.width = o.width;
  cfg.height = o.height;
  // With vsync on, frame times would be tied to the display's refresh rate.
  cfg.vsync = false;
  cfg.resizable = false;
  cfg.fixed_delta = o.fixed_delta;
  window::install_window_runner(app, cfg);
  if (o.no_driver_limits) app.insert_resource(render::DriverLimits{});
  startup::AppOptions options;
  options.asset_root = settings::asset_root();
  options.seed = o.seed;
  startup::assemble_app(app, options);

  ecs::World& world = app.world();
  if (!o.menu) {
    match.reveal_all = 1;
    // Comes after assemble_app, because the game resource has to exist before its match can be
    // replaced. In menu mode the passed match is dropped unused.
    world.resource<GameRes>().replace(std::move(match));
    world.insert_resource(Phase::Playing);
  }
  // Copied into locals for the lambda to capture by value, since it runs long after the reference
  // `o` may have gone.
  const float distance = o.camera_distance;
  const uint32_t player = o.focus_player;
  if (!o.menu)
    app.add_update(ecs::Group::single("worldbench::camera",
                                    [distance, player](ecs::World& w) { aim_camera(w, distance, player); })
                     .after("brunvalder::world::sync_world"));
}

bool parse_u32(const std::string& s, uint32_t& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be consumed, so "12x" fails, though `out` then already holds 12. Empty,
  // negative or too large input fails and leaves `out` unchanged.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parse_float(const std::string& s, float& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars also accepts "inf" and "nan", hence the finite check.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

}  // namespace brunvalder::worldbench
