// The "forschung" and "karten" arrays, and the map pictures.
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "maps/maps.h"
#include "maps/preview.h"
#include "sim/research.h"
#include "sim/tables.h"
#include "util/atomic_file.h"
#include "util/numeric.h"
#include "webexport/records.h"
#include "webexport/webexport.h"

namespace brunvalder::webexport {

namespace {

// Effect texts; kinds 3-5, 9 and 10 differ by faction.
constexpr std::string_view kWeapons = "+15 % Schaden für alle Einheiten und Türme.";
constexpr std::string_view kArmour = "+15 % Leben und Schutz für alle Einheiten.";
// Indexed as kEffects[kind][faction]. A new research kind needs its row here as well: a short
// initialiser still compiles and leaves empty texts at the end.
constexpr std::array<std::array<std::string_view, 3>, research::Count> kEffects = {{
    {kWeapons, kWeapons, kWeapons},
    {kWeapons, kWeapons, kWeapons},
    {kWeapons, kWeapons, kWeapons},
    {kArmour, kArmour, kArmour},
    {kArmour, kArmour, kArmour},
    {kArmour, kArmour, kArmour},
    {"+15 % Tempo für alle Einheiten.", "+15 % Tempo für alle Einheiten.", "+15 % Tempo für alle Einheiten."},
    {"Schaltet den Bau von Belagerungsgeräten frei.", "Schaltet den Bau von Belagerungsgeräten frei.",
     "Schaltet den Bau von Belagerungsgeräten frei."},
    {"Schaltet den Bau von Luftkolossen frei.", "Schaltet den Bau von Luftkolossen frei.",
     "Schaltet den Bau von Luftkolossen frei."},
    {"Schutzzauber laden schon nach 2 s statt 6 s und dreimal so schnell nach.",
     "+35 % Runenschutz für alle Einheiten.",
     "Bienenhüterinnen führen 3 Hornissen mehr und ziehen doppelt so schnell nach."},
    {"+20 % Reichweite für alle Einheiten und Türme.", "+25 % Schaden für schwere Reiterei und Luftkolosse.",
     "Wunden heilen dreimal so schnell."},
    {"Bestienführer haben 4 Begleiter mehr (Menschen: 6 → 10).",
     "Bestienführer haben 4 Begleiter mehr (Menschen: 6 → 10).",
     "Bestienführer haben 4 Begleiter mehr (Menschen: 6 → 10)."},
    {"Geschütze feuern alle 15 s einen schweren Schuss mit vierfachem Schaden.",
     "Geschütze feuern alle 15 s einen schweren Schuss mit vierfachem Schaden.",
     "Geschütze feuern alle 15 s einen schweren Schuss mit vierfachem Schaden."},
}};

// The letters of the lab's research card, not key bindings.
constexpr std::string_view kResearchLetters = "JJJKKKUBORGNV";
// research_records cuts one byte per kind out of this string, so there must be one letter per kind
// and each must be plain ASCII.
static_assert(kResearchLetters.size() == research::Count);

// Used both for rendering and in the PPM header, which must agree or the file cannot be read.
constexpr uint32_t kPictureSize = 360;

}  // namespace

// The strict < keeps the earlier, smaller class on a tie: 260 is 40 away from both 220 and 300 and
// stays "Klein", while 261 gives "Mittel". Sizes outside the table fall to its first or last
// class.
std::string_view size_class(float h) {
  constexpr std::array<std::pair<float, std::string_view>, 4> kClasses = {
      {{220.0f, "Klein"}, {300.0f, "Mittel"}, {420.0f, "Groß"}, {560.0f, "Riesig"}}};
  auto best = kClasses[0];
  for (size_t i = 1; i < kClasses.size(); ++i)
    if (std::fabs(kClasses[i].first - h) < std::fabs(best.first - h)) best = kClasses[i];
  return best.second;
}

namespace {

// Any backdrop without a case of its own is reported as "Grasland", so a new climate needs a line
// here.
std::string_view climate_name(maps::Backdrop b) {
  switch (b) {
    case maps::Backdrop::Desert: return "Wüste";
    case maps::Backdrop::Winter: return "Winter";
    case maps::Backdrop::Volcanic: return "Vulkanland";
    default: return "Grasland";
  }
}

// Keeps the order of the circles, on which the greedy count in thin_points depends. The radii play
// no part in it.
std::vector<PlanePoint> centres(const std::vector<maps::MapCircle>& circles) {
  std::vector<PlanePoint> out;
  for (const auto& c : circles) out.push_back({c.x, c.z});
  return out;
}

}  // namespace

// Points are compared with kept ones only, so the order matters. With d = 80, x = 0, 50, 100 keeps
// 0 and 100 and returns 2, while 50, 0, 100 keeps just 50 and returns 1. A distance of exactly d
// is far enough.
size_t thin_points(const std::vector<PlanePoint>& points, float d) {
  std::vector<PlanePoint> kept;
  for (const auto& p : points) {
    bool near = false;
    for (const auto& k : kept)
      if (std::sqrt((p.x - k.x) * (p.x - k.x) + (p.z - k.z) * (p.z - k.z)) < d) near = true;
    if (!near) kept.push_back(p);
  }
  return kept.size();
}

// Lines are grouped by faction, then by kind. Name and effect text depend on both, while cost,
// time and letter depend on the kind alone.
std::vector<std::string> research_records() {
  std::vector<std::string> lines;
  for (Faction f = 0; f < 3; ++f) {
    for (ResearchKind r = 0; r < research::Count; ++r) {
      const ResearchCost cost = research_cost(r);
      lines.push_back("  {\"fraktion\": " + json_quote(faction_key(f)) + ", \"name\": " +
                      json_quote(research_name(f, r)) + ", \"desc\": " + json_quote(kEffects[r][f]) +
                      ", \"kosten\": " + json_number(cost.gold) + ", \"gas\": " + json_number(cost.oil) +
                      ", \"zeit\": " + json_number(research_time(r)) + ", \"taste\": " +
                      json_quote(kResearchLetters.substr(r, 1)) + "}");
    }
  }
  return lines;
}

// The number is padded to two digits but not cut: position 99 gives "karte_100.ppm". Even a
// 20-digit number fits the buffer, with 31 bytes including the terminator.
std::string map_picture_name(size_t i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "karte_%02zu.ppm", i + 1);
  return buf;
}

