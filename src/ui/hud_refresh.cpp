// The HUD refresh: rebuilds the command card from the input module's rules,
// describes the selection, then writes pictures, panels, colours and texts.
#include "ui/hud.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/gl/ui_plugin.h"
#include "engine/ui/ui.h"
#include "input/card.h"
#include "input/input.h"
#include "net/net.h"
#include "ui/card_display.h"
#include "ui/components.h"
#include "ui/hud_texts.h"
#include "ui/menu_display.h"
#include "ui/palette.h"
#include "ui/selection_panel.h"
#include "ui/ui_state.h"

namespace brunvalder::ui {

namespace {

// Turns the current game state into what the HUD shows. refresh_hud stores a fresh command card in
// UiState and draws its slots, then gathers the rest into one HudFrame. Three passes read that
// frame: image_pass sets pictures, panel_pass sets widths, colours and visibility, and text_pass
// sets the strings. They find their targets by tag kind and index, so no node handles are kept
// between refreshes.
constexpr std::string_view kShowTitle = "MODELLSCHAU – ALLE FRAKTIONEN";

// A fraction as a width: clamped to 0..1, 0 when it is not a number.
eui::Val percent_of(float fraction) { return eui::pct((fraction > 0.0f ? std::min(fraction, 1.0f) : 0.0f) * 100.0f); }

// Not clamped: percent_of limits it where it becomes a width, while health_colour receives it as
// it is.
float health_ratio(const Unit& u) { return u.hp / u.hp_max; }

// What one refresh shows, prepared once.
struct HudFrame {
  // The frame refers to the world's resources instead of copying them, so it must not outlive the
  // refresh_hud call that made it.
  const Sim& sim;
  const UiState& ui;
  // Already limited to a valid player by local_player_of; player and faction belong to this same
  // index.
  Index local;
  const Player& player;
  Faction faction;
  SelectionPanel panel;
  bool hosting;  // this side hosts the network match

