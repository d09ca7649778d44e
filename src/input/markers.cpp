// Planning the markers of a frame.
#include "input/markers.h"

#include <cmath>

#include "input/selection.h"
#include "sim/fog.h"
#include "sim/spawn.h"
#include "sim/tables.h"

namespace brunvalder::input {

namespace {

constexpr float kTargetRing = 1.2f;
constexpr float kGroundY = 0.3f;

Marker ring(glm::vec3 centre, float radius, glm::vec4 colour) { return {Marker::Ring, centre, {}, radius, colour}; }
Marker line(glm::vec3 a, glm::vec3 b, glm::vec4 colour) { return {Marker::Line, a, b, 0.0f, colour}; }

// A line to a destination and a small circle there.
void to_destination(std::vector<Marker>& out, glm::vec3 from, Vec2 to, glm::vec4 colour) {
  const glm::vec3 end{to.x, kGroundY, to.z};
  out.push_back(line(from, end, colour));
  out.push_back(ring(end, kTargetRing, colour));
}

// Works from the selected flags that set_selection maintains, not from the selection list, so the
// rings come out in unit index order.
void selection_circles(const Sim& sim, std::vector<Marker>& out) {
  for (const Unit& u : sim.units) {
    // A foreign unit also needs its visible flag, so a selected enemy that goes out of sight loses
    // its ring without being deselected.
    if (!u.alive || u.docked || !u.selected || (u.owner != sim.local_player && !u.visible)) continue;
    if (u.is_building()) {
      out.push_back(ring({u.x, kGroundY, u.z}, 1.15f * u.radius, owner_colour(sim, u.owner)));
    } else {
      // The ring hangs 0.6 below the drawn position, so under a flyer it rises and falls with the
      // bob.
      const glm::vec3 p = unit_position(u, sim.time);
      out.push_back(ring({u.x, p.y - 0.6f, u.z}, 1.35f * u.radius, owner_colour(sim, u.owner)));
    }
  }
}

void order_lines(const Sim& sim, std::vector<Marker>& out) {
  for (Index i : sim.selection) {
    if (i >= sim.units.size()) continue;
    const Unit& u = sim.units[i];
    if (!u.alive || u.owner != sim.local_player) continue;
    // The line starts at -4, the height unit_position gives buildings. A rally_kind of 2 draws
    // nothing.
    if (u.is_building()) {
      if (u.rally_kind != 2) to_destination(out, {u.x, -4.0f, u.z}, u.rally_point, kOrderAmber);
      continue;
    }
    const glm::vec3 from = unit_position(u, sim.time);
    // std::get_if yields null unless the order holds that type, so at most one branch draws. An
    // attack-move with a nonzero auto_ matches none and stays without a line.
    if (const auto* m = std::get_if<OrderMove>(&u.order))
      to_destination(out, from, {m->x, m->z}, kMoveLine);
    else if (const auto* a = std::get_if<OrderAttackMove>(&u.order); a && a->auto_ == 0)
      to_destination(out, from, {a->x, a->z}, kAttackLine);
    else if (const auto* b = std::get_if<OrderBuild>(&u.order))
      to_destination(out, from, {b->x, b->z}, kOrderAmber);
  }
}

}  // namespace

uint64_t enemy_rank(const Sim& sim, Index owner) {
  const uint8_t own_team = sim.team_of(sim.local_player);
  uint64_t rank = 0;
  // With the local player 0 on team 0 and players 1, 2 and 3 on teams 1, 0 and 1, owner 3 gets
  // rank 1: player 1 counts, player 2 is an ally.
  for (Index p = 0; p < owner && p < sim.players.size(); ++p)
    if (p != sim.local_player && sim.players[p].team != own_team) ++rank;
  return rank;
}

glm::vec4 owner_colour(const Sim& sim, Index owner) {
  if (owner == sim.local_player) return kOwnGreen;
  if (sim.team_of(owner) == sim.team_of(sim.local_player)) return kAllyBlue;
  return kEnemyPalette[enemy_rank(sim, owner) % kEnemyPalette.size()];
}

std::vector<Marker> plan_markers(const Sim& sim, const InputState& input) {
  std::vector<Marker> out;
  selection_circles(sim, out);
  if (input.inspected && *input.inspected < sim.nodes.size()) {
    const ResourceNode& n = sim.nodes[*input.inspected];
    if (n.active) out.push_back(ring({n.x, n.y_offset - 0.4f * n.size, n.z}, 1.5f * n.size, kOrderAmber));
  }
  order_lines(sim, out);
  // Unexplored ground turns the footprint red even where the placement test passes, because
  // placement_click refuses it too.
  if (input.build_kind != kNoPlacement && input.cursor_ground) {
    const glm::vec2 g = *input.cursor_ground;
    const bool ok = can_place_building(sim, input.build_kind, g.x, g.y) && fog_at(sim.fog, g.x, g.y) != 0;
    out.push_back(ring({g.x, 0.2f, g.y}, kind_stats(input.build_kind).radius, ok ? kOwnGreen : kInvalidRed));
  }
  return out;
}

std::array<glm::vec3, 41> ring_points(glm::vec3 c, float r) {
  std::array<glm::vec3, 41> pts;
  // The bound is inclusive: step 40 is a full turn and returns to the first point, which closes
  // the strip. Step 10 is a quarter turn, at c.z + r.
  for (int i = 0; i <= 40; ++i) {
    const float a = static_cast<float>(i) * 6.2831855f / 40.0f;
    pts[i] = {c.x + r * std::cos(a), c.y, c.z + r * std::sin(a)};
  }
  return pts;
}

}  // namespace brunvalder::input
