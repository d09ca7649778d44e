// Work beams with their spinning tips and particles, and shield bubbles:
// the attachments that show what a living unit is doing.
#include <cmath>
#include <variant>

#include "sim/fog.h"
#include "world/system/quat.h"
#include "world/system/random.h"
#include "world/system/spawn_model.h"
#include "world/system/sync.h"
#include "world/system/work.h"

namespace brunvalder::world {

// Gives a target only while work is really going on: a gatherer in state 1 at an active node, or a
// builder close enough to a living site. In every other case the result is empty, which makes
// sync_beam hide the beam.
std::optional<WorkTarget> work_target(const Sim& sim, const Unit& u, const FrameValues& f) {
  if (const auto* g = std::get_if<OrderGather>(&u.order)) {
    // The index is checked before the node is read, because an order may hold an index beyond the
    // list.
    if (g->state != 1 || g->node >= sim.nodes.size()) return std::nullopt;
    const ResourceNode& n = sim.nodes[g->node];
    if (n.active != 1) return std::nullopt;
    const uint8_t particles = n.type == node_type::Oil ? kParticlesOil : kParticlesGold;
    return WorkTarget{{n.x, n.y_offset, n.z}, 0.85f * n.size, f.gather_spin, 0.35f, particles};
  }
  if (const auto* c = std::get_if<OrderConstruct>(&u.order)) {
    if (c->site >= sim.units.size()) return std::nullopt;
    const Unit& s = sim.units[c->site];
    if (s.alive != 1) return std::nullopt;
    const float dx = s.x - u.x, dz = s.z - u.z;
    // Distance is measured on the ground plane from the site's edge: a site of radius 5 is worked
    // on from less than 12 away. The negated test also turns a NaN distance into no target.
    if (!(std::sqrt(dx * dx + dz * dz) < s.radius + 7.0f)) return std::nullopt;
    return WorkTarget{{s.x, 0.2f * s.radius + 1.0f, s.z}, 0.75f * s.radius, f.build_spin, f.build_pulse,
                      kParticlesBuild};
  }
  return std::nullopt;
}

// The beam starts half a radius out from the unit and ends `pull_back` short of the target. With a
// radius of 2, a target 10 away and a pull-back of 3 it runs from 1 to 7, so its length is 6.
BeamGeometry beam_geometry(glm::vec3 unit_pos, float radius, const WorkTarget& w) {
  BeamGeometry g;
  const glm::vec3 to = w.far_point - unit_pos;
  const float inv = 1.0f / std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
  // When unit and target coincide the inverse is infinite, and the direction becomes zero instead
  // of NaN.
  g.dir = std::isnormal(inv) ? to * inv : glm::vec3(0.0f);
  g.near_point = unit_pos + 0.5f * radius * g.dir;
  g.far_point = w.far_point - w.pull_back * g.dir;
  // The lower limit keeps the cylinder from being scaled to nothing when both ends meet.
  g.length = std::max(glm::length(g.far_point - g.near_point), 0.2f);
  g.arc = arc_from_up(g.dir);
  return g;
}

namespace {

// Particles from the far point, flying back toward the worker; the new timer.
float emit(SyncCtx& ctx, uint8_t kind, glm::vec3 at, glm::vec3 d) {
  auto& mats = ctx.materials;
  const auto& fx = ctx.sprites;
  switch (kind) {
    case kParticlesGold: {
      // The draws are taken one by one into named values, which fixes their order; reordering them
      // changes what every later draw of the generator yields.
      const float reset = 0.1f + 0.08f * rand01();
      // The draw picks 0 to 5, and the remainder keeps the index inside a shorter list; the list
      // must not be empty.
      const size_t rock = static_cast<size_t>(std::floor(6.0f * rand01())) % ctx.prims.rocks.size();
      const float size = 0.1f + 0.12f * rand01();
      const glm::vec3 w = rand_unit_dir();
      const float k = 3.0f + 4.0f * rand01();
      const float life = 0.8f + 0.5f * rand01();
      // `d` points from worker to target, so subtracting it sends the chip back at speed 3 to 7,
      // with random scatter and a little lift added.
      spawn_debris(ctx.commands, ctx.prims.rocks[rock], ctx.mats.stone, at, size,
                   2.5f * w - k * d + glm::vec3(0.0f, 1.5f, 0.0f), life);
      if (rand01() < 0.4f) {
        const glm::vec4 c{0.55f, 0.5f, 0.45f, 0.35f};
        spawn_fx(ctx.commands, ctx.prims, at, 0.6f, add_fx_material(mats, fx.smoke_tex, c, false), c, 1.0f, 0.0f,
                 FxKind::smoke(-0.8f * d + glm::vec3(0.0f, 0.4f, 0.0f), 0.6f, 2.0f));
      }
      return reset;
    }
    case kParticlesOil: {
      // This kind takes no draws: it emits the same plume at a fixed interval of 0.08.
      const glm::vec4 c{0.3f, 0.62f, 0.58f, 0.18f};
      spawn_fx(ctx.commands, ctx.prims, at, 0.5f, add_fx_material(mats, fx.smoke_tex, c, false), c, 0.5f, 0.0f,
               FxKind::plume(-5.0f * d, 0.5f, 0.2f));
      return 0.08f;
    }
    default: {
      const float reset = 0.06f + 0.08f * rand01();
      const glm::vec4 spark{7.0f, 5.25f, 2.8f, 1.0f};
      // Both sparks share this one material instead of adding one each.
      const auto spark_mat = add_fx_material(mats, fx.streak_tex, spark, true);
      for (int i = 0; i < 2; ++i) {
        const glm::vec3 w = rand_unit_dir();
        const float s = 5.0f + 6.0f * rand01();
        const float life = 0.25f + 0.2f * rand01();
        spawn_fx(ctx.commands, ctx.prims, at, 0.0f, spark_mat, spark, life, 0.0f,
                 FxKind::spark(s * (w - 0.5f * d) + glm::vec3(0.0f, 2.0f, 0.0f), 0.1f));
      }
      const glm::vec4 flash{4.2f, 5.1000004f, 6.0f, 1.0f};
      spawn_fx(ctx.commands, ctx.prims, at, 0.9f, add_fx_material(mats, fx.glow_tex, flash, true), flash, 0.08f,
               0.0f, FxKind::flash(0.15f));
      return reset;
    }
  }
}

// A faction without a material for the slot gets the fallback. The result is a reference into the
// context's data, not a copy.
const models::MaterialHandle& slot_material(const SyncCtx& ctx, uint8_t faction, uint8_t slot) {
  auto it = ctx.mats.slots.find({faction, slot});
  return it != ctx.mats.slots.end() ? it->second : ctx.fallback;
}

ecs::Entity spawn_piece(SyncCtx& ctx, const models::MeshHandle& mesh, const models::MaterialHandle& material) {
  const ecs::Entity e = spawn_mesh(ctx.commands, mesh, material, render::Transform{});
  ctx.commands.insert(e, MatchObj{});
  return e;
}

// Hiding keeps the entity in its slot, so the next time it is needed it is shown again rather than
// spawned anew.
void hide(SyncCtx& ctx, std::optional<ecs::Entity> e) {
  if (e) set_visibility(ctx.world, *e, render::Visibility::Hidden);
}

void sync_beam(SyncCtx& ctx, const Unit& u, ObjSlot& slot, bool shown, float y) {
  // Another player's beam needs a fog value of 2 at the unit's place, unless everything is
  // revealed or this is the showcase. The local player's own units skip the fog test.
  bool w = shown;
  if (w && u.owner != ctx.sim.local_player && !ctx.sim.reveal_all && !ctx.sim.showcase)
    w = fog_at(ctx.sim.fog, u.x, u.z) == 2;
  const std::optional<WorkTarget> target = w ? work_target(ctx.sim, u, ctx.f) : std::nullopt;
  if (!target) {
    hide(ctx, slot.beam);
    hide(ctx, slot.work_tip);
    return;
  }
  const BeamGeometry g = beam_geometry({u.x, y, u.z}, u.radius, *target);
  // Beam and tip are always created as a pair, so testing the beam alone is enough for the tip to
  // be dereferenced below.
  if (!slot.beam) {
    slot.beam = spawn_piece(ctx, ctx.prims.cyl8, slot_material(ctx, u.faction, 3));
    slot.work_tip = spawn_piece(ctx, ctx.prims.cone, slot_material(ctx, u.faction, 2));
  }
  if (auto* t = ctx.world.get<render::Transform>(*slot.beam)) {
    // The arc turns the up axis onto the beam, so the length goes into the y scale and the
    // position is the beam's midpoint.
    t->rotation = g.arc;
    t->translation = g.near_point + 0.5f * g.length * g.dir;
    t->scale = {0.09f, g.length, 0.09f};
  }
  if (auto* t = ctx.world.get<render::Transform>(*slot.work_tip)) {
    // The spin acts first, about the tip's own axes, and the arc then aims the spinning tip along
    // the beam.
    t->rotation = g.arc * target->tip_spin;
    t->translation = g.far_point - target->tip_pull * g.dir;
    t->scale = {0.28f, 0.7f, 0.28f};
  }
  set_visibility(ctx.world, *slot.beam, render::Visibility::Visible);
  set_visibility(ctx.world, *slot.work_tip, render::Visibility::Visible);
  // While paused the pose is still kept up to date, but the timer stands still and no particles
  // are added.
  if (ctx.paused) return;
  slot.emission_timer -= ctx.f.dt;
  // The timer is replaced, not topped up, so a long frame emits once and does not catch up.
  if (slot.emission_timer <= 0.0f) slot.emission_timer = emit(ctx, target->particles, g.far_point, g.dir);
}

void sync_shield(SyncCtx& ctx, const Unit& u, ObjSlot& slot, bool shown, float y) {
  const bool on = u.shield_flash > 0.0f && shown;
  if (!on) {
    hide(ctx, slot.shield);
    return;
  }
  if (!slot.shield) {
    auto it = ctx.mats.faction_glow.find(u.faction);
    // The glow is chosen when the bubble is first made and stays with the entity afterwards.
    slot.shield = spawn_piece(ctx, ctx.prims.sphere, it != ctx.mats.faction_glow.end() ? it->second : ctx.fallback);
  }
  if (auto* t = ctx.world.get<render::Transform>(*slot.shield)) {
    const bool building = u.is_building();
    const float k = building ? 1.05f : 1.35f;
    t->rotation = glm::quat(1, 0, 0, 0);
    t->translation = building ? glm::vec3(u.x, 0.3f * u.radius, u.z) : glm::vec3(u.x, y, u.z);
    // The bubble widens as the flash runs down: for a mobile unit of radius 2 the scale is 2.7 at
    // a flash of 0.3 and nears 2.94 at zero.
    t->scale = glm::vec3((1.0f + 0.3f * (0.3f - u.shield_flash)) * u.radius * k);
  }
  set_visibility(ctx.world, *slot.shield, render::Visibility::Visible);
}

}  // namespace

namespace detail {

void sync_attachments(SyncCtx& ctx, const Unit& u, ObjSlot& slot, bool shown, float y) {
  sync_beam(ctx, u, slot, shown, y);
  sync_shield(ctx, u, slot, shown, y);
}

}  // namespace detail

}  // namespace brunvalder::world
