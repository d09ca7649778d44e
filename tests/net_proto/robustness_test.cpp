// Every prefix and every single-byte change of real messages decodes or is
// dropped cleanly; what decodes is stable (its encoding decodes to itself).
#include <gtest/gtest.h>

#include "proto_fixtures.h"

namespace brunvalder::test {
namespace {

using net::NetMsg;

struct Sample {
  std::string name;
  Bytes bytes;
};

// Real messages: a snapshot of an early two-player match (cut to a few units
// and nodes, so that the 255 changes of every byte stay quick), the START and LOBBY
// of a default table on a built-in map, a JOIN, a CHAT, every command.
std::vector<Sample> samples() {
  const maps::MapDef map = maps::builtin_maps().at(0);
  Sim sim = quick_start(faction::Orks, faction::Elfen, AiSettings{}, 3, map);
  for (int i = 0; i < 200; ++i) tick(sim, 0.05f);
  sim.units.resize(10);
  sim.nodes.resize(4);
  sim.events.push_back(SimEvent::marker(1, 0, 2, 1.0f, 0.82f, 0.38f));
  sim.events.push_back(SimEvent::impact(2, 1, 0, 1, 2, 3));
  sim.events.push_back(SimEvent::ability(1, 2, 0, 1, 2, 3));
  const std::vector<std::string> notices = {"Nicht genug Gold."};

  std::vector<net::LobbySlot> slots = net::default_lobby_slots();
  const auto players = net::lobby_player_list(net::slots_to_players(slots, 5));
  for (auto& s : slots) s.connection.reset();

  std::vector<Sample> out = {
      {"snapshot", net::encode_snapshot(net::sim_view(sim, sim.events, notices, 1))},
      {"start", net::encode_message(net::msg::Start{1, players, maps::map_to_text(map)})},
      {"lobby", net::encode_message(net::msg::Lobby{0, slots, net::lobby_map_text(map.name, map.half_size)})},
      {"join", net::encode_message(net::msg::Join{net::PROTOCOL_VERSION, 1, "Grünfink"})},
      {"chat", net::encode_message(net::msg::Chat{"Host", "gg"})},
      {"lobby choice", net::encode_message(net::msg::LobbyChoice{2, 5})},
  };
  for (const Command& c : every_command())
    out.push_back({"command " + std::to_string(c.index()), net::encode_message(c)});
  return out;
}

// A decoded message must encode to bytes that decode to the same message.
void expect_stable(const NetMsg& m) {
  const auto again = net::decode_message(net::encode_message(m));
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, m);
}

TEST(Robustness, EveryStrictPrefixIsDropped) {
  for (const Sample& s : samples()) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(net::decode_message(s.bytes));
    for (size_t n = 0; n < s.bytes.size(); ++n)
      ASSERT_FALSE(net::decode_message(std::span(s.bytes.data(), n))) << "prefix " << n;
  }
}

TEST(Robustness, EverySingleByteChangeDecodesStablyOrIsDropped) {
  for (const Sample& s : samples()) {
    SCOPED_TRACE(s.name);
    Bytes b = s.bytes;
    size_t decoded = 0, dropped = 0;
    for (size_t i = 0; i < b.size(); ++i) {
      const uint8_t original = b[i];
      for (int v = 0; v < 256; ++v) {
        if (v == original) continue;
        b[i] = static_cast<uint8_t>(v);
        if (auto m = net::decode_message(b)) {
          ++decoded;
          expect_stable(*m);
          if (HasFailure()) FAIL() << "byte " << i << " = " << v;
        } else {
          ++dropped;
        }
      }
      b[i] = original;
    }
    // Both outcomes occur for every sample but LEAVE-like one-byte kinds.
    EXPECT_GT(decoded, 0u);
    EXPECT_GT(dropped, 0u);
  }
}

}  // namespace
}  // namespace brunvalder::test
