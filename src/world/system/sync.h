// World synchronisation: every frame the scene is made to show the game
// state. One model per living unit and building, moved, turned, animated and
// hidden under fog of war; work beams and shield bubbles; resource nodes;
// projectiles in flight; the effects of the game's events; the ghost of the
// building being placed. Its only change to the game state is that it
// empties the event list (the sound system reads the list before it).
#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/ecs/world.h"
#include "engine/render/render.h"
#include "models/gpu_models.h"
#include "sim/sim.h"
#include "world/system/components.h"
#include "world/system/fx.h"
#include "world/system/visuals.h"

namespace brunvalder::world {

// Values computed once per frame.
struct FrameValues {
  float t = 0.0f;        // game time
  float dt = 0.0f;       // frame time
  float elapsed = 0.0f;  // seconds since start-up
  float s8 = 0.0f, s5 = 0.0f;
  glm::quat gather_spin{1, 0, 0, 0};
  glm::quat build_spin{1, 0, 0, 0};
  float build_pulse = 0.0f;
};
FrameValues frame_values(float game_time, float dt, float elapsed);

// Buffers kept between frames so that a steady frame allocates nothing.
struct SyncScratch {
  std::vector<SimEvent> events;
  std::vector<uint64_t> seen_projectiles;
};

// What one frame of synchronisation works with.
struct SyncCtx {
  ecs::World& world;
  ecs::Commands& commands;
  Sim& sim;
  Visuals& visuals;
  const SceneModels& models;
  const models::Mats& mats;
  const models::Prims& prims;
  const textures::FxTex& sprites;
  render::Assets<render::StandardMaterial>& materials;
  const models::MaterialHandle& fallback;  // the renderer's default material
  SyncScratch& scratch;
  FrameValues f;
  uint8_t placing;                        // building kind being placed
  std::optional<glm::vec2> cursor_ground;  // (x, z)
  bool paused;  // no particles are emitted: they would pile up frozen
};

// Resource: when present and enabled, sync_world measures itself.
struct SyncProfile {
  bool enabled = false;
  float last_ms = 0.0f;
};

// One frame on a prepared context (the system gathers the resources).
void sync_frame(SyncCtx& ctx, uint32_t match_counter);

// The system: GameRes, Visuals, the scene models and palettes, the input's
// placement state and the frame clock.
void sync_world(ecs::World& world);

// Whether the local player sees an event: order markers always; others when
// the fog is off or the point (a beam's end) is visible now.
bool event_shown(const SimEvent& event, const Sim& sim);

// Writes the visibility only when it differs (a missing one counts as inherited).
void set_visibility(ecs::World& world, ecs::Entity e, render::Visibility v);

// Pieces of the frame, each in its own file.
namespace detail {
void sync_units(SyncCtx& ctx);
void sync_attachments(SyncCtx& ctx, const Unit& u, ObjSlot& slot, bool shown, float y);
void sync_nodes(SyncCtx& ctx);
void sync_projectiles(SyncCtx& ctx);
void sync_events(SyncCtx& ctx);
void sync_ghost(SyncCtx& ctx);
}  // namespace detail

}  // namespace brunvalder::world
