// The five effect sprite images: square sRGB RGBA8 pictures with full mip
// chains and clamped addressing, computed at start-up.
#pragma once

#include <cstdint>
#include <vector>

#include "textures/image.h"
#include "textures/work_pool.h"

namespace brunvalder::textures {

// In the order they are computed (and added to the image store).
enum class FxSprite : uint8_t { Glow, Smoke, Puff, Ring, Streak };

// 128, or 64 for the streak.
uint32_t sprite_side(FxSprite sprite);
// The texel bytes, row after row, four a texel.
std::vector<uint8_t> sprite_bytes(FxSprite sprite, WorkPool& pool);

// In the field order of the renderer resource.
struct FxImages {
  Image glow;    // white round spot with a soft, clean edge
  Image smoke;   // grey noisy puff, ragged fading edge
  Image ring;    // thin soft circle line at 0.78 of the half width
  Image streak;  // narrow across the columns, long along the rows
  Image puff;    // white noisy puff with a harder, ragged edge
};
FxImages paint_fx_images(WorkPool& pool);

}  // namespace brunvalder::textures
