// Maps and matches rather than single objects: a map after five minutes of
// play ("gelaende"), four maps toward the horizon ("horizont"), a long match
// from seven viewpoints ("werbung") and the battle behind the main menu
// ("hintergrund").
#include <array>

#include "devshot/rules.h"
#include "devshot/scenes.h"
#include "input/input.h"
#include "maps/maps.h"
#include "sim/new_game.h"
#include "sim/tick.h"

namespace brunvalder::devshot {

namespace {

constexpr float kStep = 0.05f;
constexpr std::array<Faction, 4> PROMO_FACTIONS = {0, 2, 1, 2};
constexpr std::array<const char*, 4> HORIZON_MAPS = {"Oasenland", "Moorland", "Eisseen", "Lavakessel"};
constexpr std::array<float, 3> BACKGROUND_SHOT_TIMES = {22.0f, 30.0f, 38.0f};

// A built-in map by the name in BRUNVALDER_DEVMAP, else `fallback_name`; a
// name that is no built-in map gives the map at `fallback_index`.
maps::MapDef promo_map(const char* fallback_name, size_t fallback_index) {
  const auto list = maps::builtin_maps();
  const std::string name = env_text(kMapVar).value_or(fallback_name);
  return map_named(list, name).value_or(list[fallback_index]);
}

// Four computer players on four teams, fog off, `steps` simulated.
Sim promo_match(const AiSettings& ai, const maps::MapDef& map, uint64_t seed, uint64_t steps) {
  Sim sim = new_game(computer_slots_of(0, 4, PROMO_FACTIONS), ai, seed, map);
  sim.reveal_all = 1;
  for (uint64_t i = 0; i < steps; ++i) tick(sim, kStep);
  return sim;
}

struct Focus {
  float x = 0.0f, z = 0.0f;
};

Focus unit_focus(const Sim& sim, std::optional<Index> unit) {
  if (!unit) return {};
  return {sim.units[*unit].x, sim.units[*unit].z};
}

// Row `row` (1..7) of the promotion pictures, worked out from the match.
void promo_camera(Dev& d, uint64_t row) {
  const Sim& sim = d.sim();
  const float s = sim.effective_half_size();
  Focus f;
  float yaw = 0.0f, pitch = 0.0f, distance = 0.0f;
  switch (row) {
    case 1: yaw = 0.0f, pitch = 1.15f, distance = 2.0f * s; break;
    case 2: f = unit_focus(sim, first_hq(sim, 0)), yaw = 0.6f, pitch = 0.7f, distance = 95.0f; break;
    case 3: f = unit_focus(sim, first_hq(sim, 1)), yaw = 2.2f, pitch = 0.72f, distance = 90.0f; break;
    case 4: f = unit_focus(sim, first_hq(sim, 2)), yaw = 4.0f, pitch = 0.7f, distance = 95.0f; break;
    case 5: f = unit_focus(sim, busiest_unit(sim)), yaw = 1.1f, pitch = 0.6f, distance = 105.0f; break;
    case 6:
      if (!sim.swamps.empty()) f = {sim.swamps.front().x, sim.swamps.front().z};
      yaw = 0.4f, pitch = 0.75f, distance = 150.0f;
      break;
    default: yaw = 0.5f, pitch = 0.42f, distance = 1.15f * s; break;
  }
  d.camera(f.x, 0.0f, f.z, yaw, pitch, distance);
}

// The first moor, else the first poison swamp, else the first wall or water
// segment; the camera stays where it is on a map without any of them.
void terrain_feature_camera(Dev& d) {
  const Sim& sim = d.sim();
  if (!sim.moors.empty()) {
    d.camera(sim.moors.front().x, 0.0f, sim.moors.front().z, 0.7f, 0.8f, 170.0f);
  } else if (!sim.swamps.empty()) {
    d.camera(sim.swamps.front().x, 0.0f, sim.swamps.front().z, 0.7f, 0.8f, 170.0f);
  } else if (!sim.barriers.empty()) {
    const Segment& w = sim.barriers.front();
    d.camera((w.x0 + w.x1) * 0.5f, 0.0f, (w.z0 + w.z1) * 0.5f, 0.7f, 0.75f, 110.0f);
  }
}

}  // namespace

void scene_gelaende(Dev& d) {
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next();
    d.install(promo_match(d.ai(), promo_map("Lavakessel", 2), 4, 6000));
  }
  if (d.step() == 0) return;
  const float s = d.sim().effective_half_size();
  if (d.step() <= 2)
    d.camera(0.0f, 0.0f, 0.0f, 0.0f, 1.2f, 2.05f * s);
  else if (d.step() == 5)
    d.camera(0.0f, 0.0f, 0.0f, 0.4f, 0.55f, 1.2f * s);
  else
    terrain_feature_camera(d);

