// Audio playback with OpenAL Soft: 16-bit PCM WAV clips (mono or stereo)
// played once at a linear volume (gain) and a speed factor (pitch), polled
// and stopped by voice id. Without a sound device the layer runs silent: it
// logs one line, keeps the same bookkeeping (a voice "plays" for the clip's
// duration divided by its speed) and never fails.
//
// ECS use: spawn an entity with `AudioPlayer` and `PlaybackSettings`;
// `audio_system` starts it, and despawns the entity when the clip has played.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ecs/app.h"
#include "engine/ecs/world.h"

namespace brunvalder::engine::audio {

// Decoded sound: interleaved 16-bit samples.
struct Clip {
  uint32_t sample_rate = 0;
  uint16_t channels = 0;  // 1 or 2
  std::vector<int16_t> samples;

  size_t frames() const { return channels ? samples.size() / channels : 0; }
  float duration() const { return sample_rate ? float(frames()) / float(sample_rate) : 0.0f; }
};

// Parses a RIFF/WAVE file of 16-bit PCM (plain or extensible), mono or
// stereo. On failure returns nullopt with `error` naming the fault.
std::optional<Clip> decode_wav(std::span<const uint8_t> bytes, std::string& error);
std::optional<Clip> load_wav(const std::filesystem::path& path, std::string& error);

inline constexpr std::string_view kLogTarget = "brunvalder::audio";
// Sends the messages of the libraries below OpenAL (ALSA) to the log at debug
// level and turns off OpenAL Soft's own error lines unless ALSOFT_LOGLEVEL is
// set. Once per process, before the first device is opened; Audio does it.
void route_sound_library_messages();

struct ClipHandle {
  uint32_t id = 0;  // 0: no clip
  friend constexpr bool operator==(ClipHandle, ClipHandle) = default;
};
struct VoiceId {
  uint32_t id = 0;  // 0: not playing (a refused play)
  friend constexpr bool operator==(VoiceId, VoiceId) = default;
};

struct AudioOptions {
  bool use_device = true;  // false: silent without trying a device
};

// The audio device and clip store, a world resource.
class Audio {
 public:
  using Options = AudioOptions;
  // Opens the default device; clip paths are relative to `assets_dir`.
  explicit Audio(std::filesystem::path assets_dir = {}, Options options = {});
  ~Audio();
  Audio(Audio&&) noexcept;
  Audio& operator=(Audio&&) noexcept;

  bool silent() const;
  // The folder clip paths are relative to.
  const std::filesystem::path& assets_dir() const;
  // Loads a WAV file. The same path gives the same handle. A missing or broken
  // file is reported once; its handle stays valid and plays nothing.
  ClipHandle load(std::string_view path);
  ClipHandle add(Clip clip);
  bool loaded(ClipHandle c) const;
  const Clip* clip(ClipHandle c) const;

  // Starts a clip once. Volume is a linear gain (negative or non-finite: 0),
  // speed a playback-rate factor (non-finite or <= 0: refused to 1; kept within
  // 1/64 .. 64). Returns a zero id when the clip is not loaded or no voice is free.
  VoiceId play(ClipHandle c, float volume, float speed);
  bool playing(VoiceId v) const;
  void stop(VoiceId v);
  // The gain and pitch a voice was started with (as the device holds them).
  float gain(VoiceId v) const;
  float pitch(VoiceId v) const;
  // Frees voices that have finished; returns how many are still playing.
  size_t update();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Plays a clip once on its entity.
struct AudioPlayer {
  ClipHandle clip;
};
struct PlaybackSettings {
  float volume = 1.0f;
  float speed = 1.0f;
  bool despawn_on_end = true;  // else AudioPlayer is removed when it ends
};
// Set by audio_system on a started entity.
struct AudioVoice {
  VoiceId voice;
};

// Starts new players, ends finished ones (despawning their entities), and
// stops voices whose entity was despawned. Needs the `Audio` resource.
void audio_system(ecs::World& world);

class AudioPlugin : public ecs::Plugin {
 public:
  explicit AudioPlugin(std::filesystem::path assets_dir, Audio::Options options = {})
      : assets_(std::move(assets_dir)), options_(options) {}
  void build(ecs::App& app) override;
  static constexpr const char* kSystem = "brunvalder::engine::audio::audio_system";

 private:
  std::filesystem::path assets_;
  Audio::Options options_;
};

}  // namespace brunvalder::engine::audio