  // Checks both steps, the slot against the card list and the stored index against the unit list,
  // and gives null if either is out of range. With three card units, slot 3 gives null. The
  // pointer leads into sim.units and is meant for immediate use.
  const Unit* card_unit(uint64_t i) const {
    if (i >= panel.card_units.size()) return nullptr;
    const Index u = panel.card_units[i];
    return u < sim.units.size() ? &sim.units[u] : nullptr;
  }
};

// A key without a picture sets external to 0, so the node does not keep showing the picture of an
// earlier selection.
void set_image(ecs::World& w, eui::ImageNode& img, const icons::Icons& set, icons::IconKey key, Color tint) {
  const icons::ImageHandle* picture = set.find(key);
  img.external = picture ? eui::ui_image_key(w, *picture) : 0;
  img.tint = tint;
}

void image_pass(ecs::World& w, const HudFrame& f) {
  const auto& set = w.resource<icons::Icons>();
  w.each<UiImg, eui::ImageNode>([&](ecs::Entity, UiImg& tag, eui::ImageNode& img) {
    switch (tag.kind) {
      case img::Portrait:
        set_image(w, img, set, f.panel.portrait.canonical(), faction_colour(f.faction));
        break;
      case img::QueueIcon: {
        // Slots past the end of the queue keep their old picture, which does not show because
        // panel_pass hides them.
        if (tag.idx >= f.panel.queue.size()) break;
        const QueueView& v = f.panel.queue[tag.idx];
        // The first entry and every running one are opaque, waiting ones are faded. In a queue of
        // running, waiting, running the values are 1.0, 0.55 and 1.0.
        const float alpha = tag.idx == 0 || v.running ? 1.0f : 0.55f;
        const icons::IconKey picture = icons::IconKey::thumbnail(v.kind, f.faction);
        // A thumbnail keeps its own colours under a white tint; the glyph that replaces a missing
        // one is tinted in the faction's colour.
        if (set.contains(picture))
          set_image(w, img, set, picture, white(alpha));
        else
          set_image(w, img, set, icons::IconKey::glyph(v.kind), faction_colour(f.faction, alpha));
        break;
      }
      case img::SelectionIcon:
        if (const Unit* u = f.card_unit(tag.idx))
          set_image(w, img, set, icons::IconKey::glyph(u->kind), faction_colour(f.faction));
        break;
      default: break;
    }
  });
}

void panel_pass(ecs::World& w, const HudFrame& f) {
  const size_t views = f.panel.queue.size();
  const size_t cards = f.panel.card_units.size();
  w.each<UiNode, eui::Node>([&](ecs::Entity e, UiNode& tag, eui::Node& node) {
    auto* bg = w.get<eui::BackgroundColor>(e);
    const bool button = w.has<UiButton>(e);
    // Does nothing for nodes without a background, and leaves buttons out so that this pass does
    // not override their background colour.
    auto colour = [&](Color c) {
      if (bg && !button) bg->color = c;
    };
    switch (tag.kind) {
      case pane::HealthFill:
        node.width = percent_of(f.panel.panel_ratio);
        colour(health_colour(f.panel.panel_ratio));
        break;
      case pane::ShieldFill:
        node.width = percent_of(f.panel.shield_ratio);
        colour(faction_colour(f.faction));
        break;
      case pane::Gauges: set_display(node, !f.panel.overview); break;
      case pane::QueueRow: set_display(node, views > 0); break;
      case pane::QueueSlot: set_display(node, tag.idx < views); break;
      case pane::QueueFill:
        // The index is tested before the queue is read, because the tree has a fixed number of
        // slots and the queue is often shorter.
        node.width = tag.idx < views ? percent_of(f.panel.queue[tag.idx].progress) : eui::pct(0);
        // An entry that is not running gets the warning colour, visible only as far as its
        // progress gives the fill a width.
        colour(tag.idx < views && f.panel.queue[tag.idx].running ? faction_colour(f.faction) : kWarningRed);
        break;
      // A single unit is described by the portrait and the bars alone, so the grid appears from
      // two units on. With five units, slots 0 to 4 are shown; with one, none.
      case pane::SelectionGrid: set_display(node, cards >= 2); break;
      case pane::SelectionFill: {
        const Unit* u = f.card_unit(tag.idx);
        node.width = u ? percent_of(health_ratio(*u)) : eui::pct(0);
        colour(health_colour(u ? health_ratio(*u) : 1.0f));
        break;
      }
      case pane::SelectionSlot: set_display(node, cards >= 2 && tag.idx < cards); break;
      default: break;
    }
  });
}

// Counts the texts that were replaced. The overload with a colour adds nothing for a mere change
// of colour, so the count covers strings only.
struct TextWriter {
  size_t changed = 0;
  void operator()(eui::Text& t, std::string_view value) { changed += eui::set_text_if_changed(t.value, value); }
  void operator()(eui::Text& t, std::string_view value, Color colour) {
    (*this)(t, value);
    if (!(t.style.color == colour)) t.style.color = colour;
  }
};

size_t text_pass(ecs::World& w, const HudFrame& f) {
  const Sim& sim = f.sim;
  const Player& p = f.player;
  const Color own = faction_colour(f.faction);
  TextWriter write;
  w.each<UiText, eui::Text>([&](ecs::Entity, UiText& tag, eui::Text& t) {
    // Looked up for every tag, though only the card cases use it. There are two kinds of nothing:
    // a null pointer means the index lies past the card, an empty slot means the position is
    // unoccupied.
    const input::CardSlot* slot = tag.idx < f.ui.card.size() ? &f.ui.card[tag.idx] : nullptr;
    switch (tag.kind) {
      case txt::Gold: write(t, resource_text(p.gold)); break;
      case txt::GoldLabel: write(t, "Gold"); break;
      case txt::Supply: write(t, supply_text(p.supply_used, p.supply_cap), supply_colour(p.supply_used, p.supply_cap, f.faction)); break;
      case txt::SupplyLabel: write(t, supply_word(f.faction)); break;
      case txt::Clock: write(t, clock_text(sim.time)); break;
      case txt::ShowTitle: write(t, sim.showcase ? kShowTitle : ""); break;
      // Only the timer decides: when it has run out the line is blanked, while the notice itself
      // stays in UiState.
      case txt::Message: write(t, f.ui.notice_timer > 0.0f ? f.ui.notice : ""); break;
      case txt::Stats: write(t, f.panel.body); break;
      case txt::InfoName: write(t, f.panel.title, own); break;
      case txt::InfoDetail: write(t, f.panel.info); break;
      case txt::Tooltip: write(t, f.ui.tooltip); break;
      case txt::CardLabel: write(t, slot && *slot ? (*slot)->label : ""); break;
      case txt::CardKey: write(t, slot ? hotkey_text(*slot) : "", own); break;
      case txt::CardCost: {
        // A missing slot is replaced by an empty one, so cost_line has a slot to work on in either
        // case.
        const CostLine cost = cost_line(slot ? *slot : input::CardSlot{}, p);
        write(t, cost.text, cost.colour);
        break;
      }
      case txt::OverTitle: write(t, end_title(sim, f.local), own); break;
      case txt::OverText: write(t, end_text(sim, f.local)); break;
      case txt::Oil: write(t, resource_text(p.oil)); break;
      case txt::OilLabel: write(t, "Ketchup-Öl"); break;
      case txt::MissionGoal: write(t, mission_goal_text(sim, f.local)); break;
      case txt::LeaveMessage: write(t, leave_dialog_text(f.hosting)); break;
      default: break;
    }
  });
  return write.changed;
}

}  // namespace

size_t refresh_hud(ecs::World& world) {
  const Sim& sim = world.resource<GameRes>().sim;
  auto& ui = world.resource<UiState>();
  const auto& input = world.resource<input::InputState>();
  const Index local = local_player_of(sim);
  const Player& player = sim.players[local];

  // Must come before text_pass, which reads labels, hotkeys and costs from ui.card.
  ui.card = card_of_twenty(input::command_card(sim, input));
  draw_card_slots(world, ui.card, player.faction);

  // There may be no network resource at all; hosting is then false, and the leave dialog uses the
  // wording for a player who does not host.
  const auto* net = world.try_resource<net::Net>();
  HudFrame f{sim,  ui, local, player, player.faction, describe_selection(sim, input.inspected, local),
             net && net->mode == net_mode::HostGame};
  // Keeps the list that the slot indices of the selection grid refer to, matching what this
  // refresh draws.
  ui.selection_card = f.panel.card_units;
  image_pass(world, f);
  panel_pass(world, f);
  const size_t changed = text_pass(world, f);
  // Follows text_pass so that it works on the strings just written.
  fit_card_texts(world);
  return changed;
}

}  // namespace brunvalder::ui