  if (d.step() == 1 && d.clock() > 4.0f) {
    d.shot("_gelaende1.png");
    d.state.step = 3;  // step 2 is never used
  } else if (d.step() == 3 && d.clock() > 6.0f) {
    d.shot("_gelaende2.png");
    d.next();
  } else if (d.step() == 4 && d.clock() > 7.0f) {
    d.next();
  } else if (d.step() == 5 && d.clock() > 9.0f) {
    d.shot("_gelaende3.png");
    d.next();
  } else if (d.step() == 6 && d.clock() > 10.5f) {
    d.exit();
  }
}

void scene_horizont(Dev& d) {
  const uint64_t i = d.step() / 2;
  if (d.step() >= 8) {
    if (d.clock() > 1.0f) d.exit();
    return;
  }
  if (d.step() % 2 == 0 && d.clock() > 1.0f) {
    const auto list = maps::builtin_maps();
    const maps::MapDef map = map_named(list, HORIZON_MAPS[i]).value_or(list[0]);
    Sim sim = quick_start(faction::Menschen, faction::Orks, d.ai(), 7, map);
    sim.reveal_all = 1;
    sim.ai_enabled = 0;
    const Vec2 start = sim.starts.empty() ? Vec2{} : sim.starts.front();
    d.cam().focus = {0.6f * start.x, 0.0f, 0.6f * start.z};
    d.install(std::move(sim));
    d.next(true);
  }
  if (d.step() == 0) return;
  auto& cam = d.cam();
  cam.yaw = 0.8f;
  cam.pitch = 0.55f;
  cam.distance = cam.target_distance = 230.0f;
  if (d.step() % 2 == 1 && d.clock() > 2.5f) {
    d.numbered_shot("_horizont", i + 1);
    d.next(true);
  }
}

void scene_werbung(Dev& d) {
  d.sim().notices.clear();
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next();
    const auto minutes = env_text(kMinVar);
    Sim sim = promo_match(d.ai(), promo_map("Moorland", 1), 17,
                          promo_steps(minutes ? std::optional<std::string_view>(*minutes) : std::nullopt));
    sim.notices.clear();
    d.install(std::move(sim));
    d.reset_input();
    d.clock() = 0.0f;
  }
  if (d.step() >= 1 && d.step() <= 7) {
    promo_camera(d, d.step());
    if (d.clock() > 2.2f) {
      d.numbered_shot("_w", d.step());
      d.next(true);
    }
  } else if (d.step() >= 8 && d.clock() > 1.5f) {
    d.exit();
  }
}

void scene_hintergrund(Dev& d) {
  if (d.step() < BACKGROUND_SHOT_TIMES.size()) {
    if (d.clock() > BACKGROUND_SHOT_TIMES[d.step()]) {
      d.numbered_shot("_hintergrund", d.step() + 1);
      d.next();
    }
  } else if (d.clock() > 40.0f) {
    d.exit();
  }
}

}  // namespace brunvalder::devshot
