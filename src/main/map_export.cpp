// The map export mode.
#include "main/map_export.h"

#include "maps/maps.h"

namespace brunvalder::startup {

// Hands each built-in map to maps::save_map, which checks it, chooses its file and writes it, and
// gathers the results into the flag that main turns into the exit status.
bool export_builtin_maps(const std::filesystem::path& folder, std::ostream& out, std::ostream& err) {
  bool all_written = true;
  for (const auto& map : maps::builtin_maps()) {
    const auto saved = maps::save_map(map, folder);
    if (saved) {
      out << saved->string() << '\n';
    } else {
      err << map.name << ": " << saved.error << '\n';
      all_written = false;
    }
  }
  out.flush();
  err.flush();
  return all_written;
}

}  // namespace brunvalder::startup
