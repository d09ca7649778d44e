// Whole games played by computer players and simulated minutes ahead in one
// frame ("vier", "acht", "team"), a worker mining ("abbau") and nine
// construction sites of the three factions ("bau").
#include <array>

#include "devshot/rules.h"
#include "devshot/scenes.h"
#include "input/input.h"
#include "maps/maps.h"
#include "sim/new_game.h"
#include "sim/spawn.h"
#include "sim/tick.h"

namespace brunvalder::devshot {

namespace {

// Prepares games that need a past or a building site before they are worth a picture. The match
// scenes run thousands of ticks on a local Sim inside a single frame and only then install it, so
// the running program sees just the finished state. The mining and construction scenes install at
// once and let the normal frames play on. After that each scene keeps its camera in place and
// takes its pictures by step and clock.
constexpr float kStep = 0.05f;

// Blocks until all steps are done. At 0.05 seconds a step, 7200 steps are six minutes of game time
// and 4800 are four.
void simulate(Sim& sim, uint64_t steps) {
  for (uint64_t i = 0; i < steps; ++i) tick(sim, kStep);
}

// "vier" and "acht": n computer players on the second built-in map.
void computer_match(Dev& d, uint64_t players, uint64_t steps) {
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next();
    Sim sim = new_game(computer_slots(players), d.ai(), 5, maps::builtin_maps()[1]);
    simulate(sim, steps);
    d.install(std::move(sim));
  }
  d.camera(0.0f, 0.0f, 0.0f, 0.0f, 1.2f, 640.0f);
  if (d.step() == 1 && d.clock() > 4.0f) {
    d.shot("_vier.png");  // both scenes save under this name
    d.next();
  } else if (d.step() == 2 && d.clock() > 5.5f) {
    d.exit();
  }
}

struct BauRow {
  float z, distance, time;
};
// One entry per picture: first the whole site from 150 away, then the rows at z 60, 100 and 140
// from 70. These z values must match the rows bau_game lays out.
constexpr std::array<BauRow, 4> kBauRows = {{{100, 150, 3.0f}, {60, 70, 5.0f}, {100, 70, 7.0f}, {140, 70, 9.0f}}};
constexpr std::array<UnitKind, 3> kBauKinds = {kind::Hq, kind::Yard, kind::Dock};

Sim bau_game(const AiSettings& ai) {
  Sim sim = quick_start(faction::Menschen, faction::Elfen, ai, 3, maps::builtin_maps()[9]);
  // The row is the faction and the column the building kind and its progress. For r = 2, c = 1 a
  // Yard of faction 2 stands at (100, 140) with progress 0.45 and its worker at (86, 134).
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const float x = 60.0f + 40.0f * float(c), z = 60.0f + 40.0f * float(r);
      const Faction f = static_cast<Faction>(r);
      const Index site = spawn_building(sim, 0, f, kBauKinds[c], x, z, false);
      sim.units[site].build_progress = 0.25f + 0.2f * float(c);
      const Index worker = spawn_unit(sim, 0, f, kind::Worker, x - 14.0f, z - 6.0f);
      sim.units[worker].order = OrderConstruct{std::nullopt, site};
    }
  }
  sim.notices.clear();
  return sim;
}

}  // namespace

void scene_vier(Dev& d) { computer_match(d, 4, 7200); }
void scene_acht(Dev& d) { computer_match(d, 8, 4800); }

void scene_team(Dev& d) {
  constexpr std::array<Faction, 5> kFactions = {0, 2, 1, 2, 1};
  // Players 0 and 4 share team 0, which is why the camera later uses start points 0 and 4.
  constexpr std::array<uint8_t, 5> kTeams = {0, 1, 2, 3, 0};
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next();
    Sim sim = new_game(team_slots(kFactions, kTeams, 0, 5), d.ai(), 8, maps::builtin_maps()[0]);
    simulate(sim, 4800);
    // Between the human player and the ally.
    if (sim.starts.size() >= 5) {
      // Read before the game is moved into the harness, as the local Sim must not be used after
      // that.
      const Vec2 a = sim.starts[0], b = sim.starts[4];
      d.cam().focus = {(a.x + b.x) * 0.5f, 0.0f, (a.z + b.z) * 0.5f};
    }
    d.install(std::move(sim));
  }
  auto& cam = d.cam();
  // Sets the angles and distance but not the focus, which would otherwise lose the midpoint chosen
  // in step 0.
  cam.yaw = 0.0f;
  cam.pitch = 1.1f;
  cam.distance = cam.target_distance = 330.0f;
  if (d.step() == 1 && d.clock() > 4.0f) {
    d.shot("_team.png");
    d.next();
  } else if (d.step() == 2 && d.clock() > 5.5f) {
    d.exit();
  }
}

void scene_abbau(Dev& d) {
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next();
    d.install(quick_start(faction::Menschen, faction::Elfen, d.ai(), 21, maps::builtin_maps()[0]));
    d.sim().ai_enabled = 0;
  }
  // Until the staged game is installed, sim() is still the previous one, so nothing below may use
  // it.
  if (d.step() == 0) return;

  const bool gas = env_present(kGasVar);
  const Sim& sim = d.sim();
  const Vec2 start = sim.starts.empty() ? Vec2{} : sim.starts.front();
  auto& cam = d.cam();
  // Without the variable, or when no active source is found, the view follows the first mining
  // worker instead. If nobody is mining either, the focus stays where it was.
  const auto source = gas ? nearest_oil_source(sim.nodes, start.x, start.z) : std::nullopt;
  if (source) {
    const ResourceNode& n = sim.nodes[*source];
    d.camera(n.x, 0.0f, n.z, 2.2f, 0.55f, 34.0f);
  } else {
    if (const auto worker = first_mining_worker(sim)) cam.focus = {sim.units[*worker].x, 0.0f, sim.units[*worker].z};
    cam.yaw = 2.2f;
    cam.pitch = 0.55f;
    cam.distance = cam.target_distance = gas ? 34.0f : 16.0f;
  }

  if ((d.step() == 1 || d.step() == 2) && d.clock() > 0.8f * float(d.step()) + 9.0f) {
    d.numbered_shot("_abbau", d.step());
    d.next();
  } else if (d.step() >= 3 && d.clock() > 12.5f) {
    d.exit();
  }
}

void scene_bau(Dev& d) {
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next();
    d.install(bau_game(d.ai()));
    d.reset_input();
  }
  if (d.step() >= 1 && d.step() <= 4) {
    // Steps 1 to 4 map to entries 0 to 3, so the bounds in the condition protect the array access
    // and must follow its size.
    const BauRow& row = kBauRows[d.step() - 1];
    d.camera(100.0f, 0.0f, row.z, 0.3f, 0.6f, row.distance);
    if (d.clock() > row.time) {
      d.numbered_shot("_bau", d.step());
      d.next();
    }
  } else if (d.step() >= 5 && d.clock() > 10.0f) {
    d.exit();
  }
}

}  // namespace brunvalder::devshot
