// The schedule tables: the whole table resolves to the frame order the game
// relies on, and any subset of registered systems keeps the table's order.
#include <gtest/gtest.h>

#include <iostream>
#include <set>

#include "schedule_check.h"
#include "shell/frame_schedule.h"

namespace brunvalder::startup {
namespace {

// Builds schedules of systems that do nothing from the two schedule tables and checks only the
// order they resolve to. A helper registers the chosen names, adds their groups batch by batch and
// then adds the table's orders, after which order() gives the sequence to compare. The full tables
// are checked against hand-written pairs, while partial sets are checked against every path the
// table implies. The last test covers the registry that feeds all of this.
std::string full(const char* short_name) { return std::string("brunvalder::") + short_name; }

// A schedule of no-op systems for `present`, assembled as start-up does.
std::unique_ptr<ecs::Schedule> assemble(const ScheduleTable& table, const std::set<std::string>& present) {
  // Only names in present are registered. The table still mentions the others, so adding groups
  // and orders has to cope with names that have no system.
  SystemRegistry registry;
  for (const auto& name : table_systems(table))
    if (present.count(name)) registry.add(ecs::System{name, [](ecs::World&) {}});
  auto s = std::make_unique<ecs::Schedule>();
  // The orders follow once all three batches are in, so they can link systems from different
  // batches.
  for (Batch b : {Batch::Early, Batch::Late, Batch::Sound}) add_groups(*s, table, b, registry);
  add_table_orders(*s, table);
  return s;
}

TEST(ScheduleTable, NamesEverySystemOnceAndOnlyOrdersAgainstItsOwn) {
  for (const auto* table : {&frame_table(), &startup_table()}) {
    const Names names = table_systems(*table);
    const std::set<std::string> unique(names.begin(), names.end());
    // A set drops duplicates, so equal sizes mean that no name occurs twice.
    EXPECT_EQ(unique.size(), names.size());
    for (const auto& [a, b] : table_edges(*table)) {
      EXPECT_TRUE(unique.count(a)) << a;
      EXPECT_TRUE(unique.count(b)) << b;
    }
  }
  // A system added to or removed from a table must be counted here, and for the frame table also
  // in the next test.
  EXPECT_EQ(table_systems(frame_table()).size(), 52u);
  EXPECT_EQ(table_systems(startup_table()).size(), 10u);
  EXPECT_EQ(full_name("sim_system"), "brunvalder::sim_system");
}

TEST(ScheduleTable, TheWholeFrameTableResolvesToTheGamesFrameOrder) {
  const Names all = table_systems(frame_table());
  const auto schedule = assemble(frame_table(), {all.begin(), all.end()});
  const Names order = schedule->order();
  // Stops the test here if a system is missing, before the lookups by name below would throw.
  ASSERT_EQ(order.size(), 52u);
  std::cout << "Per-frame order of the whole table:\n";
  for (size_t i = 0; i < order.size(); ++i) std::cout << "  " << i + 1 << ". " << order[i] << "\n";
  const auto pos = positions(order);
  auto before = [&](const char* a, const char* b) {
    EXPECT_LT(pos.at(full(a)), pos.at(full(b))) << a << " must run before " << b;
  };

  // The main chain, one system after another.
  const char* main_chain[] = {
      "ui::phase_system",        "ui::viewport_system",     "world::sway_system",     "world::limb_system",
      "set_window_icon",         "devshot::devshot_system", "ui::ip_typing",          "ui::ui_buttons",
      "input::camera_system",    "land::sky_follow_system", "input::input_system",    "sim_system",
      "net::net_system",         "world::sync_world",       "world::spin_system",     "world::partfx_system",
      "world::fx_system",        "world::fog_system",       "world::terrain_system",  "input::gizmo_system",
      "ui::bars_system",         "ui::ui_update",           "ui::minimap_system"};
  // Checks neighbours only: 23 names give 22 pairs, and together these fix the order of the whole
  // chain. Other systems may still run between two neighbours.
  for (size_t i = 1; i < std::size(main_chain); ++i) before(main_chain[i - 1], main_chain[i]);

  // Every screen's keys and buttons before address typing.
  for (const char* s : {"settings::settings_keys", "settings::apply_settings", "chat::chat_ui",
                        "editor::editor_ui", "updater::update_ui_system", "lobbychat::lobby_chat_input",
                        "lobbychat::lobby_chat_system"})
    before(s, "ui::ip_typing");
  before("settings::settings_keys", "settings::settings_buttons");
  before("settings::settings_ui_update", "settings::apply_settings");
  before("settings::apply_settings", "chat::chat_keys");
  before("editor::editor_ui", "updater::update_ui_system");
  before("lobbychat::lobby_chat_input", "lobbychat::lobby_chat_system");
  before("devshot::devshot_resume", "ui::ui_buttons");
  // The menu battle runs ahead of the camera, the simulation, the network and the world, so they
  // all see its result in the same frame.
  for (const char* s : {"input::camera_system", "sim_system", "net::net_system", "world::sync_world"})
    before("menu_bg::menu_bg_system", s);
  // From here a side branch leads from the settings buttons through the model and building systems
  // and rejoins the main chain at partfx_system.
  before("settings::settings_buttons", "world::model_io_system");
  before("world::model_io_system", "world::sync_world");
  before("world::sync_world", "world::build_site_system");
  before("world::build_site_system", "world::assemble_system");
  before("world::assemble_system", "world::build_deco_system");
  before("world::build_deco_system", "world::partfx_system");
  for (const char* s : {"land::swamp_spawn_system", "land::water_spawn_system", "land::climate_system",
                        "land::swamp_anim_system"})
    before("world::terrain_system", s);
  before("land::swamp_spawn_system", "land::water_spawn_system");
  before("land::climate_system", "land::swamp_anim_system");
  before("online::online_system", "ui::ui_update");
  before("ui::ui_update", "ui::map_preview_system");
  before("ui::ui_update", "ui::players_overlay_system");
  // The sound system hears the frame's events between the network step and
  // world synchronisation, which empties the event list.
  before("net::net_system", "sound::sfx_system");
  before("sound::sfx_system", "world::sync_world");
  // Also follows from the line above, since the main chain puts sync_world before fx_system.
  // Stated on its own, it holds even if that chain is changed.
  before("sound::sfx_system", "world::fx_system");
}

TEST(ScheduleTable, StartupSetsUpTheWorldBeforeTheLand) {
  const Names all = table_systems(startup_table());
  const auto schedule = assemble(startup_table(), {all.begin(), all.end()});
  const auto pos = positions(schedule->order());
  // The map is keyed by name, so a system that was missing or listed twice would leave fewer than
  // 10 entries.
  ASSERT_EQ(pos.size(), 10u);
  EXPECT_LT(pos.at(full("world::setup_world")), pos.at(full("land::setup_land")));
}

TEST(ScheduleTable, AnySubsetOfSystemsKeepsTheTablesOrder) {
  const Names all = table_systems(frame_table());
  std::vector<std::set<std::string>> subsets;
  // Each system left out on its own, then pseudo-random halves and sparse sets.
  for (size_t skip = 0; skip < all.size(); ++skip) {
    std::set<std::string> s(all.begin(), all.end());
    s.erase(all[skip]);
    subsets.push_back(s);
  }
  // A fixed start value makes every run test the same subsets. It must not be zero, because the
  // shifts and XORs below would then yield zero forever.
  uint64_t x = 0x9e3779b97f4a7c15ull;
  for (int round = 0; round < 300; ++round) {
    std::set<std::string> s;
    // Runs from 1 to 7, so a name is kept with a chance of about 1/8 up to 7/8. Of 52 systems that
    // is roughly 6 in round 0 and 45 in round 6.
    const uint64_t keep_in_8 = 1 + round % 7;  // from sparse to dense
    for (const auto& name : all) {
      // One xorshift step for each name, with the state carried on from round to round so that the
      // subsets differ.
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      if (x % 8 < keep_in_8) s.insert(name);
    }
    subsets.push_back(s);
  }
  for (const auto& present : subsets) {
    const auto schedule = assemble(frame_table(), present);
    Names order;
    ASSERT_NO_THROW(order = schedule->order());
    // The resolved order must hold exactly the chosen systems, with none lost and none brought in
    // by the table.
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()), present);
    expect_table_order(frame_table(), order, present);
    // A failed ASSERT inside expect_table_order leaves only that helper, so the loop has to stop
    // itself. Otherwise one broken order could be reported for hundreds of subsets.
    if (HasFailure()) return;
  }
}

