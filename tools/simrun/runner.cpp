// Options, set-up and the run loop of the match runner.
#include "runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "sim/commands.h"
#include "sim/digest.h"
#include "sim/spawn.h"
#include "sim/tick.h"
#include "util/numeric.h"

namespace brunvalder::simrun {

namespace {

using Fail = util::Result<Options>;

constexpr float kSubStep = 0.05f;
// Must match kSubStep: 1200 steps of 0.05 s are 60 s. run_steps() also derives its 20 ticks per
// second from this value.
constexpr uint64_t kTicksPerMinute = 1200;
constexpr uint32_t kMaxMinutes = 100000;
constexpr uint8_t kMaxTeam = 7;
// New-game set-up makes the generator's state odd (seed | 1), so seeds 2k and
// 2k + 1 would start the same match; the runner hands it 2S + 1 instead,
// which keeps every seed up to 2^63 - 1 apart.
constexpr uint64_t kMaxSeed = (1ull << 63) - 1;
// A player's supply cap: no army of more units can be trained.
constexpr uint64_t kMaxArmy = static_cast<uint64_t>(kSupplyCapMax);

// One round of the mixed army, light hulls the most, one heavy hull;
// every 50th unit is a Carrier and every 100th a Capital instead.
constexpr UnitKind kArmyRound[] = {
    kind::Fighter, kind::Frigate, kind::Scout,   kind::Heavy,   kind::Fighter,
    kind::Torpedo, kind::Escort,  kind::Frigate, kind::Bomber,  kind::Fighter,
    kind::Support, kind::Heavy,   kind::Scout,   kind::Frigate, kind::Fighter,
    kind::Escort,  kind::Torpedo, kind::Bomber,  kind::Cruiser, kind::Fighter,
};

// Empty pieces are kept: "0,,1" gives three pieces and an empty string gives one, so a stray comma
// reaches the caller's check and is rejected there. The views point into the argument and must not
// outlive it.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

// Both bounds are inclusive. Text that does not parse and a value out of range give the same empty
// result, so callers need one check and one message.
std::optional<uint64_t> number(std::string_view s, uint64_t lo, uint64_t hi) {
  const auto v = parse_u64(s);
  if (!v || *v < lo || *v > hi) return std::nullopt;
  return v;
}

std::optional<Faction> faction_arg(std::string_view s) {
  if (s == "0" || s == "Menschen") return faction::Menschen;
  if (s == "1" || s == "Orks") return faction::Orks;
  if (s == "2" || s == "Elfen") return faction::Elfen;
  return std::nullopt;
}

std::string in_quotes(std::string_view s) { return "'" + std::string(s) + "'"; }

// A well-mixed number per seed and player for the default factions.
uint64_t mix(uint64_t x) {
  // The splitmix64 step. Unsigned arithmetic wraps, and every operation can be undone, so
  // different inputs never collapse into the same 64-bit result.
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Walks the whole unit list, dead entries included, so its cost grows with the list; run_steps()
// calls it outside the timed part of a tick.
uint64_t alive_units(const Sim& sim) {
  uint64_t n = 0;
  for (const Unit& u : sim.units) n += u.alive;
  return n;
}

}  // namespace

// Reads from left to right and stops at the first error. A repeated option replaces its earlier
// value, except --income-of, which collects. Checks that need the real player count wait for
// setup_match(), since that count may come from the map.
util::Result<Options> parse_options(const std::vector<std::string_view>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view opt = args[i];
    if (opt == "--help" || opt == "-h") {
      // Help takes no value, so it must leave before the check for a missing one. The rest is
      // still parsed, and a bad option after --help is still an error.
      o.help = true;
      continue;
    }
    // An unknown option in last place ends up here too, before its name is looked at, so the
    // message names both causes.
    if (i + 1 >= args.size()) return Fail::fail(std::string(opt) + ": unknown option or missing value");
    // The next argument is taken as the value whatever it looks like: in "--map --seed" the text
    // "--seed" becomes the map number and is refused.
    const std::string_view v = args[++i];
    const std::string bad = std::string(opt) + ": bad value " + in_quotes(v);
    if (opt == "--map") {
      const auto n = number(v, 1, maps::kBuiltinMapCount);
      if (!n) return Fail::fail(bad + " (1.." + std::to_string(maps::kBuiltinMapCount) + ")");
      o.map = *n;
    } else if (opt == "--map-file") {
      if (v.empty()) return Fail::fail(bad);
      o.map_file = v;
    } else if (opt == "--players") {
      const auto n = number(v, 2, maps::kMaxStarts);
      if (!n) return Fail::fail(bad + " (2..8)");
      o.players = *n;
    } else if (opt == "--factions") {
      o.factions.clear();
      for (std::string_view f : split(v, ',')) {
        const auto fa = faction_arg(f);
        if (!fa) return Fail::fail(bad + " (0/Menschen, 1/Orks, 2/Elfen, comma-separated)");
        o.factions.push_back(*fa);
      }
    } else if (opt == "--teams") {
      o.teams.clear();
      for (std::string_view t : split(v, ',')) {
        const auto n = number(t, 0, kMaxTeam);
        if (!n) return Fail::fail(bad + " (0..7, comma-separated)");
        o.teams.push_back(static_cast<uint8_t>(*n));
      }
    } else if (opt == "--seed") {
      const auto n = number(v, 0, kMaxSeed);
      if (!n) return Fail::fail(bad + " (0.." + std::to_string(kMaxSeed) + ")");
      o.seed = *n;
    } else if (opt == "--minutes") {
      const auto n = number(v, 1, kMaxMinutes);
      if (!n) return Fail::fail(bad + " (1.." + std::to_string(kMaxMinutes) + ")");
      o.minutes = static_cast<uint32_t>(*n);
    } else if (opt == "--ai") {
      const auto f = split(v, ',');
      constexpr uint64_t u32 = 0xFFFFFFFFull;
      // Each field is read only when there are exactly seven, which keeps the indexing in range;
      // any other count leaves all of them empty and ends in the one message below. The reaction
      // has no upper limit beyond 64 bits, as it is stored without narrowing.
      const auto reaction = f.size() == 7 ? parse_u64(f[0]) : std::nullopt;
      const auto first = f.size() == 7 ? number(f[1], 0, u32) : std::nullopt;
      const auto income = f.size() == 7 ? number(f[2], 0, u32) : std::nullopt;
      const auto army = f.size() == 7 ? number(f[3], 0, u32) : std::nullopt;
      const auto aggression = f.size() == 7 ? number(f[4], 0, 3) : std::nullopt;
      const auto expand = f.size() == 7 ? number(f[5], 0, 1) : std::nullopt;
      const auto defend = f.size() == 7 ? number(f[6], 0, 1) : std::nullopt;
      if (!reaction || !first || !income || !army || !aggression || !expand || !defend)
        return Fail::fail(bad +
                          " (seven numbers: reaction, first attack, income, army cap, "
                          "aggression 0..3, expand 0/1, defend 0/1)");
      // The bounds checked above make these narrowing casts lossless. The values are positional,
      // so their order has to follow the fields of AiSettings.
      o.ai = AiSettings{*reaction,
                        static_cast<uint32_t>(*first),
                        static_cast<uint32_t>(*income),
                        static_cast<uint32_t>(*army),
                        static_cast<uint8_t>(*aggression),
                        static_cast<uint8_t>(*expand),
                        static_cast<uint8_t>(*defend)};
    } else if (opt == "--income-of") {
      const size_t eq = v.find('=');
      // Splits at the first equals sign: "2=150" is player 2 at 150 percent. Without a sign both
      // halves stay empty, since substr() must not be called with positions derived from npos.
      const auto p = eq == std::string_view::npos ? std::nullopt : number(v.substr(0, eq), 0, 7);
      const auto pct =
          eq == std::string_view::npos ? std::nullopt : number(v.substr(eq + 1), 0, 0xFFFFFFFFull);
      if (!p || !pct) return Fail::fail(bad + " (P=PCT, player 0..7)");
      // Appended, so several players can be set; if one player is named twice, the later entry
      // wins when setup_match() applies them in order.
      o.income_of.emplace_back(*p, static_cast<uint32_t>(*pct));
    } else if (opt == "--steps") {
      const auto n = number(v, 1, kMaxMinutes * kTicksPerMinute);
      if (!n) return Fail::fail(bad + " (1.." + std::to_string(kMaxMinutes * kTicksPerMinute) + ")");
      o.steps = *n;
    } else if (opt == "--army") {
      const auto n = number(v, 1, kMaxArmy);
      if (!n) return Fail::fail(bad + " (1.." + std::to_string(kMaxArmy) + ")");
      o.army = static_cast<uint32_t>(*n);
    } else {
      return Fail::fail(std::string(opt) + ": unknown option");
    }
  }
  // Tested after the loop so that the order of the two options makes no difference.
  if (o.map && !o.map_file.empty()) return Fail::fail("--map and --map-file exclude each other");
  return Fail::ok(std::move(o));
}

// Settles the map first, then the player count, then checks the per-player lists against that
// count, and only then builds the game. Every failure returns before new_game() is called.
util::Result<Sim> setup_match(const Options& o) {
  using R = util::Result<Sim>;
  maps::MapDef map;
  if (!o.map_file.empty()) {
    std::ifstream in(o.map_file, std::ios::binary);
    if (!in) return R::fail("--map-file: cannot read " + in_quotes(o.map_file));
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = maps::parse_map(text.str());
    if (!parsed) return R::fail("--map-file: " + parsed.error);
    // Parsing and validation are separate steps, and validate_map() returns a reason only when it
    // objects. The map is taken over after both have passed.
    if (auto why = maps::validate_map(*parsed)) return R::fail("--map-file: " + *why);
    map = std::move(*parsed);
  } else {
    // The option counts from 1, the list from 0; no option means the first map. at() throws on an
    // index out of range, which matters to callers that fill Options without parse_options().
    map = maps::builtin_maps().at(o.map.value_or(1) - 1);
  }
  // An explicit count wins over the map. Otherwise the number of starts is clamped, so a map with
  // a single start still gets two players.
  const size_t n = o.players.value_or(std::clamp<size_t>(map.starts.size(), 2, maps::kMaxStarts));
  if (!o.factions.empty() && o.factions.size() != n)
    return R::fail("--factions: " + std::to_string(o.factions.size()) + " given for " +
                   std::to_string(n) + " players");
  if (!o.teams.empty() && o.teams.size() != n)
    return R::fail("--teams: " + std::to_string(o.teams.size()) + " given for " +
                   std::to_string(n) + " players");
  if (!o.teams.empty() &&
      std::all_of(o.teams.begin(), o.teams.end(), [&](uint8_t t) { return t == o.teams[0]; }))
    return R::fail("--teams: everyone in one team leaves nobody to fight");
  // Checked before the game exists because these numbers later index sim.players directly.
  for (const auto& [p, pct] : o.income_of)
    if (p >= n)
      return R::fail("--income-of: player " + std::to_string(p) + " not in a match of " +
                     std::to_string(n));

  std::vector<GameSlot> slots;
  for (size_t i = 0; i < n; ++i) {
    GameSlot s;
    s.computer = 1;
    // Multiplication binds tighter than the exclusive or, so each player's own multiple is folded
    // into the seed. Counting from i + 1 keeps the first player's multiple from being zero. The
    // same seed gives the same factions again, and players may share one.
    s.faction = o.factions.empty() ? static_cast<Faction>(mix(o.seed ^ (i + 1) * 0x100000001B3ull) % 3)
                                   : o.factions[i];
    s.team = o.teams.empty() ? static_cast<uint8_t>(i) : o.teams[i];
    slots.push_back(s);
  }
  // The shift binds before the or, giving 2S + 1: seed 1 becomes 3 and seed 2 becomes 5. kMaxSeed
  // keeps the shift from losing the top bit.
  Sim sim = new_game(slots, o.ai, o.seed << 1 | 1, map);
  // Applied after new_game() so that it replaces whatever income the set-up gave that player; 150
  // percent is stored as 1.5.
  for (const auto& [p, pct] : o.income_of)
    sim.players[p].income = static_cast<float>(pct) / 100.0f;
  if (o.army) add_armies(sim, o.army);
  return R::ok(std::move(sim));
}

void add_armies(Sim& sim, uint32_t per_player) {
  Vec2 mid;
  // The smaller of the two sizes, because p indexes both players and starts below; with none there
  // is no middle to compute.
  const size_t n = std::min(sim.players.size(), sim.starts.size());
  if (n == 0) return;
  for (size_t p = 0; p < n; ++p) {
    mid.x += sim.starts[p].x / static_cast<float>(n);
    mid.z += sim.starts[p].z / static_cast<float>(n);
  }
  for (size_t p = 0; p < n; ++p) {
    // A quarter of the way along the line to the middle: a start at x = 0 with the middle at x =
    // 400 camps at x = 100.
    const Vec2 camp{sim.starts[p].x + 0.25f * (mid.x - sim.starts[p].x),
                    sim.starts[p].z + 0.25f * (mid.z - sim.starts[p].z)};
    cmd::Move go{{}, mid.x, mid.z, 1};
    for (uint32_t k = 0; k < per_player; ++k) {
      // k counts from 0, so the 50th unit is k = 49. The Capital test comes first because k = 99
      // would also pass the Carrier test. Both always displace a Fighter, as their places in the
      // round are 9 and 19.
      const UnitKind what = k % 100 == 99  ? kind::Capital
                            : k % 50 == 49 ? kind::Carrier
                                           : kArmyRound[k % std::size(kArmyRound)];
      // A sunflower spiral: even spacing of about three units, no draws of
      // the game's generator.
      const float r = 3.0f * std::sqrt(static_cast<float>(k) + 0.5f);
      // The golden angle in radians, so successive units never line up in spokes. The root in the
      // radius keeps the area per unit constant: the first stands about 2.1 from the camp's
      // centre, the 200th about 42.
      const float a = 2.3999631f * static_cast<float>(k);
      go.units.push_back(spawn_unit(sim, p, sim.players[p].faction, what,
                                    camp.x + r * std::cos(a), camp.z + r * std::sin(a)));
    }
    // One command for the whole army, given once all of its units have been spawned and listed.
    apply_command(sim, p, go);
  }
}

// The longest possible line has 73 characters, so the buffer cannot cut it off. The digest is
// padded with zeros to 16 digits, which keeps lines from two runs easy to compare.
std::string digest_line(uint64_t seconds, uint64_t alive, uint64_t digest) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "t=%llu units=%llu digest=%016llx",
                static_cast<unsigned long long>(seconds), static_cast<unsigned long long>(alive),
                static_cast<unsigned long long>(digest));
  return buf;
}

