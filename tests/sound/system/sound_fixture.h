// A world with a sound library of named fake clips, and the sounds that were
// started in it, by key.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "sound/sound.h"

namespace brunvalder::sound::testing {

struct Played {
  std::string key;
  float volume = 0.0f;
  float speed = 0.0f;
  bool voice = false;
  uint32_t variant = 0;  // position of the handle in the key's list
  ecs::Entity entity;
};

class SoundWorld {
 public:
  ecs::World world;
  Sfx sfx;
  SfxState state;

  // A key with `variants` handles (ids are unique across keys).
  void add_key(const std::string& key, uint32_t variants = 1) {
    for (uint32_t v = 0; v < variants; ++v) {
      const ClipHandle h{next_id_++};
      sfx.clips[key].push_back(h);
      names_[h.id] = {key, v};
    }
  }

  bool play(std::string_view key, float volume, float pitch, float cooldown, float now, bool voice = false) {
    return play_sfx(world.commands(), sfx, state, key, volume, pitch, cooldown, now, voice);
  }

  // The sound entities now in the world (commands applied first), in entity order.
  std::vector<Played> playing() {
    world.apply_commands();
    std::vector<Played> out;
    world.each<engine::audio::AudioPlayer, engine::audio::PlaybackSettings, SfxPlaying>(
        [&](ecs::Entity e, engine::audio::AudioPlayer& a, engine::audio::PlaybackSettings& s, SfxPlaying& p) {
          const auto& [key, variant] = names_.at(a.clip.id);
          out.push_back({key, s.volume, s.speed, p.voice, variant, e});
        });
    return out;
  }
  std::vector<std::string> playing_keys() {
    std::vector<std::string> keys;
    for (const auto& p : playing()) keys.push_back(p.key);
    return keys;
  }
  // Sounds that end: their entities go.
  void end_all() {
    for (const auto& p : playing()) world.despawn(p.entity);
  }

 private:
  uint32_t next_id_ = 1;
  std::map<uint32_t, std::pair<std::string, uint32_t>> names_;
};

}  // namespace brunvalder::sound::testing
