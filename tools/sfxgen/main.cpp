// sfxgen: writes every sound file of the game into one folder.
//
//   sfxgen --espeak PATH --sox PATH [--jobs N] [--stamp FILE] OUTDIR
//
// Effects come from the synthesiser in this folder; voice lines are spoken by
// espeak-ng and shaped by sox (without dither, in repeatable mode), then fade
// in and out over their first and last milliseconds, so the same tools give
// the same bytes on every run and every file starts and ends on silence. .wav files in OUTDIR that are
// not generated any more are removed. The stamp file lists the files with
// their sizes and the total.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "recipes.h"
#include "voices.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace sfxgen;

namespace {

struct Options {
  std::string espeak = "espeak-ng";
  std::string sox = "sox";
  unsigned jobs = 2;
  fs::path out, stamp;
};

// Runs a program with an argument vector (no shell); its exit status, or -1
// when it could not be started.
int run(const std::vector<std::string>& args, bool quiet_stdout = false) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet_stdout) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool write_atomic(const fs::path& path, const std::vector<uint8_t>& bytes) {
  const fs::path tmp = path.string() + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) return false;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  return !ec;
}

// The rate and data size of a 16-bit mono PCM WAV with the plain 44-byte
// header sox and we write; nothing for any other bytes.
struct WavHeader {
  uint32_t rate, data_bytes;

  float seconds() const { return float(data_bytes / 2) / float(rate); }
};

std::optional<WavHeader> wav_header(const std::vector<uint8_t>& b) {
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 36, "data", 4)) return std::nullopt;
  auto u32 = [&](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; };
  const uint32_t rate = u32(24);
  const uint16_t channels = uint16_t(b[22] | b[23] << 8), bits = uint16_t(b[34] | b[35] << 8);
  if (rate == 0 || channels != 1 || bits != 16) return std::nullopt;
  return WavHeader{rate, u32(40)};
}