std::string end_line(const Summary& s) {
  // "none" covers two endings: the cap was reached without a winner, or no team was left.
  const std::string winner = s.winner && *s.winner != kNoTeamLeft ? std::to_string(*s.winner) : "none";
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "winner=%s time=%.2f ticks=%llu max_units=%llu wall_ms=%llu us_per_tick=%.1f "
                "worst_tick_us=%llu",
                winner.c_str(), static_cast<double>(s.ticks) * kSubStep,
                static_cast<unsigned long long>(s.ticks),
                static_cast<unsigned long long>(s.max_units),
                static_cast<unsigned long long>(s.wall_ms), s.us_per_tick,
                static_cast<unsigned long long>(s.worst_tick_us));
  return buf;
}

Summary run_match(Sim& sim, uint32_t minutes,
                  const std::function<void(const std::string&)>& line) {
  return run_steps(sim, static_cast<uint64_t>(minutes) * kTicksPerMinute, line);
}

// Runs at most cap ticks and measures them. Only tick() is inside the per-tick clock; wall_ms also
// includes counting, digests and output, so it can exceed the sum of the ticks.
Summary run_steps(Sim& sim, uint64_t cap, const std::function<void(const std::string&)>& line) {
  using Clock = std::chrono::steady_clock;
  Summary s;
  uint64_t tick_ns = 0, worst_ns = 0;
  // Counted before the first tick so that the peak includes the starting units, even if the loop
  // never runs.
  s.max_units = alive_units(sim);
  const Clock::time_point start = Clock::now();
  // The winner is tested before each tick, so a match that is already decided is not advanced,
  // while the deciding tick itself is still counted.
  while (!sim.winner && s.ticks < cap) {
    const Clock::time_point t0 = Clock::now();
    tick(sim, kSubStep);
    const uint64_t ns =
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
    tick_ns += ns;
    worst_ns = std::max(worst_ns, ns);
    ++s.ticks;
    // What the world view and the interface take off every frame.
    sim.events.clear();
    sim.notices.clear();
    const uint64_t alive = alive_units(sim);
    s.max_units = std::max(s.max_units, alive);
    // 1200 / 60 gives 20 ticks per second, so tick 2400 prints t=120. A match that ends between
    // two full minutes gets no digest line for the remainder.
    if (s.ticks % kTicksPerMinute == 0)
      line(digest_line(s.ticks / (kTicksPerMinute / 60), alive, match_digest(sim)));
  }
  s.wall_ms = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  s.winner = sim.winner;
  s.time = sim.time;
  // Nanoseconds to microseconds, averaged; the test avoids dividing by zero when no tick ran. The
  // worst tick below is an integer division and rounds down.
  s.us_per_tick = s.ticks ? static_cast<double>(tick_ns) / 1000.0 / static_cast<double>(s.ticks) : 0.0;
  s.worst_tick_us = worst_ns / 1000;
  return s;
}

}  // namespace brunvalder::simrun
