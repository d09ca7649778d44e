// OpenAL device, buffers and sources; the silent fallback keeps the same
// voice bookkeeping on the steady clock.
#include "engine/audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unordered_map>

namespace brunvalder::engine::audio {

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kMaxVoices = 128;  // well below OpenAL Soft's default source limit
constexpr float kMinSpeed = 1.0f / 64.0f, kMaxSpeed = 64.0f;

// One slot per handle, kept for clips that failed as well, so ids stay stable and a broken file is
// not read again.
struct ClipEntry {
  std::string path;
  std::optional<Clip> clip;  // nullopt: failed to load
  ALuint buffer = 0;
};

struct Voice {
  uint32_t clip = 0;
  ALuint source = 0;
  float gain = 1, pitch = 1;
  Clock::time_point end;  // silent mode: when the clip would have ended
};

}  // namespace

struct Audio::Impl {
  std::filesystem::path assets;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::vector<ClipEntry> clips;  // handle id - 1
  // Keyed by the path text as given, so "a.wav" and "./a.wav" load as two separate clips.
  std::map<std::string, uint32_t> by_path;
  std::unordered_map<uint32_t, Voice> voices;
  uint32_t next_voice = 1;

  bool silent() const { return context == nullptr; }

  // The order matters: OpenAL refuses to delete a buffer that is still attached to a source, and
  // the context must stop being current before it is destroyed, which in turn comes before closing
  // the device. Leaves the Impl silent and without voices.
  void close() {
    for (auto& [id, v] : voices)
      if (v.source) alDeleteSources(1, &v.source);
    voices.clear();
    for (auto& c : clips)
      if (c.buffer) alDeleteBuffers(1, &c.buffer);
    if (context) {
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
  }

  // Silent mode compares the clock with the stored end; otherwise the source's state decides, and
  // a paused or stopped source counts as finished.
  bool voice_playing(const Voice& v) const {
    if (silent()) return Clock::now() < v.end;
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_INITIAL;
  }

  void upload(ClipEntry& e) {
    if (silent() || !e.clip) return;
    // Clears any older error, so the check below speaks only for this upload.
    alGetError();
    alGenBuffers(1, &e.buffer);
    const Clip& c = *e.clip;
    alBufferData(e.buffer, c.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, c.samples.data(),
                 ALsizei(c.samples.size() * sizeof(int16_t)), ALsizei(c.sample_rate));
    if (alGetError() != AL_NO_ERROR) {
      std::fprintf(stderr, "audio: %s could not be handed to the device; it stays silent\n", e.path.c_str());
      // The decoded clip stays, so loaded() remains true; play() refuses it by its zero buffer.
      if (e.buffer) alDeleteBuffers(1, &e.buffer);
      e.buffer = 0;
    }
  }
};

Audio::Audio(std::filesystem::path assets_dir, Options options) : impl_(std::make_unique<Impl>()) {
  impl_->assets = std::move(assets_dir);
  if (!options.use_device) {
    std::fprintf(stderr, "audio: sound is off, running silent\n");
    return;
  }
  route_sound_library_messages();
  impl_->device = alcOpenDevice(nullptr);
  if (impl_->device) {
    impl_->context = alcCreateContext(impl_->device, nullptr);
    if (!impl_->context || !alcMakeContextCurrent(impl_->context)) {
      if (impl_->context) alcDestroyContext(impl_->context);
      impl_->context = nullptr;
    }
  }
  // Either failure ends up here and leaves both pointers null, the state that silent() and close()
  // rely on.
  if (!impl_->context) {
    if (impl_->device) alcCloseDevice(impl_->device);
    impl_->device = nullptr;
    std::fprintf(stderr, "audio: no sound device, running silent\n");
    return;
  }
  // OpenAL Soft's null back-end ("No Output") mixes into nothing: say so once.
  const ALCchar* name = alcIsExtensionPresent(impl_->device, "ALC_ENUMERATE_ALL_EXT")
                            ? alcGetString(impl_->device, ALC_ALL_DEVICES_SPECIFIER)
                            : alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
  if (name && std::string_view(name) == "No Output")
    std::fprintf(stderr, "audio: no sound output device, running silent\n");
}

// impl_ is null after a move. Impl has no destructor that frees the OpenAL objects, so this
// explicit call is what releases them.
Audio::~Audio() {
  if (impl_) impl_->close();
}
Audio::Audio(Audio&&) noexcept = default;
Audio& Audio::operator=(Audio&& o) noexcept {
  if (this != &o) {
    if (impl_) impl_->close();
    impl_ = std::move(o.impl_);
  }
  return *this;
}

bool Audio::silent() const { return impl_->silent(); }
const std::filesystem::path& Audio::assets_dir() const { return impl_->assets; }

ClipHandle Audio::load(std::string_view path) {
  Impl& m = *impl_;
  const std::string key(path);
  if (auto it = m.by_path.find(key); it != m.by_path.end()) return ClipHandle{it->second};
  ClipEntry e;
  e.path = key;
  std::string err;
  // An absolute key replaces the assets folder, as the path operator / does.
  const std::filesystem::path full = m.assets.empty() ? std::filesystem::path(key) : m.assets / key;
  e.clip = load_wav(full, err);
  if (!e.clip) std::fprintf(stderr, "audio: sound %s skipped: %s\n", key.c_str(), err.c_str());
  m.upload(e);
  m.clips.push_back(std::move(e));
  // Taken after the push, so the first clip gets id 1 and sits at clips[0]; 0 stays free for "no
  // clip".
  const uint32_t id = uint32_t(m.clips.size());
  m.by_path.emplace(key, id);
  return ClipHandle{id};
}

// Takes an already decoded clip. It is not entered in by_path, so adding the same sound twice
// gives two handles. An unusable clip still gets a handle, but its slot stays empty and loaded()
// answers false.
ClipHandle Audio::add(Clip clip) {
  Impl& m = *impl_;
  ClipEntry e;
  e.path = "(clip " + std::to_string(m.clips.size() + 1) + ")";
  if (clip.channels >= 1 && clip.channels <= 2 && clip.sample_rate > 0 && clip.frames() > 0) e.clip = std::move(clip);
  m.upload(e);
  m.clips.push_back(std::move(e));
  return ClipHandle{uint32_t(m.clips.size())};
}

bool Audio::loaded(ClipHandle c) const {
  return c.id != 0 && c.id <= impl_->clips.size() && impl_->clips[c.id - 1].clip.has_value();
}

// The pointer leads into the clips vector, so a later load() or add() may move the entry and leave
// it dangling.
const Clip* Audio::clip(ClipHandle c) const {
  if (!loaded(c)) return nullptr;
  return &*impl_->clips[c.id - 1].clip;
}

VoiceId Audio::play(ClipHandle c, float volume, float speed) {
  Impl& m = *impl_;
  if (!loaded(c)) return {};
  const ClipEntry& e = m.clips[c.id - 1];
  if (!std::isfinite(volume) || volume < 0.0f) volume = 0.0f;
  if (!std::isfinite(speed) || speed <= 0.0f) speed = 1.0f;
  // Keeps the division below in range: speed 0.001 becomes 1/64, and 100 becomes 64.
  speed = std::clamp(speed, kMinSpeed, kMaxSpeed);
  // Finished voices hold their slots until update() runs, so a full table is swept once before the
  // play is refused.
  if (m.voices.size() >= kMaxVoices) update();
  if (m.voices.size() >= kMaxVoices) return {};

  Voice v;
  v.clip = c.id;
  v.gain = volume;
  v.pitch = speed;
  if (m.silent()) {
    const auto secs = std::chrono::duration<double>(double(e.clip->duration()) / double(speed));
    // A 2 s clip at speed 0.5 ends 4 s from now.
    v.end = Clock::now() + std::chrono::duration_cast<Clock::duration>(secs);
  } else {
    if (!e.buffer) return {};
    alGetError();
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) return {};
    // Not spatial: the sound sits on the listener.
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v.source, AL_POSITION, 0, 0, 0);
    alSourcei(v.source, AL_LOOPING, AL_FALSE);
    alSourcei(v.source, AL_BUFFER, ALint(e.buffer));
    alSourcef(v.source, AL_GAIN, volume);
    alSourcef(v.source, AL_PITCH, speed);
    alSourcePlay(v.source);
    // One check covers the calls made since the source was created. On failure the source is
    // deleted here, because no entry in voices will own it.
    if (alGetError() != AL_NO_ERROR) {
      alDeleteSources(1, &v.source);
      return {};
    }
  }
  const uint32_t id = m.next_voice++;
  // After 4294967295 the counter wraps to 0, which means "not playing", so that value is skipped.
  if (m.next_voice == 0) m.next_voice = 1;
  m.voices.emplace(id, v);
  return VoiceId{id};
}

