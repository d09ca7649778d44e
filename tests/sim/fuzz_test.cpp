// Random and broken commands thrown at a running match never crash it and
// never break the game state's invariants.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim/commands.h"
#include "sim/new_game.h"
#include "sim/rng.h"
#include "sim/tick.h"

using namespace brunvalder;

namespace {

// A separate generator so that the match's own draws stay its own.
struct Dice {
  // Must not start at zero: shifts and xors of zero give zero again, and every draw would be the
  // same.
  uint64_t s;
  uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  // Three draws in sixteen give NaN, infinity or a huge value. The rest are whole numbers from
  // -350 to 349, which also reach past the border of the 250 map used below.
  float coord() {
    switch (next() % 16) {
      case 0:
        return std::numeric_limits<float>::quiet_NaN();
      case 1:
        return std::numeric_limits<float>::infinity();
      case 2:
        return 1e30f;
      default:
        return static_cast<float>(next() % 700) - 350.0f;
    }
  }
  // One draw in eight gives the largest Index and one in eight a value from n to n + 4, just past
  // the end. The others are valid, except that an empty list yields 0, which also avoids a modulo
  // by zero.
  Index index(size_t n) {
    switch (next() % 8) {
      case 0:
        return ~Index{0};
      case 1:
        return n + next() % 5;
      default:
        return n ? next() % n : 0;
    }
  }
};

// Builds one of sixteen commands with equal chance. The unit list holds 0 to 11 entries and may
// repeat units or name bad ones; k8, from 0 to 23, serves as flag, kind, upgrade or ability
// depending on the command.
Command random_command(Dice& d, const Sim& s) {
  std::vector<Index> units;
  const size_t count = d.next() % 12;
  for (size_t k = 0; k < count; ++k) units.push_back(d.index(s.units.size()));
  const auto k8 = static_cast<uint8_t>(d.next() % 24);
  switch (d.next() % 16) {
    case 0:
      // Braced initialisers are evaluated left to right, so the draws for x and z come in a fixed
      // order and a seed gives the same commands again.
      return cmd::Move{units, d.coord(), d.coord(), k8};
    case 1:
      return cmd::Attack{units, d.index(s.units.size())};
    case 2:
      return cmd::Gather{units, d.index(s.nodes.size())};
    case 3:
      return cmd::GatherNearest{units};
    case 4:
      return cmd::ResumeGathering{units, d.coord(), d.coord()};
    case 5:
      return cmd::Stop{units};
    case 6:
      return cmd::Hold{units};
    case 7:
      return cmd::Build{units, k8, d.coord(), d.coord()};
    case 8:
      return cmd::Train{units, k8};
    case 9:
      return cmd::Cancel{units};
    case 10:
      return cmd::AbortConstruction{units};
    case 11:
      return cmd::Rally{
          units, d.coord(), d.coord(),
          d.next() % 2 ? std::optional<Index>(d.index(s.nodes.size())) : std::nullopt};
    case 12:
      return cmd::HelpBuild{units, d.index(s.units.size())};
    case 13:
      return cmd::Research{units, k8};
    case 14:
      return cmd::Patrol{units, d.coord(), d.coord()};
    default:
      return cmd::HeroAbility{d.index(s.units.size()), k8};
  }
}

}  // namespace

TEST(Fuzz, RandomCommandsNeverBreakAMatch) {
  maps::MapDef m;
  m.half_size = 250.0f;
  m.starts = {{-150, -150}, {150, 150}, {-150, 150}};
  m.gold_fields = {{-100, -170, 5, 900, false}, {0, 0, 8, 1300, true}};
  m.oil_sources = {{170, -170, 2400}};
  m.walls = {{-50, 30, 50, 60, 6}};
  m.water = {{60, -60, 60, -60, 15}};
  m.swamps = {{-60, 60, 20}};
  m.moors = {{80, 80, 25}};
  std::vector<GameSlot> slots = {{"", 0, 0, 0}, {"", 0, 1, 1}, {"", 0, 2, 1}};
  for (uint64_t seed : {1u, 2u, 3u}) {
    Sim s = new_game(slots, AiSettings{}, seed, m);
    // Large stocks keep cost from being the usual reason for an order to be refused.
    for (Player& p : s.players) {
      p.gold = 20000;
      p.oil = 20000;
    }
    Dice d{seed * 7919 + 1};
    // 1500 steps of 0.05 make 75 seconds of game time, with three commands before each tick.
    for (int step = 0; step < 1500; ++step) {
      for (int c = 0; c < 3; ++c) {
        const Index player = d.next() % 4;  // one unknown player too
        apply_command(s, player, random_command(d, s));
      }
      tick(s, 0.05f);
      // Checked after every tick, so a failure shows up close to the commands that caused it.
      for (const Player& p : s.players) {
        ASSERT_LE(p.supply_cap, 200);
        ASSERT_TRUE(std::isfinite(p.gold) && std::isfinite(p.oil));
      }
    }
    for (const Unit& u : s.units) {
      // Owners have to be valid for dead units too, since those stay in the list; the checks below
      // apply to living units only.
      ASSERT_LT(u.owner, s.players.size());
      if (!u.alive) continue;
      EXPECT_TRUE(std::isfinite(u.x) && std::isfinite(u.z));
      EXPECT_LE(u.queue.size(), 5u);
      if (u.target) EXPECT_LT(*u.target, s.units.size());
    }
  }
}
