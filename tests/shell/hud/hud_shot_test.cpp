// The HUD of a running match, used as the player uses it: a box around a
// mixed troop fills the selection card, a Ctrl-click on one of its entries
// keeps that kind, and a barracks picked in the world shows its production
// queue after clicks on three of its training entries. Each view is a picture.
#include <gtest/gtest.h>

#include "engine/png/png.h"
#include "engine/ui/ui.h"
#include "icon_images/icon_images.h"
#include "input/play/play_scene.h"
#include "ui/components.h"
#include "ui/ui_state.h"

namespace bvtest {
namespace {

using namespace brunvalder;
namespace eui = engine::ui;

constexpr Faction kOwn = faction::Menschen;
const bv::Vec2 kTroop{kHome.x + 30.0f, kHome.z + 42.0f};

// The laid-out, shown node of a HUD button.
std::optional<eui::ComputedNode> hud_button(ecs::World& w, uint8_t code, uint64_t idx) {
  std::optional<eui::ComputedNode> found;
  w.each<ui::UiButton, eui::ComputedNode>([&](ecs::Entity, ui::UiButton& b, eui::ComputedNode& cn) {
    if (b.code == code && b.idx == idx && cn.visible) found = cn;
  });
  return found;
}

glm::vec2 centre(const eui::ComputedNode& cn) { return {cn.x + cn.w * 0.5f, cn.y + cn.h * 0.5f}; }

std::string hud_text(ecs::World& w, uint64_t kind, uint64_t idx = 0) {
  std::string out;
  w.each<ui::UiText, eui::Text>([&](ecs::Entity, ui::UiText& t, eui::Text& text) {
    if (t.kind == kind && t.idx == idx) out = text.value;
  });
  return out;
}

bool panel_shown(ecs::World& w, uint64_t kind, uint64_t idx = 0) {
  bool shown = false;
  w.each<ui::UiNode, eui::ComputedNode>([&](ecs::Entity, ui::UiNode& t, eui::ComputedNode& cn) {
    if (t.kind == kind && t.idx == idx) shown = cn.visible;
  });
  return shown;
}

// A free spot for a building near `around`, searched in rings outwards.
bv::Vec2 free_spot(const Sim& sim, UnitKind k, bv::Vec2 around) {
  for (float r = 0.0f; r < 80.0f; r += 4.0f)
    for (int a = 0; a < 24; ++a) {
      const float t = static_cast<float>(a) * 0.2617994f;
      const bv::Vec2 p{around.x + r * std::cos(t), around.z + r * std::sin(t)};
      if (bv::can_place_building(sim, k, p.x, p.z)) return p;
    }
  ADD_FAILURE() << "no room for the barracks";
  return around;
}

// The match: the home base with a finished barracks and a mixed troop in
// front of it, and gold enough for a queue.
Sim hud_match(std::vector<Index>& troop, Index& yard) {
  Sim sim = play_match(31);
  sim.players[0].gold = 4000.0f;
  sim.players[0].oil = 600.0f;
  const bv::Vec2 spot = free_spot(sim, kind::Yard, {kHome.x + 48.0f, kHome.z + 18.0f});
  yard = bv::spawn_building(sim, 0, kOwn, kind::Yard, spot.x, spot.z, true);
  for (int i = 0; i < 3; ++i) {  // farms: supply for the troop and the queue
    const bv::Vec2 farm = free_spot(sim, kind::Depot, {kHome.x - 30.0f, kHome.z + 10.0f * static_cast<float>(i)});
    bv::spawn_building(sim, 0, kOwn, kind::Depot, farm.x, farm.z, true);
  }
  const UnitKind kinds[] = {kind::Fighter, kind::Fighter, kind::Fighter, kind::Fighter, kind::Frigate,
                            kind::Frigate, kind::Frigate, kind::Heavy,   kind::Heavy,   kind::Support,
                            kind::Scout,   kind::Worker,  kind::Worker};
  for (size_t i = 0; i < std::size(kinds); ++i) {
    const float x = kTroop.x + 4.0f * static_cast<float>(i % 5), z = kTroop.z + 4.0f * static_cast<float>(i / 5);
    troop.push_back(bv::spawn_unit(sim, 0, kOwn, kinds[i], x, z));
  }
  sim.units[troop[0]].hp *= 0.45f;  // a wounded fighter: a yellow bar
  sim.units[troop[7]].hp *= 0.2f;   // a badly wounded knight: a red one
  return sim;
}

// How many pixels of the picture's box differ clearly from its first one.
size_t varied_pixels(const engine::PngImage& png, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
  size_t n = 0;
  const uint8_t* first = &png.rgba[(size_t(y0) * png.width + x0) * 4];
  for (uint32_t y = y0; y < y1; ++y)
    for (uint32_t x = x0; x < x1; ++x) {
      const uint8_t* p = &png.rgba[(size_t(y) * png.width + x) * 4];
      n += std::abs(p[0] - first[0]) + std::abs(p[1] - first[1]) + std::abs(p[2] - first[2]) > 40;
    }
  return n;
}

TEST(HudPlay, MixedSelectionSelectionCardAndProductionQueue) {
  BVTEST_NEEDS_DISPLAY();
  MatchDriver d({.name = "hud", .width = 1600, .height = 900});
  play_settings(d.world(), 4.0f);
  std::vector<Index> troop;
  Index yard = 0;
  d.start_match(hud_match(troop, yard), kTroop.x + 10.0f, kTroop.z - 4.0f);

  d.until("unit pictures drawn", [](ecs::World& w) {
    return w.resource<icons::Icons>().contains(icons::IconKey::thumbnail(kind::Fighter, kOwn));
  }, 200);
  d.act("a closer view", [](ecs::World& w) {
    auto& cam = w.resource<input::CamState>();
    cam.distance = cam.target_distance = 95.0f;
  }, 20);

  // A box around the troop: the selection card lists it, units by kind.
  d.drag("box around the troop", [&](ecs::World& w) { return screen_box(d, w, troop, 40.0f); });
  d.until("the troop selected", [&](ecs::World& w) { return input::own_selection(sim_of(w)).size() == troop.size(); }, 5);
  d.until("the card filled", [&](ecs::World& w) { return w.resource<ui::UiState>().selection_card.size() == troop.size(); }, 10);
  d.act("hover the second card entry", [&](ecs::World& w) {
    const auto entry = hud_button(w, ui::act::SelectionCard, 1);
    ASSERT_TRUE(entry) << "the selection card is not shown";
    d.move_to(centre(*entry));
  }, 6);
  d.act("mixed selection", [&](ecs::World& w) {
    EXPECT_EQ(hud_text(w, ui::txt::InfoName), std::to_string(troop.size()) + " AUSGEWÄHLT");
    EXPECT_NE(hud_text(w, ui::txt::InfoDetail).find("4× "), std::string::npos) << hud_text(w, ui::txt::InfoDetail);
    EXPECT_TRUE(panel_shown(w, ui::pane::SelectionGrid));
    EXPECT_TRUE(panel_shown(w, ui::pane::SelectionSlot, troop.size() - 1));
    EXPECT_FALSE(panel_shown(w, ui::pane::SelectionSlot, troop.size()));
    EXPECT_NE(w.resource<ui::UiState>().tooltip.find("Strg+Klick: alle"), std::string::npos);
    d.shot(w, "1_mixed_selection");
  }, 2);

  // Ctrl-click on an archer's entry keeps the archers.
  std::vector<Index> archers;
  d.act("ctrl-click an archer entry", [&](ecs::World& w) {
    const auto& card = w.resource<ui::UiState>().selection_card;
    const Sim& sim = sim_of(w);
    const auto it = std::find_if(card.begin(), card.end(), [&](Index u) { return sim.units[u].kind == kind::Frigate; });
    ASSERT_NE(it, card.end());
    archers = owned(sim, 0, kind::Frigate);
    d.key(SDL_SCANCODE_LCTRL, true);
    const auto entry = hud_button(w, ui::act::SelectionCard, static_cast<uint64_t>(it - card.begin()));
    ASSERT_TRUE(entry);
    d.click(centre(*entry));
  }, 0);
  d.until("only the archers", [&](ecs::World& w) { return input::own_selection(sim_of(w)) == archers; }, 5);
  d.act("ctrl up", [&](ecs::World&) { d.key(SDL_SCANCODE_LCTRL, false); }, 4);

  // The barracks, picked in the world; three kinds queued on its card.
  d.act("click the barracks", [&](ecs::World& w) { d.click(unit_on_screen(d, w, yard)); }, 0);
  d.until("the barracks selected", [&](ecs::World& w) { return input::own_selection(sim_of(w)) == std::vector<Index>{yard}; }, 5);
  for (int i = 0; i < 3; ++i) {
    d.until("the training entry shown", [&, i](ecs::World& w) {
      // The i-th training entry: three kinds in the queue.
      const auto& card = w.resource<ui::UiState>().card;
      int seen = 0;
      for (uint64_t s = 0; s < card.size(); ++s)
        if (card[s] && card[s]->action == input::CardAction::Train && !card[s]->blocked && seen++ == i)
          if (const auto entry = hud_button(w, ui::act::CardEntry, s)) {
            d.click(centre(*entry));
            return true;
          }
      return false;
    }, 10);
    d.until("queued", [&, i](ecs::World& w) { return sim_of(w).units[yard].queue.size() >= size_t(i) + 1; }, 8);
  }
  d.until("the first one half done", [&](ecs::World& w) { return sim_of(w).units[yard].progress > 0.4f; }, 400);
  d.act("move off the card", [&](ecs::World&) { d.move_to({700, 500}); }, 5);
  d.act("production queue", [&](ecs::World& w) {
    EXPECT_NE(hud_text(w, ui::txt::Stats).find("In Produktion: "), std::string::npos) << hud_text(w, ui::txt::Stats);
    for (uint64_t i = 0; i < 3; ++i) EXPECT_TRUE(panel_shown(w, ui::pane::QueueSlot, i)) << i;
    EXPECT_FALSE(panel_shown(w, ui::pane::QueueSlot, 3));
    EXPECT_FALSE(panel_shown(w, ui::pane::SelectionGrid));
    d.shot(w, "2_production_queue");
  }, 2);
  EXPECT_EQ(d.run(), 0);

  // The pictures: a drawn world, a painted minimap and a filled side panel.
  for (const char* name : {"1_mixed_selection", "2_production_queue"}) {
    SCOPED_TRACE(name);
    std::string error;
    const auto png = engine::read_png(d.shot_path(name).string(), &error);
    ASSERT_TRUE(png) << error;
    ASSERT_EQ(png->width, 1600u);
    EXPECT_GT(varied_pixels(*png, 1600 - 307, 50, 1600 - 107, 250), 2000u) << "the minimap";
    EXPECT_GT(varied_pixels(*png, 1600 - 414, 260, 1600, 900), 5000u) << "the side panel";
    EXPECT_GT(varied_pixels(*png, 0, 40, 1600 - 414, 900), 20000u) << "the world";
  }
}

}  // namespace
}  // namespace bvtest