std::vector<uint8_t> read_bytes(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// sox leaves a voice line starting and ending wherever the filters and the
// reverb put the first and last sample, up to a few per cent of full scale:
// a tick every time it starts. The first and last kVoiceFade seconds of the
// 16-bit mono WAV bytes fade in and out with a raised cosine, so both ends
// are exactly zero.
void fade_voice_ends(std::vector<uint8_t>& bytes, const WavHeader& head) {
  const size_t n = std::min<size_t>((bytes.size() - 44) / 2, head.data_bytes / 2);
  const size_t fade = std::min(n / 2, size_t(float(head.rate) * kVoiceFade + 0.5f));
  auto scale = [&](size_t i, float gain) {
    uint8_t* at = &bytes[44 + 2 * i];
    const int16_t v = int16_t(at[0] | at[1] << 8);
    const auto out = int16_t(std::lround(float(v) * gain));
    at[0] = uint8_t(uint16_t(out) & 0xff);
    at[1] = uint8_t(uint16_t(out) >> 8);
  };
  for (size_t i = 0; i < fade; ++i) {
    const float gain = 0.5f - 0.5f * std::cos(kPi * float(i) / float(fade));
    scale(i, gain);
    scale(n - 1 - i, gain);
  }
}

// A voice line as sox shaped it: checked for its length, faded at both ends
// and moved to `to`. What went wrong, or nothing.
std::string finish_voice(const fs::path& shaped, const fs::path& to, const std::string& file) {
  std::vector<uint8_t> bytes = read_bytes(shaped);
  const std::optional<WavHeader> head = wav_header(bytes);
  const float s = head ? head->seconds() : -1.0f;
  if (s <= 0.0f || s > kVoiceMaxSeconds)
    return file + " is " + std::to_string(s) + " s long (at most " + std::to_string(kVoiceMaxSeconds) + " s)";
  fade_voice_ends(bytes, *head);
  if (!write_atomic(shaped, bytes)) return "cannot fade the ends of " + file;
  if (std::error_code rc; fs::rename(shaped, to, rc), rc) return "cannot write " + to.string();
  return {};
}

bool make_effects(const Options& o, std::vector<std::string>& made) {
  std::vector<Effect> effects;
  add_weapons(effects);
  add_hits_and_explosions(effects);
  add_magic(effects);
  for (const Effect& e : effects) {
    const Buffer b = e.make();
    if (b.empty() || seconds(b.size()) > e.max_seconds) {
      std::cerr << "sfxgen: " << e.file << " is " << seconds(b.size()) << " s long, more than " << e.max_seconds << " s\n";
      return false;
    }
    if (!write_atomic(o.out / e.file, wav_bytes(b))) {
      std::cerr << "sfxgen: cannot write " << (o.out / e.file).string() << "\n";
      return false;
    }
    made.push_back(e.file);
  }
  return true;
}

bool make_voices(const Options& o, std::vector<std::string>& made) {
  const std::vector<VoiceJob> jobs = voice_jobs();
  const fs::path work = o.out.string() + ".work";
  std::error_code ec;
  fs::remove_all(work, ec);
  fs::create_directories(work, ec);
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex report;
  auto worker = [&] {
    for (size_t i = next++; i < jobs.size() && !failed; i = next++) {
      const VoiceJob& j = jobs[i];
      const fs::path raw = work / ("raw_" + j.file), shaped = work / j.file;
      std::vector<std::string> speak = {o.espeak};
      speak.insert(speak.end(), j.speak.begin(), j.speak.end());
      speak.insert(speak.end(), {"-w", raw.string(), j.text});
      std::vector<std::string> shape = {o.sox, "-D", "-R", raw.string(), "-b", "16", "-c", "1", shaped.string()};
      shape.insert(shape.end(), j.shape.begin(), j.shape.end());
      std::string error;
      if (run(speak) != 0)
        error = "espeak-ng failed on \"" + j.text + "\"";
      else if (run(shape) != 0)
        error = "sox failed on " + j.file;
      else
        error = finish_voice(shaped, o.out / j.file, j.file);
      if (!error.empty()) {
        std::lock_guard lock(report);
        std::cerr << "sfxgen: " << error << "\n";
        failed = true;
      }
    }
  };
  std::vector<std::thread> threads;
  for (unsigned k = 0; k < std::max(1u, o.jobs); ++k) threads.emplace_back(worker);
  for (auto& t : threads) t.join();
  fs::remove_all(work, ec);
  if (failed) return false;
  for (const VoiceJob& j : jobs) made.push_back(j.file);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "sfxgen: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--espeak") o.espeak = value();
    else if (a == "--sox") o.sox = value();
    else if (a == "--jobs") o.jobs = unsigned(std::stoul(value()));
    else if (a == "--stamp") o.stamp = value();
    else o.out = a;
  }
  if (o.out.empty()) {
    std::cerr << "usage: sfxgen --espeak PATH --sox PATH [--jobs N] [--stamp FILE] OUTDIR\n";
    return 2;
  }
  for (const auto& [tool, path] : {std::pair{"espeak-ng", o.espeak}, std::pair{"sox", o.sox}})
    if (run({path, "--version"}, true) != 0) {
      std::cerr << "sfxgen: " << tool << " (" << path << ") cannot be run; install it with scripts/install-deps.sh\n";
      return 1;
    }
  std::error_code ec;
  fs::create_directories(o.out, ec);

  std::vector<std::string> made;
  if (!make_effects(o, made) || !make_voices(o, made)) return 1;

  // Files of earlier versions of the game's sounds go.
  const std::set<std::string> keep(made.begin(), made.end());
  for (const auto& entry : fs::directory_iterator(o.out, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".wav") && !keep.count(name)) fs::remove(entry.path(), ec);
  }

  if (!o.stamp.empty()) {
    std::ofstream stamp(o.stamp, std::ios::trunc);
    uintmax_t total = 0;
    for (const std::string& name : keep) {
      const uintmax_t size = fs::file_size(o.out / name, ec);
      total += size;
      stamp << name << ' ' << size << '\n';
    }
    stamp << "total " << keep.size() << " files " << total << " bytes\n";
  }
  return 0;
}
