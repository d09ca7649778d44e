// The effect library: the sounds folder's file names, their clip keys, and
// the start-up system that loads them.
#include <algorithm>
#include <string>

#include "sound/sound.h"
#include "util/log.h"
#include "util/utf8.h"

namespace brunvalder::sound {

namespace {

constexpr std::string_view kSuffix = ".wav";

bool ends_with_wav(std::string_view s) { return s.size() >= kSuffix.size() && s.ends_with(kSuffix); }

}  // namespace

bool is_sound_file(std::string_view file_name) {
  return file_name.size() > 3 && ends_with_wav(file_name) && utf8::valid(file_name);
}

std::string clip_key(std::string_view name) {
  while (ends_with_wav(name)) name.remove_suffix(kSuffix.size());
  const size_t cut = name.rfind('_');
  if (cut != std::string_view::npos) {
    const std::string_view number = name.substr(cut + 1);
    const bool digits = !number.empty() &&
                        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) name = name.substr(0, cut);
  }
  return std::string(name);
}

std::vector<std::string> sound_file_names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return names;  // missing, not a folder or no access: no sounds
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    if (is_sound_file(name)) names.push_back(std::move(name));
  }
  // By bytes: "x_10.wav" before "x_2.wav", "hit.wav" before "hit_1.wav".
  std::sort(names.begin(), names.end());
  return names;
}

Sfx load_library(engine::audio::Audio& store, const std::vector<std::string>& names) {
  Sfx sfx;
  for (const std::string& name : names)
    sfx.clips[clip_key(name)].push_back(store.load("sounds/" + name));
  return sfx;
}

std::string library_line(const Sfx& sfx) {
  size_t clips = 0;
  for (const auto& [key, handles] : sfx.clips) clips += handles.size();
  return "Soundeffekte: " + std::to_string(clips) + " Klänge in " + std::to_string(sfx.clips.size()) + " Gruppen";
}

void setup_sfx(ecs::World& world) {
  Sfx sfx;
  // Without an audio store (a headless assembly) nothing could ever play.
  if (auto* store = world.try_resource<engine::audio::Audio>())
    sfx = load_library(*store, sound_file_names(store->assets_dir() / "sounds"));
  log_info(kLogTarget, library_line(sfx));
  world.commands().add([sfx = std::move(sfx)](ecs::World& w) mutable { w.insert_resource(std::move(sfx)); });
}

}  // namespace brunvalder::sound
