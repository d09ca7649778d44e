// Camera rules: the eye, zoom by wheel, panning by keys and the screen edge,
// turning, the middle-button drag, the frame-time cap, the frozen camera and
// the menu orbit.
#include <gtest/gtest.h>

#include <cmath>

#include "input/camera.h"

namespace brunvalder::input {
namespace {

// Controls with nothing pressed and only the frame time set. The default of 0.05 s is also the
// longest step the camera accepts, so 20 such frames make exactly one second.
CameraControls frame(float dt = 0.05f) {
  CameraControls c;
  c.frame_time = dt;
  return c;
}

TEST(Camera, DefaultEye) {
  const CamState cam;
  const glm::vec3 eye = cam.eye();
  EXPECT_NEAR(eye.x, 0.0f, 1e-4f);
  // With the default distance 330 and pitch 0.98 the eye is 330 × sin 0.98 ≈ 274.1 up and 330 ×
  // cos 0.98 ≈ 183.8 back from the focus.
  EXPECT_NEAR(eye.y, 274.1f, 0.05f);
  EXPECT_NEAR(eye.z, 183.8f, 0.05f);
  CamState turned;
  // A quarter turn swings the horizontal offset from +z to +x, and the focus is added on top.
  turned.yaw = 1.5707964f;
  turned.focus = {10, 0, 20};
  EXPECT_NEAR(turned.eye().x, 10.0f + 183.8f, 0.05f);
  EXPECT_NEAR(turned.eye().z, 20.0f, 1e-3f);
}

TEST(Camera, WheelAimsTheZoomWithinItsBounds) {
  struct Case {
    float half_size;
    float start;
    std::vector<float> wheel;
    float want;
  };
  // A step in multiplies the target by 0.89 and a step out by 1.12, and the result is then held
  // within the bounds. So 330 × 1.12 = 369.6 stands on a map of half size 420 but becomes 360 on
  // one of 300.
  const Case cases[] = {
      {300, 330, {1}, 293.7f},        // one step in
      {420, 330, {-1}, 369.6f},       // one step out
      {300, 330, {-1}, 360.0f},       // ... capped on a small map
      {300, 50, {1, 1}, 45.0f},       // never below 45
      {300, 350, {-1, -1}, 360.0f},   // never above max(1.2 × 300, 360)
      {420, 480, {-1, -1}, 504.0f},   // 1.2 × 420
      {0, 355, {-0.5f}, 360.0f},      // no map: limit 300
      {420, 330, {-1, 1}, 330 * 1.12f * 0.89f},
  };
  for (const Case& c : cases) {
    CamState cam;
    cam.target_distance = c.start;
    // With no time passing, nothing but the wheel can change the target, which shows that wheel
    // steps do not scale with the frame time.
    CameraControls ctl = frame(0.0f);
    ctl.wheel = c.wheel;
    step_camera(cam, ctl, CameraMode::Control, c.half_size);
    EXPECT_NEAR(cam.target_distance, c.want, 1e-3f) << c.start;
  }
}

TEST(Camera, ArrowUpForOneSecondMovesAwayFromTheEye) {
  CamState cam;
  for (int i = 0; i < 20; ++i) {
    CameraControls c = frame();
    c.arrow_up = true;
    step_camera(cam, c, CameraMode::Control, 500.0f);
  }
  // Speed is 1.25 times the distance per second: 330 × 1.25 = 412.5. The half size of 500 leaves
  // room for the whole way, while the run below stops at its limit of 300.
  EXPECT_NEAR(cam.focus.z, -412.5f, 1e-2f);
  EXPECT_NEAR(cam.focus.x, 0.0f, 1e-4f);
  EXPECT_EQ(cam.distance, 330.0f);

  CamState clamped;
  for (int i = 0; i < 20; ++i) {
    CameraControls c = frame();
    c.arrow_up = true;
    step_camera(clamped, c, CameraMode::Control, 300.0f);
  }
  EXPECT_EQ(clamped.focus.z, -300.0f);
}

// The result is x to the right and y forward, each -1, 0 or 1. Opposite inputs cancel, whichever
// device they come from, and two inputs the same way do not add up.
TEST(Camera, PanInputFromArrowsKeysAndEdge) {
  struct Case {
    const char* name;
    CameraControls c;
    glm::vec2 want;
  };
  const auto with = [](auto f) {
    CameraControls c;
    f(c);
    return c;
  };
  // The edge strip is 6 pixels wide, with 5.9 inside and 6.0 outside. The cases set no window
  // size, so those at the right and bottom edges depend on the default one.
  const Case cases[] = {
      {"nothing", {}, {0, 0}},
      {"arrow left and the right key", with([](auto& c) { c.arrow_left = c.key_right = true; }), {0, 0}},
      {"both arrows", with([](auto& c) { c.arrow_left = c.arrow_right = true; }), {0, 0}},
      {"key left", with([](auto& c) { c.key_left = true; }), {-1, 0}},
      {"arrow and key the same way", with([](auto& c) { c.arrow_up = c.key_up = true; }), {0, 1}},
      {"key down", with([](auto& c) { c.key_down = true; }), {0, -1}},
      {"left edge", with([](auto& c) { c.edge_cursor = glm::vec2(5.9f, 400); }), {-1, 0}},
      {"not quite the edge", with([](auto& c) { c.edge_cursor = glm::vec2(6.0f, 400); }), {0, 0}},
      {"top right corner", with([](auto& c) { c.edge_cursor = glm::vec2(1595, 2); }), {1, 1}},
      {"bottom edge", with([](auto& c) { c.edge_cursor = glm::vec2(800, 895); }), {0, -1}},
      {"edge against a key", with([](auto& c) {
         c.edge_cursor = glm::vec2(800, 895);
         c.key_up = true;
       }),
       {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(pan_input(c.c), c.want) << c.name;
}

TEST(Camera, PanningFollowsTheYawAndTheSpeedSetting) {
  CamState cam;
  cam.yaw = 1.5707964f;  // eye on +x: forward is -x
  CameraControls c = frame(0.1f);  // capped at 0.05
  c.key_up = true;
  c.speed = 2.0f;
  step_camera(cam, c, CameraMode::Control, 300.0f);
  // 330 × 1.25 × 2 × 0.05 = 41.25 units: the frame of 0.1 s counts for only half its length.
  EXPECT_NEAR(cam.focus.x, -330.0f * 1.25f * 2.0f * 0.05f, 1e-3f);
  EXPECT_NEAR(cam.focus.z, 0.0f, 1e-3f);
  CameraControls side = frame();
  side.arrow_right = true;
  step_camera(cam, side, CameraMode::Control, 300.0f);
  EXPECT_NEAR(cam.focus.z, -330.0f * 1.25f * 0.05f, 1e-3f) << "right of the view is -z at this yaw";
}

TEST(Camera, TurningKeysAndMiddleDrag) {
  CamState cam;
  CameraControls c = frame();
  c.rot_left = true;
  c.speed = 1.5f;
  step_camera(cam, c, CameraMode::Control, 300.0f);
  EXPECT_FLOAT_EQ(cam.yaw, 1.6f * 0.05f * 1.5f);
  // rot_left is still set from the step before, so both keys are down now.
  c.rot_right = true;
  step_camera(cam, c, CameraMode::Control, 300.0f);
  EXPECT_FLOAT_EQ(cam.yaw, 1.6f * 0.05f * 1.5f) << "both keys cancel";

  CamState drag;
  CameraControls m = frame();
  m.middle = true;
  m.motion = {100.0f, 0.0f};
  step_camera(drag, m, CameraMode::Control, 300.0f);
  // The yaw turns by -0.006 per pixel, so 100 pixels give -0.6.
  EXPECT_FLOAT_EQ(drag.yaw, -0.6f);
  // 1000 pixels either way are far more than the range of the pitch, so the next two drags end
  // exactly on its bounds, 1.4 and 0.55.
  m.motion = {0.0f, 1000.0f};
  step_camera(drag, m, CameraMode::Control, 300.0f);
  EXPECT_EQ(drag.pitch, 1.4f);
  m.motion = {0.0f, -1000.0f};
  step_camera(drag, m, CameraMode::Control, 300.0f);
  EXPECT_EQ(drag.pitch, 0.55f);
  m.middle = false;
  m.motion = {100.0f, 100.0f};
  step_camera(drag, m, CameraMode::Control, 300.0f);
  EXPECT_FLOAT_EQ(drag.yaw, -0.6f) << "motion without the middle button";
}

TEST(Camera, ZoomSmoothingIsCappedByTheFrameTime) {
  CamState cam;
  cam.target_distance = 130.0f;
  step_camera(cam, frame(0.2f), CameraMode::Control, 300.0f);
  // Each frame closes 8 × frame time of the gap to the target. The 0.2 s are capped to 0.05, so
  // 0.4 of the 200 units are covered and the distance is 250. Below, 0.01 s covers 0.08 of it.
  EXPECT_FLOAT_EQ(cam.distance, 330.0f - 0.4f * 200.0f);
  CamState frozen;
  frozen.target_distance = 130.0f;
  step_camera(frozen, frame(0.01f), CameraMode::Frozen, 300.0f);
  EXPECT_FLOAT_EQ(frozen.distance, 330.0f - 0.08f * 200.0f) << "the zoom settles also behind a panel";
}

TEST(Camera, FrozenCameraTakesNoControl) {
  CamState cam;
  // Every kind of control at once: if a single one got through, one of the default values below
  // would change.
  CameraControls c = frame();
  c.wheel = {1, 1};
  c.arrow_up = c.rot_left = c.middle = true;
  c.motion = {50, 50};
  c.edge_cursor = glm::vec2(0, 0);
  step_camera(cam, c, CameraMode::Frozen, 300.0f);
  EXPECT_EQ(cam.focus, glm::vec3(0.0f));
  EXPECT_EQ(cam.yaw, 0.0f);
  EXPECT_EQ(cam.pitch, 0.98f);
  EXPECT_EQ(cam.target_distance, 330.0f);
}

TEST(Camera, MenuOnlyOrbits) {
  // The menu battle owns focus, distance and pitch; the orbit turns on.
  CamState cam;
  cam.focus = {40, 0, -20};
  cam.distance = 150.0f;
  // Target and distance differ on purpose: if the menu mode eased the zoom, the distance would not
  // stay at 150.
  cam.target_distance = 120.0f;
  cam.pitch = 0.82f;
  CameraControls c = frame();
  c.wheel = {1};
  c.arrow_up = true;
  for (int i = 0; i < 20; ++i) step_camera(cam, c, CameraMode::Menu, 250.0f);
  // 20 frames of 0.05 s turn the camera by 0.04, the orbit's speed per second.
  EXPECT_NEAR(cam.yaw, 0.04f, 1e-6f);
  EXPECT_EQ(cam.focus, glm::vec3(40, 0, -20));
  EXPECT_EQ(cam.distance, 150.0f);
  EXPECT_EQ(cam.target_distance, 120.0f);
  EXPECT_EQ(cam.pitch, 0.82f);
  // The limit is taken from the map in menu mode too, although the focus is not moved.
  EXPECT_EQ(cam.limit, 250.0f);
}

TEST(Camera, FocusLimit) {
  EXPECT_EQ(focus_limit(420.0f), 420.0f);
  // A half size of 1 or 0 stands for no map and gives 300. It is not a general lower bound, since
  // the menu test above gets 250 back for 250.
  EXPECT_EQ(focus_limit(1.0f), 300.0f);
  EXPECT_EQ(focus_limit(0.0f), 300.0f);
}

}  // namespace
}  // namespace brunvalder::input
