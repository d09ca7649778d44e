// A running match pictured in the real game: the picture has the window's
// size, shows a lit scene with the first player's blue models, and two runs
// with the same options give the same bytes. A building-sized explosion
// shines white-hot with a bloom halo around it
// (tests/shots/explosion.png).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/png/png.h"

extern char** environ;

namespace brunvalder {
namespace {

namespace fs = std::filesystem;

// Runs world_shot with the test environment; its exit status.
int take_picture(const fs::path& out, const fs::path& appdata, std::vector<std::string> extra = {}) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("APPDATA=", 0) && v.rfind("BRUNVALDER_", 0)) env.push_back(v);
  }
  env.push_back("APPDATA=" + appdata.string());
  env.push_back("BRUNVALDER_SERVER=http://127.0.0.1:9");
  env.push_back("LIBGL_ALWAYS_SOFTWARE=1");
  env.push_back("ALSOFT_DRIVERS=null");
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {std::string(BV_BINARY_DIR) + "/world_shot", "--shot", out.string(), "--map", "4",
                                   "--players", "4", "--minutes", "6", "--frames", "45", "--distance", "70"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WorldShot, RunningMatchIsDrawnTheSameWayTwice) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test.sh runs the tests under Xvfb)";
  const fs::path dir = fs::temp_directory_path() / ("bv_world_shot_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path a = dir / "a.png", b = dir / "b.png";
  ASSERT_EQ(take_picture(a, dir / "appdata"), 0);
  ASSERT_EQ(take_picture(b, dir / "appdata"), 0);

  std::string error;
  const auto first = engine::read_png(a.string(), &error);
  ASSERT_TRUE(first) << error;
  const auto second = engine::read_png(b.string(), &error);
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(first->width, 1600u);
  EXPECT_EQ(first->height, 900u);

  // Not flat: many colours, and much of the picture differs from the background.
  const auto& px = first->rgba;
  std::set<uint32_t> colours;
  size_t off_background = 0, blue = 0;
  const uint8_t br = px[0], bg = px[1], bb = px[2];  // a corner shows the clear colour
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    colours.insert(uint32_t(px[i]) << 16 | uint32_t(px[i + 1]) << 8 | px[i + 2]);
    off_background += std::abs(px[i] - br) + std::abs(px[i + 1] - bg) + std::abs(px[i + 2] - bb) > 30;
    blue += px[i + 2] > 150 && px[i + 2] > px[i] + 60;  // the first player's colour on roofs and cloth
  }
  const size_t pixels = px.size() / 4;
  EXPECT_GT(colours.size(), 2000u);
  EXPECT_GT(off_background, pixels / 5);
  EXPECT_GT(blue, pixels / 200);

  EXPECT_TRUE(first->rgba == second->rgba) << "two runs with the same options drew different pictures";
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// Mean brightness (0..255) of the picture's pixels in [x0, x1) × [y0, y1).
double mean_brightness(const engine::PngImage& img, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
  double sum = 0.0;
  for (uint32_t y = y0; y < y1; ++y)
    for (uint32_t x = x0; x < x1; ++x) {
      const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
      sum += (p[0] + p[1] + p[2]) / 3.0;
    }
  return sum / static_cast<double>(size_t(x1 - x0) * (y1 - y0));
}

// Mean brightness of the square of half side `half` around (cx, cy), cut to the picture.
double mean_around(const engine::PngImage& img, uint32_t cx, uint32_t cy, uint32_t half) {
  return mean_brightness(img, cx > half ? cx - half : 0, std::min(cx + half, img.width), cy > half ? cy - half : 0,
                         std::min(cy + half, img.height));
}

TEST(WorldShot, ExplosionShinesWithABloomHalo) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test.sh runs the tests under Xvfb)";
  const fs::path dir = fs::temp_directory_path() / ("bv_world_boom_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path shot = fs::path(BV_BINARY_DIR) / "tests" / "shots" / "explosion.png";
  fs::create_directories(shot.parent_path());
  ASSERT_EQ(take_picture(shot, dir / "appdata", {"--distance", "60", "--explosion", "4", "--after", "8"}), 0);
  std::string error;
  const auto img = engine::read_png(shot.string(), &error);
  ASSERT_TRUE(img) << error;
  ASSERT_EQ(img->width, 1600u);
  // Somewhere the explosion burns white (the brightest 80 × 80 block of the
  // same scene without it stays near 150), and its glow lights a wide square
  // around that place well above the picture's mean.
  double core = 0.0;
  uint32_t cx = 0, cy = 0;
  for (uint32_t y = 40; y + 40 <= img->height; y += 20)
    for (uint32_t x = 40; x + 40 <= img->width; x += 20)
      if (const double m = mean_around(*img, x, y, 40); m > core) core = m, cx = x, cy = y;
  const double halo = mean_around(*img, cx, cy, 200);
  const double whole = mean_brightness(*img, 0, img->width, 0, img->height);
  EXPECT_GT(core, 230.0);
  EXPECT_GT(halo, whole + 50.0);
  EXPECT_LT(halo, core);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace brunvalder
