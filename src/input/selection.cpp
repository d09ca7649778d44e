// Selection helpers and the selection half of the input system.
#include "input/selection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "hud_geometry/hud_geometry.h"
#include "sim/fog.h"
#include "sim/formation.h"

namespace brunvalder::input {

namespace {

constexpr float kEpsilon = 1.1920929e-7f;

bool own_alive(const Sim& sim, Index i) {
  return i < sim.units.size() && sim.units[i].alive && sim.units[i].owner == sim.local_player;
}

// Companions are never picked or boxed.
bool pickable(const Unit& u) { return u.alive && !u.docked && u.kind != kind::Drone; }

// Keeps the better of two hits: strictly nearer wins, so the lower index
// stays on a tie.
struct Nearest {
  float d = std::numeric_limits<float>::infinity();
  std::optional<Index> index;
  void offer(Index i, float dist) {
    // The first hit is taken whatever its distance; later ones must be strictly nearer.
    if (!index || dist < d) {
      d = dist;
      index = i;
    }
  }
};

// Distance from the cursor when the object at `p` with world radius `r` is
// under it.
std::optional<float> hit_distance(const View& view, glm::vec3 p, float r, glm::vec2 cursor) {
  const auto s1 = view.to_screen(p);
  if (!s1) return std::nullopt;
  // The second point is offset along the camera's right axis, so the projected gap measures the
  // radius as seen on screen, at the object's own depth.
  const auto s2 = view.to_screen(p + view.right * r);
  if (!s2) return std::nullopt;
  const float screen_r = glm::length(*s2 - *s1);
  const float d = glm::length(*s1 - cursor);
  // Small objects get a minimum size: a screen radius of 5 counts as 12 and is hit below 13.2
  // pixels, while a radius of 20 is hit below 22.
  if (std::max(screen_r, 12.0f) * 1.1f > d) return d;
  return std::nullopt;
}

}  // namespace

glm::vec3 unit_position(const Unit& u, float time) {
  if (u.is_building()) return {u.x, -4.0f, u.z};
  // The bob stays within 0.35 of the unit's height, and bob_phase shifts each flyer's place in the
  // wave. Picking, boxes and markers share this position, so they agree with one another.
  if (u.is_flyer()) return {u.x, u.height + 0.35f * std::sin(1.4f * time + u.bob_phase), u.z};
  return {u.x, u.height, u.z};
}

UnitList own_selection(const Sim& sim) {
  UnitList out;
  for (Index i : sim.selection)
    if (own_alive(sim, i)) out.push_back(i);
  return out;
}

UnitList selected_units(const Sim& sim) { return unit_ids(sim, own_selection(sim)); }

UnitList selected_buildings(const Sim& sim) {
  UnitList out;
  for (Index i : own_selection(sim))
    if (sim.units[i].is_building()) out.push_back(i);
  return out;
}

// The list must not be sim.selection itself, which is cleared before the list is read. Callers
// that edit the current selection work on a copy.
void set_selection(Sim& sim, const UnitList& list) {
  // The old flags are cleared while the old list still exists; after the clear, nothing would tell
  // which units carried them.
  for (Index i : sim.selection)
    if (i < sim.units.size()) sim.units[i].selected = 0;
  sim.selection.clear();
  for (Index i : list)
    if (i < sim.units.size() && sim.units[i].alive) sim.selection.push_back(i);
  for (Index i : sim.selection) sim.units[i].selected = 1;
}

// Checks range and building kind but not whether a unit is alive. selected_units gets that from
// own_selection.
UnitList unit_ids(const Sim& sim, const UnitList& list) {
  UnitList out;
  for (Index i : list)
    if (i < sim.units.size() && !sim.units[i].is_building()) out.push_back(i);
  return out;
}

bool any_worker(const Sim& sim, const UnitList& list) {
  return std::any_of(list.begin(), list.end(),
                     [&](Index i) { return i < sim.units.size() && sim.units[i].kind == kind::Worker; });
}

glm::vec2 sum_positions(const Sim& sim, const UnitList& list) {
  glm::vec2 s{0.0f, 0.0f};
  for (Index i : list)
    if (i < sim.units.size()) s += glm::vec2(sim.units[i].x, sim.units[i].z);
  return s;
}

std::optional<glm::vec2> cursor_ground_point(const std::optional<Ray>& ray) {
  if (!ray) return std::nullopt;
  const glm::vec3 o = ray->origin, d = ray->direction;
  // A ray nearly parallel to the ground would divide by almost zero and land absurdly far away.
  if (std::fabs(d.y) <= kEpsilon) return std::nullopt;
  // Solves o.y + t * d.y = 0. From height 10 with a direction y of -0.5, t is 20; a ray pointing
  // up from there gives a negative t and no point.
  const float t = -o.y / d.y;
  if (t <= kEpsilon) return std::nullopt;
  return glm::vec2(o.x + t * d.x, o.z + t * d.z);
}

Pick pick_unit(const Sim& sim, const View& view, glm::vec2 cursor, bool with_nodes) {
  Nearest best;
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    if (!pickable(u) || (u.owner != sim.local_player && !u.visible)) continue;
    if (auto d = hit_distance(view, unit_position(u, sim.time), u.radius, cursor)) best.offer(i, *d);
  }
  // A unit hit ends the search, so units win over nodes even when a node's centre is nearer. The
  // node loop therefore starts with an empty best.
  if (best.index) return {PickKind::Unit, *best.index};
  if (!with_nodes) return {};
  for (Index i = 0; i < sim.nodes.size(); ++i) {
    const ResourceNode& n = sim.nodes[i];
    // Nodes on unexplored ground cannot be picked, so a click does not reveal them.
    if (!n.active || fog_at(sim.fog, n.x, n.z) == 0) continue;
    if (auto d = hit_distance(view, {n.x, n.y_offset, n.z}, n.size * 1.1f, cursor)) best.offer(i, *d);
  }
  if (best.index) return {PickKind::Node, *best.index};
  return {};
}

