// Program folders: executable, asset root, per-user settings folder.
#include "settings/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace brunvalder::settings {

namespace fs = std::filesystem;

namespace {

// A set, non-empty variable as a raw path (no text conversion, so bytes that
// are not UTF-8 are kept). An empty value counts as unset: it would otherwise
// silently mean the working folder.
const char* env_path(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// True when parent_path() leads to a usable folder. A bare name such as "bin" has an empty parent
// and "/" has no relative part, so both give false and end the upward walk.
bool has_parent(const fs::path& p) {
  return p.has_relative_path() && !p.parent_path().empty();
}

// The parent_path() of "/opt/game/" is just "/opt/game"; dropping the slash first makes each later
// parent_path() a real step up. The root stays as it is.
fs::path without_trailing_slash(fs::path p) {
  if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  return p;
}

fs::path home_dir() {
  if (const char* h = env_path("HOME")) return h;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when there is no fixed limit; 16384 bytes are used then. The strings in pw
  // point into buf, so the result must be copied into a path before buf goes away.
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

fs::path app_data_dir() {
  if (const char* v = env_path("APPDATA")) return v;
  // Per the XDG rules a relative XDG_DATA_HOME is ignored.
  if (const char* v = env_path("XDG_DATA_HOME"); v && v[0] == '/') return v;
  fs::path home = home_dir();
  if (!home.empty()) return home / ".local" / "share";
  return ".";
}

}  // namespace

const fs::path& exe_path() {
  // The initializer runs once, even when several threads make the first call together; a failed
  // read is kept as an empty path too.
  static const fs::path cached = [] {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : p;
  }();
  return cached;
}

fs::path exe_dir() {
  const fs::path& exe = exe_path();
  if (exe.empty() || !has_parent(exe)) return ".";
  return exe.parent_path();
}

bool has_assets(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(folder / "assets" / "fonts" / "DejaVuSans.ttf", ec);
}

fs::path find_asset_root(const fs::path& exe_folder) {
  if (const char* v = env_path(kAssetRootVar); v && has_assets(v)) return v;
  if (const char* v = env_path(kSourceDirVar); v && has_assets(v)) return v;
  fs::path dir = without_trailing_slash(exe_folder);
  if (has_parent(dir)) {
    fs::path bundle = dir.parent_path() / "Resources";
    if (has_assets(bundle)) return bundle;
  }
  fs::path candidate = dir;
  // From "/opt/game/build/bin" this tries bin, build, game and then "/opt". Without a hit the
  // folder is returned as it was passed in.
  for (int i = 0; i < 4; ++i) {
    if (has_assets(candidate)) return candidate;
    if (!has_parent(candidate)) break;
    candidate = candidate.parent_path();
  }
  return exe_folder;
}

fs::path asset_root() { return find_asset_root(exe_dir()); }

fs::path settings_dir() { return app_data_dir() / "Brunvalder"; }

fs::path settings_path() { return settings_dir() / "einstellungen.txt"; }

// Swaps the last element of the settings path, so the siblings move along when the settings folder
// changes.
fs::path settings_sibling(const fs::path& name) { return settings_path().replace_filename(name); }

fs::path campaign_progress_path() { return settings_sibling("kampagne.txt"); }
fs::path updates_dir() { return settings_sibling("updates"); }
fs::path models_dir() { return settings_sibling("Modelle"); }
fs::path player_maps_dir() { return settings_sibling("maps"); }

}  // namespace brunvalder::settings
