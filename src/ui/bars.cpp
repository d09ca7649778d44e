// The health bars and their system.
#include "ui/bars.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/render/camera.h"
#include "engine/render/transform.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "phase/phase.h"
#include "ui/components.h"
#include "ui/hud_texts.h"
#include "ui/menu_display.h"
#include "ui/palette.h"
#include "world/main_cam.h"

namespace brunvalder::ui {

namespace {

// Fills the pooled bar nodes from the simulation each frame. collect_bars() chooses the units and
// computes their values, place_bars() lays the bars out, and bars_system() writes places, row
// visibility and fills into the nodes. Entry i of the bars, entry i of the places and slot i
// belong together, so neither list may be reordered alone. In the menu, or without a usable main
// camera, the lists are empty and the slots are hidden.
constexpr Color kAllyBar = Color::srgba(0.35f, 0.72f, 1.0f);
constexpr Color kProgressBar = Color::srgba(1.0f, 0.82f, 0.35f);

Color own_health_colour(float fraction) {
  // Both limits are strict: exactly 0.6 already gives the yellow and exactly 0.3 the red.
  if (fraction > 0.6f) return Color::srgba(0.3f, 1.0f, 0.45f);
  if (fraction > 0.3f) return Color::srgba(1.0f, 0.82f, 0.25f);
  return Color::srgba(1.0f, 0.3f, 0.25f);
}

// A fraction for a fill: clamped to 0..1, 0 when it is not a number.
float fraction(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

float head_height(const Unit& u, float time) {
  if (u.is_building()) return u.radius * 0.9f + 3.0f;
  // A flyer's head rises and sinks by up to 0.35 with the simulation time, and its bar moves
  // along.
  if (u.is_flyer()) return u.base_height + 0.35f * std::sin(time * 1.4f + u.bob_phase) + u.radius + 1.2f;
  return u.base_height + u.radius + 1.2f;
}

bool in_bounds(glm::vec2 p, float w, float h) {
  // In a 1600 × 900 window this admits x from -60 to 1182 and y from 44 to 960. A NaN coordinate
  // fails the comparisons and is rejected too.
  return p.x >= -60.0f && p.x <= w - 418.0f && p.y >= 44.0f && p.y <= h + 60.0f;
}

}  // namespace

std::vector<BarEntry> collect_bars(const Sim& sim, const BarCamera& camera) {
  std::vector<BarEntry> bars;
  // Calling an empty std::function throws, so a camera without a projection yields no bars.
  if (sim.players.empty() || !camera.to_screen) return bars;
  const Index local = local_player_of(sim);
  for (const Unit& u : sim.units) {
    // When the pool is full, units later in the list get no bar, damaged or not.
    if (bars.size() >= kBarSlots) break;
    if (!u.alive || u.docked || (u.owner != local && !u.visible)) continue;
    if (!std::isfinite(u.x) || !std::isfinite(u.z)) continue;
    // The margin of 0.5 hides tiny losses: 99.6 of 100 does not count as damaged, 99.4 does.
    const bool damaged = u.hp_max - 0.5f > u.hp || (u.shield_max > 0.0f && u.shield_max - 0.5f > u.shield);
    BarEntry bar;
    bar.building = u.is_building();
    // A construction site shows its progress whoever owns it, while the production branch below is
    // for the local player's buildings only.
    if (u.is_building() && !u.complete) {
      bar.progress_shown = true;
      bar.progress = u.build_progress;
    } else if (u.is_building() && u.owner == local && !u.queue.empty()) {
      bar.progress_shown = true;
      bar.progress = u.progress;
    }
    // An unfinished building always gets a bar. A drone gets one only when damaged, even if
    // selected; anything else also when selected or producing.
    const bool wanted = (u.is_building() && !u.complete) ||
                        (u.kind == kind::Drone ? damaged : damaged || u.selected || bar.progress_shown);
    if (!wanted) continue;
    const glm::vec3 head{u.x, head_height(u, sim.time), u.z};
    const auto p1 = camera.to_screen(head);
    const auto p2 = camera.to_screen(head + u.radius * camera.right);
    if (!p1 || !p2 || !in_bounds(*p1, camera.width, camera.height)) continue;
    bar.x = p1->x;
    bar.y = p1->y;
    // The two points lie one unit radius apart along the camera's right axis, so their distance is
    // the radius in pixels. 40 px give a bar of 76 px; 10 px would give 19 and are raised to 30.
    bar.width = std::clamp(1.9f * glm::length(*p2 - *p1), 30.0f, 130.0f);
    // std::clamp passes NaN through, so this test has to follow it.
    if (!std::isfinite(bar.width)) bar.width = 30.0f;
    // Zero health over a zero maximum is NaN, which fraction() turns into an empty bar.
    bar.health = fraction(u.hp / u.hp_max);
    if (u.owner == local)
      bar.health_colour = own_health_colour(bar.health);
    else if (sim.team_of(u.owner) == sim.team_of(local))
      bar.health_colour = kAllyBar;
    else
      bar.health_colour = enemy_colour(enemy_number(sim, u.owner, local));
    if (u.shield_max > 0.0f) {
      bar.shield_shown = true;
      bar.shield = fraction(u.shield / u.shield_max);
      bar.shield_colour = faction_colour(u.faction);
    }
    bar.progress = fraction(bar.progress);
    bars.push_back(bar);
  }
  return bars;
}

namespace {

// The height of a bar's visible stack: from the slot's top to the bottom row.
float stack_height(const BarEntry& bar) {
  // Health alone takes 7 px, with a shield 12, and progress adds 6, so the full stack is 18 px.
  // The overlap test relies on these heights.
  return (bar.shield_shown ? 12.0f : 7.0f) + (bar.progress_shown ? 6.0f : 0.0f);
}

}  // namespace

BarPlace place_bar(const BarEntry& bar) {
  const float offset = stack_height(bar);
  // The stack ends at the head point: x = 100, y = 50, width 38 and health only give left 81, top
  // 43.
  return {std::round(bar.x - bar.width / 2.0f), std::round(bar.y - offset), std::round(bar.width)};
}

std::vector<BarPlace> place_bars(const std::vector<BarEntry>& bars) {
  constexpr int kMostMoves = 24;  // a crowd taller than this keeps its last overlaps
  std::vector<BarPlace> places;
  places.reserve(bars.size());
  for (const BarEntry& bar : bars) places.push_back(place_bar(bar));
  std::vector<size_t> order;
  // Buildings go first, so they yield only to buildings earlier in unit order, while other bars
  // yield to all buildings.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < bars.size(); ++i)
      if (bars[i].building == (pass == 0)) order.push_back(i);
  const auto covers = [&](size_t a, size_t b) {
    const BarPlace &p = places[a], &q = places[b];
    // The comparisons are strict, so bars that merely touch do not cover each other.
    return p.left < q.left + q.width && q.left < p.left + p.width && p.top < q.top + stack_height(bars[b]) &&
           q.top < p.top + stack_height(bars[a]);
  };
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t i = order[k];
    for (int move = 0; move < kMostMoves; ++move) {
      std::optional<float> above;
      // Only bars already placed are checked, and those no longer move. The bar goes above the
      // topmost one it covers, then is checked again because the new place may be taken too.
      for (size_t j = 0; j < k; ++j)
        if (covers(i, order[j])) above = std::min(above.value_or(places[order[j]].top), places[order[j]].top);
      if (!above) break;
      // Above a bar with top 40, a 7 px stack goes to top 32 and ends at 39, leaving the 1 px gap.
      places[i].top = *above - stack_height(bars[i]) - 1.0f;
    }
  }
  return places;
}

namespace {

std::optional<BarCamera> main_bar_camera(ecs::World& world) {
  namespace render = engine::render;
  const auto* window = world.try_resource<engine::window::Window>();
  const auto e = world.query<world::MainCam, render::Camera, render::GlobalTransform>().single();
  if (!window || !e) return std::nullopt;
  BarCamera cam;
  // The function keeps a reference to the world, so the camera must not outlive it; bars_system()
  // uses it within one call.
  cam.to_screen = [&world, e = *e](glm::vec3 p) { return render::world_to_viewport(world, e, p); };
  const glm::vec3 right = glm::vec3(world.get<render::GlobalTransform>(*e)->matrix[0]);
  const float len = glm::length(right);
  // The matrix column may carry scale, which would distort the bar widths, hence the division; a
  // zero column keeps the default axis.
  if (len > 0.0f) cam.right = right / len;
  cam.width = window->width();
  cam.height = window->height();
  return cam;
}

void place_slot(eui::Node& node, const BarPlace* place) {
  set_display(node, place != nullptr);
  if (!place) return;
  const BarPlace& p = *place;
  node.left = eui::px(p.left);
  node.top = eui::px(p.top);
  node.width = eui::px(p.width);
}

bool row_shown(const BarEntry& bar, uint8_t row) {
  return row == 0 || (row == 1 && bar.shield_shown) || (row == 2 && bar.progress_shown);
}

void fill_row(const BarEntry& bar, uint8_t row, eui::Node& node, Color& colour) {
  float width = 0.0f;
  switch (row) {
    case 0:
      width = bar.health;
      colour = bar.health_colour;
      break;
    case 1:
      width = bar.shield_shown ? bar.shield : 0.0f;
      colour = bar.shield_shown ? bar.shield_colour : white(1.0f);
      break;
    default:
      width = bar.progress_shown ? bar.progress : 0.0f;
      colour = kProgressBar;
      break;
  }
  node.width = eui::pct(width * 100.0f);
}

}  // namespace

void bars_system(ecs::World& world) {
  std::vector<BarEntry> bars;
  if (world.resource<Phase>() != Phase::Menu)
    if (const auto cam = main_bar_camera(world)) bars = collect_bars(world.resource<GameRes>().sim, *cam);
  const auto bar_of = [&](uint64_t slot) { return slot < bars.size() ? &bars[slot] : nullptr; };
  const std::vector<BarPlace> places = place_bars(bars);
  world.each<BarSlot, eui::Node>([&](ecs::Entity, BarSlot& s, eui::Node& node) {
    place_slot(node, s.slot < places.size() ? &places[s.slot] : nullptr);
  });
  world.each<BarTrack, eui::Node>([&](ecs::Entity, BarTrack& t, eui::Node& node) {
    const BarEntry* bar = bar_of(t.slot);
    set_display(node, bar && row_shown(*bar, t.row));
  });
  world.each<BarFill, eui::Node, eui::BackgroundColor>(
      [&](ecs::Entity, BarFill& f, eui::Node& node, eui::BackgroundColor& bg) {
        // A fill without a bar keeps its old width and colour, which does not show because its
        // track is hidden.
        if (const BarEntry* bar = bar_of(f.slot)) fill_row(*bar, f.row, node, bg.color);
      });
}

}  // namespace brunvalder::ui
