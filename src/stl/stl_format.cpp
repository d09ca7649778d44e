// STL bytes → triangles in game axes, and colours → slots.
#include "stl/stl_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "util/check.h"
#include "util/utf8.h"

namespace brunvalder::stl {

using geom::Vec3;

namespace {

// clang-format off
// STL slot colours: Menschen, Orks, Elfen; slot 8 is derived from slot 5.
constexpr Vec3 kSlotColours[17][3] = {
  /*  0 */ {{0.74f, 0.71f, 0.64f}, {0.42f, 0.36f, 0.30f}, {0.84f, 0.86f, 0.82f}},
  /*  1 */ {{0.46f, 0.31f, 0.18f}, {0.32f, 0.21f, 0.13f}, {0.66f, 0.50f, 0.30f}},
  /*  2 */ {{0.15f, 0.15f, 0.17f}, {0.15f, 0.15f, 0.17f}, {0.15f, 0.15f, 0.17f}},
  /*  3 */ {{0.80f, 0.82f, 0.86f}, {0.80f, 0.82f, 0.86f}, {0.80f, 0.82f, 0.86f}},
  /*  4 */ {{0.40f, 0.26f, 0.15f}, {0.40f, 0.26f, 0.15f}, {0.40f, 0.26f, 0.15f}},
  /*  5 */ {{0.18f, 0.32f, 0.72f}, {0.62f, 0.12f, 0.08f}, {0.12f, 0.50f, 0.36f}},
  /*  6 */ {{1.0f, 0.62f, 0.22f},  {1.0f, 0.36f, 0.08f},  {0.40f, 1.0f, 0.85f}},
  /*  7 */ {{0.98f, 0.74f, 0.40f}, {0.98f, 0.74f, 0.40f}, {0.98f, 0.74f, 0.40f}},
  /*  8 */ {},
  /*  9 */ {{1.0f, 0.85f, 0.55f},  {1.0f, 0.85f, 0.55f},  {1.0f, 0.85f, 0.55f}},
  /* 10 */ {{1.0f, 0.85f, 0.55f},  {1.0f, 0.85f, 0.55f},  {1.0f, 0.85f, 0.55f}},
  /* 11 */ {{0.86f, 0.66f, 0.52f}, {0.36f, 0.52f, 0.24f}, {0.93f, 0.83f, 0.74f}},
  /* 12 */ {{0.97f, 0.95f, 0.88f}, {0.97f, 0.95f, 0.88f}, {0.97f, 0.95f, 0.88f}},
  /* 13 */ {{1.0f, 0.95f, 0.30f},  {1.0f, 0.95f, 0.30f},  {1.0f, 0.95f, 0.30f}},
  /* 14 */ {{1.0f, 0.10f, 0.10f},  {1.0f, 0.10f, 0.10f},  {1.0f, 0.10f, 0.10f}},
  /* 15 */ {{0.10f, 1.0f, 0.20f},  {0.10f, 1.0f, 0.20f},  {0.10f, 1.0f, 0.20f}},
  /* 16 */ {{0.62f, 0.05f, 0.03f}, {0.62f, 0.05f, 0.03f}, {0.62f, 0.05f, 0.03f}},
};
// clang-format on
constexpr Vec3 kOtherSlotColour{1.0f, 0.85f, 0.55f};  // export colour of any slot above 16

int row_of(uint8_t faction) { return faction == 0 ? 0 : faction == 1 ? 1 : 2; }

uint8_t channel5(float c) {
  const float v = std::round(std::min(c, 1.0f) * 31.0f);
  if (!(v > 0.0f)) return 0;
  return static_cast<uint8_t>(std::min(v, 31.0f));
}

// The callers measured the file before: the bytes are there.
uint32_t read_u32(std::span<const uint8_t> b, size_t at) {
  BV_CHECK(at <= b.size() && b.size() - at >= 4, "read past the bytes of an STL file");
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}

float read_f32(std::span<const uint8_t> b, size_t at) { return std::bit_cast<float>(read_u32(b, at)); }

// Whether `s` begins with the lower-case `word` in any ASCII letter case.
bool starts_ci(std::string_view s, std::string_view word) {
  if (s.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

std::string_view as_text(std::span<const uint8_t> b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

bool text_like(std::span<const uint8_t> head) {
  std::string_view text = as_text(head);
  if (text.starts_with(utf8::kByteOrderMark)) text.remove_prefix(utf8::kByteOrderMark.size());
  return starts_ci(text, "solid");
}

// UTF-16 text, as editors save "Unicode": its byte-order mark in either order.
bool utf16_text(std::span<const uint8_t> head) {
  return head.size() >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF));
}

bool ieq_ascii(std::string_view s, std::string_view lower_word) {
  if (s.size() != lower_word.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower_word[i]) return false;
  }
  return true;
}

bool all_finite(const StlTriangle& t) {
  return geom::is_finite(t.a) && geom::is_finite(t.b) && geom::is_finite(t.c);
}

std::string parse_binary(std::span<const uint8_t> bytes, std::vector<StlTriangle>& tris) {
  if (auto error = binary_count_error(bytes, bytes.size())) return *error;
  const uint32_t n = stl_count(bytes);
  tris.reserve(n);  // safe: the bytes for n triangles are there
  for (size_t i = 0; i < n; ++i) {
    const size_t rec = kHeaderBytes + kTriangleBytes * i;
    const uint16_t attr = static_cast<uint16_t>(bytes[rec + 48] | bytes[rec + 49] << 8);
    StlTriangle t;
    if (attr & 0x8000) {
      t.slot = 1;
      t.red = (attr >> 10) & 31;
      t.green = (attr >> 5) & 31;
      t.blue = attr & 31;
    }
    t.a = read_stl_vertex(bytes, rec, 0);
    t.b = read_stl_vertex(bytes, rec, 1);
    t.c = read_stl_vertex(bytes, rec, 2);
    tris.push_back(t);
  }
  return {};
}

// The byte length of the Unicode white space at s[i], or 0. A byte that is not
// UTF-8 counts as U+FFFD, which is no white space.
size_t space_at(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 128) return c == ' ' || (c >= '\t' && c <= '\r') ? 1 : 0;  // Unicode White_Space below 128
  size_t next = i;
  return utf8::is_space(utf8::next(s, next)) ? next - i : 0;
}

size_t skip_space(std::string_view s, size_t i) {
  while (i < s.size()) {
    const size_t n = space_at(s, i);
    if (n == 0) break;
    i += n;
  }
  return i;
}

// The rest of a "vertex" line (the word in any letter case, after leading
// white space): exactly three numbers add a vertex. Works on the UTF-8 bytes
// in place: a line of any length costs no memory of its own.
void vertex_line(std::string_view line, std::vector<Vec3>& pending) {
  float num[3];
  size_t i = 0;
  int count = 0;
  while (i < line.size()) {
    i = skip_space(line, i);
    const size_t start = i;
    while (i < line.size() && space_at(line, i) == 0) ++i;
    if (i == start) break;
    // A number is plain ASCII; any other character makes the piece no number.
    if (const std::optional<float> v = parse_stl_float(line.substr(start, i - start))) {
      if (count < 3) num[count] = *v;
      ++count;
    }
  }
  if (count == 3) pending.push_back(Vec3{num[0], num[2], -num[1]});
}

std::string parse_ascii(std::span<const uint8_t> bytes, std::vector<StlTriangle>& tris) {
  std::vector<Vec3> pending;
  std::string_view all = as_text(bytes);
  if (all.starts_with(utf8::kByteOrderMark)) all.remove_prefix(utf8::kByteOrderMark.size());
  // A file that lays out facets ends with "endsolid"; one that stops before
  // it was cut off, and its last facets are missing.
  bool facets = false, ended = false;
  size_t pos = 0;
  while (pos <= all.size()) {
    size_t nl = all.find('\n', pos);
    if (nl == std::string_view::npos) nl = all.size();
    std::string_view line = all.substr(pos, nl - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = nl + 1;

    line.remove_prefix(skip_space(line, 0));
    if (starts_ci(line, "vertex")) {
      ended = false;
      vertex_line(line.substr(6), pending);
    } else if (starts_ci(line, "endsolid")) {
      ended = true;
    } else if (starts_ci(line, "facet") || starts_ci(line, "endfacet")) {
      facets = true;
      ended = false;
    } else if (starts_ci(line, "outer") || starts_ci(line, "endloop") || starts_ci(line, "solid")) {
      ended = false;
    }
    if (pending.size() == 3) {
      tris.push_back(StlTriangle{pending[0], pending[1], pending[2], 0, 0, 0, 0});
      pending.clear();
      if (tris.size() > kMaxTriangles) return std::string(kTooManyTriangles);
    }
  }
  if (facets && !ended) return std::string(kIncomplete);
  return {};
}

}  // namespace

std::string too_many_triangles(uint32_t n) {
  return std::string(kTooManyTriangles) + " (" + std::to_string(n) + ")";
}

Vec3 stl_slot_colour(uint8_t faction, uint8_t slot) {
  const int row = row_of(faction);
  if (slot == 8) return kSlotColours[5][row] * 0.6f;
  if (slot > 16) return kOtherSlotColour;
  return kSlotColours[slot][row];
}

Colour5 to_colour5(Vec3 c) { return {channel5(c.x), channel5(c.y), channel5(c.z)}; }

uint8_t nearest_slot(uint8_t faction, Colour5 c) {
  auto dist = [&](uint8_t slot) {
    const Colour5 s = to_colour5(stl_slot_colour(faction, slot));
    const int dr = int{c.r} - s.r, dg = int{c.g} - s.g, db = int{c.b} - s.b;
    return dr * dr + dg * dg + db * db;
  };
  uint8_t best = 0;
  int best_d = dist(0);
  for (uint8_t slot = 1; slot <= 16; ++slot) {
    const int d = dist(slot);
    if (d < best_d) {
      best = slot;
      best_d = d;
    }
  }
  return best;
}

uint16_t stl_attribute_word(uint8_t faction, uint8_t slot) {
  const Colour5 c = to_colour5(stl_slot_colour(faction, slot));
  return static_cast<uint16_t>(0x8000 | c.r << 10 | c.g << 5 | c.b);
}

Vec3 read_stl_vertex(std::span<const uint8_t> bytes, size_t offset, int number) {
  const size_t at = offset + 12 + 12 * static_cast<size_t>(number);
  const float x = read_f32(bytes, at), y = read_f32(bytes, at + 4), z = read_f32(bytes, at + 8);
  return {x, z, -y};
}

std::optional<float> parse_stl_float(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  constexpr float kInf = std::numeric_limits<float>::infinity();
  if (ieq_ascii(s, "inf") || ieq_ascii(s, "infinity")) return negative ? -kInf : kInf;
  if (ieq_ascii(s, "nan")) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return negative ? -nan : nan;
  }
  // Grammar: digits* ['.' digits*] with at least one digit, then [eE][+-]?digits+.
  size_t i = 0, digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  bool negative_exponent = false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative_exponent = s[i++] == '-';
    const size_t exp_start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == exp_start) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;

  float v = 0.0f;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large gives infinity and too small zero, as a correctly rounded parse would.
    double d = 0.0;
    const auto rd = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    if (rd.ec == std::errc())
      v = static_cast<float>(d);
    else
      v = negative_exponent ? 0.0f : kInf;
  } else if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
    return std::nullopt;
  }
  return negative ? -v : v;
}

