// The online status system with its real workers against the test web server:
// every line the player reads for the update check and the download, and the
// internet lobby list on its schedule, as the frames of the game see them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/ecs/app.h"
#include "online/system/online_system.h"
#include "settings/paths.h"
#include "settings/settings.h"
#include "settings/test_env.h"
#include "test_support/poll.h"
#include "ui/ui_state.h"
#include "web/sha256.h"
#include "web/test_server.h"

namespace brunvalder::online {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using bvtest::sha256_hex;

class OnlineSystemTest : public bvtest::WebServerTest {
 protected:
  void SetUp() override {
    WebServerTest::SetUp();
    w.insert_resource(OnlineState{});
    w.insert_resource(net::Net{});
    w.insert_resource(updater::UpdateUi{});
    w.insert_resource(brunvalder::ui::UiState{});
    w.insert_resource(settings::Settings{});
    w.insert_resource(Phase::Menu);
    w.insert_resource(ecs::Time{0.1f, 0.0, 0});
  }
  OnlineState& state() { return w.resource<OnlineState>(); }
  net::Net& net() { return w.resource<net::Net>(); }
  // Frames until `done` holds (or ten seconds pass); the frame time is dt.
  template <class F>
  bool frames_until(F&& done, float dt = 0.1f) {
    w.resource<ecs::Time>().delta = dt;
    return bvtest::poll_until([&] {
      online_system(w);
      return done();
    }, 10s);
  }
  bool checked() {
    return frames_until([&] { return !state().check_rx && state().checked_at_start; });
  }

