// The client's network step in a match, fed by a host that sends anything,
// snapshots above all, and played on for half a second more: after every
// step every unit's pose, every shot's place, the game time and the
// playback clock are finite, whatever finite numbers the host sent.
#include <cmath>

#include "fuzz_check.h"
#include "step_input.h"

using namespace brunvalder;

namespace {

void check_poses(const bvfuzz::Session& s) {
  const Sim& sim = s.game.sim;
  for (const Unit& u : sim.units)
    BV_FUZZ_CHECK(bvfuzz::finite({u.x, u.z, u.facing, u.height, u.bank, u.velocity.x, u.velocity.z}),
                  "every unit's pose stays finite");
  for (const Projectile& p : sim.projectiles) BV_FUZZ_CHECK(bvfuzz::finite({p.x, p.y, p.z}), "every shot stays finite");
  BV_FUZZ_CHECK(std::isfinite(sim.time), "the game time stays finite");
  BV_FUZZ_CHECK(std::isfinite(s.net.playback.clock), "the playback clock stays finite");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bvfuzz::Session s;
  s.connect_to_host();
  // In a match as player 1 of two.
  s.game.sim.players.resize(2);
  s.game.sim.local_player = 1;
  s.phase = Phase::Playing;
  s.net.mode = net_mode::ClientGame;
  s.after_step = [&s] { check_poses(s); };
  s.run(data, size, false);
  for (int k = 0; k < 30; ++k) s.step();
  return 0;
}
