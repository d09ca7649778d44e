// Map-file text: the writer, the reader (its exact mirror) and the canonical
// line list by which two sides decide whether they hold the same map.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "maps/map_caps.h"
#include "maps/maps.h"
#include "util/numeric.h"
#include "util/utf8.h"

namespace brunvalder::maps {

namespace {

struct BackdropWord {
  std::string_view word;
  Backdrop backdrop;
};

// The first word of each backdrop is the one written; the others are old
// words still read.
constexpr std::array kBackdropWords = {
    BackdropWord{"wueste",         Backdrop::Desert},
    BackdropWord{"sonne",          Backdrop::Desert},
    BackdropWord{"winter",         Backdrop::Winter},
    BackdropWord{"neutronenstern", Backdrop::Winter},
    BackdropWord{"vulkanland",     Backdrop::Volcanic},
    BackdropWord{"schwarzes-loch", Backdrop::Volcanic},
};
static_assert(kBackdropWords.size() == 6);

std::string_view backdrop_word(Backdrop b) {
  for (const auto& w : kBackdropWords)
    if (w.backdrop == b) return w.word;
  return {};
}

std::string one_decimal(float v) { return fixed_text(v, 1); }
std::string whole(float v) { return fixed_text(v, 0); }

// A name or description as the reader will give it back: valid UTF-8 (the
// reader turns bad bytes into U+FFFD), on one line (a line break would start
// a new key line), trimmed and cut to the reader's length.
std::string field_text(std::string_view text, size_t max_chars) {
  std::string s = utf8::valid(text) ? std::string(text) : utf8::encode(utf8::decode(text));
  std::replace(s.begin(), s.end(), '\n', ' ');
  std::replace(s.begin(), s.end(), '\r', ' ');
  return std::string(utf8::trim(utf8::prefix(utf8::trim(s), max_chars)));
}

void add_line(std::string& out, std::string_view key, std::initializer_list<std::string> values) {
  out += key;
  out += '=';
  bool first = true;
  for (const auto& v : values) {
    if (!first) out += ',';
    out += v;
    first = false;
  }
  out += '\n';
}

enum class Key { Name, Description, Start, Gold, Oil, Size, Wall, Swamp, River, Lake, Moor, Backdrop };

struct KeyRule {
  std::string_view word;
  Key key;
  size_t min_pieces;  // 0: the value is read whole
};

constexpr std::array kKeys = {
    KeyRule{"name",         Key::Name,        0},
    KeyRule{"beschreibung", Key::Description, 0},
    KeyRule{"start",        Key::Start,       2},
    KeyRule{"feld",         Key::Gold,        4},
    KeyRule{"gas",          Key::Oil,         2},
    KeyRule{"groesse",      Key::Size,        0},
    KeyRule{"wand",         Key::Wall,        5},
    KeyRule{"nebel",        Key::Swamp,       3},
    KeyRule{"fluss",        Key::River,       5},
    KeyRule{"see",          Key::Lake,        3},
    KeyRule{"moor",         Key::Moor,        3},
    KeyRule{"hintergrund",  Key::Backdrop,    0},
};
static_assert(kKeys.size() == 12);

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Decimal exponent of the leading digit of a mantissa "ddd.ddd" with exponent
// `exp`; only used to tell overflow from underflow.
int64_t leading_exponent(std::string_view mantissa, int64_t exp) {
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  for (size_t i = 0; i < mantissa.size(); ++i) {
    if (mantissa[i] == '.' || mantissa[i] == '0') continue;
    const int64_t pos = i < point ? static_cast<int64_t>(point - i) - 1 : -static_cast<int64_t>(i - point);
    return pos + exp;
  }
  return 0;
}

// One number of the map grammar: sign, digits with an optional point (a digit
// on at least one side), optional exponent. The value is the nearest float.
// "inf" and "nan" fit the grammar too but are refused, as is anything that
// rounds to infinity: the map's consumers need finite numbers.
std::optional<float> read_number(std::string_view raw) {
  std::string_view s = utf8::trim(raw);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  size_t i = 0, digits = 0;
  while (i < s.size() && is_ascii_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_ascii_digit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;  // the words inf/nan end up here too
  const std::string_view mantissa = s.substr(0, i);
  int64_t exp = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exp_negative = s[i++] == '-';
    const size_t start = i;
    while (i < s.size() && is_ascii_digit(s[i])) {
      exp = std::min<int64_t>(exp * 10 + (s[i] - '0'), 1'000'000'000);
      ++i;
    }
    if (i == start) return std::nullopt;
    if (exp_negative) exp = -exp;
  }
  if (i != s.size()) return std::nullopt;

  float v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    if (leading_exponent(mantissa, exp) >= 0) return std::nullopt;  // rounds to infinity
    v = 0;                                                          // rounds to zero
  } else if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
    return std::nullopt;
  }
  if (!std::isfinite(v)) return std::nullopt;
  return negative ? -v : v;
}

std::vector<std::string_view> split_commas(std::string_view value) {
  std::vector<std::string_view> pieces;
  size_t pos = 0;
  while (true) {
    const size_t comma = value.find(',', pos);
    if (comma == std::string_view::npos) {
      pieces.push_back(value.substr(pos));
      return pieces;
    }
    pieces.push_back(value.substr(pos, comma - pos));
    pos = comma + 1;
  }
}

std::string line_error(size_t line, std::string_view what) {
  return "Zeile " + std::to_string(line) + ": " + std::string(what);
}

std::string number_error(std::string_view piece) { return "Ungültige Zahl: " + std::string(piece); }

// Truncated toward zero; none (or fewer) becomes 1, more than 16 becomes 16.
uint64_t veins_from(float v) {
  const float t = std::trunc(v);
  if (!(t >= 1)) return 1;
  if (t > 16) return 16;
  return static_cast<uint64_t>(t);
}

// The list a list key adds to.
std::optional<detail::Capped> capped_list(Key key) {
  switch (key) {
    case Key::Start: return detail::Capped::Starts;
    case Key::Gold: return detail::Capped::GoldFields;
    case Key::Oil: return detail::Capped::OilSources;
    case Key::Wall: return detail::Capped::Walls;
    case Key::River:
    case Key::Lake: return detail::Capped::Water;
    case Key::Swamp: return detail::Capped::Swamps;
    case Key::Moor: return detail::Capped::Moors;
    default: return std::nullopt;
  }
}

// The refusal of a list key whose list is full, or nothing.
const char* over_cap(const MapDef& map, Key key) {
  const auto list = capped_list(key);
  if (!list) return nullptr;
  const detail::ListCap c = detail::list_cap(map, *list);
  return c.n >= c.cap ? c.too_many : nullptr;
}

// A value written with one decimal as the reader gives it back; a value that
// does not read back (not finite) stays as it is.
float read_back(float v) { return read_number(one_decimal(v)).value_or(v); }

// The half size the written text gives back: that of the "groesse" line (the
// reader's clamp, whole), or 0 when no line is written.
float written_half_size(float h) {
  if (!(h > 1.0f && std::fabs(h - 300.0f) > 0.5f)) return 0.0f;
  const float clamped = std::clamp(h, 150.0f, 700.0f);
  return read_number(whole(clamped)).value_or(clamped);
}

}  // namespace

