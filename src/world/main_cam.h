// Markers of the permanent scene: the main 3D camera the player looks
// through, and the key light (the sun) that the climate recolours.
#pragma once

namespace brunvalder::world {

struct MainCam {};

}  // namespace brunvalder::world

namespace brunvalder::land {

struct KeyLight {};

}  // namespace brunvalder::land
