// The binary STL writer.
#include "stl/stl_writer.h"

#include <bit>
#include <cmath>

#include "stl/stl_format.h"

namespace brunvalder::stl {

using geom::Vec3;

namespace {

// Shifting puts the low byte first on a machine of either byte order, as read_u32 and parse_binary
// expect.
void put_u16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void put_u32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Game (x, y, z) is file (x, −z, y).
void put_file_point(std::string& out, Vec3 v) {
  // The exact float bits are stored, and read_stl_vertex undoes the turn: game (1, 2, 3) is
  // written as (1, −3, 2) and read back as (1, 2, 3).
  put_u32(out, std::bit_cast<uint32_t>(v.x));
  put_u32(out, std::bit_cast<uint32_t>(-v.z));
  put_u32(out, std::bit_cast<uint32_t>(v.y));
}

// The normal follows the winding a, b, c by the right-hand rule. A triangle with almost no area
// gets the zero vector, because dividing by its length would give no usable direction.
Vec3 unit_normal(const StlTriangle& t) {
  const Vec3 n = geom::cross(t.b - t.a, t.c - t.a);
  const float len = geom::length(n);
  return len > 1e-9f ? n / len : Vec3{};
}

}  // namespace

std::string stl_header(std::string_view model_name) {
  constexpr std::pair<std::string_view, std::string_view> kSpelled[] = {
      {"ä", "ae"}, {"ö", "oe"}, {"ü", "ue"}, {"Ä", "Ae"}, {"Ö", "Oe"}, {"Ü", "Ue"}, {"ß", "ss"}};
  // Because the header begins with this word and not with "solid", stl_kind takes the file for
  // binary.
  std::string text = "Brunvalder ";
  text += model_name;
  // Spelling out must come before the ASCII filter below, which would drop both bytes of an
  // umlaut.
  for (const auto& [from, to] : kSpelled)
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
      text.replace(pos, from.size(), to);
  std::string header;
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 128) header.push_back(c);
  header.resize(80, ' ');
  return header;
}

std::string stl_file_bytes(std::span<const StlTriangle> triangles, uint8_t faction,
                           std::string_view model_name) {
  std::string out = stl_header(model_name);
  out.reserve(kHeaderBytes + kTriangleBytes * triangles.size());
  put_u32(out, static_cast<uint32_t>(triangles.size()));
  for (const StlTriangle& t : triangles) {
    put_file_point(out, unit_normal(t));
    put_file_point(out, t.a);
    put_file_point(out, t.b);
    put_file_point(out, t.c);
    put_u16(out, stl_attribute_word(faction, t.slot));
  }
  return out;
}

}  // namespace brunvalder::stl
