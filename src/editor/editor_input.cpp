// Typing the map name and clicking on the map.
#include <cmath>

#include "editor/panel.h"
#include "hud_geometry/hud_geometry.h"
#include "util/utf8.h"

namespace brunvalder::editor {

bool click_reaches_map(float x, float y, float logical_width) {
  if (x < kPanelZoneWidth && y < kPanelZoneHeight) return false;
  return !over_hud({x, y}, logical_width);
}

bool is_map_name_char(char32_t c) {
  return utf8::is_alnum(c) || c == U' ' || c == U'-' || c == U'_' || c == U'.' || c == U'\'';
}

void editor_key(const settings::KeyPress& key, EditorState& state, const settings::Clipboard& clipboard) {
  if (!key.chord && (key.logical == settings::LogicalKey::Enter || key.logical == settings::LogicalKey::Escape)) {
    state.naming = false;
    state.name_selected = false;
    return;
  }
  const settings::TextField name{state.map.name, state.name_selected, kMapNameMaxChars, is_map_name_char};
  const auto out = settings::field_key(name, key, clipboard);
  if (!out.problem.empty()) state.status = std::string(out.problem);
}

bool editor_click(EditorState& state, bool right, float x, float z) {
  if (!click_on_map(state.map, x, z)) {
    state.status = std::string(kOutsideMap);
    return false;
  }
  state.naming = false;
  state.confirm_delete = false;
  if (right) {
    state.pending.reset();
    remove_at(state, x, z);
  } else {
    apply_tool(state, x, z);
  }
  if (state.pending)
    state.status = state.tool == EditorTool::River ? "Fluss: Endpunkt anklicken." : "Gebirge: Endpunkt anklicken.";
  else
    state.status.clear();
  return true;
}

}  // namespace brunvalder::editor
