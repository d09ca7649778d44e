// Internet games end to end: a host opens a LAN lobby with "online.lobby"
// on, the relay opens a room and the listing announces it; players who
// search for games find it in the internet list, join it through the LAN
// page's button, see the lobby and the chat, and play the match on the
// host's snapshots, hash for hash, carried as relay deltas.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include "engine/png/png.h"
#include "net/base_colours.h"
#include "net/net_fixture.h"
#include "net/peer_process.h"
#include "web/test_server.h"

namespace brunvalder::net {
namespace {

using namespace testing;

struct Game {
  bvtest::TestWebServer server;
  TempDir dir;
  std::vector<std::unique_ptr<PeerProcess>> peers;

  PeerProcess& start(const std::string& name, std::vector<std::string> args) {
    const fs::path root = peer_root(dir.path(), name + "_root");
    fs::create_directories(dir.path() / ("appdata_" + name));
    peers.push_back(std::make_unique<PeerProcess>(
        dir.path(), name, args,
        std::vector<std::string>{"BRUNVALDER_SERVER=" + server.base_url(), "BRUNVALDER_NETLOG=1",
                                 "APPDATA=" + (dir.path() / ("appdata_" + name)).string(),
                                 "BRUNVALDER_ASSET_ROOT=" + root.string(), "LIBGL_ALWAYS_SOFTWARE=1",
                                 "ALSOFT_DRIVERS=null"}));
    return *peers.back();
  }
  bool listed() const { return server.state().find("\"listings\": []") == std::string::npos; }
};

// Every state a joiner applied is one the host sent at that time.
void expect_host_states(const PeerProcess& host, const PeerProcess& joiner, size_t at_least) {
  const auto sent = logged_hashes(host.err(), "gesendet");
  const std::map<std::string, std::string> by_time(sent.begin(), sent.end());
  const auto applied = logged_hashes(joiner.err(), "angewandt");
  EXPECT_GE(applied.size(), at_least) << joiner.out();
  for (const auto& [t, h] : applied) {
    const auto it = by_time.find(t);
    ASSERT_NE(it, by_time.end()) << "t=" << t;
    EXPECT_EQ(it->second, h) << "t=" << t;
  }
}

TEST(InternetGames, AHostAndTwoJoinersFromTheInternetListPlayTogether) {
  Game g;
  PeerProcess& host = g.start("host", {"--host", "--internet", "--name", "Hanna", "--humans", "3", "--teams",
                                       "0,1,1", "--chat", "Hallo vom Host", "--seconds", "10"});
  ASSERT_TRUE(host.wait_line("ROOM ", 30.0)) << host.out() << host.err();
  ASSERT_TRUE(host.wait_line("WEB Im Internet gelistet", 30.0)) << host.out();
  EXPECT_TRUE(g.listed());
  PeerProcess& karl = g.start("karl", {"--internet", "--name", "Karl", "--faction", "1", "--chat", "Hallo von Karl",
                                       "--seconds", "14"});
  PeerProcess& lena = g.start("lena", {"--internet", "--name", "Lena", "--faction", "2", "--chat", "Hallo von Lena",
                                       "--seconds", "14"});
  ASSERT_TRUE(karl.wait_line("BYE ", 120.0)) << karl.out() << host.out();
  ASSERT_TRUE(lena.wait_line("BYE ", 20.0)) << lena.out();
  ASSERT_TRUE(host.wait_line("BYE ", 20.0)) << host.out();

  const std::string map = host.line("START ").substr(host.line("START ").find("map=") + 4);
  for (PeerProcess* p : {&karl, &lena}) {
    EXPECT_EQ(p->line("WEBGAME "), "WEBGAME Internet: Hanna · " + map + " · 1/3 Spieler") << p->out();
    EXPECT_TRUE(p->has_line("STATUS Verbinde über den Webserver …")) << p->out();
    EXPECT_TRUE(p->line("LOBBY ").starts_with("LOBBY slot=")) << p->out();
    EXPECT_TRUE(p->has_line("CHAT Hanna: Hallo vom Host")) << p->out();
  }
  EXPECT_TRUE(host.has_line("JOINED Karl")) << host.out();
  EXPECT_TRUE(host.has_line("JOINED Lena")) << host.out();
  EXPECT_TRUE(host.has_line("CHAT Karl: Hallo von Karl")) << host.out();
  EXPECT_TRUE(karl.has_line("CHAT Lena: Hallo von Lena")) << karl.out();
  EXPECT_TRUE(lena.has_line("CHAT Karl: Hallo von Karl")) << lena.out();

  // The start reaches both; the listing ends with it, the room stays.
  EXPECT_EQ(host.line("START "), "START local=0 players=3 map=" + map);
  EXPECT_TRUE(karl.line("START ").starts_with("START local=")) << karl.out();
  EXPECT_TRUE(lena.line("START ").starts_with("START local=")) << lena.out();
  EXPECT_TRUE(host.has_line("WEB Partie läuft – Mitspieler über den Webserver verbunden.")) << host.out();

  // The match: snapshots as deltas, the host's state at every applied time.
  expect_host_states(host, karl, 20);
  expect_host_states(host, lena, 20);
  std::cout << "[ relay ] " << karl.line("RATE ") << " / " << lena.line("RATE ") << "\n";

  // The host left during the match: its LEAVE reached the joiners through
  // the relay, so they read that the host left, not that the line broke.
  for (PeerProcess* p : {&karl, &lena}) {
    EXPECT_TRUE(p->has_line("STATUS Der Host hat die Verbindung beendet.")) << p->out();
    EXPECT_TRUE(p->has_line("NOTICE Der Host hat die Verbindung beendet.")) << p->out();
    EXPECT_FALSE(p->has_line("NOTICE Die Verbindung zum Host ist abgerissen.")) << p->out();
  }

  // Nothing stays listed, and the host has left its room (the joiners,
  // told so, just stop polling).
  EXPECT_FALSE(g.listed());
  EXPECT_NE(g.server.state().find("\"host_gone\": true"), std::string::npos) << g.server.state();
}

// The relay holds a joiner's reply and lets it trickle in, a byte a
// second, until the exchange's time-out: the joiner reads after a few
// seconds that the host does not answer, and hears when states come again.
TEST(InternetGames, AReplyThatTricklesInIsToldOf) {
  Game g;
  PeerProcess& host = g.start("host", {"--host", "--internet", "--name", "Hanna", "--humans", "2", "--teams", "0,1",
                                       "--seconds", "60"});
  ASSERT_TRUE(host.wait_line("WEB Im Internet gelistet", 30.0)) << host.out();
  PeerProcess& karl = g.start("karl", {"--internet", "--name", "Karl", "--seconds", "60"});
  ASSERT_TRUE(karl.wait_line("START ", 60.0)) << karl.out() << host.out();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  g.server.fault(R"({"path": "/api/relay.php", "a": "io", "peer": 1, "mode": "trickle", "size": 1000,
                     "interval": 1.0})");
  EXPECT_TRUE(karl.wait_line("NOTICE Der Host antwortet seit 3 s nicht – warte …", 15.0)) << karl.out();
  EXPECT_TRUE(karl.wait_line("NOTICE Der Host antwortet wieder.", 30.0)) << karl.out();
  EXPECT_FALSE(karl.has_line("END ")) << karl.out();
  expect_host_states(host, karl, 10);
}

TEST(InternetGames, TwoRealGamesMeetThroughTheInternetList) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test.sh runs the tests under Xvfb)";
  Game g;
  // The pictures stay for a look after the run.
  const fs::path shots = fs::path(BV_BINARY_DIR) / "tests" / "internet_shots";
  fs::create_directories(shots);
  PeerProcess& host = g.start("host", {"--window", "--size", "1280x720", "--host", "--internet", "--name", "Hanna",
                                       "--humans", "2", "--teams", "0,1", "--chat", "Hallo aus dem Netz",
                                       "--seconds", "14", "--shot", (shots / "host").string()});
  ASSERT_TRUE(host.wait_line("WEB Im Internet gelistet", 60.0)) << host.out() << host.err();
  PeerProcess& karl = g.start("karl", {"--window", "--size", "1280x720", "--internet", "--name", "Karl", "--faction",
                                       "1", "--seconds", "18", "--shot", (shots / "client").string()});
  ASSERT_TRUE(karl.wait_line("BYE ", 200.0)) << karl.out() << host.out();
  ASSERT_TRUE(host.wait_line("BYE ", 30.0)) << host.out();

  EXPECT_TRUE(karl.line("WEBGAME ").starts_with("WEBGAME Internet: Hanna · ")) << karl.out();
  EXPECT_EQ(host.line("JOINED "), "JOINED Karl");
  EXPECT_TRUE(karl.has_line("CHAT Hanna: Hallo aus dem Netz")) << karl.out();
  EXPECT_TRUE(karl.line("START ").starts_with("START local=1 players=2")) << karl.out();
  expect_host_states(host, karl, 10);

  // The pictures: the internet list, both lobbies, and the match from each
  // side's own base (the host's castle blue, the client's building red).
  std::string error;
  for (const char* name : {"client_liste.png", "host_lobby.png", "client_lobby.png"}) {
    const auto shot = engine::read_png((shots / name).string(), &error);
    ASSERT_TRUE(shot) << name << ": " << error;
    EXPECT_EQ(shot->width, 1280u) << name;
    EXPECT_EQ(shot->height, 720u) << name;
  }
  const auto host_shot = engine::read_png((shots / "host_spiel.png").string(), &error);
  ASSERT_TRUE(host_shot) << error;
  const auto client_shot = engine::read_png((shots / "client_spiel.png").string(), &error);
  ASSERT_TRUE(client_shot) << error;
  const auto [host_blue, host_red] = blue_and_red(*host_shot);
  const auto [client_blue, client_red] = blue_and_red(*client_shot);
  EXPECT_GT(host_blue, 1000) << "the host's own castle";
  EXPECT_GT(host_blue, 10 * host_red);
  EXPECT_GT(client_red, 1000) << "the client's own main building";
  EXPECT_GT(client_red, 10 * client_blue);
}

}  // namespace
}  // namespace brunvalder::net
