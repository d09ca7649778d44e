// The palette's map sizes, sample colours per faction, slot and
// player colour, the fixed materials and the lookup.
#include <gtest/gtest.h>

#include "geom/palette.h"

using namespace brunvalder::geom;

namespace {

// Pins down the material table: what make_slot_material computes for a faction, slot and optional
// player colour, what build_palette stores from it, and how palette_material finds an entry again.
// Colours come in two kinds, and the two helpers keep them apart: sRGB colours are compared
// exactly as written, while linear ones are computed and get a tolerance. Team slots 5 and 8 take
// the player's colour, or the faction's when there is none. The maps are keyed {faction, slot} and
// {faction, colour, slot}, and the visiting order of map_palette is fixed as well.
void expect_linear(const MaterialDesc& m, float r, float g, float b, float tol = 1e-6f) {
  EXPECT_EQ(m.base_colour.space, ColourSpace::Linear);
  EXPECT_NEAR(m.base_colour.r, r, tol);
  EXPECT_NEAR(m.base_colour.g, g, tol);
  EXPECT_NEAR(m.base_colour.b, b, tol);
  EXPECT_EQ(m.base_colour.a, 1.0f);
}

// Compares the whole Colour without a tolerance and expects an alpha of 1, so a translucent
// material such as ghost can't be checked with it.
void expect_srgb(const MaterialDesc& m, float r, float g, float b) {
  EXPECT_EQ(m.base_colour, (Colour{ColourSpace::Srgb, r, g, b, 1.0f}));
}

}  // namespace

TEST(Palette, MapSizes) {
  const Palette p = build_palette();
  // 3 factions × 17 slots make 51, and 3 factions × 8 player colours × 2 team slots make 48.
  EXPECT_EQ(p.slots.size(), 51u);
  EXPECT_EQ(p.team_slots.size(), 48u);
  EXPECT_EQ(p.faction_glow.size(), 3u);
  for (uint8_t f = 0; f < 3; ++f)
    for (uint8_t c = 0; c < 8; ++c) {
      EXPECT_TRUE(p.team_slots.contains({f, c, 5}));
      EXPECT_TRUE(p.team_slots.contains({f, c, 8}));
    }
}

TEST(Palette, TeamSlotsWithoutAPlayerColourUseTheFactionColour) {
  // Slot 5 is the colour squared per channel: 0.62² = 0.3844, 0.12² = 0.0144 and 0.08² = 0.0064.
  expect_linear(make_slot_material(1, 5, std::nullopt), 0.3844f, 0.0144f, 0.0064f);
  expect_linear(make_slot_material(0, 5, std::nullopt), 0.18f * 0.18f, 0.32f * 0.32f, 0.72f * 0.72f);
  const MaterialDesc roof = make_slot_material(2, 8, std::nullopt);
  // Slot 8 first scales the colour by 0.8 and adds 0.05, then squares it. Green gives 0.8 · 0.50 +
  // 0.05 = 0.45, and 0.45² = 0.2025.
  const float r = 0.8f * 0.12f + 0.05f, g = 0.8f * 0.50f + 0.05f, b = 0.8f * 0.36f + 0.05f;
  expect_linear(roof, r * r, g * g, b * b);
  EXPECT_EQ(make_slot_material(1, 5, std::nullopt).perceptual_roughness, 0.85f);
  EXPECT_FALSE(make_slot_material(1, 5, std::nullopt).texture_kind.has_value());
}

