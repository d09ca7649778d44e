// The editor panel's tables and texts, and the size and climate steps.
#include <cmath>

#include "editor/panel.h"

namespace brunvalder::editor {

// clang-format off
const std::array<ToolText, kToolCount> TOOL_TEXTS = {{
    {"Startpunkt",              "Startpunkt setzen – ein Klick nahe an einem vorhandenen versetzt ihn."},
    {"Gold-\nvorkommen",        "Goldvorkommen (8 Adern)."},
    {"Kleines\nVorkommen",      "Kleines Goldvorkommen (5 Adern)."},
    {"Reicher\nRing",           "Reicher Ring (10 Brocken im Kreis)."},
    {"Ketchup-\nÖl-Quelle",     "Ketchup-Öl-Quelle (zweite Ressource)."},
    {"Gebirge\n(2 Klicks)",     "Gebirge: Anfang und Ende anklicken."},
    {"Fels-\nbrocken",          "Einzelner runder Felsbrocken."},
    {"Gift-\nsumpf",            "Giftsumpf in der gewählten Größe."},
    {"Fluss\n(2 Klicks)",       "Fluss: Anfang und Ende anklicken. Für Bodeneinheiten unpassierbar – Lücken lassen als Furten."},
    {"See",                     "See in der gewählten Größe. Für Bodeneinheiten unpassierbar."},
    {"Moor",                    "Moor in der gewählten Größe: Bodeneinheiten kommen nur halb so schnell voran, Bauen unmöglich."},
    {"Entfernen",               "Nächstes Element unter dem Mauszeiger entfernen."},
}};
// clang-format on

namespace {

float effective(float half_size) { return half_size <= 1.0f ? 300.0f : half_size; }

}  // namespace

std::string_view map_size_name(float half_size) {
  const float h = effective(half_size);
  size_t best = 0;
  for (size_t i = 1; i < MAP_SIZES.size(); ++i)
    if (std::fabs(MAP_SIZES[i].half_size - h) < std::fabs(MAP_SIZES[best].half_size - h)) best = i;
  return MAP_SIZES[best].name;
}

float next_map_size(float half_size) {
  const float h = effective(half_size);
  for (size_t i = 0; i < MAP_SIZES.size(); ++i)
    if (std::fabs(MAP_SIZES[i].half_size - h) <= 0.5f) return MAP_SIZES[(i + 1) % MAP_SIZES.size()].half_size;
  return 300.0f;
}

maps::Backdrop next_climate(maps::Backdrop b) {
  return static_cast<maps::Backdrop>((static_cast<uint8_t>(b) + 1) % CLIMATE_NAMES.size());
}

std::string_view climate_name(maps::Backdrop b) {
  const auto i = static_cast<size_t>(b);
  return i < CLIMATE_NAMES.size() ? CLIMATE_NAMES[i] : CLIMATE_NAMES[0];
}

std::string info_text(const maps::MapDef& map) {
  size_t river = 0, lake = 0;
  for (const auto& w : map.water) (w.x0 == w.x1 && w.z0 == w.z1 ? lake : river) += 1;
  auto n = [](auto v) { return std::to_string(v); };
  std::string text = "Startpunkte " + n(map.starts.size()) + " · Goldvorkommen " + n(map.gold_fields.size()) +
                     " · Ölquellen " + n(map.oil_sources.size()) + "\nWände " + n(map.walls.size()) +
                     " · Sümpfe " + n(count_circle_groups(map.swamps)) + " · Moore " +
                     n(count_circle_groups(map.moors)) + "\nFlussstücke " + n(river) + " · Seekreise " + n(lake);
  if (auto problem = maps::validate_map(map)) text += "\n⚠ " + *problem;
  return text;
}

std::string editor_text(EditorTextKind kind, const EditorState& st) {
  switch (kind) {
    case EditorTextKind::Name: return st.naming ? st.map.name + "_" : st.map.name;
    case EditorTextKind::MirrorLabel: return std::string("Spiegeln: ") + (st.mirror ? "An" : "Aus");
    case EditorTextKind::SizeLabel: return "Größe: " + std::string(map_size_name(st.map.half_size));
    case EditorTextKind::ClimateLabel: return std::string(climate_name(st.map.backdrop));
    case EditorTextKind::BrushLabel:
      return "Pinsel: " + std::string(BRUSH_SIZES[st.brush < BRUSH_SIZES.size() ? st.brush : 2].label);
    case EditorTextKind::DeleteLabel: return st.confirm_delete ? "SICHER?" : "LÖSCHEN";
    case EditorTextKind::Info: return info_text(st.map);
    case EditorTextKind::Status: return st.status;
    case EditorTextKind::ToolHelp: {
      const auto t = static_cast<size_t>(st.tool);
      return std::string(t < kToolCount ? TOOL_TEXTS[t].help : std::string_view{});
    }
  }
  return {};
}

}  // namespace brunvalder::editor
