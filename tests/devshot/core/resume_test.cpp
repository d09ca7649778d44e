// The button tests: which buttons a press reaches, and both tests' timelines
// (what they start, press, print and photograph, and when the run ends).
#include <gtest/gtest.h>

#include "devshot/resume.h"
#include "engine/ui/components.h"
#include "engine/ui/ui.h"
#include "harness.h"

namespace brunvalder::devshot {
namespace {

using testing::SceneEnv;
namespace act = ui::act;
namespace eui = engine::ui;

// The button's code decides which other fields must agree. Menu needs none, MenuPage and Faction
// compare arg, CardEntry, JoinFound and the slot buttons compare idx, and PickMission compares
// both idx and idx2. The fields left out may differ, as in the CardEntry row where arg is 0
// against 9 and idx2 is 0 against 7.
TEST(DevshotResume, ButtonMatches) {
  struct Case {
    ui::UiButton button, wanted;
    bool match;
  };
  const Case cases[] = {
      {{act::Menu, 1, 2, 3}, {act::Menu}, true},  // the code alone
      {{act::Resume}, {act::Menu}, false},
      {{act::CardEntry, 0, 4}, {act::CardEntry, 9, 4, 7}, true},
      {{act::CardEntry, 0, 4}, {act::CardEntry, 0, 5}, false},
      {{act::JoinFound, 0, 1}, {act::JoinFound, 0, 2}, false},
      {{act::SelectionCard, 0, 3, 1}, {act::SelectionCard, 0, 3, 2}, true},
      {{act::SlotState, 0, 2}, {act::SlotState, 0, 2}, true},
      {{act::SlotFaction, 0, 2}, {act::SlotFaction, 0, 3}, false},
      {{act::SlotTeam, 5, 2}, {act::SlotTeam, 6, 2}, true},
      {{act::Faction, 1, 7}, {act::Faction, 1, 0}, true},
      {{act::MenuPage, 2}, {act::MenuPage, 3}, false},
      {{act::MenuPage, 2, 9}, {act::MenuPage, 2}, true},
      {{act::PickMission, 0, 1, 2}, {act::PickMission, 0, 1, 2}, true},
      {{act::PickMission, 0, 1, 2}, {act::PickMission, 0, 1, 3}, false},
      {{act::PickMission, 0, 1, 2}, {act::PickMission, 0, 2, 2}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(button_matches(c.button, c.wanted), c.match)
        << int(c.button.code) << " " << int(c.button.arg) << " " << c.button.idx << " " << c.button.idx2 << " vs "
        << int(c.wanted.arg) << " " << c.wanted.idx << " " << c.wanted.idx2;
}

// Pages 1 and 2 (one of them hidden) and a MENÜ button; only entities with
// an interaction state count.
TEST(DevshotResume, PressReachesEveryMatchingButtonAndCountsAsChanged) {
  ecs::World w;
  const auto button = [&](ui::UiButton b, bool with_state) {
    const ecs::Entity e = w.spawn();
    w.insert(e, b);
    if (with_state) w.insert(e, eui::Interaction{});
    return e;
  };
  const ecs::Entity page1 = button({act::MenuPage, 1}, true);
  const ecs::Entity page2 = button({act::MenuPage, 2}, true);
  const ecs::Entity page2_hidden = button({act::MenuPage, 2}, true);
  const ecs::Entity page2_bare = button({act::MenuPage, 2}, false);

  // Two of the four entities are reached: page1 fails on arg, and page2_bare matches but has no
  // Interaction to write to.
  EXPECT_EQ(press_ui_button(w, {act::MenuPage, 2}), 2u);
  EXPECT_EQ(w.get<eui::Interaction>(page2)->state, eui::InteractionState::Pressed);
  EXPECT_TRUE(w.get<eui::Interaction>(page2_hidden)->changed);
  EXPECT_EQ(w.get<eui::Interaction>(page1)->state, eui::InteractionState::None);
  // A press writes to an existing Interaction and does not add one to a button that lacks it.
  EXPECT_FALSE(w.has<eui::Interaction>(page2_bare));
  EXPECT_EQ(eui::changed_buttons(w), (std::vector<ecs::Entity>{page2, page2_hidden}));
  // A button that exists nowhere in the world gives a count of 0, which a caller can tell from a
  // press that landed.
  EXPECT_EQ(press_ui_button(w, {act::Menu}), 0u);
}

TEST(DevshotResume, PrintedLines) {
  EXPECT_EQ(before_menu_line(5.04f, 16), "TEST vor MENÜ: Spielzeit 5.0, Objekte 16");
  EXPECT_EQ(in_menu_line("Menu", true), "TEST im Menü: Phase Menu, beiseitegelegt: true");
  EXPECT_EQ(in_menu_line("Playing", false), "TEST im Menü: Phase Playing, beiseitegelegt: false");
  // 7.25 is exact in binary and lies midway between 7.2 and 7.3; the tie goes to the even digit,
  // hence 7.2.
  EXPECT_EQ(back_line("Playing", 7.25f, 5.0f, 15), "TEST zurück: Phase Playing, Spielzeit 7.2 (vorher 5.0), Objekte 15");
}

// The system in a world without an interface: presses reach nobody, so the
// phase stays Playing; the steps, lines, pictures and exit still follow the
// clock (quarter seconds, exact in floats).
struct ResumeRun {
  // Serves as the source of a filled world. Its own frame function is not used here, so neither
  // its DevshotSystem nor the simulation's tick runs.
  testing::Harness h;
  DevshotResume resume;
  std::vector<std::pair<float, std::string>> shots;
  std::optional<float> exit_at;
  float clock = 0.0f;

  // Until is a point on the running clock, not a duration: a second call carries on where the
  // first stopped. The loop also ends at the first exit request, so a late limit is harmless.
  void frames(float dt, float until) {
    auto& w = h.world();
    while (clock < until && !exit_at) {
      clock += dt;
      w.resource<ecs::Time>().delta = dt;
      resume(w);
      // Requests are taken out after each frame, so a picture is recorded once and with the clock
      // of the frame that asked for it.
      for (auto& p : w.resource<engine::window::ScreenshotRequests>().paths) shots.emplace_back(clock, p);
      w.resource<engine::window::ScreenshotRequests>().paths.clear();
      if (w.resource<ecs::AppExit>().requested) exit_at = clock;
    }
  }
};

TEST(DevshotResume, ReturnTestTimeline) {
  SceneEnv env("b/z", "zurueck");
  ResumeRun r;
  // Read before the first frame, so that the check below proves exactly one new match was started.
  const uint32_t counter = r.h.world().resource<GameRes>().match_counter;
  ::testing::internal::CaptureStdout();
  // At clock 1.0 the menu must still be showing; the next quarter second, 1.25, starts the match.
  // The two calls pin the start to a single frame.
  r.frames(0.25f, 1.0f);
  EXPECT_EQ(r.h.world().resource<Phase>(), Phase::Menu);
  r.frames(0.25f, 1.25f);
  EXPECT_EQ(r.h.world().resource<Phase>(), Phase::Playing);
  EXPECT_EQ(r.h.world().resource<GameRes>().match_counter, counter + 1);
  EXPECT_EQ(r.h.sim().players.size(), 2u);
  EXPECT_EQ(r.h.sim().players[1].faction, faction::Elfen);
  r.frames(0.25f, 20.0f);
  const std::string out = ::testing::internal::GetCapturedStdout();

  // The game time printed is 0.0 because this loop moves only the harness clock and does not
  // advance the match.
  EXPECT_NE(out.find("TEST vor MENÜ: Spielzeit 0.0, Objekte "), std::string::npos) << out;
  // No interface handles the menu press in this world, so the phase stays Playing and nothing is
  // set aside.
  EXPECT_NE(out.find("TEST im Menü: Phase Playing, beiseitegelegt: false"), std::string::npos) << out;
  EXPECT_NE(out.find("TEST zurück: Phase Playing"), std::string::npos) << out;
  ASSERT_EQ(r.shots.size(), 2u);
  EXPECT_EQ(r.shots[0].second, "b/z_menue.png");
  EXPECT_EQ(r.shots[0].first, 6.75f);
  EXPECT_EQ(r.shots[1].second, "b/z_spiel.png");
  EXPECT_EQ(r.shots[1].first, 10.25f);
  ASSERT_TRUE(r.exit_at);
  // One second after the second picture, 10.25 + 1.0. Exact comparison works because sums of
  // quarter seconds carry no rounding error.
  EXPECT_EQ(*r.exit_at, 11.25f);
  EXPECT_EQ(r.h.world().resource<ecs::AppExit>().code, 0);
}

TEST(DevshotResume, NetMenuClockRunsOnlyInAMatch) {
  SceneEnv env("b/n", "zurueck");  // the network test wins over the scene word
  // Must come after env, which unsets this same variable; in the other order the value would be
  // lost before the run.
  bvtest::EnvVar net_menu(kNetMenuVar, "1");
  ResumeRun r;
  ::testing::internal::CaptureStdout();
  r.frames(0.25f, 10.0f);
  // Ten seconds in the menu leave the test clock at zero, since it counts match time and not
  // program time.
  EXPECT_EQ(r.resume.state().test_clock, 0.0f);
  EXPECT_EQ(r.h.world().resource<Phase>(), Phase::Menu);  // no test game started
  r.h.world().resource<Phase>() = Phase::Playing;
  // Twelve frames bring the test clock to 3.0: the menu press is done but the picture is not yet
  // due. It follows one frame later, at 13.25 on the outer clock.
  r.frames(0.25f, 13.0f);
  EXPECT_EQ(r.resume.state().step, 1u);
  EXPECT_TRUE(r.shots.empty());
  r.frames(0.25f, 40.0f);
  const std::string out = ::testing::internal::GetCapturedStdout();
  // Compares the whole output, so a line from the other button test would fail here as well.
  EXPECT_EQ(out, "TEST Netz-MENÜ: Phase Playing\n");
  ASSERT_EQ(r.shots.size(), 1u);
  EXPECT_EQ(r.shots[0].second, "b/n_netzmenue.png");
  EXPECT_EQ(r.shots[0].first, 13.25f);
  EXPECT_FALSE(r.exit_at);  // the LAN scene beside it ends the run
}

TEST(DevshotResume, InertWithoutTheSwitchOrWithAnotherWord) {
  // The first row has the right word but no picture prefix. The other three have a prefix and a
  // word that differs by a capital, an umlaut or a trailing space, so the word must match byte for
  // byte.
  for (const auto& [shot, word] : std::vector<std::pair<std::optional<std::string>, std::string>>{
           {std::nullopt, "zurueck"}, {"b/x", "Zurueck"}, {"b/x", "zurück"}, {"b/x", "zurueck "}}) {
    SceneEnv env(shot, word);
    ResumeRun r;
    // Fifteen seconds go beyond 11.25, where a started return test would have ended, so a timeline
    // that ran by mistake would show up.
    r.frames(0.25f, 15.0f);
    EXPECT_EQ(r.resume.state().step, 0u) << word;
    EXPECT_TRUE(r.shots.empty()) << word;
    EXPECT_FALSE(r.exit_at) << word;
  }
}

}  // namespace
}  // namespace brunvalder::devshot