// The writer writes every value as the reader will give it back: the reader's
// clamps are applied first (positions to the written half size), so that
// reading the text and writing it again gives the same text.
std::string map_to_text(const MapDef& map) {
  const float written_size = written_half_size(map.half_size);
  const float s = written_size > 0.0f ? written_size : 300.0f;
  const float lo = 10.0f - s, hi = s - 10.0f;
  auto pos = [&](float v) { return one_decimal(std::clamp(v, lo, hi)); };
  auto within = [](float v, float a, float b) { return one_decimal(std::clamp(v, a, b)); };

  std::string out;
  out += kMapHeader;
  out += '\n';
  const std::string name = field_text(map.name, kMaxNameChars);
  out += "name=" + (name.empty() ? std::string(kUnnamed) : name) + '\n';
  const std::string description = field_text(map.description, kMaxDescriptionChars);
  if (!description.empty()) out += "beschreibung=" + description + '\n';
  for (const auto& p : map.starts) add_line(out, "start", {pos(p.x), pos(p.z)});
  for (const auto& g : map.gold_fields)
    add_line(out, "feld",
             {pos(g.x), pos(g.z), std::to_string(std::clamp<uint64_t>(g.veins, 1, 16)),
              whole(std::clamp(g.amount, 100.0f, 10000.0f)), g.circular ? "1" : "0"});
  for (const auto& o : map.oil_sources)
    add_line(out, "gas", {pos(o.x), pos(o.z), whole(std::clamp(o.amount, 100.0f, 20000.0f))});
  if (written_size > 0.0f) add_line(out, "groesse", {whole(written_size)});
  for (const auto& w : map.walls)
    add_line(out, "wand",
             {one_decimal(w.x0), one_decimal(w.z0), one_decimal(w.x1), one_decimal(w.z1), within(w.thickness, 2.0f, 60.0f)});
  for (const auto& c : map.swamps)
    add_line(out, "nebel", {one_decimal(c.x), one_decimal(c.z), within(c.r, 5.0f, 200.0f)});
  for (const auto& w : map.water) {
    // Ends that are equal once written make a lake circle on reading, whatever
    // the key. "see" cannot hold a width below 4: such a circle stays "fluss".
    const bool circle = read_back(w.x0) == read_back(w.x1) && read_back(w.z0) == read_back(w.z1);
    if (circle && !(read_back(w.width) < 4.0f))
      add_line(out, "see", {one_decimal(w.x0), one_decimal(w.z0), within(w.width, 4.0f, 150.0f)});
    else
      add_line(out, "fluss",
               {one_decimal(w.x0), one_decimal(w.z0), one_decimal(w.x1), one_decimal(w.z1), within(w.width, 3.0f, 60.0f)});
  }
  for (const auto& c : map.moors) add_line(out, "moor", {one_decimal(c.x), one_decimal(c.z), within(c.r, 5.0f, 200.0f)});
  if (const std::string_view word = backdrop_word(map.backdrop); !word.empty())
    add_line(out, "hintergrund", {std::string(word)});
  return out;
}

