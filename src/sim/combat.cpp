// Target choice, the combat step of mobile units, the Turret step and one attack.
#include "sim/combat.h"

#include <algorithm>
#include <cmath>

#include "sim/fog.h"
#include "sim/geometry.h"
#include "sim/rng.h"
#include "sim/tables.h"
#include "sim/tick_phases.h"
#include "util/check.h"

namespace brunvalder {

namespace {

// Class 6 is left out although it lies inside the range 3 to 8, so this cannot become a simple
// range test.
bool air_class(uint8_t c) { return c == 3 || c == 4 || c == 5 || c == 7 || c == 8; }

// Buildings are decided first, so their radius plays no part. For a Torpedo against units, a
// radius of 2.4 gives 0.4, 2.5 gives 1.0 and 3.0 gives 1.8.
float damage_factor(const Unit& a, const Unit& t) {
  const bool building = t.is_building();
  switch (a.kind) {
    case kind::Torpedo:
      if (building) return 1.0f;
      if (t.radius >= 3.0f) return 1.8f;
      if (t.radius < 2.5f) return 0.4f;
      return 1.0f;
    case kind::Bomber:
      return building ? 2.5f : 0.6f;
    case kind::Frigate:
      if (building) return 0.8f;
      return t.radius < 2.5f ? 2.0f : 0.8f;
    default:
      return 1.0f;
  }
}

float shot_speed(uint8_t c) {
  switch (c) {
    case 3:
      return 75.0f;
    case 4:
      return 95.0f;
    case 5:
      return 55.0f;
    case 6:
      return 42.0f;
    case 7:
      return 50.0f;
    default:
      return 120.0f;
  }
}

float shot_size(const Unit& a) {
  if (a.is_building()) return 1.1f;
  switch (a.kind) {
    case kind::Bomber:
      return 1.4f;
    case kind::Capital:
      return 1.6f;
    case kind::Torpedo:
      return 1.3f;
    case kind::Cruiser:
      return 1.8f;
    default:
      return 1.0f;
  }
}

// Idle is absent because combat_step has already turned an idle unit with a target into an attack
// move before it asks.
bool engages(const Order& o) {
  switch (o.index()) {
    case order::AttackMove:
    case order::AttackUnit:
    case order::Hold:
    case order::Patrol:
      return true;
    default:
      return false;
  }
}

// AttackUnit is absent because its target comes from the order itself, not from a search.
bool searches(const Order& o) {
  switch (o.index()) {
    case order::Idle:
    case order::AttackMove:
    case order::Hold:
    case order::Patrol:
      return true;
    default:
      return false;
  }
}

}  // namespace

// A Carrier is judged by the class of its faction's drones, not by its own.
bool may_take_air(const Unit& u) {
  if (u.kind == kind::Capital) return true;
  if (u.kind == kind::Carrier || u.kind == kind::Drone)
    return u.faction == faction::Elfen || air_class(kind_class(u.faction, kind::Drone));
  return air_class(kind_class(u.faction, u.kind));
}

namespace {

// The scan's test and score of one candidate; false when it is no target.
struct Scorer {
  // Holds references to the match and the seeker, so it must not outlive the scan. The seeker's
  // air ability and team are worked out once, as they are the same for each candidate.
  const Sim& sim;
  const Unit& seeker;
  float reach;
  bool air;
  uint8_t team;

  Scorer(const Sim& s, const Unit& u, float r)
      : sim(s), seeker(u), reach(r), air(may_take_air(u)), team(s.team_of(u.owner)) {}

