// The settings file "einstellungen.txt": writer and line-by-line reader.
//
// The reader never fails: unknown keys and lines without "=" are skipped, a
// whole number that does not parse keeps the previous value and is then
// clamped, a decimal is snapped onto its list (or takes the list's fallback),
// and a switch is on only for "1".
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "settings/settings.h"
#include "util/atomic_file.h"
#include "util/log.h"
#include "util/utf8.h"

namespace brunvalder::settings {

namespace {

// The position in this list is the number stored in ki.aggression, and both the writer and the
// reader go through it. Changing the order would give the words in existing files a different
// meaning; "normal" stands for 2, the value of the middle preset.
constexpr std::array<const char*, 4> kAggressionWords = {"passiv", "defensiv", "normal",
                                                         "aggressiv"};
// Shared by writer and reader: a binding line is this prefix, the action's name, "=" and the
// letter.
constexpr std::string_view kKeyPrefix = "taste.";

// ---- writing ----

// Values are written as they are, except that a line break would split the
// line and turn the rest into a line of its own; those bytes are dropped.
void put(std::string& out, std::string_view key, std::string_view value) {
  out += key;
  out += '=';
  for (char c : value) {
    if (c != '\n' && c != '\r') out += c;
  }
  out += '\n';
}

void put_flag(std::string& out, std::string_view key, bool on) { put(out, key, on ? "1" : "0"); }

void put_uint(std::string& out, std::string_view key, uint64_t v) {
  put(out, key, std::to_string(v));
}

// Shortest text that reads back as the same float, never with an exponent.
void put_decimal(std::string& out, std::string_view key, float v) {
  // The longest fixed form of a float is far shorter than 128 characters, so the conversion cannot
  // run out of room and its error code needs no check. 0.8f is written as "0.8" and 1.0f as "1".
  char buf[128];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  put(out, key, std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

// ---- reading ----

// Optional "+", then decimal digits only; "-", blanks, other characters and
// numbers beyond the type fail.
template <class T>
std::optional<T> parse_whole(std::string_view v) {
  // std::from_chars accepts no leading "+", so it is removed first. A lone "+" leaves nothing and
  // fails on the next line.
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty()) return std::nullopt;
  for (char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // The digits are known to be good here, so what can still fail is the range: "4294967296" read
  // as uint32_t gives no value instead of a wrapped 0.
  T out{};
  auto r = std::from_chars(v.data(), v.data() + v.size(), out);
  if (r.ec != std::errc() || r.ptr != v.data() + v.size()) return std::nullopt;
  return out;
}

// True for empty text as well. parse_decimal relies on that to take "5." and ".5", and checks
// separately that not both sides of the point are empty.
bool all_digits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// [+-] digits [. digits] | [+-] [digits] . digits, then an optional exponent.
// Only finite results count.
std::optional<float> parse_decimal(std::string_view v) {
  std::string_view body = v;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
  // Without an "e" or "E" the search yields npos and the mantissa is the whole body, so a shorter
  // mantissa is the sign that an exponent follows. "1e" and "1e+" are refused because no digit
  // comes after.
  std::string_view mantissa = body.substr(0, body.find_first_of("eE"));
  if (mantissa.size() < body.size()) {
    std::string_view exp = body.substr(mantissa.size() + 1);
    if (!exp.empty() && (exp.front() == '+' || exp.front() == '-')) exp.remove_prefix(1);
    if (exp.empty() || !all_digits(exp)) return std::nullopt;
  }
  size_t dot = mantissa.find('.');
  std::string_view whole = mantissa.substr(0, dot);
  std::string_view frac = dot == std::string_view::npos ? std::string_view() : mantissa.substr(dot + 1);
  if (whole.empty() && frac.empty()) return std::nullopt;
  // This keeps out forms that std::from_chars would accept by itself, such as "inf" and "nan". A
  // second point fails too: "1.2.3" leaves "2.3" as the fraction, which is not all digits.
  if (!all_digits(whole) || !all_digits(frac)) return std::nullopt;

  if (!v.empty() && v.front() == '+') v.remove_prefix(1);  // from_chars takes no "+"
  double d = 0;
  auto r = std::from_chars(v.data(), v.data() + v.size(), d);
  if (r.ec != std::errc() || r.ptr != v.data() + v.size()) return std::nullopt;
  // Parsing goes through double and is narrowed afterwards. "1e39" fits a double but becomes
  // infinity as an IEEE float, and the next line drops it.
  const float f = static_cast<float>(d);
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

// The first list value closer than 0.001 to the number, else the fallback.
template <size_t N>
float snap(std::string_view v, const std::array<float, N>& list, float fallback) {
  // The list's own float is returned, not the parsed one: "0.7504" gives exactly 0.75f, while
  // "0.77" gives the fallback. step_list compares exactly, so a value that was merely close would
  // not be found there.
  auto f = parse_decimal(v);
  if (!f) return fallback;
  for (float x : list) {
    if (std::fabs(*f - x) < 0.001f) return x;
  }
  return fallback;
}

// Clamping runs whether or not the text parsed, so the field ends within lo..hi even if it was
// outside before. With the income limits 25 and 300, "500" becomes 300 and "abc" keeps the
// previous number; digits too large for T also count as not parsed and keep it.
template <class T>
void read_whole(std::string_view v, T& field, T lo, T hi) {
  if (auto n = parse_whole<T>(v)) field = *n;
  if (field < lo) field = lo;
  if (field > hi) field = hi;
}

// Ties a file key to a bool member of Settings, so that one loop in apply_line can serve every
// plain switch. The two switches in AiSettings are not members of Settings and have branches of
// their own.
struct FlagKey {
  std::string_view key;
  bool Settings::*field;
};

// The keys must match those settings_text writes with put_flag; a switch missing here would be
// saved but skipped on reading.
constexpr FlagKey kFlagKeys[] = {
    {"vollbild",        &Settings::vollbild},
    {"vsync",           &Settings::vsync},
    {"schatten",        &Settings::schatten},
    {"kantenglaettung", &Settings::kantenglaettung},
    {"leuchten",        &Settings::leuchten},
    {"kamera.rand",     &Settings::kamera_rand},
    {"modelle.import",  &Settings::modelle_import},
    {"online.updates",  &Settings::online_updates},
    {"online.lobby",    &Settings::online_lobby},
    {"online.treff",    &Settings::online_treff},
    {"konsole",         &Settings::konsole},
    {"ton.sprache",     &Settings::ton_sprache},
};
// One entry for each bool in Settings. Whoever adds a switch has to raise this number along with
// the table.
static_assert(std::size(kFlagKeys) == 12);

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Only the first character of the value counts, folded to upper case, so "p" and "Pfeil" both bind
// P. An unknown action, an empty value or a first character outside A to Z leaves the binding as
// it was.
void apply_key_line(std::string_view action_name, std::string_view value, KeyTable& keys) {
  auto action = bindable_action_named(action_name);
  if (!action || value.empty()) return;
  size_t i = 0;
  char32_t c = utf8::next(value, i);
  if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
  if (c >= U'A' && c <= U'Z') keys.set_key(*action, c);
}

// Keys are compared exactly, including case. Each line is applied on its own, so when a key occurs
// twice the later line has the last word.
void apply_line(std::string_view key, std::string_view v, Settings& s, KeyTable& keys) {
  AiSettings& ki = s.ki;
  if (key == "name") {
    std::string name = sanitize_name(v);
    // A name with no permitted character left keeps the previous one, so the record does not get
    // an empty name from the file.
    if (!name.empty()) s.name = std::move(name);
  } else if (key == "ki.aggression") {
    // A word that matches no entry leaves the aggression unchanged; numbers such as "2" are not
    // understood here.
    for (size_t i = 0; i < kAggressionWords.size(); ++i) {
      if (v == kAggressionWords[i]) ki.aggression = static_cast<uint8_t>(i);
    }
  } else if (key == "ki.reaktion") {
    read_whole<uint64_t>(v, ki.reaction, 0, 3);
  } else if (key == "ki.erster_angriff") {
    // The limits are wider than the arrow list, which ends at 30. A hand-written 45 is therefore
    // kept until the row is stepped.
    read_whole<uint32_t>(v, ki.first_attack, 0, 60);
  } else if (key == "ki.einkommen") {
    read_whole<uint32_t>(v, ki.income, 25, 300);
  } else if (key == "ki.armee_max") {
    read_whole<uint32_t>(v, ki.army_max, 4, 200);
  } else if (key == "ki.expandieren") {
    ki.expand = v == "1";
  } else if (key == "ki.verteidigung") {
    ki.defend = v == "1";
  } else if (key == "tempo") {
    // Unlike the whole numbers, an unusable decimal does not keep the previous value but takes the
    // fallback given here, which equals the field's default in Settings.
    s.tempo = snap(v, kTempoSteps, 1.0f);
  } else if (key == "ui_skalierung") {
    s.ui_skalierung = snap(v, kUiScaleSteps, 1.0f);
  } else if (key == "kamera.tempo") {
    s.kamera_tempo = snap(v, kCameraSpeedSteps, 1.0f);
  } else if (key == "ton.effekte") {
    s.ton_effekte = snap(v, kEffectVolumeSteps, 0.75f);
  } else if (key == "online.id") {
    // Characters that are not hexadecimal are left out without ending the scan, so "ab-12" becomes
    // "ab12". A value with no such digit clears the id.
    std::string id;
    for (char c : v) {
      if (is_hex_digit(c) && id.size() < kOnlineIdMaxChars) id += c;
    }
    s.online_id = std::move(id);
  } else if (key.starts_with(kKeyPrefix)) {
    apply_key_line(key.substr(kKeyPrefix.size()), v, keys);
  } else {
    for (const FlagKey& f : kFlagKeys) {
      if (key == f.key) {
        s.*f.field = v == "1";
        break;
      }
    }
  }
}

}  // namespace

std::string settings_text(const Settings& s, const KeyTable& keys) {
  const AiSettings& ki = s.ki;
  // The reader has no comment syntax; it skips this line because it contains no "=".
  std::string out = "# Brunvalder-Einstellungen\n";
  put(out, "name", s.name);
  // The index is capped, so a number above 3 in the record is written as "aggressiv" instead of
  // reading past the list.
  put(out, "ki.aggression", kAggressionWords[std::min<size_t>(ki.aggression, 3)]);
  put_uint(out, "ki.erster_angriff", ki.first_attack);
  put_uint(out, "ki.einkommen", ki.income);
  put_uint(out, "ki.reaktion", ki.reaction);
  put_uint(out, "ki.armee_max", ki.army_max);
  put_flag(out, "ki.expandieren", ki.expand != 0);
  put_flag(out, "ki.verteidigung", ki.defend != 0);
  put_decimal(out, "tempo", s.tempo);
  put_flag(out, "vollbild", s.vollbild);
  put_flag(out, "vsync", s.vsync);
  put_flag(out, "schatten", s.schatten);
  put_flag(out, "kantenglaettung", s.kantenglaettung);
  put_flag(out, "leuchten", s.leuchten);
  put_decimal(out, "ui_skalierung", s.ui_skalierung);
  put_flag(out, "kamera.rand", s.kamera_rand);
  put_decimal(out, "kamera.tempo", s.kamera_tempo);
  put_flag(out, "modelle.import", s.modelle_import);
  put_flag(out, "online.updates", s.online_updates);
  put_flag(out, "online.lobby", s.online_lobby);
  put_flag(out, "online.treff", s.online_treff);
  put(out, "online.id", s.online_id);
  put_flag(out, "konsole", s.konsole);
  put_decimal(out, "ton.effekte", s.ton_effekte);
  put_flag(out, "ton.sprache", s.ton_sprache);
  // Each bindable action gets a line, including those still on their default letter, so a saved
  // file fixes the full set of bindings.
  for (KeyAction a : BINDABLE_ACTIONS) {
    std::string letter;
    utf8::append(letter, keys.key_for(a));
    put(out, std::string(kKeyPrefix) + a.fmt(), letter);
  }
  return out;
}

void save_settings(const Settings& s, const KeyTable& keys) {
  const std::filesystem::path path = settings_path();
  if (path.has_parent_path()) {
    // The result of creating the folder is deliberately not examined; whether a warning is logged
    // depends on the write alone.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
  }
  std::string error;
  if (!write_file_atomic(path, settings_text(s, keys), &error)) {
    log_warn(kLogTarget, "Einstellungen konnten nicht gespeichert werden (" + path.string() +
                             "): " + error);
  }
}

void apply_settings_text(std::string_view bytes, Settings& s, KeyTable& keys) {
  std::string_view rest = bytes;
  // Holds the repaired copy that `line` may point into, so it has to live until apply_line has
  // returned.
  std::string repaired;
  while (!rest.empty()) {
    // The last line may lack its line break: npos then makes `line` the whole remainder and leaves
    // `rest` empty, which ends the loop.
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    if (nl != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    // A byte that is not UTF-8 (a Latin-1 "ü" typed by hand) costs only its
    // own line's exactness: it is read as U+FFFD, every other line as it is.
    if (!utf8::valid(line)) {
      repaired = utf8::encode(utf8::decode(line));
      line = repaired;
    }
    // The first "=" separates key and value; further ones belong to the value.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    apply_line(utf8::trim(line.substr(0, eq)), utf8::trim(line.substr(eq + 1)), s, keys);
  }
  // Older files had Patrol on "I" and Pause on "P"; the two were swapped since.
  if (!keys.poisoned() && keys.key_for(KeyAction{KeyKind::Patrol}) == U'I' &&
      keys.key_for(KeyAction{KeyKind::Pause}) == U'P') {
    // Done after the loop, so the order of the two lines in the file does not matter. Once saved,
    // the pair reads Patrol "P" and Pause "I", which no longer meets the condition, so it is not
    // swapped back on the next read.
    keys.set_key(KeyAction{KeyKind::Patrol}, U'P');
    keys.set_key(KeyAction{KeyKind::Pause}, U'I');
  }
}

void read_settings_file(Settings& s, KeyTable& keys) {
  auto bytes = read_user_file(settings_path(), kMaxSettingsBytes);
  if (bytes) apply_settings_text(*bytes, s, keys);
}

Settings startup_settings(KeyTable& keys) {
  // The order matters: the reader touches only what its lines name, so both the record and the key
  // table must already hold their defaults when the file is applied.
  Settings s = Settings::defaults();
  set_default_keys(keys);
  read_settings_file(s, keys);
  return s;
}

}  // namespace brunvalder::settings