TEST(Palette, PlayerColourZeroOnTheRoofs) {
  const uint8_t roof_texture[3] = {0, 4, 3};
  for (uint8_t f = 0; f < 3; ++f) {
    const MaterialDesc m = make_slot_material(f, 8, kPlayerColours[0]);
    // These are 0.33², 0.65² and 0.85², the same for the three factions because a player colour
    // replaces the faction's own. The texture is what still differs between their roofs.
    expect_linear(m, 0.1089f, 0.4225f, 0.7225f);
    EXPECT_EQ(m.perceptual_roughness, 0.9f);
    EXPECT_EQ(m.texture_kind, roof_texture[f]);
    EXPECT_EQ(m.textures, TextureUse::Full);
    EXPECT_EQ(m.metallic, 0.0f);
    EXPECT_EQ(m.reflectance, 0.5f);
  }
  EXPECT_EQ(build_palette().team_slots.at({1, 0, 8}), make_slot_material(1, 8, kPlayerColours[0]));
}

TEST(Palette, AnyPlayerColour) {
  const Vec3 orange{1.0f, 0.5f, 0.0f};
  expect_linear(make_slot_material(0, 5, orange), 1.0f, 0.25f, 0.0f);
  // The added 0.05 keeps a roof channel above zero even where the player colour has none: blue 0
  // becomes 0.05² = 0.0025, while slot 5 leaves it at 0.
  expect_linear(make_slot_material(0, 8, orange), 0.7225f, 0.2025f, 0.0025f);
  // The other slots ignore the colour.
  EXPECT_EQ(make_slot_material(0, 3, orange), make_slot_material(0, 3, std::nullopt));
  // Each stored player colour: slot 5 is the colour squared.
  const Palette p = build_palette();
  for (uint8_t c = 0; c < 8; ++c) {
    const Vec3 pc = kPlayerColours[c];
    expect_linear(p.team_slots.at({2, c, 5}), pc.x * pc.x, pc.y * pc.y, pc.z * pc.z);
  }
  expect_linear(p.team_slots.at({0, 1, 5}), 1.0f, 0.32f * 0.32f, 0.30f * 0.30f);
}

TEST(Palette, SampleSlotsPerFaction) {
  // Slot 0: textured hulls.
  const MaterialDesc m0 = make_slot_material(0, 0, std::nullopt);
  expect_srgb(m0, 0.74f, 0.71f, 0.64f);
  EXPECT_EQ(m0.texture_kind, 1);
  EXPECT_EQ(m0.perceptual_roughness, 0.95f);
  EXPECT_EQ(make_slot_material(1, 0, std::nullopt).texture_kind, 4);
  EXPECT_EQ(make_slot_material(2, 0, std::nullopt).texture_kind, 2);
  expect_srgb(make_slot_material(2, 0, std::nullopt), 0.90f, 0.90f, 0.86f);
  // Slot 3: bright metal.
  const MaterialDesc m3 = make_slot_material(2, 3, std::nullopt);
  expect_srgb(m3, 0.88f, 0.90f, 0.94f);
  EXPECT_EQ(m3.perceptual_roughness, 0.22f);
  EXPECT_EQ(m3.metallic, 1.0f);
  EXPECT_FALSE(m3.texture_kind.has_value());
  // Slot 6: warm light, unlit.
  const MaterialDesc m6 = make_slot_material(1, 6, std::nullopt);
  EXPECT_TRUE(m6.unlit);
  EXPECT_EQ(m6.alpha_mode, AlphaMode::Opaque);
  // Light colours may exceed 1, so linear channels must not be clamped when a material is built.
  expect_linear(m6, 4.0f, 1.44f, 0.32f);
  // Slot 9: strong additive light.
  const MaterialDesc m9 = make_slot_material(2, 9, std::nullopt);
  EXPECT_TRUE(m9.unlit);
  EXPECT_EQ(m9.alpha_mode, AlphaMode::Add);
  expect_linear(m9, 0.416f, 2.6f, 1.17f);
  // Slot 11: skin.
  expect_srgb(make_slot_material(1, 11, std::nullopt), 0.36f, 0.52f, 0.24f);
  EXPECT_EQ(make_slot_material(1, 11, std::nullopt).perceptual_roughness, 0.7f);
  // Slot 13: white-hot light.
  expect_linear(make_slot_material(0, 13, std::nullopt), 6.0f, 5.4f, 3.6f);
  // Slot 16: glossy dark red.
  const MaterialDesc m16 = make_slot_material(2, 16, std::nullopt);
  expect_srgb(m16, 0.62f, 0.05f, 0.03f);
  EXPECT_EQ(m16.perceptual_roughness, 0.12f);
  EXPECT_EQ(m16.reflectance, 0.6f);
}

