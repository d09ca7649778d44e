// The menu background battle: set-up, demo armies, the frame step.
#include "menu_bg/menu_bg.h"

#include <algorithm>
#include <cmath>
#include <compare>

#include "engine/ecs/app.h"
#include "maps/maps.h"
#include "sim/formation.h"
#include "sim/new_game.h"
#include "sim/research.h"
#include "sim/spawn.h"
#include "sim/tick.h"
#include "util/numeric.h"

namespace brunvalder::menu_bg {

namespace {

// The battle's own generator, apart from the simulation's.
class Lcg {
 public:
  explicit Lcg(uint64_t seed) : s_(seed ^ 0xba771e5u) {}
  // Returns the upper 31 bits of the state. The low bits of such a generator repeat after very
  // short periods, which would show in the small remainders and the single bit that
  // start_menu_battle takes.
  uint64_t next() {
    s_ = s_ * 0x5851f42d4c957f2dull + 0x14057b7ef767814full;
    return s_ >> 33;
  }

 private:
  uint64_t s_;
};

bool is_building(UnitKind k) { return k >= 10 && k <= 16; }

// P normalised; zero when P has no direction.
Vec2 unit_of(Vec2 p) {
  const float len = std::sqrt(p.x * p.x + p.z * p.z);
  // The division comes before the check on purpose: a length so tiny that its inverse overflows is
  // caught by the same test as zero.
  const float inv = 1.0f / len;
  if (len == 0.0f || !std::isfinite(inv)) return {};
  return {p.x * inv, p.z * inv};
}

// P pulled towards the centre by `by`.
Vec2 inward(Vec2 p, float by) {
  const Vec2 u = unit_of(p);
  // A point nearer to the centre than the pull ends up on the far side: (30, 0) pulled by 40
  // becomes (-10, 0).
  return {p.x - u.x * by, p.z - u.z * by};
}

// Clamp that tolerates a bound below zero.
float clamp_to(float v, float h) { return std::fmin(std::fmax(v, -h), h); }

// Finds the densest fight by counting, for every fighter, how many stand within 45 of it, then
// averages the positions around the best one. The cost grows with the square of the fighters,
// which is why step_menu_battle runs it on a timer and not every frame.
void search_fight(const Sim& sim, BgState& state) {
  std::vector<Vec2> fighters;
  for (const auto& u : sim.units)
    if (u.alive && !u.docked && u.target && !is_building(u.kind)) fighters.push_back({u.x, u.z});
  if (fighters.empty()) {
    // With no fight going on the last focus is kept, and the map centre serves only when there is
    // none yet. The focus is therefore set whichever way this returns.
    if (!state.focus) state.focus = Vec2{};
    return;
  }
  size_t best = 0, best_count = 0;
  for (size_t i = 0; i < fighters.size(); ++i) {
    size_t count = 0;
    for (const auto& p : fighters) {
      const float dx = p.x - fighters[i].x, dz = p.z - fighters[i].z;
      if (dx * dx + dz * dz < 2025.0f) ++count;
    }
    // On a tie the earlier fighter stays. Each fighter counts itself, so with finite positions the
    // best count is at least 1 and the division below is sound.
    if (count > best_count) {
      best = i;
      best_count = count;
    }
  }
  Vec2 sum{};
  for (const auto& p : fighters) {
    const float dx = p.x - fighters[best].x, dz = p.z - fighters[best].z;
    // Must be the same test as in the counting loop, because the sum is divided by that loop's
    // count.
    if (dx * dx + dz * dz < 2025.0f) {
      sum.x += p.x;
      sum.z += p.z;
    }
  }
  const float n = static_cast<float>(best_count);
  state.focus = Vec2{sum.x / n, sum.z / n};
}

// Returns the number of units spawned.
size_t reinforce(Sim& sim) {
  const size_t before = sim.units.size();
  for (Index k = 0; k < sim.players.size(); ++k) {
    if (sim.players[k].defeated) continue;
    // The first living building in unit order marks where the reinforcements arrive; a player
    // without one gets none.
    const auto hq = std::find_if(sim.units.begin(), sim.units.end(), [&](const Unit& u) {
      return u.alive && u.owner == k && is_building(u.kind);
    });
    if (hq == sim.units.end()) continue;
    // The position is copied out before spawning, since new units can make the vector reallocate
    // and leave hq dangling.
    const Vec2 c = inward({hq->x, hq->z}, 40.0f);
    spawn_demo_army(sim, k, c.x, c.z, 0.5f);
    std::vector<Index> idle;
    for (Index i = 0; i < sim.units.size(); ++i) {
      const Unit& u = sim.units[i];
      if (u.alive && u.owner == k && u.kind != 0 && !(u.kind >= 9 && u.kind <= 16) && !u.target &&
          std::holds_alternative<OrderIdle>(u.order))
        idle.push_back(i);
    }
    send_demo_attack(sim, k, idle);
  }
  return sim.units.size() - before;
}

void drift_camera(input::CamState& cam, Vec2 focus, float dt) {
  const float r = 0.42f * cam.distance;
  // The camera aims beside the fight, by 0.42 of its distance: 50.4 at the final distance of 120.
  const float gx = focus.x - std::cos(cam.yaw) * r;
  const float gz = focus.z + std::sin(cam.yaw) * r;
  // The share of the remaining gap closed in this frame: a dt of 0.1 gives 0.06. The cap at 1
  // keeps a long step from overshooting.
  const float k = std::fmin(0.6f * dt, 1.0f);
  cam.focus.x = gx * k + cam.focus.x * (1.0f - k);
  cam.focus.z = gz * k + cam.focus.z * (1.0f - k);
  cam.focus.y = cam.focus.y * (1.0f - k);
  cam.target_distance = 120.0f;
  cam.distance += (120.0f - cam.distance) * k;
  cam.pitch += (0.82f - cam.pitch) * k;
}

}  // namespace

Sim start_menu_battle(uint64_t seed) {
  Lcg rng(seed);
  const auto maps = maps::builtin_maps();
  // The draws follow a fixed order (map, teams, then one faction per player), so a seed gives the
  // same choices each time. Inserting a draw changes what follows it.
  const auto& pick = maps[rng.next() % maps.size()];
  const maps::MapDef map = pick.half_size > 300.0f ? maps::scale_map(pick, 300.0f) : pick;

  // Team bit 0: players 0 and 2 against 1 and 3; bit 1: each on their own.
  const uint8_t b = static_cast<uint8_t>(rng.next() & 1u);
  const uint8_t teams[4] = {0, 1, static_cast<uint8_t>(2 * b), static_cast<uint8_t>(2 * b + 1)};
  std::vector<GameSlot> slots(4);
  for (size_t i = 0; i < slots.size(); ++i) {
    slots[i].computer = 1;
    slots[i].faction = static_cast<Faction>(rng.next() % 3);
    slots[i].team = teams[i];
  }

  Sim sim = new_game(slots, kBattleAi, seed, map);
  sim.menu_battle = 1;
  sim.reveal_all = 1;
  for (Index p = 0; p < 4 && p < sim.players.size(); ++p) {
    sim.players[p].gold = 4000.0f;
    sim.players[p].oil = 2000.0f;
    sim.players[p].supply_cap = 200;
    for (ResearchKind r = 0; r < research::Count; ++r) complete_research(sim, p, r);
    // A player without a listed start gets the map centre, which inward leaves in place.
    const Vec2 start = p < sim.starts.size() ? sim.starts[p] : Vec2{};
    const Vec2 c = inward(start, 70.0f);
    // Each army picks its target as it is spawned, so a later player's army can already choose
    // among the earlier armies, but not the other way round.
    spawn_demo_army(sim, p, c.x, c.z, 1.0f);
  }
  sim.notices.clear();
  for (auto& u : sim.units) u.visible = 1;
  return sim;
}

void spawn_demo_army(Sim& sim, Index p, float x0, float z0, float factor) {
  if (!sim.valid_player(p)) return;
  // Keeps units 10 inside the map edge; a map of half size 300 gives 290, which is also the
  // fallback for a missing size.
  const float h = sim.half_size > 1.0f ? sim.half_size - 10.0f : 290.0f;
  const Faction f = sim.players[p].faction;
  std::vector<Index> spawned;
  uint32_t i = 0;
  for (const auto& row : kDemoArmy) {
    // Halves round away from zero, so at a factor of 0.5 a row of 3 yields 2 units and a row of 1
    // still yields 1.
    const auto n = sat_cast<uint64_t>(std::round(static_cast<float>(row.count) * factor));
    for (uint64_t j = 0; j < n; ++j, ++i) {
      // Places units on a spiral with a turn of about 137.5 degrees between neighbours and a
      // radius growing with the square root of i, which spreads them evenly. The index runs on
      // across rows, so later rows lie further out.
      const float a = 2.399f * static_cast<float>(i);
      const float q = 4.0f * std::sqrt(static_cast<float>(i));
      const float x = clamp_to(x0 + std::cos(a) * q, h);
      const float z = clamp_to(z0 + std::sin(a) * q, h);
      spawned.push_back(spawn_unit(sim, p, f, row.kind, x, z));
    }
  }
  send_demo_attack(sim, p, spawned);
}

void send_demo_attack(Sim& sim, Index p, const std::vector<Index>& units) {
  if (units.empty()) return;
  float sx = 0.0f, sz = 0.0f;
  for (Index i : units) {
    // One invalid index cancels the whole order before anything has moved.
    if (!sim.valid_unit(i)) return;
    sx += sim.units[i].x;
    sz += sim.units[i].z;
  }
  const float n = static_cast<float>(units.size());
  const float mx = sx / n, mz = sz / n;

  const uint8_t own_team = sim.team_of(p);
  std::optional<Index> best;
  float best_score = 0.0f;
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    if (!u.alive || u.owner == p || sim.team_of(u.owner) == own_team || u.docked) continue;
    const float dx = u.x - mx, dz = u.z - mz;
    // Buildings count as a fifth closer: one at 100 scores 80 and is chosen over a unit at 85.
    const float score = std::sqrt(dx * dx + dz * dz) * (is_building(u.kind) ? 0.8f : 1.0f);
    // The total order ranks even a NaN score consistently, and equal scores keep the lower index.
    if (!best || std::strong_order(score, best_score) < 0) {
      best = i;
      best_score = score;
    }
  }
  if (!best) return;
  // Only the target's present position is passed on, so the group heads for that spot even if the
  // target moves.
  move_group(sim, units, sim.units[*best].x, sim.units[*best].z, true);
}

