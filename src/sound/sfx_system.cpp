// The per-frame sound system: the frame gate, the voice lines, finished
// buildings, then the weapon and event sounds; and the plugin.
#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/transform.h"
#include "engine/window/window.h"
#include "input/input.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "sound/sound.h"
#include "world/main_cam.h"

namespace brunvalder::sound {

namespace {

namespace render = engine::render;

constexpr float kVoiceGap = 0.2f;           // a voice line within this of the last one is dropped
constexpr float kGeneralLineChance = 0.3f;  // selections that answer with the general line
constexpr float kVoiceVolume = 0.9f;

// Completed, living buildings: announced already or never to be.
std::set<Index> complete_buildings(const Sim& sim) {
  std::set<Index> out;
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    if (u.alive && u.is_building() && u.complete) out.insert(i);
  }
  return out;
}

// A quiet frame makes no sound and forgets everything that happened in it.
void reseed(SfxState& state, const GameRes& game) {
  // Marking current projectiles, selection and buildings as known keeps the next audible frame
  // from playing a burst of sounds for things that began during the silence.
  state.heard_projectiles.clear();
  for (const Projectile& p : game.sim.projectiles) state.heard_projectiles.insert(p.id);
  state.last_selection = game.sim.selection;
  state.match_generation = game.match_counter;
  state.announced_buildings = complete_buildings(game.sim);
}

// Only indices that were not selected before make a selection new.
bool selection_grew(const std::vector<Index>& before, const std::vector<Index>& now) {
  // With 3 and 5 selected before, narrowing to 5 is not new, but 5 and 7 is. An empty selection
  // gives false.
  return std::any_of(now.begin(), now.end(),
                     [&](Index i) { return std::find(before.begin(), before.end(), i) == before.end(); });
}

// Picks the key of the line to speak, or nothing. A move or attack cue takes precedence over a new
// selection, so a frame with both answers the order only, and a building given such a cue stays
// silent even if it was just selected.
std::optional<std::string> voice_line(const Sim& sim, SfxState& state, uint8_t cue, bool new_selection) {
  const auto who = speaker(sim);
  if (!who) return std::nullopt;
  const Unit& u = sim.units[*who];
  if (cue == input::kCueMove || cue == input::kCueAttack) {
    if (u.is_building()) return std::nullopt;
    return sfx_voice_key(false, cue == input::kCueAttack, u.faction, u.kind);
  }
  if (!new_selection) return std::nullopt;
  if (u.is_building()) {
    if (!u.complete) return std::nullopt;
    return sfx_voice_key(true, false, u.faction, u.kind);
  }
  std::string key = sfx_voice_key(true, false, u.faction, u.kind);
  // The random draw advances the state shared with play_sfx, and only for a newly selected unit
  // that is not a building.
  if (draw(state.rng_state) < kGeneralLineChance) key = general_key(u.faction);
  return key;
}

void speak(ecs::World& world, const Sfx& sfx, SfxState& state, const std::string& key, float g, float now) {
  // Dropped lines return before the running one is cut, so a quick series of clicks does not chop
  // up speech.
  if (!(now - state.last_voice_time > kVoiceGap)) return;
  // The running line is cut off even when the new key has no clip.
  auto& commands = world.commands();
  world.each<SfxPlaying>([&](ecs::Entity e, SfxPlaying& p) {
    if (p.voice) commands.despawn(e);
  });
  // The key gets no cooldown of its own because kVoiceGap already spaces the lines. The time is
  // stored only when a clip really started, so a key without clips does not hold back the next
  // line.
  if (play_sfx(commands, sfx, state, key, kVoiceVolume * g, 0.0f, 0.0f, now, true)) state.last_voice_time = now;
}

void announce_buildings(ecs::Commands& commands, const Sfx& sfx, SfxState& state, const GameRes& game, float g,
                        float now) {
  // Unit indices mean something else in a new match, so the set is rebuilt and buildings that are
  // already complete are not announced.
  if (game.match_counter != state.match_generation) {
    state.match_generation = game.match_counter;
    state.announced_buildings = complete_buildings(game.sim);
    return;
  }
  const Sim& sim = game.sim;
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    // The insert has to come last: an unfinished building must stay out of the set, or its
    // completion would go unheard. Buildings of other players are recorded too, without a sound.
    if (!u.alive || !u.is_building() || !u.complete || !state.announced_buildings.insert(i).second) continue;
    if (u.owner == sim.local_player)
      play_sfx(commands, sfx, state, finished_key(u.faction, u.kind), g, 0.0f, 0.5f, now, false);
  }
}

