// The match the window tests play: a human ("Menschen") against a passive
// computer player ("Orks") on "Mühlbach", the two bases moved close
// together, and helpers that read the match as the player would see it.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <optional>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "hud_geometry/hud_geometry.h"
#include "input/selection.h"
#include "maps/maps.h"
#include "match_driver.h"
#include "sim/fog.h"
#include "sim/new_game.h"
#include "sim/spawn.h"
#include "sim/tables.h"

namespace bvtest {

using bv::Index;
using bv::Sim;
using bv::Unit;
using bv::UnitKind;

// Builds up slowly and never attacks.
inline constexpr bv::AiSettings kPassive = {0, 60, 25, 10, 0, 0, 0};
inline constexpr bv::Vec2 kHome{-165.0f, -165.0f};
inline constexpr bv::Vec2 kEnemyHome{0.0f, -187.0f};

inline Sim play_match(uint64_t seed) {
  auto map = bv::maps::builtin_maps().front();
  map.starts = {{kHome.x, kHome.z}, {kEnemyHome.x, kEnemyHome.z}};
  return bv::quick_start(bv::faction::Menschen, bv::faction::Orks, kPassive, seed, map);
}

// The settings the match runs with: the passive opponent, a game speed.
inline void play_settings(ecs::World& w, float speed) {
  auto& s = w.resource<bv::settings::Settings>();
  s.ki = kPassive;
  s.tempo = speed;
}

inline Sim& sim_of(ecs::World& w) { return w.resource<bv::GameRes>().sim; }

inline std::vector<Index> owned(const Sim& sim, Index player, UnitKind k, bool complete_only = false) {
  std::vector<Index> out;
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    if (u.alive && u.owner == player && u.kind == k && (!complete_only || u.complete)) out.push_back(i);
  }
  return out;
}

inline glm::vec3 ground(float x, float z) { return {x, 0.0f, z}; }

// Inside the 3D view, clear of the HUD's side panel and top bar.
inline bool in_view(ecs::World& w, glm::vec2 s) {
  const auto& win = w.resource<bv::engine::window::Window>();
  return s.x > 30.0f && s.y > 70.0f && s.x < win.width() - 450.0f && s.y < win.height() - 30.0f;
}

// A point near `around` where a building of kind k may stand on explored
// ground inside the 3D view, searched in rings outwards.
inline std::optional<bv::Vec2> free_site(ecs::World& w, UnitKind k, bv::Vec2 around) {
  const Sim& sim = sim_of(w);
  for (float r = 20.0f; r < 90.0f; r += 4.0f)
    for (int a = 0; a < 24; ++a) {
      const float t = static_cast<float>(a) * 0.2617994f;
      const bv::Vec2 p{around.x + r * std::cos(t), around.z + r * std::sin(t)};
      if (!bv::can_place_building(sim, k, p.x, p.z) || bv::fog_at(sim.fog, p.x, p.z) == 0) continue;
      const auto view = bv::input::main_view(w);
      const auto s = view ? view->to_screen(ground(p.x, p.z)) : std::nullopt;
      if (s && in_view(w, *s)) return p;
    }
  return std::nullopt;
}

