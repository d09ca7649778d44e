// The strategy camera's rules: zoom by wheel, turning and tilting with the
// middle button, panning by arrows, bound keys and the screen edge, turning
// keys, the slow orbit in the menu, and the smoothing of the zoom. The camera
// system feeds them from the devices and places the main camera.
#pragma once

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "input/input.h"

namespace brunvalder::input {

// What steers the camera in one frame.
struct CameraControls {
  std::vector<float> wheel;       // vertical scroll of each wheel event, in order
  glm::vec2 motion{0.0f, 0.0f};   // the frame's mouse motion
  bool middle = false;            // middle button held
  // Held keys: the arrows, and the letters bound to the camera actions.
  bool arrow_left = false, arrow_right = false, arrow_up = false, arrow_down = false;
  bool key_left = false, key_right = false, key_up = false, key_down = false;
  bool rot_left = false, rot_right = false;
  // Cursor for edge scrolling (logical pixels): present only when it is inside
  // the window and edge scrolling is switched on.
  std::optional<glm::vec2> edge_cursor;
  float width = 1600.0f, height = 900.0f;  // logical window size
  float speed = 1.0f;                      // camera speed setting
  float frame_time = 0.0f;
};

enum class CameraMode : uint8_t {
  Control,  // a match, nothing in front of it: the player steers
  Menu,     // the menu: only the slow orbit (the menu battle steers the rest)
  Frozen,   // a panel or the chat line is open during a match
};

// One frame of the camera state. `half_size` is the map's (1 or less: none).
void step_camera(CamState& cam, const CameraControls& controls, CameraMode mode, float half_size);

// Pan input from held keys and the screen edge: (sideways, forward).
glm::vec2 pan_input(const CameraControls& controls);

// The focus limit of a map half size.
float focus_limit(float half_size);

}  // namespace brunvalder::input
