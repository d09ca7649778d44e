// Marker of the main 3D camera, the one the player looks through.
#pragma once

namespace brunvalder::world {

struct MainCam {};

}  // namespace brunvalder::world