bool Audio::playing(VoiceId v) const {
  auto it = impl_->voices.find(v.id);
  return it != impl_->voices.end() && impl_->voice_playing(it->second);
}

// Unknown, zero and already freed ids are ignored, so audio_system can stop the same voice twice
// without harm.
void Audio::stop(VoiceId v) {
  auto it = impl_->voices.find(v.id);
  if (it == impl_->voices.end()) return;
  if (it->second.source) {
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
  }
  impl_->voices.erase(it);
}

// A freed voice gives 0, the same as a muted one; playing() tells the two apart.
float Audio::gain(VoiceId v) const {
  auto it = impl_->voices.find(v.id);
  if (it == impl_->voices.end()) return 0.0f;
  if (it->second.source) {
    ALfloat g = 0;
    alGetSourcef(it->second.source, AL_GAIN, &g);
    return g;
  }
  return it->second.gain;
}

float Audio::pitch(VoiceId v) const {
  auto it = impl_->voices.find(v.id);
  if (it == impl_->voices.end()) return 0.0f;
  if (it->second.source) {
    ALfloat p = 0;
    alGetSourcef(it->second.source, AL_PITCH, &p);
    return p;
  }
  return it->second.pitch;
}

size_t Audio::update() {
  Impl& m = *impl_;
  for (auto it = m.voices.begin(); it != m.voices.end();) {
    if (m.voice_playing(it->second)) {
      ++it;
      continue;
    }
    if (it->second.source) alDeleteSources(1, &it->second.source);
    it = m.voices.erase(it);
  }
  return m.voices.size();
}

