// The map editor panel's rules without a window: its tables (map sizes,
// climates, tool labels and help), every text it shows, the size and climate
// steps, the palette icons painted as pixels, which clicks reach the map,
// and what each panel button, a map click and a typed key do. The panel
// itself (src/editor_ui) lays out, finds its entities and calls these.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.h"
#include "input/input.h"
#include "settings/screen_rules.h"
#include "settings/text_field.h"
#include "settings/settings.h"
#include "sim/new_game.h"

namespace brunvalder::editor {

// ---- Tables ----------------------------------------------------------------

enum class EditorButtonKind : uint8_t {
  NameField = 0,
  Tool = 1,
  Mirror = 2,
  MapSize = 3,
  Climate = 4,
  Brush = 5,
  NewMap = 6,
  LoadPrev = 7,
  LoadNext = 8,
  Save = 9,
  Delete = 10,
  TestGame = 11,
};

enum class EditorTextKind : uint8_t {
  Name = 0,
  MirrorLabel = 1,
  SizeLabel = 2,
  ClimateLabel = 3,
  BrushLabel = 4,
  DeleteLabel = 5,
  Info = 6,
  Status = 7,
  ToolHelp = 8,
};

struct MapSize {
  float half_size;
  std::string_view name;
};
// clang-format off
inline constexpr std::array<MapSize, 4> MAP_SIZES = {{
    {220.0f, "Klein"},
    {300.0f, "Mittel"},
    {420.0f, "Groß"},
    {560.0f, "Riesig"},
}};
// clang-format on

inline constexpr std::array<std::string_view, 4> CLIMATE_NAMES = {"Grasland", "Wüste", "Winter", "Vulkanland"};

struct ToolText {
  std::string_view label;  // palette label, "\n" breaks the line
  std::string_view help;
};
extern const std::array<ToolText, kToolCount> TOOL_TEXTS;

inline constexpr std::string_view kPanelHelpLine =
    "Linksklick: setzen · Rechtsklick: entfernen\nKamera wie im Spiel · zurück über MENÜ";

// ---- Texts -------------------------------------------------------------------

// Name of the map size nearest to the half size (up to 1 counts as 300; a
// tie goes to the smaller size).
std::string_view map_size_name(float half_size);
// The half size "Größe" steps to: Klein → Mittel → Groß → Riesig → Klein; a
// size matching no entry within 0.5 goes to Mittel.
float next_map_size(float half_size);
maps::Backdrop next_climate(maps::Backdrop b);
std::string_view climate_name(maps::Backdrop b);

// The counts of the map's elements and, on a fourth line, the first problem.
std::string info_text(const maps::MapDef& map);

// What `editor_ui` writes into the text of a kind.
std::string editor_text(EditorTextKind kind, const EditorState& state);

// ---- Palette icons -------------------------------------------------------------

inline constexpr uint32_t kIconSide = 64;

struct Rgb {
  float r = 0, g = 0, b = 0;
};

// The painting canvas: 64 × 64 pixels of straight red, green, blue, alpha,
// rows from the top, all zero at first.
struct IconPaint {
  std::vector<float> px = std::vector<float>(size_t{kIconSide} * kIconSide * 4, 0.0f);
  // Blends a colour over pixel (column, row) with coverage c (limited to 1).
  void blend_over(uint32_t column, uint32_t row, Rgb colour, float c);
};

float icon_noise(float x, float y, float z, int octaves);
void paint_disc(IconPaint& canvas, float cx, float cy, float r, Rgb colour);
void paint_halo(IconPaint& canvas, float cx, float cy, float big_r, float k, Rgb colour);
void paint_segment(IconPaint& canvas, float x0, float y0, float x1, float y1, float r, Rgb colour);
void paint_outline(IconPaint& canvas, float cx, float cy, float big_r, float w, Rgb colour);
void paint_noise_blob(IconPaint& canvas, float cx, float cy, float r, Rgb colour, float seed);
void paint_noise_patch(IconPaint& canvas, float cx, float cy, float r, Rgb colour, float opacity, float seed);

// The palette icon of a tool, painted.
IconPaint paint_tool_icon(EditorTool tool);
// The canvas as sRGB bytes (red, green, blue, alpha per pixel, rows from the top).
std::vector<uint8_t> icon_bytes(const IconPaint& canvas);

// ---- Input ---------------------------------------------------------------------

// Panel column: clicks there never reach the map, nor do clicks on the HUD.
inline constexpr float kPanelZoneWidth = 324.0f, kPanelZoneHeight = 890.0f;

// Whether a click at a logical window position may reach the map.
bool click_reaches_map(float x, float y, float logical_width);

inline constexpr size_t kMapNameMaxChars = 30;
// Characters a typed map name may hold: letters and digits of any script and
// " -_.'".
bool is_map_name_char(char32_t c);

// One key press while the name field has the focus, with the text field
// shortcuts (a clipboard failure becomes the status).
void editor_key(const settings::KeyPress& key, EditorState& state, const settings::Clipboard& clipboard = {});

inline constexpr std::string_view kOutsideMap = "Außerhalb der Karte.";

// A click on the map at ground point (x, z): the right button removes, the
// left applies the tool. Returns whether the map changed so far as the
// preview must be rebuilt (not after "Außerhalb der Karte.").
bool editor_click(EditorState& state, bool right, float x, float z);

// What the buttons work on outside the editor state.
struct EditorContext {
  GameRes& game;
  std::vector<maps::MapDef>& map_list;
  uint64_t& map_index;             // selected entry of the map list
  Faction local_faction = 0;       // the set-up's faction of the local player
  uint8_t opponent = 255;          // the test opponent's faction, 255 random
  const settings::Settings& settings;
  input::CamState& cam;
  input::InputState& input;
  double elapsed = 0.0;            // seconds since start, for the test game's seed
  maps::MapFolders folders;        // saved into and deleted from the player's folder
};

// A press of a panel button (`param`: the palette index of a Tool button).
void editor_press(EditorButtonKind kind, uint64_t param, EditorState& state, EditorContext& ctx);

// The parts of the button actions, for the tests.
maps::MapDef blank_editor_map();
uint64_t test_game_seed(double elapsed_seconds);
std::vector<GameSlot> test_game_slots(Faction local, uint8_t opponent);

struct DeleteResult {
  uint64_t removed = 0;
  std::optional<std::string> error;  // the system's text when a removal failed
};
// Removes every map file in `folder` that holds a map named `name`.
DeleteResult delete_map_files(const std::filesystem::path& folder, const std::string& name);
// The map files in `folder` that hold a map named `name`, in file-name order.
std::vector<std::filesystem::path> files_of_map(const std::filesystem::path& folder, const std::string& name);

}  // namespace brunvalder::editor
