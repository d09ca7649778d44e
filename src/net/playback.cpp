// Snapshot playback on a client: a smoothed copy of the host's clock kept an
// adaptive delay behind it, snapshots applied when the clock reaches them,
// unit poses interpolated toward the next one, or carried on along their
// velocity for a moment when none is queued.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>

#include "net/frame_detail.h"
#include "sim/fog.h"

namespace brunvalder::net::detail {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
// A unit that moved farther between two snapshots jumps instead of sliding.
constexpr float kMaxSlide = 60.0f;
constexpr float kFogInterval = 0.15f;
// How far units (0.3 s) and shots (0.5 s) are carried on past the newest state.
constexpr float kUnitLead = 0.3f;
constexpr float kShotLead = 0.5f;
constexpr float kMaxLead = std::max(kUnitLead, kShotLead);
// A host that sends no state for this long is said to be silent; for the
// longer time, it is lost. Its TCP connection may stay open meanwhile
// (a stopped process, a relay that holds its replies).
constexpr double kSilenceTold = 3.0;
constexpr double kSilenceEnds = 30.0;
constexpr std::string_view kHostBack = "Der Host antwortet wieder.";

void apply_next(NetFrame& f) {
  Playback& p = f.net.playback;
  Snapshot s = std::move(p.queue.front());
  p.queue.pop_front();
  Net::apply_snapshot(p, f.game.sim, std::move(s));
  if (f.log)
    f.log(NetLogKind::SnapshotApplied, f.game.sim.time, replicated_state_hash(f.game.sim), f.log_context);
}

// The shorter turn from a to b.
template <class T>
T turn(T a, T b) {
  T d = std::fmod(b - a, T(kTwoPi));
  if (d > T(kPi)) d -= T(kTwoPi);
  else if (d < T(-kPi)) d += T(kTwoPi);
  return d;
}

// A pose value by `formula` (a generic lambda) in float; where float
// overflows on the way (a peer's finite extremes), the same in double,
// brought back into the float range, so that no pose becomes non-finite.
template <class F>
float pose(F formula, float keep) {
  const float v = formula(0.0f);
  if (std::isfinite(v)) return v;
  const double d = formula(0.0);
  if (std::isnan(d)) return keep;
  return static_cast<float>(std::clamp(d, -double{FLT_MAX}, double{FLT_MAX}));
}

void interpolate(Sim& sim, const Playback& p, const Snapshot& next) {
  const float e = std::max(p.clock - p.applied_time, 0.0f);
  const float t = std::min(e / std::max(next.time - p.applied_time, 0.001f), 1.0f);
  const size_t n = std::min({p.unit_bases.size(), next.units.size(), sim.units.size()});
  for (size_t i = 0; i < n; ++i) {
    Unit& u = sim.units[i];
    const Unit& to = next.units[i];
    const UnitBase& b = p.unit_bases[i];
    if (!u.alive || !to.alive || u.kind != to.kind || is_building(u.kind)) continue;
    const float dx = to.x - b.x, dz = to.z - b.z;
    if (!(std::sqrt(dx * dx + dz * dz) <= kMaxSlide)) continue;
    u.x = b.x + dx * t;
    u.z = b.z + dz * t;
    u.facing = pose([&](auto zero) { using T = decltype(zero); return T(b.facing) + turn<T>(b.facing, to.facing) * T(t); },
                    b.facing);
    u.height = pose([&](auto zero) { using T = decltype(zero); return T(b.height) + (T(to.height) - T(b.height)) * T(t); },
                    b.height);
    u.bank = pose([&](auto zero) { using T = decltype(zero); return T(b.bank) + (T(to.bank) - T(b.bank)) * T(t); }, b.bank);
  }
}

void extrapolate(Sim& sim, const Playback& p) {
  const float k = std::min(std::max(p.clock - p.applied_time, 0.0f), kUnitLead);
  const size_t n = std::min(p.unit_bases.size(), sim.units.size());
  for (size_t i = 0; i < n; ++i) {
    Unit& u = sim.units[i];
    if (!u.alive || is_building(u.kind) || u.docked) continue;
    const UnitBase& b = p.unit_bases[i];
    u.x = pose([&](auto zero) { using T = decltype(zero); return T(b.x) + T(u.velocity.x) * T(k); }, b.x);
    u.z = pose([&](auto zero) { using T = decltype(zero); return T(b.z) + T(u.velocity.z) * T(k); }, b.z);
  }
}

void fly_projectiles(Sim& sim, const Playback& p) {
  const float k = std::min(std::max(p.clock - p.applied_time, 0.0f), kShotLead);
  const size_t n = std::min(p.shot_bases.size(), sim.projectiles.size());
  for (size_t j = 0; j < n; ++j) {
    Projectile& s = sim.projectiles[j];
    const ShotBase& b = p.shot_bases[j];
    const auto along = [&](float from, float dir) {
      return pose([&](auto zero) { using T = decltype(zero); return T(from) + T(dir) * (T(s.speed) * T(k)); }, from);
    };
    s.x = along(b.x, s.dx);
    s.y = along(b.y, s.dy);
    s.z = along(b.z, s.dz);
  }
}

// A host that sends no states: the player hears so after a few seconds,
// once a second with the time it has been silent, and again when states
// come back; a host silent for good is a lost host. False when the session
// ended.
bool watch_host(NetFrame& f, const Clock& c) {
  Playback& p = f.net.playback;
  Sim& sim = f.game.sim;
  const double silent = c.now64 - p.heard;
  if (silent < kSilenceTold) {
    if (p.silence_told != 0) sim.notify_str(sim.local_player, kHostBack);
    p.silence_told = 0;
    return true;
  }
  if (silent >= kSilenceEnds) {
    f.net.handle_disconnect(sim, f.slots, f.chat, f.phase, 0, false);
    return false;
  }
  const auto seconds = static_cast<uint32_t>(silent);
  if (seconds != p.silence_told)
    sim.notify(sim.local_player, "Der Host antwortet seit " + std::to_string(seconds) + " s nicht – warte …");
  p.silence_told = seconds;
  return true;
}

}  // namespace

