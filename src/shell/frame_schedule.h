// The program's two schedules as data: every system's group, chain and
// ordering constraints, by full name ("brunvalder::" + the short name).
//
// Modules hand their systems to a SystemRegistry by full name. A table group
// is added with its registered members only, and an order that runs through
// systems not registered yet is kept by a direct order between the registered
// ones ("bridge"), so the resolved order is always the table's order
// restricted to the systems that exist. Systems of modules not built yet
// simply join when their module registers them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ecs/schedule.h"

namespace brunvalder::startup {

enum class Shape : uint8_t { Single, Set, Chain };

// When start-up adds a group: the early per-frame groups come before most
// resources are inserted, the late ones after the settings are read, the
// sound groups last (where the sound plugin goes).
enum class Batch : uint8_t { Early, Late, Sound };

struct GroupSpec {
  std::string_view label;
  Batch batch;
  Shape shape;
  // Short names; a step of two names is a nested chain.
  std::vector<std::vector<std::string_view>> steps;
  std::vector<std::string_view> after, before;  // bind every member
};

// One system before another, where the constraint binds a single member.
struct OrderSpec {
  std::string_view first, then;
};

struct ScheduleTable {
  std::vector<GroupSpec> groups;
  std::vector<OrderSpec> orders;
};

const ScheduleTable& startup_table();
const ScheduleTable& frame_table();

std::string full_name(std::string_view short_name);

// Every system of the table by full name, in table order.
std::vector<std::string> table_systems(const ScheduleTable& table);
// The direct "runs before" pairs the table gives (chains, constraints, orders).
std::vector<std::pair<std::string, std::string>> table_edges(const ScheduleTable& table);

// Systems that exist, by full name.
class SystemRegistry {
 public:
  // A second system of the same name is an assembly error (std::logic_error).
  void add(ecs::System system);
  void add(const std::vector<ecs::System>& systems);
  bool has(const std::string& name) const { return systems_.count(name) != 0; }
  std::vector<std::string> names() const;

 private:
  friend void add_groups(ecs::Schedule&, const ScheduleTable&, Batch, const SystemRegistry&);
  std::map<std::string, ecs::SystemFn> systems_;
};

// Adds the table's groups of one batch, in table order, each with its
// registered members; a group with none is left out.
void add_groups(ecs::Schedule& schedule, const ScheduleTable& table, Batch batch,
                const SystemRegistry& registry);

// Adds the table's single-member orders and the bridge orders. Call once,
// after every group of the table and every plugin is in the schedule.
void add_table_orders(ecs::Schedule& schedule, const ScheduleTable& table);

}  // namespace brunvalder::startup
