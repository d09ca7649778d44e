// Faction emblems, the heroes' ability pictures and the research pictures.
#include <cmath>
#include <iterator>
#include <numbers>

#include "icons/pictures.h"

namespace brunvalder::icons::detail {

namespace {

// Emblem of the "Menschen": shield with a cross under a crown.
void humans(IconCanvas& c) {
  mask_add_polygon(c, {{0.2f, 0.4f}, {0.8f, 0.4f}, {0.8f, 0.64f}, {0.5f, 0.96f}, {0.2f, 0.64f}});
  mask_cut_polygon(c, {{0.27f, 0.46f}, {0.73f, 0.46f}, {0.73f, 0.62f}, {0.5f, 0.87f}, {0.27f, 0.62f}});
  mask_add_polygon(c, rect(0.46f, 0.54f, 0.5f, 0.82f));
  mask_add_polygon(c, rect(0.33f, 0.67f, 0.56f, 0.63f));
  mask_add_polygon(c, {{0.24f, 0.34f}, {0.24f, 0.12f}, {0.37f, 0.24f}, {0.5f, 0.06f},
                       {0.63f, 0.24f}, {0.76f, 0.12f}, {0.76f, 0.34f}});
}

// Emblem of the "Orks": two crossed axes with a rivet.
void orcs(IconCanvas& c) {
  mask_add_segment(c, 0.18f, 0.9f, 0.76f, 0.16f, 0.07f);
  mask_add_segment(c, 0.24f, 0.16f, 0.82f, 0.9f, 0.07f);
  mask_add_polygon(c, {{0.62f, 0.1f}, {0.9f, 0.06f}, {0.96f, 0.3f}, {0.84f, 0.38f}, {0.72f, 0.26f}});
  mask_add_polygon(c, {{0.38f, 0.1f}, {0.1f, 0.06f}, {0.04f, 0.3f}, {0.16f, 0.38f}, {0.28f, 0.26f}});
  mask_add_disc(c, 0.5f, 0.53f, 0.07f);
}

// Emblem of the "Elfen": leaf with a central vein and three pairs of side veins.
void elves(IconCanvas& c) {
  mask_add_polygon(c, {{0.5f, 0.04f}, {0.72f, 0.24f}, {0.8f, 0.5f}, {0.68f, 0.78f},
                       {0.5f, 0.96f}, {0.32f, 0.78f}, {0.2f, 0.5f}, {0.28f, 0.24f}});
  mask_cut_segment(c, 0.5f, 0.16f, 0.5f, 0.9f, 0.035f);
  for (const float y : {0.28f, 0.46f, 0.64f}) {
    mask_cut_segment(c, 0.5f, y + 0.12f, 0.68f, y, 0.025f);
    mask_cut_segment(c, 0.32f, y, 0.5f, y + 0.12f, 0.025f);
  }
}

// "Heiliges Licht": sun with twelve rays, long and short in turn, ray 0 to the right.
void holy_light(IconCanvas& c) {
  constexpr float kPi = std::numbers::pi_v<float>;
  mask_add_disc(c, 0.5f, 0.5f, 0.18f);
  for (int k = 0; k < 12; ++k) {
    const float theta = static_cast<float>(k) * kPi / 6.0f;
    const float rho = k % 2 == 0 ? 0.44f : 0.36f;
    const float cs = std::cos(theta), sn = std::sin(theta);
    mask_add_segment(c, 0.5f + 0.26f * cs, 0.5f + 0.26f * sn, 0.5f + rho * cs, 0.5f + rho * sn, 0.05f);
  }
}

// "Schlachtruf": horn with two sound arcs to its right.
void battle_cry(IconCanvas& c) {
  mask_add_ring(c, 0.5f, 0.5f, 0.26f, 0.05f);
  mask_add_ring(c, 0.5f, 0.5f, 0.4f, 0.05f);
  mask_cut_polygon(c, rect(0.0f, 0.66f, 0.0f, 1.0f));
  mask_add_polygon(c, {{0.1f, 0.42f}, {0.3f, 0.46f}, {0.6f, 0.3f},
                       {0.62f, 0.7f}, {0.3f, 0.54f}, {0.1f, 0.58f}});
}

// "Erdstampfer": fist striking cracked ground, with two dust strokes.
void earth_stomp(IconCanvas& c) {
  mask_add_polygon(c, rect(0.06f, 0.94f, 0.74f, 0.82f));
  mask_cut_segment(c, 0.5f, 0.74f, 0.38f, 0.82f, 0.03f);
  mask_cut_segment(c, 0.5f, 0.74f, 0.64f, 0.82f, 0.03f);
  mask_add_polygon(c, {{0.34f, 0.2f}, {0.66f, 0.2f}, {0.7f, 0.36f},
                       {0.66f, 0.6f}, {0.34f, 0.6f}, {0.3f, 0.36f}});
  for (const float x : {0.4f, 0.5f, 0.6f}) mask_cut_segment(c, x, 0.22f, x, 0.36f, 0.025f);
  mask_add_segment(c, 0.14f, 0.66f, 0.26f, 0.56f, 0.04f);
  mask_add_segment(c, 0.86f, 0.66f, 0.74f, 0.56f, 0.04f);
}

// "Kriegsgeheul": roaring head with two sound arcs, mouth wide open to the right.
void war_howl(IconCanvas& c) {
  mask_add_ring(c, 0.3f, 0.5f, 0.3f, 0.045f);
  mask_add_ring(c, 0.3f, 0.5f, 0.42f, 0.045f);
  mask_cut_polygon(c, rect(0.0f, 0.5f, 0.0f, 1.0f));
  mask_add_disc(c, 0.3f, 0.5f, 0.2f);
  mask_cut_polygon(c, {{0.3f, 0.5f}, {0.52f, 0.36f}, {0.52f, 0.64f}});
}

// "Sternenregen": three falling stars, smaller and smaller, trails up to the right.
void star_rain(IconCanvas& c) {
  struct Star {
    float cx, cy, r;
  };
  for (const Star s : {Star{0.3f, 0.3f, 0.12f}, Star{0.66f, 0.46f, 0.1f}, Star{0.4f, 0.74f, 0.09f}}) {
    mask_add_star(c, s.cx, s.cy, s.r, 0.42f * s.r);
    mask_add_segment(c, s.cx + 0.6f * s.r, s.cy - 0.6f * s.r, s.cx + 2.2f * s.r, s.cy - 2.2f * s.r,
                     0.03f);
  }
}

// "Wurzelgriff": three roots rising from the ground, each in three thinning
// strokes ending in a knob.
void root_grip(IconCanvas& c) {
  struct Root {
    Pt base, bend1, bend2, end, knob;
  };
  constexpr Root kRoots[] = {
      {{0.28f, 0.82f}, {0.36f, 0.6f}, {0.24f, 0.4f}, {0.38f, 0.22f}, {0.4f, 0.2f}},
      {{0.5f, 0.82f}, {0.42f, 0.6f}, {0.54f, 0.4f}, {0.4f, 0.22f}, {0.38f, 0.2f}},
      {{0.72f, 0.82f}, {0.8f, 0.6f}, {0.68f, 0.4f}, {0.82f, 0.22f}, {0.84f, 0.2f}},
  };
  mask_add_polygon(c, rect(0.06f, 0.94f, 0.82f, 0.9f));
  for (const Root& r : kRoots) {
    mask_add_segment(c, r.base.x, r.base.y, r.bend1.x, r.bend1.y, 0.06f);
    mask_add_segment(c, r.bend1.x, r.bend1.y, r.bend2.x, r.bend2.y, 0.05f);
    mask_add_segment(c, r.bend2.x, r.bend2.y, r.end.x, r.end.y, 0.04f);
    mask_add_disc(c, r.knob.x, r.knob.y, 0.04f);
  }
}

// Research 0, weapons: sword and axe.
void weapons(IconCanvas& c) {
  mask_add_sword(c, 0.36f, 0.06f, 0.9f);
  mask_add_segment(c, 0.68f, 0.94f, 0.68f, 0.14f, 0.06f);
  mask_add_polygon(c, {{0.7f, 0.12f}, {0.94f, 0.08f}, {0.96f, 0.36f}, {0.7f, 0.32f}});
}

// Research 1, armour: shield within a shield.
void armour(IconCanvas& c) {
  mask_add_polygon(c, {{0.5f, 0.06f}, {0.86f, 0.18f}, {0.82f, 0.55f},
                       {0.5f, 0.94f}, {0.18f, 0.55f}, {0.14f, 0.18f}});
  mask_cut_polygon(c, {{0.5f, 0.18f}, {0.74f, 0.26f}, {0.71f, 0.53f},
                       {0.5f, 0.8f}, {0.29f, 0.53f}, {0.26f, 0.26f}});
  mask_add_polygon(c, {{0.5f, 0.28f}, {0.62f, 0.34f}, {0.6f, 0.52f},
                       {0.5f, 0.66f}, {0.4f, 0.52f}, {0.38f, 0.34f}});
}

// Research 2, speed: winged boot.
void speed(IconCanvas& c) {
  mask_add_polygon(c, {{0.3f, 0.12f}, {0.56f, 0.12f}, {0.56f, 0.62f}, {0.9f, 0.72f},
                       {0.9f, 0.88f}, {0.24f, 0.88f}, {0.3f, 0.6f}});
  mask_add_polygon(c, {{0.3f, 0.2f}, {0.04f, 0.12f}, {0.12f, 0.26f}, {0.02f, 0.32f}, {0.3f, 0.38f}});
}

// Research 3, unlock: open padlock with a keyhole; the shackle meets the body
// on the left only.
void unlock(IconCanvas& c) {
  mask_add_polygon(c, rect(0.22f, 0.78f, 0.46f, 0.9f));
  mask_add_ring(c, 0.5f, 0.36f, 0.2f, 0.07f);
  mask_cut_polygon(c, rect(0.5f, 1.0f, 0.36f, 0.46f));
  mask_cut_disc(c, 0.5f, 0.64f, 0.07f);
  mask_cut_polygon(c, {{0.47f, 0.64f}, {0.53f, 0.64f}, {0.55f, 0.8f}, {0.45f, 0.8f}});
}

// Research 4, for the upgrades of their own kind: star with a hole.
void star_with_hole(IconCanvas& c) {
  mask_add_star(c, 0.5f, 0.52f, 0.42f, 0.17f);
  mask_cut_disc(c, 0.5f, 0.52f, 0.08f);
}

using Drawing = void (*)(IconCanvas&);
constexpr Drawing kEmblems[] = {humans, orcs, elves};
// By faction, then ability.
constexpr Drawing kHeroAbilities[][2] = {
    {holy_light, battle_cry},
    {earth_stomp, war_howl},
    {star_rain, root_grip},
};
constexpr Drawing kResearch[] = {weapons, armour, speed, unlock, star_with_hole};
static_assert(std::size(kEmblems) == 3 && std::size(kHeroAbilities) == 3 && std::size(kResearch) == 5);

}  // namespace

void draw_emblem(IconCanvas& c, uint8_t faction) {
  if (faction < std::size(kEmblems)) kEmblems[faction](c);
}

void draw_hero_ability(IconCanvas& c, uint8_t faction, uint8_t ability) {
  if (faction < std::size(kHeroAbilities) && ability < 2) kHeroAbilities[faction][ability](c);
}

void draw_research(IconCanvas& c, uint8_t picture) {
  if (picture < std::size(kResearch)) kResearch[picture](c);
}

}  // namespace brunvalder::icons::detail
