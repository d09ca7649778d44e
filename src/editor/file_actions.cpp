// The editor panel's buttons: settings of the map, new, load, save, delete
// and the test game.
#include <algorithm>
#include <system_error>

#include "editor/panel.h"
#include "match/match.h"
#include "sim/new_game.h"
#include "util/error_text.h"
#include "util/numeric.h"

namespace brunvalder::editor {

namespace fs = std::filesystem;

namespace {

void set_status(EditorState& st, std::string text) { st.status = std::move(text); }

void refresh_list(EditorContext& ctx) { ctx.map_list = maps::list_maps(ctx.folders); }

void load_step(EditorState& st, EditorContext& ctx, bool forward) {
  refresh_list(ctx);
  const uint64_t n = ctx.map_list.size();
  if (n == 0) return;
  ctx.map_index = forward ? (ctx.map_index % n + 1) % n : (ctx.map_index % n + n - 1) % n;
  st.map = ctx.map_list[ctx.map_index];
  set_status(st, "Geladen: " + st.map.name);
  rebuild_preview(st, ctx.game);
}

void save(EditorState& st, EditorContext& ctx) {
  const auto written = maps::save_map(st.map, ctx.folders.player);
  if (!written) {
    set_status(st, written.error);
    return;
  }
  refresh_list(ctx);
  const auto same = std::find_if(ctx.map_list.begin(), ctx.map_list.end(),
                                 [&](const maps::MapDef& m) { return m.name == st.map.name; });
  ctx.map_index = same == ctx.map_list.end() ? 0 : static_cast<uint64_t>(same - ctx.map_list.begin());
  set_status(st, "Gespeichert: " + written->filename().string());
}

void delete_map(EditorState& st, EditorContext& ctx) {
  // Only the player's own files go; the shipped ones belong to the installation.
  const DeleteResult result = delete_map_files(ctx.folders.player, st.map.name);
  if (result.error) {
    set_status(st, "Löschen fehlgeschlagen: " + *result.error);
    return;
  }
  if (result.removed == 0) {
    const auto builtin = maps::builtin_maps();
    const bool is_builtin = std::any_of(builtin.begin(), builtin.end(),
                                        [&](const maps::MapDef& m) { return m.name == st.map.name; }) ||
                            !files_of_map(ctx.folders.shipped, st.map.name).empty();
    set_status(st, is_builtin ? "Eingebaute Karten lassen sich nicht löschen." : "Diese Karte ist nicht gespeichert.");
    return;
  }
  refresh_list(ctx);
  const auto same = std::find_if(ctx.map_list.begin(), ctx.map_list.end(),
                                 [&](const maps::MapDef& m) { return m.name == st.map.name; });
  if (same != ctx.map_list.end()) {
    st.map = *same;
    set_status(st, "Eigene Fassung gelöscht (" + std::to_string(result.removed) +
                       " Datei) – die eingebaute Karte gilt wieder.");
  } else {
    const uint64_t n = ctx.map_list.size();
    ctx.map_index = n == 0 ? 0 : std::min<uint64_t>(ctx.map_index, n - 1);
    if (ctx.map_index < n) st.map = ctx.map_list[ctx.map_index];
    set_status(st, "Karte gelöscht. Geladen: " + st.map.name);
  }
  rebuild_preview(st, ctx.game);
}

void start_test_game(EditorState& st, EditorContext& ctx) {
  if (auto problem = maps::validate_map(st.map)) {
    set_status(st, *problem);
    return;
  }
  Sim sim = new_game(test_game_slots(ctx.local_faction, ctx.opponent), ctx.settings.ki,
                     test_game_seed(ctx.elapsed), st.map);
  sim.player_names = {ctx.settings.name, "Computer"};
  // It takes the preview's place in the running match: phase and pause stay.
  std::optional<match::CameraPose> camera;
  if (!sim.starts.empty()) camera = match::camera_at_start(sim.starts.front().x, sim.starts.front().z);
  match::replace_match(ctx.game, std::move(sim), ctx.input, ctx.cam, camera);
}

}  // namespace

maps::MapDef blank_editor_map() {
  maps::MapDef m;
  m.name = "Neue Karte";
  m.starts = {{-200.0f, -200.0f}, {200.0f, 200.0f}};
  return m;
}

uint64_t test_game_seed(double elapsed_seconds) {
  return sat_cast<uint64_t>(elapsed_seconds * 1000000.0) ^ 0x7e57u;
}

std::vector<GameSlot> test_game_slots(Faction local, uint8_t opponent) {
  Faction other = opponent;
  if (opponent == 255) other = local == faction::Elfen ? faction::Menschen : faction::Elfen;
  return {GameSlot{"", 0, local, 0}, GameSlot{"", 1, other, 1}};
}

std::vector<fs::path> files_of_map(const fs::path& folder, const std::string& name) {
  std::vector<fs::path> files;
  if (folder.empty()) return files;
  for (const auto& path : maps::map_files(folder)) {
    const auto map = maps::read_map(path);
    if (map && map->name == name) files.push_back(path);
  }
  return files;
}

DeleteResult delete_map_files(const fs::path& folder, const std::string& name) {
  DeleteResult result;
  for (const auto& path : files_of_map(folder, name)) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
      result.error = system_error_text(ec);
      return result;
    }
    ++result.removed;
  }
  return result;
}

void editor_press(EditorButtonKind kind, uint64_t param, EditorState& st, EditorContext& ctx) {
  if (kind != EditorButtonKind::NameField) st.naming = false;
  if (kind == EditorButtonKind::Delete && st.confirm_delete) {
    st.confirm_delete = false;
    delete_map(st, ctx);
    return;
  }
  st.confirm_delete = false;
  switch (kind) {
    case EditorButtonKind::NameField:
      st.naming = true;
      st.name_selected = false;
      break;
    case EditorButtonKind::Tool:
      if (param < kToolCount) st.tool = static_cast<EditorTool>(param);
      st.pending.reset();
      break;
    case EditorButtonKind::Mirror: st.mirror = !st.mirror; break;
    case EditorButtonKind::MapSize: {
      const float target = next_map_size(st.map.half_size);
      st.map = maps::scale_map(st.map, target);
      set_status(st, "Größe: " + std::string(map_size_name(target)));
      rebuild_preview(st, ctx.game);
      break;
    }
    case EditorButtonKind::Climate:
      st.map.backdrop = next_climate(st.map.backdrop);
      set_status(st, "Klimazone: " + std::string(climate_name(st.map.backdrop)));
      rebuild_preview(st, ctx.game);
      break;
    case EditorButtonKind::Brush: st.brush = (st.brush + 1) % 3; break;
    case EditorButtonKind::NewMap:
      st.map = blank_editor_map();
      set_status(st, "Neue, leere Karte.");
      rebuild_preview(st, ctx.game);
      break;
    case EditorButtonKind::LoadPrev: load_step(st, ctx, false); break;
    case EditorButtonKind::LoadNext: load_step(st, ctx, true); break;
    case EditorButtonKind::Save: save(st, ctx); break;
    case EditorButtonKind::Delete:
      st.confirm_delete = true;
      set_status(st, "„" + st.map.name + "“ wirklich löschen? Zum Bestätigen noch einmal auf LÖSCHEN klicken.");
      break;
    case EditorButtonKind::TestGame: start_test_game(st, ctx); break;
  }
}

}  // namespace brunvalder::editor
