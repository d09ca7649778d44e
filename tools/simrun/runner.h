// The headless match runner behind `simrun`: its options, the set-up of a
// computer-only match on a built-in map or a map file, and the run in
// sub-steps of 0.05 s with one line of the match digest (sim/digest.h) every
// 60 game-seconds.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "maps/maps.h"
#include "sim/new_game.h"
#include "sim/sim.h"
#include "util/result.h"

namespace brunvalder::simrun {

struct Options {
  std::optional<size_t> map;  // 1-based index into the built-in maps
  std::string map_file;
  std::optional<size_t> players;     // default: the map's start count
  std::vector<Faction> factions;     // default: drawn from the seed
  std::vector<uint8_t> teams;        // default: everyone alone
  uint64_t seed = 1;
  uint32_t minutes = 60;             // game-time cap
  AiSettings ai;
  std::vector<std::pair<Index, uint32_t>> income_of;  // player, percent
  uint32_t army = 0;                 // units per player placed at the start
  uint64_t steps = 0;                // sub-step cap instead of the minutes; 0: none
  bool help = false;
};

inline constexpr std::string_view kUsage =
    "usage: simrun [--map N | --map-file PATH] [--players K] [--factions LIST]\n"
    "              [--teams LIST] [--seed S] [--minutes M] [--ai R,F,I,A,G,E,D]\n"
    "              [--income-of P=PCT]... [--army U] [--steps N]\n"
    "  --map N            built-in map 1..10 (default 1)\n"
    "  --players K        2..8 (default: the map's start count)\n"
    "  --factions LIST    one per player: 0/Menschen, 1/Orks, 2/Elfen (default: from the seed)\n"
    "  --teams LIST       one team 0..7 per player (default: everyone alone)\n"
    "  --seed S           0..2^63-1 (default 1)\n"
    "  --minutes M        game-time cap in minutes, 1..100000 (default 60)\n"
    "  --ai ...           reaction, first attack (min), income (%), army cap, aggression 0..3,\n"
    "                     expand 0/1, defend 0/1\n"
    "  --income-of P=PCT  income factor of player P in percent, after set-up\n"
    "  --army U           every player starts with U units (1..200) of a mixed army\n"
    "                     camped before its base, sent to attack-move to the middle\n"
    "  --steps N          stop after N sub-steps of 0.05 s instead of after the minutes\n";

// Reads the arguments (without the program name); the error names the bad option.
util::Result<Options> parse_options(const std::vector<std::string_view>& args);

// The match of the options: every player a computer player.
util::Result<Sim> setup_match(const Options& o);

// Gives every player `per_player` units of a mixed army around a camp a
// quarter of the way from its start to the middle of all starts, all sent
// to attack-move to that middle.
void add_armies(Sim& sim, uint32_t per_player);

struct Summary {
  std::optional<uint64_t> winner;
  float time = 0.0f;
  uint64_t ticks = 0;
  uint64_t max_units = 0;
  uint64_t wall_ms = 0;
  double us_per_tick = 0.0;
  uint64_t worst_tick_us = 0;
};

// Ticks until a team wins or `minutes` of game time have passed, emptying
// events and notices after every tick; hands every digest line to `line`.
Summary run_match(Sim& sim, uint32_t minutes, const std::function<void(const std::string&)>& line);
// The same with a cap in sub-steps.
Summary run_steps(Sim& sim, uint64_t steps, const std::function<void(const std::string&)>& line);

std::string digest_line(uint64_t seconds, uint64_t alive_units, uint64_t digest);
std::string end_line(const Summary& s);

}  // namespace brunvalder::simrun
