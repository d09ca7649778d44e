// The camera pointed at a start position.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/camera_focus.h"

namespace brunvalder::ui {
namespace {

TEST(CameraFocus, LooksFromTheStartTowardTheCentre) {
  struct Case {
    float x, z;
    glm::vec3 focus;
    float yaw;
  };
  // The centre has no direction to pull along and must come back unchanged. From (-215, -215) each
  // coordinate moves by 25 · √0.5, about 17.7, to about -197.3.
  const Case cases[] = {
      {0, 0, {0, 0, 0}, 0.0f},
      {100, 0, {75, 0, 0}, std::atan2(100.0f, 0.0f)},
      {-215, -215, {-215 + 25 * std::sqrt(0.5f), 0, -215 + 25 * std::sqrt(0.5f)}, std::atan2(-215.0f, -215.0f)},
  };
  for (const auto& c : cases) {
    input::CamState cam;
    cam.limit = 123.0f;
    camera_focus_on(cam, c.x, c.z);
    EXPECT_NEAR(cam.focus.x, c.focus.x, 1e-4f);
    EXPECT_EQ(cam.focus.y, 0.0f);
    EXPECT_NEAR(cam.focus.z, c.focus.z, 1e-4f);
    // Compared exactly, since both sides come from atan2 with x first; (100, 0) gives a quarter
    // turn.
    EXPECT_EQ(cam.yaw, c.yaw);
    EXPECT_EQ(cam.pitch, 0.98f);
    EXPECT_EQ(cam.distance, 150.0f);
    EXPECT_EQ(cam.target_distance, 150.0f);
    EXPECT_EQ(cam.limit, 123.0f) << "the clamp limit stays";
  }
}

}  // namespace
}  // namespace brunvalder::ui
