// Starting one sound: cooldown, variant and speed draws, the sound log, and
// the entity that plays the clip once.
#include <cmath>
#include <cstdlib>

#include "sound/sound.h"
#include "util/log.h"
#include "util/numeric.h"

namespace brunvalder::sound {

float draw(uint32_t& rng) {
  rng = rng * 1664525u + 1013904223u;
  return static_cast<float>(rng >> 8) / 16777216.0f;
}

bool play_sfx(ecs::Commands& commands, const Sfx& sfx, SfxState& state, std::string_view key,
              float volume, float pitch, float cooldown, float now, bool voice) {
  const auto clips = sfx.clips.find(std::string(key));
  if (clips == sfx.clips.end()) return false;
  const std::vector<ClipHandle>& handles = clips->second;
  if (volume <= 0.01f || handles.empty()) return false;
  auto next = state.next_allowed.find(clips->first);
  if (next != state.next_allowed.end() && now < next->second) return false;
  if (next == state.next_allowed.end()) next = state.next_allowed.emplace(clips->first, 0.0f).first;
  next->second = now + cooldown;

  const uint64_t n = handles.size();
  const float r = draw(state.rng_state);
  const ClipHandle clip = handles[sat_cast<uint64_t>(std::floor(static_cast<float>(n) * r)) % n];

  // Looked up for every sound, so the log can be switched on in a running game.
  if (std::getenv(kSfxLogVar) != nullptr)
    log_info(kLogTarget, "Ton: " + std::string(key) + " (" + fixed_text(volume, 2) + ")");

  const float r2 = draw(state.rng_state);
  const float speed = 1.0f + pitch * (2.0f * r2 - 1.0f);
  commands.spawn_with(engine::audio::AudioPlayer{clip},
                      engine::audio::PlaybackSettings{.volume = volume, .speed = speed, .despawn_on_end = true},
                      SfxPlaying{voice});
  return true;
}

}  // namespace brunvalder::sound
