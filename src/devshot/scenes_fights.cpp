// Staged fights on the first built-in map: the attack acknowledgement of a
// selected unit ("ton"), heavy riders of three factions in range ("feuer"),
// ranged units and guns against attackers and a flyer ("waffen"), and the
// heroes using both abilities ("helden").
#include <array>
#include <cmath>

#include "devshot/rules.h"
#include "devshot/scenes.h"
#include "input/input.h"
#include "maps/maps.h"
#include "sim/abilities.h"
#include "sim/new_game.h"
#include "sim/spawn.h"

namespace brunvalder::devshot {

namespace {

// Builds small battles at fixed coordinates and photographs them on a timetable. Each scene waits
// one second in step 0, installs the game its builder returns, then compares the clock with the
// time its current step is due. The camera is set again in every frame, outside the steps, so the
// view stays put while the fight runs. Where the clock is not restarted, the times count from the
// start of the scene, so changing one means checking those after it.
Sim first_map_game(const AiSettings& ai, Faction computer, uint64_t seed) {
  return quick_start(faction::Menschen, computer, ai, seed, maps::builtin_maps()[0]);
}

// Returns the index of the new unit so that callers can still change its hit points or damage, or
// name it as a target.
Index spawn_order(Sim& sim, Index player, Faction f, UnitKind k, float x, float z, Order order) {
  const Index i = spawn_unit(sim, player, f, k, x, z);
  sim.units[i].order = order;
  return i;
}

// Three columns of six units, 9 apart along z and centred by the 2.5: offsets run from -22.5 to
// 22.5. The third group is shifted by 50, so its units stand at z 27.5 to 72.5.
Sim ton_game(const AiSettings& ai) {
  constexpr std::array<UnitKind, 6> kKinds = {kind::Fighter, kind::Fighter, kind::Frigate,
                                              kind::Heavy,   kind::Torpedo, kind::Cruiser};
  struct Group {
    Index player;
    Faction faction;
    float x, dz;
  };
  constexpr std::array<Group, 3> kGroups = {{{0, 0, -45.0f, 0.0f}, {1, 2, 45.0f, 0.0f}, {1, 1, 0.0f, 50.0f}}};
  Sim sim = first_map_game(ai, faction::Elfen, 8);
  for (const Group& g : kGroups)
    for (size_t i = 0; i < kKinds.size(); ++i)
      spawn_unit(sim, g.player, g.faction, kKinds[i], g.x, (float(i) - 2.5f) * 9.0f + g.dz);
  return sim;
}

Sim feuer_game(const AiSettings& ai) {
  Sim sim = first_map_game(ai, faction::Elfen, 99);
  // Each pass adds one rider per faction: the two columns at x -160 and -140 face each other 20
  // apart, and the Orks form a row along x at z -170. For i = 2 the columns get z -146 and the row
  // gets x -147.
  for (int i = 0; i < 4; ++i) {
    const float fi = float(i);
    spawn_order(sim, 0, faction::Menschen, kind::Heavy, -160.0f, 7.0f * fi - 160.0f, OrderHold{});
    spawn_order(sim, 1, faction::Elfen, kind::Heavy, -140.0f, 7.0f * fi - 160.0f, OrderHold{});
    spawn_order(sim, 0, faction::Orks, kind::Heavy, 6.0f * fi - 159.0f, -170.0f, OrderHold{});
  }
  return sim;
}

// Two enemy buildings side by side under attack by a ring of riders and
// archers, one own damaged building beside them: many bars close together.
Sim belagerung_game(const AiSettings& ai) {
  Sim sim = first_map_game(ai, faction::Elfen, 99);
  const Index barracks = spawn_building(sim, 1, faction::Elfen, kind::Yard, -150.0f, -150.0f, true);
  const Index depot = spawn_building(sim, 1, faction::Elfen, kind::Depot, -128.0f, -150.0f, true);
  const Index own = spawn_building(sim, 0, faction::Menschen, kind::Depot, -150.0f, -124.0f, true);
  sim.units[own].hp *= 0.5f;
  // The parity of i picks both target and kind, and every third attacker is an Ork. With i = 3 an
  // Ork Heavy goes to the barracks at angle 1.8, about (-2.0, 8.8) from its centre. The last angle
  // is 5.4, short of a full turn, so no two attackers of one building share a spot.
  for (int i = 0; i < 10; ++i) {
    const float a = 0.6f * float(i);
    const Index target = i % 2 ? barracks : depot;
    const float cx = sim.units[target].x, cz = sim.units[target].z;
    const Index u = spawn_order(sim, 0, i % 3 ? faction::Menschen : faction::Orks, i % 2 ? kind::Heavy : kind::Frigate,
                                cx + 9.0f * std::cos(a), cz + 9.0f * std::sin(a), OrderAttackUnit{target});
    sim.units[u].hp *= 0.7f;
  }
  return sim;
}

Sim waffen_game(const AiSettings& ai) {
  Sim sim = first_map_game(ai, faction::Elfen, 99);
  for (int i = 0; i < 4; ++i) {
    const float z = 5.0f * float(i) - 157.5f;
    spawn_order(sim, 0, faction::Menschen, kind::Frigate, -166.0f, z, OrderHold{});
    spawn_order(sim, 0, faction::Orks, kind::Frigate, -164.0f, z - 22.0f, OrderHold{});
    // Each attacker starts 30 away and heads for the spot of the Menschen Frigate in its own row,
    // so z must stay the same in both orders.
    spawn_order(sim, 1, faction::Elfen, kind::Fighter, -136.0f, z, OrderAttackMove{-166.0f, z, 0});
  }
  spawn_order(sim, 0, faction::Menschen, kind::Cruiser, -180.0f, -138.0f, OrderHold{});
  spawn_order(sim, 0, faction::Orks, kind::Cruiser, -180.0f, -170.0f, OrderHold{});
  spawn_order(sim, 1, faction::Elfen, kind::Capital, -130.0f, -140.0f, OrderHold{});
  return sim;
}

// Nobody deals damage: the heroes' friends start wounded, their enemies stand by.
Sim helden_game(const AiSettings& ai) {
  Sim sim = first_map_game(ai, faction::Orks, 99);
  // One group per faction, centred at x -180, -150 and -120. The fighters stand at -5, 0 and +5
  // from their hero's x, friends 7 away on one side in z and enemies 8 away on the other.
  for (Faction j = 0; j < 3; ++j) {
    const float b = (float(j) - 1.0f) * 30.0f;
    const Index hero = spawn_order(sim, 0, j, kind::Hero, b - 150.0f, -150.0f, OrderHold{});
    sim.units[hero].damage = 0.0f;
    for (int k = 0; k < 3; ++k) {
      const float x = b - 155.0f + 5.0f * float(k);
      const Index friend_ = spawn_order(sim, 0, j, kind::Fighter, x, -157.0f, OrderHold{});
      sim.units[friend_].damage = 0.0f;
      sim.units[friend_].hp *= 0.4f;
      const Index enemy = spawn_order(sim, 1, faction::Menschen, kind::Fighter, x, -142.0f, OrderHold{});
      sim.units[enemy].damage = 0.0f;
    }
  }
  return sim;
}

// Covers the living heroes of every owner, not just those of player 0. The indices are collected
// before the first ability is used.
void use_abilities(Sim& sim, uint8_t ability) {
  for (Index h : hero_indices(sim)) use_hero_ability(sim, h, ability);
}

}  // namespace

void scene_ton(Dev& d) {
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next();
    d.install(ton_game(d.ai()));
    d.reset_input();
  }
  d.camera(0.0f, 0.0f, 15.0f, 0.0f, 1.0f, 170.0f);
  if (d.step() == 1 && d.clock() > 3.0f) {
    Sim& sim = d.sim();
    // Selects only the first living Cruiser of player 0. The selection list and the unit's own
    // flag are two records of the same fact and have to be set together.
    for (Index i = 0; i < sim.units.size(); ++i) {
      Unit& u = sim.units[i];
      if (u.alive && u.owner == 0 && u.kind == kind::Cruiser) {
        sim.selection = {i};
        u.selected = 1;
        break;
      }
    }
    d.next();
  } else if (d.step() == 2 && d.clock() > 5.0f) {
    // The sound system hears the cue later in this frame.
    d.input().order_cue = input::kCueAttack;
    d.next();
  } else if (d.step() == 3 && d.clock() > 7.0f) {
    d.shot("_ton.png");
    d.next();
  } else if (d.step() == 4 && d.clock() > 11.0f) {
    d.exit();
  }
}