UnitList own_kind_on_screen(const Sim& sim, const View& view, UnitKind k, float width, float height) {
  UnitList out;
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    if (!u.alive || u.owner != sim.local_player || u.kind != k) continue;
    const auto s = view.to_screen(unit_position(u, sim.time));
    if (s && s->x >= 0.0f && s->x <= width - kSidePanelWidth && s->y >= 0.0f && s->y <= height) out.push_back(i);
  }
  return out;
}

UnitList own_units_in_box(const Sim& sim, const View& view, Box box) {
  UnitList out;
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    if (!u.alive || u.owner != sim.local_player || u.kind == kind::Drone) continue;
    const auto s = view.to_screen(unit_position(u, sim.time));
    if (s && s->x >= box.minx && s->x <= box.maxx && s->y >= box.miny && s->y <= box.maxy) out.push_back(i);
  }
  return out;
}

namespace {

void click_unit(Sim& sim, InputState& input, const View& view, Index u, float now, bool shift, float width,
                float height) {
  const Unit& unit = sim.units[u];
  const bool own = unit.owner == sim.local_player;
  // A double click needs the same own unit twice within the time limit, and buildings are
  // excluded. As the click is recorded afterwards in every case, a quick third click counts as a
  // double click again.
  if (input.last_click == u && now - input.last_click_time < kDoubleClickTime && own && !unit.is_building()) {
    set_selection(sim, own_kind_on_screen(sim, view, unit.kind, width, height));
  } else if (shift && own &&
             std::all_of(sim.selection.begin(), sim.selection.end(), [&](Index i) {
               // Shift toggles the unit just while the whole selection is the local player's. An
               // empty selection passes this test; one holding a foreign unit is replaced instead
               // of extended.
               return i < sim.units.size() && sim.units[i].owner == sim.local_player;
             })) {
    UnitList copy = sim.selection;
    const auto at = std::find(copy.begin(), copy.end(), u);
    if (at != copy.end())
      copy.erase(at);
    else
      copy.push_back(u);
    set_selection(sim, copy);
  } else {
    set_selection(sim, {u});
  }
  input.last_click = u;
  input.last_click_time = now;
}

}  // namespace

