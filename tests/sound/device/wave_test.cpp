// Game sounds through the real audio layer and OpenAL Soft's wave-file
// output: the recording holds each sound, at its length, with silence
// between them.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include "settings/test_env.h"
#include "sound/sound.h"

namespace brunvalder::sound {
namespace {

namespace fs = std::filesystem;
using engine::audio::Audio;
using engine::audio::Clip;
using Clock = std::chrono::steady_clock;

constexpr float kGap = 0.6f;        // silence between two sounds
constexpr float kJoin = 0.35f;      // quieter stretches shorter than this belong to one sound
constexpr float kThreshold = 0.02f; // of full scale: what counts as sound

struct Span {
  float start, end;  // seconds
};

// The stretches of a clip louder than `threshold` (of full scale), joined
// across quiet stretches shorter than kJoin.
std::vector<Span> sounding(const Clip& c, float threshold) {
  std::vector<Span> spans;
  const float rate = float(c.sample_rate);
  for (size_t i = 0; i < c.frames(); ++i) {
    if (std::abs(c.samples[i * c.channels]) < threshold * 32768.0f) continue;
    const float t = float(i) / rate;
    if (!spans.empty() && t - spans.back().end < kJoin)
      spans.back().end = t;
    else
      spans.push_back({t, t});
  }
  return spans;
}

// The loudest sample between two times (the whole clip by default).
int peak(const Clip& c, float from = 0.0f, float to = 1e9f) {
  int p = 0;
  const size_t first = size_t(from * float(c.sample_rate));
  const size_t last = std::min(c.frames(), size_t(std::min(to, c.duration()) * float(c.sample_rate)) + 1);
  for (size_t i = first; i < last; ++i) p = std::max(p, std::abs(int(c.samples[i * c.channels])));
  return p;
}

void wait_until_quiet(ecs::World& world, float extra) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (world.query<SfxPlaying>().count() > 0 && Clock::now() < deadline) {
    engine::audio::audio_system(world);
    world.apply_commands();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto until = Clock::now() + std::chrono::duration<double>(extra);
  while (Clock::now() < until) {
    engine::audio::audio_system(world);
    world.apply_commands();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(SoundDevice, AWaveFileRecordsTheGameSoundsAtTheirLength) {
  bvtest::TempDir dir;
  const fs::path recording = dir.path() / "aufnahme.wav";
  bvtest::write_bytes(dir.path() / "alsoft.conf",
                      "[general]\nchannels = mono\nsample-type = int16\nfrequency = 44100\n"
                      "[wave]\nfile = " + recording.string() + "\n");
  bvtest::EnvVar driver("ALSOFT_DRIVERS", "wave");
  bvtest::EnvVar conf("ALSOFT_CONF", (dir.path() / "alsoft.conf").string());

  ecs::World world;
  world.insert_resource(Audio(fs::path(BV_BINARY_DIR) / "assets"));
  ASSERT_FALSE(world.resource<Audio>().silent()) << "the wave device did not open";
  setup_sfx(world);
  world.apply_commands();
  const Sfx& sfx = world.resource<Sfx>();
  SfxState state;
  state.rng_state = kRngSeed;

  // Copies: the clips belong to the audio resource, which goes before the
  // recording is read.
  std::vector<Clip> played;
  wait_until_quiet(world, 0.3f);
  for (const char* key : {"mensch_waffe_bogen", "explosion_m", "ork_angriff", "treffer_klinge"}) {
    ASSERT_TRUE(play_sfx(world.commands(), sfx, state, key, 1.0f, 0.0f, 0.0f, 1.0f, false)) << key;
    world.apply_commands();
    const auto e = world.query<engine::audio::AudioPlayer>().single();
    ASSERT_TRUE(e);
    const Clip* clip = world.resource<Audio>().clip(world.get<engine::audio::AudioPlayer>(*e)->clip);
    ASSERT_TRUE(clip) << key;
    played.push_back(*clip);
    wait_until_quiet(world, kGap);
  }
  world.remove_resource<Audio>();  // closes the device and finishes the file

  std::string error;
  const auto rec = engine::audio::load_wav(recording, error);
  ASSERT_TRUE(rec) << error;
  EXPECT_EQ(rec->channels, 1);
  EXPECT_EQ(rec->sample_rate, 44100u);

  const auto spans = sounding(*rec, kThreshold);
  ASSERT_EQ(spans.size(), played.size()) << "every sound once, with silence between them";
  for (size_t i = 0; i < played.size(); ++i) {
    // The clip's own span at the same threshold, scaled by how loud the device made it.
    const Clip& c = played[i];
    const float level = float(peak(*rec, spans[i].start, spans[i].end));
    const auto own = sounding(c, kThreshold * float(peak(c)) / level);
    ASSERT_FALSE(own.empty());
    const float want = own.back().end - own.front().start;
    const float got = spans[i].end - spans[i].start;
    EXPECT_NEAR(got, want, 0.04f) << "sound " << i;
    std::cout << "sound " << i << ": " << got << " s recorded, " << want << " s in the clip\n";
    EXPECT_GT(got, 0.05f) << "sound " << i;
    if (i > 0) EXPECT_GT(spans[i].start - spans[i - 1].end, kGap - 0.1f);
  }
  // The device went on writing for as long as it was open: the quiet start
  // and the last gap are in the file too.
  EXPECT_GT(spans.front().start, 0.3f - 0.1f);
  EXPECT_GT(rec->duration() - spans.back().end, kGap - 0.1f);
}

TEST(SoundDevice, WithoutADeviceTheGameRunsSilentAndSoundsStillEnd) {
  ecs::World world;
  world.insert_resource(Audio(fs::path(BV_BINARY_DIR) / "assets", {.use_device = false}));
  ASSERT_TRUE(world.resource<Audio>().silent());
  setup_sfx(world);
  world.apply_commands();
  SfxState state;
  state.rng_state = kRngSeed;
  ASSERT_TRUE(play_sfx(world.commands(), world.resource<Sfx>(), state, "treffer_pfeil", 0.5f, 0.1f, 0.0f, 1.0f, false));
  world.apply_commands();
  engine::audio::audio_system(world);
  world.apply_commands();
  EXPECT_EQ(world.query<SfxPlaying>().count(), 1u);  // it "plays" for the clip's length
  wait_until_quiet(world, 0.0f);
  EXPECT_EQ(world.query<SfxPlaying>().count(), 0u) << "it ended, as with a device";
}

}  // namespace
}  // namespace brunvalder::sound