util::Result<MapDef> parse_map(std::string_view input) {
  // Map text comes from files and the network: bytes that are not UTF-8 are
  // read as U+FFFD so that names stay valid text.
  std::string repaired;
  if (!utf8::valid(input)) {
    repaired = utf8::encode(utf8::decode(input));
    input = repaired;
  }

  MapDef map;
  size_t line_no = 0;
  size_t pos = 0;
  while (pos < input.size()) {
    const size_t end = std::min(input.find('\n', pos), input.size());
    std::string_view line = input.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = utf8::trim(line);
    if (line.empty() || line[0] == '#') continue;

    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return util::Result<MapDef>::fail(line_error(line_no, "'=' fehlt"));
    const std::string_view key = utf8::trim(line.substr(0, eq));
    const std::string_view value = line.substr(eq + 1);

    const KeyRule* rule = nullptr;
    for (const auto& k : kKeys)
      if (k.word == key) rule = &k;
    if (!rule) continue;

    std::vector<std::string_view> pieces;
    if (rule->min_pieces > 0) {
      pieces = split_commas(value);
      if (pieces.size() < rule->min_pieces) return util::Result<MapDef>::fail(line_error(line_no, "zu wenige Werte"));
    }
    // Reads the first n pieces as numbers, left to right.
    float num[5] = {};
    std::string bad;
    auto numbers = [&](size_t n) {
      for (size_t i = 0; i < n; ++i) {
        const auto v = read_number(pieces[i]);
        if (!v) {
          bad = number_error(pieces[i]);
          return false;
        }
        num[i] = *v;
      }
      return true;
    };

    if (const char* what = over_cap(map, rule->key))
      return util::Result<MapDef>::fail(line_error(line_no, what));

    switch (rule->key) {
      case Key::Name:
        map.name = utf8::prefix(utf8::trim(value), kMaxNameChars);
        break;
      case Key::Description:
        map.description = utf8::prefix(utf8::trim(value), kMaxDescriptionChars);
        break;
      case Key::Start:
        if (!numbers(2)) return util::Result<MapDef>::fail(bad);
        map.starts.push_back({num[0], num[1]});
        break;
      case Key::Gold: {
        if (!numbers(4)) return util::Result<MapDef>::fail(bad);
        const bool circular = pieces.size() >= 5 && utf8::trim(pieces[4]) == "1";
        map.gold_fields.push_back({num[0], num[1], veins_from(num[2]), std::clamp(num[3], 100.0f, 10000.0f), circular});
        break;
      }
      case Key::Oil: {
        const size_t n = pieces.size() >= 3 ? 3 : 2;
        if (!numbers(n)) return util::Result<MapDef>::fail(bad);
        const float amount = n == 3 ? num[2] : 2400.0f;
        map.oil_sources.push_back({num[0], num[1], std::clamp(amount, 100.0f, 20000.0f)});
        break;
      }
      case Key::Size: {
        const auto v = read_number(value);
        if (!v) return util::Result<MapDef>::fail(number_error(value));
        map.half_size = std::clamp(*v, 150.0f, 700.0f);
        break;
      }
      case Key::Wall:
        if (!numbers(5)) return util::Result<MapDef>::fail(bad);
        map.walls.push_back({num[0], num[1], num[2], num[3], std::clamp(num[4], 2.0f, 60.0f)});
        break;
      case Key::Swamp:
        if (!numbers(3)) return util::Result<MapDef>::fail(bad);
        map.swamps.push_back({num[0], num[1], std::clamp(num[2], 5.0f, 200.0f)});
        break;
      case Key::River:
        if (!numbers(5)) return util::Result<MapDef>::fail(bad);
        map.water.push_back({num[0], num[1], num[2], num[3], std::clamp(num[4], 3.0f, 60.0f)});
        break;
      case Key::Lake:
        if (!numbers(3)) return util::Result<MapDef>::fail(bad);
        map.water.push_back({num[0], num[1], num[0], num[1], std::clamp(num[2], 4.0f, 150.0f)});
        break;
      case Key::Moor:
        if (!numbers(3)) return util::Result<MapDef>::fail(bad);
        map.moors.push_back({num[0], num[1], std::clamp(num[2], 5.0f, 200.0f)});
        break;
      case Key::Backdrop: {
        const std::string_view word = utf8::trim(value);
        map.backdrop = Backdrop::Grassland;
        for (const auto& w : kBackdropWords)
          if (w.word == word) map.backdrop = w.backdrop;
        break;
      }
    }
  }

  if (map.name.empty()) map.name = kUnnamed;
  const float s = map.effective_half_size();
  const float lo = 10.0f - s, hi = s - 10.0f;
  for (auto& p : map.starts) p = {std::clamp(p.x, lo, hi), std::clamp(p.z, lo, hi)};
  for (auto& g : map.gold_fields) g.x = std::clamp(g.x, lo, hi), g.z = std::clamp(g.z, lo, hi);
  for (auto& o : map.oil_sources) o.x = std::clamp(o.x, lo, hi), o.z = std::clamp(o.z, lo, hi);
  return util::Result<MapDef>::ok(std::move(map));
}

std::vector<std::string> map_lines(const MapDef& map) {
  auto replace_all = [](std::string& s, std::string_view from, std::string_view to) {
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
      s.replace(pos, from.size(), to);
  };
  const std::string text = map_to_text(map);
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = std::min(text.find('\n', pos), text.size());
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    replace_all(line, "-0.0,", "0.0,");
    replace_all(line, ",-0.0", ",0.0");
    lines.push_back(std::move(line));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

bool same_map_text(const MapDef& a, const MapDef& b) { return map_lines(a) == map_lines(b); }

}  // namespace brunvalder::maps