void client_playback(NetFrame& f, const Clock& c) {
  Playback& p = f.net.playback;
  Sim& sim = f.game.sim;
  if (!watch_host(f, c)) return;
  if (!p.started) {
    if (p.queue.empty()) return;
    p.started = true;
    p.clock = p.queue.front().time;
    apply_next(f);
    return;
  }

  // The host's game time runs slower than the frame clock when its frames
  // are longer than a game step may be, and stands still while it stalls.
  // The clock never runs further past the newest state the host has sent
  // than units and shots are carried on, and an estimate that would take it
  // further was too high.
  const float newest = p.queue.empty() ? p.applied_time : std::max(p.applied_time, p.queue.back().time);
  const float furthest = newest + kMaxLead;
  float target = static_cast<float>(c.now64 + p.clock_offset) - p.delay;
  if (target > furthest) {
    p.clock_offset -= static_cast<double>(target) - furthest;
    target = furthest;
  }
  const float advanced = p.clock + c.dt;
  float candidate = advanced + std::min(2.0f * c.dt, 1.0f) * (target - advanced);
  if (std::fabs(target - candidate) > 1.0f) candidate = target;
  p.clock = std::isnan(p.clock) ? candidate : std::max(p.clock, candidate);
  if (!(p.clock <= furthest)) p.clock = furthest;

  bool interpolated = false;
  while (!p.queue.empty()) {
    if (p.queue.front().time <= p.clock) {
      apply_next(f);
      continue;
    }
    interpolate(sim, p, p.queue.front());
    interpolated = true;
    break;
  }
  if (!interpolated) extrapolate(sim, p);
  fly_projectiles(sim, p);
  // Carried on past the newest state, the match still shows the host's game
  // time as far as the host has sent it.
  sim.time = std::min(p.clock, newest);

  p.fog_timer -= c.dt;
  if (p.fog_timer <= 0.0f) {
    p.fog_timer = kFogInterval;
    update_fog(sim);
  }
}

}  // namespace brunvalder::net::detail
