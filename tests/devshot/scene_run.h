// Running the real program with the developer harness under the test
// display, and checking what it leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/png/png.h"
#include "settings/test_env.h"
#include "util/process.h"

namespace brunvalder::devshot::scene_run {

namespace fs = std::filesystem;

inline constexpr auto kSceneLimit = std::chrono::seconds(150);

struct GameRun {
  std::optional<int> status;
  std::string out, err;
};

// Starts the game with the harness variables in `dir` (pictures go to
// dir/bilder, the output to dir/out.txt and dir/err.txt).
inline std::unique_ptr<bvtest::Process> start_game(const fs::path& dir, std::vector<std::string> env,
                                  const std::string& server = "http://127.0.0.1:9") {
  env.push_back("APPDATA=" + (dir / "appdata").string());
  env.push_back("HOME=" + (dir / "home").string());
  env.push_back("BRUNVALDER_SERVER=" + server);
  env.push_back("ALSOFT_DRIVERS=null");
  env.push_back("LIBGL_ALWAYS_SOFTWARE=1");
  fs::create_directories(dir / "home");
  fs::create_directories(dir / "bilder");
  auto game = std::make_unique<bvtest::Process>(
      std::vector<std::string>{std::string(BV_BINARY_DIR) + "/brunvalder"},
      bvtest::ProcessOptions{.env = env, .cwd = dir, .out = dir / "out.txt", .err = dir / "err.txt"});
  EXPECT_TRUE(game->started());
  return game;
}

// Waits for the game's end, at most until `deadline`.
inline GameRun finish_game(bvtest::Process& game, const fs::path& dir, std::chrono::steady_clock::time_point deadline) {
  GameRun run;
  while (!(run.status = game.poll()) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  run.out = game.output();
  run.err = bvtest::read_bytes(dir / "err.txt");
  return run;  // a game still running is ended by the Process
}

// Runs the game with the harness variables in `dir`; ends it after `limit`.
inline GameRun run_game(const fs::path& dir, std::vector<std::string> env, std::chrono::seconds limit,
                        const std::string& server = "http://127.0.0.1:9") {
  const auto game = start_game(dir, std::move(env), server);
  return finish_game(*game, dir, std::chrono::steady_clock::now() + limit);
}

// A picture of the window that shows something: the window's size, many
// colours and real contrast.
inline void expect_scene_picture(const fs::path& file) {
  std::string error;
  const auto png = engine::read_png(file.string(), &error);
  ASSERT_TRUE(png) << error;
  EXPECT_EQ(png->width, 1600u) << file;
  EXPECT_EQ(png->height, 900u) << file;
  std::set<uint32_t> colours;
  double sum = 0.0, sum2 = 0.0;
  const size_t pixels = png->rgba.size() / 4;
  for (size_t i = 0; i < png->rgba.size(); i += 4) {
    const uint8_t* p = &png->rgba[i];
    colours.insert(uint32_t(p[0] >> 3) << 10 | uint32_t(p[1] >> 3) << 5 | uint32_t(p[2] >> 3));
    const double l = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
    sum += l;
    sum2 += l * l;
  }
  const double mean = sum / double(pixels);
  const double spread = std::sqrt(std::max(0.0, sum2 / double(pixels) - mean * mean));
  EXPECT_GT(colours.size(), 64u) << file << ": flat picture";
  EXPECT_GT(spread, 6.0) << file << ": no contrast";
}

inline size_t fps_lines(const std::string& out) {
  static const std::regex line(R"(FPS \d+  schlechtestes Bild \d+\.\d ms  Einheiten \d+)");
  size_t n = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it) ++n;
  return n;
}

}  // namespace brunvalder::devshot::scene_run
