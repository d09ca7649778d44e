/*
 * Checks what one step to the left or right does to each kind of option row: lists that wrap
 * round, switches that flip, and the preset row that replaces the AI values as a whole. Each test
 * starts from the same defaults, calls step_option with an option id and a direction, and looks at
 * the record, which is changed in place. Where the whole record is compared, a step that touches a
 * second field fails as well.
 */
#include <gtest/gtest.h>

#include <functional>

#include "settings/settings.h"
#include "test_env.h"

using namespace brunvalder::settings;
using brunvalder::AiSettings;

namespace {

// The default name comes from USERNAME, so it is fixed while the defaults are built and the
// records do not depend on the machine.
Settings base() {
  bvtest::EnvVar u("USERNAME", "Tester");
  return Settings::defaults();
}

// Steps `id` through all of `list` from its first entry in both directions and
// checks the visiting order and the wrap at both ends.
template <class T, size_t N>
void expect_cycle(uint8_t id, T Settings::*field_of, const std::array<T, N>& list) {
  Settings s = base();
  s.*field_of = list[0];
  for (size_t i = 1; i <= N; ++i) {
    step_option(id, s, +1);
    EXPECT_EQ(s.*field_of, list[i % N]) << "id " << int(id) << " step +" << i;
  }
  // The N steps above have come full circle, so this starts at list[0] again. With N = 4, i = 1
  // expects index 3 and i = 3 expects index 1. At i = 4 the inner expression is 4 - 0 = 4, and the
  // outer modulo brings it back to 0 instead of past the end.
  for (size_t i = 1; i <= N; ++i) {
    step_option(id, s, -1);
    EXPECT_EQ(s.*field_of, list[(N - i % N) % N]) << "id " << int(id) << " step -" << i;
  }
}

// The same walk for fields inside s.ki; a pointer to a member of AiSettings cannot be applied to
// Settings itself, hence the second template.
template <class T, size_t N>
void expect_ki_cycle(uint8_t id, T AiSettings::*field_of, const std::array<T, N>& list) {
  Settings s = base();
  s.ki.*field_of = list[0];
  for (size_t i = 1; i <= N; ++i) {
    step_option(id, s, +1);
    EXPECT_EQ(s.ki.*field_of, list[i % N]) << "id " << int(id) << " step +" << i;
  }
  for (size_t i = 1; i <= N; ++i) {
    step_option(id, s, -1);
    EXPECT_EQ(s.ki.*field_of, list[(N - i % N) % N]) << "id " << int(id) << " step -" << i;
  }
}

}  // namespace

// T is deduced from the field and from the list, so a list whose element type differs from its
// field does not compile.
TEST(StepOption, ListsCycleAndWrapBothWays) {
  expect_ki_cycle(kOptAggression, &AiSettings::aggression, kAggressionSteps);
  expect_ki_cycle(kOptFirstAttack, &AiSettings::first_attack, kFirstAttackSteps);
  expect_ki_cycle(kOptIncome, &AiSettings::income, kIncomeSteps);
  expect_ki_cycle(kOptReaction, &AiSettings::reaction, kReactionSteps);
  expect_ki_cycle(kOptArmyMax, &AiSettings::army_max, kArmyMaxSteps);
  expect_cycle(kOptTempo, &Settings::tempo, kTempoSteps);
  expect_cycle(kOptUiScale, &Settings::ui_skalierung, kUiScaleSteps);
  expect_cycle(kOptCameraSpeed, &Settings::kamera_tempo, kCameraSpeedSteps);
  expect_cycle(kOptEffectVolume, &Settings::ton_effekte, kEffectVolumeSteps);
}

