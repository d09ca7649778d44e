// A digest of the floats and counters of a match, for golden runs and for
// comparing two ways of computing the same match.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "sim/sim.h"

namespace brunvalder::test {

// Running hash in which the order of the added values matters, so both sides of a comparison must
// add the same fields in the same sequence.
class Digest {
 public:
  void add(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h_ ^= (v >> (8 * i)) & 0xFF;
      h_ *= 1099511628211ull;
    }
  }
  // Hashes the exact bits without tolerance: 0.0 and -0.0 give different digests.
  void add(float f) { add(static_cast<uint64_t>(std::bit_cast<uint32_t>(f))); }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 1469598103934665603ull;
};

// Sees the fields added here and nothing else; a difference in notices or events, for instance,
// goes unnoticed.
inline uint64_t digest(const Sim& s) {
  Digest d;
  d.add(s.time);
  d.add(static_cast<uint64_t>(s.units.size()));
  for (const Unit& u : s.units) {
    for (float f : {u.x, u.z, u.velocity.x, u.velocity.z, u.push_velocity.x, u.push_velocity.z,
                    u.facing, u.height, u.hp, u.shield, u.attack_cooldown, u.carried,
                    u.build_progress, u.progress, u.damage, u.speed, u.range, u.hp_max})
      d.add(f);
    // Alive sits at bit 0, the order from bit 8 and the target from bit 16: alive 1, order 2,
    // target 5 give 328193.
    d.add(static_cast<uint64_t>(u.alive) | static_cast<uint64_t>(u.order.index()) << 8 |
          static_cast<uint64_t>(u.target.value_or(~0ull)) << 16);
  }
  for (const Player& p : s.players) {
    for (float f : {p.gold, p.oil}) d.add(f);
    d.add(static_cast<uint64_t>(p.supply_used) << 32 | static_cast<uint32_t>(p.supply_cap));
    d.add(static_cast<uint64_t>(p.upgrades) << 8 | p.defeated);
  }
  for (const Projectile& p : s.projectiles) {
    d.add(p.id);
    for (float f : {p.x, p.y, p.z, p.damage}) d.add(f);
  }
  for (const ResourceNode& n : s.nodes) d.add(n.amount);
  d.add(s.next_projectile_id);
  d.add(s.winner.value_or(~0ull));
  return d.value();
}

}  // namespace brunvalder::test
