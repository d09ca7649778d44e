// render_demo as CI runs it: --shot writes a 1600×900 PNG with the expected
// content, the same on every run, without a GL error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/tonemap.h"
#include "engine/window/png.h"
#include "gl_harness.h"

extern char** environ;

namespace brunvalder::engine::render {
namespace {

namespace fs = std::filesystem;

struct Result {
  int code = -1;
  std::string out;
};

// Runs render_demo with `args`, stdout and stderr into a file.
Result run_demo(const std::vector<std::string>& args) {
  gltest::use_display_or_offscreen();
  const fs::path log = fs::temp_directory_path() / ("bv_demo_" + std::to_string(::getpid()) + ".log");
  std::vector<std::string> argv_s = {BV_BINARY_DIR "/render_demo"};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = 0;
  Result r;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&fa);
  std::ifstream in(log);
  std::stringstream ss;
  ss << in.rdbuf();
  r.out = ss.str();
  fs::remove(log);
  return r;
}

fs::path shot_path(const char* name) {
  return fs::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()) + ".png");
}

// Mean colour of a (2r+1)² patch.
glm::vec3 patch(const window::PngImage& img, glm::vec2 at, int r = 2) {
  glm::vec3 sum(0.0f);
  int n = 0;
  for (int y = static_cast<int>(at.y) - r; y <= static_cast<int>(at.y) + r; ++y)
    for (int x = static_cast<int>(at.x) - r; x <= static_cast<int>(at.x) + r; ++x) {
      const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
      sum += glm::vec3(p[0], p[1], p[2]);
      ++n;
    }
  return sum / static_cast<float>(n);
}

// Where a world point of the demo scene lands on the screen (the demo's main
// camera: from (0, 32, 56) toward (0, 0, 2), 50° tall, 1600×900).
glm::vec2 screen(glm::vec3 p) {
  Transform t = Transform::from_xyz(0.0f, 32.0f, 56.0f);
  t.look_at({0.0f, 0.0f, 2.0f}, {0, 1, 0});
  auto s = world_to_viewport(Camera{}, Projection::perspective_fov(0.87266463f, 0.1f, 9000.0f),
                             GlobalTransform{t.matrix()}, {1600, 900}, 1.0f, p);
  EXPECT_TRUE(s.has_value());
  return s.value_or(glm::vec2(0));
}

TEST(RenderDemo, ShotHasTheSceneAndIsRepeatable) {
  const fs::path a = shot_path("bv_demo_a"), b = shot_path("bv_demo_b");
  const Result ra = run_demo({"--shot", a.string(), "--frames", "8", "--gl-debug"});
  ASSERT_EQ(ra.code, 0) << ra.out;
  EXPECT_NE(ra.out.find("GL errors: 0"), std::string::npos) << ra.out;

  std::string err;
  auto img = window::read_png(a.string(), &err);
  ASSERT_TRUE(img) << err;
  ASSERT_EQ(img->width, 1600u);
  ASSERT_EQ(img->height, 900u);

  // Not a flat picture.
  std::vector<uint32_t> colours;
  for (size_t i = 0; i < img->rgba.size(); i += 4 * 7)
    colours.push_back(uint32_t(img->rgba[i]) << 16 | uint32_t(img->rgba[i + 1]) << 8 | img->rgba[i + 2]);
  std::sort(colours.begin(), colours.end());
  EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 2000);

  // Far away everything has faded into the fog, which matches the clear
  // colour: tone-mapped (0.66, 0.76, 0.88).
  const glm::vec3 fog = agx_tonemap({0.66f, 0.76f, 0.88f});
  const glm::vec3 want(linear_to_srgb(fog.r) * 255.0f, linear_to_srgb(fog.g) * 255.0f, linear_to_srgb(fog.b) * 255.0f);
  const glm::vec3 sky = patch(*img, {800, 4}, 1);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(sky[c], want[c], 3.0f) << "fog channel " << c;

  // The inset (top left): a white frame around the render-to-texture
  // picture, whose upper part shows that camera's purple clear colour.
  EXPECT_EQ(patch(*img, {14, 140}, 0), glm::vec3(255, 255, 255));
  const glm::vec3 purple = patch(*img, {144, 30});
  EXPECT_GT(purple.r, purple.g + 40);
  EXPECT_GT(purple.b, purple.g + 40);

  // The glowing lamp is near white; the marker ring is drawn over the scene
  // in its own green.
  const glm::vec3 lamp = patch(*img, screen({8, 3, 18}), 1);
  EXPECT_GT(lamp.r, 235.0f);
  EXPECT_GT(lamp.g, 200.0f);
  const glm::vec3 ring = patch(*img, screen({6, 0.3f, 24}), 0);
  EXPECT_NEAR(ring.r, 89.0f, 12.0f);
  EXPECT_NEAR(ring.g, 255.0f, 6.0f);
  EXPECT_NEAR(ring.b, 140.0f, 12.0f);

  // The pillar's shadow: ground in it is much darker than ground beside it.
  const glm::vec3 in_shadow = patch(*img, screen({30, 0, 10})), beside = patch(*img, screen({33, 0, 3}));
  EXPECT_LT(in_shadow.g, beside.g * 0.6f);

  // A second run gives the same picture.
  const Result rb = run_demo({"--shot", b.string(), "--frames", "8"});
  ASSERT_EQ(rb.code, 0) << rb.out;
  auto img_b = window::read_png(b.string(), &err);
  ASSERT_TRUE(img_b) << err;
  EXPECT_TRUE(img_b->rgba == img->rgba) << "renders are reproducible";
  fs::remove(a);
  fs::remove(b);
}

TEST(RenderDemo, OtherPathsRunWithoutGlErrors) {
  const fs::path p = shot_path("bv_demo_msaa");
  const Result r = run_demo({"--shot", p.string(), "--frames", "3", "--gl-debug", "--msaa", "4", "--no-bloom",
                             "--no-shadows"});
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("GL errors: 0"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(p));
  fs::remove(p);

  const Result bench = run_demo({"--bench", "--frames", "3", "--gl-debug"});
  ASSERT_EQ(bench.code, 0) << bench.out;
  EXPECT_NE(bench.out.find("median frame time:"), std::string::npos) << bench.out;
  EXPECT_NE(bench.out.find("GL errors: 0"), std::string::npos) << bench.out;
}

TEST(RenderDemo, BadArgumentsAndUnwritableShotFail) {
  EXPECT_EQ(run_demo({"--frames", "x"}).code, 2);
  EXPECT_EQ(run_demo({"--nonsense"}).code, 2);
  const Result r = run_demo({"--shot", "/nonexistent-dir/shot.png", "--frames", "1"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("/nonexistent-dir/shot.png"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace brunvalder::engine::render
