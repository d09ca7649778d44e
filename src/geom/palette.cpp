// The palette's values. The slot table is one row per slot with a
// cell per faction; "team" cells take their colour at run time.
#include "geom/palette.h"

#include <cmath>

namespace brunvalder::geom {

namespace {

// Turns a faction, a slot and an optional team colour into a material description: a constant
// table supplies a cell, and the cell's Look decides which of its numbers are read and in which
// colour space. The palette builder runs this lookup for every faction and slot, repeats it per
// player colour for the two team-coloured slots, then sets the glows and fixed materials directly.
// The small helpers start from a default MaterialDesc, so whatever they leave unset keeps the
// renderer's default.
enum class Look : uint8_t {
  Plain,     // lit, untextured
  Textured,  // make_material with the cell's texture kind
  Unlit,     // unlit, linear colour
  Additive,  // unlit, additive blending, linear colour
  Team,      // slot 5: linear team², roughness 0.85
  TeamRoof,  // slot 8: textured, linear (0.8 team + 0.05)², roughness 0.9
};

// Rows are filled by position, so a cell must spell out metal to reach reflect, as slot 16 does
// with 0.0 before 0.6. Metal and reflect are read only for Plain; the unlit looks ignore rough,
// and the team looks ignore r, g and b.
struct Cell {
  Look look;
  uint8_t tex;  // texture kind for Textured and TeamRoof
  float r, g, b;
  float rough = 0.5f, metal = 0.0f, reflect = 0.5f;
};

using L = Look;
// clang-format off
constexpr Cell kSlots[kSlotCount][3] = {
  /* 0 */ {{L::Textured, 1, 0.74f, 0.71f, 0.64f, 0.95f}, {L::Textured, 4, 0.42f, 0.36f, 0.30f, 1.0f}, {L::Textured, 2, 0.90f, 0.90f, 0.86f, 0.45f}},
  /* 1 */ {{L::Textured, 5, 0.46f, 0.31f, 0.18f, 0.9f},  {L::Textured, 5, 0.32f, 0.21f, 0.13f, 0.9f}, {L::Textured, 5, 0.66f, 0.50f, 0.30f, 0.9f}},
  /* 2 */ {{L::Plain, 0, 0.20f, 0.20f, 0.22f, 0.55f, 0.7f},  {L::Plain, 0, 0.13f, 0.12f, 0.11f, 0.7f, 0.6f},  {L::Plain, 0, 0.16f, 0.22f, 0.18f, 0.7f, 0.3f}},
  /* 3 */ {{L::Plain, 0, 0.78f, 0.80f, 0.84f, 0.32f, 0.95f}, {L::Plain, 0, 0.50f, 0.40f, 0.32f, 0.7f, 0.65f}, {L::Plain, 0, 0.88f, 0.90f, 0.94f, 0.22f, 1.0f}},
  /* 4 */ {{L::Plain, 0, 0.40f, 0.26f, 0.15f, 0.75f},       {L::Plain, 0, 0.34f, 0.24f, 0.16f, 0.9f},        {L::Plain, 0, 0.24f, 0.34f, 0.20f, 0.8f}},
  /* 5 */ {{L::Team, 0, 0, 0, 0, 0.85f},                    {L::Team, 0, 0, 0, 0, 0.85f},                    {L::Team, 0, 0, 0, 0, 0.85f}},
  /* 6 */ {{L::Unlit, 0, 4.0f, 2.48f, 0.88f},               {L::Unlit, 0, 4.0f, 1.44f, 0.32f},               {L::Unlit, 0, 1.4f, 3.5f, 2.975f}},
  /* 7 */ {{L::Unlit, 0, 1.5f, 1.08f, 0.57f},               {L::Unlit, 0, 1.5f, 1.08f, 0.57f},               {L::Unlit, 0, 0.7f, 1.33f, 1.4f}},
  /* 8 */ {{L::TeamRoof, 0, 0, 0, 0, 0.9f},                 {L::TeamRoof, 4, 0, 0, 0, 0.9f},                 {L::TeamRoof, 3, 0, 0, 0, 0.9f}},
  /* 9 */ {{L::Additive, 0, 2.6f, 1.872f, 0.52f},           {L::Additive, 0, 2.6f, 0.728f, 0.156f},          {L::Additive, 0, 0.416f, 2.6f, 1.17f}},
  /*10 */ {{L::Additive, 0, 0.55f, 0.396f, 0.11f},          {L::Additive, 0, 0.55f, 0.154f, 0.033f},         {L::Additive, 0, 0.088f, 0.55f, 0.2475f}},
  /*11 */ {{L::Plain, 0, 0.86f, 0.66f, 0.52f, 0.65f},       {L::Plain, 0, 0.36f, 0.52f, 0.24f, 0.7f},        {L::Plain, 0, 0.93f, 0.83f, 0.74f, 0.6f}},
  /*12 */ {{L::Plain, 0, 0.86f, 0.83f, 0.75f, 0.85f},       {L::Plain, 0, 0.86f, 0.80f, 0.66f, 0.7f},        {L::Plain, 0, 0.93f, 0.93f, 0.90f, 0.8f}},
  // 13 and 14 are products like 6 × (1, 0.9, 0.6) in f32; these are their exact values.
  /*13 */ {{L::Unlit, 0, 6.0f, 5.3999996f, 3.6000001f},     {L::Unlit, 0, 6.0f, 5.3999996f, 3.6000001f},     {L::Unlit, 0, 6.0f, 5.3999996f, 3.6000001f}},
  /*14 */ {{L::Unlit, 0, 5.0f, 0.39999998f, 0.25f},         {L::Unlit, 0, 5.0f, 0.39999998f, 0.25f},         {L::Unlit, 0, 5.0f, 0.39999998f, 0.25f}},
  /*15 */ {{L::Unlit, 0, 0.5f, 5.0f, 1.25f},                {L::Unlit, 0, 0.5f, 5.0f, 1.25f},                {L::Unlit, 0, 0.5f, 5.0f, 1.25f}},
  /*16 */ {{L::Plain, 0, 0.62f, 0.05f, 0.03f, 0.12f, 0.0f, 0.6f}, {L::Plain, 0, 0.62f, 0.05f, 0.03f, 0.12f, 0.0f, 0.6f}, {L::Plain, 0, 0.62f, 0.05f, 0.03f, 0.12f, 0.0f, 0.6f}},
};
// clang-format on

constexpr Vec3 kFactionGlow[3] = {
    {0.35f, 0.252f, 0.07f}, {0.35f, 0.098f, 0.021f}, {0.056f, 0.35f, 0.1575f}};

Colour srgb(float r, float g, float b, float a = 1.0f) { return {ColourSpace::Srgb, r, g, b, a}; }
// Channels are not clamped, so glow colours such as 4.0 pass through; alpha is fixed at 1.
Colour linear(float r, float g, float b) { return {ColourSpace::Linear, r, g, b, 1.0f}; }

// Leaves metallic at 0 and reflectance at 0.5; callers that need other values assign them on the
// returned copy.
MaterialDesc plain(Colour c, float rough) {
  MaterialDesc m;
  m.base_colour = c;
  m.perceptual_roughness = rough;
  return m;
}

MaterialDesc unlit(Colour c, AlphaMode mode) {
  MaterialDesc m;
  m.base_colour = c;
  m.unlit = true;
  m.alpha_mode = mode;
  return m;
}

float sq(float v) { return v * v; }
// The scale and offset narrow the range before squaring: 0 becomes 0.0025 and 1 becomes 0.7225, so
// a roof is never fully black nor as bright as the plain team colour at 1.
float roof(float v) { return sq(0.8f * v + 0.05f); }

}  // namespace

// The kind is stored even when it is 0, since an empty optional, not 0, means untextured.
MaterialDesc make_material(uint8_t texture_kind, Colour base_colour, float roughness) {
  MaterialDesc m;
  m.base_colour = base_colour;
  m.perceptual_roughness = roughness;
  m.texture_kind = texture_kind;
  m.textures = TextureUse::Full;
  return m;
}

MaterialDesc make_slot_material(uint8_t faction, uint8_t slot, std::optional<Vec3> player_colour) {
  // Must come before the table lookup, which has exactly kSlotCount rows.
  if (slot >= kSlotCount) return MaterialDesc{};
  // Folds every faction value into 0..2, so both the table column and the default colour index
  // stay in range; faction 7 reads column 2.
  const int row = faction == 0 ? 0 : faction == 1 ? 1 : 2;
  const Cell& c = kSlots[slot][row];
  // Only the two team looks read this, so passing a player colour for another slot changes
  // nothing.
  const Vec3 team = player_colour.value_or(kFactionColours[row]);
  switch (c.look) {
    case Look::Plain: {
      MaterialDesc m = plain(srgb(c.r, c.g, c.b), c.rough);
      m.metallic = c.metal;
      m.reflectance = c.reflect;
      return m;
    }
    case Look::Textured:
      return make_material(c.tex, srgb(c.r, c.g, c.b), c.rough);
    case Look::Unlit:
      return unlit(linear(c.r, c.g, c.b), AlphaMode::Opaque);
    case Look::Additive:
      return unlit(linear(c.r, c.g, c.b), AlphaMode::Add);
    case Look::Team:
      return plain(linear(sq(team.x), sq(team.y), sq(team.z)), c.rough);
    case Look::TeamRoof:
      return make_material(c.tex, linear(roof(team.x), roof(team.y), roof(team.z)), c.rough);
  }
  // Reached only if look holds a value outside the enumerators.
  return MaterialDesc{};
}

Palette build_palette() {
  Palette p;
  for (uint8_t f = 0; f < 3; ++f) {
    // Slots 5 and 8 are stored here too, in the faction's default colour; palette_material falls
    // back to them when no colour index is given or found.
    for (uint8_t s = 0; s < kSlotCount; ++s) p.slots.emplace(std::pair{f, s}, make_slot_material(f, s, std::nullopt));
    // Slots 5 and 8 are the rows with a team look. Giving another row such a look means extending
    // this list and the one in map_palette, otherwise that slot keeps the faction colour for every
    // player.
    for (uint8_t c = 0; c < kPlayerColours.size(); ++c)
      for (uint8_t s : {uint8_t{5}, uint8_t{8}})
        p.team_slots.emplace(std::tuple{f, c, s}, make_slot_material(f, s, kPlayerColours[c]));
    const Vec3 g = kFactionGlow[f];
    p.faction_glow.emplace(f, unlit(linear(g.x, g.y, g.z), AlphaMode::Add));
  }

  // All callers share texture kind 4; the assignment to textures has to follow make_material,
  // which sets Full.
  auto textured = [](Colour c, float rough, TextureUse use) {
    MaterialDesc m = make_material(4, c, rough);
    m.textures = use;
    return m;
  };
  p.stone = textured(srgb(0.36f, 0.33f, 0.30f), 1.0f, TextureUse::Full);
  p.stone_dark = textured(srgb(0.20f, 0.17f, 0.16f), 1.0f, TextureUse::Full);
  p.gold = plain(srgb(1.0f, 0.78f, 0.32f), 0.28f);
  // Emissive is linear, unlike the sRGB base colour beside it.
  p.gold.emissive = Vec4{0.35f, 0.22f, 0.04f, 1.0f};
  p.gold.metallic = 1.0f;
  p.soil = textured(srgb(0.30f, 0.20f, 0.12f), 1.0f, TextureUse::BaseColourOnly);
  p.moss = textured(srgb(0.16f, 0.36f, 0.12f), 0.95f, TextureUse::BaseColourOnly);
  p.red_gloss = plain(srgb(0.60f, 0.05f, 0.03f), 0.1f);
  p.red_gloss.reflectance = 0.65f;
  p.red = plain(srgb(0.86f, 0.10f, 0.06f), 0.3f);
  p.glow_orange = unlit(linear(3.2f, 1.4f, 0.35f), AlphaMode::Add);
  p.glow_green = unlit(linear(0.77f, 2.2f, 0.55f), AlphaMode::Opaque);
  p.stone_light = textured(srgb(0.86f, 0.83f, 0.77f), 1.0f, TextureUse::Full);
  p.wood = plain(srgb(0.45f, 0.32f, 0.18f), 0.85f);
  p.steel = plain(srgb(0.60f, 0.62f, 0.66f), 0.35f);
  p.steel.metallic = 1.0f;
  // The one entry with Blend, and the one whose alpha differs from 1.
  p.ghost = unlit(srgb(0.3f, 1.0f, 0.5f, 0.3f), AlphaMode::Blend);
  return p;
}

float srgb_to_linear(float c) {
  // The straight segment also takes negative input, which keeps pow from seeing a negative base
  // and returning NaN for slightly negative channels.
  if (c <= 0.04045f) return c / 12.92f;
  return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

Colour to_linear(Colour c) {
  // Makes the conversion idempotent: decoding 0.5 twice would give about 0.038 instead of 0.214.
  if (c.space == ColourSpace::Linear) return c;
  // Alpha is copied unchanged because the transfer curve applies to colour channels only.
  return {ColourSpace::Linear, srgb_to_linear(c.r), srgb_to_linear(c.g), srgb_to_linear(c.b), c.a};
}

}  // namespace brunvalder::geom
