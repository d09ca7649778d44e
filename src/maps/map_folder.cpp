// The map folders: listing the shipped and the player's map files over the
// built-in maps, file names from map names, and saving a map without ever
// replacing another map's file.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "maps/maps.h"
#include "maps/plane.h"
#include "util/atomic_file.h"
#include "util/error_text.h"
#include "util/utf8.h"

namespace brunvalder::maps {

namespace fs = std::filesystem;

namespace {

// Far beyond any real map; a bigger file is not read at all.
constexpr uint64_t kMaxMapFileBytes = 16u << 20;

bool has_map_extension(const std::string& file_name) {
  const size_t dot = file_name.rfind('.');
  return dot != std::string::npos && dot > 0 && std::string_view(file_name).substr(dot + 1) == kMapExtension;
}

// Whether a listed map of the same name yields to the file's map: it does,
// unless the file has fewer starts that all lie on the listed map's first ones.
bool file_replaces(const MapDef& file_map, const MapDef& listed) {
  if (file_map.starts.size() >= listed.starts.size()) return true;
  for (size_t i = 0; i < file_map.starts.size(); ++i) {
    const auto& a = file_map.starts[i];
    const auto& b = listed.starts[i];
    if (detail::distance(a.x, a.z, b.x, b.z) >= 0.5f) return true;
  }
  return false;
}


// The number N of a file named "<stem>_N.qvmap" (N >= 2), 1 for "<stem>.qvmap",
// 0 for any other name.
uint64_t stem_number(std::string_view file_name, std::string_view stem) {
  const std::string ext = "." + std::string(kMapExtension);
  if (file_name.size() <= ext.size() || file_name.substr(file_name.size() - ext.size()) != ext) return 0;
  file_name.remove_suffix(ext.size());
  if (file_name.substr(0, stem.size()) != stem) return 0;
  file_name.remove_prefix(stem.size());
  if (file_name.empty()) return 1;
  if (file_name.size() < 2 || file_name.size() > 10 || file_name[0] != '_' || file_name[1] == '0') return 0;
  uint64_t n = 0;
  for (const char c : file_name.substr(1)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  return n >= 2 ? n : 0;
}

std::string stem_file_name(const std::string& stem, uint64_t n) {
  return (n == 1 ? stem : stem + "_" + std::to_string(n)) + "." + std::string(kMapExtension);
}

// The file to write a map of name `name` to: the first "<stem>[_N].qvmap" that
// already holds a map of that name, else the first free one.
std::optional<fs::path> choose_file(const fs::path& folder, const std::string& stem, const std::string& name,
                                    std::error_code& ec) {
  std::vector<uint64_t> taken;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const uint64_t n = stem_number(it->path().filename().string(), stem);
    if (n != 0) taken.push_back(n);
  }
  if (ec) return std::nullopt;
  std::sort(taken.begin(), taken.end());
  for (const uint64_t n : taken) {
    const auto existing = read_map(folder / stem_file_name(stem, n));
    if (existing && existing->name == name) return folder / stem_file_name(stem, n);
  }
  uint64_t free = 1;
  for (const uint64_t n : taken) {
    if (n == free) ++free;
    else if (n > free) break;
  }
  return folder / stem_file_name(stem, free);
}

}  // namespace

util::Result<MapDef> load_map_file(const fs::path& path) {
  std::string error;
  auto text = read_user_file(path, kMaxMapFileBytes, &error);
  if (!text) return util::Result<MapDef>::fail(error);
  if (!utf8::valid(*text)) return util::Result<MapDef>::fail("kein UTF-8-Text");
  std::string_view body = *text;
  if (body.starts_with(utf8::kByteOrderMark)) body.remove_prefix(utf8::kByteOrderMark.size());
  return parse_map(body);
}

std::optional<MapDef> read_map(const fs::path& path) { return std::move(load_map_file(path).value); }

fs::path map_folder(const fs::path& asset_root) { return asset_root / "maps"; }

std::vector<fs::path> map_files(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (has_map_extension(it->path().filename().string())) files.push_back(it->path());
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().native() < b.filename().native(); });
  return files;
}

MapListing scan_map_folders(const MapFolders& folders) {
  enum class From : uint8_t { Builtin, Shipped, Player };
  MapListing listing{builtin_maps(), {}};
  std::vector<MapDef>& maps = listing.maps;
  std::vector<From> from(maps.size(), From::Builtin);
  const auto merge = [&](const fs::path& folder, From origin) {
    if (folder.empty()) return;
    for (const auto& path : map_files(folder)) {
      auto loaded = load_map_file(path);
      if (!loaded) {
        listing.problems.push_back({path, std::move(loaded.error)});
        continue;
      }
      auto& map = loaded.value;
      if (auto problem = validate_map(*map)) {
        listing.problems.push_back({path, std::move(*problem)});
        continue;
      }
      const auto same = std::find_if(maps.begin(), maps.end(), [&](const MapDef& m) { return m.name == map->name; });
      if (same == maps.end()) {
        maps.push_back(std::move(*map));
        from.push_back(origin);
        continue;
      }
      const size_t i = static_cast<size_t>(same - maps.begin());
      if ((origin == From::Player && from[i] == From::Shipped) || file_replaces(*map, *same)) {
        *same = std::move(*map);
        from[i] = origin;
      }
    }
  };
  merge(folders.shipped, From::Shipped);
  merge(folders.player, From::Player);
  return listing;
}

std::vector<MapDef> list_maps(const MapFolders& folders) { return scan_map_folders(folders).maps; }

std::string file_stem(std::string_view name) {
  std::string stem;
  for (const char32_t cp : utf8::decode(name)) {
    // Lower-cased as a whole: İ is "i" with a combining dot, the Kelvin sign "k".
    std::u32string lower;
    if (cp == 0x130) lower = U"i\u0307";
    else if (cp == 0x212A) lower = U"k";
    else lower = std::u32string(1, utf8::to_lower(cp));
    for (const char32_t c : lower) {
      if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9')) stem += static_cast<char>(c);
      else if (c == U'ä') stem += 'a';
      else if (c == U'ö') stem += 'o';
      else if (c == U'ü') stem += 'u';
      else if (c == U'ß') stem += 's';
      else stem += '_';
    }
  }
  const size_t first = stem.find_first_not_of('_');
  if (first == std::string::npos) return {};
  return stem.substr(first, stem.find_last_not_of('_') - first + 1);
}

util::Result<fs::path> save_map(const MapDef& map, const fs::path& folder) {
  using R = util::Result<fs::path>;
  if (auto problem = validate_map(map)) return R::fail(*problem);
  const std::string stem = file_stem(map.name);
  if (stem.empty()) return R::fail("Der Kartenname braucht mindestens einen Buchstaben oder eine Ziffer.");

  // Never write what cannot be read back (a number that is not finite), and
  // judge the map as it will be read: rounding can move two starts closer
  // than allowed, and the map list would then drop the file silently.
  const std::string text = map_to_text(map);
  const auto written = parse_map(text);
  if (!written) return R::fail("Speichern fehlgeschlagen: " + written.error);
  if (auto problem = validate_map(*written)) return R::fail(*problem);

  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return R::fail("Ordner " + folder.string() + ": " + system_error_text(ec));

  const auto target = choose_file(folder, stem, written->name, ec);
  if (!target) return R::fail("Speichern fehlgeschlagen: " + system_error_text(ec));
  if (std::string err; !write_file_atomic(*target, text, &err)) return R::fail("Speichern fehlgeschlagen: " + err);
  return R::ok(*target);
}

}  // namespace brunvalder::maps
