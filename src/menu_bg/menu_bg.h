// The live battle behind the main menu: four computer players on a random
// built-in map, with almost every research done, large armies sent at each
// other, reinforcements every 28 s and a fresh battle once a team has won or
// 420 s of game time have passed. It is an ordinary match in GameRes, marked
// by the Sim's menu_battle flag; in the menu this module steps it itself and
// lets the camera drift to the largest fight.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ecs/world.h"
#include "input/input.h"
#include "phase/phase.h"
#include "sim/sim.h"

namespace brunvalder::menu_bg {

// One row of a demo army: kind and count at factor 1.
struct ArmyRow {
  UnitKind kind;
  uint32_t count;
};
inline constexpr std::array<ArmyRow, 10> kDemoArmy = {{
    { 2, 6},
    { 4, 4},
    {17, 2},
    {18, 1},
    { 3, 3},
    { 5, 2},
    { 6, 1},
    { 7, 1},
    { 8, 1},
    {19, 1},
}};

// Computer players of the battle: fastest reaction, attacking at once, rich.
//                                          reaktion angriff einkommen armee aggr. exp. vert.
inline constexpr AiSettings kBattleAi = {3, 0, 300, 200, 3, 1, 1};

inline constexpr float kReinforceEvery = 28.0f;
inline constexpr float kBattleLength = 420.0f;
inline constexpr float kScanEvery = 9.0f;

// A complete battle, ready to be ticked, with menu_battle and reveal_all set.
// The same seed gives the same battle.
Sim start_menu_battle(uint64_t seed);

// Spawns one army for player p in a spiral around (x0, z0), `factor` times the
// demo table, and sends it to attack.
void spawn_demo_army(Sim& sim, Index p, float x0, float z0, float factor);

// Attack-moves the units to the nearest enemy (buildings count as nearer);
// nothing for an empty list or without an enemy.
void send_demo_attack(Sim& sim, Index p, const std::vector<Index>& units);

// The menu system's own state.
struct BgState {
  uint64_t restarts = 0;
  std::optional<Vec2> focus;  // centre of the fight the camera follows
  float reinforce_timer = 0.0f;
  float scan_timer = 0.0f;
};

// What one frame did.
struct FrameReport {
  uint32_t ticks = 0;
  bool reinforced = false;    // the reinforcement time came
  size_t reinforcements = 0;  // units it spawned
  bool restarted = false;
  float ended_at = 0.0f;    // when restarted: the old battle's game time
  bool ended_decided = false;  // when restarted: the old battle had a winner
};

// One frame of the menu battle; nothing unless the phase is the menu and the
// current match is a menu battle.
FrameReport step_menu_battle(GameRes& game, input::CamState& cam, BgState& state, Phase phase,
                             float delta, double elapsed);

inline constexpr const char* kMenuBgSystem = "brunvalder::menu_bg::menu_bg_system";

// The per-frame system over GameRes, CamState, Phase and the frame clock.
class MenuBgSystem {
 public:
  void operator()(ecs::World& world);
  const BgState& state() const { return state_; }

 private:
  BgState state_;
};

}  // namespace brunvalder::menu_bg
