// The texture library: every texture of the game is computed at start-up,
// none is a file. Headless (no SDL, no OpenGL, no engine); the renderer
// adapter in textures_gpu adds the images to the renderer's image store.
//
// - noise.h: lattice hash, value noise sums, tileable value and cellular noise
// - image.h: the mip-chain builder and the half-float cube-map builder
// - material_sets.h: the six 512 × 512 material texture sets of the models
// - sky.h: the analytic sky and the two environment-lighting cube maps
// - fx_sprites.h: the five effect sprites
// - work_pool.h: the worker pool the heavy computations share; the bytes
//   never depend on its thread count
#pragma once

#include "textures/fx_sprites.h"
#include "textures/image.h"
#include "textures/material_sets.h"
#include "textures/noise.h"
#include "textures/sky.h"
#include "textures/work_pool.h"
