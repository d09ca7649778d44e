// The colours of the four climates (index = the map's backdrop: 0 meadow,
// 1 desert, 2 winter, 3 volcanic): sky gradient, light, clear and fog colour,
// ambient light, the recoloured terrain materials of the model palette, and
// the water, shore, moor and reed materials. Plain numbers, headless.
#pragma once

#include <array>
#include <cstdint>

#include "textures/image.h"

namespace brunvalder::land {

using textures::Rgb;

inline constexpr uint8_t kClimates = 4;

// The list entry of a climate byte; a value outside the four climates (a
// damaged snapshot or map) shows as the meadow.
constexpr uint8_t climate_index(uint8_t climate) { return climate < kClimates ? climate : 0; }

// The sky texture's gradient (linear RGB).
struct SkyPalette {
  Rgb zenith, horizon;
};
inline constexpr std::array<SkyPalette, kClimates> kSkyPalettes = {{
    {{0.16f, 0.34f, 0.78f}, {0.66f, 0.76f, 0.88f}},
    {{0.24f, 0.42f, 0.80f}, {0.90f, 0.82f, 0.68f}},
    {{0.30f, 0.44f, 0.70f}, {0.80f, 0.84f, 0.90f}},
    {{0.28f, 0.20f, 0.20f}, {0.62f, 0.38f, 0.24f}},
}};

// Light and terrain colours of a climate. "srgb" fields are sRGB, the clear
// colour is linear (it equals the sky's horizon, so the far fog meets the sky).
struct ClimatePalette {
  Rgb key_light;       // srgb
  float illuminance;   // lux
  Rgb clear;           // linear; also the distance fog's colour
  Rgb ambient;         // srgb
  Rgb stone;           // srgb, the palette's first material
  Rgb wall;            // srgb, the second: every wall rock
  Rgb soil;            // srgb, the fourth
  Rgb moss;            // srgb, the fifth
};
inline constexpr std::array<ClimatePalette, kClimates> kClimatePalettes = {{
    //  key light            lux       clear                 ambient               stone                 wall                  soil                  moss
    {{1.00f, 0.95f, 0.86f}, 9500.0f, {0.66f, 0.76f, 0.88f}, {0.62f, 0.72f, 0.90f}, {0.50f, 0.46f, 0.40f}, {0.46f, 0.44f, 0.40f}, {0.30f, 0.20f, 0.12f}, {0.16f, 0.36f, 0.12f}},
    {{1.00f, 0.90f, 0.74f}, 10500.0f, {0.90f, 0.82f, 0.68f}, {0.86f, 0.76f, 0.62f}, {0.58f, 0.46f, 0.34f}, {0.62f, 0.44f, 0.30f}, {0.42f, 0.30f, 0.18f}, {0.36f, 0.40f, 0.14f}},
    {{0.88f, 0.92f, 1.00f}, 7500.0f, {0.80f, 0.84f, 0.90f}, {0.72f, 0.80f, 0.96f}, {0.48f, 0.48f, 0.50f}, {0.70f, 0.73f, 0.78f}, {0.26f, 0.20f, 0.15f}, {0.10f, 0.24f, 0.16f}},
    {{1.00f, 0.70f, 0.46f}, 7500.0f, {0.62f, 0.38f, 0.24f}, {0.82f, 0.52f, 0.40f}, {0.30f, 0.27f, 0.25f}, {0.20f, 0.18f, 0.17f}, {0.12f, 0.10f, 0.09f}, {0.18f, 0.15f, 0.11f}},
}};

inline constexpr float kAmbientBrightness = 90.0f;
// Linear distance fog, the same for every climate apart from its colour.
inline constexpr float kFogStart = 900.0f;
inline constexpr float kFogEnd = 3600.0f;
inline constexpr float kFogLightExponent = 30.0f;

// Lakes, rivers and moors of a climate; colours sRGB except the emission
// (linear: the volcanic lava glows).
struct WaterPalette {
  Rgb water;  // also the ponds inside moors
  float roughness;
  float reflectance;
  Rgb emissive;
  Rgb shore, moor, reed;
};
inline constexpr std::array<WaterPalette, kClimates> kWaterPalettes = {{
    //  water               rough  refl   emissive             shore                 moor                  reed
    {{0.10f, 0.24f, 0.32f}, 0.06f, 0.6f, {0.0f, 0.0f, 0.0f},   {0.36f, 0.30f, 0.20f}, {0.17f, 0.19f, 0.10f}, {0.42f, 0.50f, 0.22f}},
    {{0.08f, 0.30f, 0.36f}, 0.06f, 0.6f, {0.0f, 0.0f, 0.0f},   {0.78f, 0.70f, 0.50f}, {0.70f, 0.67f, 0.58f}, {0.62f, 0.58f, 0.34f}},
    {{0.62f, 0.76f, 0.86f}, 0.22f, 0.5f, {0.0f, 0.0f, 0.0f},   {0.80f, 0.82f, 0.86f}, {0.48f, 0.52f, 0.54f}, {0.62f, 0.58f, 0.46f}},
    {{0.35f, 0.08f, 0.02f}, 0.7f,  0.5f, {3.2f, 0.75f, 0.12f}, {0.10f, 0.08f, 0.07f}, {0.13f, 0.11f, 0.10f}, {0.20f, 0.16f, 0.12f}},
}};

}  // namespace brunvalder::land
