// Every scene run through to its own end without a window: the pictures it
// asks for, in order, at the harness clock the scene gives them, and the
// program ended with success after the last one.
#include <gtest/gtest.h>

#include <set>

#include "devshot/rules.h"
#include "devshot/scenes.h"
#include "harness.h"
#include "sim/tables.h"

namespace brunvalder::devshot {
namespace {

using testing::Harness;
using testing::SceneEnv;

constexpr float kFrame = 0.1f;

struct Timeline {
  std::optional<std::string> word;
  std::vector<std::string> pictures;
  // Clock of each picture where the scene never restarts its clock; empty otherwise.
  std::vector<float> times;
  float exit_after = 0.0f;  // the clock at which the exit is sent (0: not checked)
};

std::vector<std::string> numbered(const std::string& name, int first, int last) {
  std::vector<std::string> out;
  for (int i = first; i <= last; ++i) out.push_back(name + std::to_string(i) + ".png");
  return out;
}

std::vector<std::string> closeups() {
  std::vector<std::string> out;
  for (UnitKind k : CLOSEUP_KINDS) {
    char n[4];
    std::snprintf(n, sizeof n, "%02u", unsigned(closeup_number(k)));
    out.push_back("_" + std::string(n) + "_" + std::string(unit_kind_name(k)) + ".png");
  }
  return out;
}

std::vector<std::string> map_pictures() {
  std::vector<std::string> out;
  for (int i = 1; i <= 11; ++i) out.push_back((i < 10 ? "_k0" : "_k") + std::to_string(i) + ".png");
  return out;
}

const std::vector<Timeline>& timelines() {
  const auto g = numbered("_g", 1, 5);
  const std::vector<float> g_times = {3.0f, 4.2f, 5.4f, 6.6f, 7.8f};
  static const std::vector<Timeline> table = {
      {std::nullopt, numbered("_", 1, 4), {4.0f, 6.5f, 8.0f, 10.0f}, 11.5f},
      {"menschen", g, g_times, 10.5f},
      {"elfen", g, g_times, 10.5f},
      {"", g, g_times, 10.5f},
      {"nahkampf", numbered("_nahkampf", 1, 8), {}, 4.0f},
      {"vier", {"_vier.png"}, {4.0f}, 5.5f},
      {"acht", {"_vier.png"}, {4.0f}, 5.5f},
      {"team", {"_team.png"}, {4.0f}, 5.5f},
      {"abbau", numbered("_abbau", 1, 2), {9.8f, 10.6f}, 12.5f},
      {"bau", numbered("_bau", 1, 4), {3.0f, 5.0f, 7.0f, 9.0f}, 10.0f},
      {"ton", {"_ton.png"}, {7.0f}, 11.0f},
      {"feuer", numbered("_feuer", 1, 3), {3.7f, 4.4f, 5.1f}, 7.0f},
      {"belagerung", numbered("_belagerung", 1, 3), {4.0f, 6.0f, 8.0f}, 9.0f},
      {"waffen", numbered("_waffen", 1, 3), {2.4f, 3.3f, 4.2f}, 6.0f},
      {"helden", numbered("_helden", 1, 3), {}, 1.0f},
      {"nah", closeups(), {}, 1.0f},
      {"schau", numbered("_s", 1, 8), {3.0f, 4.2f, 5.4f, 6.6f, 7.8f, 9.0f, 10.2f, 11.4f}, 14.1f},
      {"stl", numbered("_stl", 1, 3), {}, 1.0f},
      {"menue", numbered("_menue", 1, 3), {2.7f, 3.9f, 5.1f}, 6.5f},
      {"klick", {"_klick.png"}, {}, 1.0f},
      {"gas", numbered("_gas", 1, 2), {5.5f, 7.0f}, 9.0f},
      {"karten", map_pictures(), {1.9f, 3.2f, 4.5f, 5.8f, 7.1f, 8.4f, 9.7f, 11.0f, 12.3f, 13.6f, 14.9f}, 16.3f},
      {"gelaende", numbered("_gelaende", 1, 3), {4.0f, 6.0f, 9.0f}, 10.5f},
      {"horizont", numbered("_horizont", 1, 4), {}, 1.0f},
      {"werbung", numbered("_w", 1, 7), {}, 1.5f},
      {"hintergrund", numbered("_hintergrund", 1, 3), {22.0f, 30.0f, 38.0f}, 40.0f},
      {"baukarte", {"_baukarte.png"}, {}, 1.0f},
      {"mission", {"_mission.png"}, {7.0f}, 8.5f},
      {"updates", {"_updates.png"}, {}, 1.0f},
  };
  return table;
}

class SceneTimeline : public ::testing::TestWithParam<size_t> {};

TEST_P(SceneTimeline, TakesItsPicturesAndEnds) {
  const Timeline& t = timelines()[GetParam()];
  bvtest::TempDir appdata;
  bvtest::EnvVar home("APPDATA", appdata.path().string());
  SceneEnv env("shots/x", t.word);
  Harness h;
  h.run(kFrame, 400.0f);

  ASSERT_TRUE(h.exited()) << "the scene never ended";
  EXPECT_EQ(h.exit_code, 0);
  EXPECT_EQ(h.shot_names("shots/x"), t.pictures);
  for (const auto& s : h.shots) EXPECT_EQ(s.path.rfind("shots/x_", 0), 0u) << s.path;
  for (size_t i = 0; i < t.times.size() && i < h.shots.size(); ++i) {
    EXPECT_GT(h.shots[i].clock, t.times[i]) << h.shots[i].path;
    EXPECT_LE(h.shots[i].clock, t.times[i] + kFrame + 1e-3f) << h.shots[i].path;
  }
  if (t.exit_after > 0.0f) {
    EXPECT_GT(*h.exit_clock, t.exit_after);
    EXPECT_LE(*h.exit_clock, t.exit_after + kFrame + 1e-3f);
  }
}

std::string timeline_name(const ::testing::TestParamInfo<size_t>& info) {
  const auto& w = timelines()[info.param].word;
  if (!w) return "unset";
  return w->empty() ? "empty" : *w;
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneTimeline, ::testing::Range<size_t>(0, timelines().size()), timeline_name);

// Every scene of the table that this build runs has its timeline above.
TEST(SceneTimeline, EveryBuiltSceneIsCovered) {
  std::set<std::string> covered;
  for (const Timeline& t : timelines())
    if (t.word) covered.insert(*t.word);
  for (const SceneEntry& e : scene_table()) {
    const std::string word(e.word);
    if (!e.run || word == "katalog" || word.starts_with("lan")) continue;
    EXPECT_TRUE(covered.count(word)) << word;
  }
}

// The catalogue: 63 objects, one picture each, named by the export's words.
TEST(SceneTimeline, CatalogueShowsEveryObjectOfEveryFaction) {
  SceneEnv env("k", "katalog");
  Harness h;
  h.run(kFrame, 200.0f);
  ASSERT_TRUE(h.exited());
  const auto names = h.shot_names("k");
  ASSERT_EQ(names.size(), 63u);
  EXPECT_EQ(names.front(), "_menschen_drone.png");
  EXPECT_EQ(names[20], "_menschen_lab.png");
  EXPECT_EQ(names[21], "_orks_drone.png");
  EXPECT_EQ(names.back(), "_elfen_lab.png");
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 63u);
  // Set up 0.8 s after the start, photographed 1.5 s later.
  EXPECT_GT(h.shots.front().clock, 1.5f);
  EXPECT_LE(h.shots.front().clock, 1.5f + kFrame + 1e-3f);
}

// A client told to join an internet game when none is listed: it sets up
// the LAN page as a joining player, takes no picture and gives up after 40 s
// (no socket is opened on this path).
TEST(SceneTimeline, AnOnlineClientWithoutAGameGivesUpAfterFortySeconds) {
  SceneEnv env("x", "lanclient");
  bvtest::EnvVar join(kJoinVar, "online");
  Harness h;
  h.run(0.25f, 60.0f);
  ASSERT_TRUE(h.exited());
  EXPECT_EQ(h.exit_code, 0);
  EXPECT_EQ(*h.exit_clock, 40.25f);
  EXPECT_TRUE(h.shots.empty());
  EXPECT_EQ(h.state().step, 1u);
  const auto& ui = h.world().resource<ui::UiState>();
  EXPECT_EQ(ui.menu_page, 2);
  EXPECT_EQ(ui.lobby_role, 2);
  EXPECT_EQ(ui.local_faction, 1);
  EXPECT_EQ(h.world().resource<net::Net>().mode, net_mode::Offline);
}

TEST(SceneTimeline, ZurueckLeavesTheMainSystemIdle) {
  SceneEnv env("x", "zurueck");
  Harness h;
  h.run(kFrame, 30.0f);
  EXPECT_FALSE(h.exited());
  EXPECT_TRUE(h.shots.empty());
  EXPECT_EQ(h.world().resource<GameRes>().match_counter, 1u);
  EXPECT_GT(h.state().clock, 29.0f);  // the clock still runs
}

}  // namespace
}  // namespace brunvalder::devshot
