// A world the whole sound system can run in: a main camera looking at the
// game, the primary window, the game state, phase, settings, input, camera
// record and frame clock, and a library of named fake clips.
#pragma once

#include <algorithm>
#include <set>

#include "engine/render/camera.h"
#include "engine/render/transform.h"
#include "engine/window/window.h"
#include "input/input.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "sound_fixture.h"
#include "world/main_cam.h"

namespace brunvalder::sound::testing {

namespace render = engine::render;

class GameWorld : public SoundWorld {
 public:
  SfxSystem system;
  ecs::Entity camera;

  GameWorld() {
    world.insert_resource(engine::window::Window{});
    world.insert_resource(GameRes{});
    world.insert_resource(Phase::Playing);
    world.insert_resource(settings::Settings{});
    world.insert_resource(input::InputState{});
    world.insert_resource(input::CamState{});
    world.insert_resource(ecs::Time{});
    game().sim.players.resize(2);
    game().sim.players[1].team = 1;
    std::fill(game().sim.fog.cells.begin(), game().sim.fog.cells.end(), uint8_t(2));
    camera = world.spawn_with(world::MainCam{}, render::Camera{}, render::Projection{}, look_at({0, 0, 0}));
  }

  static render::GlobalTransform look_at(glm::vec3 target, glm::vec3 eye = {0.0f, 150.0f, 150.0f}) {
    return render::GlobalTransform{render::Transform::from_translation(eye).look_at(target, {0, 1, 0}).matrix()};
  }

  GameRes& game() { return world.resource<GameRes>(); }
  Sim& sim() { return game().sim; }
  settings::Settings& settings() { return world.resource<settings::Settings>(); }
  input::InputState& input() { return world.resource<input::InputState>(); }

  Index unit(UnitKind k, Index owner = 0, Faction f = 0, bool complete = true) {
    Unit u;
    u.kind = k;
    u.owner = owner;
    u.faction = f;
    u.complete = complete;
    sim().units.push_back(u);
    return sim().units.size() - 1;
  }
  void select(std::vector<Index> units) { sim().selection = std::move(units); }

  // Runs one frame at frame-clock time `now`; returns the sounds it started.
  std::vector<Played> frame(float now) {
    if (!world.has_resource<Sfx>()) world.insert_resource(sfx);
    std::set<uint64_t> before;
    for (const auto& p : playing()) before.insert(p.entity.bits());
    world.resource<ecs::Time>().elapsed = now;
    system(world);
    std::vector<Played> started;
    for (const auto& p : playing())
      if (!before.count(p.entity.bits())) started.push_back(p);
    return started;
  }
  std::vector<std::string> frame_keys(float now) {
    std::vector<std::string> keys;
    for (const auto& p : frame(now)) keys.push_back(p.key);
    return keys;
  }

  // What the generator will say about a unit's selection line: the general
  // line when the next draw is below 0.3.
  std::string selection_line(Faction f, UnitKind k) const {
    uint32_t probe = system.state.rng_state ? system.state.rng_state : kRngSeed;
    return draw(probe) < 0.3f ? general_key(f) : sfx_voice_key(true, false, f, k);
  }
};

// Every clip key the sound system can ask for.
inline std::vector<std::string> all_keys() {
  std::set<std::string> keys;
  for (Faction f = 0; f < faction::Count; ++f) {
    keys.insert(general_key(f));
    for (UnitKind k = 0; k < kind::Count; ++k) {
      keys.insert(sfx_voice_key(true, false, f, k));
      keys.insert(sfx_voice_key(false, true, f, k));
      keys.insert(sfx_voice_key(false, false, f, k));
      if (is_building(k)) keys.insert(finished_key(f, k));
    }
    for (float size : {1.0f, 3.4f})
      for (uint8_t c = 0; c < 10; ++c) {
        Projectile p;
        p.faction = f, p.style = c, p.size = size;
        keys.insert(weapon_key(p));
      }
    for (uint8_t a = 0; a < 3; ++a) keys.insert(ability_key(a, f));
  }
  for (uint8_t c = 0; c < 10; ++c) keys.insert(std::string(hit_key(c)));
  for (float size : {0.5f, 1.0f, 2.0f, 4.0f}) keys.insert(std::string(explosion_key(size)));
  keys.insert("reparatur");
  return {keys.begin(), keys.end()};
}

}  // namespace brunvalder::sound::testing
