// The game's generated sounds: a file for every key the sound system asks
// for, each one audible, unclipped, quick to start and short enough, and the
// generator giving the same bytes on every run.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <iostream>

#include "settings/test_env.h"
#include "sound/system/game_fixture.h"

extern char** environ;

namespace brunvalder::sound {
namespace {

namespace fs = std::filesystem;
using engine::audio::Audio;

const fs::path kAssets = fs::path(BV_BINARY_DIR) / "assets";
const fs::path kSounds = kAssets / "sounds";

std::vector<std::string> wav_files(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".wav") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SoundAssets, EveryKeyTheGameAsksForHasAFile) {
  bvtest::LogCapture log;
  ecs::World world;
  world.insert_resource(Audio(kAssets, {.use_device = false}));
  setup_sfx(world);
  world.apply_commands();
  const Sfx& sfx = world.resource<Sfx>();
  auto& store = world.resource<Audio>();

  const auto asked = testing::all_keys();
  for (const auto& key : asked) EXPECT_TRUE(sfx.clips.count(key)) << "no sound for " << key;
  // And no file that nothing would ever play.
  for (const auto& [key, handles] : sfx.clips) {
    EXPECT_TRUE(std::binary_search(asked.begin(), asked.end(), key)) << key << " is never asked for";
    for (const auto& h : handles) EXPECT_TRUE(store.loaded(h)) << key;
  }
  const size_t files = wav_files(kSounds).size();
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back().text, library_line(sfx));
  EXPECT_EQ(log.lines.back().text,
            "Soundeffekte: " + std::to_string(files) + " Klänge in " + std::to_string(asked.size()) + " Gruppen");
  std::cout << log.lines.back().text << "\n";
}

// The longest a clip of a key may be, by the start of its key.
float longest(const std::string& key) {
  struct Limit {
    const char* prefix;
    float seconds;
  } limits[] = {
      {"explosion_gebaeude", 3.4f}, {"explosion_l", 2.5f}, {"explosion_m", 1.8f}, {"explosion_s", 1.2f},
      {"treffer_", 0.9f},           {"faehigkeit_", 2.4f}, {"reparatur", 1.3f},
  };
  for (const auto& l : limits)
    if (key.starts_with(l.prefix)) return l.seconds;
  if (key.find("_waffe_") != std::string::npos) return 1.6f;
  return 2.6f;  // voice lines
}

TEST(SoundAssets, EveryClipIsAudibleUnclippedQuickAndShort) {
  uintmax_t bytes = 0;
  float seconds = 0.0f;
  const auto names = wav_files(kSounds);
  ASSERT_GT(names.size(), 100u);
  for (const auto& name : names) {
    bytes += fs::file_size(kSounds / name);
    std::string error;
    const auto clip = engine::audio::load_wav(kSounds / name, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels, 1) << name;
    seconds += clip->duration();
    EXPECT_LE(clip->duration(), longest(clip_key(name))) << name;

    int peak = 0, at_rail = 0;
    double sum = 0, squares = 0;
    size_t onset = clip->samples.size();
    for (size_t i = 0; i < clip->samples.size(); ++i) {
      const int s = clip->samples[i];
      peak = std::max(peak, std::abs(s));
      at_rail += std::abs(s) >= 32700;
      sum += s;
      squares += double(s) * s;
      if (onset == clip->samples.size() && std::abs(s) > 655) onset = i;  // -34 dB
    }
    const double n = double(clip->samples.size());
    const double rms_db = 20.0 * std::log10(std::sqrt(squares / n) / 32768.0);
    EXPECT_GT(peak, 16000) << name << ": too quiet";
    EXPECT_EQ(at_rail, 0) << name << ": clipped";
    EXPECT_GT(rms_db, -36.0) << name << ": mostly silence";
    EXPECT_LT(std::fabs(sum / n), 300.0) << name << ": off centre";
    EXPECT_LT(float(onset) / float(clip->sample_rate), 0.08f) << name << ": starts late";
  }
  std::cout << names.size() << " sound files, " << seconds << " s, " << bytes << " bytes\n";
}