TEST(StepOption, SingleStepsFromTheEdgesAndFromValuesOffTheList) {
  struct Case {
    const char* what;
    uint8_t id;
    std::function<void(Settings&)> set;
    int dir;
    std::function<void(Settings&)> expect;
  };
  // A value that is not on its list steps as if it stood on the first entry: income 90 goes right
  // to 70, the second entry, and left round the end to 200. Unknown ids leave the record as it
  // was.
  const Case cases[] = {
      {"tempo 1.5 right", kOptTempo, [](Settings& s) { s.tempo = 1.5f; }, +1,
       [](Settings& s) { s.tempo = 0.5f; }},
      {"tempo 0.5 left", kOptTempo, [](Settings& s) { s.tempo = 0.5f; }, -1,
       [](Settings& s) { s.tempo = 1.5f; }},
      {"einkommen 90 right", kOptIncome, [](Settings& s) { s.ki.income = 90; }, +1,
       [](Settings& s) { s.ki.income = 70; }},
      {"einkommen 90 left", kOptIncome, [](Settings& s) { s.ki.income = 90; }, -1,
       [](Settings& s) { s.ki.income = 200; }},
      {"erster_angriff 0 right", kOptFirstAttack, [](Settings& s) { s.ki.first_attack = 0; }, +1,
       [](Settings& s) { s.ki.first_attack = 2; }},
      {"erster_angriff 0 left", kOptFirstAttack, [](Settings& s) { s.ki.first_attack = 0; }, -1,
       [](Settings& s) { s.ki.first_attack = 30; }},
      {"erster_angriff 60 right", kOptFirstAttack, [](Settings& s) { s.ki.first_attack = 60; },
       +1, [](Settings& s) { s.ki.first_attack = 2; }},
      {"armee_max 200 right", kOptArmyMax, [](Settings& s) { s.ki.army_max = 200; }, +1,
       [](Settings& s) { s.ki.army_max = 10; }},
      {"armee_max 4 left", kOptArmyMax, [](Settings& s) { s.ki.army_max = 4; }, -1,
       [](Settings& s) { s.ki.army_max = 200; }},
      {"aggression 3 right", kOptAggression, [](Settings& s) { s.ki.aggression = 3; }, +1,
       [](Settings& s) { s.ki.aggression = 0; }},
      {"aggression 9 right", kOptAggression, [](Settings& s) { s.ki.aggression = 9; }, +1,
       [](Settings& s) { s.ki.aggression = 1; }},
      {"reaktion 0 left", kOptReaction, [](Settings& s) { s.ki.reaction = 0; }, -1,
       [](Settings& s) { s.ki.reaction = 3; }},
      {"reaktion 7 right", kOptReaction, [](Settings& s) { s.ki.reaction = 7; }, +1,
       [](Settings& s) { s.ki.reaction = 1; }},
      {"ton.effekte 0 left", kOptEffectVolume, [](Settings& s) { s.ton_effekte = 0.0f; }, -1,
       [](Settings& s) { s.ton_effekte = 1.25f; }},
      {"ui 1.05 right", kOptUiScale, [](Settings& s) { s.ui_skalierung = 1.05f; }, +1,
       [](Settings& s) { s.ui_skalierung = 0.9f; }},
      {"unknown id", 23, [](Settings& s) { s.tempo = 1.25f; }, +1,
       [](Settings& s) { s.tempo = 1.25f; }},
      {"unknown id 255", 255, [](Settings&) {}, -1, [](Settings&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s = base();
    c.set(s);
    // Copied after set and before the step, so expect has to name just the field that the step
    // changes.
    Settings want = s;
    c.expect(want);
    step_option(c.id, s, c.dir);
    EXPECT_EQ(s, want) << "only the option's own field changes";
  }
}

TEST(StepOption, SwitchesFlipWhateverTheDirection) {
  struct Flag {
    uint8_t id;
    std::function<bool(const Settings&)> get;
  };
  const Flag flags[] = {
      {kOptExpand, [](const Settings& s) { return s.ki.expand != 0; }},
      {kOptDefend, [](const Settings& s) { return s.ki.defend != 0; }},
      {kOptFullscreen, [](const Settings& s) { return s.vollbild; }},
      {kOptVsync, [](const Settings& s) { return s.vsync; }},
      {kOptShadows, [](const Settings& s) { return s.schatten; }},
      {kOptAntialias, [](const Settings& s) { return s.kantenglaettung; }},
      {kOptBloom, [](const Settings& s) { return s.leuchten; }},
      {kOptEdgeScroll, [](const Settings& s) { return s.kamera_rand; }},
      {kOptModelImport, [](const Settings& s) { return s.modelle_import; }},
      {kOptOnlineUpdates, [](const Settings& s) { return s.online_updates; }},
      {kOptOnlineTreff, [](const Settings& s) { return s.online_treff; }},
      {kOptConsole, [](const Settings& s) { return s.konsole; }},
      {kOptVoice, [](const Settings& s) { return s.ton_sprache; }},
  };
  // Stops the build when a row is added or lost without this count being changed too.
  static_assert(std::size(flags) == 13);
  for (const Flag& f : flags) {
    SCOPED_TRACE(int(f.id));
    const Settings start = base();
    Settings s = start;
    // Flips with -1 here and back with +1 below; if the direction mattered to a switch, one of the
    // two checks would fail.
    step_option(f.id, s, -1);
    EXPECT_NE(f.get(s), f.get(start));
    Settings only_flag = start;
    // everything but the flag is unchanged: flipping back restores the record
    step_option(f.id, s, +1);
    EXPECT_EQ(s, only_flag);
  }
}

TEST(StepOption, PresetRowMovesBetweenTheThreePresets) {
  struct Case {
    const char* what;
    std::function<void(AiSettings&)> set;
    int dir;
    size_t expected;
  };
  // expected is an index into AI_PRESETS: 0 Leicht, 1 Normal, 2 Schwer. Values that match no
  // preset go to Normal in either direction, so an income of 120 gives 1 for both +1 and -1. An
  // expand of 7 still counts as on, so the values are taken as Schwer and a step right wraps to 0.
  const Case cases[] = {
      {"Normal right", [](AiSettings& k) { k = AI_PRESETS[1]; }, +1, 2},
      {"Normal left", [](AiSettings& k) { k = AI_PRESETS[1]; }, -1, 0},
      {"Schwer right wraps", [](AiSettings& k) { k = AI_PRESETS[2]; }, +1, 0},
      {"Leicht left wraps", [](AiSettings& k) { k = AI_PRESETS[0]; }, -1, 2},
      {"changed income: Normal", [](AiSettings& k) { k = AI_PRESETS[1], k.income = 120; }, +1, 1},
      {"changed income: Normal left", [](AiSettings& k) { k = AI_PRESETS[1], k.income = 120; },
       -1, 1},
      {"Leicht without defence: Normal", [](AiSettings& k) { k = AI_PRESETS[0], k.defend = 0; },
       +1, 1},
      {"Leicht without defence left", [](AiSettings& k) { k = AI_PRESETS[0], k.defend = 0; }, -1,
       1},
      {"expand stored as 7 counts as on", [](AiSettings& k) { k = AI_PRESETS[2], k.expand = 7; },
       +1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s = base();
    c.set(s.ki);
    Settings want = s;
    // The preset replaces ki as a whole, so a changed income is lost, while the other settings
    // must stay.
    want.ki = AI_PRESETS[c.expected];
    step_option(kOptPreset, s, c.dir);
    EXPECT_EQ(s, want);
    EXPECT_TRUE(s.ki.defend);
  }
  // Three steps in one direction come back to the start.
  Settings s = base();
  // The defaults hold the Normal values, so the way is Normal, Schwer, Leicht and back to Normal,
  // index 1.
  for (int i = 0; i < 3; ++i) step_option(kOptPreset, s, +1);
  EXPECT_EQ(s.ki, AI_PRESETS[1]);
}

TEST(StepOption, PresetsHoldTheirValues) {
  const AiSettings leicht{1, 15, 70, 40, 0, 0, 1};
  const AiSettings normal{2, 5, 100, 200, 2, 1, 1};
  const AiSettings schwer{3, 3, 135, 200, 3, 1, 1};
  EXPECT_EQ(AI_PRESETS[0], leicht);
  EXPECT_EQ(AI_PRESETS[1], normal);
  EXPECT_EQ(AI_PRESETS[2], schwer);
  EXPECT_EQ(preset_index(schwer), 2u);
  // One differing field is enough for no preset to match, and the result is then empty and not the
  // nearest index. This is the state from which the preset row goes to Normal.
  AiSettings off = schwer;
  off.defend = 0;
  EXPECT_FALSE(preset_index(off).has_value());
}