  bvtest::TempDir dir;
  bvtest::EnvVar env_appdata{"APPDATA", (dir.path() / "appdata").string()};
  bvtest::EnvVar env_home{"HOME", (dir.path() / "home").string()};
  bvtest::EnvVar env_shot{kDevShotVar, std::nullopt};
  bvtest::EnvVar env_scene{kDevSceneVar, std::nullopt};
  ecs::World w;
};

TEST_F(OnlineSystemTest, TheStartUpCheckEndsInOneOfItsLines) {
  const std::string sum(64, 'c');
  const std::string url = server->base_url() + "/updates/latest.txt";
  struct Case {
    const char* name;
    std::string manifest;  // served as latest.txt when not empty
    std::string fault;     // for /updates/latest.txt
    std::string status;
  };
  const Case cases[] = {
      {"offer", "version=0.2.0\nlinux=brunvalder-update-0.2.0.zip|" + sum + "|1500000\nhinweise=Neue Karten\n", "",
       "Online verfügbar: Version 0.2.0 (1.5 MB) – Neue Karten"},
      {"not newer", "version=0.1.0\nlinux=a.zip|" + sum + "|1\n", "", "Online: keine neuere Version als 0.1.0."},
      {"malformed lines", "version 0.2.0\nlinux=a.zip|kurz|1\n\xff\n=\n", "", "Online: keine neuere Version als 0.1.0."},
      {"no manifest", "", "", "Update-Server nicht erreichbar (" + url + ": status code 404)."},
      {"503", "", R"("mode": "status", "code": 503, "body": "fehler=Wartung")",
       "Update-Server nicht erreichbar (" + url + ": status code 503)."},
      {"oversized", "", R"("mode": "oversize", "size": 10485761)",
       "Update-Server nicht erreichbar (Antwort zu groß (über 10485760 Bytes))."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->reset();
    if (!c.manifest.empty()) server->put_file("latest.txt", c.manifest);
    // Without a fault of its own the request is held, so that its reply
    // cannot come back within the frame that starts the check.
    if (c.fault.empty())
      server->fault(R"({"path": "/updates/latest.txt", "mode": "hold"})");
    else
      server->fault(R"({"path": "/updates/latest.txt", )" + c.fault + "}");
    state() = OnlineState{};
    net().online_version.reset();
    online_system(w);
    if (c.fault.empty()) {
      EXPECT_EQ(state().status, "Suche online nach Updates …");
      server->release();
    }
    ASSERT_TRUE(checked());
    EXPECT_EQ(state().status, c.status);
    EXPECT_EQ(net().online_version.has_value(), std::string(c.name) == "offer");
  }

  // Nobody answers at the address.
  bvtest::EnvVar dead(web::kServerVar, "http://127.0.0.1:9");
  state() = OnlineState{};
  ASSERT_TRUE(checked());
  EXPECT_EQ(state().status, "Update-Server nicht erreichbar (Verbindung abgelehnt).");
}

TEST_F(OnlineSystemTest, AVerifiedDownloadOpensTheUpdatesPanelWithIt) {
  std::string zip = "PK";
  for (int i = 0; i < 200000; ++i) zip.push_back(static_cast<char>('a' + i % 26));
  server->put_file("brunvalder-update-0.2.0.zip", zip);
  server->put_file("latest.txt", "version=0.2.0\nlinux=brunvalder-update-0.2.0.zip|" + sha256_hex(zip) + "\n");
  ASSERT_TRUE(checked());
  ASSERT_TRUE(state().update);

  start_update_download(state());
  std::vector<std::string> lines;
  ASSERT_TRUE(frames_until([&] {
    if (lines.empty() || lines.back() != state().status) lines.push_back(state().status);
    return !state().download;
  }));
  EXPECT_TRUE(lines.front().starts_with("Lade herunter … ")) << lines.front();
  EXPECT_EQ(lines.back(), "Heruntergeladen und geprüft: brunvalder-update-0.2.0.zip. Jetzt INSTALLIEREN drücken.");
  EXPECT_EQ(bvtest::read_bytes(settings::updates_dir() / "brunvalder-update-0.2.0.zip"), zip);
  EXPECT_FALSE(state().update);
  // The panel opened with the file (not a real package: the scan names it as damaged).
  EXPECT_TRUE(w.resource<updater::UpdateUi>().open);
  EXPECT_EQ(w.resource<updater::UpdateUi>().status,
            "Keine neueren Update-Pakete gefunden.\n"
            "Beschädigtes Paket „brunvalder-update-0.2.0.zip“: Kein gültiges ZIP: Not a zip archive");

  // A file that does not match its digest is thrown away.
  server->put_file("latest.txt", "version=0.3.0\nlinux=brunvalder-update-0.3.0.zip|" + sha256_hex(zip) + "\n");
  server->put_file("brunvalder-update-0.3.0.zip", zip + "manipuliert");
  start_update_check(state());
  ASSERT_TRUE(checked());
  start_update_download(state());
  ASSERT_TRUE(frames_until([&] { return !state().download; }));
  EXPECT_EQ(state().status, "Download fehlgeschlagen: Prüfsumme stimmt nicht – Download verworfen");
  EXPECT_FALSE(fs::exists(settings::updates_dir() / "brunvalder-update-0.3.0.zip"));
  EXPECT_FALSE(fs::exists(settings::updates_dir() / "brunvalder-update-0.3.0.zip.part"));
  EXPECT_TRUE(state().update) << "it can be tried again";
}

TEST_F(OnlineSystemTest, TheInternetLobbyListWhileSearchingEveryFiveSeconds) {
  w.resource<settings::Settings>().online_updates = false;
  const auto opened = server->request("POST", "/api/relay.php?a=open");
  const std::string room = opened.reply.body.substr(5, 16);
  server->request("POST", "/api/lobby.php",
                  web::form_encode({{"a", "host"}, {"id", "x"}, {"raum", room}, {"name", "Anna"}, {"karte", "Tal"},
                                    {"spieler", "2"}, {"max", "4"}, {"version", "0.1.0"}}));
  auto& uis = w.resource<brunvalder::ui::UiState>();
  uis.menu_page = 2;
  uis.lobby_role = 2;
  ASSERT_TRUE(frames_until([&] { return !net().web_games.empty(); }));
  EXPECT_EQ(net().web_games[0].room, room);
  EXPECT_EQ(net().web_games[0].name, "Anna");

  // Half-second frames: requests at 0 s (above), 5 s and 10 s of game time.
  for (int i = 0; i < 21; ++i) {
    frames_until([] { return true; }, 0.5f);
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(server->count("GET /api/lobby.php?a=list"), 3u);

  server->fault(R"({"path": "/api/lobby.php", "a": "list", "mode": "status", "code": 502, "body": "", "times": -1})");
  ASSERT_TRUE(frames_until([&] { return !net().web_status.empty(); }, 0.5f));
  EXPECT_EQ(net().web_status,
            "Internet-Lobby nicht erreichbar (" + server->base_url() + "/api/lobby.php?a=list: status code 502)");
  EXPECT_EQ(net().web_games.size(), 1u) << "the last list stays";

  uis.menu_page = 1;  // leaving the page empties the list
  online_system(w);
  EXPECT_TRUE(net().web_games.empty());
}

}  // namespace
}  // namespace brunvalder::online