// A clip that starts or ends away from zero ticks every time it plays: every
// file fades in from a zero sample and out to one, over a millisecond at
// least (within its first and last millisecond no sample is louder than a
// straight fade from silence allows).
TEST(SoundAssets, EveryFileStartsAndEndsOnSilence) {
  for (const auto& name : wav_files(kSounds)) {
    std::string error;
    const auto clip = engine::audio::load_wav(kSounds / name, error);
    ASSERT_TRUE(clip) << error;
    const auto& x = clip->samples;
    const size_t ms = clip->sample_rate / 1000;
    ASSERT_GT(x.size(), 2 * ms) << name;
    EXPECT_EQ(x.front(), 0) << name << " starts on a step";
    EXPECT_EQ(x.back(), 0) << name << " ends on a step";
    for (size_t i = 0; i < ms; ++i) {
      const double most = 32767.0 * double(i) / double(ms);
      EXPECT_LE(std::abs(int(x[i])), most) << name << ": sample " << i << " comes in too loud";
      EXPECT_LE(std::abs(int(x[x.size() - 1 - i])), most) << name << ": sample " << i << " from the end";
    }
  }
}

bool synthesised(const std::string& name) {
  for (const char* prefix : {"explosion_", "treffer_", "faehigkeit_", "reparatur"})
    if (name.starts_with(prefix)) return true;
  return name.find("_waffe_") != std::string::npos;
}

// A layer of an effect that stops while it still sounds leaves a tick: a
// step inside an otherwise smooth stretch. One sample moves by 200 or more
// (0.6 % of full scale) while none of the 16 on either side moves by more
// than 100 or by more than a quarter of the step. (A buzzing saw's own steps
// sit in steep slopes, and noise moves that much all the time.)
TEST(SoundAssets, NoLayerOfAnEffectEndsOnAStep) {
  constexpr int kSide = 16;
  size_t effects = 0;
  for (const auto& name : wav_files(kSounds)) {
    if (!synthesised(name)) continue;
    ++effects;
    std::string error;
    const auto clip = engine::audio::load_wav(kSounds / name, error);
    ASSERT_TRUE(clip) << error;
    const auto& x = clip->samples;
    std::vector<int> d(x.size(), 0);
    for (size_t i = 1; i < x.size(); ++i) d[i] = std::abs(int(x[i]) - int(x[i - 1]));
    for (size_t i = kSide + 1; i + kSide < x.size(); ++i) {
      if (d[i] < 200) continue;
      int around = 0;
      for (int k = 1; k <= kSide; ++k) around = std::max({around, d[i - k], d[i + k]});
      EXPECT_FALSE(around <= 100 && d[i] > 4 * around)
          << name << ": a step of " << d[i] << " at " << float(i) / float(clip->sample_rate) << " s";
    }
  }
  EXPECT_GT(effects, 70u);
}

// Runs the generator with a home and a runtime folder of its own below `dir`
// (espeak-ng's sound library writes its settings and sockets there, else
// into the real home and /tmp).
int run(const fs::path& dir, const std::vector<std::string>& args) {
  fs::create_directories(dir / "home" / "run");
  fs::permissions(dir / "home" / "run", fs::perms::owner_all);
  bvtest::EnvVar home("HOME", (dir / "home").string());
  bvtest::EnvVar config("XDG_CONFIG_HOME", (dir / "home" / ".config").string());
  bvtest::EnvVar runtime("XDG_RUNTIME_DIR", (dir / "home" / "run").string());
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SoundAssets, GeneratingAgainGivesTheSameBytes) {
  bvtest::TempDir dir;
  const fs::path out = dir.path() / "sounds";
  fs::create_directories(out);
  bvtest::write_bytes(out / "alt_1.wav", "a file of an older version");
  bvtest::write_bytes(out / "notes.txt", "not a sound: stays");
  ASSERT_EQ(run(dir.path(), {BV_SFXGEN, "--espeak", BV_ESPEAK_NG, "--sox", BV_SOX, "--jobs", "2", out.string()}), 0);
  const auto built = wav_files(kSounds);
  ASSERT_EQ(wav_files(out), built);  // the old file is gone
  EXPECT_TRUE(fs::exists(out / "notes.txt"));
  for (const auto& name : built)
    EXPECT_TRUE(bvtest::read_bytes(out / name) == bvtest::read_bytes(kSounds / name)) << name << " differs";
}

TEST(SoundAssets, TheGeneratorSaysWhatIsMissing) {
  bvtest::TempDir dir;
  EXPECT_EQ(run(dir.path(), {BV_SFXGEN, "--espeak", "/nonexistent/espeak-ng", "--sox", BV_SOX, (dir.path() / "s").string()}), 1);
  EXPECT_EQ(run(dir.path(), {BV_SFXGEN, "--espeak", BV_ESPEAK_NG, "--sox", "/nonexistent/sox", (dir.path() / "s").string()}), 1);
  EXPECT_FALSE(fs::exists(dir.path() / "s"));
}

}  // namespace
}  // namespace brunvalder::sound
