// The fields the match digest hashes, in the order it hashes them.
#include "sim/digest.h"

namespace brunvalder {

// The sequence of add calls defines the digest, so moving, adding or dropping a field changes the
// result for every match. Floats go in by bit pattern, so even a last-bit rounding difference
// shows, and 0.0 differs from -0.0.
uint64_t match_digest(const Sim& sim) {
  Digest d;
  d.add(sim.time);
  d.add(static_cast<uint64_t>(sim.units.size()));
  for (const Unit& u : sim.units) {
    for (float f : {u.x, u.z, u.velocity.x, u.velocity.z, u.push_velocity.x, u.push_velocity.z,
                    u.facing, u.height, u.hover_offset, u.hp, u.hp_max, u.shield, u.speed, u.damage,
                    u.range, u.attack_cooldown, u.carried, u.build_progress, u.progress,
                    u.ability_cooldown[0], u.ability_cooldown[1]})
      d.add(f);
    if (const auto p = order_point(u.order)) {
      d.add(p->x);
      d.add(p->z);
    }
    // Packs small fields into one word at separate bit positions. A living unit of owner 1, kind
    // 3, order index 2 and an empty queue gives 0x02030101.
    d.add(static_cast<uint64_t>(u.alive) | static_cast<uint64_t>(u.owner) << 8 |
          static_cast<uint64_t>(u.kind) << 16 | static_cast<uint64_t>(u.order.index()) << 24 |
          static_cast<uint64_t>(u.queue.size()) << 32);
    d.add(u.target.value_or(~0ull));
  }
  for (const Player& p : sim.players) {
    for (float f : {p.gold, p.oil, p.income}) d.add(f);
    // The 32-bit casts keep the cap in the low half, so a negative value cannot spread its sign
    // into supply_used.
    d.add(static_cast<uint64_t>(static_cast<uint32_t>(p.supply_used)) << 32 |
          static_cast<uint32_t>(p.supply_cap));
    d.add(static_cast<uint64_t>(p.upgrades) << 8 | p.defeated);
  }
  for (const ResourceNode& n : sim.nodes) {
    d.add(n.amount);
    d.add(static_cast<uint64_t>(n.active));
  }
  for (const Projectile& p : sim.projectiles) {
    d.add(p.id);
    for (float f : {p.x, p.y, p.z, p.damage, p.distance}) d.add(f);
  }
  for (const AiState& a : sim.ai) {
    d.add(a.think_timer);
    d.add(static_cast<uint64_t>(a.wave_supply) << 32 | a.attacking);
  }
  d.add(sim.winner.value_or(~0ull));
  return d.value();
}

}  // namespace brunvalder
