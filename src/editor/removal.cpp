// Removing the element under the cursor: every element gets a score, the
// lowest within reach goes; lakes and blobs go as a whole. Also the overlap
// flood fills over circles.
#include <cmath>
#include <vector>

#include "editor/editor.h"

namespace brunvalder::editor {

namespace {

using maps::MapCircle;
using maps::MapDef;
using maps::WaterPiece;

// Finds the map element closest to a click and deletes it, and groups circles that overlap.
// Elements of seven kinds are offered to one running minimum of scores, and the winner is deleted
// by its kind and list index. For a lake, moor or swamp that index starts a flood over the
// overlaps, and the marked circles go together. Counting groups uses the same flood, with one list
// of marks shared by its runs.
float distance(float ax, float az, float bx, float bz) {
  const float dx = ax - bx, dz = az - bz;
  return std::sqrt(dx * dx + dz * dz);
}

// A piece whose ends coincide is a lake circle with its width as the radius. A river piece with
// length fails this test, which keeps it out of a lake's flood.
bool is_lake(const WaterPiece& w) { return w.x0 == w.x1 && w.z0 == w.z1; }

// Marks every item joined to `start` through overlaps (r_a + r_b greater than
// the centre distance). `in_set` filters the items that take part.
template <class List, class Circle, class InSet>
void flood(const List& items, size_t start, Circle circle, InSet in_set, std::vector<bool>& marked) {
  std::vector<size_t> stack{start};
  // Marking before pushing puts an item on the stack at most once, so the loop ends even where
  // circles overlap in a ring.
  marked[start] = true;
  while (!stack.empty()) {
    const MapCircle c = circle(items[stack.back()]);
    stack.pop_back();
    for (size_t k = 0; k < items.size(); ++k) {
      if (marked[k] || !in_set(items[k])) continue;
      const MapCircle o = circle(items[k]);
      // Circles that just touch stay apart: radii 5 and 5 join at distance 9 but not at 10.
      if (c.r + o.r > distance(c.x, c.z, o.x, o.z)) {
        marked[k] = true;
        stack.push_back(k);
      }
    }
  }
}

template <class List, class Circle, class InSet>
std::vector<bool> flood(const List& items, size_t start, Circle circle, InSet in_set) {
  std::vector<bool> marked(items.size(), false);
  flood(items, start, circle, in_set, marked);
  return marked;
}

bool any_circle(const MapCircle&) { return true; }

// max(v, 0) that keeps NaN, so an element with broken numbers is never in reach.
float at_least_zero(float v) { return v < 0.0f ? 0.0f : v; }

template <class List>
void keep_unmarked(List& items, const std::vector<bool>& marked) {
  // Compacts in place and keeps the order. `out` never passes `k`, so no item is overwritten
  // before it is read.
  size_t out = 0;
  for (size_t k = 0; k < items.size(); ++k)
    if (!marked[k]) items[out++] = items[k];
  items.resize(out);
}

MapCircle identity(const MapCircle& c) { return c; }
MapCircle lake_circle(const WaterPiece& w) { return {w.x0, w.z0, w.width}; }

enum class Kind : uint8_t { Start, Gold, Source, Wall, Water, Moor, Swamp };

struct Candidate {
  Kind kind = Kind::Start;
  size_t index = 0;
  float score = 0.0f;
};

class Nearest {
 public:
  // Keeps the candidate when it is below the limit and strictly better.
  void offer(Kind kind, size_t index, float score, bool within) {
    if (!within) return;
    // On a tie the earlier offer stays, so the order of the loops in remove_nearest is a ranking:
    // a start beats a wall when both score 0.
    if (!best_ || score < best_->score) best_ = Candidate{kind, index, score};
  }
  const std::optional<Candidate>& best() const { return best_; }

