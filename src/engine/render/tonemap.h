// The AgX-style tone curve (the same numbers as the GPU's), for tests and
// for CPU-side previews.
#pragma once

#include <glm/vec3.hpp>

namespace brunvalder::engine::render {

// Scene-linear colour (after exposure) to display-linear colour in 0..1.
glm::vec3 agx_tonemap(glm::vec3 linear);

}  // namespace brunvalder::engine::render
