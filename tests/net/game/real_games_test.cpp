// Two real games (window, world view, sound, as the program assembles them)
// under the test display, in a private network namespace: the client finds
// the host by its beacon, joins, both see the lobby and chat, the host
// starts on a map only it has, the client saves it, the snapshots arrive at
// their rate with the host's state, the client's orders move its own units
// and no other, both draw the match from their own side, and every way of
// losing the other side shows its text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>

#include "engine/png/png.h"
#include "maps/maps.h"
#include "net/base_colours.h"
#include "net/frame.h"
#include "net/net_fixture.h"
#include "net/peer_process.h"

namespace brunvalder::net {
namespace {

using namespace testing;

// A map that only the host has.
maps::MapDef test_map() {
  maps::MapDef m = maps::builtin_maps()[1];
  m.name = "Testkarte";
  m.description = "nur beim Host";
  return m;
}

std::vector<std::string> env_for(const fs::path& dir, const std::string& name, const fs::path& root) {
  fs::create_directories(dir / ("appdata_" + name));
  return {"BRUNVALDER_NETLOG=1", "APPDATA=" + (dir / ("appdata_" + name)).string(),
          "BRUNVALDER_ASSET_ROOT=" + root.string(), "LIBGL_ALWAYS_SOFTWARE=1", "ALSOFT_DRIVERS=null"};
}

struct Pair {
  TempDir dir;
  fs::path host_root = peer_root(dir.path(), "host_root");
  fs::path client_root = peer_root(dir.path(), "client_root");
  std::unique_ptr<PeerProcess> host, client;

  void start(const std::vector<std::string>& host_args, const std::vector<std::string>& client_args) {
    host = std::make_unique<PeerProcess>(dir.path(), "host", host_args, env_for(dir.path(), "host", host_root));
    client = std::make_unique<PeerProcess>(dir.path(), "client", client_args,
                                           env_for(dir.path(), "client", client_root));
  }
};

TEST(RealGames, FindJoinChatStartAndPlayTogether) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test.sh runs the tests under Xvfb)";
  Pair p;
  ASSERT_TRUE(maps::save_map(test_map(), maps::map_folder(p.host_root)));  // as a shipped map
  // The software renderer draws a few frames a second, and the game runs at
  // most 0.1 s per frame: the match needs some seconds for its orders.
  // The pictures stay for a look after the run.
  const fs::path shots = fs::path(BV_BINARY_DIR) / "tests" / "net_shots";
  fs::create_directories(shots);
  p.start({"--window", "--size", "1280x720", "--host", "--name", "Hanna", "--map", "Testkarte", "--humans", "2",
           "--teams", "0,1", "--chat", "Hallo vom Host", "--seconds", "22", "--stats", "--shot",
           (shots / "host").string()},
          {"--window", "--size", "1280x720", "--name", "Karl", "--faction", "1", "--chat", "Hallo vom Client",
           "--probe", "--seconds", "28", "--shot", (shots / "client").string()});
  PeerProcess& host = *p.host;
  PeerProcess& client = *p.client;
  ASSERT_TRUE(client.wait_line("BYE ", 120.0)) << client.out() << host.out();
  ASSERT_TRUE(host.wait_line("BYE ", 10.0)) << host.out();

  // The beacon, the lobby and the chat.
  EXPECT_EQ(client.line("FOUND "), "FOUND 127.0.0.1 Hanna · Testkarte");
  EXPECT_EQ(host.line("JOINED "), "JOINED Karl");
  EXPECT_TRUE(client.line("LOBBY ").starts_with("LOBBY slot=1 map=Testkarte|")) << client.out();
  EXPECT_TRUE(host.has_line("CHAT Karl: Hallo vom Client")) << host.out();
  EXPECT_TRUE(client.has_line("CHAT Hanna: Hallo vom Host")) << client.out();

  // The start and the map transfer.
  EXPECT_EQ(host.line("START "), "START local=0 players=2 map=Testkarte");
  EXPECT_EQ(client.line("START "), "START local=1 players=2 map=Testkarte");
  EXPECT_TRUE(client.has_line("CHAT Karte „Testkarte“ vom Host übernommen und gespeichert.")) << client.out();
  // Kept in the player's folder, the client's installation untouched.
  const auto saved = maps::read_map(p.dir.path() / "appdata_client" / "Brunvalder" / "maps" / "testkarte.qvmap");
  EXPECT_TRUE(maps::map_files(maps::map_folder(p.client_root)).empty());
  ASSERT_TRUE(saved);
  EXPECT_TRUE(maps::same_map_text(*saved, test_map()));

  // Orders: the client's own workers went, the host's unit did not obey.
  EXPECT_TRUE(client.line("OWN ").starts_with("OWN moved=yes")) << client.line("OWN ");
  EXPECT_EQ(client.line("FOREIGN "), "FOREIGN obeyed=no");

