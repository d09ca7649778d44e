// The screens at every interface size the settings offer, on the game's
// 1600 × 900 window and on a larger one, laid out whole: no shown node
// reaches past a panel that clips it or past the window. In the HUD the
// fullest side panels of each faction (a queue of five, a running research
// with everything else done, a building site, a beast handler, a gold field
// with its workers, the overview, a large selection of every kind, the
// longest command card); the menu's pages, alone and with a hosted or a
// searched LAN game; the settings' five pages.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "engine/ui/text_layout.h"
#include "engine/window/input.h"
#include "settings/interface_scale.h"
#include "settings/screen_rules.h"
#include "settings_ui/settings_ui.h"
#include "sim/spawn.h"
#include "ui_fixture.h"

namespace brunvalder::ui {
namespace {

namespace eui = engine::ui;

// Every shown node below `e` that is cut by a clipping panel or the window,
// with its text where it has one; a text counts with its laid-out lines, which
// may reach past its node. The list of selected kinds is cut to two lines on
// purpose: its clipping box counts, not the lines it hides.
void cut_nodes(UiWorld& u, ecs::Entity e, float w, float h, std::vector<std::string>& out) {
  const auto* c = u.w.get<eui::ComputedNode>(e);
  // The pictures drifting behind the menu card come and go past its edges.
  if (!c || !c->displayed || u.w.has<MenuQuob>(e)) return;
  const auto* t = u.w.get<eui::Text>(e);
  const auto* tag = u.w.get<UiText>(e);
  // The menu items' leader dots run on under their clip on purpose.
  const bool dots = t && !t->value.empty() && t->value.find_first_not_of(". ") == std::string::npos;
  const bool kinds_list = tag && tag->kind == txt::InfoDetail;
  if (c->visible && !dots && !kinds_list && c->w > 0.0f && c->h > 0.0f) {
    float right = c->x + c->w, bottom = c->y + c->h;
    if (const eui::ShapedText* lines = t ? eui::text_layout(u.w, e) : nullptr) {
      right = std::max(right, c->content_x() + lines->size.w);
      bottom = std::max(bottom, c->content_y() + lines->size.h);
    }
    const float x0 = std::max(c->clip_x0, 0.0f), y0 = std::max(c->clip_y0, 0.0f);
    const float x1 = std::min(c->clip_x1, w), y1 = std::min(c->clip_y1, h);
    const float over = std::max({x0 - c->x, y0 - c->y, right - x1, bottom - y1});
    if (over > 0.01f) {
      std::ostringstream s;
      s << "node at " << c->x << "," << c->y << " " << c->w << "x" << c->h << " cut by " << over << " px";
      if (t) s << " „" << t->value << "“";
      out.push_back(s.str());
    }
  }
  if (const auto* kids = u.w.get<ecs::Children>(e))
    for (ecs::Entity k : kids->list) cut_nodes(u, k, w, h, out);
}

// A match of the local player 0 of faction `f` against player 1, on a map
// with room; `scene` fills in what is selected.
Sim match_of(Faction f) {
  Sim sim;
  sim.half_size = 300;
  sim.players.resize(2);
  sim.players[0].faction = f;
  sim.players[0].gold = sim.players[0].oil = 5000;
  sim.players[0].supply_cap = 200;
  sim.players[1].team = 1;
  sim.players[1].faction = (f + 1) % 3;
  sim.stats.resize(2);
  sim.player_names = {"Anna", "Computer"};
  return sim;
}

struct Scene {
  const char* name;
  std::function<void(Sim&, input::InputState&, Faction)> make;
};

const Scene kScenes[] = {
    {"a barracks with five in its queue",
     [](Sim& s, input::InputState&, Faction f) {
       const Index y = spawn_building(s, 0, f, 12, 0, 0, true);
       s.units[y].queue = {{17, 0}, {4, 0}, {5, 0}, {3, 0}, {2, 0}};
       s.units[y].producing = 1;
       s.units[y].progress = 0.47f;
       s.selection = {y};
     }},
    {"the main building training the hero",
     [](Sim& s, input::InputState&, Faction f) {
       spawn_building(s, 0, f, 12, 60, 0, true);
       const Index h = spawn_building(s, 0, f, 10, 0, 0, true);
       s.units[h].queue = {{20, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
       s.selection = {h};
     }},
    {"a research running, every other one done",
     [](Sim& s, input::InputState&, Faction f) {
       spawn_building(s, 0, f, 12, 60, 0, true);
       const Index lab = spawn_building(s, 0, f, 15, 0, 0, true);
       s.units[lab].researching = 1;
       s.units[lab].research_kind = 12;
       s.units[lab].producing = 1;
       s.units[lab].progress = 0.3f;
       s.players[0].upgrades = 0x0fffu;
       s.selection = {lab};
     }},
    {"a building site nobody works on",
     [](Sim& s, input::InputState&, Faction f) {
       const Index site = spawn_building(s, 0, f, 13, 0, 0, false);
       s.units[site].build_progress = 0.45f;
       s.selection = {site};
     }},
    {"a beast handler with its companions",
     [](Sim& s, input::InputState&, Faction f) {
       const Index b = spawn_unit(s, 0, f, 7, 0, 0);
       // Spawned first: a spawn may move the unit table.
       for (int i = 0; i < 6; ++i) {
         const Index drone = spawn_unit(s, 0, f, 9, 4.0f * float(i), 10);
         s.units[b].drones.push_back(drone);
       }
       s.players[0].upgrades = (1u << 9) | (1u << 11);
       s.selection = {b};
     }},
    {"the hero",
     [](Sim& s, input::InputState&, Faction f) { s.selection = {spawn_unit(s, 0, f, 20, 0, 0)}; }},
    {"an enemy building site",
     [](Sim& s, input::InputState&, Faction f) {
       const Index site = spawn_building(s, 1, (f + 1) % 3, 14, 0, 0, false);
       s.selection = {site};
     }},
    {"a gold field with its workers",
     [](Sim& s, input::InputState& in, Faction f) {
       GoldField field;
       for (int i = 0; i < 8; ++i) {
         s.nodes.push_back({.x = 6.0f * float(i), .size = 3, .amount = 700, .amount_start = 1500});
         field.nodes.push_back(s.nodes.size() - 1);
       }
       s.gold_fields = {field};
       for (int i = 0; i < 5; ++i) s.units[spawn_unit(s, 0, f, 0, 20, 4.0f * float(i))].order = OrderGather{0, 0, 1};
       in.inspected = 0;
     }},
    {"nothing selected: the overview", [](Sim&, input::InputState&, Faction) {}},
    {"forty units of every kind",
     [](Sim& s, input::InputState&, Faction f) {
       const UnitKind kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 18, 19, 20};
       for (int i = 0; i < 40; ++i)
         s.selection.push_back(spawn_unit(s, 0, f, kinds[i % std::size(kinds)], 3.0f * float(i % 10), 3.0f * float(i / 10)));
       s.units[s.selection[3]].hp *= 0.3f;
     }},
    {"a worker and the hero: the longest card",
     [](Sim& s, input::InputState&, Faction f) {
       spawn_building(s, 0, f, 10, 80, 0, true);
       spawn_building(s, 0, f, 12, 80, 60, true);
       s.selection = {spawn_unit(s, 0, f, 0, 0, 0), spawn_unit(s, 0, f, 20, 4, 0)};
     }},
};

struct Window {
  float width, height;
};
constexpr Window kWindows[] = {{1600, 900}, {2560, 1440}};

// The world laid out on the window at the chosen size.
void lay_out(UiWorld& u, Window window, float chosen) {
  const float scale = settings::interface_scale(chosen, 1.0f, uint32_t(window.width), uint32_t(window.height));
  u.w.insert_resource(eui::UiViewport{window.width, window.height, scale});
  eui::update_layout(u.w);
}

std::vector<std::string> cut_below(UiWorld& u, ecs::Entity root) {
  const auto& view = u.res<eui::UiViewport>();
  std::vector<std::string> cut;
  cut_nodes(u, root, view.logical_width(), view.logical_height(), cut);
  return cut;
}

std::string size_text(Window window, float chosen) {
  return std::to_string(int(chosen * 100.0f + 0.5f)) + " % on " + std::to_string(int(window.width)) + " × " +
         std::to_string(int(window.height));
}

TEST(HudFit, EveryPanelFitsAtEveryInterfaceSize) {
  for (const Window window : kWindows)
    for (float chosen : settings::kUiScaleSteps)
      for (Faction f = 0; f < 3; ++f)
        for (const Scene& scene : kScenes) {
          SCOPED_TRACE(std::string(scene.name) + ", faction " + std::to_string(f) + ", " + size_text(window, chosen));
          UiWorld u;
          u.w.insert_resource(engine::window::Keys{});
          Sim sim = match_of(f);
          scene.make(sim, u.res<input::InputState>(), f);
          u.sim() = std::move(sim);
          u.res<Phase>() = Phase::Playing;
          for (int frame = 0; frame < 2; ++frame) {  // the second sizes the statistics to the first's layout
            ui_update(u.w);
            lay_out(u, window, chosen);
          }
          const auto cut = cut_below(u, u.panels(pane::Hud).front());
          EXPECT_TRUE(cut.empty()) << cut.size() << " nodes cut, the first: " << cut.front();
          // The list of kinds keeps to two whole lines.
          u.w.each<UiText, eui::ComputedNode>([&](ecs::Entity e, UiText& t, eui::ComputedNode&) {
            if (t.kind != txt::InfoDetail) return;
            const auto& box = *u.w.get<eui::ComputedNode>(u.w.get<ecs::Parent>(e)->entity);
            const eui::ShapedText* lines = eui::text_layout(u.w, e);
            ASSERT_TRUE(lines);
            const float line = 13.0f * 1.2f;
            EXPECT_NEAR(box.h, std::min<size_t>(lines->lines.size(), 2) * line, 0.01f);
          });
        }
}

TEST(ScreenFit, TheMenuAndTheSettingsFitAtEveryInterfaceSize) {
  enum class Lan { Alone, Hosting, Searching };
  for (const Window window : kWindows)
    for (float chosen : settings::kUiScaleSteps) {
      for (uint8_t page : {kPageCampaign, kPageSingle, kPageLan, kPageControls})
        for (Lan lan : {Lan::Alone, Lan::Hosting, Lan::Searching}) {
          SCOPED_TRACE("page " + std::to_string(page) + ", network " + std::to_string(int(lan)) + ", " +
                       size_text(window, chosen));
          UiWorld u;
          u.ui().menu_page = page;
          auto& net = u.res<net::Net>();
          if (lan == Lan::Hosting) {
            net.mode = net_mode::HostLobby;
            net.status = "Lobby offen – Mitspieler können beitreten.";
            net.web_status = "Raum auf dem Webserver eröffnet";
            u.res<settings::Settings>().online_lobby = true;
          } else if (lan == Lan::Searching) {
            u.ui().lobby_role = 2;
            for (int i = 0; i < 8; ++i)
              net.found_games.push_back({"10.0.0." + std::to_string(i), "Hildegard von Bingen · Lavakessel", 0});
          }
          ui_update(u.w);
          lay_out(u, window, chosen);
          const auto cut = cut_below(u, u.panels(pane::Menu).front());
          EXPECT_TRUE(cut.empty()) << cut.size() << " nodes cut, the first: " << cut.front();
        }
      for (uint64_t tab = 0; tab < settings::kPageCount; ++tab) {
        SCOPED_TRACE("settings page " + std::to_string(tab) + ", " + size_text(window, chosen));
        UiWorld u;
        u.w.insert_resource(settings::SettingsUi{});
        settings::setup_settings_ui(u.w);
        u.res<settings::SettingsOpen>().open = true;
        u.res<settings::SettingsUi>().tab = tab;
        u.res<settings::SettingsUi>().status = "63 Modelle exportiert nach\n/home/anna/.local/share/Brunvalder/Modelle/Export";
        settings::settings_ui_update(u.w);
        lay_out(u, window, chosen);
        ecs::Entity root;
        u.w.each<settings::SNode>([&](ecs::Entity e, settings::SNode& n) {
          if (n.kind == settings::SNodeKind::Root) root = e;
        });
        const auto cut = cut_below(u, root);
        EXPECT_TRUE(cut.empty()) << cut.size() << " nodes cut, the first: " << cut.front();
      }
    }
}

// The statistics keep their 14 px where they fit, give up just enough for the
// running research with its long list, take their size back for the next
// selection, and on a window far below the layout's size stop at 11 px, cut
// by their box while the queue stays whole.
TEST(HudFit, TheStatisticsShrinkOnlyAsFarAsTheirRoomAsks) {
  const auto stats_size = [](UiWorld& u) {
    float size = 0;
    u.w.each<UiText, eui::Text>([&](ecs::Entity, UiText& t, eui::Text& text) {
      if (t.kind == txt::Stats) size = text.style.size;
    });
    return size;
  };
  const auto frames = [](UiWorld& u, Window window) {
    for (int frame = 0; frame < 2; ++frame) {
      u.ui().hud_timer = 0.0f;
      ui_update(u.w);
      lay_out(u, window, 1.0f);
    }
  };
  UiWorld u;
  u.w.insert_resource(engine::window::Keys{});
  Sim sim = match_of(0);
  kScenes[2].make(sim, u.res<input::InputState>(), 0);  // the research
  u.sim() = std::move(sim);
  u.res<Phase>() = Phase::Playing;
  frames(u, kWindows[1]);
  EXPECT_EQ(stats_size(u), 14.0f) << "room enough on the larger window";
  frames(u, kWindows[0]);
  const float research = stats_size(u);
  EXPECT_LT(research, 14.0f);
  EXPECT_GE(research, 13.0f) << "only as much as the room asks";
  u.sim().selection = {0};  // the barracks the scene built first: a short text
  frames(u, kWindows[0]);
  EXPECT_EQ(stats_size(u), 14.0f);

  u.sim().selection = {1};
  frames(u, Window{1600, 850});
  EXPECT_EQ(stats_size(u), 11.0f);
  const auto cut = cut_below(u, u.panels(pane::Hud).front());
  ASSERT_EQ(cut.size(), 1u) << "the statistics only, the first: " << (cut.empty() ? "" : cut.front());
  EXPECT_NE(cut.front().find("Leben"), std::string::npos) << cut.front();
}

// The panels the test above looks at are filled: a queue of five icons,
// the longest command card, and thirty-two selection-card slots.
TEST(HudFit, TheFullestPanelsAreShown) {
  const auto shown = [](UiWorld& u, auto match) {
    size_t n = 0;
    u.w.each<eui::ComputedNode>([&](ecs::Entity e, eui::ComputedNode& c) { n += c.visible && match(e); });
    return n;
  };
  for (size_t s : {size_t(0), std::size(kScenes) - 2, std::size(kScenes) - 1}) {
    SCOPED_TRACE(kScenes[s].name);
    UiWorld u;
    u.w.insert_resource(engine::window::Keys{});
    Sim sim = match_of(0);
    kScenes[s].make(sim, u.res<input::InputState>(), 0);
    u.sim() = std::move(sim);
    u.res<Phase>() = Phase::Playing;
    ui_update(u.w);
    lay_out(u, kWindows[0], 1.0f);
    const size_t queue = shown(u, [&](ecs::Entity e) {
      const auto* t = u.w.get<UiImg>(e);
      return t && t->kind == img::QueueIcon;
    });
    const size_t card = shown(u, [&](ecs::Entity e) {
      const auto* b = u.w.get<UiButton>(e);
      return b && b->code == act::CardEntry;
    });
    const size_t grid = shown(u, [&](ecs::Entity e) {
      const auto* b = u.w.get<UiButton>(e);
      return b && b->code == act::SelectionCard;
    });
    const size_t want[3][3] = {{5, 7, 0}, {0, 14, 32}, {0, 14, 2}};
    const size_t row = s == 0 ? 0 : s == std::size(kScenes) - 2 ? 1 : 2;
    EXPECT_EQ(queue, want[row][0]);
    EXPECT_EQ(card, want[row][1]);
    EXPECT_EQ(grid, want[row][2]);
  }
}

}  // namespace
}  // namespace brunvalder::ui