void release_selection(Sim& sim, InputState& input, const View& view, glm::vec2 start, glm::vec2 end,
                       float now, bool shift, float width, float height) {
  const Box box{std::min(start.x, end.x), std::min(start.y, end.y), std::max(start.x, end.x),
                std::max(start.y, end.y)};
  // Each release drops the inspected node first, even a shift click. Only a plain click on a node
  // sets it again.
  input.inspected.reset();
  // The slop is the sum of both sides: 4 by 2 gives 6 and is a click, 4 by 3 gives 7 and is a box.
  if ((box.maxx - box.minx) + (box.maxy - box.miny) < kClickSlop) {
    const Pick pick = pick_unit(sim, view, end, true);
    switch (pick.kind) {
      case PickKind::Unit:
        click_unit(sim, input, view, pick.index, now, shift, width, height);
        break;
      case PickKind::Node:
        if (!shift) {
          set_selection(sim, {});
          input.inspected = pick.index;
        }
        break;
      case PickKind::Nothing:
        if (!shift) set_selection(sim, {});
        break;
    }
    return;
  }
  UnitList boxed = own_units_in_box(sim, view, box);
  // Units take precedence over buildings: a box around three units and a barracks-like building
  // selects the three units. Buildings remain if the box holds nothing else.
  if (UnitList units = unit_ids(sim, boxed); !units.empty()) boxed = std::move(units);
  if (!shift) {
    set_selection(sim, boxed);
    return;
  }
  // Starting from own_selection leaves out dead and foreign units, so a shift box never mixes
  // owners.
  UnitList merged = own_selection(sim);
  for (Index i : boxed)
    if (std::find(merged.begin(), merged.end(), i) == merged.end()) merged.push_back(i);
  // A shift box that finds nothing leaves a foreign selection in place, whereas a plain empty box
  // clears the selection.
  if (!merged.empty()) set_selection(sim, merged);
}

void control_group_key(Sim& sim, InputState& input, CamState& cam, uint64_t k, bool ctrl, float now) {
  // Group 0 is not used, and k must be below the size of groups.
  if (k < 1 || k >= input.groups.size()) return;
  if (ctrl) {
    input.groups[k] = own_selection(sim);
    sim.notify(sim.local_player, "Gruppe " + std::to_string(k) + " gespeichert");
    return;
  }
  UnitList alive;
  // Stored groups are not updated when units die, so each recall filters them again. The stored
  // list itself stays unchanged.
  for (Index i : input.groups[k])
    if (own_alive(sim, i)) alive.push_back(i);
  // The camera moves if the same group is recalled again in time and has a living member, which
  // also keeps the division below away from zero.
  if (input.last_group == k && now - input.last_group_time < kGroupRecallTime && !alive.empty()) {
    const glm::vec2 mean = sum_positions(sim, alive) / static_cast<float>(alive.size());
    cam.focus = {mean.x, 0.0f, mean.y};
  }
  input.last_group = k;
  input.last_group_time = now;
  set_selection(sim, alive);
}

void centre_on_selection(const Sim& sim, CamState& cam) {
  UnitList s = own_selection(sim);
  if (s.empty()) {
    // The main building stands in for an empty selection just for the camera; sim.selection is not
    // touched.
    if (auto hq = nearest_main_building(sim, sim.local_player, cam.focus.x, cam.focus.z)) s.push_back(*hq);
  }
  if (s.empty()) return;
  const glm::vec2 mean = sum_positions(sim, s) / static_cast<float>(s.size());
  cam.focus = {mean.x, 0.0f, mean.y};
}

}  // namespace brunvalder::input
