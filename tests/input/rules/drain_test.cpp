// The network step's draining of the pending orders: local games apply them
// for the local player only, and the acknowledgement cue prefers attacks.
#include <gtest/gtest.h>

#include "input_fixture.h"
#include "net/orders.h"
#include "sim/step_driver.h"

namespace brunvalder::net {
namespace {

using namespace input::test;
using input::kCueAttack;
using input::kCueMove;
using input::kCueNone;

// Each case folds order_cue_after over its commands, so the cue one command leaves is the input
// for the next. "attack then move" goes from none to attack, and the move must not lower it again.
// The start value stands for a cue left by earlier orders, which shows that training leaves an
// existing move cue alone.
TEST(OrderCue, AttackWinsOverMove) {
  struct Case {
    const char* name;
    std::vector<Command> commands;
    uint8_t start;
    uint8_t want;
  };
  // The last field of a move makes it an attack-move: 0 gives the move cue, 1 the attack cue.
  const Case cases[] = {
      {"nothing", {}, kCueNone, kCueNone},
      {"move", {cmd::Move{{1}, 0, 0, 0}}, kCueNone, kCueMove},
      {"attack-move", {cmd::Move{{1}, 0, 0, 1}}, kCueNone, kCueAttack},
      {"attack", {cmd::Attack{{1}, 2}}, kCueNone, kCueAttack},
      {"attack then move", {cmd::Attack{{1}, 2}, cmd::Move{{1}, 0, 0, 0}}, kCueNone, kCueAttack},
      {"move then attack", {cmd::Move{{1}, 0, 0, 0}, cmd::Attack{{1}, 2}}, kCueNone, kCueAttack},
      {"gather", {cmd::Gather{{1}, 0}}, kCueNone, kCueMove},
      {"build", {cmd::Build{{1}, kind::Depot, 0, 0}}, kCueNone, kCueMove},
      {"help build", {cmd::HelpBuild{{1}, 3}}, kCueNone, kCueMove},
      {"patrol", {cmd::Patrol{{1}, 0, 0}}, kCueNone, kCueMove},
      {"an earlier attack cue stays", {cmd::Patrol{{1}, 0, 0}}, kCueAttack, kCueAttack},
      {"stop leaves the cue", {cmd::Stop{{1}}}, kCueNone, kCueNone},
      {"train leaves the cue", {cmd::Train{{1}, 0}}, kCueMove, kCueMove},
      {"resume gathering leaves the cue", {cmd::ResumeGathering{{1}, 0, 0}}, kCueNone, kCueNone},
  };
  for (const Case& c : cases) {
    uint8_t cue = c.start;
    for (const Command& cmd : c.commands) cue = order_cue_after(cue, cmd);
    EXPECT_EQ(cue, c.want) << c.name;
  }
}

TEST(DrainOrders, LocalGamesApplyOwnOrdersOnly) {
  // Each mode gets its own simulation and input state, since draining changes both.
  for (uint8_t mode : {net_mode::Offline, net_mode::HostGame, net_mode::ClientGame}) {
    Sim sim = explored({{faction::Menschen, 0}, {faction::Orks, 1}});
    const Index own = unit(sim, 0, kind::Fighter, 0, 0);
    const Index foreign = unit(sim, 1, kind::Fighter, 10, 0);
    const Index dead = unit(sim, 0, kind::Fighter, 20, 0);
    // Clearing the flag by hand keeps the unit's slot in sim.units, so the command can still name
    // it and its order can be read afterwards.
    sim.units[dead].alive = 0;
    input::InputState in;
    // One command names all three units, so the own living one must still get its order although
    // the other two are passed over.
    in.pending.push_back(cmd::Move{{own, foreign, dead}, 50, 60, 0});
    drain_orders(sim, in, mode);
    EXPECT_TRUE(in.pending.empty());
    EXPECT_EQ(in.order_cue, kCueMove);
    // A client does not move the unit here, yet its pending list is emptied and its cue set as in
    // the other modes. Only the effect on the simulation depends on the mode.
    const bool local = mode != net_mode::ClientGame;
    EXPECT_EQ(sim.units[own].order.index(), local ? order::Move : order::Idle) << int(mode);
    EXPECT_EQ(sim.units[foreign].order.index(), order::Idle) << "orders for foreign units do nothing";
    EXPECT_EQ(sim.units[dead].order.index(), order::Idle) << "nor for dead ones";
  }
}

}  // namespace
}  // namespace brunvalder::net