std::string map_picture(const maps::MapDef& map) {
  const auto pixels = maps::render_map_preview(&map, kPictureSize);
  const std::string n = std::to_string(kPictureSize);
  // The header is 15 bytes for side 360, and 360 × 360 × 3 = 388800 colour bytes must follow it.
  std::string out = "P6\n" + n + " " + n + "\n255\n";
  out.reserve(out.size() + pixels.size() * 3);
  for (uint32_t w : pixels) {
    // The lowest byte goes out first as red, then green and blue. The top byte is dropped because
    // P6 has three channels.
    out += static_cast<char>(w & 0xff);
    out += static_cast<char>(w >> 8 & 0xff);
    out += static_cast<char>(w >> 16 & 0xff);
  }
  return out;
}

// After a write error the result still holds the lines of the maps before it, and their pictures
// stay on disk, so check `error` before using `lines`.
MapRecords map_records(const std::filesystem::path& folder) {
  MapRecords out;
  const auto maps_list = maps::builtin_maps();
  for (size_t i = 0; i < maps_list.size(); ++i) {
    const maps::MapDef& m = maps_list[i];
    const std::string file = map_picture_name(i);
    std::string error;
    if (!write_file_atomic(folder / file, map_picture(m), &error)) {
      out.error = error;
      return out;
    }
    const float h = m.effective_half_size();
    std::vector<PlanePoint> lakes;
    size_t river_pieces = 0;
    for (const auto& w : m.water) {
      // A piece of water whose two ends coincide is a lake; anything with a length counts as a
      // river piece.
      if (w.x0 == w.x1 && w.z0 == w.z1)
        lakes.push_back({w.x0, w.z0});
      else
        ++river_pieces;
    }
    // "kante" is the full edge, so a half size of 300 gives 600. Swamps, moors and lakes are
    // thinned first, so that neighbouring circles forming one patch count once; river pieces are
    // counted as they are. "bild" is the file name without its four-character ".ppm".
    out.lines.push_back(
        "  {\"name\": " + json_quote(m.name) + ", \"desc\": " + json_quote(m.description) +
        ", \"groesse\": " + json_quote(size_class(h)) + ", \"kante\": " + json_number(2.0f * h) +
        ", \"hintergrund\": " + json_quote(climate_name(m.backdrop)) +
        ", \"starts\": " + std::to_string(m.starts.size()) + ", \"waende\": " + std::to_string(m.walls.size()) +
        ", \"nebel\": " + std::to_string(thin_points(centres(m.swamps), 80.0f)) +
        ", \"moore\": " + std::to_string(thin_points(centres(m.moors), 80.0f)) +
        ", \"seen\": " + std::to_string(thin_points(lakes, 50.0f)) +
        ", \"flussstuecke\": " + std::to_string(river_pieces) +
        ", \"felder\": " + std::to_string(m.gold_fields.size()) +
        ", \"gas\": " + std::to_string(m.oil_sources.size()) + ", \"bild\": " +
        json_quote(file.substr(0, file.size() - 4)) + "}");
  }
  return out;
}

}  // namespace brunvalder::webexport