// The main camera's projection into logical window pixels.
Ear make_ear(ecs::World& world, ecs::Entity camera, const engine::window::Window& window, float distance) {
  Ear ear;
  ear.window = {window.width(), window.height()};
  ear.camera_distance = distance;
  // The closure holds the world by reference, so the ear must not outlive it; it is built anew for
  // each audible frame.
  ear.project = [&world, camera](glm::vec3 p) -> std::optional<glm::vec2> {
    auto px = render::world_to_viewport(world, camera, p);
    if (!px) return std::nullopt;
    // world_to_viewport counts from the camera's viewport corner.
    const auto* cam = world.get<render::Camera>(camera);
    const auto* win = world.try_resource<engine::window::Window>();
    if (cam && cam->viewport && win) {
      // The viewport corner is in physical pixels and is divided by the scale factor to match the
      // logical ones: a corner at x 200 with scale 2 shifts the point by 100.
      const auto vp = render::camera_viewport(*cam, {win->physical_width, win->physical_height});
      *px += glm::vec2(vp.position) / win->scale_factor();
    }
    return px;
  };
  return ear;
}

}  // namespace

void SfxSystem::operator()(ecs::World& world) {
  auto cameras = world.query<world::MainCam, render::Camera, render::GlobalTransform>().entities();
  // Nobody hears a run without a window or its camera.
  auto* window = world.try_resource<engine::window::Window>();
  if (cameras.size() != 1 || !window) return;
  auto* sfx = &world.resource<Sfx>();
  auto* game = &world.resource<GameRes>();
  auto* phase = &world.resource<Phase>();
  auto* settings = &world.resource<settings::Settings>();
  auto* input = &world.resource<input::InputState>();
  auto* cam_state = &world.resource<input::CamState>();
  auto* time = &world.resource<ecs::Time>();

  const float now = static_cast<float>(time->elapsed);
  // Zero serves as the mark for a generator that has not been seeded yet.
  if (state.rng_state == 0) state.rng_state = kRngSeed;
  const uint8_t cue = input->order_cue;
  // The cue is cleared before the quiet-frame test, so an order given while sound is off is not
  // answered later.
  input->order_cue = input::kCueNone;

  const float g = settings->ton_effekte;
  const Sim& sim = game->sim;
  // The negated test also treats a NaN volume as off.
  if (*phase != Phase::Playing || sim.editor_preview || !(g > 0.0f) || sim.players.empty()) {
    reseed(state, *game);
    return;
  }

  uint32_t playing = 0;
  // Effects still running from earlier frames count towards kEffectCap; voice lines do not.
  world.each<SfxPlaying>([&](ecs::Entity, SfxPlaying& p) { playing += p.voice ? 0 : 1; });

  // The selection is tracked even with voices switched off, so that switching them on does not
  // make an old selection count as new.
  const bool new_selection = selection_grew(state.last_selection, sim.selection);
  state.last_selection = sim.selection;
  if (settings->ton_sprache)
    if (const auto key = voice_line(sim, state, cue, new_selection)) speak(world, *sfx, state, *key, g, now);

  auto& commands = world.commands();
  // Runs without the playing counter, so a finished building is heard even when the effect cap is
  // reached.
  announce_buildings(commands, *sfx, state, *game, g, now);

  const Ear ear = make_ear(world, cameras.front(), *window, cam_state->distance);
  // Weapons go first and raise the shared count, which leaves the events only the slots that
  // remain below the cap.
  weapon_sounds(commands, *sfx, state, sim, ear, g, now, playing);
  event_sounds(commands, *sfx, state, sim, ear, g, now, playing);
}

// Lists the systems that the plugin registers, under the same names, but with an SfxSystem
// instance of its own.
std::vector<ecs::System> systems() {
  return {{kSetupSfx, setup_sfx}, {kSfxSystem, SfxSystem{}}};
}

}  // namespace brunvalder::sound

namespace brunvalder {

void SoundPlugin::build(ecs::App& app) {
  app.add_startup(ecs::Group::single(sound::kSetupSfx, sound::setup_sfx));
  app.add_update(ecs::Group::single(sound::kSfxSystem, sound::SfxSystem{})
                     .after("brunvalder::net::net_system")
                     .before("brunvalder::world::sync_world")
                     .before("brunvalder::world::fx_system"));
}

}  // namespace brunvalder