// The screen box around units, grown by `margin` pixels.
inline std::pair<glm::vec2, glm::vec2> screen_box(MatchDriver& d, ecs::World& w, const std::vector<Index>& units,
                                                  float margin) {
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (Index i : units) {
    const Unit& u = sim_of(w).units[i];
    const glm::vec2 s = d.screen_of(w, bv::input::unit_position(u, sim_of(w).time));
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  return {lo - glm::vec2(margin), hi + glm::vec2(margin)};
}

// A gold vein near `around` that no unit covers on the screen, so a click
// there picks the vein.
inline std::optional<Index> clear_vein(MatchDriver& d, ecs::World& w, bv::Vec2 around) {
  const Sim& sim = sim_of(w);
  std::optional<Index> best;
  float best_d = 1e9f;
  for (Index n = 0; n < sim.nodes.size(); ++n) {
    const bv::ResourceNode& node = sim.nodes[n];
    if (!node.active || node.type != bv::node_type::Gold || bv::fog_at(sim.fog, node.x, node.z) == 0) continue;
    const glm::vec2 s = d.screen_of(w, {node.x, node.y_offset, node.z});
    const bool covered = std::any_of(sim.units.begin(), sim.units.end(), [&](const Unit& u) {
      return u.alive && glm::distance(d.screen_of(w, bv::input::unit_position(u, sim.time)), s) < 30.0f;
    });
    const float dist = std::hypot(node.x - around.x, node.z - around.z);
    if (!covered && in_view(w, s) && dist < best_d) {
      best = n;
      best_d = dist;
    }
  }
  return best;
}

// The first of the units that stands alone on the screen (no other unit
// within `gap` pixels), so a click on it picks it.
inline std::optional<Index> lone_unit(MatchDriver& d, ecs::World& w, const std::vector<Index>& candidates,
                                      float gap = 20.0f) {
  const Sim& sim = sim_of(w);
  for (Index c : candidates) {
    if (!sim.units[c].alive) continue;
    const glm::vec2 s = d.screen_of(w, bv::input::unit_position(sim.units[c], sim.time));
    bool alone = in_view(w, s);
    for (Index i = 0; i < sim.units.size() && alone; ++i)
      alone = i == c || !sim.units[i].alive ||
              glm::distance(d.screen_of(w, bv::input::unit_position(sim.units[i], sim.time)), s) >= gap;
    if (alone) return c;
  }
  return std::nullopt;
}

// The minimap pixel of a world point, as the camera turns the minimap now.
inline glm::vec2 minimap_pixel(ecs::World& w, float x, float z) {
  const float width = w.resource<bv::engine::window::Window>().width();
  return bv::minimap_to_screen({x, z}, width, sim_of(w).half_size, w.resource<bv::input::CamState>().yaw);
}

inline glm::vec2 unit_on_screen(MatchDriver& d, ecs::World& w, Index i) {
  const Sim& sim = sim_of(w);
  return d.screen_of(w, bv::input::unit_position(sim.units[i], sim.time));
}

// ---- Script pieces both window tests use ----

// Wheel steps at `at`, then the frames until the zoom has settled.
inline void zoom_in(MatchDriver& d, int steps, glm::vec2 at, std::function<void(ecs::World&)> also = {}) {
  d.act("zoom in", [&d, steps, at, also](ecs::World& w) {
    d.move_to(at);
    d.wheel(steps);
    if (also) also(w);
  }, 45);
  d.until("the zoom settled", [](ecs::World& w) {
    const auto& cam = w.resource<bv::input::CamState>();
    return std::abs(cam.distance - cam.target_distance) < 0.05f;
  }, 120);
}

// Waits until the local player can pay for a kind.
inline void wait_for_gold(MatchDriver& d, UnitKind k, int budget) {
  d.until("gold for kind " + std::to_string(k), [k](ecs::World& w) {
    const Sim& sim = sim_of(w);
    return sim.players[0].gold >= bv::gold_cost(sim.players[0].faction, k);
  }, budget);
}

// A click on some own unit of a kind in view; `chosen` becomes the unit the
// selection then holds alone.
inline void select_one(MatchDriver& d, UnitKind k, Index& chosen) {
  d.until("click a unit of kind " + std::to_string(k), [&d, k](ecs::World& w) {
    const auto any = lone_unit(d, w, owned(sim_of(w), 0, k), 0.0f);
    if (!any) return false;
    d.click(unit_on_screen(d, w, *any));
    return true;
  }, 120);
  d.until("one selected", [k, &chosen](ecs::World& w) {
    const auto sel = bv::input::own_selection(sim_of(w));
    if (sel.size() != 1 || sim_of(w).units[sel.front()].kind != k) return false;
    chosen = sel.front();
    return true;
  }, 5);
}

// A right click on a gold vein near home that no unit covers.
inline void right_click_vein(MatchDriver& d) {
  d.act("right click on a vein", [&d](ecs::World& w) {
    const auto vein = clear_vein(d, w, kHome);
    ASSERT_TRUE(vein) << "no free gold vein in view";
    const bv::ResourceNode& n = sim_of(w).nodes[*vein];
    d.click(d.screen_of(w, {n.x, n.y_offset, n.z}), SDL_BUTTON_RIGHT);
  }, 0);
}

}  // namespace bvtest