// Starts, ends, then cleans up after lost entities. Despawns and removals go through the command
// buffer, which Schedule::run applies after the system returns, so an entity ended here still
// counts as alive for the rest of the call.
void audio_system(ecs::World& world) {
  auto* audio = world.try_resource<Audio>();
  if (!audio) return;
  auto& cmd = world.commands();
  // Start new players.
  for (ecs::Entity e : world.query<AudioPlayer>().without<AudioVoice>().entities()) {
    const AudioPlayer p = *world.get<AudioPlayer>(e);
    PlaybackSettings s;
    if (auto* ps = world.get<PlaybackSettings>(e)) s = *ps;
    const VoiceId v = audio->play(p.clip, s.volume, s.speed);
    // A clip that cannot play has ended at once.
    if (v.id == 0) {
      // Removing AudioPlayer keeps the entity from matching the start query again next frame.
      if (s.despawn_on_end) cmd.despawn(e);
      else cmd.remove<AudioPlayer>(e);
      continue;
    }
    world.insert(e, AudioVoice{v});
  }
  // End finished ones.
  for (ecs::Entity e : world.query<AudioVoice>().entities()) {
    const VoiceId v = world.get<AudioVoice>(e)->voice;
    if (audio->playing(v)) continue;
    audio->stop(v);
    bool despawn = true;
    if (auto* ps = world.get<PlaybackSettings>(e)) despawn = ps->despawn_on_end;
    if (despawn) {
      cmd.despawn(e);
    } else {
      cmd.remove<AudioVoice>(e);
      // Both components must go: if AudioPlayer were left alone, the start query would play the
      // clip again.
      cmd.remove<AudioPlayer>(e);
    }
  }
  // Voices whose entity was despawned by someone else stop with it.
  struct Tracked {
    // Pairs from the previous run, needed because a despawned entity takes its AudioVoice, and
    // with it the voice id, away.
    std::vector<std::pair<ecs::Entity, VoiceId>> list;
  };
  if (!world.has_resource<Tracked>()) world.insert_resource(Tracked{});
  auto& tracked = world.resource<Tracked>().list;
  std::vector<std::pair<ecs::Entity, VoiceId>> now;
  for (auto& [e, v] : tracked)
    if (!world.alive(e) || !world.has<AudioVoice>(e)) audio->stop(v);
  world.each<AudioVoice>([&](ecs::Entity e, AudioVoice& av) { now.push_back({e, av.voice}); });
  tracked = std::move(now);
  // Also frees finished voices that were started through play() directly, without an entity.
  audio->update();
}

void AudioPlugin::build(ecs::App& app) {
  // An Audio resource inserted beforehand is kept, and the plugin's own folder and options then go
  // unused.
  if (!app.world().has_resource<Audio>()) app.world().insert_resource(Audio(assets_, options_));
  app.add_update(ecs::Group::single(kSystem, audio_system));
}

}  // namespace brunvalder::engine::audio
