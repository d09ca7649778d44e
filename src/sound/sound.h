// Sound: every sound the game makes. The effect library (`Sfx`) is loaded
// once from the "sounds" folder of the assets, one clip key per file name
// (variants share a key). Nothing else starts a sound: the per-frame system
// compares the game state with the previous frame and plays voice lines
// (selection, order acknowledgements, finished buildings) and effects (new
// projectiles, explosions, repairs, hero abilities, hits), attenuated by where
// their place lies on the screen, silent in the fog for enemy actions, and
// capped so that big battles do not pile up.
//
// Registration: `systems()` holds the start-up loader and the per-frame
// system; the application assembly adds them to its schedule tables, where
// the per-frame system runs after the network step and before world
// synchronisation (which empties the frame's events) and the effects system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/audio.h"
#include "engine/ecs/app.h"
#include "engine/ecs/world.h"
#include "sim/sim.h"

namespace brunvalder::sound {

inline constexpr const char* kSetupSfx = "brunvalder::sound::setup_sfx";
inline constexpr const char* kSfxSystem = "brunvalder::sound::sfx_system";
inline constexpr const char* kLogTarget = "brunvalder::sound";
// Set (to any value) to log every started sound.
inline constexpr const char* kSfxLogVar = "BRUNVALDER_SFXLOG";

using engine::audio::ClipHandle;

// ---------------------------------------------------------------- library

// The loaded effects: clip key -> its variants in file-name order. Built once
// at start-up; a key that is present has at least one handle.
struct Sfx {
  std::unordered_map<std::string, std::vector<ClipHandle>> clips;
};

// Whether a file of the sounds folder takes part (valid UTF-8, ends in ".wav").
bool is_sound_file(std::string_view file_name);
// The clip key of a file name: every trailing ".wav" removed, then one
// trailing "_<digits>" (hit_2.wav and hit.wav are both "hit").
std::string clip_key(std::string_view file_name);
// The names of the folder that take part, sorted by their bytes; empty when
// the folder cannot be listed.
std::vector<std::string> sound_file_names(const std::filesystem::path& folder);
// Requests "sounds/" + name from the store for every name, keyed by clip_key.
Sfx load_library(engine::audio::Audio& store, const std::vector<std::string>& names);
// "Soundeffekte: {} Klänge in {} Gruppen".
std::string library_line(const Sfx& sfx);

// Start-up system: lists the sounds folder of the audio store's asset folder,
// loads every file and inserts `Sfx` (empty without a store or folder).
void setup_sfx(ecs::World& world);

// ---------------------------------------------------------------- playing

// Marks a sound entity; voice lines are cut off by the next voice line, the
// others count towards the effect cap.
struct SfxPlaying {
  bool voice = false;
};

// The per-frame system's own state.
struct SfxState {
  std::vector<Index> last_selection;
  std::set<uint64_t> heard_projectiles;
  std::unordered_map<std::string, float> next_allowed;  // clip key -> frame-clock time
  std::set<Index> announced_buildings;
  float last_voice_time = 0.0f;
  uint32_t rng_state = 0;
  uint32_t match_generation = 0;
};

inline constexpr uint32_t kRngSeed = 0x9e3779b9u;
// Advances the sound generator once and returns its draw in [0, 1).
float draw(uint32_t& rng);

// The only routine that starts a sound: refuses unknown keys, volumes of
// 0.01 and less and keys still cooling down; otherwise picks a variant and a
// speed in [1 - pitch, 1 + pitch) from the generator and spawns the sound
// entity through the command queue. True when it spawned one.
bool play_sfx(ecs::Commands& commands, const Sfx& sfx, SfxState& state, std::string_view key,
              float volume, float pitch, float cooldown, float now, bool voice);

// ---------------------------------------------------------------- voices

std::string_view faction_word(Faction f);         // "mensch", "ork", "elf"; "" beyond
std::string_view unit_word(UnitKind k);           // "worker" ...; "" for buildings
std::string_view building_word(UnitKind k);       // "hq" ...; "" for units
uint8_t voice_priority(UnitKind k);               // 0 for buildings

// The voice line of a unit kind: the building line for buildings, else the
// selection line, else the attack or move acknowledgement.
std::string sfx_voice_key(bool selection, bool attack, Faction f, UnitKind k);
std::string finished_key(Faction f, UnitKind building);  // F + "_fertig_" + building word
std::string general_key(Faction f);                       // F + "_wahl_allg"

// The selected unit that speaks for the selection: own and alive, the highest
// priority, the later one on a tie.
std::optional<Index> speaker(const Sim& sim);

// ---------------------------------------------------------------- effects

// How loud a place is heard: its projection into logical window pixels, the
// window's logical size and the camera distance. nullopt: silent.
std::optional<float> attenuation(std::optional<glm::vec2> screen, glm::vec2 window, float camera_distance);

std::string_view weapon_word(float visual_size, uint8_t attack_class);
std::string_view hit_key(uint8_t attack_class);
std::string_view explosion_key(float size);
std::string weapon_key(const Projectile& p);
std::string ability_key(uint8_t ability, Faction f);

// Everything the effects need to know about where the player listens.
struct Ear {
  std::function<std::optional<glm::vec2>(glm::vec3)> project;  // world -> logical window pixels
  glm::vec2 window{1600.0f, 900.0f};
  float camera_distance = 330.0f;

  std::optional<float> at(glm::vec3 p) const { return attenuation(project(p), window, camera_distance); }
};

inline constexpr uint32_t kEffectCap = 22;       // a new effect needs fewer than this playing
inline constexpr size_t kWeaponsPerFrame = 4;

// The weapon sounds of projectiles new since the previous frame; `playing`
// counts the effects playing and grows with every sound started.
void weapon_sounds(ecs::Commands& commands, const Sfx& sfx, SfxState& state, const Sim& sim,
                   const Ear& ear, float g, float now, uint32_t& playing);
// The sounds of the frame's events (the list is only read).
void event_sounds(ecs::Commands& commands, const Sfx& sfx, SfxState& state, const Sim& sim,
                  const Ear& ear, float g, float now, uint32_t& playing);

// ---------------------------------------------------------------- the system

// The per-frame system; it keeps its state between frames.
struct SfxSystem {
  SfxState state;
  void operator()(ecs::World& world);
};

// setup_sfx (start-up) and sfx_system (per frame), under their full names.
std::vector<ecs::System> systems();

}  // namespace brunvalder::sound

namespace brunvalder {

// Adds the two sound systems to an application on its own (without the game's
// schedule tables): the loader at start-up, the per-frame system after the
// network step and before world synchronisation and the effects system.
class SoundPlugin : public ecs::Plugin {
 public:
  void build(ecs::App& app) override;
};

}  // namespace brunvalder
