// Playing a clip: the generator's draws, refusals, cooldowns, variants and
// speeds, the spawned entity and the sound log.
#include <gtest/gtest.h>

#include "settings/test_env.h"
#include "sound_fixture.h"

namespace brunvalder::sound {
namespace {

using testing::SoundWorld;

// Each draw advances the state in place and returns its top 24 bits divided by 2^24. For
// 0x42d0d7c4 that is 4378839 / 16777216 = 0.2610.
TEST(SoundPlay, GeneratorDrawsAsSpecifiedFromTheSeed) {
  uint32_t x = kRngSeed;
  const float r = draw(x);
  EXPECT_EQ(x, 0x42d0d7c4u);
  // Exact equality is fine here: 24 bits fit a float without rounding, and dividing by a power of
  // two changes only the exponent.
  EXPECT_EQ(r, float(0x42d0d7c4u >> 8) / 16777216.0f);
  EXPECT_NEAR(r, 0.2610f, 1e-4f);
  const float r2 = draw(x);
  EXPECT_EQ(x, 0xe9260053u);
  EXPECT_NEAR(r2, 0.9107f, 1e-4f);
  // Every draw stays below 1, also from the largest states.
  uint32_t top = 0xffffffffu;
  // A result of 1 would be harmful, since floor(n * 1) is one past the last variant. The largest
  // possible value is 16777215 / 16777216.
  for (int i = 0; i < 1000; ++i) {
    const float v = draw(top);
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
  }
}

// A play draws twice: first for the variant, then for the speed. Here 3 * 0.2610 = 0.783 gives
// variant 0, and 1 + 0.1 * (2 * 0.9107 - 1) gives 1.0821.
TEST(SoundPlay, ThreeVariantsAndPitchFromTheKnownSeed) {
  SoundWorld s;
  s.add_key("hit", 3);
  s.state.rng_state = kRngSeed;
  ASSERT_TRUE(s.play("hit", 0.5f, 0.1f, 0.0f, 1.0f));
  EXPECT_EQ(s.state.rng_state, 0xe9260053u);
  const auto p = s.playing();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].variant, 0u);  // floor(3 * 0.2610)
  const float r2 = float(0xe9260053u >> 8) / 16777216.0f;
  EXPECT_EQ(p[0].speed, 1.0f + 0.1f * (2.0f * r2 - 1.0f));
  EXPECT_NEAR(p[0].speed, 1.0821f, 1e-4f);
  EXPECT_EQ(p[0].volume, 0.5f);
  EXPECT_FALSE(p[0].voice);
}

