// PROVISIONAL asset-root search; replaced by the settings module's asset_root().
#include "main/provisional_asset_root.h"

#include <cstdlib>
#include <system_error>

namespace brunvalder::startup {

namespace fs = std::filesystem;

namespace {

// Finds the asset folder by testing the folders from two environment variables, in order, for one
// font file; the executable's folder is the last resort and is returned untested.
bool has_assets(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(folder / "assets" / "fonts" / "DejaVuSans.ttf", ec);
}

fs::path exe_dir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return ".";
  return exe.parent_path();
}

}  // namespace

fs::path provisional_asset_root() {
  for (const char* var : {"BRUNVALDER_ASSET_ROOT", "BRUNVALDER_SOURCE_DIR"}) {
    const char* value = std::getenv(var);
    // Without the test for an empty value, has_assets would look in the current directory.
    if (value && *value && has_assets(value)) return value;
  }
  return exe_dir();
}

}  // namespace brunvalder::startup
