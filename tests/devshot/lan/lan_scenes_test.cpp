// The LAN scenes in two real games under the test display, inside the test's
// private network namespace: the host opens its lobby, the client joins at
// 127.0.0.1, the host starts the match, the client orders its workers, both
// photograph lobby and match into one folder under their own names, and the
// host also runs the network-menu test (MENÜ in a network match).
#include <gtest/gtest.h>

#include <regex>

#include "devshot/scene_run.h"

namespace brunvalder::devshot {
namespace {

namespace fs = std::filesystem;
using namespace scene_run;

// The two numbers of "Arbeiter bei (x, z)" in the line that starts with `head`.
std::optional<std::pair<float, float>> workers_at(const std::string& out, const std::string& head) {
  const std::regex line(head + R"(Arbeiter bei \((-?[0-9.e+-]+), (-?[0-9.e+-]+)\))");
  std::smatch m;
  if (!std::regex_search(out, m, line)) return std::nullopt;
  return std::pair{std::stof(m[1].str()), std::stof(m[2].str())};
}

TEST(DevshotLan, HostAndClientPlayAMatch) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test.sh runs the tests under Xvfb)";
  bvtest::TempDir dir;
  const std::string prefix = (dir.path() / "bilder" / "lan").string();
  fs::create_directories(dir.path() / "bilder");
  const auto host = start_game(dir.path() / "host", {"BRUNVALDER_DEVSHOT=" + prefix, "BRUNVALDER_DEVSCENE=lanhost",
                                                     "BRUNVALDER_DEVNETMENU=1", "BRUNVALDER_FPSLOG=1"});
  const auto client = start_game(dir.path() / "client", {"BRUNVALDER_DEVSHOT=" + prefix,
                                                         "BRUNVALDER_DEVSCENE=lanclient", "BRUNVALDER_DEVJOIN=10.1.2.3"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  const GameRun h = finish_game(*host, dir.path() / "host", deadline);
  const GameRun c = finish_game(*client, dir.path() / "client", deadline);
  ASSERT_EQ(h.status, 0) << h.out << h.err;
  ASSERT_EQ(c.status, 0) << c.out << c.err;

  for (const char* p : {"_lanhost_lobby.png", "_lanhost_spiel.png", "_netzmenue.png", "_lanclient_lobby.png",
                        "_lanclient_spiel.png"}) {
    SCOPED_TRACE(p);
    expect_scene_picture(prefix + p);
  }
  EXPECT_NE(h.out.find("TEST Netz-MENÜ: Phase Playing\n"), std::string::npos) << h.out;
  EXPECT_GE(fps_lines(h.out), 2u) << h.out;
  const auto sent = workers_at(c.out, "TEST Befehl gesendet, ");
  const auto after = workers_at(c.out, "TEST nach 5 s: ");
  ASSERT_TRUE(sent && after) << c.out;
  EXPECT_NE(sent->first, 0.0f) << "the client has its workers";
  EXPECT_NE(c.out.find(", Spielzeit "), std::string::npos) << c.out;

  const fs::path keep = fs::path(BV_BINARY_DIR) / "tests" / "shots" / "devshot";
  fs::create_directories(keep);
  for (const auto& e : fs::directory_iterator(dir.path() / "bilder"))
    fs::copy_file(e.path(), keep / e.path().filename(), fs::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace brunvalder::devshot
