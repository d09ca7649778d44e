// The host's network step fed by clients that send anything (as in the
// host step target), then a second of the match played on what it took in:
// whatever the peers sent, the game runs on with its players, and every
// unit, resource and shot keeps finite numbers.
#include <cmath>

#include "fuzz_check.h"
#include "sim/tick.h"
#include "step_input.h"

using namespace brunvalder;

namespace {

const Sim& match() {
  static const Sim sim = [] {
    std::vector<GameSlot> slots = {{"Anna", 0, 0, 0}, {"Bert", 0, 1, 1}, {"Cleo", 0, 2, 1}, {"Dora", 1, 0, 0}};
    return new_game(slots, AiSettings{}, 5, maps::builtin_maps().front());
  }();
  return sim;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bvfuzz::Session s;
  s.game.sim = match();
  s.phase = Phase::Playing;
  s.net.mode = net_mode::HostGame;
  // Clients 1 and 2 play players 1 and 2.
  for (uint32_t id : {1u, 2u}) {
    auto [tx, rx] = net::make_byte_channel();
    s.peers.push_back(std::move(rx));
    net::NetConn c;
    c.tx = std::move(tx);
    c.id = id;
    c.name = id == 1 ? "Bert" : "Cleo";
    c.joined = true;
    c.player = id;
    s.net.conns.push_back(std::move(c));
  }
  const size_t players = s.game.sim.players.size();
  s.run(data, size, true);
  // A second of the match, in frames of 1/20 s, each with the host's step.
  for (int k = 0; k < 20; ++k) {
    tick(s.game.sim, 0.05f);
    s.step();
  }

  const Sim& sim = s.game.sim;
  BV_FUZZ_CHECK(sim.players.size() == players, "the match keeps its players");
  for (const Player& p : sim.players) BV_FUZZ_CHECK(bvfuzz::finite({p.gold, p.oil}), "a player's stock stays finite");
  for (const Unit& u : sim.units) {
    BV_FUZZ_CHECK(bvfuzz::finite({u.x, u.z, u.facing, u.height, u.bank, u.hp, u.velocity.x, u.velocity.z}),
                  "a unit's numbers stay finite");
  }
  for (const ResourceNode& n : sim.nodes) BV_FUZZ_CHECK(bvfuzz::finite({n.x, n.z, n.amount}), "a resource stays finite");
  for (const Projectile& p : sim.projectiles) BV_FUZZ_CHECK(bvfuzz::finite({p.x, p.y, p.z}), "a shot stays finite");
  BV_FUZZ_CHECK(std::isfinite(sim.time), "the game time stays finite");
  return 0;
}
