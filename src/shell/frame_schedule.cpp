// The schedule tables and their assembly.
#include "shell/frame_schedule.h"

#include <deque>
#include <set>
#include <stdexcept>

namespace brunvalder::startup {

namespace {

using enum Shape;
using enum Batch;

// Start-up: one unordered group of set-up systems, then the sound loader.
ScheduleTable make_startup_table() {
  // S1 is a Set, so table_edges gives its members no order among themselves. The entry in orders
  // is the one constraint inside it: land::setup_land waits for world::setup_world.
  return {
      .groups =
          {
              {"S1", Late, Set,
               {{"land::setup_land"},
                {"world::setup_world"},
                {"ui::setup_ui"},
                {"settings::setup_settings_ui"},
                {"chat::setup_chat"},
                {"editor::setup_editor_ui"},
                {"updater::setup_update_ui"},
                {"lobbychat::setup_lobby_chat"},
                {"setup_gizmos"}},
               {},
               {}},
              {"S2", Sound, Single, {{"sound::setup_sfx"}}, {}, {}},
          },
      .orders = {{"world::setup_world", "land::setup_land"}},
  };
}

// Per frame: groups U1..U14 in the order start-up adds them; U13 is the main
// chain, whose first two steps are nested chains.
ScheduleTable make_frame_table() {
  // The two lists after the steps are `after` and `before`, in that order: U10 runs after
  // settings::settings_buttons and before world::sync_world. They may name systems of groups
  // further down, as most early groups do with members of U13, because the order groups are added
  // in and the order systems run in are separate things.
  return {
      .groups =
          {
              {"U1", Early, Single, {{"menu_bg::menu_bg_system"}}, {}, {"input::camera_system"}},
              {"U2", Early, Single, {{"ui::map_preview_system"}}, {"ui::ui_update"}, {}},
              {"U3", Early, Single, {{"online::online_system"}}, {}, {"ui::ui_update"}},
              {"U4", Early, Single, {{"thumbs::thumbnail_system"}}, {}, {}},
              {"U5", Early, Single, {{"ui::players_overlay_system"}}, {"ui::ui_update"}, {}},
              {"U6", Early, Single, {{"ui::menu_quobs_system"}}, {}, {}},
              {"U7", Early, Chain,
               {{"land::swamp_spawn_system"},
                {"land::water_spawn_system"},
                {"land::climate_system"},
                {"land::swamp_anim_system"}},
               {"world::terrain_system"},
               {}},
              {"U8", Early, Single, {{"devshot::devshot_resume"}}, {}, {"ui::ui_buttons"}},
              {"U9", Early, Chain,
               {{"lobbychat::lobby_chat_input"}, {"lobbychat::lobby_chat_system"}},
               {},
               {"ui::ip_typing"}},
              {"U10", Early, Single, {{"world::model_io_system"}},
               {"settings::settings_buttons"}, {"world::sync_world"}},
              {"U11", Early, Chain,
               {{"world::build_site_system"}, {"world::assemble_system"}, {"world::build_deco_system"}},
               {"world::sync_world"},
               {"world::partfx_system"}},
              {"U12", Late, Chain,
               {{"settings::settings_keys"},
                {"settings::settings_buttons"},
                {"settings::settings_ui_update"},
                {"settings::apply_settings"},
                {"chat::chat_keys"},
                {"chat::chat_ui"},
                {"editor::editor_keys"},
                {"editor::editor_buttons"},
                {"editor::editor_mouse"},
                {"editor::editor_ui"},
                {"updater::update_ui_system"}},
               {},
               {"ui::ip_typing"}},
              {"U13", Late, Chain,
               {{"ui::phase_system", "ui::viewport_system"},
                {"world::sway_system", "world::limb_system"},
                {"set_window_icon"},
                {"devshot::devshot_system"},
                {"ui::ip_typing"},
                {"ui::ui_buttons"},
                {"input::camera_system"},
                {"land::sky_follow_system"},
                {"input::input_system"},
                {"sim_system"},
                {"net::net_system"},
                {"world::sync_world"},
                {"world::spin_system"},
                {"world::partfx_system"},
                {"world::fx_system"},
                {"world::fog_system"},
                {"world::terrain_system"},
                {"input::gizmo_system"},
                {"ui::bars_system"},
                {"ui::ui_update"},
                {"ui::minimap_system"}},
               {},
               {}},
              {"U14", Sound, Single, {{"sound::sfx_system"}}, {"net::net_system"}, {"world::fx_system"}},
          },
      // The sound system must hear a frame's events before world
      // synchronisation empties the event list.
      .orders = {{"sound::sfx_system", "world::sync_world"}},
  };
}

// First and last systems of a step (a nested chain runs its names in order).
std::string first_of(const std::vector<std::string_view>& step) { return full_name(step.front()); }
// With first_of this joins neighbouring steps of a chain. In U13 the first step ends with
// ui::viewport_system and the second begins with world::sway_system, so that pair becomes the edge
// between them. A step must hold at least one name, since front() and back() need an element.
std::string last_of(const std::vector<std::string_view>& step) { return full_name(step.back()); }

}  // namespace

const ScheduleTable& startup_table() {
  // Built on the first call and kept to the end of the program, so callers may hold the reference.
  // The names inside are views of string literals and stay valid too.
  static const ScheduleTable table = make_startup_table();
  return table;
}

const ScheduleTable& frame_table() {
  static const ScheduleTable table = make_frame_table();
  return table;
}

std::string full_name(std::string_view short_name) {
  // The prefix is added without looking at the name, so a name that is already full would get it
  // twice and match no registered system.
  return "brunvalder::" + std::string(short_name);
}

// Names are neither sorted nor checked for repeats; a system listed in two groups comes out twice.
// add_table_orders filters such repeats itself.
std::vector<std::string> table_systems(const ScheduleTable& table) {
  std::vector<std::string> out;
  for (const auto& g : table.groups)
    for (const auto& step : g.steps)
      for (auto name : step) out.push_back(full_name(name));
  return out;
}

// Works from the table alone, whatever the batch and whether or not a system is registered; the
// bridges need the edges through absent systems. U9 gives three: lobby_chat_input before
// lobby_chat_system, and each of the two before ui::ip_typing.
std::vector<std::pair<std::string, std::string>> table_edges(const ScheduleTable& table) {
  std::vector<std::pair<std::string, std::string>> edges;
  for (const auto& g : table.groups) {
    std::vector<std::string> members;
    for (size_t i = 0; i < g.steps.size(); ++i) {
      const auto& step = g.steps[i];
      for (size_t k = 0; k < step.size(); ++k) {
        members.push_back(full_name(step[k]));
        if (k > 0) edges.emplace_back(full_name(step[k - 1]), full_name(step[k]));
      }
      // Linking the last system of one step to the first of the next is enough, because the edges
      // inside a nested step order the rest. Set and Single groups get no edges between steps.
      if (g.shape == Chain && i > 0) edges.emplace_back(last_of(g.steps[i - 1]), first_of(step));
    }
    // Each member gets its own edge, not just the ends of a chain, so the constraint holds for a
    // member even when its neighbours are absent. U7 yields four edges from world::terrain_system
    // this way.
    for (auto x : g.after)
      for (const auto& m : members) edges.emplace_back(full_name(x), m);
    for (auto x : g.before)
      for (const auto& m : members) edges.emplace_back(m, full_name(x));
  }
  for (const auto& o : table.orders) edges.emplace_back(full_name(o.first), full_name(o.then));
  return edges;
}

void SystemRegistry::add(ecs::System system) {
  if (!system.fn) throw std::logic_error("system without a function: " + system.name);
  const std::string name = system.name;
  // emplace leaves an existing entry alone, so the first registration stays in place when the
  // second one throws.
  if (!systems_.emplace(name, std::move(system.fn)).second)
    throw std::logic_error("system registered twice: " + name);
}

void SystemRegistry::add(const std::vector<ecs::System>& systems) {
  // Goes through the single add, so both checks apply to each system. If one throws, those before
  // it in the list remain registered.
  for (const auto& s : systems) add(s);
}

std::vector<std::string> SystemRegistry::names() const {
  std::vector<std::string> out;
  // The map is sorted by name, so the result is alphabetical and says nothing about running order.
  for (const auto& [name, fn] : systems_) out.push_back(name);
  return out;
}

void add_groups(ecs::Schedule& schedule, const ScheduleTable& table, Batch batch,
                const SystemRegistry& registry) {
  for (const auto& g : table.groups) {
    if (g.batch != batch) continue;
    ecs::Steps steps;
    std::vector<ecs::System> members;
    for (const auto& step : g.steps) {
      ecs::Steps nested;
      for (auto short_name : step) {
        const std::string name = full_name(short_name);
        const auto it = registry.systems_.find(name);
        if (it == registry.systems_.end()) continue;
        // Both lists are filled because the shape is applied only at the end: a chain takes the
        // nested steps, a Set or Single group the flat list. The functions are copied, so one
        // registry can serve several batches and tables.
        nested.push_back(ecs::System{name, it->second});
        members.push_back(ecs::System{name, it->second});
      }
      // A nested chain with one registered system becomes a plain step, and one with none
      // disappears, so its neighbours in the outer chain follow each other directly.
      if (nested.size() == 1)
        steps.push_back(std::move(nested.front()));
      else if (!nested.empty())
        steps.push_back(std::move(nested));
    }
    if (members.empty()) continue;
    ecs::Group group = g.shape == Chain ? ecs::Group::chain(std::move(steps))
                                        : ecs::Group::set(std::move(members));
    // Constraint names are passed on without asking the registry. Where such a name is absent, the
    // order that ran through it is restored by add_table_orders.
    for (auto x : g.after) group.after(full_name(x));
    for (auto x : g.before) group.before(full_name(x));
    schedule.add(std::move(group));
  }
}

void add_table_orders(ecs::Schedule& schedule, const ScheduleTable& table) {
  for (const auto& o : table.orders) schedule.add_order(full_name(o.first), full_name(o.then));

  // Bridges: for each registered system, the registered systems it reaches
  // only through systems that are not registered.
  std::map<std::string, std::vector<std::string>> next;
  for (auto& [a, b] : table_edges(table)) next[a].push_back(b);
  std::set<std::string> seen_sources;
  for (const auto& source : table_systems(table)) {
    // A system that the table lists twice is walked once, otherwise its bridges would be added
    // again.
    if (!schedule.contains(source) || !seen_sources.insert(source).second) continue;
    std::set<std::string> visited;
    std::deque<std::string> todo;
    // The walk starts from absent successors only, as registered ones already have a direct order.
    // If ui::ip_typing is absent, lobbychat::lobby_chat_system has it as a successor, and the walk
    // goes on to ui::ui_buttons and adds that bridge.
    for (const auto& n : next[source])
      if (!schedule.contains(n)) todo.push_back(n);
    while (!todo.empty()) {
      const std::string n = todo.front();
      todo.pop_front();
      // Absent systems can be reached by several paths. Expanding each once saves work and also
      // ends the walk if absent systems form a cycle.
      if (!visited.insert(n).second) continue;
      // The walk stops at a registered system, since whatever follows it is covered when that
      // system is itself the source.
      for (const auto& m : next[n]) {
        if (schedule.contains(m))
          schedule.add_order(source, m);
        else
          todo.push_back(m);
      }
    }
  }
}

}  // namespace brunvalder::startup
