// Schedules: named systems in registration groups (single, unordered set, chain
// with nested chains), runs-before/runs-after constraints by full system name,
// resolved once into one deterministic order.
//
// Resolution: a topological sort; among systems that are ready at the same time
// the one registered first runs first. A constraint that names a system which is
// not registered is ignored (subsystems join the schedule as they are built).
// A cycle or a duplicate name is an assembly error (std::runtime_error naming it).
// No system has a run condition: every system runs every frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/ecs/world.h"

namespace brunvalder::ecs {

using SystemFn = std::function<void(World&)>;

struct System {
  std::string name;  // full name, e.g. "brunvalder::world::sync_world"
  SystemFn fn;
};

// One step of a chain: a system or a nested chain.
struct Step;
using Steps = std::vector<Step>;
struct Step {
  std::variant<System, std::shared_ptr<Steps>> item;
  Step(System s) : item(std::move(s)) {}                                  // NOLINT
  Step(Steps chain) : item(std::make_shared<Steps>(std::move(chain))) {}  // NOLINT
};

// What one registration call adds.
class Group {
 public:
  static Group single(std::string name, SystemFn fn);
  static Group single(System s) { return single(std::move(s.name), std::move(s.fn)); }
  // Members run one after another.
  static Group chain(Steps steps);
  // Members are not ordered against each other.
  static Group set(std::vector<System> systems);

  Group& before(std::string name) {
    before_.push_back(std::move(name));
    return *this;
  }
  Group& after(std::string name) {
    after_.push_back(std::move(name));
    return *this;
  }

 private:
  friend class Schedule;
  bool chained_ = false;
  Steps steps_;
  std::vector<std::string> before_, after_;
};

class Schedule {
 public:
  explicit Schedule(std::string label = "schedule") : label_(std::move(label)) {}
  void add(Group g);
  // Orders two named systems wherever they are registered (for example one
  // member of a chain after a system of another group). Ignored while either
  // is missing, like a group's constraints.
  void add_order(std::string first, std::string then);
  // Resolves the order; throws std::runtime_error on a cycle or duplicate name.
  void build();
  // Runs every system once in order, applying deferred commands after each.
  void run(World& world);
  // Resolved order of full names (builds when needed).
  std::vector<std::string> order();
  bool contains(const std::string& name) const;
  size_t size() const { return systems_.size(); }

 private:
  struct Node {
    System sys;
    std::vector<size_t> succ;
  };
  std::string label_;
  std::vector<Group> groups_;
  std::vector<std::pair<std::string, std::string>> orders_;
  std::vector<Node> systems_;
  std::vector<size_t> order_;
  bool built_ = false;
};

}  // namespace brunvalder::ecs
