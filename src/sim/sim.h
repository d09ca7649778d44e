// The whole match as one plain record, and the application resource that
// holds it. Everything that happens in a match reads or writes this record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ai/ai_state.h"
#include "nav/nav_types.h"
#include "sim/ai_settings.h"
#include "sim/fog_grid.h"
#include "sim/mission.h"
#include "sim/records.h"
#include "sim/unit.h"

namespace brunvalder {

inline constexpr uint64_t kNoTeamLeft = 255;  // `winner` when no team is left
// Why a network client's match ended without its host (`Sim::host_lost`).
inline constexpr uint8_t kHostLineBroke = 1;  // the connection broke
inline constexpr uint8_t kHostLeft = 2;       // the host said it leaves

struct ShowcaseSite {
  Index unit = 0;
  float phase = 0.0f;
};

struct Notice {
  Index player = 0;
  std::string text;
};

struct Sim {
  std::optional<uint64_t> winner;
  std::vector<Unit> units;
  std::vector<ResourceNode> nodes;
  std::vector<GoldField> gold_fields;
  std::vector<Player> players;
  std::vector<Projectile> projectiles;
  std::vector<SimEvent> events;
  std::vector<Index> selection;
  std::vector<PendingHit> pending_hits;
  std::vector<Notice> notices;
  std::vector<PlayerStats> stats;
  std::vector<AiState> ai;
  std::vector<std::string> player_names;
  std::vector<ShowcaseSite> showcase_sites;
  std::vector<Index> removals;
  std::string map_name;
  std::vector<Vec2> starts;
  std::vector<Index> notice_players;
  FogGrid fog;
  std::vector<Segment> barriers;  // walls first (wall_count of them), then water
  std::vector<Segment> water;
  std::vector<Circle> moors;
  std::vector<Circle> swamps;
  std::vector<uint8_t> nav_cells;
  NavMoves nav_moves;  // derived from nav_cells by build_terrain
  std::vector<DistanceField> path_cache;  // most recently used first, at most 24
  uint64_t nav_side = 0;
  float nav_cell_size = 0.0f;
  float nav_origin = 0.0f;
  std::vector<uint8_t> seen_buildings;
  std::optional<MissionState> mission;
  AiSettings ai_settings;
  Index local_player = 0;
  uint64_t wall_count = 0;
  uint64_t next_projectile_id = 0;
  float time = 0.0f;
  float half_size = 0.0f;
  float fog_timer = 0.0f;
  float elimination_timer = 0.0f;
  float console_speed = 0.0f;  // the game speed "/tempo" set for this match; 0: the setting's
  uint8_t showcase = 0;
  uint8_t menu_battle = 0;
  uint8_t editor_preview = 0;
  uint8_t reveal_all = 0;
  uint8_t ai_enabled = 0;
  uint8_t backdrop = 0;
  uint8_t host_lost = 0;  // a network client's match ended without its host: kHostLineBroke, kHostLeft

  // Stores a notice when the player is the local player or listed in
  // notice_players; otherwise the text is dropped.
  void notify(Index player, std::string text);
  void notify_str(Index player, std::string_view text);

  // Team of an owner index: the player's team, or the index itself cut to 8 bits.
  uint8_t team_of(Index owner) const;
  bool allied(Index a, Index b) const { return a == b || team_of(a) == team_of(b); }

  // Effective map half size: half_size when above 1, else 300.
  float effective_half_size() const { return half_size > 1.0f ? half_size : 300.0f; }

  bool valid_unit(Index i) const { return i < units.size(); }
  bool valid_player(Index p) const { return p < players.size(); }
};

// A match left for the menu, and the camera of that moment: focus x, y, z,
// yaw, pitch and distance.
struct ParkedGame {
  Sim sim;
  std::array<float, 6> camera{};
};

// The application resource: the current match, a parked match and the
// counter that changes whenever the current match is replaced.
struct GameRes {
  Sim sim;
  std::unique_ptr<ParkedGame> parked;
  uint32_t match_counter = 1;

  // Replaces the current match and raises the counter.
  void replace(Sim next) {
    sim = std::move(next);
    ++match_counter;
  }
};

}  // namespace brunvalder