// A refused play must draw nothing and start no cooldown, or a missing clip would change the
// variants and speeds of later sounds. The volume has to be above 0.01; equal is not enough.
TEST(SoundPlay, RefusalsLeaveTheStateAlone) {
  struct Case {
    const char* name;
    std::string key;
    float volume;
    bool plays;
  } cases[] = {
      {"unknown key", "nope", 1.0f, false},
      {"volume 0.01", "hit", 0.01f, false},
      {"volume 0", "hit", 0.0f, false},
      {"negative volume", "hit", -1.0f, false},
      {"just above 0.01", "hit", 0.0101f, true},
      {"empty key list", "empty", 1.0f, false},
  };
  for (const auto& c : cases) {
    SoundWorld s;
    s.add_key("hit");
    s.sfx.clips["empty"];  // a key without handles
    // A recognisable non-zero state, so a single draw shows up as a change from 77.
    s.state.rng_state = 77;
    EXPECT_EQ(s.play(c.key, c.volume, 0.0f, 0.5f, 3.0f), c.plays) << c.name;
    EXPECT_EQ(s.playing().size(), c.plays ? 1u : 0u) << c.name;
    EXPECT_EQ(s.state.rng_state == 77, !c.plays) << c.name;
    EXPECT_EQ(s.state.next_allowed.count(c.key), c.plays ? 1u : 0u) << c.name;
  }
  SoundWorld empty;  // an empty library refuses everything
  EXPECT_FALSE(empty.play("hit", 1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(empty.state.next_allowed.empty());
}

TEST(SoundPlay, CooldownsInFrameClockSeconds) {
  struct Step {
    float now;
    float cooldown;
    bool plays;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"0.05 from 10.0", {{10.0f, 0.05f, true}, {10.04f, 0.05f, false}, {10.05f, 0.05f, true}}},
      {"no cooldown, same frame twice", {{2.0f, 0.0f, true}, {2.0f, 0.0f, true}, {2.0f, 0.0f, true}}},
      {"a refusal does not extend it", {{1.0f, 0.5f, true}, {1.2f, 5.0f, false}, {1.5f, 0.5f, true}}},
      {"the time equal to the end is allowed", {{0.25f, 0.5f, true}, {0.75f, 0.5f, true}}},
  };
  // Each case gets a fresh world, since all use the key "k" and a stored end time would carry over
  // into the next case.
  for (const auto& c : cases) {
    SoundWorld s;
    s.add_key("k");
    for (size_t i = 0; i < c.steps.size(); ++i)
      EXPECT_EQ(s.play("k", 1.0f, 0.0f, c.steps[i].cooldown, c.steps[i].now), c.steps[i].plays) << c.name << " #" << i;
  }
}

TEST(SoundPlay, PitchZeroKeepsSpeedOneButStillDrawsTwice) {
  SoundWorld s;
  s.add_key("one");
  s.add_key("two", 2);
  s.state.rng_state = 12345;
  uint32_t expected = 12345;
  std::map<uint32_t, int> seen;
  for (int i = 0; i < 40; ++i) {
    // A second generator runs alongside the one in the state. Its first draw predicts the variant
    // and its second, the speed draw, is thrown away because a pitch of 0 cancels it.
    const float r = draw(expected);
    draw(expected);
    ASSERT_TRUE(s.play("two", 1.0f, 0.0f, 0.0f, float(i)));
    ASSERT_EQ(s.state.rng_state, expected);
    const auto p = s.playing();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].speed, 1.0f);
    EXPECT_EQ(p[0].variant, r < 0.5f ? 0u : 1u);  // floor(2r)
    ++seen[p[0].variant];
    // Clears the sound so that the next round again finds exactly one.
    s.end_all();
  }
  EXPECT_EQ(seen.size(), 2u);
  for (int i = 0; i < 5; ++i) {  // a single handle is always the one
    ASSERT_TRUE(s.play("one", 1.0f, 0.3f, 0.0f, float(i)));
    const auto p = s.playing();
    EXPECT_EQ(p[0].variant, 0u);
    // With r in [0, 1) and a pitch of 0.3, the speed 1 + 0.3 * (2r - 1) lies from 0.7 up to, but
    // not including, 1.3.
    EXPECT_GE(p[0].speed, 0.7f);
    EXPECT_LT(p[0].speed, 1.3f);
    s.end_all();
  }
}

TEST(SoundPlay, VoiceFlagAndOneShotSettingsOnTheEntity) {
  SoundWorld s;
  s.add_key("mensch_bewegen");
  ASSERT_TRUE(s.play("mensch_bewegen", 0.675f, 0.0f, 0.0f, 1.0f, /*voice=*/true));
  // Playing only queues the entity. This test queries the world directly instead of through
  // playing(), so it has to apply the commands itself.
  s.world.apply_commands();
  const auto e = s.world.query<SfxPlaying>().single();
  ASSERT_TRUE(e);
  EXPECT_TRUE(s.world.get<SfxPlaying>(*e)->voice);
  EXPECT_TRUE(s.world.get<engine::audio::PlaybackSettings>(*e)->despawn_on_end);
  EXPECT_EQ(s.world.get<engine::audio::AudioPlayer>(*e)->clip, s.sfx.clips.at("mensch_bewegen")[0]);
}

TEST(SoundPlay, TheSoundLogNamesKeyAndVolume) {
  SoundWorld s;
  s.add_key("reparatur");
  {
    // The variable changes between plays within one process, so its value must not be remembered
    // from the first play.
    bvtest::EnvVar off(kSfxLogVar, std::nullopt);
    bvtest::LogCapture log;
    ASSERT_TRUE(s.play("reparatur", 0.25f, 0.05f, 0.0f, 1.0f));
    EXPECT_TRUE(log.lines.empty());
  }
  {
    bvtest::EnvVar on(kSfxLogVar, "");  // an empty value switches it on too
    bvtest::LogCapture log;
    ASSERT_TRUE(s.play("reparatur", 0.25f, 0.05f, 0.0f, 2.0f));
    ASSERT_TRUE(s.play("reparatur", 0.9f * 0.75f, 0.05f, 0.0f, 3.0f));
    EXPECT_FALSE(s.play("unknown", 1.0f, 0.0f, 0.0f, 4.0f));  // refusals are not logged
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].text, "Ton: reparatur (0.25)");
    EXPECT_EQ(log.lines[0].level, LogLevel::Info);
    EXPECT_EQ(log.lines[0].target, kLogTarget);
    // 0.9 × 0.75 in single precision lies just below 0.675.
    EXPECT_EQ(log.lines[1].text, "Ton: reparatur (0.67)");
  }
}

}  // namespace
}  // namespace brunvalder::sound
