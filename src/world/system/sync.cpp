// World synchronisation: the frame's order, the match reset, the units,
// the events and the placement ghost.
#include "world/system/sync.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/ecs/app.h"
#include "input/input.h"
#include "phase/phase.h"
#include "sim/fog.h"
#include "world/system/quat.h"
#include "world/system/spawn_model.h"
#include "world/system/unit_view.h"

namespace brunvalder::world {

// Brings the scene in line with the game state once per frame. sync_world gathers the resources
// into one context, and sync_frame drops a previous match's record before it runs units, nodes,
// projectiles, events and the ghost. Units are tied to slots by index: a slot is filled on first
// sight and emptied once its unit is no longer alive. Spawned entities receive their components
// when the command queue is applied, so the code here checks each component lookup and either
// skips a missing one or queues an insert.
FrameValues frame_values(float game_time, float dt, float elapsed) {
  FrameValues f;
  f.t = game_time;
  f.dt = dt;
  f.elapsed = elapsed;
  // These smoothing shares are capped at 1 so that a long frame lands on the target instead of
  // overshooting it: dt 0.05 gives 0.4 and 0.25, dt 0.5 gives 1 for both.
  f.s8 = std::min(8.0f * dt, 1.0f);
  f.s5 = std::min(5.0f * dt, 1.0f);
  f.gather_spin = yaw(22.0f * game_time);
  f.build_spin = yaw(3.0f * game_time);
  f.build_pulse = 0.35f + 0.06f * std::sin(31.0f * game_time);
  return f;
}

void set_visibility(ecs::World& world, ecs::Entity e, render::Visibility v) {
  if (auto* cur = world.get<render::Visibility>(e)) {
    if (*cur != v) *cur = v;
  } else if (world.alive(e)) {
    // Not there yet: queued after the components of its spawn, so that a
    // hidden unit does not show for the frame on which it appears.
    world.commands().insert(e, v);
  }
}

bool event_shown(const SimEvent& ev, const Sim& sim) {
  if (ev.kind == SimEvent::Marker || sim.reveal_all != 0 || sim.showcase != 0) return true;
  const bool line = ev.kind == SimEvent::Beam;
  // Only fog level 2 passes. An event that fails here is dropped, not postponed, because
  // sync_events clears the whole list.
  return fog_at(sim.fog, line ? ev.f[3] : ev.f[0], line ? ev.f[5] : ev.f[2]) == 2;
}

namespace {

// The despawns are queued while the record is replaced at once, so no slot, ghost handle or cached
// table pointer survives into the new match. Storing the new counter keeps the next frame from
// resetting again.
void reset_match(SyncCtx& ctx, uint32_t match_counter) {
  for (ecs::Entity e : ctx.world.query<MatchObj>().entities()) ctx.commands.despawn_recursive(e);
  ctx.visuals = Visuals{};
  ctx.visuals.match_counter = match_counter;
}

// The unit's model turns to face it and rises to its visual height.
render::Transform unit_transform(const Unit& u, float y) {
  render::Transform t;
  t.translation = {u.x, y, u.z};
  // The bank is applied first, about the model's own z axis, and the yaw second, so the unit rolls
  // about its forward direction whichever way it faces.
  t.rotation = yaw(u.facing) * axis_angle({0, 0, 1}, u.bank);
  return t;
}

// Erasing the table entries leaves slot.intensity and slot.walk dangling, so the caller must
// discard the slot right after this call. The beam, work tip and shield have handles of their own
// and are despawned besides the root.
void despawn_slot(SyncCtx& ctx, ObjSlot& slot) {
  ctx.visuals.intensity.erase(slot.root);
  ctx.visuals.walk.erase(slot.root);
  ctx.commands.despawn_recursive(slot.root);
  for (auto e : {slot.beam, slot.work_tip, slot.shield})
    if (e) ctx.commands.despawn_recursive(*e);
}

uint8_t colour_index(const Unit& u) {
  // Without an override the low three bits of the owner pick the colour, which keeps it in 0..7:
  // owner 9 gets colour 1.
  return u.colour_override == 1 ? u.colour_index : static_cast<uint8_t>(u.owner & 7);
}

// Returns nothing when the faction has no design for this kind; the slot then stays empty and
// sync_units asks again next frame. The inserts on the root must follow spawn_model, which queues
// the entity's own components first.
std::optional<ObjSlot> first_sight(SyncCtx& ctx, const Unit& u) {
  const auto* design = ctx.models.find(u.faction, u.kind);
  if (!design) return std::nullopt;
  const uint8_t colour = colour_index(u);
  SpawnedModel m = spawn_model(ctx.commands, *design, ctx.mats, ModelLook{u.faction, true, colour, {}},
                               ctx.fallback);
  if (u.is_building()) {
    BuildSite site;
    site.progress = u.build_progress;
    site.radius = u.radius;
    site.player_colour = true;
    site.colour = colour;
    site.complete = u.complete != 0;
    site.decorated = false;
    site.faction = u.faction;
    ctx.commands.insert(m.root, std::move(site));
    // A building's root stands at y = 0; the -4 from visual_height is not used for its placement.
    ctx.commands.insert(m.root, render::Transform::from_xyz(u.x, 0.0f, u.z));
  } else {
    ctx.commands.insert(m.root, unit_transform(u, visual_height(u, ctx.f.t)));
  }
  ObjSlot slot;
  slot.turret_limbs = std::move(m.mounts);
  slot.root = m.root;
  slot.aim = m.aim;
  return slot;
}

void turn_turrets(SyncCtx& ctx, const Unit& u, const ObjSlot& slot, float y) {
  const std::optional<glm::vec3> target = turret_target(ctx.sim, u);
  const glm::vec3 pos{u.x, y, u.z};
  for (const auto& [limb, rest] : slot.turret_limbs) {
    auto* t = ctx.world.get<render::Transform>(limb);
    const auto* mount = ctx.world.get<TurretMount>(limb);
    // Limbs spawned this frame have no components yet and are skipped until the queue has been
    // applied.
    if (!t || !mount) continue;
    const float angle = turret_angle(u, pos, {rest[0], rest[1], rest[2]}, target, mount->phase, mount->rate,
                                     mount->amplitude, ctx.f.elapsed);
    // Turns the limb part of the way each frame, a quarter of the remaining angle at dt 0.05, so a
    // new target does not make the turret jump.
    t->rotation = slerp_short(t->rotation, yaw(angle), ctx.f.s5);
  }
}

}  // namespace

namespace detail {

void sync_units(SyncCtx& ctx) {
  auto& slots = ctx.visuals.slots;
  // Slot i belongs to unit i, so appending empty slots leaves the existing pairs intact.
  if (slots.size() < ctx.sim.units.size()) slots.resize(ctx.sim.units.size());
  for (size_t i = 0; i < ctx.sim.units.size(); ++i) {
    const Unit& u = ctx.sim.units[i];
    auto& slot = slots[i];
    if (u.alive != 1) {
      if (slot) {
        despawn_slot(ctx, *slot);
        // Emptying the slot makes the despawn happen once, and a unit later alive at this index
        // gets a new model.
        slot.reset();
      }
      continue;
    }
    if (!slot) {
      slot = first_sight(ctx, u);
      if (!slot) continue;
    }
    const bool shown = unit_shown(u, ctx.sim.local_player);
    const float y = visual_height(u, ctx.f.t);
    const bool building = u.is_building();
    if (!building) {
      // intensity_target divides by dt, so a frame without time leaves both the intensity and
      // prev_speed untouched. The walk values still advance below, since the action progress
      // depends on game time.
      if (ctx.f.dt > 0.0f) {
        const float forward = forward_speed(u);
        const float target = intensity_target(u, forward, slot->prev_speed, ctx.f.dt);
        // Must come after the target is computed, which needs the speed of the frame before.
        slot->prev_speed = forward;
        // The first lookup creates the entry at 0; later frames use the pointer and skip the hash
        // lookup.
        if (!slot->intensity) slot->intensity = &ctx.visuals.intensity[slot->root];
        *slot->intensity = approach_intensity(*slot->intensity, target, ctx.f.dt);
      }
      if (!slot->walk) slot->walk = &ctx.visuals.walk[slot->root];
      advance_walk(*slot->walk, u, ctx.f.t, ctx.f.dt);
    }
    // On the frame of first sight this finds nothing, and the transform queued by first_sight
    // places the model instead.
    if (auto* t = ctx.world.get<render::Transform>(slot->root)) {
      if (building) {
        // Only x and z are written for a building, so a height set elsewhere on its root is kept.
        t->rotation = glm::quat(1, 0, 0, 0);
        t->translation.x = u.x;
        t->translation.z = u.z;
      } else {
        *t = unit_transform(u, y);
      }
      t->scale = glm::vec3(1.0f);
    }
    set_visibility(ctx.world, slot->root, shown ? render::Visibility::Visible : render::Visibility::Hidden);
    if (!slot->turret_limbs.empty()) turn_turrets(ctx, u, *slot, y);
    // The root of a mobile unit already carries the facing, so it is subtracted: turret yaw 1.5
    // with facing 1.0 leaves 0.5 for the limb.
    if (slot->aim)
      if (auto* t = ctx.world.get<render::Transform>(*slot->aim)) t->rotation = yaw(u.turret_yaw - u.facing);
    sync_attachments(ctx, u, *slot, shown, y);
  }
}

void sync_events(SyncCtx& ctx) {
  auto& events = ctx.scratch.events;
  events.clear();
  // Swapping hands the game the cleared buffer with its capacity, so both lists reuse their
  // memory.
  std::swap(events, ctx.sim.events);  // the game's list is left empty
  for (const SimEvent& ev : events)
    if (event_shown(ev, ctx.sim)) spawn_event_fx(ctx.commands, ctx.prims, ctx.mats, ctx.sprites, ctx.materials, ev);
  events.clear();
}

void sync_ghost(SyncCtx& ctx) {
  Visuals& v = ctx.visuals;
  const uint8_t k = ctx.placing;
  if (k != v.ghost_kind) {
    if (v.ghost_kind != kNoGhost) ctx.commands.despawn_recursive(v.ghost);
    // Cleared before the new spawn is tried: with no valid player or no design the old handle is
    // not used again, and the attempt repeats next frame.
    v.ghost_kind = kNoGhost;
    if (k != kNoGhost && ctx.sim.valid_player(ctx.sim.local_player)) {
      const uint8_t faction = ctx.sim.players[ctx.sim.local_player].faction;
      if (const auto* design = ctx.models.find(faction, k)) {
        v.ghost = spawn_model(ctx.commands, *design, ctx.mats, ModelLook{faction, false, 0, ctx.mats.ghost},
                              ctx.fallback)
                      .root;
        v.ghost_kind = k;
      }
    }
  }
  // While the cursor has no ground point the ghost stays where it was. A ghost spawned this frame
  // has no transform to edit, so its position is queued.
  if (v.ghost_kind != kNoGhost && ctx.cursor_ground) {
    if (auto* t = ctx.world.get<render::Transform>(v.ghost))
      t->translation = {ctx.cursor_ground->x, 0.0f, ctx.cursor_ground->y};
    else
      ctx.commands.insert(v.ghost, render::Transform::from_xyz(ctx.cursor_ground->x, 0.0f, ctx.cursor_ground->y));
  }
}

}  // namespace detail

void sync_frame(SyncCtx& ctx, uint32_t match_counter) {
  // This has to come first: slots are matched by index alone, and old ones would tie the last
  // match's models to new units.
  if (ctx.visuals.stale(match_counter)) reset_match(ctx, match_counter);
  detail::sync_units(ctx);
  detail::sync_nodes(ctx);
  detail::sync_projectiles(ctx);
  detail::sync_events(ctx);
  detail::sync_ghost(ctx);
}

void sync_world(ecs::World& world) {
  auto* game = &world.resource<GameRes>();
  if (!world.has_resource<SyncScratch>()) world.insert_resource(SyncScratch{});
  auto& scratch = world.resource<SyncScratch>();
  const ecs::Time& time = world.resource<ecs::Time>();

  // The world view alone (its benchmark) runs without the input's and the
  // pause's state: no placement ghost, never paused; its tests without the
  // effect sprites.
  static const textures::FxTex kNoSprites;
  const auto* sprites = world.try_resource<textures::FxTex>();
  const auto* paused = world.try_resource<Paused>();
  const auto* input = world.try_resource<input::InputState>();
  // The initialisers are positional and must keep the order in which SyncCtx declares its members.
  SyncCtx ctx{world,
              world.commands(),
              game->sim,
              world.resource<Visuals>(),
              world.resource<SceneModels>(),  // the scene's set-up made these three
              world.resource<models::Mats>(),
              world.resource<models::Prims>(),
              sprites ? *sprites : kNoSprites,
              world.resource<render::Assets<render::StandardMaterial>>(),
              world.resource<render::DefaultAssets>().material,
              scratch,
              frame_values(game->sim.time, time.delta, static_cast<float>(time.elapsed)),
              input ? input->build_kind : input::kNoPlacement,
              input ? input->cursor_ground : std::nullopt,
              paused && paused->value};
  auto* profile = world.try_resource<SyncProfile>();
  if (!profile || !profile->enabled) {
    sync_frame(ctx, game->match_counter);
    return;
  }
  const auto t0 = std::chrono::steady_clock::now();
  sync_frame(ctx, game->match_counter);
  // The time covers sync_frame alone, not the gathering of resources above.
  profile->last_ms = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace brunvalder::world