// The case the bridges exist for: the menu battle must precede the
// simulation step even while the camera between them is missing.
TEST(ScheduleTable, OrdersRunThroughSystemsThatDoNotExistYet) {
  // Both pairs have lost a link between them: the camera system for the first, ui_update for the
  // second. Their order can only come from paths through the missing names.
  const std::set<std::string> present = {full("sim_system"), full("menu_bg::menu_bg_system"),
                                         full("online::online_system"), full("ui::map_preview_system")};
  const auto schedule = assemble(frame_table(), present);
  // Late groups added first: the order of registration alone would get both wrong.
  SystemRegistry registry;
  // The same four systems, registered with the later one of each pair first and with the Late
  // batch added before the Early one.
  ecs::Schedule reversed;
  for (const char* n : {"ui::map_preview_system", "sim_system", "online::online_system", "menu_bg::menu_bg_system"})
    registry.add(ecs::System{full(n), [](ecs::World&) {}});
  for (Batch b : {Batch::Late, Batch::Early, Batch::Sound}) add_groups(reversed, frame_table(), b, registry);
  add_table_orders(reversed, frame_table());
  for (auto* s : {schedule.get(), &reversed}) {
    const auto pos = positions(s->order());
    EXPECT_LT(pos.at(full("menu_bg::menu_bg_system")), pos.at(full("sim_system")));
    EXPECT_LT(pos.at(full("online::online_system")), pos.at(full("ui::map_preview_system")));
  }
}

TEST(SystemRegistry, ASecondSystemOfTheSameNameIsAnAssemblyError) {
  SystemRegistry r;
  r.add(ecs::System{"brunvalder::sim_system", [](ecs::World&) {}});
  EXPECT_THROW(r.add(ecs::System{"brunvalder::sim_system", [](ecs::World&) {}}), std::logic_error);
  // A system without a function is refused in the same way, even though its name is new.
  EXPECT_THROW(r.add(ecs::System{"brunvalder::x", nullptr}), std::logic_error);
  // The two refused calls leave nothing behind in the registry.
  EXPECT_EQ(r.names(), Names{"brunvalder::sim_system"});
}

}  // namespace
}  // namespace brunvalder::startup
