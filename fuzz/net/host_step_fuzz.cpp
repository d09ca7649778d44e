// The host's network step fed by clients that send anything: joins, lobby
// choices, commands, chat, goodbyes and bytes that are no message at all.
// The seat table keeps its eight seats with at most one per connection,
// connections stay unique, and a match keeps its players.
#include <algorithm>

#include "fuzz_check.h"
#include "step_input.h"

using namespace brunvalder;

namespace {

const Sim& match() {
  static const Sim sim = [] {
    std::vector<GameSlot> slots = {{"Anna", 0, 0, 0}, {"Bert", 0, 1, 1}, {"Cleo", 1, 2, 1}};
    return new_game(slots, AiSettings{}, 5, maps::builtin_maps().front());
  }();
  return sim;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bvfuzz::Session s;
  const bool in_match = data[0] & 1;
  if (in_match) {
    s.game.sim = match();
    s.phase = Phase::Playing;
    s.net.mode = net_mode::HostGame;
    // Client 1 plays player 1 from the start.
    auto [tx, rx] = net::make_byte_channel();
    s.peers.push_back(std::move(rx));
    net::NetConn c;
    c.tx = std::move(tx);
    c.id = 1;
    c.name = "Bert";
    c.joined = true;
    c.player = 1;
    s.net.conns.push_back(std::move(c));
  } else {
    s.net.mode = net_mode::HostLobby;
    for (size_t i = 1; i < s.slots.size(); ++i) s.slots[i].state = net::slot_state::Open;
  }
  const size_t players = s.game.sim.players.size();
  s.run(data, size, true);

  BV_FUZZ_CHECK(s.slots.size() == net::kLobbySlots, "the seat table keeps its eight seats");
  for (const auto& c : s.net.conns) {
    BV_FUZZ_CHECK(std::count_if(s.net.conns.begin(), s.net.conns.end(),
                                [&](const net::NetConn& o) { return o.id == c.id; }) == 1,
                  "a connection id occurs once");
    BV_FUZZ_CHECK(std::count_if(s.slots.begin(), s.slots.end(),
                                [&](const net::LobbySlot& l) { return l.connection == c.id; }) <= 1,
                  "at most one seat per connection");
  }
  BV_FUZZ_CHECK(s.slots[0].connection == 0u, "the host keeps seat 0");
  BV_FUZZ_CHECK(s.game.sim.players.size() == players, "commands never add or remove players");
  return 0;
}
