// The host's console commands ("/geld 500", "/spawn heiler 2", ...): the
// runner that acts on the local match and the settings directly, its word
// parsers, and the word lists that Tab completion offers. Headless.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"
#include "sim/sim.h"

namespace brunvalder::chat {

// What a command gives back: a reply, or an error text.
struct CommandResult {
  std::string text;
  bool error = false;

  static CommandResult reply(std::string t) { return {std::move(t), false}; }
  static CommandResult fail(std::string t) { return {std::move(t), true}; }
  friend bool operator==(const CommandResult&, const CommandResult&) = default;
};

// Runs one command: `line` is the chat line after its slash. Acts on the
// local player of `game.sim` and on `settings` (/ki and /name also write the
// settings file; /tempo sets the match's own speed, not the setting);
// (cam_x, cam_z) is where /spawn and /gegner put units.
CommandResult run_chat_command(std::string_view line, GameRes& game, settings::Settings& settings,
                               float cam_x, float cam_z);

// Words of a line split at runs of Unicode white space.
std::vector<std::string> split_words(std::string_view line);

// Argument `index` as a number: "," reads as ".", then an optional sign,
// digits with an optional fraction and an optional exponent. A missing
// argument, any other spelling, and values that are not finite 32-bit floats
// ("nan", "inf", "1e39") give `fallback`.
float parse_amount(const std::vector<std::string>& args, size_t index, float fallback);

// Whether argument `index` spells a number beyond the finite 32-bit floats:
// "nan", "inf", "infinity" (signed, any case) or a decimal that overflows
// ("1e39"). The commands refuse such an amount with their usage text.
bool amount_out_of_range(const std::vector<std::string>& args, size_t index);

inline constexpr uint8_t kNoWord = 255;

// Unit kind of a type word ("heiler", "scout") or of a display name in any
// letter case ("Landsknecht"); kNoWord when none. Buildings have no word.
uint8_t parse_unit_word(std::string_view word);
// 0 "menschen", 1 "orks", 2 "elfen" (and their short and English forms); kNoWord otherwise.
uint8_t parse_faction_word(std::string_view word);

// The lowest player index other than `local` on another team and not
// defeated; none when there is no such player.
std::optional<Index> first_enemy_player(const std::vector<Player>& players, Index local);
// The indices of the list that name a living unit, in list order.
std::vector<Index> alive_ids(const std::vector<Index>& ids, const Sim& sim);

// The six lines of /hilfe, joined by line feeds.
std::string help_text();

// Word lists offered by Tab completion, in their order.
inline constexpr std::array<std::string_view, 15> kCommandWords = {
    "hilfe", "geld", "ketchup", "forschung", "spawn", "gegner", "bauen", "heilen",
    "töten", "nebel", "ki", "tempo", "sieg", "niederlage", "name"};
inline constexpr std::array<std::string_view, 6> kKiWords = {
    "passiv", "defensiv", "normal", "aggressiv", "aus", "an"};
inline constexpr std::array<std::string_view, 14> kTypeWords = {
    "arbeiter", "späher", "nahkämpfer", "fernkämpfer", "riesentöter", "reiterei", "belagerung",
    "heiler", "schutzträger", "geschütz", "bestienführer", "luftkoloss", "begleiter", "held"};
inline constexpr std::array<std::string_view, 2> kNebelWords = {"an", "aus"};
inline constexpr std::array<std::string_view, 1> kForschungWords = {"alle"};
inline constexpr std::array<std::string_view, 3> kFactionWords = {"menschen", "orks", "elfen"};

}  // namespace brunvalder::chat
