// Replays fuzz inputs without libFuzzer: every file named on the command line,
// and every file of every folder named there, goes once through the target.
// Used by CTest so each run of the suite checks the seed corpora again. With
// -timeout=N (as libFuzzer takes it), an input that takes N seconds or more
// fails the replay.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::vector<fs::path> files;
  double limit = 0.0;  // seconds; 0: none
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (flag.starts_with("-timeout=")) {
      limit = std::strtod(argv[i] + flag.find('=') + 1, nullptr);
      continue;
    }
    const fs::path arg = argv[i];
    if (fs::is_directory(arg)) {
      for (const auto& e : fs::directory_iterator(arg))
        if (e.is_regular_file()) files.push_back(e.path());
    } else {
      files.push_back(arg);
    }
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "replay: no inputs (an empty or missing corpus)\n");
    return 1;
  }
  bool slow = false;
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "replay: %s cannot be read\n", f.c_str());
      return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());  // exact size, so ASan sees overreads
    const auto start = std::chrono::steady_clock::now();
    LLVMFuzzerTestOneInput(copy.data(), copy.size());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (limit > 0.0 && took.count() >= limit) {
      std::fprintf(stderr, "replay: %s took %.2f s, the limit is %g s\n", f.c_str(), took.count(), limit);
      slow = true;
    }
  }
  if (slow) return 1;
  std::printf("replay: %zu inputs passed\n", files.size());
  return 0;
}
