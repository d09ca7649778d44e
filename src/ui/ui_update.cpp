// The frame update: the one system that turns the game, lobby and menu state
// into what the interface shows. It spawns nothing; it shows and hides the
// root layers and dialogs every frame, hands the local player's newest notice
// to the HUD, places the drag box, refreshes the HUD at most every 0.12 s and
// rewrites the menu every menu frame.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/ecs/app.h"
#include "engine/ui/ui.h"
#include "hud_geometry/hud_geometry.h"
#include "icon_images/icon_images.h"
#include "input/input.h"
#include "net/net.h"
#include "phase/phase.h"
#include "sim/sim.h"
#include "ui/components.h"
#include "ui/hud.h"
#include "ui/menu_display.h"
#include "ui/systems.h"
#include "ui/ui_state.h"

namespace brunvalder::ui {

namespace {

constexpr float kHudRefresh = 0.12f;
constexpr float kNoticeSeconds = 4.0f;

// The root layers and dialogs, shown by phase and state in every phase.
void early_panels(ecs::World& world, Phase phase, const GameRes& game, const UiState& ui, const net::Net& net) {
  const bool in_match = phase == Phase::Playing || phase == Phase::Over;
  const bool paused = world.resource<Paused>().value;
  const bool no_hud = std::getenv("BRUNVALDER_NOHUD") != nullptr;
  // The map editor's preview is no match: no resources, clock or pause.
  const bool editing = game.sim.editor_preview != 0;
  world.each<UiNode, eui::Node>([&](ecs::Entity, UiNode& tag, eui::Node& node) {
    switch (tag.kind) {
      case pane::Hud: set_display(node, in_match && !no_hud); break;
      case pane::Menu: set_display(node, phase == Phase::Menu); break;
      case pane::GameOver: set_display(node, phase == Phase::Over); break;
      case pane::ResumeRow: set_display(node, phase == Phase::Menu && game.parked != nullptr); break;
      case pane::LeaveDialog: set_display(node, phase == Phase::Playing && ui.leave_dialog && net.in_game()); break;
      case pane::PauseBanner: set_display(node, paused && phase == Phase::Playing && !editing); break;
      case pane::MatchBar: set_display(node, !editing); break;
      case pane::HelpPanel: set_display(node, ui.help_open); break;
      case pane::Bars: set_display(node, in_match); break;
      case pane::GoalBox: set_display(node, phase == Phase::Playing && game.sim.mission.has_value()); break;
      default: break;
    }
  });
}

// Takes the local player's newest notice out of the match; older ones of the
// same frame are dropped, other players' notices stay.
void hand_over_notice(Sim& sim, Index local, UiState& ui, float dt) {
  for (auto it = sim.notices.rbegin(); it != sim.notices.rend(); ++it) {
    if (it->player != local) continue;
    ui.notice = it->text;
    ui.notice_timer = kNoticeSeconds;
    std::erase_if(sim.notices, [&](const Notice& n) { return n.player == local; });
    break;
  }
  ui.notice_timer -= dt;
}

void place_drag_box(ecs::World& world) {
  const auto& input = world.resource<input::InputState>();
  std::optional<glm::vec2> from = input.drag_start;
  const glm::vec2 to = input.drag_now;
  const bool shown = from && std::hypot(to.x - from->x, to.y - from->y) > 6.0f;
  world.each<UiNode, eui::Node>([&](ecs::Entity, UiNode& tag, eui::Node& node) {
    if (tag.kind != pane::DragBox) return;
    set_display(node, shown);
    if (!shown) return;
    node.left = eui::px(std::min(from->x, to.x));
    node.top = eui::px(std::min(from->y, to.y));
    node.width = eui::px(std::fabs(to.x - from->x));
    node.height = eui::px(std::fabs(to.y - from->y));
  });
}

// The message line stays centred over the 3D view and clear of the top left
// corner (mission goal and player list, as last laid out): both its insets
// grow by the corner's width, down to a line of 300 px; beside a corner wider
// than that the line moves below it.
void place_message_line(ecs::World& world) {
  constexpr float kGap = 12.0f, kNarrowest = 300.0f, kTop = 54.0f;
  float right = 0.0f, bottom = 0.0f;
  world.each<UiNode, eui::ComputedNode>([&](ecs::Entity, UiNode& tag, eui::ComputedNode& cn) {
    if ((tag.kind != pane::PlayerPanel && tag.kind != pane::GoalBox) || !cn.displayed || cn.w <= 0.0f) return;
    right = std::max(right, cn.x + cn.w + kGap);
    bottom = std::max(bottom, cn.y + cn.h + kGap);
  });
  eui::UiViewport vp;
  if (const auto* v = world.try_resource<eui::UiViewport>()) vp = *v;
  const float view = vp.scale > 0.0f ? vp.logical_width() - kSidePanelWidth : 0.0f;
  const bool beside = right <= (view - kNarrowest) / 2.0f;
  const float inset = beside ? right : 0.0f;
  const float top = beside ? kTop : std::max(kTop, bottom);
  world.each<UiNode, eui::Node>([&](ecs::Entity, UiNode& tag, eui::Node& node) {
    if (tag.kind != pane::MessageLine) return;
    if (node.left != eui::px(inset)) node.left = eui::px(inset);
    if (node.right != eui::px(kSidePanelWidth + inset)) node.right = eui::px(kSidePanelWidth + inset);
    if (node.top != eui::px(top)) node.top = eui::px(top);
  });
}

void hud_sequence(ecs::World& world, GameRes& game, UiState& ui, Phase phase, float dt) {
  Sim& sim = game.sim;
  if (sim.players.empty()) return;
  const Index local = std::min<Index>(sim.local_player, sim.players.size() - 1);
  hand_over_notice(sim, local, ui, dt);
  place_drag_box(world);
  place_message_line(world);
  fit_statistics(world);
  // The end card shows from this frame on: its texts are written now, not
  // with the next refresh (until then it would show the match's texts).
  if ((phase == Phase::Over) != ui.over_refreshed) {
    ui.over_refreshed = phase == Phase::Over;
    ui.hud_timer = 0.0f;
  }
  ui.hud_timer -= dt;
  if (ui.hud_timer > 0.0f) return;
  ui.hud_timer = kHudRefresh;
  refresh_hud(world);
}

}  // namespace

void ui_update(ecs::World& world) {
  // The interface stays as spawned until the icon set exists (start-up
  // inserts it before the first frame).
  if (!world.has_resource<icons::Icons>()) return;
  auto& game = world.resource<GameRes>();
  auto& ui = world.resource<UiState>();
  const auto& net = world.resource<net::Net>();
  const Phase phase = world.resource<Phase>();
  // Starting or resuming a match discards any other parked one.
  if (phase == Phase::Playing && game.parked) game.parked.reset();
  if (!net.in_game()) ui.leave_dialog = false;
  early_panels(world, phase, game, ui, net);
  if (phase == Phase::Menu)
    menu_display(world);
  else
    hud_sequence(world, game, ui, phase, world.resource<ecs::Time>().delta);
}

}  // namespace brunvalder::ui
