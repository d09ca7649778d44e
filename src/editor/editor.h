// Map editor: the edited map with the editor's state, the twelve palette tools
// that change it (with the point-mirror mode), removal of the element under the
// cursor, and the frozen preview match that shows the map while the editor is
// open. Headless; the panel and the mouse and keyboard input build on this.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maps/maps.h"
#include "sim/sim.h"

namespace brunvalder::editor {

// The palette tools; the value is the tool's place in the palette.
enum class EditorTool : uint8_t {
  Start = 0,
  Gold = 1,
  GoldSmall = 2,
  GoldRich = 3,
  Oil = 4,
  Ridge = 5,  // two clicks
  Rock = 6,
  Swamp = 7,
  River = 8,  // two clicks
  Lake = 9,
  Moor = 10,
  Erase = 11,
};
inline constexpr size_t kToolCount = 12;

struct BrushSize {
  float size;
  std::string_view label;
};
// clang-format off
inline constexpr std::array<BrushSize, 3> BRUSH_SIZES = {{
    {30.0f, "Klein"},
    {45.0f, "Mittel"},
    {65.0f, "Groß"},
}};
// clang-format on

// Clicks within this distance of the centre make no mirror twin (the twin
// would land on the same spot).
inline constexpr float kMirrorDeadZone = 6.0f;

// The editor resource. A default value is the editor as start-up leaves it:
// empty map and status, brush 0, nothing pending, flags off, tool Start.
struct EditorState {
  maps::MapDef map;
  std::string status;
  uint64_t brush = 0;  // index into BRUSH_SIZES; above 2 acts as 2
  std::optional<maps::Point> pending;  // first click of Ridge or River
  bool mirror = false;
  bool naming = false;          // the name field has the keyboard focus
  bool name_selected = false;   // while naming: the whole name is selected (Ctrl+A)
  bool confirm_delete = false;  // a second press of the delete button deletes
  EditorTool tool = EditorTool::Start;

  float brush_size() const {
    return BRUSH_SIZES[brush < BRUSH_SIZES.size() ? brush : BRUSH_SIZES.size() - 1].size;
  }
};

inline constexpr std::string_view kEditHint = "Linksklick setzt, Rechtsklick entfernt.";

// Whether a ground point may be edited: within 12 of the map edge at most
// (288 on a map of default size). Points that are not finite never are.
bool click_on_map(const maps::MapDef& map, float x, float z);

// Opens the editor on a copy of the map (mirror on, brush "Mittel") and
// returns its preview, for the caller to enter.
Sim open_editor(EditorState& state, const maps::MapDef& map);
// The same with the preview put in place of the current match.
void edit_map(EditorState& state, GameRes& game, const maps::MapDef& map);

// Left click with the current tool at a ground point. A point that is not
// finite changes nothing.
void apply_tool(EditorState& state, float x, float z);

// Right click: removes the nearest element and, in mirror mode away from the
// centre, the nearest element to the mirrored point.
void remove_at(EditorState& state, float x, float z);

// Removes the one element nearest to the point, if any is within reach; a
// lake or blob goes whole. Returns whether something was removed.
bool remove_nearest(maps::MapDef& map, float x, float z);

// Replaces the current match by a frozen, fully revealed preview of the map
// with one main building per start point, and raises the match counter.
void rebuild_preview(const EditorState& state, GameRes& game);
// The preview match itself (what rebuild_preview puts into the game resource).
Sim preview_sim(const maps::MapDef& map);

// Number of groups of overlapping circles (touching is not overlapping).
uint64_t count_circle_groups(const std::vector<maps::MapCircle>& circles);
// Removes the circle at `index` and every circle joined to it through
// overlaps; the rest keep their order. An index past the end removes nothing.
void connected_circles(std::vector<maps::MapCircle>& circles, size_t index);
// Appends each piece with both ends negated and the same width.
void extend_mirrored(std::vector<maps::WaterPiece>& water, const std::vector<maps::WaterPiece>& pieces);

}  // namespace brunvalder::editor
