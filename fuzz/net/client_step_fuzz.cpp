// The client's network step fed by a host that sends anything: lobbies,
// starts on any map text, snapshots, chat and goodbyes. The snapshot queue
// stays bounded and ordered, and a running match always holds the local
// player.
#include "fuzz_check.h"
#include "step_input.h"

using namespace brunvalder;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bvfuzz::Session s;
  s.connect_to_host();
  s.net.mode = net_mode::ClientLobby;
  if (data[0] & 1) {
    // Already in a match as player 1 of two.
    s.game.sim.players.resize(2);
    s.game.sim.local_player = 1;
    s.phase = Phase::Playing;
    s.net.mode = net_mode::ClientGame;
  }
  s.run(data, size, false);

  const auto& q = s.net.playback.queue;
  BV_FUZZ_CHECK(q.size() <= net::kMaxQueuedSnapshots, "the queue holds at most 30");
  for (size_t i = 1; i < q.size(); ++i) BV_FUZZ_CHECK(q[i - 1].time < q[i].time, "the queue is ordered");
  if (s.net.mode == net_mode::ClientGame)
    BV_FUZZ_CHECK(s.game.sim.local_player < s.game.sim.players.size(), "the local player is in the match");
  BV_FUZZ_CHECK(s.net.lobby_slots.size() <= net::kLobbySlots, "a lobby copy of at most eight seats");
  return 0;
}