StlKind stl_kind(std::span<const uint8_t> head, uint64_t size) {
  const bool text = text_like(head.first(static_cast<size_t>(std::min<uint64_t>(size, head.size()))));
  if (size < kHeaderBytes) return text ? StlKind::Ascii : StlKind::TooShort;
  if (!text) return StlKind::Binary;
  const uint64_t n = std::min<uint64_t>(stl_count(head), uint64_t{kMaxTriangles} + 1);
  return size == kHeaderBytes + kTriangleBytes * n ? StlKind::Binary : StlKind::Ascii;
}

uint32_t stl_count(std::span<const uint8_t> head) { return read_u32(head, 80); }

std::optional<std::string> binary_count_error(std::span<const uint8_t> head, uint64_t size) {
  const uint32_t n = stl_count(head);
  if (size >= kHeaderBytes + kTriangleBytes * uint64_t{n})
    return n > kMaxTriangles ? std::optional(too_many_triangles(n)) : std::nullopt;
  // The count does not fit the file. A cut-off model stays within the limit;
  // a larger count, or UTF-16 text, is some other file's bytes.
  if (n > kMaxTriangles || utf16_text(head)) return std::string(kNotStl);
  return std::string(kIncomplete);
}

util::Result<ParsedStl> parse_stl(std::span<const uint8_t> bytes) {
  using Parsed = util::Result<ParsedStl>;
  std::vector<StlTriangle> tris;
  std::string error;
  switch (stl_kind(bytes, bytes.size())) {
    case StlKind::TooShort:
      return Parsed::fail(std::string(kTooShort));
    case StlKind::Binary:
      error = parse_binary(bytes, tris);
      break;
    case StlKind::Ascii:
      error = parse_ascii(bytes, tris);
      break;
  }
  if (!error.empty()) return Parsed::fail(std::move(error));
  ParsedStl parsed;
  parsed.dropped = std::erase_if(tris, [](const StlTriangle& t) { return !all_finite(t); });
  if (tris.empty()) return Parsed::fail(std::string(kNoTriangles));
  parsed.triangles = std::move(tris);
  return Parsed::ok(std::move(parsed));
}

void map_colours(std::vector<StlTriangle>& tris, uint8_t faction) {
  for (StlTriangle& t : tris) t.slot = t.slot == 0 ? 0 : nearest_slot(faction, Colour5{t.red, t.green, t.blue});
}

}  // namespace brunvalder::stl
