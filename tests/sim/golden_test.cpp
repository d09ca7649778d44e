// Golden whole-match runs: a fixed seed and fixed orders give a fixed digest
// of every unit, player and projectile. A change of any game rule, of the
// order of random draws or of float evaluation order shows up here.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/commands.h"
#include "sim/digest.h"
#include "sim/new_game.h"
#include "sim/tick.h"

using namespace brunvalder;

namespace {

// The digest the stored value below was taken with. It hashes fewer fields,
// packed otherwise, than the match digest of sim/digest.h; it keeps its own
// list so that the stored value keeps its meaning.
uint64_t golden_digest(const Sim& s) {
  Digest d;
  d.add(s.time);
  d.add(static_cast<uint64_t>(s.units.size()));
  for (const Unit& u : s.units) {
    for (float f : {u.x, u.z, u.velocity.x, u.velocity.z, u.push_velocity.x, u.push_velocity.z,
                    u.facing, u.height, u.hp, u.shield, u.attack_cooldown, u.carried,
                    u.build_progress, u.progress, u.damage, u.speed, u.range, u.hp_max})
      d.add(f);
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

maps::MapDef golden_map() {
  maps::MapDef m;
  m.name = "Goldprobe";
  m.half_size = 260.0f;
  m.starts = {{-170.0f, -120.0f}, {170.0f, 120.0f}};
  m.gold_fields = {{-150.0f, -180.0f, 5, 900.0f, false},
                   {150.0f, 180.0f, 5, 900.0f, false},
                   {0.0f, 0.0f, 8, 1300.0f, true}};
  m.oil_sources = {{-215.0f, -60.0f, 2400.0f}, {215.0f, 60.0f, 2400.0f}};
  m.walls = {{-60.0f, 40.0f, 20.0f, 90.0f, 6.0f}, {60.0f, -40.0f, -20.0f, -90.0f, 6.0f}};
  m.water = {{-100.0f, 100.0f, -100.0f, 100.0f, 18.0f}};
  m.moors = {{100.0f, -100.0f, 30.0f}};
  m.swamps = {{0.0f, -160.0f, 25.0f}};
  return m;
}

std::vector<Index> own(const Sim& s, Index p, UnitKind k) {
  std::vector<Index> out;
  for (Index i = 0; i < s.units.size(); ++i)
    if (s.units[i].alive && s.units[i].owner == p && s.units[i].kind == k) out.push_back(i);
  return out;
}

std::vector<Index> army(const Sim& s, Index p) {
  std::vector<Index> out;
  for (Index i = 0; i < s.units.size(); ++i) {
    const Unit& u = s.units[i];
    if (u.alive && u.owner == p && !u.is_building() && u.kind != kind::Worker) out.push_back(i);
  }
  return out;
}

// The same build order for both sides, mirrored through the map centre.
void orders_at(Sim& s, int step) {
  for (Index p = 0; p < 2; ++p) {
    const float m = p == 0 ? 1.0f : -1.0f;
    const Vec2 home = s.starts[p];
    auto at = [&](float dx, float dz) { return Vec2{home.x + m * dx, home.z + m * dz}; };
    switch (step) {
      case 10:
        apply_command(s, p, cmd::Train{own(s, p, kind::Hq), kind::Worker});
        apply_command(s, p, cmd::Train{own(s, p, kind::Hq), kind::Worker});
        break;
      case 700: {
        const Vec2 y = at(45.0f, 10.0f);
        apply_command(s, p, cmd::Build{own(s, p, kind::Worker), kind::Yard, y.x, y.z});
        break;
      }
      case 1000: {
        const Vec2 r = at(-30.0f, 45.0f);
        apply_command(s, p, cmd::Build{own(s, p, kind::Worker), kind::Depot, r.x, r.z});
        break;
      }
      case 2000:
      case 2400:
      case 2800:
        for (int k = 0; k < 3; ++k)
          apply_command(s, p,
                        cmd::Train{own(s, p, kind::Yard), k == 2 ? kind::Frigate : kind::Fighter});
        break;
      case 3400:
        apply_command(s, p, cmd::Move{army(s, p), s.starts[1 - p].x, s.starts[1 - p].z, 1});
        break;
      default:
        break;
    }
  }
}

}  // namespace

TEST(Golden, ScriptedMatchGivesAFixedDigest) {
  std::vector<GameSlot> slots = {{"Nord", 0, faction::Menschen, 0}, {"Süd", 0, faction::Orks, 1}};
  Sim s = new_game(slots, AiSettings{}, 20240611, golden_map());
  s.ai_enabled = 0;  // the computer players' rules are not part of this run
  s.notice_players = {1};
  for (Player& p : s.players) {
    p.gold = 800.0f;
    p.oil = 300.0f;
  }
  for (int step = 0; step < 4800; ++step) {  // four minutes of game time
    orders_at(s, step);
    tick(s, 0.05f);
  }
  // The run is a real match: gold came in, buildings rose, armies met.
  EXPECT_GT(s.stats[0].gold_gathered, 500.0f);
  EXPECT_GT(s.stats[1].gold_gathered, 500.0f);
  EXPECT_GE(s.stats[0].buildings_started, 1u);
  EXPECT_GT(s.stats[0].kills + s.stats[1].kills, 0u);
  EXPECT_GT(s.next_projectile_id, 0u);
  EXPECT_EQ(golden_digest(s), 0x91b1fc1d41f484cbull) << std::hex << golden_digest(s);
}