  // Every state the client applied is one the host sent, hash for hash.
  const auto sent = logged_hashes(host.err(), "gesendet");
  const std::map<std::string, std::string> by_time(sent.begin(), sent.end());
  const auto applied = logged_hashes(client.err(), "angewandt");
  ASSERT_GT(applied.size(), 20u);
  for (const auto& [t, h] : applied) {
    const auto it = by_time.find(t);
    ASSERT_NE(it, by_time.end()) << "t=" << t;
    EXPECT_EQ(it->second, h) << "t=" << t;
  }
  // The rate: at most one sending per frame, and in the host's game time
  // the send timer's pace. The timer is set, not added, after a sending, so
  // the next one comes with the first frame after kSnapshotInterval, and a
  // frame step is at most kMaxFrameStep.
  const std::string stats = host.line("STATS ");
  std::cout << "[ host ] " << sent.size() << " snapshots sent; " << stats << "\n";
  std::smatch m;
  ASSERT_TRUE(std::regex_search(stats, m, std::regex("frames=(\\d+) "))) << stats;
  EXPECT_LE(sent.size(), std::stoul(m[1].str()) + 1) << "the first sending may come a frame before the count starts";
  ASSERT_GT(sent.size(), 20u);
  for (size_t i = 1; i < sent.size(); ++i) {
    const float gap = std::stof(sent[i].first) - std::stof(sent[i - 1].first);
    EXPECT_GE(gap, kSnapshotInterval - 1e-3f) << "t=" << sent[i].first;
    EXPECT_LE(gap, kSnapshotInterval + kMaxFrameStep + 1e-3f) << "t=" << sent[i].first;
  }

  // The host left properly: the client hears it, and its match ends with
  // one message that says so, no broken line and no victory.
  EXPECT_TRUE(client.has_line("STATUS Der Host hat die Verbindung beendet.")) << client.out();
  EXPECT_TRUE(client.has_line("NOTICE Der Host hat die Verbindung beendet.")) << client.out();
  EXPECT_FALSE(client.has_line("NOTICE Die Verbindung zum Host ist abgerissen.")) << client.out();
  EXPECT_EQ(client.line("END "), "END winner=255 local_team=1");
  EXPECT_EQ(client.line("CARD "), "CARD SPIEL BEENDET") << client.out();

  // Both drew the match from their own base: the host's (player 0) is
  // blue, the client's (player 1) red.
  std::string error;
  const auto host_shot = engine::read_png((shots / "host_spiel.png").string(), &error);
  ASSERT_TRUE(host_shot) << error;
  const auto client_shot = engine::read_png((shots / "client_spiel.png").string(), &error);
  ASSERT_TRUE(client_shot) << error;
  EXPECT_EQ(host_shot->width, 1280u);
  // The lobby pages were drawn too (the menu's network page, each side's).
  for (const char* name : {"host_lobby.png", "client_lobby.png"}) {
    const auto lobby = engine::read_png((shots / name).string(), &error);
    ASSERT_TRUE(lobby) << error;
    EXPECT_EQ(lobby->height, 720u) << name;
  }
  const auto [host_blue, host_red] = blue_and_red(*host_shot);
  const auto [client_blue, client_red] = blue_and_red(*client_shot);
  std::cout << "[ pictures ] host blue " << host_blue << " red " << host_red << ", client blue " << client_blue
            << " red " << client_red << "\n";
  EXPECT_GT(host_blue, 1000) << "the host's own castle";
  EXPECT_GT(host_blue, 10 * host_red);
  EXPECT_GT(client_red, 1000) << "the client's own main building";
  EXPECT_GT(client_red, 10 * client_blue);
}

TEST(RealGames, EveryWayOfLosingTheOtherSideIsShown) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test.sh runs the tests under Xvfb)";
  struct Case {
    const char* what;
    bool in_match;
    bool kill_host;
    std::vector<std::string> survivor_says;
  };
  const std::vector<Case> cases = {
      {"client gone from the lobby", false, false, {"CHAT Karl hat die Lobby verlassen."}},
      {"host gone from the lobby", false, true, {"STATUS Verbindung getrennt."}},
      {"client gone from the match", true, false, {"NOTICE Karl hat das Spiel verlassen – der Computer übernimmt."}},
      {"host gone from the match",
       true,
       true,
       {"STATUS Verbindung getrennt.", "NOTICE Die Verbindung zum Host ist abgerissen.",
        "END winner=255 local_team=1", "CARD VERBINDUNG GETRENNT"}},
  };
  for (const Case& c : cases) {
    Pair p;
    // A lobby waiting for a third player never starts.
    p.start({"--window", "--size", "960x540", "--host", "--name", "Hanna", "--humans", c.in_match ? "2" : "3",
             "--teams", "0,1,1", "--seconds", "60"},
            {"--window", "--size", "960x540", "--name", "Karl", "--join", "127.0.0.1", "--seconds", "60"});
    PeerProcess& host = *p.host;
    PeerProcess& client = *p.client;
    ASSERT_TRUE(client.wait_line(c.in_match ? "START " : "LOBBY ", 60.0)) << c.what << client.out() << host.out();
    if (c.in_match) ASSERT_TRUE(host.wait_line("START ", 10.0)) << c.what;
    PeerProcess& killed = c.kill_host ? host : client;
    PeerProcess& survivor = c.kill_host ? client : host;
    killed.kill();
    for (const std::string& line : c.survivor_says)
      EXPECT_TRUE(survivor.wait_line(line, 15.0)) << c.what << ": " << line << "\n" << survivor.out();
    EXPECT_TRUE(survivor.running()) << c.what;
  }
}

}  // namespace
}  // namespace brunvalder::net
