// Projectiles in flight: a small model per shot, moved along its arc, turned
// along the arc's tangent, hidden in fog, with smoke and dust trails, and
// removed as soon as the shot is gone from the game state.
#include <algorithm>
#include <cmath>

#include "engine/render/light.h"
#include "sim/fog.h"
#include "world/system/projectile_view.h"
#include "world/system/quat.h"
#include "world/system/random.h"
#include "world/system/spawn_model.h"
#include "world/system/sync.h"
#include "world/system/unit_view.h"

namespace brunvalder::world {

// The factor is the arc's peak height as a share of the shot's distance: shot_pose computes
// 4·k·d·p·(1-p), which at p = 0.5 is k·d. A class 6 shot over 50 units thus rises 19 at
// mid-flight.
float arc_factor(uint8_t cls) {
  switch (cls) {
    case 3: return 0.12f;
    case 4: return 0.03f;
    case 5: return 0.2f;
    case 6: return 0.38f;
    case 7: return 0.04f;
    default: return 0.0f;
  }
}

ShotPose shot_pose(const Projectile& p, std::optional<glm::vec3> target) {
  ShotPose out;
  const float k = arc_factor(p.style);
  const glm::vec3 pos{p.x, p.y, p.z};
  const float d = p.distance;
  float h = 0.0f;
  // Without a target, or at a distance of 0.1 or less, progress stays 1 and the added height 0;
  // the check also keeps the division below away from a zero d.
  if (target && d > 0.1f) {
    // Progress comes from the straight distance still left to where the target is now, not from
    // time. With d = 40 and 10 left it is 0.75, and k = 0.2 gives a height of 6. The clamp covers
    // a target that has moved farther away than d.
    out.progress = std::clamp(1.0f - glm::length(*target - pos) / d, 0.0f, 1.0f);
    h = 4.0f * k * d * out.progress * (1.0f - out.progress);
  }
  out.position = {p.x, p.y + h, p.z};

  const float hl = std::sqrt(p.dx * p.dx + p.dz * p.dz);
  const float hx = hl > 0.0f ? p.dx / hl : 0.0f;
  const float hz = hl > 0.0f ? p.dz / hl : 0.0f;
  // This is the arc's height differentiated along the straight path (4kd(1-2p) per unit of p,
  // divided by d) plus the flight's own climb. At k = 0.2 the arc's share runs from 0.8 at the
  // start through 0 at the middle to -0.8 at the end.
  const float slope = 4.0f * k * (1.0f - 2.0f * out.progress) + p.dy;
  // The steeper the flight, the less the ground heading counts: dy = 0.6 leaves 0.4 of it, and a
  // vertical shot leaves none.
  const float f = 1.0f - std::fabs(p.dy);
  const glm::vec3 v{hx * f, slope, hz * f};
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero or non-finite vector cannot be normalised, so direction stays empty and
  // sync_projectiles sets no new heading.
  if (std::isfinite(len) && len > 0.0f) out.direction = v / len;
  return out;
}

glm::quat rock_tumble(uint64_t id, float elapsed) {
  // The id shifts the clock so that rocks thrown together do not turn in step: id 100 gives 100 %
  // 97 = 3 and a lead of 1.11 seconds. The remainder keeps the shift below 36 seconds however
  // large ids grow.
  const float e = elapsed + 0.37f * static_cast<float>(id % 97);
  return euler_xyz(6.0f * e, 4.3f * e, 2.1f * e);
}

namespace {

struct Piece {
  models::MeshHandle mesh;
  models::MaterialHandle material;
  glm::vec3 at;
  glm::vec3 scale;
  bool head;  // cone turned so its apex points forward (-Z)
};

void add_piece(SyncCtx& ctx, ecs::Entity root, const Piece& p) {
  render::Transform t;
  t.translation = p.at;
  t.scale = p.scale;
  // A quarter turn back about X carries +Y to -Z. Scale applies before rotation, so a head's y
  // scale is its length along the flight.
  if (p.head) t.rotation = axis_angle({1, 0, 0}, -1.5707964f);
  const ecs::Entity e = spawn_mesh(ctx.commands, p.mesh, p.material, t);
  ctx.commands.insert(e, render::NotShadowCaster{});
  ctx.commands.set_parent(e, root);
}

// The pieces hang below one root, so sync_projectiles moves, turns, hides and removes a whole shot
// through that single entity.
ecs::Entity spawn_shot(SyncCtx& ctx, const Projectile& p) {
  const ecs::Entity root = ctx.commands.spawn();
  ctx.commands.insert(root, render::Transform::from_xyz(p.x, p.y, p.z));
  ctx.commands.insert(root, render::Visibility::Visible);
  ctx.commands.insert(root, MatchObj{});
  // Sizes below 0.3 are raised to 0.3 so that tiny shots stay visible; a size of 0.1 gives a =
  // 0.3, b = 0.165 and c = 0.096.
  const float a = std::max(p.size, 0.3f), b = 0.55f * a, c = 0.32f * a;
  const auto& pr = ctx.prims;
  const auto& m = ctx.mats;
  switch (p.style) {
    case 3:
      add_piece(ctx, root, {pr.cube, m.wood, {0, 0, 0.15f}, {0.05f * a, 0.05f * a, 1.4f * a}, false});
      add_piece(ctx, root, {pr.cone, m.steel, {0, 0, -0.6f * a}, {0.1f * a, 0.22f * a, 0.1f * a}, true});
      add_piece(ctx, root, {pr.cube, m.stone_light, {0, 0, 0.75f * a}, {0.2f * a, 0.02f * a, 0.22f * a}, false});
      break;
    case 4:
      add_piece(ctx, root, {pr.cube, m.wood, {0, 0, 0}, {0.09f * a, 0.09f * a, a}, false});
      add_piece(ctx, root, {pr.cone, m.steel, {0, 0, -0.55f * a}, {0.16f * a, 0.3f * a, 0.16f * a}, true});
      add_piece(ctx, root, {pr.cube, m.steel, {0, 0, 0.45f * a}, {0.22f * a, 0.03f * a, 0.16f * a}, false});
      break;
    case 5:
      add_piece(ctx, root, {pr.cube, m.wood, {0, 0, 0.2f}, {0.08f * a, 0.08f * a, 2.4f * a}, false});
      add_piece(ctx, root, {pr.cone, m.steel, {0, 0, -1.1f * a}, {0.18f * a, 0.45f * a, 0.18f * a}, true});
      break;
    case 6:
      // The id picks the rock shape, so the choice takes no draw from the shared generator. The
      // rock list must not be empty.
      add_piece(ctx, root, {pr.rocks[p.id % pr.rocks.size()], m.stone_light, {0, 0, 0}, glm::vec3(b), false});
      break;
    case 7:
      add_piece(ctx, root, {pr.sphere, m.glow_orange, {0, 0, 0}, {b, b, 0.8f * a}, false});
      add_piece(ctx, root, {pr.sphere_lo, m.glow_orange, {0, 0, 0.7f * a}, glm::vec3(c), false});
      break;
    default:
      add_piece(ctx, root, {pr.sphere_lo, m.glow_green, {0, 0, 0}, glm::vec3(c), false});
      break;
  }
  return root;
}

void trail(SyncCtx& ctx, const Projectile& p, glm::vec3 at) {
  const float a = std::max(p.size, 0.3f);
  if (p.style == 7) {
    // One draw decides whether a puff appears in this call, and two more follow only if it does.
    // The chance is per call, not per second, so the density of the trail follows the call rate.
    if (!(rand01() < 0.6f)) return;
    const float u1 = rand01(), u2 = rand01();
    const glm::vec4 c{0.22f, 0.2f, 0.18f, 0.4f};
    spawn_fx(ctx.commands, ctx.prims, at, 0.4f * a, add_fx_material(ctx.materials, ctx.sprites.smoke_tex, c, false), c,
             0.9f, 0.0f, FxKind::smoke({(u1 - 0.5f) * 0.6f, 0.8f, (u2 - 0.5f) * 0.6f}, 0.4f * a, 1.4f * a));
  } else if (p.style == 6) {
    if (!(rand01() < 0.3f)) return;
    const float u1 = rand01(), u2 = rand01();
    const glm::vec4 c{0.62f, 0.6f, 0.55f, 0.25f};
    spawn_fx(ctx.commands, ctx.prims, at, 0.3f * a, add_fx_material(ctx.materials, ctx.sprites.smoke_tex, c, false), c,
             0.7f, 0.0f, FxKind::smoke({(u1 - 0.5f) * 0.6f, 0.3f, (u2 - 0.5f) * 0.6f}, 0.3f * a, 0.9f * a));
  }
}

}  // namespace

namespace detail {

void sync_projectiles(SyncCtx& ctx) {
  auto& seen = ctx.scratch.seen_projectiles;
  seen.clear();
  auto& table = ctx.visuals.projectiles;
  const bool all = ctx.sim.reveal_all != 0 || ctx.sim.showcase != 0;
  for (const Projectile& p : ctx.sim.projectiles) {
    seen.push_back(p.id);
    // A model is built once per id, so class and size are read only when the shot first appears;
    // later calls reuse the root.
    auto it = table.find(p.id);
    if (it == table.end()) it = table.emplace(p.id, spawn_shot(ctx, p)).first;
    const ecs::Entity root = it->second;
    // Hidden shots are still posed below, so one that comes out of the fog is already in the right
    // place.
    const bool shown = all || fog_at(ctx.sim.fog, p.x, p.z) == 2;
    set_visibility(ctx.world, root, shown ? render::Visibility::Visible : render::Visibility::Hidden);

    std::optional<glm::vec3> target;
    if (p.target < ctx.sim.units.size()) {
      const Unit& t = ctx.sim.units[p.target];
      target = glm::vec3(t.x, visual_height(t, ctx.f.t), t.z);
    }
    const ShotPose pose = shot_pose(p, target);
    if (auto* t = ctx.world.get<render::Transform>(root)) {
      t->translation = pose.position;
      if (pose.direction) t->rotation = render::look_rotation(*pose.direction, {0, 1, 0});
      // Multiplying on the right makes the rock tumble in its own frame, after the heading has
      // been set.
      if (p.style == 6) t->rotation = t->rotation * rock_tumble(p.id, ctx.f.elapsed);
    }
    // A paused shot stands still, and without this check its puffs would pile up in one spot and
    // keep drawing random numbers.
    if (shown && !ctx.paused) trail(ctx, p, pose.position);
  }
  // Shots gone from the game state lose their visual.
  std::sort(seen.begin(), seen.end());
  // The binary search relies on the sort just above. The visual is despawned before the erase,
  // which invalidates the iterator holding its entity and returns the next one.
  for (auto it = table.begin(); it != table.end();) {
    if (std::binary_search(seen.begin(), seen.end(), it->first)) {
      ++it;
    } else {
      ctx.commands.despawn_recursive(it->second);
      it = table.erase(it);
    }
  }
}

}  // namespace detail

}  // namespace brunvalder::world