FrameReport step_menu_battle(GameRes& game, input::CamState& cam, BgState& state, Phase phase,
                             float delta, double elapsed) {
  FrameReport report;
  if (phase != Phase::Menu || game.sim.menu_battle != 1) return report;

  // A negative or NaN delta becomes 0, and a long frame is cut to 0.1 so that the battle slows
  // down instead of catching up.
  const float dt = delta > 0.0f ? std::fmin(delta, 0.1f) : 0.0f;
  // Splits the frame into ticks of about 0.05 at most: 0.07 becomes two ticks of 0.035. A frame of
  // length 0 still runs one tick.
  const uint32_t n = std::max<uint32_t>(sat_cast<uint32_t>(std::ceil(dt / 0.05f)), 1u);
  for (uint32_t i = 0; i < n; ++i) tick(game.sim, dt / static_cast<float>(n));
  report.ticks = n;

  state.reinforce_timer += dt;
  if (state.reinforce_timer > kReinforceEvery) {
    state.reinforce_timer = 0.0f;
    report.reinforced = true;
    report.reinforcements = reinforce(game.sim);
  }
  // Cleared after the ticks and the reinforcements, so that notices from either do not pile up.
  game.sim.notices.clear();

  if (game.sim.winner || game.sim.time > kBattleLength) {
    report.restarted = true;
    // The end time and the outcome are read before game.replace puts the new battle in their
    // place.
    report.ended_at = game.sim.time;
    report.ended_decided = game.sim.winner.has_value();
    state.restarts += 1;
    // The restart count is mixed in so that restarts at the same elapsed time still get different
    // seeds.
    const uint64_t seed = sat_cast<uint64_t>(elapsed * 1000.0) ^ (state.restarts * 40503u);
    game.replace(start_menu_battle(seed));
    state.reinforce_timer = 0.0f;
    // Drops the old battle's focus, so the search falls back to the centre if nobody is fighting
    // yet.
    state.focus.reset();
    state.scan_timer = kScanEvery;
    search_fight(game.sim, state);
  } else {
    state.scan_timer -= dt;
    if (!state.focus || state.scan_timer <= 0.0f) {
      state.scan_timer = kScanEvery;
      search_fight(game.sim, state);
    }
  }
  // The focus holds a value here, because both branches above run search_fight whenever it is
  // missing.
  drift_camera(cam, *state.focus, dt);
  return report;
}

void MenuBgSystem::operator()(ecs::World& world) {
  const auto& time = world.resource<ecs::Time>();
  step_menu_battle(world.resource<GameRes>(), world.resource<input::CamState>(), state_, world.resource<Phase>(),
                   time.delta, time.elapsed);
}

}  // namespace brunvalder::menu_bg
