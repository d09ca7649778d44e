// The player list.
#include "ui/players_overlay.h"

#include <cstdlib>

#include "engine/ui/ui.h"
#include "sim/tables.h"
#include "ui/components.h"
#include "ui/hud_texts.h"
#include "ui/menu_display.h"
#include "ui/palette.h"

namespace brunvalder::ui {

bool players_overlay_shown(const Sim& sim, bool no_hud) {
  return !sim.showcase && !sim.menu_battle && !sim.editor_preview && sim.players.size() >= 2 && !no_hud;
}

std::string player_name_text(const Sim& sim, Index i) {
  if (i < sim.player_names.size()) return sim.player_names[i];
  return "Spieler " + std::to_string(i + 1);
}

// Both i and local are player indices. The row's own player is tested before the teams, because
// local is on the same team as itself and would otherwise read "verbündet".
std::string player_info_text(const Sim& sim, Index i, Index local) {
  const Player& p = sim.players[i];
  std::string out(faction_name(p.faction));
  out += " · ";
  out += i == local ? "du" : sim.team_of(i) == sim.team_of(local) ? "verbündet" : "Gegner";
  if (p.computer) out += " · Computer";
  if (p.defeated) out += " · besiegt";
  return out;
}

engine::ui::Color player_name_colour(const Sim& sim, Index i, Index local) {
  // Defeat is tested first, so a defeated local player's name turns grey as well instead of
  // keeping the player colour.
  if (sim.players[i].defeated) return Color::srgba(0.45f, 0.44f, 0.42f);
  if (i == local) return player_colour(i);
  return Color::srgba(0.92f, 0.9f, 0.86f);
}

engine::ui::Color player_info_colour(const Sim& sim, Index i) {
  return sim.players[i].defeated ? Color::srgba(0.4f, 0.39f, 0.37f) : Color::srgba(0.62f, 0.6f, 0.56f);
}

engine::ui::Color player_swatch_colour(const Sim& sim, Index i) {
  return player_colour(i).with_alpha(sim.players[i].defeated ? 0.3f : 1.0f);
}

namespace {

// The result reports a changed text only; a colour change alone returns false and so does not
// enter the caller's count.
bool set_text(eui::Text& t, const std::string& value, Color colour) {
  if (!(t.style.color == colour)) t.style.color = colour;
  return eui::set_text_if_changed(t.value, value);
}

}  // namespace

void players_overlay_system(ecs::World& world) {
  // The variable's mere presence hides the list, whatever its value, and it is looked up again on
  // each call.
  update_player_list(world, world.resource<GameRes>().sim, std::getenv("BRUNVALDER_NOHUD") != nullptr);
}

size_t update_player_list(ecs::World& world, const Sim& sim, bool no_hud) {
  const size_t n = sim.players.size();
  const bool shown = players_overlay_shown(sim, no_hud);
  // This pass runs before the early return, since a hidden list still has to be switched off. Rows
  // are spawned for a fixed maximum, so with three players the rows with idx 3 and above are
  // hidden.
  world.each<UiNode, eui::Node>([&](ecs::Entity, UiNode& tag, eui::Node& node) {
    if (tag.kind == pane::PlayerPanel) set_display(node, shown);
    if (tag.kind == pane::PlayerRow) set_display(node, shown && tag.idx < n);
  });
  if (!shown) return 0;
  size_t changed = 0;
  const Index local = local_player_of(sim);
  world.each<PlayerSwatch, eui::BackgroundColor>([&](ecs::Entity, PlayerSwatch& s, eui::BackgroundColor& bg) {
    // The row markers outnumber the players in a small match. This test, repeated in the two
    // passes below, keeps the helpers from indexing past sim.players.
    if (s.player < n) bg.color = player_swatch_colour(sim, s.player);
  });
  world.each<PlayerName, eui::Text>([&](ecs::Entity, PlayerName& p, eui::Text& t) {
    if (p.player < n) changed += set_text(t, player_name_text(sim, p.player), player_name_colour(sim, p.player, local));
  });
  world.each<PlayerInfo, eui::Text>([&](ecs::Entity, PlayerInfo& p, eui::Text& t) {
    if (p.player < n) changed += set_text(t, player_info_text(sim, p.player, local), player_info_colour(sim, p.player));
  });
  return changed;
}

}  // namespace brunvalder::ui