TEST(Palette, SharedSlotsAndRows) {
  for (uint8_t s : {13, 14, 15, 16}) {
    EXPECT_EQ(make_slot_material(0, s, std::nullopt), make_slot_material(1, s, std::nullopt));
    EXPECT_EQ(make_slot_material(0, s, std::nullopt), make_slot_material(2, s, std::nullopt));
  }
  // Slot 7 is shared by factions 0 and 1 but not by 2, so a change to one of the first two must be
  // made to both.
  EXPECT_EQ(make_slot_material(0, 7, std::nullopt), make_slot_material(1, 7, std::nullopt));
  EXPECT_NE(make_slot_material(0, 7, std::nullopt), make_slot_material(2, 7, std::nullopt));
  for (uint8_t f = 0; f < 3; ++f) {
    EXPECT_EQ(make_slot_material(f, 1, std::nullopt).texture_kind, 5);
    EXPECT_EQ(make_slot_material(f, 1, std::nullopt).perceptual_roughness, 0.9f);
  }
  EXPECT_EQ(make_slot_material(3, 4, std::nullopt), make_slot_material(2, 4, std::nullopt));
  EXPECT_EQ(make_slot_material(200, 8, kPlayerColours[3]), make_slot_material(2, 8, kPlayerColours[3]));
  EXPECT_EQ(make_slot_material(0, 17, std::nullopt), MaterialDesc{});
}

TEST(Palette, FixedMaterials) {
  const Palette p = build_palette();
  expect_srgb(p.stone, 0.36f, 0.33f, 0.30f);
  EXPECT_EQ(p.stone.texture_kind, 4);
  EXPECT_EQ(p.stone.textures, TextureUse::Full);
  EXPECT_EQ(p.stone.perceptual_roughness, 1.0f);
  EXPECT_EQ(p.stone_dark.textures, TextureUse::Full);
  EXPECT_EQ(p.soil.textures, TextureUse::BaseColourOnly);
  EXPECT_EQ(p.moss.textures, TextureUse::BaseColourOnly);
  EXPECT_EQ(p.moss.perceptual_roughness, 0.95f);
  expect_srgb(p.gold, 1.0f, 0.78f, 0.32f);
  EXPECT_EQ(p.gold.emissive, (Vec4{0.35f, 0.22f, 0.04f, 1.0f}));
  EXPECT_EQ(p.gold.metallic, 1.0f);
  EXPECT_EQ(p.gold.perceptual_roughness, 0.28f);
  EXPECT_EQ(p.red_gloss.reflectance, 0.65f);
  EXPECT_EQ(p.glow_orange.alpha_mode, AlphaMode::Add);
  EXPECT_TRUE(p.glow_orange.unlit);
  EXPECT_EQ(p.glow_green.alpha_mode, AlphaMode::Opaque);
  EXPECT_TRUE(p.glow_green.unlit);
  EXPECT_EQ(p.steel.metallic, 1.0f);
  EXPECT_FALSE(p.wood.texture_kind.has_value());
  // Compared in full because its alpha is 0.3, which expect_srgb would reject.
  EXPECT_EQ(p.ghost.base_colour, (Colour{ColourSpace::Srgb, 0.3f, 1.0f, 0.5f, 0.3f}));
  EXPECT_EQ(p.ghost.alpha_mode, AlphaMode::Blend);
  EXPECT_TRUE(p.ghost.unlit);
  const MaterialDesc& elf_glow = p.faction_glow.at(2);
  // The same hue as slot 9 of this faction at a lower strength: (0.16, 1, 0.45) times 0.35 here
  // and times 2.6 there.
  expect_linear(elf_glow, 0.056f, 0.35f, 0.1575f);
  EXPECT_EQ(elf_glow.alpha_mode, AlphaMode::Add);
}

