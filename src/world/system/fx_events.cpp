// The effects of the game's events: explosions, bursts, repair beams, order
// markers, hero abilities and weapon hits, each a short-lived group of
// sprites, rings, lights and debris.
#include <array>
#include <cmath>

#include "engine/render/render.h"
#include "world/system/components.h"
#include "world/system/fx.h"
#include "world/system/random.h"

namespace brunvalder::world {

namespace {

using MaterialHandle = render::Handle<render::StandardMaterial>;

// Turns one simulation event into a short-lived group of effect entities. spawn_event_fx bundles
// the command buffer, meshes, materials and sprites into an EventCtx and hands it to one function
// per event kind, which reads position, size and colour from slots of the event's float array; the
// meaning of a slot changes with the kind. Materials are made before the sprites that use them,
// and a group often shares one. Motion, growth and fading are left to advance_fx in fx_system.cpp,
// which replaces many of the start values set here.
constexpr float kTwoPi = 6.2831855f;
// The network's burst variant; the simulation never records one itself.
constexpr uint8_t kBurst = 1;

// What every effect of one event works with.
struct EventCtx {
  ecs::Commands& commands;
  const models::Prims& prims;
  const models::Mats& mats;
  const textures::FxTex& sprites;
  render::Assets<render::StandardMaterial>& materials;

