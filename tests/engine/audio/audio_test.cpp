// Audio: WAV decoding, playback with gain and pitch under the null device (or
// silent mode), state polling, and bad files reported and skipped.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "engine/audio/audio.h"
#include "test_support/poll.h"
#include "test_support/temp_dir.h"

using namespace brunvalder::engine::audio;
namespace ecs = brunvalder::ecs;

namespace {

// RIFF numbers are little-endian, so the low byte goes first: 0x1234 is stored as 34 12.
void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, uint16_t(v));
  put16(b, uint16_t(v >> 16));
}
// Copies exactly four bytes without the terminator, so t must hold at least four characters; "fmt
// " needs its space.
void tag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
}

// The defaults describe a valid mono file of 100 frames, so a test case names just the fields it
// bends. Designated initialisers must follow the order of declaration here.
struct WavSpec {
  uint16_t format = 1, channels = 1, bits = 16;
  uint32_t rate = 22050;
  uint32_t frames = 100;
  bool extensible = false;
  bool with_fmt = true, with_data = true;
  bool list_chunk = false;     // an odd-sized chunk before the data
  // Added to the true length; has no effect when data_len is set.
  int32_t data_len_delta = 0;  // lie about the data length
  uint32_t extra_bytes = 0;    // trailing partial frame
  std::optional<uint32_t> data_len = std::nullopt;  // a stated data length (a streamer's placeholder)
  std::optional<uint32_t> riff_len = std::nullopt;  // a stated RIFF length
  std::string trailer = {};    // bytes after the RIFF chunk (an ID3 tag)
};

// Builds the file in memory chunk by chunk. Fields are written as the spec states them, even where
// they contradict each other, since the decoder has to cope with such files.
std::vector<uint8_t> wav(const WavSpec& s) {
  std::vector<uint8_t> b;
  tag(b, "RIFF");
  // Room for the RIFF size, patched in at the end when the length is known.
  put32(b, 0);
  tag(b, "WAVE");
  if (s.with_fmt) {
    tag(b, "fmt ");
    // 40 is the 16 basic bytes, 2 for the extension's size and the 22 bytes of the extension
    // itself.
    put32(b, s.extensible ? 40 : 16);
    // 0xFFFE marks the extensible layout; the real format then stands in the first two bytes of
    // the 16-byte subformat below, filled up with 14 zeros.
    put16(b, s.extensible ? 0xFFFE : s.format);
    put16(b, s.channels);
    put32(b, s.rate);
    put32(b, s.rate * s.channels * s.bits / 8);
    put16(b, uint16_t(s.channels * s.bits / 8));
    put16(b, s.bits);
    if (s.extensible) {
      put16(b, 22);
      put16(b, s.bits);
      put32(b, 0);
      put16(b, s.format);
      b.insert(b.end(), 14, 0);
    }
  }
  if (s.list_chunk) {
    tag(b, "LIST");
    // The stated length is 3 but 4 bytes follow, as RIFF pads odd chunks to an even size. A
    // decoder that skips just 3 would look for the next tag one byte too early.
    put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // plus the pad byte
  }
  if (s.with_data) {
    // In bytes: 100 stereo frames of 16 bits make 400, and with extra_bytes = 2 it is 402, which
    // leaves half a frame at the end.
    const uint32_t len = s.frames * s.channels * s.bits / 8 + s.extra_bytes;
    tag(b, "data");
    // Signed arithmetic, so that the delta may also be negative.
    put32(b, s.data_len ? *s.data_len : uint32_t(int32_t(len) + s.data_len_delta));
    // Writes 16-bit values whatever s.bits says; for the other depths the byte count alone
    // matters. The sine runs over the sample index, not the frame, so a given index holds the same
    // value in mono and stereo.
    for (uint32_t i = 0; i < len / 2; ++i) put16(b, uint16_t(int16_t(1000 * std::sin(0.1 * i))));
    if (len & 1) b.push_back(0);
  }
  // The RIFF size leaves out its own tag and size field, hence the 8. The trailer is appended
  // afterwards and so lies outside the RIFF chunk, unless riff_len states a larger size that takes
  // it in.
  const uint32_t riff = s.riff_len ? *s.riff_len : uint32_t(b.size() - 8);
  std::memcpy(&b[4], &riff, 4);
  b.insert(b.end(), s.trailer.begin(), s.trailer.end());
  return b;
}

