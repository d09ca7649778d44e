// The material palette as plain material descriptions.
// `MatsT<M>` holds one value per palette entry; the CPU palette is
// `MatsT<MaterialDesc>` and the renderer's `models::Mats` is the same shape
// over material handles, made with `map_palette`, which visits the entries in
// the order `build_materials` adds them to the material store.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "geom/vec.h"
#include "textures/material_sets.h"

namespace brunvalder::geom {

enum class ColourSpace : uint8_t { Srgb, Linear };

// A base colour: gamma-encoded sRGB or linear RGB (linear above 1 blooms).
struct Colour {
  ColourSpace space = ColourSpace::Srgb;
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  friend bool operator==(const Colour&, const Colour&) = default;
};

enum class AlphaMode : uint8_t { Opaque, Blend, Add };
// Which images of the material's texture set are bound.
enum class TextureUse : uint8_t {
  None,
  BaseColourOnly,
  Full,  // base colour, metallic-roughness (green roughness, blue metallic) and normal map
};

// A physically based standard material; defaults are the renderer's.
struct MaterialDesc {
  Colour base_colour{};
  float perceptual_roughness = 0.5f;
  float metallic = 0.0f;
  float reflectance = 0.5f;
  Vec4 emissive{0.0f, 0.0f, 0.0f, 1.0f};  // linear
  AlphaMode alpha_mode = AlphaMode::Opaque;
  bool unlit = false;
  bool cull_back_faces = true;
  bool double_sided = false;
  bool fog = true;
  std::optional<uint8_t> texture_kind;  // 0..5 when textured
  TextureUse textures = TextureUse::None;
  friend bool operator==(const MaterialDesc&, const MaterialDesc&) = default;
};

// The eight player colours (shared with the user interface) and the faction
// default colours used for slots 5 and 8 without a player colour.
inline constexpr std::array<Vec3, 8> kPlayerColours = {{
    {0.35f, 0.75f, 1.0f}, {1.0f, 0.32f, 0.30f}, {1.0f, 0.80f, 0.20f}, {0.75f, 0.42f, 1.0f},
    {0.35f, 1.0f, 0.55f}, {1.0f, 0.55f, 0.10f}, {1.0f, 0.55f, 0.80f}, {0.85f, 0.85f, 0.85f},
}};
inline constexpr std::array<Vec3, 3> kFactionColours = {{
    {0.18f, 0.32f, 0.72f},  // Menschen
    {0.62f, 0.12f, 0.08f},  // Orks
    {0.12f, 0.50f, 0.36f},  // Elfen
}};
inline constexpr int kSlotCount = 17;
// The texture sets are made once each, in this order.
inline constexpr std::array<uint8_t, 6> kTextureKindOrder = textures::kTextureSetOrder;

template <class M>
struct MatsT {
  M stone, stone_dark, gold, soil, moss, red_gloss, red, glow_orange, glow_green, stone_light, wood,
      steel, ghost;
  std::map<std::pair<uint8_t, uint8_t>, M> slots;                         // (faction, slot)
  std::map<std::tuple<uint8_t, uint8_t, uint8_t>, M> team_slots;          // (faction, colour, slot)
  std::map<uint8_t, M> faction_glow;                                      // faction
};

using Palette = MatsT<MaterialDesc>;

// A textured material: base colour and roughness over all three images of the set.
MaterialDesc make_material(uint8_t texture_kind, Colour base_colour, float roughness);
// The per-slot table; faction 0 Menschen, 1 Orks, any other value Elfen.
// Slots 5 and 8 take the player colour, or the faction default without one.
// A slot above 16 gives the renderer's default material.
MaterialDesc make_slot_material(uint8_t faction, uint8_t slot, std::optional<Vec3> player_colour);
// Every entry of the palette (51 slots, 48 team slots, 3 glows, 13 fixed).
Palette build_palette();

// The entry for a model part: team_slots[(faction, colour, slot)] when a
// colour index is given and present, else slots[(faction, slot)], else
// nullptr (the renderer's default material).
template <class M>
const M* palette_material(const MatsT<M>& mats, uint8_t faction, std::optional<uint8_t> colour_index,
                          uint8_t slot) {
  if (colour_index) {
    if (auto it = mats.team_slots.find({faction, *colour_index, slot}); it != mats.team_slots.end())
      return &it->second;
  }
  if (auto it = mats.slots.find({faction, slot}); it != mats.slots.end()) return &it->second;
  return nullptr;
}

// Maps every entry through f, calling it in `build_materials` order: per
// faction 0..2 its slots 0..16, its team slots (colour 0..7 × slot 5, 8) and
// its glow; then the thirteen fixed materials stone, stone_dark, gold, soil,
// glow_orange, glow_green, stone_light, wood, steel, red_gloss, red, moss, ghost.
template <class M, class F>
auto map_palette(const MatsT<M>& in, F&& f) {
  using R = std::decay_t<decltype(f(in.stone))>;
  MatsT<R> out;
  for (uint8_t fac = 0; fac < 3; ++fac) {
    for (uint8_t s = 0; s < kSlotCount; ++s)
      if (auto it = in.slots.find({fac, s}); it != in.slots.end()) out.slots.emplace(it->first, f(it->second));
    for (uint8_t c = 0; c < 8; ++c)
      for (uint8_t s : {uint8_t{5}, uint8_t{8}})
        if (auto it = in.team_slots.find({fac, c, s}); it != in.team_slots.end())
          out.team_slots.emplace(it->first, f(it->second));
    if (auto it = in.faction_glow.find(fac); it != in.faction_glow.end())
      out.faction_glow.emplace(fac, f(it->second));
  }
  out.stone = f(in.stone);
  out.stone_dark = f(in.stone_dark);
  out.gold = f(in.gold);
  out.soil = f(in.soil);
  out.glow_orange = f(in.glow_orange);
  out.glow_green = f(in.glow_green);
  out.stone_light = f(in.stone_light);
  out.wood = f(in.wood);
  out.steel = f(in.steel);
  out.red_gloss = f(in.red_gloss);
  out.red = f(in.red);
  out.moss = f(in.moss);
  out.ghost = f(in.ghost);
  return out;
}

// sRGB transfer function (IEC 61966-2-1) for one channel, and a colour in linear RGB.
float srgb_to_linear(float c);
Colour to_linear(Colour c);

}  // namespace brunvalder::geom
