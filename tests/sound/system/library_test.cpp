// The effect library: which files of the sounds folder take part, their clip
// keys and order, and loading through the audio store, bad files included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "settings/test_env.h"
#include "sound/sound.h"

namespace brunvalder::sound {
namespace {

namespace fs = std::filesystem;
using engine::audio::Audio;

// A short mono 16-bit sine as WAV bytes.
std::string tone_wav(uint32_t frames = 2205) {
  // The four dots hold the place of the RIFF size at bytes 4 to 7, which is only known once all
  // samples are written and is filled in at the end.
  std::string b = "RIFF....WAVEfmt ";
  // Appends the lowest n bytes of v, least significant first, as WAV expects: put(16, 4) gives the
  // bytes 16, 0, 0, 0.
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(char(v >> (8 * i)));
  };
  // The format chunk: 16 bytes long, PCM, one channel, 22050 frames a second. The rest follows
  // from that and must stay in step: 22050 * 2 = 44100 bytes a second, 2 bytes a frame, 16 bits a
  // sample. The default of 2205 frames lasts 0.1 s.
  put(16, 4), put(1, 2), put(1, 2), put(22050, 4), put(44100, 4), put(2, 2), put(16, 2);
  b += "data";
  put(frames * 2, 4);
  for (uint32_t i = 0; i < frames; ++i) put(uint16_t(int16_t(8000 * std::sin(0.2 * i))), 2);
  // The RIFF size leaves out its own first 8 bytes. With the default length the whole file has 44
  // + 4410 = 4454 bytes, so 4446 is stored.
  const uint32_t riff = uint32_t(b.size() - 8);
  std::memcpy(&b[4], &riff, 4);
  return b;
}

// Every trailing ".wav" goes, but at most one trailing underscore with digits. Numbered files
// therefore share a key and become its variants.
TEST(SoundLibrary, ClipKeysFromFileNames) {
  struct Case {
    const char* file;
    const char* key;
  } cases[] = {
      {"mensch_wahl_worker_2.wav", "mensch_wahl_worker"},
      {"mensch_wahl_worker.wav", "mensch_wahl_worker"},
      {"explosion_s.wav", "explosion_s"},
      {"reparatur.wav", "reparatur"},
      {"treffer_biss_.wav", "treffer_biss_"},  // an empty number stays
      {"a_1_2.wav", "a_1"},                    // only one number goes
      {"a_1b.wav", "a_1b"},
      {"x_007.wav", "x"},
      {"x.wav.wav", "x"},
      {".wav", ""},
      {"faehigkeit_elf_0_1.wav", "faehigkeit_elf_0"},
      {"_5.wav", ""},
      {"7.wav", "7"},  // no underscore: the digits are the key
  };
  for (const auto& c : cases) EXPECT_EQ(clip_key(c.file), c.key) << c.file;
}

TEST(SoundLibrary, OnlyLowerCaseWavNamesTakePart) {
  struct Case {
    std::string name;
    bool takes_part;
  } cases[] = {
      {"hit.wav", true},       {".wav", true},       {"x.wav.wav", true},   {"Hit.WAV", false},
      {"hit.Wav", false},      {"hit.wav.bak", false}, {"wav", false},       {"hit.ogg", false},
      {"\xff\xfe.wav", false},  // not valid UTF-8
      {"grüße.wav", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_sound_file(c.name), c.takes_part) << c.name;
}

TEST(SoundLibrary, FolderListingIsSortedByBytes) {
  bvtest::TempDir dir;
  for (const char* n : {"hit_10.wav", "hit.wav", "hit_1.wav", "x_2.wav", "x_10.wav", "Hit.WAV", "hit.wav.bak", "notes.txt"})
    bvtest::write_bytes(dir.path() / n, "x");
  fs::create_directory(dir.path() / "folder.wav");  // entries are not tested for being files
  fs::create_directory(dir.path() / "sub");
  bvtest::write_bytes(dir.path() / "sub" / "deep.wav", "x");  // subfolders are not searched

  const std::vector<std::string> expected = {"folder.wav", "hit.wav", "hit_1.wav", "hit_10.wav", "x_10.wav", "x_2.wav"};
  EXPECT_EQ(sound_file_names(dir.path()), expected);
  EXPECT_TRUE(sound_file_names(dir.path() / "missing").empty());
  EXPECT_TRUE(sound_file_names(dir.path() / "notes.txt").empty());  // not a folder
}

// Members are destroyed in reverse order, so the world and its audio store go before the log
// capture and the folder they use.
struct Loaded {
  bvtest::TempDir assets;
  bvtest::LogCapture log;
  ecs::World world;

  // Files must be written before this call, because setup reads the folder once. Applying the
  // commands makes queued changes visible to the test.
  void run_setup(bool with_store = true) {
    if (with_store) world.insert_resource(Audio(assets.path(), {.use_device = false}));
    setup_sfx(world);
    world.apply_commands();
  }
  // Keeps only the sound system's own lines, so messages under other targets cannot upset the
  // exact comparisons.
  std::vector<std::string> sound_lines() const {
    std::vector<std::string> out;
    for (const auto& l : log.lines)
      if (l.target == kLogTarget) out.push_back(l.text);
    return out;
  }
};

TEST(SoundLibrary, LoadsEveryFileUnderItsKeyInNameOrder) {
  Loaded l;
  const auto sounds = l.assets.path() / "sounds";
  for (const char* n : {"hit_10.wav", "hit.wav", "hit_1.wav", "boom.wav"}) bvtest::write_bytes(sounds / n, tone_wav());
  l.run_setup();

  const auto& sfx = l.world.resource<Sfx>();
  ASSERT_EQ(sfx.clips.size(), 2u);
  auto& store = l.world.resource<Audio>();
  const auto& hit = sfx.clips.at("hit");
  ASSERT_EQ(hit.size(), 3u);
  // Loading the same path again gives an equal handle, which shows which file sits at which
  // position. The order matters because a variant is chosen by its position in this list.
  EXPECT_EQ(hit[0], store.load("sounds/hit.wav"));
  EXPECT_EQ(hit[1], store.load("sounds/hit_1.wav"));
  EXPECT_EQ(hit[2], store.load("sounds/hit_10.wav"));
  for (const auto& h : hit) EXPECT_TRUE(store.loaded(h));
  EXPECT_EQ(l.sound_lines(), std::vector<std::string>{"Soundeffekte: 4 Klänge in 2 Gruppen"});
}

TEST(SoundLibrary, BrokenFilesKeepTheirPlaceButPlayNothing) {
  Loaded l;
  const auto sounds = l.assets.path() / "sounds";
  const std::string good = tone_wav();
  bvtest::write_bytes(sounds / "hit.wav", good);
  // Cut inside its samples: plays the samples that are there.
  bvtest::write_bytes(sounds / "hit_1.wav", good.substr(0, good.size() / 2));
  // These two get a handle that never counts as loaded. They still take positions 2 and 3, so a
  // bad file does not shift the other variants, and the summary line counts all four.
  bvtest::write_bytes(sounds / "hit_2.wav", "not a sound at all");
  bvtest::write_bytes(sounds / "hit_3.wav", "");
  l.run_setup();

  const auto& hit = l.world.resource<Sfx>().clips.at("hit");
  ASSERT_EQ(hit.size(), 4u);
  auto& store = l.world.resource<Audio>();
  EXPECT_TRUE(store.loaded(hit[0]));
  EXPECT_TRUE(store.loaded(hit[1]));
  for (size_t i = 2; i < 4; ++i) EXPECT_FALSE(store.loaded(hit[i])) << i;
  EXPECT_EQ(l.sound_lines(), std::vector<std::string>{"Soundeffekte: 4 Klänge in 1 Gruppen"});
}

TEST(SoundLibrary, NoFolderOrNoStoreMeansAnEmptyLibraryAndOneLine) {
  // Variant 0 has no sounds folder, variant 1 an empty one and variant 2 no audio store. The Sfx
  // resource must exist in all three.
  for (int variant = 0; variant < 3; ++variant) {
    Loaded l;
    if (variant == 1) fs::create_directories(l.assets.path() / "sounds");  // empty folder
    l.run_setup(/*with_store=*/variant != 2);
    ASSERT_TRUE(l.world.has_resource<Sfx>()) << variant;
    EXPECT_TRUE(l.world.resource<Sfx>().clips.empty());
    EXPECT_EQ(l.sound_lines(), std::vector<std::string>{"Soundeffekte: 0 Klänge in 0 Gruppen"}) << variant;
  }
}

}  // namespace
}  // namespace brunvalder::sound