TEST(Palette, Lookup) {
  const Palette p = build_palette();
  // The addresses are compared, not the contents: the result points into the palette, so it must
  // not outlive it. A team entry is used if there is one for the colour and slot, otherwise the
  // plain slot entry.
  EXPECT_EQ(palette_material(p, 1, uint8_t{3}, 3), &p.slots.at({1, 3}));  // no team variant of slot 3
  EXPECT_EQ(palette_material(p, 1, uint8_t{3}, 5), &p.team_slots.at({1, 3, 5}));
  EXPECT_EQ(palette_material(p, 1, std::nullopt, 5), &p.slots.at({1, 5}));
  EXPECT_EQ(palette_material(p, 0, uint8_t{9}, 8), &p.slots.at({0, 8}));  // colour index out of range
  EXPECT_EQ(palette_material(p, 0, std::nullopt, 17), nullptr);          // renderer default
  // The lookup doesn't fold faction 3 onto 2 as make_slot_material does; it finds no entry and
  // returns null, which callers have to handle.
  EXPECT_EQ(palette_material(p, 3, std::nullopt, 0), nullptr);
}

TEST(Palette, MapPaletteVisitsInBuildOrder) {
  const Palette p = build_palette();
  int next = 0;
  // The callback returns a running number, so each entry of the result holds the position at which
  // it was visited.
  const MatsT<int> order = map_palette(p, [&](const MaterialDesc&) { return next++; });
  EXPECT_EQ(next, 51 + 48 + 3 + 13);
  EXPECT_EQ(order.slots.at({0, 0}), 0);
  EXPECT_EQ(order.slots.at({0, 16}), 16);
  EXPECT_EQ(order.team_slots.at({0, 0, 5}), 17);
  EXPECT_EQ(order.team_slots.at({0, 0, 8}), 18);
  // Each faction is visited as 17 slots, then 8 colours with slot 5 before slot 8, then its glow,
  // 34 in all. Colour 7, slot 8 is therefore 17 + 7 · 2 + 1 = 32, the glow is 33, and faction 1
  // starts at 34.
  EXPECT_EQ(order.team_slots.at({0, 7, 8}), 32);
  EXPECT_EQ(order.faction_glow.at(0), 33);
  EXPECT_EQ(order.slots.at({1, 0}), 34);
  EXPECT_EQ(order.faction_glow.at(2), 101);
  // The 13 fixed materials follow the three factions, at 3 · 34 = 102 up to 114.
  EXPECT_EQ(order.stone, 102);
  EXPECT_EQ(order.gold, 104);
  EXPECT_EQ(order.glow_orange, 106);
  EXPECT_EQ(order.moss, 113);
  EXPECT_EQ(order.ghost, 114);
}

TEST(Palette, SrgbToLinear) {
  EXPECT_EQ(srgb_to_linear(0.0f), 0.0f);
  EXPECT_NEAR(srgb_to_linear(1.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(srgb_to_linear(0.5f), 0.21404f, 1e-5f);
  // Red 0.04 lies on the straight part of the sRGB curve, where the value is divided by 12.92
  // instead of going through the power. Alpha is not a colour channel and passes through
  // unchanged.
  const Colour lin = to_linear(Colour{ColourSpace::Srgb, 0.04f, 1.0f, 0.5f, 0.3f});
  EXPECT_EQ(lin.space, ColourSpace::Linear);
  EXPECT_NEAR(lin.r, 0.04f / 12.92f, 1e-7f);
  EXPECT_EQ(lin.a, 0.3f);
}
