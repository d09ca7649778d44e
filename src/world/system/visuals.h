// The world view's link between the game state and the scene: which scene
// entities show which unit, resource node and projectile, the placement ghost,
// and the per-model animation values that must survive from frame to frame.
// World synchronisation is its only writer; it empties the record whenever
// the match counter of the game state moves on.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/ecs/world.h"

namespace brunvalder::world {

struct WalkState;

// The scene of one unit.
struct ObjSlot {
  std::vector<std::pair<ecs::Entity, std::array<float, 3>>> turret_limbs;  // with rest position
  ecs::Entity root;
  std::optional<ecs::Entity> aim;       // turned to the unit's aim angle
  std::optional<ecs::Entity> beam;      // work beam while gathering or building
  std::optional<ecs::Entity> work_tip;
  std::optional<ecs::Entity> shield;
  float emission_timer = 0.0f;          // until the next work particle
  float prev_speed = 0.0f;              // forward speed of the previous frame
  // The root's entries in Visuals::intensity and Visuals::walk, found once:
  // the tables keep their elements in place and drop them only with the slot.
  float* intensity = nullptr;
  WalkState* walk = nullptr;
};

// The scene of one resource node.
struct NodeSlot {
  std::vector<ecs::Entity> pieces;
  ecs::Entity root;
};

// Per-model walk values, read by the limb animation.
struct WalkState {
  float speed = 0.0f;     // smoothed, world units per second
  float phase = 0.0f;     // walk cycles, grows without bound
  float action = 1.0f;    // 0 at a strike, growing past 1 afterwards
};

inline constexpr uint8_t kNoGhost = 255;

struct EntityHash {
  size_t operator()(ecs::Entity e) const noexcept { return std::hash<uint64_t>{}(e.bits()); }
};

// The per-model tables are looked up once per limb every frame and never
// walked (the unit's own slot keeps its entries); the projectile table is
// walked in id order. Node-based maps: an entry stays where it is until it is
// erased, which happens only when its unit's slot goes.
struct Visuals {
  std::vector<std::optional<ObjSlot>> slots;         // entry i: unit i of the game state
  std::vector<std::optional<NodeSlot>> node_slots;   // entry i: resource node i
  ecs::Entity ghost;                                 // meaningful while ghost_kind != 255
  uint8_t ghost_kind = kNoGhost;
  std::map<uint64_t, ecs::Entity> projectiles;       // projectile id -> visual root
  std::unordered_map<ecs::Entity, float, EntityHash> intensity;      // model root -> effect level 0..1
  std::unordered_map<ecs::Entity, WalkState, EntityHash> walk;       // model root -> walk values
  uint32_t match_counter = 0;                        // the match the tables belong to

  // True when the tables belong to another match than `counter`; the game
  // state starts at 1, so the first frame always resets.
  bool stale(uint32_t counter) const;
};

}  // namespace brunvalder::world
