// A host and a client in one process on the game's own ports: opening a
// lobby, the beacon, joining, the start and the end of the session, and the
// failures of the session starts. Runs in a private network namespace.
#include <gtest/gtest.h>

#include <thread>

#include "net/net_fixture.h"
#include "net/session.h"
#include "net/socket.h"
#include "test_support/poll.h"

namespace brunvalder::net {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// Steps both sides about 60 times a second until `done` holds (at most
// `seconds`).
template <class Done>
bool run_until(std::vector<StepFixture*> sides, double seconds, Done done) {
  return bvtest::poll_until([&] {
    for (StepFixture* s : sides) s->step();
    return done();
  }, seconds, 16ms);
}

TEST(LanSession, HostAndClientMeetPlayAndPart) {
  StepFixture host, client;
  host.settings.name = "Hanna";
  client.settings.name = "Karl";
  host_lan_game(host.net, "Testhost");
  ASSERT_EQ(host.net.mode, net_mode::HostLobby) << host.net.status;
  EXPECT_EQ(host.net.local_ip, "unbekannt") << "no route leaves the namespace";
  EXPECT_EQ(host.net.status, "Lobby offen – Mitspieler können beitreten.  Deine IP: unbekannt");
  host.open_lobby();

  start_discovery(client.net);
  ASSERT_TRUE(run_until({&host, &client}, 5.0, [&] { return !client.net.found_games.empty(); }));
  EXPECT_EQ(client.net.found_games[0].ip, "127.0.0.1");
  EXPECT_EQ(client.net.found_games[0].payload, "Testhost");

  client.net.stop_discovery();
  join_lan_game(client.net, " 127.0.0.1 ", kGamePort);
  EXPECT_EQ(client.net.mode, net_mode::ClientLobby);
  EXPECT_EQ(client.net.status, "Verbinde mit 127.0.0.1:47820 …");
  ASSERT_TRUE(run_until({&host, &client}, 5.0, [&] { return client.net.own_slot.has_value(); }));
  EXPECT_EQ(host.slots[1].name, "Karl");
  EXPECT_EQ(*client.net.own_slot, 1u);
  EXPECT_EQ(client.net.lobby_slots[0].name, "Hanna");

  host.start_request = true;
  ASSERT_TRUE(run_until({&host, &client}, 5.0, [&] { return client.net.playback.started; }));
  EXPECT_EQ(host.net.mode, net_mode::HostGame);
  EXPECT_EQ(client.net.mode, net_mode::ClientGame);
  EXPECT_EQ(client.game.sim.units.size(), host.game.sim.units.size());

  // The lobby closed with the start: nobody else gets in.
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(connect_tcp(SocketAddress::loopback(kGamePort), 500).socket);

  // The host leaves: the client hears it and its match ends, lost.
  host.net.shutdown();
  ASSERT_TRUE(run_until({&client}, 5.0, [&] { return client.net.mode == net_mode::Offline; }));
  EXPECT_EQ(client.net.status, "Der Host hat die Verbindung beendet.");
  ASSERT_TRUE(client.game.sim.winner);
  EXPECT_EQ(*client.game.sim.winner, kNoTeamLeft);
}

TEST(LanSession, ASecondHostFindsThePortTakenAndAClosedLobbyFreesIt) {
  Net first, second;
  host_lan_game(first, "Eins");
  ASSERT_EQ(first.mode, net_mode::HostLobby);
  host_lan_game(second, "Zwei");
  EXPECT_EQ(second.mode, net_mode::Offline);
  EXPECT_EQ(second.local_ip, "unbekannt");
  EXPECT_EQ(second.status, "Port 47820 ist belegt (" + error_text(EADDRINUSE) + "). Läuft das Spiel schon als Host?");
  EXPECT_FALSE(second.events || second.listener_stop);

  // Opening again right after closing: the new lobby waits for the old one.
  first.shutdown();
  host_lan_game(second, "Zwei");
  EXPECT_EQ(second.mode, net_mode::HostLobby) << second.status;

  // Joining while hosting ends the lobby first.
  join_lan_game(second, "127.0.0.1", kGamePort);
  EXPECT_EQ(second.mode, net_mode::ClientLobby);
  EXPECT_FALSE(second.listener_stop);
  host_lan_game(first, "Eins");
  EXPECT_EQ(first.mode, net_mode::HostLobby) << first.status;
  first.shutdown();
}

TEST(LanSession, AClosedLobbyStopsAnnouncingItself) {
  StepFixture host, searcher;
  host_lan_game(host.net, "Testhost");
  start_discovery(searcher.net);
  ASSERT_TRUE(run_until({&searcher}, 5.0, [&] { return !searcher.net.found_games.empty(); }));
  host.net.shutdown();
  std::this_thread::sleep_for(1000ms);  // a beacon already on its way may still land
  run_until({&searcher}, 0.1, [] { return false; });
  const float last = searcher.net.found_games.empty() ? 0.0f : searcher.net.found_games[0].seen;
  run_until({&searcher}, 2.0, [] { return false; });
  ASSERT_FALSE(searcher.net.found_games.empty()) << "not yet expired";
  EXPECT_EQ(searcher.net.found_games[0].seen, last) << "no beacon since";
}

TEST(LanSession, JoiningWhereNobodyListensFailsWithTheAddress) {
  struct Case {
    std::string typed;
    std::string shown;
  };
  for (const Case& c : {Case{"127.0.0.1", "127.0.0.1:47820"}, Case{"[::1]", "[::1]:47820"}}) {
    StepFixture client;
    join_lan_game(client.net, c.typed, kGamePort);
    EXPECT_EQ(client.net.status, "Verbinde mit " + c.shown + " …");
    ASSERT_TRUE(run_until({&client}, 6.0, [&] { return client.net.mode == net_mode::Offline; }));
    EXPECT_TRUE(client.net.status.starts_with("Keine Verbindung zu " + c.shown + ": ")) << client.net.status;
  }
  // Refused where nothing listens, the player reads that no lobby is open.
  StepFixture client;
  join_lan_game(client.net, "127.0.0.1", kGamePort);
  ASSERT_TRUE(run_until({&client}, 6.0, [&] { return client.net.mode == net_mode::Offline; }));
  EXPECT_EQ(client.net.status,
            "Keine Verbindung zu 127.0.0.1:47820: Verbindung abgelehnt. Dort ist keine Lobby offen – vielleicht läuft "
            "das Spiel dort schon.");
}

// A player who comes back while the match runs: the host stopped listening
// and announcing when it started. The search heard the lobby before, so the
// refusal says that its match has begun.
TEST(LanSession, ComingBackToAStartedMatchSaysItHasBegun) {
  StepFixture host, searcher;
  host.settings.name = "Hanna";
  host_lan_game(host.net, "Hanna · Steppe");
  host.open_lobby();
  host.slots[1].state = slot_state::Computer;
  start_discovery(searcher.net);
  ASSERT_TRUE(run_until({&host, &searcher}, 5.0, [&] { return !searcher.net.found_games.empty(); }));
  host.start_request = true;
  ASSERT_TRUE(run_until({&host}, 1.0, [&] { return host.net.mode == net_mode::HostGame; }));
  // The accept thread closes the port within a tenth of a second.
  std::this_thread::sleep_for(500ms);
  join_lan_game(searcher.net, "127.0.0.1", kGamePort);
  ASSERT_TRUE(run_until({&host, &searcher}, 6.0, [&] { return searcher.net.mode == net_mode::Offline; }));
  // The lobby's entry expires 4 s after its last beacon.
  ASSERT_TRUE(run_until({&host, &searcher}, 6.0, [&] { return searcher.net.found_games.empty(); }));
  join_lan_game(searcher.net, "127.0.0.1", kGamePort);
  ASSERT_TRUE(run_until({&host, &searcher}, 6.0, [&] { return searcher.net.mode == net_mode::Offline; }));
  EXPECT_EQ(searcher.net.status,
            "Keine Verbindung zu 127.0.0.1:47820: Verbindung abgelehnt. Die Lobby dort wird nicht mehr angekündigt – "
            "das Spiel hat wohl schon begonnen.");
  host.net.shutdown();
  searcher.net.stop_discovery();
}

}  // namespace
}  // namespace brunvalder::net
