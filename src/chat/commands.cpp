// The console command runner and its fifteen commands.
#include "chat/commands.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "sim/combat.h"
#include "sim/fog.h"
#include "sim/research.h"
#include "sim/spawn.h"
#include "sim/tables.h"
#include "util/numeric.h"
#include "util/utf8.h"

namespace brunvalder::chat {

namespace {

// What a command works on.
struct Ctx {
  std::string_view word;  // the command word as typed, in lower case
  // Refers to the vector held by run_chat_command, so a Ctx must not outlive that call.
  const std::vector<std::string>& args;
  Sim& sim;
  settings::Settings& settings;
  float cam_x, cam_z;

  // Indexes without a check; run_chat_command has already refused a match whose local player is
  // not valid.
  Player& local() { return sim.players[sim.local_player]; }
  // A missing argument reads as an empty string, which matches none of the words the handlers
  // compare with.
  std::string arg_lower(size_t i) const { return i < args.size() ? utf8::lower(args[i]) : std::string(); }
};

using Handler = CommandResult (*)(Ctx&);

// "{:+.0}": whole number, sign always shown.
std::string signed_whole(float v) {
  // The sign bit decides rather than a comparison with 0, so negative zero gets no plus in front.
  std::string t = fixed_text(v, 0);
  return std::signbit(v) ? t : "+" + t;
}

// Adds an amount to a stock that never goes below 0 and never leaves the
// finite range, however often it is credited.
void credit(float& stock, float amount) { stock = std::min(std::max(stock + amount, 0.0f), FLT_MAX); }

CommandResult cmd_help(Ctx&) { return CommandResult::reply(help_text()); }

// Far more than one command makes (50): a count beyond it is a slip, not a wish.
constexpr float kMaxTypedCount = 1000.0f;

// The usage texts, as /hilfe shows them.
constexpr std::string_view kGoldUsage = "/geld <Menge>";
constexpr std::string_view kOilUsage = "/ketchup <Menge>";
constexpr std::string_view kSpawnUsage = "/spawn <Typ> [Anzahl] [Fraktion]";
constexpr std::string_view kGegnerUsage = "/gegner <Typ> [Anzahl] [Fraktion]";
constexpr std::string_view kTempoUsage = "/tempo <Prozent>";

CommandResult usage(std::string_view text) { return CommandResult::fail(std::string(text)); }

CommandResult cmd_gold(Ctx& c) {
  // Must come before parse_amount, which gives the fallback for "1e39" as well and would credit
  // 1000. A word that is no number, or no argument, does credit the 1000.
  if (amount_out_of_range(c.args, 0)) return usage(kGoldUsage);
  const float amount = parse_amount(c.args, 0, 1000.0f);
  // A negative amount takes gold away, but not below 0: with 300 in stock, "/geld -500" leaves 0,
  // while the reply still names the typed -500.
  credit(c.local().gold, amount);
  return CommandResult::reply(signed_whole(amount) + " Gold gutgeschrieben.");
}

CommandResult cmd_oil(Ctx& c) {
  if (amount_out_of_range(c.args, 0)) return usage(kOilUsage);
  const float amount = parse_amount(c.args, 0, 500.0f);
  credit(c.local().oil, amount);
  return CommandResult::reply(signed_whole(amount) + " Ketchup-Öl gutgeschrieben.");
}

CommandResult cmd_research(Ctx& c) {
  for (int k = 0; k < research::Count; ++k)
    complete_research(c.sim, c.sim.local_player, static_cast<ResearchKind>(k));
  return CommandResult::reply("Alle Forschungen freigeschaltet.");
}

// The owner of /gegner's units: the first enemy, else the lowest other
// player, else the local player.
Index enemy_owner(const Sim& sim) {
  // first_enemy_player passes over team mates and defeated players. The loop below takes either,
  // so units still get an owner other than the local player whenever a second player exists.
  if (auto e = first_enemy_player(sim.players, sim.local_player)) return *e;
  for (Index p = 0; p < sim.players.size(); ++p)
    if (p != sim.local_player) return p;
  return sim.local_player;
}

// Serves both /spawn and /gegner, told apart by c.word. Neither row has an alias, so comparing
// with "gegner" is enough; an alias added to that row would act as /spawn.
CommandResult cmd_spawn(Ctx& c) {
  const uint8_t kind = c.args.empty() ? kNoWord : parse_unit_word(c.args[0]);
  if (kind == kNoWord)
    return CommandResult::fail("Unbekannter Einheitentyp. Beispiel: /spawn heiler 2 – Tab zeigt alle Typen.");
  const float typed = parse_amount(c.args, 1, 1.0f);
  if (amount_out_of_range(c.args, 1) || !(std::fabs(typed) <= kMaxTypedCount))
    return usage(c.word == "gegner" ? kGegnerUsage : kSpawnUsage);
  // Magnitudes above 1000 have been refused by now, and the rest is held to 1 to 50: "/spawn
  // heiler 200" makes 50 units, "/spawn heiler 0" makes one.
  uint64_t count = sat_cast<uint64_t>(typed);
  count = std::clamp<uint64_t>(count, 1, 50);

  const Index owner = c.word == "gegner" ? enemy_owner(c.sim) : c.sim.local_player;
  // The owner's faction is the default, and an unknown third word leaves it in place without an
  // error.
  Faction faction = c.sim.players[owner].faction;
  if (c.args.size() > 2)
    if (const uint8_t f = parse_faction_word(c.args[2]); f != kNoWord) faction = f;

  const KindStats& stats = kind_stats(kind);
  // Distance from the camera point grows with the square root of the index, which keeps the
  // density even: unit 0 stands on the point, unit 1 one spacing away, unit 4 two and unit 49
  // seven. A radius of 2 gives a spacing of 7.
  const float spacing = stats.radius * 2.5f + 2.0f;
  const float h = c.sim.effective_half_size();
  // fmaxf/fminf also keep a camera point that is not a number on the map.
  auto bound = [h](float v) { return std::fminf(std::fmaxf(v, -h), h); };
  for (uint64_t i = 0; i < count; ++i) {
    const float fi = static_cast<float>(i);
    const float a = fi * 2.399f;  // the golden angle: a sunflower spiral
    const float r = std::sqrt(fi) * spacing;
    const float x = bound(c.cam_x + std::cos(a) * r);
    const float z = bound(c.cam_z + std::sin(a) * r);
    spawn_unit(c.sim, owner, faction, kind, x, z);
    // Supply is booked here per unit, with no test against a limit, so these units count against
    // the owner's supply even where it could not have paid for them.
    c.sim.players[owner].supply_used += static_cast<int32_t>(stats.supply);
  }
  // Names the clamped count and the faction in use, so the player sees when either differs from
  // what was typed.
  return CommandResult::reply(std::to_string(count) + "× " + std::string(unit_name(faction, kind)) + " (" +
                              std::string(faction_name(faction)) + ") für " +
                              (owner == c.sim.local_player ? "dir" : "dem Gegner") + " erzeugt.");
}

CommandResult cmd_build(Ctx& c) {
  uint64_t n = 0;
  for (Unit& u : c.sim.units) {
    // Finished buildings are passed over, so they keep their damage and are not counted; /heilen
    // is the command that restores them.
    if (!u.alive || u.owner != c.sim.local_player || !u.is_building() || u.complete) continue;
    u.build_progress = 1.0f;
    u.complete = 1;
    u.hp = u.hp_max;
    u.shield = u.shield_max;
    ++n;
  }
  return CommandResult::reply(std::to_string(n) + " Baustelle(n) fertiggestellt.");
}

CommandResult cmd_heal(Ctx& c) {
  for (Unit& u : c.sim.units) {
    if (!u.alive || u.owner != c.sim.local_player) continue;
    u.hp = u.hp_max;
    u.shield = u.shield_max;
  }
  return CommandResult::reply("Alle eigenen Objekte repariert.");
}

CommandResult cmd_kill(Ctx& c) {
  // A separate list of the living selected units: the loop below walks this copy, so changes to
  // the selection during a kill cannot disturb it, and its size still gives the count for the
  // reply.
  const std::vector<Index> ids = alive_ids(c.sim.selection, c.sim);
  if (ids.empty()) return CommandResult::fail("Nichts ausgewählt.");
  for (Index id : ids) kill_unit(c.sim, id, false);
  return CommandResult::reply(std::to_string(ids.size()) + " Objekt(e) zerstört.");
}

CommandResult cmd_fog(Ctx& c) {
  const std::string w = c.arg_lower(0);
  // Just these three words lift the fog. Anything else, a missing argument included, turns it on.
  const bool off = !c.args.empty() && (w == "aus" || w == "off" || w == "0");
  c.sim.reveal_all = off ? 1 : 0;
  update_fog(c.sim);
  return CommandResult::reply(off ? "Nebel des Krieges aus – ganze Karte sichtbar." : "Nebel des Krieges an.");
}

// One stance of the computer player: the word typed after /ki and the name shown in the reply.
struct Stance {
  std::string_view word;
  std::string_view name;
};
// The row number is the value stored in the settings, from 0 for "passiv" to 3 for "aggressiv".
// Reordering the rows would change what a saved setting means.
constexpr std::array<Stance, 4> kStances = {{
    {"passiv",    "Passiv (greift nie an)"},
    {"defensiv",  "Defensiv"},
    {"normal",    "Normal"},
    {"aggressiv", "Aggressiv"},
}};

CommandResult cmd_ai(Ctx& c) {
  const std::string w = c.arg_lower(0);
  // "an" and "aus" switch a flag of this match and save nothing, whereas a stance is saved and
  // leaves the flag alone. After "/ki aus", "/ki normal" changes the stance but the computer
  // player stays halted.
  if (w == "an" || w == "on") {
    c.sim.ai_enabled = 1;
    return CommandResult::reply("Computergegner läuft wieder.");
  }
  if (w == "aus" || w == "off") {
    c.sim.ai_enabled = 0;
    return CommandResult::reply("Computergegner angehalten.");
  }
  for (size_t i = 0; i < kStances.size(); ++i) {
    if (w != kStances[i].word) continue;
    c.settings.ki.aggression = static_cast<uint8_t>(i);
    settings::save_settings(c.settings);
    return CommandResult::reply("Computergegner: " + std::string(kStances[i].name));
  }
  return CommandResult::fail("Erlaubt: passiv, defensiv, normal, aggressiv, aus, an");
}

CommandResult cmd_speed(Ctx& c) {
  if (amount_out_of_range(c.args, 0)) return usage(kTempoUsage);
  // "/tempo 1000" is held to 400 and gives a factor of 4.0; "/tempo" alone goes back to 100 and
  // 1.0. The reply shows the clamped percentage.
  const float p = std::clamp(parse_amount(c.args, 0, 100.0f), 10.0f, 400.0f);
  // The match's own speed: it ends with the match and never reaches the
  // settings (whose steps are 50 to 150 %) nor their file.
  c.sim.console_speed = p / 100.0f;
  return CommandResult::reply("Spieltempo " + fixed_text(p, 0) +
                              " % (im LAN-Spiel immer 100 %). Gilt bis zum Ende der Partie.");
}

CommandResult cmd_win(Ctx& c) {
  // The winner is a team, not a player index, so allies of the local player win as well.
  c.sim.winner = c.local().team;
  return CommandResult::reply("Sieg erklärt.");
}

CommandResult cmd_lose(Ctx& c) {
  const uint8_t team = c.local().team;
  // Stays in place when no player belongs to another team; otherwise the lowest such player's team
  // wins, even if that player is already defeated.
  uint64_t result = kNoTeamLeft;
  for (Index p = 0; p < c.sim.players.size(); ++p) {
    if (p != c.sim.local_player && c.sim.players[p].team != team) {
      result = c.sim.players[p].team;
      break;
    }
  }
  c.sim.winner = result;
  return CommandResult::reply("Niederlage erklärt.");
}

CommandResult cmd_name(Ctx& c) {
  std::string joined;
  // The line was split at white space, so joining with single spaces shrinks longer gaps: "Der
  // Feldherr" becomes "Der Feldherr".
  for (size_t i = 0; i < c.args.size(); ++i) {
    if (i) joined += ' ';
    joined += c.args[i];
  }
  // Cut first and trimmed second, because the cut can fall right behind a space and leave it at
  // the end of the name.
  const std::string name(utf8::trim(utf8::prefix(joined, settings::kNameMaxChars)));
  if (name.empty()) return CommandResult::fail("Beispiel: /name Feldherr");
  c.settings.name = name;
  settings::save_settings(c.settings);
  // Also renames the player in the running match, provided the name list reaches that far.
  if (c.sim.local_player < c.sim.player_names.size()) c.sim.player_names[c.sim.local_player] = name;
  return CommandResult::reply("Name geändert: " + name);
}

// One row of the command table. Alias slots that a row does not fill stay empty and match nothing.
struct Command {
  std::string_view word;
  std::array<std::string_view, 4> aliases;
  Handler run;
};

// The command table; completion offers only the first column.
constexpr std::array<Command, 15> kCommands = {{
    {"hilfe",      {"help", "?"},                 cmd_help},
    {"geld",       {"money"},                     cmd_gold},
    {"ketchup",    {"holz", "gas", "oel", "öl"},  cmd_oil},
    {"forschung",  {"research"},                  cmd_research},
    {"spawn",      {},                            cmd_spawn},
    {"gegner",     {},                            cmd_spawn},
    {"bauen",      {"build"},                     cmd_build},
    {"heilen",     {"heal"},                      cmd_heal},
    {"töten",      {"toeten", "kill"},            cmd_kill},
    {"nebel",      {"fog"},                       cmd_fog},
    {"ki",         {"ai"},                        cmd_ai},
    {"tempo",      {"speed"},                     cmd_speed},
    {"sieg",       {"win"},                       cmd_win},
    {"niederlage", {"lose"},                      cmd_lose},
    {"name",       {},                            cmd_name},
}};
// Compares the lengths only. A command added, renamed or moved here needs the same change in
// kCommandWords by hand, or completion offers the wrong words.
static_assert(kCommands.size() == kCommandWords.size());

// Whether `word` is one of a table row's words (unused slots are empty).
template <size_t N>
bool among(const std::array<std::string_view, N>& words, std::string_view word) {
  // Without the test for an empty word, one would match the first unused slot of a row.
  return !word.empty() && std::find(words.begin(), words.end(), word) != words.end();
}

// Compares exact bytes, so the caller lowers the word first. The result points into the constant
// table and stays valid; null means no row has the word.
const Command* find_command(std::string_view word) {
  for (const Command& c : kCommands)
    if (c.word == word || among(c.aliases, word)) return &c;
  return nullptr;
}

// The words that stand for one unit kind, in lower case because parse_unit_word lowers its input
// before comparing.
struct UnitWords {
  UnitKind kind;
  std::array<std::string_view, 3> words;
};
// The number is the kind itself, not the row: it jumps from 9 to 17, so a new row needs its kind
// written out.
constexpr std::array<UnitWords, 14> kUnitWords = {{
    { 0, {"arbeiter",      "worker"}},
    { 1, {"späher",        "spaeher",          "scout"}},
    { 2, {"nahkämpfer",    "nahkaempfer",      "fighter"}},
    { 3, {"fernkämpfer",   "fernkaempfer",     "frigate"}},
    { 4, {"reiterei",      "schwere_reiterei", "heavy"}},
    { 5, {"belagerung",    "belagerungsgerät", "bomber"}},
    { 6, {"heiler",        "support"}},
    { 7, {"bestienführer", "bestienfuehrer",   "carrier"}},
    { 8, {"luftkoloss",    "flaggschiff",      "capital"}},
    { 9, {"begleiter",     "drone"}},
    {17, {"riesentöter",   "riesentoeter",     "torpedo"}},
    {18, {"schutzträger",  "schutztraeger",    "escort"}},
    {19, {"geschütz",      "geschuetz",        "cruiser"}},
    {20, {"held",          "hero"}},
}};

struct FactionWords {
  Faction faction;
  std::array<std::string_view, 4> words;
};
constexpr std::array<FactionWords, 3> kFactionWordTable = {{
    {0, {"menschen", "mensch", "human"}},
    {1, {"orks",     "ork",    "orc",   "orcs"}},
    {2, {"elfen",    "elf",    "elves"}},
}};

// The number grammar: [+-] (digits [. digits*] | . digits) [(e|E) [+-] digits].
bool is_decimal(std::string_view s) {
  size_t i = 0;
  // Moves i past a run of digits and returns how many there were; 0 tells the caller that a
  // required digit is missing.
  auto digits = [&] {
    const size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - from;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // Digits on both sides of the point are added up, so "5." and ".5" pass while "." and "+" fail.
  if (mantissa == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // An exponent sign or letter without digits, as in "1e" or "1e+", is no number.
    if (digits() == 0) return false;
  }
  // Text left over after the number rejects the whole argument, as in "50x".
  return i == s.size();
}

// For a text in the grammar above: whether its magnitude is below 1, which
// tells an underflow (reads as 0) from an overflow when the float parser
// finds the value out of range.
bool below_one(std::string_view s) {
  // Reading s[0] is fine because a text in the grammar has at least one digit.
  size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  int64_t lead = 0;  // decimal position of the first non-zero digit: 1 for 1..9, 0 for 0.1..0.9
  bool seen = false, fraction = false;
  // Finds the position of the leading digit. In "0.0012e2" the two zeros after the point make lead
  // -2, and with exponent 2 the sum is 0: 0.12 is below 1. In "12e-1" lead is 2 and the sum 1: 1.2
  // is not.
  for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
    if (s[i] == '.') {
      fraction = true;
    } else if (!seen && s[i] == '0') {
      if (fraction) --lead;
    } else if (!seen) {
      seen = true;
      if (!fraction) lead = 1;
    } else if (!fraction) {
      ++lead;
    }
  }
  // Nothing but zeros is 0 whatever the exponent, as in "0e999".
  if (!seen) return true;
  int64_t exponent = 0;
  if (i < s.size()) {
    ++i;
    const bool negative = s[i] == '-';
    if (s[i] == '+' || s[i] == '-') ++i;
    // The cap keeps a very long exponent from overflowing the integer.
    for (; i < s.size(); ++i) exponent = std::min<int64_t>(exponent * 10 + (s[i] - '0'), 1'000'000'000);
    if (negative) exponent = -exponent;
  }
  return lead + exponent <= 0;
}

}  // namespace

std::vector<std::string> split_words(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  size_t i = 0;
  while (i < line.size()) {
    // utf8::next moves i past one character; the start is kept so that its bytes are copied
    // unchanged into the word.
    const size_t start = i;
    const char32_t c = utf8::next(line, i);
    if (utf8::is_space(c)) {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string holds an unspecified value, so it is cleared before the next word is
      // collected in it.
      word.clear();
    } else {
      word.append(line.substr(start, i - start));
    }
  }
  // The last word has no white space after it to close it.
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

namespace {

// A typed amount: a finite value, out of range (NaN, an infinity, beyond a
// float), or neither (no number, or no argument).
struct TypedAmount {
  std::optional<float> value;
  bool out_of_range = false;
};

TypedAmount read_amount(const std::vector<std::string>& args, size_t index) {
  TypedAmount r;
  if (index >= args.size()) return r;
  // A copy, since the commas are rewritten in it. "1,5" becomes 1.5 and "1,000" becomes 1, not a
  // thousand; "1.000,5" has two points then and is no number.
  std::string text = args[index];
  std::replace(text.begin(), text.end(), ',', '.');
  std::string_view unsigned_text(text);
  if (!unsigned_text.empty() && (unsigned_text[0] == '+' || unsigned_text[0] == '-')) unsigned_text.remove_prefix(1);
  const std::string word = utf8::lower(unsigned_text);
  // Tested before the grammar, which would reject these words and so let the fallback stand in for
  // them.
  if (word == "nan" || word == "inf" || word == "infinity") {
    r.out_of_range = true;
    return r;
  }
  if (!is_decimal(text)) return r;
  // from_chars takes no leading '+'.
  const std::string_view digits = text[0] == '+' ? std::string_view(text).substr(1) : std::string_view(text);
  // Numbers the parser cannot hold go on to below_one: "1e-60" has lead 1 and exponent -60, a sum
  // of -59, and becomes 0; "1e39" has a sum of 40 and is out of range.
  if (const auto v = parse_float(digits)) {
    if (std::isfinite(*v))
      r.value = *v;
    else
      r.out_of_range = true;
    return r;
  }
  // Out of range for the parser: too small a number is 0, too large a one is none.
  if (below_one(text))
    r.value = text[0] == '-' ? -0.0f : 0.0f;
  else
    r.out_of_range = true;
  return r;
}

}  // namespace

bool amount_out_of_range(const std::vector<std::string>& args, size_t index) {
  return read_amount(args, index).out_of_range;
}

float parse_amount(const std::vector<std::string>& args, size_t index, float fallback) {
  // Out-of-range amounts end up at the fallback too, so a caller that must tell them apart asks
  // amount_out_of_range first.
  return read_amount(args, index).value.value_or(fallback);
}

uint8_t parse_unit_word(std::string_view word) {
  const std::string w = utf8::lower(word);
  // The table comes first, then the display names of every faction. Only the kind is returned: a
  // name from another faction still makes the owner's version unless a faction word follows.
  for (const auto& row : kUnitWords)
    if (among(row.words, w)) return row.kind;
  for (int k = 0; k < kind::Count; ++k) {
    // Display names of this range of kinds are not looked up; just the table above can lead to one
    // of them.
    if (k >= kind::Drone && k <= kind::Refinery) continue;
    for (int f = 0; f < faction::Count; ++f)
      if (utf8::lower(unit_name(static_cast<Faction>(f), static_cast<UnitKind>(k))) == w)
        return static_cast<uint8_t>(k);
  }
  return kNoWord;
}

uint8_t parse_faction_word(std::string_view word) {
  const std::string w = utf8::lower(word);
  for (const auto& row : kFactionWordTable)
    if (among(row.words, w)) return row.faction;
  return kNoWord;
}

std::optional<Index> first_enemy_player(const std::vector<Player>& players, Index local) {
  // With an invalid local index there is no team, which differs from every player's team, so the
  // lowest undefeated player is returned.
  const std::optional<uint8_t> team =
      local < players.size() ? std::optional<uint8_t>(players[local].team) : std::nullopt;
  for (Index p = 0; p < players.size(); ++p)
    if (p != local && players[p].team != team && !players[p].defeated) return p;
  return std::nullopt;
}

std::vector<Index> alive_ids(const std::vector<Index>& ids, const Sim& sim) {
  std::vector<Index> out;
  // The validity test comes first because it guards the index into the units. Duplicates in the
  // list are kept.
  for (Index id : ids)
    if (sim.valid_unit(id) && sim.units[id].alive) out.push_back(id);
  return out;
}

std::string help_text() {
  // Built from the completion list, so a type word added there shows up in the help as well.
  std::string types;
  for (auto w : kTypeWords) {
    if (!types.empty()) types += ", ";
    types += w;
  }
  return "Befehle (Tab vervollständigt Befehle und Typen):\n" + std::string(kGoldUsage) + " · " +
         std::string(kOilUsage) + " · /forschung alle · /bauen (alle Baustellen fertig) · /heilen · /töten (Auswahl)\n" +
         std::string(kSpawnUsage) + " – Einheiten für dich an der Kamera · " + std::string(kGegnerUsage) +
         " – für den Gegner\n"
         "/nebel an|aus · /ki passiv|defensiv|normal|aggressiv|aus|an · " + std::string(kTempoUsage) +
         " · /sieg · /niederlage · /name <Name>\n"
         "Typen: " + types + "\n"
         "Fraktionen: menschen, orks, elfen · auch Eigennamen wie „Landsknecht“ oder „Lindwurm“";
}

CommandResult run_chat_command(std::string_view line, GameRes& game, settings::Settings& settings,
                               float cam_x, float cam_z) {
  Sim& sim = game.sim;
  // Comes before everything else because the handlers index the players without checking.
  if (!sim.valid_player(sim.local_player)) return CommandResult::fail("Kein laufendes Spiel.");
  std::vector<std::string> words = split_words(line);
  // A slash alone, or one followed by spaces, gives no words, and front() below needs one.
  if (words.empty()) return CommandResult::fail("Leerer Befehl – /hilfe zeigt alle Befehle.");
  // Only the command word is lowered here. Arguments keep their spelling, which /name relies on;
  // the handlers lower the ones they compare.
  const std::string word = utf8::lower(words.front());
  const Command* command = find_command(word);
  if (!command) return CommandResult::fail("Unbekannter Befehl „/" + word + "“ – /hilfe zeigt alle Befehle.");
  // Leaves out the command word, so argument 0 is the first word after it.
  const std::vector<std::string> args(words.begin() + 1, words.end());
  Ctx ctx{word, args, sim, settings, cam_x, cam_z};
  return command->run(ctx);
}

}  // namespace brunvalder::chat
