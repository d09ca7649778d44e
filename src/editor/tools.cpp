// The palette tools: what a left click adds to the edited map, with the twin
// through the map centre in mirror mode.
#include <cmath>

#include "editor/editor.h"

namespace brunvalder::editor {

namespace {

using maps::MapCircle;
using maps::MapDef;
using maps::Point;
using maps::WaterPiece;

// Turns a click at map coordinates into new or moved elements of the edited map. The active tool
// picks the branch, the brush size scales rocks, blobs and lakes, and mirror mode adds a copy at
// the negated coordinates. Close to the centre that copy is left out, except for starts, which
// mirror mode places in pairs. Ridge and river take two clicks and keep the first point in the
// editor state in between.
float centre_distance(float x, float z) { return std::sqrt(x * x + z * z); }

bool off_centre(float x, float z) { return centre_distance(x, z) > kMirrorDeadZone; }

float distance(const Point& a, float x, float z) {
  const float dx = a.x - x, dz = a.z - z;
  return std::sqrt(dx * dx + dz * dz);
}

// Start points: a click near an existing start moves it, otherwise adds one;
// in mirror mode starts come in pairs (even position, odd twin).
void place_start(MapDef& map, bool mirror, float x, float z) {
  auto& starts = map.starts;
  const size_t n = starts.size();
  size_t i = 0;
  float d = 0.0f;
  if (n > 0) {
    d = distance(starts[0], x, z);
    for (size_t k = 1; k < n; ++k) {
      const float dk = distance(starts[k], x, z);
      if (dk < d) d = dk, i = k;
    }
  }
  // An empty list leaves `d` at 0 and so counts as near, which is why the branches below test `n`
  // first.
  const bool near = d < 40.0f;  // NaN distances count as far

  if (!mirror) {
    if (n == 0) {
      starts.push_back({x, z});
    } else if (near || n >= maps::kMaxStarts) {
      starts[i] = {x, z};
    } else {
      starts.push_back({x, z});
    }
    return;
  }

  // Moving a pair needs the nearest start to have its partner. With three starts and index 2
  // nearest, 2 | 1 is 3, which is not below 3, so the single start is replaced by a new pair
  // further down. When two more would not fit, a far click moves the nearest pair too.
  if (n >= 1 && (near || n >= maps::kMaxStarts - 1) && (i | 1) < n) {
    // Clearing the low bit gives the even position and setting it the odd one: 4 and 5 both lead
    // to the pair 4, 5. The clicked point goes to the even one, even if the odd one was nearest.
    starts[i & ~size_t{1}] = {x, z};
    starts[i | 1] = {-x, -z};
    return;
  }
  const size_t paired = n & ~size_t{1};
  if (paired + 2 > maps::kMaxStarts) {
    // A foreign map with more than eight starts: move the nearest full pair
    // rather than grow the list further.
    size_t best = 0;
    float best_d = distance(starts[0], x, z);
    for (size_t k = 1; k < paired; ++k) {
      const float dk = distance(starts[k], x, z);
      if (dk < best_d) best_d = dk, best = k;
    }
    starts[best & ~size_t{1}] = {x, z};
    starts[best | 1] = {-x, -z};
    return;
  }
  starts.resize(paired);  // a last start without a partner goes
  starts.push_back({x, z});
  starts.push_back({-x, -z});
}

template <class T, class Make>
void add_point_element(std::vector<T>& list, bool twin, float x, float z, Make make) {
  list.push_back(make(x, z));
  if (twin) list.push_back(make(-x, -z));
}

void add_blob(std::vector<MapCircle>& list, bool mirror, float x, float z, float r) {
  const bool twin = mirror && off_centre(x, z);
  // The twin is made by negating these circles, not by a second call, so it is an exact reflection
  // of the blob.
  const std::vector<MapCircle> blob = maps::blob_circles(x, z, r, !off_centre(x, z));
  if (twin)
    for (const MapCircle& c : blob) list.push_back({-c.x, -c.z, c.r});
  list.insert(list.end(), blob.begin(), blob.end());
}

// Second click of a two-click tool: the piece from the pending point to here.
template <class T>
void add_two_click(std::vector<T>& list, bool mirror, const Point& p, float x, float z, float width) {
  list.push_back({p.x, p.z, x, z, width});
  // One end outside the dead zone is enough for a copy; a piece with both ends inside it stays
  // single.
  if (mirror && (off_centre(p.x, p.z) || off_centre(x, z))) list.push_back({-p.x, -p.z, -x, -z, width});
}

}  // namespace

bool click_on_map(const MapDef& map, float x, float z) {
  // A half size of 150 allows clicks up to 138 on both axes; a half size of 1 or less falls back
  // to 288.
  const float bound = map.half_size > 1.0f ? map.half_size - 12.0f : 288.0f;
  return std::fabs(x) <= bound && std::fabs(z) <= bound;  // false for NaN
}

void apply_tool(EditorState& state, float x, float z) {
  if (!std::isfinite(x) || !std::isfinite(z)) return;
  MapDef& map = state.map;
  const float b = state.brush_size();
  const bool twin = state.mirror && off_centre(x, z);

  switch (state.tool) {
    case EditorTool::Start:
      place_start(map, state.mirror, x, z);
      break;
    case EditorTool::Gold:
      add_point_element(map.gold_fields, twin, x, z,
                        [](float px, float pz) { return maps::GoldField{px, pz, 8, 1300.0f, false}; });
      break;
    case EditorTool::GoldSmall:
      add_point_element(map.gold_fields, twin, x, z,
                        [](float px, float pz) { return maps::GoldField{px, pz, 5, 900.0f, false}; });
      break;
    case EditorTool::GoldRich:
      add_point_element(map.gold_fields, twin, x, z,
                        [](float px, float pz) { return maps::GoldField{px, pz, 10, 1800.0f, true}; });
      break;
    case EditorTool::Oil:
      add_point_element(map.oil_sources, twin, x, z,
                        [](float px, float pz) { return maps::OilSource{px, pz, 2400.0f}; });
      break;
    case EditorTool::Rock: {
      // A rock is a wall of length zero, so the thickness acts as its radius: a brush size of 20
      // would give 6.
      const float thickness = 0.3f * b;
      add_point_element(map.walls, twin, x, z,
                        [thickness](float px, float pz) { return maps::Wall{px, pz, px, pz, thickness}; });
      break;
    }
    case EditorTool::Ridge:
    case EditorTool::River: {
      // The first click stores its point and adds nothing. The second clears it, so that the next
      // click begins a new piece, and the tool active at that moment decides between wall and
      // water.
      if (!state.pending) {
        state.pending = Point{x, z};
        break;
      }
      const Point p = *state.pending;
      state.pending.reset();
      if (state.tool == EditorTool::Ridge)
        add_two_click(map.walls, state.mirror, p, x, z, 10.0f);
      else
        add_two_click(map.water, state.mirror, p, x, z, 10.0f);
      break;
    }
    case EditorTool::Swamp:
      add_blob(map.swamps, state.mirror, x, z, b);
      break;
    case EditorTool::Moor:
      add_blob(map.moors, state.mirror, x, z, b);
      break;
    case EditorTool::Lake: {
      const std::vector<WaterPiece> lake = maps::lake_circles(x, z, 0.6f * b);
      if (twin) extend_mirrored(map.water, lake);
      map.water.insert(map.water.end(), lake.begin(), lake.end());
      break;
    }
    case EditorTool::Erase:
      remove_at(state, x, z);
      break;
  }
}

void remove_at(EditorState& state, float x, float z) {
  if (!std::isfinite(x) || !std::isfinite(z)) return;
  // The second search runs on the already changed map and takes whatever scores best at the
  // opposite point, which need not be a twin. It is skipped when the first search removed nothing.
  if (remove_nearest(state.map, x, z) && state.mirror && off_centre(x, z)) remove_nearest(state.map, -x, -z);
}

void extend_mirrored(std::vector<WaterPiece>& water, const std::vector<WaterPiece>& pieces) {
  // Reserve first: `pieces` may be `water` itself.
  water.reserve(water.size() + pieces.size());
  // Taken before the loop because `pieces` grows with `water` when they are the same list: 3
  // pieces then end as 6, where a live size would never be reached.
  const size_t count = pieces.size();
  for (size_t k = 0; k < count; ++k) {
    const WaterPiece w = pieces[k];
    water.push_back({-w.x0, -w.z0, -w.x1, -w.z1, w.width});
  }
}

}  // namespace brunvalder::editor
