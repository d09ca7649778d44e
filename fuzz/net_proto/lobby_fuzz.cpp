// Lobby data: the first byte picks the message kind (JOIN, START, LOBBY or
// LOBBY_CHOICE), the rest is its body. Decoded slot tables and player lists
// then go through the start check, the faction draw and the player list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_check.h"
#include "net_proto/net_proto.h"

namespace {

using namespace brunvalder;

// The order decides which kind a first byte picks, and the modulus below has to match the number
// of entries: a kind added at the end is not chosen until that 4 grows with it.
constexpr uint8_t kKinds[] = {net::wire::Join, net::wire::Start,
                              net::wire::Lobby, net::wire::LobbyChoice};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  std::vector<uint8_t> body(data, data + size);
  // Only the remainder counts, so a first byte of 6 gives 6 % 4 = 2, a LOBBY. Empty input has
  // already returned, so byte 0 exists.
  body[0] = kKinds[data[0] % 4];
  const auto m = net::decode_message(body);
  if (!m)
    return 0;
  // An optional without a value never equals the decoded m, so a re-encoding that fails to decode
  // trips this check just as a changed message does.
  BV_FUZZ_CHECK(net::decode_message(net::encode_message(*m)) == m,
                "net::decode_message(net::encode_message(*m)) == m");
  if (const auto *l = std::get_if<net::msg::Lobby>(&*m)) {
    BV_FUZZ_CHECK(l->slots.size() <= net::kMaxLobbyEntries,
                  "l->slots.size() <= net::kMaxLobbyEntries");
    const auto why = net::check_lobby_start(l->slots);
    // The table is turned into players even when the start check gave a reason, so refused tables
    // are exercised too. Passing the input's length keeps the call the same when an input is
    // replayed.
    const auto players = net::slots_to_players(l->slots, size);
    BV_FUZZ_CHECK(players.size() <= l->slots.size(),
                  "players.size() <= l->slots.size()");
    // Without a reason at least two play.
    BV_FUZZ_CHECK(why.has_value() || players.size() >= 2,
                  "why.has_value() || players.size() >= 2");
    const auto list = net::lobby_player_list(players);
    BV_FUZZ_CHECK(list.size() == players.size(),
                  "list.size() == players.size()");
    // The list runs parallel to the players: entry i describes player i, while players[i].slot
    // points back into the seat table.
    for (size_t i = 0; i < players.size(); ++i) {
      BV_FUZZ_CHECK(players[i].slot < l->slots.size() &&
                        players[i].faction < faction::Count,
                    "players[i].slot < l->slots.size() && players[i].faction < "
                    "faction::Count");
      BV_FUZZ_CHECK(list[i].computer ==
                        (players[i].state == net::slot_state::Computer),
                    "list[i].computer == (players[i].state == "
                    "net::slot_state::Computer)");
    }
  } else if (const auto *s = std::get_if<net::msg::Start>(&*m)) {
    BV_FUZZ_CHECK(
        !s->players.empty() && s->players.size() <= net::kMaxLobbyEntries,
        "!s->players.empty() && s->players.size() <= net::kMaxLobbyEntries");
    for (const auto &p : s->players)
      BV_FUZZ_CHECK(p.faction < faction::Count && p.computer <= 1,
                    "p.faction < faction::Count && p.computer <= 1");
  } else if (const auto *j = std::get_if<net::msg::Join>(&*m)) {
    // The faction is bound only for a JOIN of this protocol version; with another version it may
    // hold anything.
    BV_FUZZ_CHECK(
        j->version != net::PROTOCOL_VERSION || j->faction < faction::Count,
        "j->version != net::PROTOCOL_VERSION || j->faction < faction::Count");
  } else if (const auto *c = std::get_if<net::msg::LobbyChoice>(&*m)) {
    BV_FUZZ_CHECK(c->faction < faction::Count, "c->faction < faction::Count");
  }
  return 0;
}
