// Schedule resolution.
#include "engine/ecs/schedule.h"

#include <map>
#include <queue>
#include <set>
#include <stdexcept>

namespace brunvalder::ecs {

Group Group::single(std::string name, SystemFn fn) {
  Group g;
  g.steps_.push_back(Step(System{std::move(name), std::move(fn)}));
  return g;
}

Group Group::chain(Steps steps) {
  Group g;
  g.chained_ = true;
  g.steps_ = std::move(steps);
  return g;
}

Group Group::set(std::vector<System> systems) {
  Group g;
  for (auto& s : systems) g.steps_.push_back(Step(std::move(s)));
  return g;
}

void Schedule::add(Group g) {
  groups_.push_back(std::move(g));
  built_ = false;
}

void Schedule::add_order(std::string first, std::string then) {
  orders_.emplace_back(std::move(first), std::move(then));
  built_ = false;
}

// Searches the registered groups rather than the resolved systems, so it works before build().
// Nested chains are walked with an explicit stack instead of recursion.
bool Schedule::contains(const std::string& name) const {
  for (const auto& g : groups_) {
    std::vector<const Steps*> todo{&g.steps_};
    while (!todo.empty()) {
      const Steps* s = todo.back();
      todo.pop_back();
      for (const auto& st : *s) {
        if (auto* sys = std::get_if<System>(&st.item)) {
          if (sys->name == name) return true;
        } else {
          todo.push_back(std::get<std::shared_ptr<Steps>>(st.item).get());
        }
      }
    }
  }
  return false;
}

namespace {

// What a flattened step list shows its neighbours. For the chain A, B, C, members holds all three,
// first holds A and last holds C; for an unordered set all three lists hold every system.
struct Flat {
  std::vector<size_t> members;  // every system of the step list
  std::vector<size_t> first;    // systems that follow the previous step
  std::vector<size_t> last;     // systems that precede the next step
};

}  // namespace

// Starts from scratch: numbers the systems, collects the constraints as index pairs, then sorts
// topologically by counting unmet predecessors. built_ is set only at the end, so after a throw
// the next run() or order() tries again.
void Schedule::build() {
  systems_.clear();
  order_.clear();
  std::map<std::string, size_t> by_name;
  // A set, so a constraint stated twice adds only one to indeg and one entry to succ.
  std::set<std::pair<size_t, size_t>> edges;
  std::vector<std::pair<std::vector<size_t>, const Group*>> group_members;

  // Flattens a step list; chained lists get edges between consecutive steps.
  std::function<Flat(const Steps&, bool)> flatten = [&](const Steps& steps, bool chained) {
    Flat out;
    std::vector<Flat> parts;
    for (const auto& st : steps) {
      Flat f;
      if (auto* sys = std::get_if<System>(&st.item)) {
        if (by_name.count(sys->name))
          throw std::runtime_error(label_ + ": system registered twice: " + sys->name);
        // Indices follow registration order, which the ready queue below uses to break ties.
        const size_t id = systems_.size();
        by_name[sys->name] = id;
        systems_.push_back(Node{*sys, {}});
        f.members = f.first = f.last = {id};
      } else {
        f = flatten(*std::get<std::shared_ptr<Steps>>(st.item), true);
      }
      parts.push_back(std::move(f));
    }
    for (size_t i = 0; i < parts.size(); ++i) {
      out.members.insert(out.members.end(), parts[i].members.begin(), parts[i].members.end());
      // With the steps A, a nested chain of B and C, then D, this level adds A before B and C
      // before D; the recursive call has already added B before C.
      if (chained && i + 1 < parts.size())
        for (size_t a : parts[i].last)
          for (size_t b : parts[i + 1].first) edges.insert({a, b});
    }
    if (chained) {
      if (!parts.empty()) {
        out.first = parts.front().first;
        out.last = parts.back().last;
      }
    } else {
      out.first = out.last = out.members;
    }
    return out;
  };

  for (const auto& g : groups_) group_members.push_back({flatten(g.steps_, g.chained_).members, &g});

  for (const auto& [members, g] : group_members) {
    for (const auto& name : g->before_) {
      auto it = by_name.find(name);
      if (it == by_name.end()) continue;
      // A group may name one of its own members. Skipping that member avoids an edge from a system
      // to itself, which would count as a cycle.
      for (size_t m : members)
        if (m != it->second) edges.insert({m, it->second});
    }
    for (const auto& name : g->after_) {
      auto it = by_name.find(name);
      if (it == by_name.end()) continue;
      for (size_t m : members)
        if (m != it->second) edges.insert({it->second, m});
    }
  }

  for (const auto& [first, then] : orders_) {
    const auto a = by_name.find(first), b = by_name.find(then);
    if (a != by_name.end() && b != by_name.end() && a->second != b->second)
      edges.insert({a->second, b->second});
  }

  std::vector<size_t> indeg(systems_.size(), 0);
  for (auto [a, b] : edges) {
    systems_[a].succ.push_back(b);
    ++indeg[b];
  }
  // Smallest index first. With systems 0, 1 and 2 and the single edge 2 before 0, systems 1 and 2
  // start ready and the order becomes 1, 2, 0.
  std::priority_queue<size_t, std::vector<size_t>, std::greater<>> ready;
  for (size_t i = 0; i < systems_.size(); ++i)
    if (indeg[i] == 0) ready.push(i);
  while (!ready.empty()) {
    size_t n = ready.top();
    ready.pop();
    order_.push_back(n);
    for (size_t s : systems_[n].succ)
      if (--indeg[s] == 0) ready.push(s);
  }
  // Systems on a cycle keep a count above zero and are left out of order_. The message also names
  // systems that merely come after the cycle, since their counts stay above zero too.
  if (order_.size() != systems_.size()) {
    std::string names;
    for (size_t i = 0; i < systems_.size(); ++i)
      if (indeg[i] > 0) names += (names.empty() ? "" : ", ") + systems_[i].sys.name;
    throw std::runtime_error(label_ + ": ordering cycle among: " + names);
  }
  built_ = true;
}

void Schedule::run(World& world) {
  if (!built_) build();
  for (size_t i : order_) {
    systems_[i].sys.fn(world);
    // Applied after each system, so the next one in the order already sees its deferred changes.
    world.apply_commands();
  }
}

std::vector<std::string> Schedule::order() {
  if (!built_) build();
  std::vector<std::string> out;
  for (size_t i : order_) out.push_back(systems_[i].sys.name);
  return out;
}

}  // namespace brunvalder::ecs