  MaterialHandle additive(const render::Handle<render::Image>& sprite, glm::vec4 c) {
    return add_fx_material(materials, sprite, c, true);
  }
  MaterialHandle blended(const render::Handle<render::Image>& sprite, glm::vec4 c) {
    return add_fx_material(materials, sprite, c, false);
  }
  // Flash, smoke, ring, spark and fire sprites.
  const render::Handle<render::Image>& flash() const { return sprites.glow_tex; }
  const render::Handle<render::Image>& smoke() const { return sprites.smoke_tex; }
  const render::Handle<render::Image>& ring() const { return sprites.ring_tex; }
  const render::Handle<render::Image>& spark() const { return sprites.streak_tex; }
  const render::Handle<render::Image>& fire() const { return sprites.puff_tex; }
};

// Reads three consecutive slots, so at + 2 must still be a valid index; a beam's far end uses at =
// 3, slots 3 to 5.
glm::vec3 point(const SimEvent& ev, size_t at = 0) { return {ev.f[at], ev.f[at + 1], ev.f[at + 2]}; }

// A flat ring on the ground, growing from nothing.
void ground_ring(EventCtx& c, glm::vec3 at, glm::vec4 colour, float growth, float lifetime, float delay) {
  const MaterialHandle m = c.additive(c.ring(), colour);
  render::Transform t = render::Transform::from_translation(at);
  // A turn of -90 degrees about X takes local +Z to world +Y and so lays the quad flat. The Ring
  // case of advance_fx leaves the rotation alone, so this one holds for the ring's whole life.
  t.rotation = render::quat_xyzw(-0.70710677f, 0.0f, 0.0f, 0.70710677f);
  // advance_fx does not touch the scale while a delay runs, so zero keeps a waiting ring out of
  // sight. Once active it grows from 1 to 1 + 16 * growth, for example to 17 with growth 1.
  t.scale = glm::vec3(0.0f);
  FxLife life{m, FxKind::ring(growth), colour, 0.0f, lifetime, delay};
  life.phase = kTwoPi * rand01();
  c.commands.spawn_with(render::Mesh3d{c.prims.quad}, render::Material3d{m}, t, std::move(life), MatchObj{});
}

// An unlit, additive, untextured, single-sided material for beams and markers.
MaterialHandle plain_glow(EventCtx& c, glm::vec4 colour) {
  render::StandardMaterial m;
  m.base_color = render::Color::linear(colour.r, colour.g, colour.b, colour.a);
  m.unlit = true;
  m.alpha_mode = render::AlphaMode::Add;
  return c.materials.add(std::move(m));
}

// Slots 0 to 2 hold the centre, 3 the size and 4 to 6 the tint. The delays stagger the parts:
// flash, sparks and light start at once, the ring after 0.02 s, fire within 0.14 s and smoke from
// 0.12 s on.
void explosion(EventCtx& c, const SimEvent& ev) {
  const glm::vec3 p = point(ev);
  const float s = clamp_fx_size(ev.f[3], 0.3f);
  const float cr = ev.f[4], cg = ev.f[5], cb = ev.f[6];

  // Smaller explosions get no light. At the threshold s = 0.5 the range is 29, the peak intensity
  // 1000000 and the lifetime 0.575 s.
  if (s >= 0.5f) {
    render::PointLight light;
    light.color = render::Color::srgb(1.0f, 0.7f, 0.4f, 1.0f);
    light.intensity = 0.0f;
    light.range = 22.0f * s + 18.0f;
    light.radius = s;
    light.shadows_enabled = false;
    light.shadow_depth_bias = 0.08f;
    light.shadow_normal_bias = 0.6f;
    light.shadow_map_near_z = 0.1f;
    // The empty material handle makes fx_system skip recolouring; the Light case fades the
    // intensity of the PointLight instead.
    FxLife life{{}, FxKind::light(4000000.0f * s * s), glm::vec4(1.0f), 0.0f, 0.15f * s + 0.5f, 0.0f};
    life.phase = kTwoPi * rand01();
    life.spin = (rand01() - 0.5f) * 1.2f;
    c.commands.spawn_with(light, render::Transform::from_translation(p), std::move(life), MatchObj{});
  }

  // The event's colour is a tint on a warm white: red runs from 9.6 at cr = 0 to 12 at cr = 1, so
  // even a black event flashes brightly.
  const glm::vec4 flash{12.0f * (0.8f + 0.2f * cr), 12.0f * (0.72f + 0.2f * cg), 12.0f * (0.6f + 0.2f * cb), 1.0f};
  spawn_fx(c.commands, c.prims, p, 6.0f * s, c.additive(c.flash(), flash), flash, 0.04f * s + 0.22f, 0.0f,
           FxKind::flash(s));

  const uint32_t n = fx_count(7.0f * s + 6.0f);
  const glm::vec4 fire{0.75f + 0.25f * cr, 0.75f + 0.25f * cg, 0.75f + 0.25f * cb, 1.0f};
  for (uint32_t layer = 0; layer < 2; ++layer) {
    // fx_system recolours a material once a frame, from the first active effect it meets, so all
    // puffs of a layer show one shade although their ages differ. A material per layer lets the
    // second, which starts 0.06 s later and lives longer, cool at its own pace.
    const MaterialHandle m = c.additive(c.fire(), fire);
    const float l = static_cast<float>(layer);
    // The second layer gets one puff more: n = 13 gives 6 and 7.
    for (uint32_t i = 0; i < n / 2 + layer; ++i) {
      // One random draw per statement fixes their order. C++ leaves the order of call arguments
      // unspecified, so folding the draws into the spawn_fx call could make it vary between
      // compilers.
      const glm::vec3 d = rand_unit_dir();
      const glm::vec3 at = p + d * s * (0.3f + 1.2f * rand01());
      const float s0 = s * (1.6f + 1.4f * rand01());
      const glm::vec3 v = d * s * (2.0f + 5.0f * rand01());
      const float s1 = s0 * (2.0f + rand01());
      const float lifetime = (0.8f + 0.3f * rand01()) * (0.25f * l + 0.22f * s + 0.7f);
      const float delay = 0.08f * rand01() + 0.06f * l;
      spawn_fx(c.commands, c.prims, at, s0, m, fire, lifetime, delay, FxKind::fireball(v, s0, s1));
    }
  }

  const glm::vec4 smoke{0.03f, 0.028f, 0.026f, 0.8f};
  const MaterialHandle smoke_m = c.blended(c.smoke(), smoke);
  for (uint32_t i = 0, k = fx_count(4.0f * s + 4.0f); i < k; ++i) {
    const glm::vec3 d = rand_unit_dir();
    const glm::vec3 at = p + d * s * rand01();
    const float s0 = s * (2.0f + 1.5f * rand01());
    const float lifetime = 2.2f + 0.6f * s + rand01();
    const float delay = 0.12f + 0.15f * rand01();
    const glm::vec3 v = d * s * (0.8f + 1.8f * rand01());
    const float s1 = s0 * (2.5f + rand01());
    spawn_fx(c.commands, c.prims, at, s0, smoke_m, smoke, lifetime, delay, FxKind::smoke(v, s0, s1));
  }

  // This colour lasts until the first update, when the Spark case replaces its RGB with the fire
  // ramp. The start scale of 0 below is likewise replaced by one derived from width and speed.
  const glm::vec4 spark{8.0f, 4.96f, 2.0f, 1.0f};
  const MaterialHandle spark_m = c.additive(c.spark(), spark);
  for (uint32_t i = 0, k = fx_count(10.0f * s + 8.0f); i < k; ++i) {
    const glm::vec3 d = rand_unit_dir();
    const float lifetime = 0.5f + 0.7f * rand01();
    const glm::vec3 v = d * s * (10.0f + 22.0f * rand01());
    spawn_fx(c.commands, c.prims, p, 0.0f, spark_m, spark, lifetime, 0.0f, FxKind::spark(v, 0.2f * s + 0.25f));
  }

  ground_ring(c, p, {3.0f * cr, 3.0f * cg, 3.0f * cb, 1.0f}, s, 0.12f * s + 0.55f, 0.02f);
}

void burst(EventCtx& c, const SimEvent& ev) {
  const glm::vec3 p = point(ev);
  const float size = clamp_fx_size(ev.f[3], 0.0f);
  const glm::vec4 flash{6.0f * ev.f[4], 6.0f * ev.f[5], 6.0f * ev.f[6], 1.0f};
  // 0.9 is 6 * 0.15, the base from which the Flash case scales: the sprite runs from 0.6 to 1.4
  // times this size.
  spawn_fx(c.commands, c.prims, p, 0.9f * size, c.additive(c.flash(), flash), flash, 0.16f, 0.0f,
           FxKind::flash(0.15f * size));
  const glm::vec4 spark{6.0f, 4.8f, 3.0f, 1.0f};
  const MaterialHandle m = c.additive(c.spark(), spark);
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 d = rand_unit_dir();
    const float lifetime = 0.18f + 0.15f * rand01();
    const glm::vec3 v = d * (8.0f + 10.0f * rand01());
    spawn_fx(c.commands, c.prims, p, 0.0f, m, spark, lifetime, 0.0f, FxKind::spark(v, 0.18f));
  }
}

void repair_beam(EventCtx& c, const SimEvent& ev) {
  const glm::vec3 a = point(ev, 0), b = point(ev, 3);
  const float w = clamp_fx_size(ev.f[6], 0.0f);
  const glm::vec4 colour{5.0f * ev.f[7], 5.0f * ev.f[8], 5.0f * ev.f[9], 1.0f};
  const MaterialHandle m = plain_glow(c, colour);
  render::Transform t = render::Transform::from_translation((a + b) * 0.5f);
  t.rotation = render::look_rotation(b - a, {0, 1, 0});
  // The cube is centred between both ends and stretched along its local Z. The Beam case rewrites
  // x and y but not z, so the beam thins to 0.4 * w while still spanning a to b.
  t.scale = {w, w, glm::length(b - a)};
  FxLife life{m, FxKind::beam(w), colour, 0.0f, 0.14f, 0.0f};
  life.phase = kTwoPi * rand01();
  life.spin = (rand01() - 0.5f) * 1.2f;
  c.commands.spawn_with(render::Mesh3d{c.prims.cube}, render::Material3d{m}, t, std::move(life), MatchObj{});
}

void order_marker(EventCtx& c, const SimEvent& ev) {
  const glm::vec4 colour{2.5f * ev.f[3], 2.5f * ev.f[4], 2.5f * ev.f[5], 1.0f};
  const MaterialHandle m = plain_glow(c, colour);
  const render::Transform t = render::Transform::from_translation(point(ev) + glm::vec3(0.0f, 0.2f, 0.0f));
  // The marker shrinks onto the ordered point: its x and z scale falls from 4.5 to 0.5 over these
  // 0.45 s.
  FxLife life{m, FxKind::marker(), colour, 0.0f, 0.45f, 0.0f};
  life.phase = kTwoPi * rand01();
  life.spin = (rand01() - 0.5f) * 1.2f;
  c.commands.spawn_with(render::Mesh3d{c.prims.torus}, render::Material3d{m}, t, std::move(life), MatchObj{});
}

// Hero ability colours by faction (rows) for the first and second ability.
constexpr std::array<std::array<glm::vec3, 2>, 3> kAbilityColours = {{
    {{{1.0f, 0.88f, 0.45f}, {1.0f, 0.45f, 0.15f}}},
    {{{0.75f, 0.55f, 0.3f}, {1.0f, 0.2f, 0.08f}}},
    {{{0.5f, 0.85f, 1.0f}, {0.35f, 1.0f, 0.35f}}},
}};

void ability(EventCtx& c, const SimEvent& ev) {
  const bool second = ev.a != 0;
  // Faction values above 2 share the last row, which keeps the table index in range.
  const uint8_t faction = ev.b < 3 ? ev.b : 2;
  const glm::vec3 p = point(ev);
  const float r = clamp_fx_size(ev.f[3], 0.0f, kMaxFxRadius);
  const glm::vec3 col = kAbilityColours[faction][second ? 1 : 0];

  // Chosen so that the ring's final scale, 1 + 16 * growth, equals the diameter 2 * r: r = 8 gives
  // 0.9375 and ends at 16. Below r = 2.1 the minimum of 0.2 takes over and the ring ends at 4.2.
  const float growth = std::max((2.0f * r - 1.0f) * 0.0625f, 0.2f);
  ground_ring(c, p, glm::vec4(3.0f * col, 1.0f), growth, 0.15f * growth + 0.7f, 0.0f);
  const glm::vec4 bright(5.0f * col, 1.0f);
  const MaterialHandle flash = c.additive(c.flash(), bright);
  spawn_fx(c.commands, c.prims, p + glm::vec3(0.0f, 2.0f, 0.0f), 3.0f, flash, bright, 0.4f, 0.0f, FxKind::flash(0.6f));
  // The second ability has just the ring and the flash; the first adds a display of its own per
  // faction.
  if (second) return;

  switch (faction) {
    case 0:  // rising sparks over the whole circle
      for (int i = 0; i < 24; ++i) {
        const float a = kTwoPi * rand01();
        // The square root spreads the points evenly over the disc. Without it they would crowd the
        // centre: half the radius covers a quarter of the area, and sqrt(0.25) is 0.5.
        const float rho = std::sqrt(rand01()) * r;
        const glm::vec3 at{p.x + rho * std::cos(a), p.y + 0.5f, p.z + rho * std::sin(a)};
        const float lifetime = 0.9f + 0.5f * rand01();
        const float delay = 0.3f * rand01();
        const glm::vec3 v{0.0f, 2.0f + 2.0f * rand01(), 0.0f};
        // Sparks here share the flash's material, so they show the glow sprite instead of the
        // streak, and both take one common shade per frame.
        spawn_fx(c.commands, c.prims, at, 0.0f, flash, bright, lifetime, delay, FxKind::spark(v, 0.35f));
      }
      break;
    case 1: {  // a ground slam: dust thrown outward, rocks flying
      const glm::vec4 dust{0.55f, 0.45f, 0.32f, 0.55f};
      for (int i = 0; i < 10; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / 10.0f;
        const float ca = std::cos(a), sa = std::sin(a);
        const glm::vec3 at{p.x + 0.6f * r * ca, p.y + 0.5f, p.z + 0.6f * r * sa};
        spawn_fx(c.commands, c.prims, at, 2.0f, c.blended(c.smoke(), dust), dust, 1.4f, 0.05f,
                 FxKind::smoke({2.0f * ca, 1.2f, 2.0f * sa}, 2.0f, 5.0f));
      }
      // Rocks leave with an upward speed of 5 to 9. Against the debris gravity of 20 and without
      // drag they are back at launch height after 0.5 to 0.9 s, so the lifetime of 0.9 s covers
      // the whole arc.
      for (size_t i = 0; i < 12; ++i) {
        const float size = 0.3f + 0.3f * rand01();
        const glm::vec3 v = rand_flat_dir();
        const float h = 5.0f + 6.0f * rand01();
        const glm::vec3 velocity = h * v + glm::vec3(0.0f, 5.0f + 4.0f * rand01(), 0.0f);
        spawn_debris(c.commands, c.prims.rocks[i % c.prims.rocks.size()], c.mats.stone, p, size, velocity, 0.9f);
      }
      break;
    }
    default:  // sparks falling from above
      // Sparks start 12 to 18 above the centre at a speed of 26. Drag shortens their fall to about
      // 10.5 in 0.55 s, so they fade out before they reach the height of p.
      for (int i = 0; i < 20; ++i) {
        const float a = kTwoPi * rand01();
        const float rho = std::sqrt(rand01()) * r;
        const glm::vec3 at{p.x + rho * std::cos(a), p.y + 12.0f + 6.0f * rand01(), p.z + rho * std::sin(a)};
        const float delay = 0.35f * rand01();
        spawn_fx(c.commands, c.prims, at, 0.0f, flash, bright, 0.55f, delay,
                 FxKind::spark({0.0f, -26.0f, 0.0f}, 0.5f));
      }
      break;
  }
}

// Hit classes.
enum : uint8_t { kBlade = 0, kBite = 1, kRam = 2, kArrowFirst = 3, kArrowLast = 5, kStone = 6, kFire = 7 };

// Magic hit flashes by faction.
constexpr std::array<glm::vec3, 3> kMagicColours = {{
    {5.0f, 3.6000001f, 1.0f},
    {5.0f, 1.4f, 0.29999998f},
    {0.79999995f, 5.0f, 2.25f},
}};

void hit(EventCtx& c, const SimEvent& ev) {
  const uint8_t cls = ev.a;
  const glm::vec3 p = point(ev);
  const float s = clamp_fx_size(ev.f[3], 0.4f);
  // The three arrow classes look alike; a bite shares their dust puff but returns before the wood
  // splinters.
  const bool arrow = cls >= kArrowFirst && cls <= kArrowLast;

  if (cls == kBlade) {
    const glm::vec4 spark{5.0f, 4.25f, 2.75f, 1.0f};
    const MaterialHandle m = c.additive(c.spark(), spark);
    for (uint32_t i = 0, k = fx_count(3.0f * s + 2.0f); i < k; ++i) {
      const glm::vec3 d = rand_unit_dir();
      const float lifetime = 0.15f + 0.15f * rand01();
      // The outward speed grows with the hit's size while the upward push of 2 does not, so small
      // hits spray more steeply.
      const glm::vec3 v = d * (6.0f + 8.0f * rand01()) * s + glm::vec3(0.0f, 2.0f, 0.0f);
      spawn_fx(c.commands, c.prims, p, 0.0f, m, spark, lifetime, 0.0f, FxKind::spark(v, 0.1f * s));
    }
    const glm::vec4 flash{2.5f, 2.25f, 1.75f, 1.0f};
    spawn_fx(c.commands, c.prims, p, 0.6f * s, c.additive(c.flash(), flash), flash, 0.08f, 0.0f,
             FxKind::flash(0.12f * s));
  } else if (cls == kBite || arrow) {
    const glm::vec4 dust{0.55f, 0.48f, 0.38f, 0.35f};
    spawn_fx(c.commands, c.prims, p, 0.5f * s, c.blended(c.smoke(), dust), dust, 0.6f, 0.0f,
             FxKind::smoke({0.0f, 0.4f, 0.0f}, 0.5f * s, 1.1f * s));
    if (!arrow) return;
    for (int i = 0; i < 3; ++i) {
      const glm::vec3 d = rand_unit_dir();
      const glm::vec3 v = d * (3.0f + 4.0f * rand01()) + glm::vec3(0.0f, 2.0f, 0.0f);
      const float lifetime = 0.5f + 0.3f * rand01();
      spawn_debris(c.commands, c.prims.cube, c.mats.wood, p, 0.08f * s, v, lifetime);
    }
  } else if (cls == kRam || cls == kStone) {
    const glm::vec4 dust{0.72f, 0.66f, 0.56f, 0.6f};
    for (int i = 0; i < 2; ++i) {
      // The first puff appears at once, the larger second one 0.05 s later. Each grows to 3.2
      // times its start, so s = 1 ends at 2.88 and 4.48.
      const float s0 = (i == 0 ? 0.9f : 1.4f) * s;
      const float lifetime = 1.3f + 0.5f * rand01();
      const glm::vec3 v = 0.8f * rand_unit_dir() + glm::vec3(0.0f, 0.5f, 0.0f);
      spawn_fx(c.commands, c.prims, p, s0, c.blended(c.smoke(), dust), dust, lifetime, i == 0 ? 0.0f : 0.05f,
               FxKind::smoke(v, s0, 3.2f * s0));
    }
    // Binds to the handle inside c.mats without copying it; a ram throws wood and a stone shot
    // stone, both in the shape of the rock meshes.
    const MaterialHandle& debris = cls == kRam ? c.mats.wood : c.mats.stone;
    for (uint32_t i = 0, k = fx_count(3.0f * s + 4.0f); i < k; ++i) {
      const float size = (0.18f + 0.22f * rand01()) * s;
      const glm::vec3 d = rand_unit_dir();
      const glm::vec3 v = d * (6.0f + 9.0f * rand01()) * s + glm::vec3(0.0f, 2.0f, 0.0f);
      const float lifetime = 0.7f + 0.5f * rand01();
      spawn_debris(c.commands, c.prims.rocks[i % c.prims.rocks.size()], debris, p, size, v, lifetime);
    }
  } else if (cls == kFire) {
    const glm::vec4 flash{6.0f, 3.3000002f, 0.90000004f, 1.0f};
    spawn_fx(c.commands, c.prims, p, 2.2f * s, c.additive(c.flash(), flash), flash, 0.35f, 0.0f,
             FxKind::flash(0.3f * s));
    const glm::vec4 smoke{0.18f, 0.16f, 0.15f, 0.55f};
    for (int i = 0; i < 2; ++i) {
      const float s0 = (0.8f + 0.4f * static_cast<float>(i)) * s;
      spawn_fx(c.commands, c.prims, p, s0, c.blended(c.smoke(), smoke), smoke, 1.6f, 0.1f,
               FxKind::smoke({0.0f, 1.2f, 0.0f}, s0, 3.0f * s0));
    }
  } else {
    // Each class above kFire ends up here as a magic hit, coloured by the faction in ev.b.
    const glm::vec4 colour(kMagicColours[ev.b < 3 ? ev.b : 2], 1.0f);
    spawn_fx(c.commands, c.prims, p, 1.8f * s, c.additive(c.flash(), colour), colour, 0.2f, 0.0f,
             FxKind::flash(0.25f * s));
  }
}

}  // namespace

void spawn_event_fx(ecs::Commands& commands, const models::Prims& prims, const models::Mats& mats,
                    const textures::FxTex& sprites, render::Assets<render::StandardMaterial>& materials,
                    const SimEvent& event) {
  // The initialiser is positional, so its order must match the members of EventCtx. They are
  // references, so c must not outlive this call.
  EventCtx c{commands, prims, mats, sprites, materials};
  // kBurst stands beside the SimEvent kinds as a case label, so its value must differ from theirs
  // or the switch will not compile. Kinds without a case spawn nothing.
  switch (event.kind) {
    case SimEvent::Explosion: explosion(c, event); break;
    case kBurst: burst(c, event); break;
    case SimEvent::Beam: repair_beam(c, event); break;
    case SimEvent::Marker: order_marker(c, event); break;
    case SimEvent::Ability: ability(c, event); break;
    case SimEvent::Impact: hit(c, event); break;
    default: break;
  }
}

}  // namespace brunvalder::world