void scene_feuer(Dev& d) {
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next();
    d.install(feuer_game(d.ai()));
  }
  d.camera(-158.0f, 0.0f, -150.0f, -0.9f, 0.7f, 30.0f);
  // The step number doubles as picture number and as factor for the due time: pictures at 3.7, 4.4
  // and 5.1 seconds, then the exit after 7.
  if (d.step() >= 1 && d.step() <= 3 && d.clock() > 0.7f * float(d.step()) + 3.0f) {
    d.numbered_shot("_feuer", d.step());
    d.next();
  } else if (d.step() >= 4 && d.clock() > 7.0f) {
    d.exit();
  }
}

void scene_belagerung(Dev& d) {
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next();
    d.install(belagerung_game(d.ai()));
  }
  d.camera(-140.0f, 0.0f, -146.0f, -0.9f, 0.9f, 75.0f);
  // Due at 4, 6 and 8 seconds, counted from the start of the scene because step 0 leaves the clock
  // running.
  if (d.step() >= 1 && d.step() <= 3 && d.clock() > 2.0f * float(d.step()) + 2.0f) {
    d.numbered_shot("_belagerung", d.step());
    d.next();
  } else if (d.step() >= 4 && d.clock() > 9.0f) {
    d.exit();
  }
}

void scene_waffen(Dev& d) {
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next(true);
    d.install(waffen_game(d.ai()));
  }
  d.camera(-150.0f, 0.0f, -155.0f, -1.2f, 0.6f, 55.0f);
  // Step 0 restarted the clock here, so 2.4, 3.3 and 4.2 seconds count from the installation of
  // the game.
  if (d.step() >= 1 && d.step() <= 3 && d.clock() > 0.9f * float(d.step()) + 1.5f) {
    d.numbered_shot("_waffen", d.step());
    d.next();
  } else if (d.step() >= 4 && d.clock() > 6.0f) {
    d.exit();
  }
}

void scene_helden(Dev& d) {
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next(true);
    d.install(helden_game(d.ai()));
  }
  d.camera(-150.0f, 0.0f, -150.0f, 0.0f, 0.75f, 85.0f);
  // Fetched after the installation above, so the steps work on the staged game.
  Sim& sim = d.sim();
  switch (d.step()) {
    case 1:
      if (d.clock() > 2.0f) {
        d.numbered_shot("_helden", 1);  // before the abilities of this frame
        use_abilities(sim, 0);
        d.next(true);
      }
      break;
    case 2:
      // A quarter of a second after the first ability, since the previous step restarted the
      // clock. The second ability is photographed with the same delay.
      if (d.clock() > 0.25f) {
        d.numbered_shot("_helden", 2);
        d.next(true);
      }
      break;
    case 3:
      if (d.clock() > 2.0f) {
        use_abilities(sim, 1);
        d.next(true);
      }
      break;
    case 4:
      if (d.clock() > 0.25f) {
        d.numbered_shot("_helden", 3);
        d.next(true);
      }
      break;
    case 5:
      if (d.clock() > 1.0f) d.exit();
      break;
    default:
      break;
  }
}

}  // namespace brunvalder::devshot
