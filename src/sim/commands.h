// Player orders as records, and their application to the game state. Input
// and the network put `Command`s on the pending list; `apply_command` runs
// them for one player, trusting none of the indices they carry.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "sim/sim.h"

namespace brunvalder {

namespace cmd {
struct Move {
  std::vector<Index> units;
  float x = 0, z = 0;
  uint8_t attack_move = 0;
  friend bool operator==(const Move&, const Move&) = default;
};
struct Attack {
  std::vector<Index> units;
  Index target = 0;
  friend bool operator==(const Attack&, const Attack&) = default;
};
struct Gather {
  std::vector<Index> units;
  Index node = 0;
  friend bool operator==(const Gather&, const Gather&) = default;
};
struct GatherNearest {
  std::vector<Index> units;
  friend bool operator==(const GatherNearest&, const GatherNearest&) = default;
};
struct ResumeGathering {
  std::vector<Index> units;
  float x = 0, z = 0;
  friend bool operator==(const ResumeGathering&, const ResumeGathering&) = default;
};
struct Stop {
  std::vector<Index> units;
  friend bool operator==(const Stop&, const Stop&) = default;
};
struct Hold {
  std::vector<Index> units;
  friend bool operator==(const Hold&, const Hold&) = default;
};
struct Build {
  std::vector<Index> units;
  UnitKind kind = 0;
  float x = 0, z = 0;
  friend bool operator==(const Build&, const Build&) = default;
};
struct Train {
  std::vector<Index> units;
  UnitKind kind = 0;
  friend bool operator==(const Train&, const Train&) = default;
};
struct Cancel {
  std::vector<Index> units;
  friend bool operator==(const Cancel&, const Cancel&) = default;
};
struct AbortConstruction {
  std::vector<Index> units;
  friend bool operator==(const AbortConstruction&, const AbortConstruction&) = default;
};
struct Rally {
  std::vector<Index> units;
  float x = 0, z = 0;
  std::optional<Index> node;
  friend bool operator==(const Rally&, const Rally&) = default;
};
struct HelpBuild {
  std::vector<Index> units;
  Index site = 0;
  friend bool operator==(const HelpBuild&, const HelpBuild&) = default;
};
struct Research {
  std::vector<Index> units;
  ResearchKind research = 0;
  friend bool operator==(const Research&, const Research&) = default;
};
struct Patrol {
  std::vector<Index> units;
  float x = 0, z = 0;
  friend bool operator==(const Patrol&, const Patrol&) = default;
};
struct HeroAbility {
  Index hero = 0;
  uint8_t ability = 0;  // 0 the first ability, any other value the second
  friend bool operator==(const HeroAbility&, const HeroAbility&) = default;
};
}  // namespace cmd

// The variant index is the command number the network sends (0..15).
using Command =
    std::variant<cmd::Move, cmd::Attack, cmd::Gather, cmd::GatherNearest, cmd::ResumeGathering,
                 cmd::Stop, cmd::Hold, cmd::Build, cmd::Train, cmd::Cancel, cmd::AbortConstruction,
                 cmd::Rally, cmd::HelpBuild, cmd::Research, cmd::Patrol, cmd::HeroAbility>;
static_assert(std::variant_size_v<Command> == 16);

// Applies one command of `player`. Foreign, dead and unknown units are
// dropped; commands carrying a non-finite number change nothing.
void apply_command(Sim& sim, Index player, const Command& command);

// The indices of `list` (in order) that name alive units of `player` that
// are buildings exactly when `want_buildings` is set.
std::vector<Index> command_units(const std::vector<Unit>& units, Index player,
                                 const std::vector<Index>& list, bool want_buildings);
// Removes the indices whose unit is no Worker, keeping the order.
void keep_workers(const std::vector<Unit>& units, std::vector<Index>& list);
// Stable sort by squared ground distance to (x, z), nearest first.
void sort_by_distance(const std::vector<Unit>& units, std::vector<Index>& list, float x, float z);
// The first index whose unit's order is not a build order, or none.
std::optional<Index> first_unit_not_building(const std::vector<Unit>& units,
                                             const std::vector<Index>& list);
// The kinds a building kind trains, in card order; empty for the others.
const std::vector<UnitKind>& trainable_kinds(UnitKind building);

}  // namespace brunvalder
