// Checks a resolved order against everything a schedule table implies.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/frame_schedule.h"

namespace brunvalder::startup {

using Names = std::vector<std::string>;

inline std::map<std::string, size_t> positions(const Names& order) {
  std::map<std::string, size_t> pos;
  for (size_t i = 0; i < order.size(); ++i) pos[order[i]] = i;
  return pos;
}

// Every pair (a, b) with a path a -> ... -> b in the table.
inline std::set<std::pair<std::string, std::string>> closure(const ScheduleTable& table) {
  std::map<std::string, Names> next;
  for (const auto& [a, b] : table_edges(table)) next[a].push_back(b);
  std::set<std::pair<std::string, std::string>> out;
  for (const auto& a : table_systems(table)) {
    Names todo = next[a];
    std::set<std::string> seen;
    while (!todo.empty()) {
      const std::string n = todo.back();
      todo.pop_back();
      if (!seen.insert(n).second) continue;
      out.insert({a, n});
      for (const auto& m : next[n]) todo.push_back(m);
    }
  }
  return out;
}

// The order of `present` honours every ordering the full table implies.
inline void expect_table_order(const ScheduleTable& table, const Names& order, const std::set<std::string>& present) {
  const auto pos = positions(order);
  for (const auto& [a, b] : closure(table)) {
    if (!present.count(a) || !present.count(b)) continue;
    ASSERT_TRUE(pos.count(a) && pos.count(b)) << a << " / " << b;
    EXPECT_LT(pos.at(a), pos.at(b)) << a << " must run before " << b;
  }
}

}  // namespace brunvalder::startup
