// Construction decoration of Orks and Elfen sites.
#include "world/system/build_deco.h"

#include <algorithm>
#include <cmath>

#include "engine/ecs/app.h"
#include "engine/render/render.h"
#include "phase/phase.h"
#include "world/main_cam.h"
#include "world/system/components.h"
#include "world/system/fx.h"
#include "world/system/quat.h"
#include "world/system/random.h"
#include "world/system/spawn_model.h"

namespace brunvalder::world {

namespace {

constexpr float kTwoPi = 6.2831855f;
// One offset for each hash channel, added inside the sine of site_hash so that the same number
// gives unrelated values on different channels.
constexpr std::array<float, 8> kChannel = {0.0f, 311.7f, 623.4f, 935.1f, 1246.8f, 1558.5f, 1870.2f, 2181.9f};

// Rounding down keeps negative inputs in range too: -0.25 gives 0.75, where cutting off the
// decimals would give -0.25.
float fract(float x) { return x - std::floor(x); }

// What the passes work with.
struct DecoCtx {
  ecs::World& world;
  ecs::Commands& commands;
  const models::Prims& prims;
  const models::Mats& mats;
  const textures::FxTex& sprites;
  render::Assets<render::StandardMaterial>& materials;
  const models::MaterialHandle& fallback;
  float dt = 0.0f;
  float time = 0.0f;  // seconds since start-up
  // Stays the identity when there is no single main camera.
  glm::quat camera{1, 0, 0, 0};
};

// `at` is relative to the site, because the piece becomes its child. BuildDeco names the site a
// second time so that the last pass can look up its progress, and `kind` selects the motion in
// animate.
ecs::Entity add_child(DecoCtx& c, ecs::Entity site, const models::MeshHandle& mesh,
                      const models::MaterialHandle& material, glm::vec3 at, glm::vec3 scale, uint8_t kind) {
  render::Transform t = render::Transform::from_translation(at);
  t.scale = scale;
  const ecs::Entity e = spawn_mesh(c.commands, mesh, material, t);
  c.commands.insert(e, BuildDeco{site, kind});
  c.commands.set_parent(e, site);
  return e;
}

void decorate_elfen(DecoCtx& c, ecs::Entity root, const BuildSite& site, glm::vec3 s) {
  const float r = site.radius;
  // A site first seen further along than this gets its shell and core without the opening sparks.
  if (site.progress < kElfenSparkProgress) {
    const glm::vec4 colour{0.48f, 3.0f, 1.35f, 1.0f};
    const auto m = add_fx_material(c.materials, c.sprites.glow_tex, colour, true);
    const glm::vec3 centre = s + glm::vec3(0.0f, 1.0f, 0.0f);
    for (int i = 0; i < 18; ++i) {
      const float a = kTwoPi * static_cast<float>(i) / 18.0f;
      const float r0 = rand01(), r1 = rand01(), r2 = rand01();
      // Eighteen sparks stand 20 degrees apart on a ring 4 outside the site's radius. Each flies
      // toward the centre with a speed proportional to its distance from it.
      const glm::vec3 p = s + glm::vec3((r + 4.0f) * std::cos(a), 1.5f + 2.0f * r0, (r + 4.0f) * std::sin(a));
      spawn_fx(c.commands, c.prims, p, 0.9f, m, colour, 0.6f + 0.3f * r1, 0.25f * r2,
               FxKind::plume(1.6f * (centre - p), 0.9f, 0.2f));
    }
    spawn_fx(c.commands, c.prims, centre, 0.5f, m, colour, 0.5f, 0.45f, FxKind::flash(0.8f * r));
  }
  const ModelLook look{2, site.player_colour, site.colour, {}};
  // Shell and core start at scale zero; animate gives them their size from the site's progress.
  add_child(c, root, c.prims.sphere, part_material(c.mats, look, 1, c.fallback), {0.0f, 0.5f, 0.0f},
            glm::vec3(0.0f), kDecoShell);
  add_child(c, root, c.prims.sphere, part_material(c.mats, look, 8, c.fallback), {0.0f, 0.5f, 0.0f},
            glm::vec3(0.0f), kDecoCore);
}

void decorate_orks(DecoCtx& c, ecs::Entity root, const BuildSite& site, glm::vec3 s) {
  const float r = site.radius;
  // Two looks for one structure: the poles take the plain one, and only the flat cube takes the
  // site's player colour.
  const ModelLook plain{1, false, 0, {}};
  const ModelLook team{1, site.player_colour, site.colour, {}};
  const float x = 0.55f * r;
  add_child(c, root, c.prims.cyl8, part_material(c.mats, plain, 1, c.fallback), {x, 3.0f, x}, {0.3f, 6.0f, 0.3f},
            kDecoStatic);
  add_child(c, root, c.prims.cyl8, part_material(c.mats, plain, 12, c.fallback), {x, 6.3f, x},
            {0.55f, 0.5f, 0.6f}, kDecoStatic);
  add_child(c, root, c.prims.cube, part_material(c.mats, team, 5, c.fallback), {x + 0.9f, 5.0f, x},
            {1.6f, 1.2f, 0.06f}, kDecoStatic);

  const float h = cloud_height(r);
  // The layout follows from radius and position alone, so the same site gets the same cloud each
  // time and no draws are used for it.
  for (const PuffRecord& rec : cloud_layout(r, s.x, s.z)) {
    const auto m = rec.puff.ember ? add_fx_material(c.materials, c.sprites.glow_tex, rec.colour, true)
                                  : add_fx_material(c.materials, c.sprites.smoke_tex, rec.colour, false);
    const ecs::Entity e = add_child(c, root, c.prims.quad, m, {0.0f, h, 0.0f}, glm::vec3(0.0f), kDecoPuff);
    // The puff record must be on the entity: animate leaves a puff without it unmoved, and
    // final_burst is called only for entities that have it.
    c.commands.insert(e, rec.puff);
    c.commands.insert(e, render::NotShadowCaster{});
  }

  const glm::vec4 flash{3.0f, 2.25f, 0.9f, 1.0f};
  spawn_fx(c.commands, c.prims, s + glm::vec3(0.0f, h, 0.0f), 0.5f,
           add_fx_material(c.materials, c.sprites.glow_tex, flash, true), flash, 0.7f, 0.0f,
           FxKind::flash(0.7f * r));
}

void dust_spurt(DecoCtx& c, const BuildSite& site, glm::vec3 s) {
  // The chance scales with the frame time to give about six spurts a second: at 1/60 second it is
  // 0.1. There is at most one a frame, so frames longer than 1/6 second give fewer.
  if (!(rand01() <= 6.0f * c.dt)) return;
  const float r1 = rand01(), r2 = rand01(), r3 = rand01();
  const float a = kTwoPi * r1;
  const float r = site.radius;
  // The two axes are scaled by separate draws, so the dust lands anywhere within 0.7 of the radius
  // but not evenly.
  const glm::vec3 p = s + glm::vec3(0.7f * r * r2 * std::cos(a), 0.5f, 0.7f * r * r3 * std::sin(a));
  const glm::vec4 colour{0.42f, 0.34f, 0.24f, 0.4f};
  spawn_fx(c.commands, c.prims, p, 1.4f, add_fx_material(c.materials, c.sprites.smoke_tex, colour, false), colour,
           1.6f, 0.0f, FxKind::smoke({0.0f, 1.2f, 0.0f}, 1.4f, 3.0f));
}

// The last puff of a finished site: dust thrown outward, or an ember's flash.
void final_burst(DecoCtx& c, const BuildSite& site, glm::vec3 s, const render::Transform& t, const CloudPuff& puff) {
  if (!puff.ember) {
    const glm::vec4 colour{0.4f, 0.33f, 0.24f, 0.45f};
    const auto m = add_fx_material(c.materials, c.sprites.smoke_tex, colour, false);
    const float r1 = rand01(), r2 = rand01();
    const glm::vec2 flat{t.translation.x, t.translation.z};
    const float len = std::sqrt(flat.x * flat.x + flat.y * flat.y);
    // A puff exactly above the centre has no outward direction; it gets zero here and its dust
    // only rises.
    const glm::vec2 d = std::isnormal(len) ? flat / len : glm::vec2(0.0f);
    const float speed = 4.0f + 4.0f * r1;
    spawn_fx(c.commands, c.prims, s + t.translation, puff.size, m, colour, 1.4f + r2, 0.0f,
             FxKind::smoke({speed * d.x, 1.5f, speed * d.y}, puff.size, 1.8f * puff.size));
  } else if (puff.phase < 1.2f) {
    // Phases are spread from 0 to 10, so about one ember in eight passes the test. That keeps the
    // ten embers from all flashing in the same spot at once.
    const glm::vec4 colour{4.0f, 3.0f, 1.2f, 1.0f};
    spawn_fx(c.commands, c.prims, s + glm::vec3(0.0f, cloud_height(site.radius), 0.0f), 0.5f,
             add_fx_material(c.materials, c.sprites.glow_tex, colour, true), colour, 0.45f, 0.0f,
             FxKind::flash(site.radius));
  }
}

// Size and place are computed afresh from progress and time, with nothing carried over between
// frames, so a skipped frame does no harm.
void animate(DecoCtx& c, const BuildSite& site, uint8_t kind, render::Transform& t, const CloudPuff* puff) {
  const float r = site.radius, g = site.progress, T = c.time;
  if (kind == kDecoShell || kind == kDecoCore) {
    // The shell shrinks as the building grows: slowly at first, to half its size at progress 0.75,
    // and to zero at 1. The clamp keeps the root valid should progress pass 1.
    const float v = 0.42f * r * std::sqrt(std::max(1.0f - g, 0.0f)) * (1.0f + 0.06f * std::sin(3.2f * T));
    if (kind == kDecoShell) {
      t.scale = {v, 0.85f * v, v};
    } else {
      // The core pulses between 0.43 and 0.67 of the shell's size, but never drops below 0.05.
      t.scale = glm::vec3(std::max((0.55f + 0.12f * std::sin(3.2f * T)) * v, 0.05f));
      t.translation = {0.0f, 0.5f + 0.15f * v, 0.0f};
    }
    return;
  }
  // Static pieces stay as they were placed.
  if (kind != kDecoPuff || !puff) return;
  // The cloud opens out from the axis during the first 5 percent of progress; at 0.025 its puffs
  // have half their size and orbit.
  const float grow = std::clamp(g / 0.05f, 0.0f, 1.0f);
  const float theta = puff->start_angle + puff->orbit_speed * T;
  const float bob = 0.05f * puff->size * std::sin(0.7f * T + puff->phase);
  t.translation = {grow * puff->orbit_radius * std::cos(theta), cloud_height(r) + puff->height + bob,
                   grow * puff->orbit_radius * std::sin(theta)};
  const float pulse = 1.0f + 0.08f * std::sin(0.9f * T + puff->phase);
  float scale = grow * puff->size * pulse;
  if (puff->ember) {
    // The sine is above 0.9 for about a seventh of its cycle, roughly half a second in every 3.7.
    // Meanwhile the ember swells to between 1.4 and 2.2 times its size; otherwise it glimmers at
    // 0.3 to 0.5. The phase sets the moment, so embers flare at different times.
    const bool flare = std::sin(3.1f * puff->phase + 1.7f * T) > 0.9f;
    scale *= flare ? 1.8f + 0.4f * std::sin(40.0f * T + puff->phase)
                   : 0.3f + 0.2f * std::fabs(std::sin(7.0f * T + puff->phase));
  }
  t.scale = glm::vec3(scale);
  const float psi = puff->phase + (puff->ember ? 0.3f : 0.1f) * T;
  // The roll acts first, about the quad's own z axis, and the camera's rotation then turns the
  // quad to the view.
  t.rotation = c.camera * axis_angle({0, 0, 1}, psi);
}

}  // namespace

// Repeatable noise from a number, a channel and the site's position. It leaves the shared random
// generator alone, so calling it does not shift any other draw.
float site_hash(float n, uint8_t channel, float sx, float sz) {
  // Channels past the last one share its offset.
  const float k = kChannel[std::min<size_t>(channel, kChannel.size() - 1)];
  return fract(std::sin((n * 1.7f + sx * 0.01f) * 127.1f + k + sz * 0.01f * 74.7f) * 43758.547f);
}

// Fills 34 body puffs, 12 funnel puffs and 10 embers, 56 in all, with `n` running on through the
// three loops. The array must hold at least that many, since the writes are not checked.
std::array<PuffRecord, kCloudPuffs> cloud_layout(float r, float sx, float sz) {
  std::array<PuffRecord, kCloudPuffs> out{};
  const float big = cloud_radius(r), h = cloud_height(r);
  auto hash = [&](int n, uint8_t ch) { return site_hash(static_cast<float>(n), ch, sx, sz); };
  size_t n = 0;
  for (int i = 0; i < 34; ++i, ++n) {
    const float h1 = hash(i, 3), h2 = hash(i, 1), h3 = hash(i, 6);
    // The root spreads the body puffs over the disc instead of crowding them at the axis, from 0.2
    // to 1 of the cloud's radius. Inner ones circle faster: the last value is 0.6 at f = 0.2 and
    // 0.2 at f = 1. They are also lighter, as are higher ones.
    const float f = 0.2f + 0.8f * std::sqrt(h2);
    const float q = (1.0f - 0.5f * f) * std::clamp(h1, 0.0f, 1.0f);
    out[n].colour = {0.3f + 0.12f * q, 0.24f + 0.1f * q, 0.17f + 0.07f * q, 0.42f};
    out[n].puff = {0.0f, f * big, 0.28f * big * (h1 - 0.4f), big * (0.5f + 0.45f * h3), 0.2f + 0.5f * (1.0f - f)};
  }
  for (int j = 0; j < 12; ++j, ++n) {
    // The funnel hangs below the cloud: as t rises from 0.04 to 0.96 its puffs sit lower, nearer
    // the axis, smaller and fainter, and circle faster.
    const float t = (static_cast<float>(j) + 0.5f) / 12.0f;
    out[n].colour = {0.36f - 0.05f * t, 0.29f - 0.04f * t, 0.2f - 0.03f * t, 0.35f - 0.15f * t};
    out[n].puff = {0.0f, 0.6f + 0.32f * big * (1.0f - t), -0.72f * t * h, 0.42f - 0.24f * t, 1.1f + 1.4f * t};
  }
  // Embers hash the numbers 50 to 59, clear of the 0 to 33 used for the body, so they do not copy
  // its values on shared channels.
  for (int k = 50; k < 60; ++k, ++n) {
    out[n].colour = {2.2f + hash(k, 5), 0.7f + 0.3f * hash(k, 4), 0.15f, 1.0f};
    out[n].puff = {0.0f, big * (0.1f + 0.55f * hash(k, 1)), 0.15f * big * (hash(k, 3) - 0.5f),
                   big * (0.3f + 0.3f * hash(k, 6)), 0.5f};
    out[n].puff.ember = true;
  }
  // Angle and phase are set last, by place in the array, on channels 2 and 7, which the loops
  // above leave unused.
  for (size_t i = 0; i < out.size(); ++i) {
    out[i].puff.start_angle = kTwoPi * hash(static_cast<int>(i), 2);
    out[i].puff.phase = 10.0f * hash(static_cast<int>(i), 7);
  }
  return out;
}

void build_deco_system(ecs::World& world) {
  // Waits for the scene's set-up to make the primitives, materials and sprites.
  const auto* prims = world.try_resource<models::Prims>();
  const auto* mats = world.try_resource<models::Mats>();
  const auto* sprites = world.try_resource<textures::FxTex>();
  // Nothing is marked yet, so sites that appear before the set-up is done are decorated on a later
  // frame.
  if (!prims || !mats || !sprites) return;
  DecoCtx c{world,
            world.commands(),
            *prims,
            *mats,
            *sprites,
            world.resource<render::Assets<render::StandardMaterial>>(),
            world.resource<render::DefaultAssets>().material};
  const ecs::Time& time = world.resource<ecs::Time>();
  c.dt = time.delta;
  c.time = static_cast<float>(time.elapsed);
  if (auto cam = world.query<MainCam, render::Transform>().single())
    c.camera = world.get<render::Transform>(*cam)->rotation;

  // Passes 1 and 2: new sites are decorated; building Orks sites throw up dust
  // (not while paused: the spurts would pile up frozen).
  const bool spurts = !world.resource<Paused>().value;
  world.each<BuildSite, render::GlobalTransform>([&](ecs::Entity e, BuildSite& site, render::GlobalTransform& g) {
    // The mark makes decoration happen once for each site. Faction 0 and sites already complete
    // are passed over without being marked.
    if (site.decorated || site.complete || site.faction == 0) return;
    site.decorated = true;
    const glm::vec3 s = g.translation();
    if (site.faction == 2)
      decorate_elfen(c, e, site, s);
    else
      decorate_orks(c, e, site, s);
  });
  if (spurts) {
    // This runs after the first pass, so a site decorated a moment ago can throw up dust in the
    // same frame.
    world.each<BuildSite, render::GlobalTransform>([&](ecs::Entity, BuildSite& site, render::GlobalTransform& g) {
      if (site.faction == 1 && site.decorated && !site.complete) dust_spurt(c, site, g.translation());
    });
  }

  // Pass 3: decorations follow their site, burst when it is finished and go with it.
  world.each<BuildDeco, render::Transform>([&](ecs::Entity e, BuildDeco& deco, render::Transform& t) {
    const BuildSite* site = world.get<BuildSite>(deco.site);
    // The site is gone, for instance cancelled or destroyed: its pieces go without a burst.
    if (!site) {
      c.commands.despawn(e);
      return;
    }
    const CloudPuff* puff = world.get<CloudPuff>(e);
    if (site->complete) {
      // Only cloud puffs burst; the shell, the core and the static pieces simply vanish.
      if (puff) {
        const auto* g = world.get<render::GlobalTransform>(deco.site);
        const glm::vec3 s = g ? g->translation() : glm::vec3(0.0f);
        final_burst(c, *site, s, t, *puff);
      }
      // The piece goes in the same step as its burst, so the burst is not repeated on the next
      // frame.
      c.commands.despawn(e);
      return;
    }
    animate(c, *site, deco.kind, t, puff);
  });
}

}  // namespace brunvalder::world
