// Reading the bytes of one STL file, binary or
// ASCII, into triangles in game axes, and mapping binary colours to material
// slots. Counts are checked against the bytes really there before anything is
// allocated; triangles with a non-finite coordinate are dropped and counted.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geom/vec.h"
#include "stl/model_imports.h"
#include "util/result.h"

namespace brunvalder::stl {

inline constexpr uint32_t kMaxTriangles = 2'000'000;
inline constexpr size_t kHeaderBytes = 84;     // 80-byte header + u32 count
inline constexpr size_t kTriangleBytes = 50;

// The reasons a file is skipped, besides the system's error texts.
inline constexpr std::string_view kTooShort = "Datei zu kurz";
inline constexpr std::string_view kIncomplete = "Datei unvollständig";
inline constexpr std::string_view kTooManyTriangles = "zu viele Dreiecke";  // ASCII; binary adds " ({n})"
inline constexpr std::string_view kNoTriangles = "keine Dreiecke gefunden";
// A binary count that the file cannot hold, too large to be a cut-off model,
// or bytes that are text in an encoding STL files are never written in.
inline constexpr std::string_view kNotStl = "keine STL-Datei";
inline constexpr std::string_view kTooLarge = "Datei zu groß";  // size cap
std::string too_many_triangles(uint32_t n);  // "zu viele Dreiecke ({n})"

// The colour that stands for each material slot, per faction (linear 0..1).
geom::Vec3 stl_slot_colour(uint8_t faction, uint8_t slot);
struct Colour5 {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Colour5&, const Colour5&) = default;
};
// round(min(c, 1) × 31), halves away from zero, limited to 0..31.
Colour5 to_colour5(geom::Vec3 c);
// The slot whose 5-bit colour is nearest (squared distance), lowest slot on ties.
uint8_t nearest_slot(uint8_t faction, Colour5 c);
// The attribute word the export writes for a slot: 0x8000 | r5 << 10 | g5 << 5 | b5.
uint16_t stl_attribute_word(uint8_t faction, uint8_t slot);

// The vertex at `offset + 12 + 12 × number` (a triangle record starts at
// 84 + 50 i) in game axes: file (x, y, z) becomes (x, z, −y). The twelve bytes
// must lie inside `bytes`.
geom::Vec3 read_stl_vertex(std::span<const uint8_t> bytes, size_t offset, int number);

// A number of an ASCII "vertex" line: optional sign, then digits with an
// optional fraction and exponent, or "inf", "infinity", "nan" in any case.
std::optional<float> parse_stl_float(std::string_view s);

// The kind of a file, decided from its size and first 84 bytes. A text file
// may begin with a UTF-8 byte-order mark before "solid".
enum class StlKind { TooShort, Ascii, Binary };
StlKind stl_kind(std::span<const uint8_t> head, uint64_t size);
// For a binary file: the count at offset 80 (head holds at least 84 bytes).
uint32_t stl_count(std::span<const uint8_t> head);
// For a binary file of `size` bytes: the reason its count is refused before
// any triangle is read ("zu viele Dreiecke ({})", "Datei unvollständig",
// "keine STL-Datei"), or nothing when its triangles are all there.
std::optional<std::string> binary_count_error(std::span<const uint8_t> head, uint64_t size);

// A parsed file. Triangles carry the colour flag in `slot` (1 valid colour,
// 0 none) until `map_colours` replaces it.
struct ParsedStl {
  std::vector<StlTriangle> triangles;
  size_t dropped = 0;  // left out for a coordinate that is not a finite number
};

// Parses the whole file. On failure: the reason text ("Datei zu kurz",
// "zu viele Dreiecke ({})", "Datei unvollständig", "keine STL-Datei",
// "zu viele Dreiecke", "keine Dreiecke gefunden"). An ASCII file that lays
// out facets but stops before its "endsolid" line is cut off: "Datei
// unvollständig".
util::Result<ParsedStl> parse_stl(std::span<const uint8_t> bytes);
inline util::Result<ParsedStl> parse_stl(std::string_view bytes) {
  return parse_stl(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Uncoloured triangles get slot 0 (hull), coloured ones the nearest slot.
void map_colours(std::vector<StlTriangle>& tris, uint8_t faction);

}  // namespace brunvalder::stl