 private:
  std::optional<Candidate> best_;
};

template <class T>
void erase_at(std::vector<T>& list, size_t index) {
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace

bool remove_nearest(MapDef& map, float x, float z) {
  if (!std::isfinite(x) || !std::isfinite(z)) return false;
  constexpr float kReach = 30.0f;
  Nearest n;
  for (size_t k = 0; k < map.starts.size(); ++k) {
    const float d = distance(map.starts[k].x, map.starts[k].z, x, z);
    n.offer(Kind::Start, k, d, d < kReach);
  }
  for (size_t k = 0; k < map.gold_fields.size(); ++k) {
    const float d = distance(map.gold_fields[k].x, map.gold_fields[k].z, x, z);
    n.offer(Kind::Gold, k, d, d < kReach);
  }
  for (size_t k = 0; k < map.oil_sources.size(); ++k) {
    const float d = distance(map.oil_sources[k].x, map.oil_sources[k].z, x, z);
    n.offer(Kind::Source, k, d, d < kReach);
  }
  for (size_t k = 0; k < map.walls.size(); ++k) {
    const maps::Wall& w = map.walls[k];
    // Measured from the wall's surface: 14 from the axis at thickness 10 scores 4, and a click
    // inside scores 0.
    const float s = at_least_zero(maps::segment_distance(x, z, w.x0, w.z0, w.x1, w.z1) - w.thickness);
    n.offer(Kind::Wall, k, s, s < kReach);
  }
  for (size_t k = 0; k < map.water.size(); ++k) {
    const WaterPiece& w = map.water[k];
    // The extra 0.5 lets a wall win where a click lies inside both a wall and water.
    const float s = at_least_zero(maps::segment_distance(x, z, w.x0, w.z0, w.x1, w.z1) - w.width) + 0.5f;
    n.offer(Kind::Water, k, s, s < kReach);
  }
  // Circles score above 15 so that a point element inside a blob still wins.
  for (size_t k = 0; k < map.moors.size(); ++k) {
    const MapCircle& c = map.moors[k];
    const float d = distance(c.x, c.z, x, z);
    // Runs from 15.5 at the centre to just under 29.5 at the rim. Swamps start at 15, so they win
    // at the same relative distance. A radius of 0 fails d < c.r, and the quotient is then
    // discarded.
    n.offer(Kind::Moor, k, 15.5f + 14.0f * d / c.r, d < c.r);
  }
  for (size_t k = 0; k < map.swamps.size(); ++k) {
    const MapCircle& c = map.swamps[k];
    const float d = distance(c.x, c.z, x, z);
    n.offer(Kind::Swamp, k, 15.0f + 14.0f * d / c.r, d < c.r);
  }

  if (!n.best()) return false;
  const Candidate c = *n.best();
  switch (c.kind) {
    case Kind::Start:
      erase_at(map.starts, c.index);
      break;
    case Kind::Gold:
      erase_at(map.gold_fields, c.index);
      break;
    case Kind::Source:
      erase_at(map.oil_sources, c.index);
      break;
    case Kind::Wall:
      erase_at(map.walls, c.index);
      break;
    case Kind::Water:
      if (is_lake(map.water[c.index]))
        keep_unmarked(map.water, flood(map.water, c.index, lake_circle, is_lake));
      else
        erase_at(map.water, c.index);
      break;
    case Kind::Moor:
      connected_circles(map.moors, c.index);
      break;
    case Kind::Swamp:
      connected_circles(map.swamps, c.index);
      break;
  }
  return true;
}

// Deletes the circle at `index` and those joined to it directly or through a chain of overlaps;
// the rest keep their order. An index past the end changes nothing.
void connected_circles(std::vector<MapCircle>& circles, size_t index) {
  if (index >= circles.size()) return;
  keep_unmarked(circles, flood(circles, index, identity, any_circle));
}

uint64_t count_circle_groups(const std::vector<MapCircle>& circles) {
  std::vector<bool> visited(circles.size(), false);
  uint64_t groups = 0;
  for (size_t i = 0; i < circles.size(); ++i) {
    // A circle visited earlier belongs to a group already counted: three circles of which two
    // overlap give 2.
    if (visited[i]) continue;
    ++groups;
    flood(circles, i, identity, any_circle, visited);
  }
  return groups;
}

}  // namespace brunvalder::editor
