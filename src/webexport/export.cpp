// The export's order of work and the file's skeleton.
#include <system_error>

#include "maps/maps.h"
#include "sim/new_game.h"
#include "util/atomic_file.h"
#include "util/version.h"
#include "webexport/webexport.h"

namespace brunvalder::webexport {

namespace {

void append_array(std::string& out, std::string_view key, const std::vector<std::string>& lines) {
  out += json_quote(key);
  out += ": [\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += ",\n";
    out += lines[i];
  }
  out += "\n],\n";
}

}  // namespace

std::optional<std::string> export_web_data(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return ec.message();
  // create_directories reports success when a file of that name exists.
  if (!std::filesystem::is_directory(folder, ec)) return std::make_error_code(std::errc::not_a_directory).message();

  // A scratch game on the first built-in map; only player 0 is used.
  auto first = maps::builtin_maps();
  first.resize(1);
  const std::vector<GameSlot> slots = {{"", 0, faction::Menschen, 0}, {"", 1, faction::Elfen, 1}};
  Sim scratch = new_game(slots, AiSettings{}, 1, first.front());

  std::string out = "{\n";
  out += json_quote("version") + ": " + json_quote(VERSION) + ",\n";
  out += json_quote("fraktionen") + ": [\n";
  const auto factions = faction_records();
  for (size_t i = 0; i < factions.size(); ++i) out += factions[i] + (i + 1 < factions.size() ? ",\n" : "\n");
  out += "],\n";
  append_array(out, "objekte", object_records(scratch));
  append_array(out, "forschung", research_records());
  const MapRecords maps_part = map_records(folder);
  if (maps_part.error) return maps_part.error;
  append_array(out, "karten", maps_part.lines);
  // The last array closes without a comma.
  out.resize(out.size() - 2);
  out += "\n}\n";

  std::string error;
  if (!write_file_atomic(folder / "spieldaten.json", out, &error)) return error;
  return std::nullopt;
}

}  // namespace brunvalder::webexport