void write_file(const std::filesystem::path& p, const std::vector<uint8_t>& b) {
  // The temporary stream closes at the end of this statement, so the file can be read as soon as
  // the function returns.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Waits until the voice stops; false if it never does.
bool wait_end(Audio& a, VoiceId v) {
  return bvtest::poll_until([&] { return !a.playing(v); });
}

// A clip of silence: 30 s in stereo at 22050 Hz is 661500 frames, or 1323000 samples.
Clip tone(float seconds, uint16_t channels = 1, uint32_t rate = 22050) {
  Clip c;
  c.sample_rate = rate;
  c.channels = channels;
  c.samples.assign(size_t(seconds * float(rate)) * channels, 0);
  return c;
}

}  // namespace

TEST(Wav, DecodesPcm16AndRejectsTheRest) {
  struct Case {
    const char* name;
    WavSpec spec;
    bool ok;
    uint32_t frames;
    // Must occur in the error text of a rejected file; not looked at when the file decodes.
    const char* error_part;
  } cases[] = {
      {"mono", {}, true, 100, ""},
      {"stereo", {.channels = 2}, true, 100, ""},
      {"extensible PCM", {.channels = 2, .extensible = true}, true, 100, ""},
      {"odd-sized chunk before the data", {.list_chunk = true}, true, 100, ""},
      {"trailing partial frame dropped", {.channels = 2, .extra_bytes = 2}, true, 100, ""},
      {"8-bit", {.bits = 8}, false, 0, "8 bits"},
      {"24-bit", {.bits = 24}, false, 0, "24 bits"},
      {"float samples", {.format = 3, .bits = 32}, false, 0, "format 3"},
      {"three channels", {.channels = 3}, false, 0, "channel count 3"},
      {"no fmt chunk", {.with_fmt = false}, false, 0, "no fmt"},
      {"no data chunk", {.with_data = false}, false, 0, "no data"},
      {"data longer than the file: the samples there", {.data_len_delta = 1000}, true, 100, ""},
      {"streamed: placeholder sizes", {.data_len = 0x7FFFF000, .riff_len = 0x7FFFF024}, true, 100, ""},
      {"streamed: RIFF size unknown", {.riff_len = 0xFFFFFFFF}, true, 100, ""},
      {"ID3 tag after the RIFF chunk", {.trailer = std::string("TAGM\xff\xff\x00\x00ID3\x03", 12)}, true, 100, ""},
      {"id3 chunk after the RIFF chunk", {.trailer = std::string("id3 \x40\x00\x00\x00ID3", 11)}, true, 100, ""},
      {"chunk before the data past the end", {.with_data = false, .riff_len = 0xFFFFFFFF, .trailer = std::string("LIST\xff\x00\x00\x00x", 9)},
       false, 0, "past the end"},
      {"no samples", {.frames = 0}, false, 0, "no samples"},
      {"sample rate 0", {.rate = 0}, false, 0, "sample rate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err;
    const auto clip = decode_wav(wav(c.spec), err);
    EXPECT_EQ(clip.has_value(), c.ok) << err;
    if (clip) {
      EXPECT_EQ(clip->frames(), c.frames);
      EXPECT_EQ(clip->channels, c.spec.channels);
      EXPECT_EQ(clip->sample_rate, c.spec.rate);
      // One sample pins down where the data starts: 1000 * sin(1) is cut to 841. A wrong offset,
      // say from a badly skipped chunk, would give another value.
      EXPECT_EQ(clip->samples[10], int16_t(1000 * std::sin(0.1 * 10)));
    } else {
      EXPECT_NE(err.find(c.error_part), std::string::npos) << err;
    }
  }
  std::string err;
  // Nothing at all, a tag without the rest of its header, and 64 bytes without the tag must all
  // end in the same message.
  for (const std::vector<uint8_t>& junk : {std::vector<uint8_t>{}, std::vector<uint8_t>{'R', 'I', 'F', 'F'},
                                           std::vector<uint8_t>(64, 0xAB)}) {
    EXPECT_FALSE(decode_wav(junk, err));
    EXPECT_EQ(err, "not a RIFF/WAVE file");
  }
}

// Started without a sound card, the player sees the game's own line and
// nothing from ALSA or OpenAL Soft. A fresh process, since OpenAL Soft reads
// its settings once; ALSA gets a configuration that cannot be found, so no
// device opens on any machine.
TEST(AudioStartUp, WithoutASoundCardOnlyTheGamesLineIsPrinted) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pattern is anchored at both ends, so one more line on stderr from a library fails the
  // test. The environment changes stay in the child process. Exit code 2 means that a device did
  // open.
  EXPECT_EXIT(
      {
        ::setenv("ALSOFT_DRIVERS", "alsa", 1);
        ::unsetenv("ALSOFT_LOGLEVEL");
        ::setenv("ALSA_CONFIG_PATH", "/nonexistent/brunvalder-test/alsa.conf", 1);
        Audio audio(std::filesystem::temp_directory_path(), Audio::Options{.use_device = true});
        std::exit(audio.silent() ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "^audio: no sound device, running silent\n$");
}

class AudioTest : public ::testing::TestWithParam<bool> {
 protected:
  AudioTest() : audio(prepare(dir.path()), Audio::Options{.use_device = GetParam()}) {}
  static std::filesystem::path prepare(const std::filesystem::path& d) {
    std::filesystem::create_directories(d / "sounds");
    write_file(d / "sounds" / "klick.wav", wav({.rate = 22050, .frames = 2205}));  // 0.1 s
    write_file(d / "sounds" / "kaputt.wav", wav({.bits = 24}));
    // The file breaks off after the four letters of the data tag, before its length. The huge RIFF
    // size makes the decoder count those letters as part of the chunk.
    write_file(d / "sounds" / "halb.wav", wav({.with_data = false, .riff_len = 0xFFFFFFFF, .trailer = "data"}));
    return d;
  }
  // Must stay declared before audio: the directory has to exist when prepare() fills it for
  // audio's constructor, and it is destroyed after audio.
  bvtest::TempDir dir{"bv_audio_test"};
  Audio audio;
};

INSTANTIATE_TEST_SUITE_P(DeviceOrSilent, AudioTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "NullDevice" : "Silent"; });

TEST_P(AudioTest, PlaysWithGainAndPitchAndEnds) {
  EXPECT_EQ(audio.silent(), !GetParam());
  const ClipHandle c = audio.load("sounds/klick.wav");
  ASSERT_TRUE(audio.loaded(c));
  EXPECT_EQ(audio.load("sounds/klick.wav"), c);
  EXPECT_NEAR(audio.clip(c)->duration(), 0.1f, 1e-6f);

  // At speed 1.25 the 0.1 s clip lasts 0.08 s.
  const VoiceId v = audio.play(c, 0.35f, 1.25f);
  ASSERT_NE(v.id, 0u);
  EXPECT_FLOAT_EQ(audio.gain(v), 0.35f);
  EXPECT_FLOAT_EQ(audio.pitch(v), 1.25f);
  EXPECT_TRUE(wait_end(audio, v)) << "a 0.1 s clip must end";
  EXPECT_EQ(audio.update(), 0u);
  EXPECT_FALSE(audio.playing(v));

  // Stopping ends a voice at once; unusable values are made safe.
  const VoiceId long_voice = audio.play(audio.add(tone(30)), std::nanf(""), 0.0f);
  ASSERT_NE(long_voice.id, 0u);
  EXPECT_TRUE(audio.playing(long_voice));
  EXPECT_EQ(audio.gain(long_voice), 0.0f);
  EXPECT_EQ(audio.pitch(long_voice), 1.0f);
  audio.stop(long_voice);
  EXPECT_FALSE(audio.playing(long_voice));
  const VoiceId fast = audio.play(c, 1.0f, 1e9f);
  EXPECT_EQ(audio.pitch(fast), 64.0f);
  audio.stop(fast);
}

TEST_P(AudioTest, SpeedShortensTheClip) {
  // Started together, the 30 s clip at speed 64 is over while the same
  // clip at speed 1 still plays.
  const ClipHandle c = audio.add(tone(30.0f, 2));
  const VoiceId slow = audio.play(c, 1, 1), fast = audio.play(c, 1, 64);
  EXPECT_TRUE(audio.playing(fast));
  // 30 s at speed 64 take about 0.47 s. If the speed were ignored, both voices would end together
  // and the check on the slow one would fail.
  EXPECT_TRUE(wait_end(audio, fast));
  EXPECT_TRUE(audio.playing(slow));
  audio.stop(slow);
}

TEST_P(AudioTest, MissingOrBrokenFilesAreSkipped) {
  for (const char* path : {"sounds/fehlt.wav", "sounds/kaputt.wav", "sounds/halb.wav"}) {
    SCOPED_TRACE(path);
    const ClipHandle h = audio.load(path);
    // Even a failed load gives a handle other than 0; it is play() that answers with voice 0.
    EXPECT_NE(h.id, 0u);
    EXPECT_FALSE(audio.loaded(h));
    EXPECT_EQ(audio.play(h, 1, 1).id, 0u);
    EXPECT_EQ(audio.load(path), h) << "reported once, same handle";
  }
  EXPECT_EQ(audio.play(ClipHandle{}, 1, 1).id, 0u);
  EXPECT_EQ(audio.play(ClipHandle{999}, 1, 1).id, 0u);
}

TEST_P(AudioTest, EntitiesPlayOnceAndDisappear) {
  ecs::World w;
  // The player moves into the world, so from here on the test uses a and no longer the fixture's
  // audio.
  w.insert_resource(std::move(audio));
  Audio& a = w.resource<Audio>();
  const ClipHandle click = a.load("sounds/klick.wav");
  const ClipHandle missing = a.load("sounds/fehlt.wav");
  const ClipHandle longer = a.add(tone(30));
  const ecs::Entity e1 = w.spawn_with(AudioPlayer{click}, PlaybackSettings{0.5f, 1.1f});
  const ecs::Entity e2 = w.spawn_with(AudioPlayer{missing}, PlaybackSettings{});
  const ecs::Entity e3 = w.spawn_with(AudioPlayer{longer}, PlaybackSettings{});
  // The third value false keeps the entity when its clip ends; it just loses its AudioPlayer.
  const ecs::Entity keep = w.spawn_with(AudioPlayer{click}, PlaybackSettings{1, 1, false});
  // Changes that a system queues as commands show in the world after apply_commands(), so each
  // step needs both calls.
  auto step = [&] {
    audio_system(w);
    w.apply_commands();
  };
  step();
  ASSERT_TRUE(w.has<AudioVoice>(e1));
  EXPECT_FLOAT_EQ(a.gain(w.get<AudioVoice>(e1)->voice), 0.5f);
  EXPECT_FLOAT_EQ(a.pitch(w.get<AudioVoice>(e1)->voice), 1.1f);
  EXPECT_FALSE(w.alive(e2)) << "a clip that cannot play ends at once";
  // Copied now, since the component goes away with the entity.
  const VoiceId v3 = w.get<AudioVoice>(e3)->voice;
  w.despawn(e3);  // removed early (a voice line cut short)
  step();
  EXPECT_FALSE(a.playing(v3));

  // Stepping inside the poll is needed, as the entities change when the system runs, not when the
  // sound ends. The checks below then tell which of the two conditions was missed.
  bvtest::poll_until([&] {
    step();
    return !w.alive(e1) && !w.has<AudioPlayer>(keep);
  });
  EXPECT_FALSE(w.alive(e1));
  EXPECT_TRUE(w.alive(keep));
  EXPECT_FALSE(w.has<AudioPlayer>(keep));
  EXPECT_EQ(a.update(), 0u);
}
