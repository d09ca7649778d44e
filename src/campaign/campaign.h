// Campaigns: the three campaigns of five missions each (fixed data), the
// player's progress file "kampagne.txt" with the unlock rule, and the start of
// a mission as a ready match. Headless: no engine, no user interface.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sim/mission.h"
#include "sim/sim.h"

namespace brunvalder::campaign {

// ---- Campaign data ----------------------------------------------------------

struct UnitCount {
  UnitKind kind = 0;
  uint64_t count = 0;
  friend bool operator==(const UnitCount&, const UnitCount&) = default;
};

struct ComputerPlayer {
  std::string_view name;
  uint8_t team = 0;
  Faction faction = 0;
  friend bool operator==(const ComputerPlayer&, const ComputerPlayer&) = default;
};

// A complete building placed at the start. x runs from the owner's start point
// toward the map centre, z to the side.
struct MissionObject {
  Index owner = 0;
  float x = 0.0f, z = 0.0f;
  UnitKind kind = 0;
  friend bool operator==(const MissionObject&, const MissionObject&) = default;
};

// An attack launched by a computer player at a fixed game time (seconds).
struct MissionWave {
  Index owner = 0;
  float time = 0.0f;
  std::vector<UnitCount> units;
  friend bool operator==(const MissionWave&, const MissionWave&) = default;
};

struct MissionMessage {
  float time = 0.0f;
  std::string_view text;
  friend bool operator==(const MissionMessage&, const MissionMessage&) = default;
};

// Players of a mission: 0 is the local player, 1.. its computer players in
// list order.
struct Mission {
  std::string_view title;
  std::string_view briefing;
  std::string_view map;  // name of a built-in map
  std::vector<ComputerPlayer> computer_players;
  std::vector<Index> start_slots;  // map start point per player; missing entries use the player number
  std::vector<UnitCount> start_units;
  std::vector<MissionObject> objects;
  std::vector<MissionWave> waves;
  std::vector<MissionMessage> messages;
  MissionGoal goal;
  float map_half_size = 0.0f;  // above 1: the map is scaled to it
  float start_gold = 0.0f;
  float start_oil = 0.0f;
  uint8_t computer_level = 0;       // 0..2
  uint8_t computer_aggression = 0;  // 0..3
  uint8_t number = 1;               // 1..5, selects the allowed kinds and research
};

struct Campaign {
  std::vector<Mission> missions;  // five, in playing order
  std::string_view key;           // "menschen", "orks", "elfen"
  std::string_view title;
  std::string_view intro;
  Faction faction = 0;  // the player's faction in every mission
};

// Goals: 0 the ordinary victory, 1 destroy every enemy of a kind, 2 hold out
// until a game time, 3 gather gold, 4 own a number of complete units of a kind.
MissionGoal goal_victory();
MissionGoal goal_destroy(UnitKind k);
MissionGoal goal_hold(float seconds);
MissionGoal goal_gold(float gold);
MissionGoal goal_build(UnitKind k, uint64_t count);

// The three campaigns "menschen", "orks", "elfen", built afresh on every call.
std::vector<Campaign> campaigns();

// "orks-3": the campaign key, a hyphen and the mission number.
std::string mission_id(std::string_view campaign_key, uint64_t number);

// Unit kinds allowed in mission n (0 acts as 1, above 5 as 5), in unlock order.
std::vector<UnitKind> mission_kinds(uint8_t n);
// Research kinds allowed in mission n; research kind 13 never appears.
std::vector<ResearchKind> mission_research(uint8_t n);

// ---- Progress ---------------------------------------------------------------

using CompletedSet = std::set<std::string>;

inline constexpr std::string_view kProgressHeader = "# Brunvalder – abgeschlossene Kampagnenmissionen";
inline constexpr const char* kLogTarget = "brunvalder::campaign";

// What reading the progress file found. Only an absent file or one read in full
// may be replaced by the writer; anything else would lose the player's progress.
enum class ProgressRead : uint8_t { Absent, Read, Failed };

struct ProgressFile {
  ProgressRead state = ProgressRead::Absent;
  CompletedSet completed;  // read, or the valid lines of a file that is not all UTF-8
  std::string error;       // the system's error text when state is Failed
};

// The mission ids of a progress file's text: trimmed lines, blank, "#" and
// not UTF-8 lines skipped.
CompletedSet parse_progress(std::string_view text);
// Reads a progress file (parse_progress). A file that cannot be read, is not a
// regular file or is larger than 1 MiB counts as Failed with no progress; one
// that is not all UTF-8 as Failed with the progress of its valid lines.
ProgressFile read_progress_file(const std::filesystem::path& path);
// The completed missions from "kampagne.txt" beside the settings file; empty
// when it is missing or unreadable.
CompletedSet load_campaign_progress();
CompletedSet load_campaign_progress(const std::filesystem::path& path);

// The file text: header, ids in ascending byte order, one per line, final LF.
std::string progress_text(const CompletedSet& completed);

// True for index 0; otherwise the mission before it (number i) must be won.
bool mission_unlocked(const Campaign& c, uint64_t index, const CompletedSet& completed);
// The first mission that is unlocked and not yet won; none when all are won.
std::optional<uint64_t> next_open_mission(const Campaign& c, const CompletedSet& completed);

enum class SaveOutcome : uint8_t { Saved, AlreadyKnown, Failed };

struct ProgressSave {
  SaveOutcome outcome = SaveOutcome::Failed;
  std::string message;  // German text for the player when the save failed
  bool ok() const { return outcome != SaveOutcome::Failed; }
};

// Adds a won mission to the progress file: reads the file again (keeping what
// another run wrote), and rewrites it atomically only when the id is new and
// the old file was absent or read in full. A failure is logged and returned.
ProgressSave record_mission_won(std::string_view id);
ProgressSave record_mission_won(std::string_view id, const std::filesystem::path& path);

// ---- Mission start ----------------------------------------------------------

// The locked-kind bits of mission n: the kinds 0..20 not in mission_kinds(n).
uint32_t locked_kind_bits(uint8_t n);
// The locked-research bits of mission n: the research kinds 0..12 not allowed.
uint32_t locked_research_bits(uint8_t n);
// Computer-player settings of a mission's level (0..2, higher acts as 2) and aggression.
AiSettings mission_ai_settings(uint8_t level, uint8_t aggression);
// "Menschen 1 · Am Waldrand"
std::string mission_title(const Campaign& c, const Mission& m);

// The mission as a new match: its map at its size, the players on their start
// slots, locks, stocks, start units, supply houses, pre-placed buildings and
// the mission state. None when the index names no mission or its map is not a
// built-in map. Does not test whether the mission is unlocked.
std::optional<Sim> start_mission(const Campaign& c, uint64_t index, std::string_view player_name,
                                 uint64_t seed);

}  // namespace brunvalder::campaign
