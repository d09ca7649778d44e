// Sending to the peers, ending a session and the LAN search, a client's
// lobby choice, and the session starts that need no listening socket.
#include <gtest/gtest.h>

#include "net/session.h"
#include "net/net_fixture.h"

namespace brunvalder::net {
namespace {

using namespace testing;

// The peer end of the channel is moved into rx, so the caller reads there what the session sends
// to this connection. Passing a receiver that is already in use replaces it: from then on it reads
// only the newest connection.
NetConn conn(uint32_t id, bool joined, ByteReceiver& rx) {
  auto [tx, r] = make_byte_channel();
  rx = std::move(r);
  NetConn c;
  c.tx = std::move(tx);
  c.id = id;
  c.joined = joined;
  return c;
}

TEST(NetSend, ReachesTheHostOrTheJoinedClientsOnly) {
  Net offline;
  offline.send(msg::Chat{"a", "b"});  // nobody to send to: nothing happens

  Net host;
  // One joined and one unjoined connection sit side by side, so the joined flag alone decides who
  // gets the chat.
  host.mode = net_mode::HostLobby;
  ByteReceiver joined, waiting;
  host.conns.push_back(conn(1, true, joined));
  host.conns.push_back(conn(2, false, waiting));
  host.send(msg::Chat{"Host", "hallo"});
  EXPECT_EQ(only<msg::Chat>(drain(joined)).size(), 1u);
  EXPECT_TRUE(drain(waiting).empty());

  // A host connection makes a client, whatever the mode says.
  Net client;
  auto [tx, rx] = make_byte_channel();
  client.host_conn = std::move(tx);
  // A joined peer is present on purpose: were host_conn not to take precedence, the Leave would
  // turn up here. The receiver now reads this new channel, no longer the host's second connection.
  client.conns.push_back(conn(3, true, waiting));
  client.send(msg::Leave{});
  EXPECT_EQ(drain(rx).size(), 1u);
  EXPECT_TRUE(drain(waiting).empty());
}

TEST(NetShutdown, SaysGoodbyeOnceAndLeavesACleanOfflineSession) {
  Net net;
  net.mode = net_mode::HostGame;
  ByteReceiver a;
  net.conns.push_back(conn(1, true, a));
  net.listener_stop = new_stop_flag();
  // Copied before the call because shutdown empties the optional. The copy shares the flag with
  // it, as a worker's would, so the raised stop can still be read afterwards.
  const StopFlag listener = *net.listener_stop;
  net.relay_join_stop = new_stop_flag();
  const StopFlag relay_join = *net.relay_join_stop;
  auto [events_tx, events_rx] = make_channel<NetEvent>();
  net.events = std::move(events_rx);
  // The test keeps its own sender, as a worker thread would, to show later that sending fails once
  // the session has dropped the receiver.
  net.event_tx = events_tx;
  net.own_slot = 2;
  net.lobby_slots = default_lobby_slots();
  net.last_lobby.emplace();
  net.outgoing_events.resize(3);
  // Status, found games, lobby map and playback get recognisable values because shutdown must
  // leave them alone. The list of found games is emptied by stop_discovery instead.
  net.status = "bleibt";
  net.found_games.push_back({"10.0.0.2", "x", 1.0f});
  net.lobby_map = "Steppe|300";
  net.playback.applied_time = 4.0f;

  net.shutdown();
  EXPECT_EQ(net.mode, net_mode::Offline);
  EXPECT_TRUE(listener->load());
  EXPECT_TRUE(relay_join->load());
  EXPECT_FALSE(net.listener_stop || net.relay_join_stop || net.events || net.event_tx || net.host_conn);
  EXPECT_TRUE(net.conns.empty() && net.lobby_slots.empty() && net.outgoing_events.empty());
  EXPECT_FALSE(net.own_slot || net.last_lobby);
  EXPECT_EQ(net.status, "bleibt");
  EXPECT_EQ(net.found_games.size(), 1u);
  EXPECT_EQ(net.lobby_map, "Steppe|300");
  EXPECT_EQ(net.playback.applied_time, 4.0f);
  EXPECT_FALSE(events_tx.send(event::Disconnected{1})) << "workers' next event fails";

  const auto goodbye = drain(a);
  ASSERT_EQ(goodbye.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<msg::Leave>(goodbye[0]));
  // The zero wait returns at once. Closed shows that the sender went away with the connection, yet
  // the Leave queued before it still arrived.
  EXPECT_EQ(a.recv_for(std::chrono::milliseconds(0)).status, ByteReceiver::Status::Closed);

  net.shutdown();  // a second call sends nothing and changes nothing
  EXPECT_EQ(net.mode, net_mode::Offline);
}

TEST(NetDiscovery, StoppingEmptiesTheListAtOnce) {
  Net net;
  net.discovery_stop = new_stop_flag();
  const StopFlag flag = *net.discovery_stop;
  auto [tx, rx] = make_channel<Beacon>();
  net.discovery_rx = std::move(rx);
  net.found_games.push_back({"10.0.0.2", "x", 1.0f});
  net.stop_discovery();
  EXPECT_TRUE(flag->load());
  EXPECT_FALSE(net.discovery_rx || net.discovery_stop);
  EXPECT_TRUE(net.found_games.empty());
  EXPECT_FALSE(tx.send({"a", "b"}));
}

// Each mode gets a fresh session with the same host connection and slot, so only the mode can make
// the difference.
TEST(NetLobbyChoice, OnlyAPlacedClientInTheLobbySends) {
  for (NetMode mode : {net_mode::Offline, net_mode::HostLobby, net_mode::ClientGame, net_mode::ClientLobby}) {
    Net net;
    auto [tx, rx] = make_byte_channel();
    net.host_conn = std::move(tx);
    net.mode = mode;
    net.own_slot = 9;  // beyond the copy: the slot's default team, its index
    // With no team passed and no lobby copy to look in, the team falls back to the slot index: the
    // message is {1, 9}, 1 being the argument and 9 own_slot.
    net.send_lobby_choice(1, std::nullopt);
    const auto sent = only<msg::LobbyChoice>(drain(rx));
    if (mode == net_mode::ClientLobby)
      EXPECT_EQ(sent, (std::vector<msg::LobbyChoice>{{1, 9}}));
    else
      EXPECT_TRUE(sent.empty()) << int(mode);
  }
}

// The status repeats the text exactly as typed, blanks included: the three spaces before the
// brackets are one from the message and two from the input.
TEST(JoinLanGame, RefusesTextsThatNameNoAddress) {
  Net net;
  join_lan_game(net, "", kGamePort);
  EXPECT_EQ(net.mode, net_mode::Offline);
  EXPECT_EQ(net.status, "Ungültige Adresse: ");
  join_lan_game(net, "  [] ", kGamePort);
  EXPECT_EQ(net.status, "Ungültige Adresse:   [] ");
}

// What the address field lets a player type (digits and full stops) is an
// IPv4 address or nothing: never handed to the name resolution, which
// reads shortened and leading-zero forms as other addresses.
TEST(JoinLanGame, DigitsAndFullStopsAreAnAddressOrNothing) {
  // Static so that the lambda can count without a capture. It therefore keeps its value between
  // cases, and the loop has to reset it.
  static int asked = 0;
  const ResolveName resolve = [](const std::string&, uint16_t port) -> std::optional<SocketAddress> {
    ++asked;
    return SocketAddress::ipv4(0x0a000009u, port);
  };
  struct Case {
    std::string typed;
    std::optional<std::string> target;
    bool asks;
  };
  // The shortened forms follow the old rule that the last number fills all remaining bytes:
  // 1234567 is 18 * 65536 + 214 * 256 + 135, hence 0.18.214.135.
  const std::vector<Case> cases = {
      {"192.168.1.20", "192.168.1.20:47820", false},
      {" [::1] ", "[::1]:47820", false},
      {"192.168.1", std::nullopt, false},   // would be 192.168.0.1
      {"010.0.0.1", std::nullopt, false},   // would be 8.0.0.1
      {"1234567", std::nullopt, false},     // would be 0.18.214.135
      {"1..2", std::nullopt, false},
      {"192.168.1.20.", std::nullopt, false},
      {"", std::nullopt, false},
      {"spielrechner", "10.0.0.9:47820", true},
      {"host-2.lan", "10.0.0.9:47820", true},
  };
  for (const Case& c : cases) {
    asked = 0;
    const auto target = join_address(c.typed, kGamePort, resolve);
    EXPECT_EQ(target ? std::optional<std::string>(target->text()) : std::nullopt, c.target) << c.typed;
    EXPECT_EQ(asked, c.asks ? 1 : 0) << c.typed;
  }
  // The same refusal seen from the caller: the session stays offline and the status names the
  // text.
  Net net;
  join_lan_game(net, "192.168.1", kGamePort);
  EXPECT_EQ(net.mode, net_mode::Offline);
  EXPECT_EQ(net.status, "Ungültige Adresse: 192.168.1");
}

// Unlike join_address, this takes no resolver, so a host name gives nothing. A bare IPv6 address
// gains brackets, which keep its colons apart from the port's.
TEST(SocketAddressText, IpAddressesWithTheirPort) {
  struct Case {
    std::string text;
    std::optional<std::string> shown;
  };
  const std::vector<Case> cases = {
      {" 192.168.1.20 ", "192.168.1.20:47820"},
      {"[::1]", "[::1]:47820"},
      {"::1", "[::1]:47820"},
      {"192.168.1.20:5000", std::nullopt},  // a port of its own is no IP address
      {"192.168.1", std::nullopt},
      {"192.168.", std::nullopt},
      {"", std::nullopt},
      {"spielrechner", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(socket_address_text(c.text, kGamePort), c.shown) << c.text;
}

}  // namespace
}  // namespace brunvalder::net
