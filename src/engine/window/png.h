// The shared PNG codec under the window layer's names.
#pragma once

#include "engine/png/png.h"

namespace brunvalder::engine::window {

using engine::PngImage;
using engine::read_png;
using engine::write_png;

}  // namespace brunvalder::engine::window