  // out is written only when the result is true; callers must not read it otherwise.
  bool score(Index j, float& out) const {
    const Unit& c = sim.units[j];
    if (!c.alive || c.owner == seeker.owner || c.docked) return false;
    if (sim.team_of(c.owner) == team) return false;
    if (!air && c.is_flyer()) return false;
    const float d2 = dist2(seeker.x, seeker.z, c.x, c.z);
    const float outer = reach + c.radius;
    if (d2 > outer * outer) return false;
    const bool building = c.is_building();
    if (!building && !sim.swamps.empty()) {
      const float s = swamp_intensity(sim.swamps, c.x, c.z);
      // A swamp hides units but not buildings. At intensity 1 it halves the reach: with reach 20
      // and radius 3 the unit is seen up to 13 from the seeker instead of 23.
      const float hidden = c.radius + reach * (1.0f - 0.5f * s);
      if (d2 > hidden * hidden) return false;
    }
    // Unarmed targets get a penalty that grows with the square of the reach; a Carrier counts as
    // armed even without damage of its own. At reach 20 an unarmed unit gets 150 and an unarmed
    // building 400, so a building 5 away scores 425 and loses to an armed unit 20 away with 400.
    float w = 0.0f;
    if (!(c.damage > 0.0f) && c.kind != kind::Carrier) w = building ? 400.0f : 150.0f;
    out = d2 + w * (reach * reach) / 400.0f;
    return true;
  }
};

// Strictly lower score wins; equal scores keep the earlier index. With
// `any_order` the candidates may come unsorted: scores of finite positions
// are never NaN, so (score, index) is a strict order and gives the same unit.
template <class Indices>
std::optional<Index> best_of(const Scorer& sc, const Indices& candidates, bool any_order) {
  std::optional<Index> best;
  float best_score = 0.0f;
  for (Index j : candidates) {
    float score;
    if (!sc.score(j, score)) continue;
    if (!best || score < best_score || (any_order && score == best_score && j < *best)) {
      best = j;
      best_score = score;
    }
  }
  return best;
}

// A range of plain indexes, so the full scan needs no list of candidates.
struct AllUnits {
  size_t n;
  struct It {
    Index i;
    Index operator*() const { return i; }
    It& operator++() {
      ++i;
      return *this;
    }
    bool operator!=(const It& o) const { return i != o.i; }
  };
  It begin() const { return {0}; }
  It end() const { return {n}; }
};

// Grid cells hold targets up to this far from a search square's edge.
constexpr float kTargetCell = 24.0f;

}  // namespace

// Candidates come in rising index order, so equal scores keep the lowest index. find_target_near
// must arrive at the same unit.
std::optional<Index> find_target(const Sim& sim, const Unit& seeker, float reach) {
  return best_of(Scorer(sim, seeker, reach), AllUnits{sim.units.size()}, false);
}

TargetIndex::TargetIndex(const Sim& sim) : grid(sim.effective_half_size(), kTargetCell) {
  grid.reserve(sim.units.size());
  for (Index i = 0; i < sim.units.size(); ++i)
    if (sim.units[i].alive) update(i, sim.units[i]);
}

// The grid knows only the positions given here, so a unit that moves has to be passed in again
// before a search can rely on it.
void TargetIndex::update(Index i, const Unit& u) {
  if (grid.contains(i)) {
    grid.move(i, u.x, u.z);
  } else {
    grid.insert(i, u.x, u.z);
  }
  // The maximum never shrinks. After a large unit is gone, searches gather more candidates than
  // needed but miss none.
  if (u.radius > max_radius) max_radius = u.radius;
}

// The search widens by the largest radius because the scorer measures to a target's edge: reach 20
// and a largest radius of 3 give 24.023. The extra candidates are turned down by the scorer's
// exact test.
std::optional<Index> find_target_near(const Sim& sim, const TargetIndex& index, const Unit& seeker,
                                      float reach) {
  // A small margin keeps candidates whose rounded distance just passes.
  const float r = (reach + index.max_radius) * 1.001f + 1.0f;
  std::vector<Index> candidates;
  if (!index.grid.gather(seeker.x, seeker.z, r, candidates) || !std::isfinite(reach))
    return find_target(sim, seeker, reach);
  // With loose entries the candidates are sorted and compared as in the full scan; otherwise the
  // tie rule on the index replaces the sort.
  const bool sorted = index.grid.has_loose();
  if (sorted) std::sort(candidates.begin(), candidates.end());
  return best_of(Scorer(sim, seeker, reach), candidates, !sorted);
}

void fire_at(Sim& sim, Unit& a, Index attacker, Index target) {
  // The cooldown varies around the interval; a draw of 0.5 gives it exactly. It is set, and the
  // draw spent, before the early return, so an attack that comes to nothing has both effects too.
  // Moving the draw would shift the random sequence.
  a.attack_cooldown = a.attack_interval * (0.9f + 0.2f * rng_draw());
  const uint8_t c = kind_class(a.faction, a.kind);
  if (c == 9 || target >= sim.units.size()) return;
  // A shot at time 0 is recorded as 0.001, so the field is never 0 after a shot.
  a.last_attack_time = std::fmax(sim.time, 0.001f);
  const Unit& t = sim.units[target];

  // The factors multiply: a boosted heavy blow deals 1.4 times 4, or 5.6 times the normal damage.
  float dmg = a.damage * damage_factor(a, t);
  if (sim.time < a.damage_boost_until) dmg *= 1.4f;
  bool heavy = false;
  if (a.kind == kind::Cruiser && a.owner < sim.players.size() &&
      sim.players[a.owner].has_upgrade(research::HeavyBlow) && sim.time >= a.heavy_shot_ready) {
    heavy = true;
    a.heavy_shot_ready = sim.time + 15.0f;
    dmg *= 4.0f;
  }
  const float origin_y = aim_height(a, sim.time);
  const float tx = t.x, ty = aim_height(t, sim.time), tz = t.z;

  // Classes 0 to 2 strike at once: no projectile, just a queued hit and an impact event. The
  // impact lies on the line to the attacker, 0.7 target radii from the target's centre. If both
  // points coincide, the direction stays zero and no division takes place.
  if (c <= 2) {
    const float vx = a.x - tx, vy = origin_y - ty, vz = a.z - tz;
    const float len = std::sqrt(vx * vx + vy * vy + vz * vz);
    float nx = 0.0f, ny = 0.0f, nz = 0.0f;
    if (len > 0.0f && std::isfinite(len)) {
      nx = vx / len;
      ny = vy / len;
      nz = vz / len;
    }
    const float r = t.radius;
    const float size = std::fmin(1.4f, std::fmax(0.4f, 0.35f * a.radius));
    sim.events.push_back(SimEvent::impact(c, a.faction, tx + nx * r * 0.7f,
                                          ty + ny * r * 0.7f + 0.8f, tz + nz * r * 0.7f, size));
    sim.pending_hits.push_back({target, dmg, attacker});
    return;
  }

  float ox, oy, oz;
  if (a.is_building()) {
    ox = a.x;
    oy = 1.6f * a.radius - 4.0f;
    oz = a.z;
  } else {
    // The muzzle lies half a radius ahead. Facing 0 looks along +z, hence sine for x and cosine
    // for z.
    ox = a.x + 0.5f * a.radius * std::sin(a.facing);
    oy = origin_y + 0.3f * a.radius;
    oz = a.z + 0.5f * a.radius * std::cos(a.facing);
  }
  const bool salvo = a.kind == kind::Capital;
  const int shots = salvo ? 3 : 1;
  // A salvo shares the damage: 90 becomes three shots of 30.
  const float per_shot = salvo ? dmg / 3.0f : dmg;
  for (int i = 0; i < shots; ++i) {
    float sx = ox, sz = oz;
    if (salvo) {
      // The three shots start at -0.4, 0 and +0.4 radii along the sideways vector (cos, -sin),
      // which is at right angles to the facing.
      const float side = (static_cast<float>(i) / 2.0f - 0.5f) * 2.0f * 0.4f * a.radius;
      sx += side * std::cos(a.facing);
      sz += side * -std::sin(a.facing);
    }
    Projectile p;
    p.id = ++sim.next_projectile_id;
    p.target = target;
    p.attacker = attacker;
    p.x = sx;
    p.y = oy;
    p.z = sz;
    // The direction is taken from each shot's own start, so the outer shots converge on the same
    // aim point.
    const float dx = tx - sx, dy = ty - oy, dz = tz - sz;
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (len > 0.0f && std::isfinite(len)) {
      p.dx = dx / len;
      p.dy = dy / len;
      p.dz = dz / len;
    }
    p.damage = per_shot;
    p.speed = heavy ? 45.0f : shot_speed(c);
    p.size = heavy ? 3.4f : shot_size(a);
    p.distance = len;
    p.style = c;
    p.faction = a.faction;
    p.done = 0;
    sim.projectiles.push_back(p);
  }
  // The counter wraps around after 255.
  a.shot_count = static_cast<uint8_t>(a.shot_count + shots);
}

// The order of steps matters: upkeep clears stale targets before the search, and an attack order
// then overrides what was found. Movement is only requested through mv. Unlike turret_step, this
// reads attack_cooldown without counting it down.
void combat_step(Sim& sim, Unit& u, Index i, float dt, MoveIntent& mv, const TargetIndex* index) {
  // 1. Target upkeep.
  if (u.target) {
    const Index t = *u.target;
    if (t >= sim.units.size() || !sim.units[t].alive || sim.units[t].docked) {
      u.target.reset();
    } else {
      const Unit& tu = sim.units[t];
      const bool enemy = !sim.allied(u.owner, tu.owner);
      if (enemy && !tu.is_building() && tu.is_flyer() && !may_take_air(u)) {
        u.target.reset();
      } else if (u.order.index() != order::AttackUnit) {
        // A target is kept up to 1.5 times the sight, further than the search reaches, so one near
        // the edge is not dropped and found again. With sight 20 the limit is 30. Attack orders
        // have no such limit.
        const float keep = 1.5f * u.sight;
        if (dist2(u, tu) > keep * keep) u.target.reset();
      }
    }
  }
  // 2. Search.
  if (!u.target && (u.damage > 0.0f || u.kind == kind::Carrier) && u.kind != kind::Worker &&
      searches(u.order)) {
    u.search_timer -= dt;
    if (u.search_timer <= 0.0f) {
      // The wait restarts even when nothing is found, which limits the scans to one per 0.3 s for
      // a unit without a target.
      u.search_timer = 0.3f;
      // A seeker in a swamp sees less: at intensity 1, sight 30 shrinks to 12. Idle and holding
      // units look less far still, but at least 4 beyond their range: a reach of 20 with range 14
      // gives 18, not 16.
      float reach = u.sight * (1.0f - 0.6f * swamp_intensity(sim.swamps, u.x, u.z));
      const size_t o = u.order.index();
      if (o != order::AttackMove && o != order::Patrol)
        reach = std::fmax(0.8f * reach, u.range + 4.0f);
      u.target = index ? find_target_near(sim, *index, u, reach) : find_target(sim, u, reach);
    }
  }
  // 3. Idle units engage and come back afterwards.
  if (u.target && u.order.index() == order::Idle) u.order = OrderAttackMove{u.x, u.z, 1};
  // 4. Attack order.
  if (auto* ao = std::get_if<OrderAttackUnit>(&u.order)) {
    const Index t = ao->target;
    if (t >= sim.units.size() || !sim.units[t].alive) {
      u.order = OrderIdle{};
      u.target.reset();
    } else if (sim.units[t].is_flyer() && !may_take_air(u)) {
      // A flyer the unit cannot hit turns the order into a move to where the flyer is now; it is
      // not followed.
      u.order = OrderMove{sim.units[t].x, sim.units[t].z, 0};
      u.target.reset();
    } else {
      u.target = t;
    }
  }
  // 5. Engage.
  if (!u.target || !engages(u.order)) return;
  mv.engaged = true;
  BV_CHECK(*u.target < sim.units.size(), "a target the upkeep and the search left out of range");
  const Unit& t = sim.units[*u.target];
  // Measured from the unit's centre to the target's edge, so it is negative when the centre lies
  // inside the target.
  const float gap = std::sqrt(dist2(u, t)) - t.radius;
  const bool holding = u.order.index() == order::Hold;
  if (gap > u.range) {
    if (holding) {
      // A holding unit gives up a target out of range and does not chase it.
      u.target.reset();
    } else {
      mv.goal = Vec2{t.x, t.z};
      mv.arrive = 0.0f;
    }
    return;
  }
  const uint8_t own_class = kind_class(u.faction, u.kind);
  const uint8_t t_class = kind_class(t.faction, t.kind);
  const float tv2 = t.velocity.x * t.velocity.x + t.velocity.z * t.velocity.z;
  // Ranged ground-target fighters back away from close melee units, provided they are nearly as
  // fast or the enemy hardly moves. At range 20 this starts below a gap of 6, and the goal lies 10
  // further off. The unit does not fire in such a step.
  const bool step_back = !holding && u.kind != kind::Capital && u.range >= 12.0f &&
                         own_class >= 3 && own_class <= 8 && !t.is_building() && !t.is_flyer() &&
                         t_class <= 2 && gap < 0.3f * u.range &&
                         (u.speed >= 0.9f * t.speed || tv2 < 1.0f);
  if (step_back) {
    float ax = u.x - t.x, az = u.z - t.z;
    const float len = std::sqrt(ax * ax + az * az);
    if (len > 0.0f) {
      ax /= len;
      az /= len;
    } else {
      // Standing exactly on the target gives no direction, so the goal becomes the unit's own
      // position.
      ax = az = 0.0f;
    }
    const float back = std::fmax(0.5f * u.range, 6.0f);
    mv.goal = Vec2{u.x + ax * back, u.z + az * back};
    mv.arrive = 0.0f;
    return;
  }
  mv.arrive = 0.8f;
  mv.face = Vec2{t.x, t.z};
  if (u.damage > 0.0f && u.attack_cooldown <= 0.0f) fire_at(sim, u, i, *u.target);
}

void turret_step(Sim& sim, Unit& u, Index i, float dt, const TargetIndex* index) {
  // Counts down without a target as well, so a turret that has waited long enough fires in the
  // step in which it finds one.
  u.attack_cooldown -= dt;
  if (u.target) {
    const Index t = *u.target;
    // The index is tested first because the later conditions read the unit. Range is measured to
    // the target's edge, as in the search below, so a target just found is not dropped at once for
    // its size.
    if (t >= sim.units.size() || !sim.units[t].alive ||
        std::sqrt(dist2(u, sim.units[t])) - sim.units[t].radius > u.range)
      u.target.reset();
  }
  if (!u.target) {
    u.search_timer -= dt;
    if (u.search_timer <= 0.0f) {
      u.search_timer = 0.3f;
      u.target = index ? find_target_near(sim, *index, u, u.range) : find_target(sim, u, u.range);
    }
  }
  if (!u.target) return;
  BV_CHECK(*u.target < sim.units.size(), "a turret target the upkeep and the search left out of range");
  const Unit& t = sim.units[*u.target];
  // Uses the same convention as facing: 0 points along +z. The turret turns to its target in each
  // step, also while reloading.
  u.turret_yaw = std::atan2(t.x - u.x, t.z - u.z);
  if (u.attack_cooldown <= 0.0f) fire_at(sim, u, i, *u.target);
}

}  // namespace brunvalder
