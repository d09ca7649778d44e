// The model show's display match.
#include "sim/model_show.h"

#include <array>

#include "sim/fog.h"
#include "sim/rng.h"
#include "sim/spawn.h"
#include "sim/tables.h"

namespace brunvalder {

namespace {

// The order of these lists is the order along x in the display.
constexpr std::array<UnitKind, 14> kUnitRow = {
    kind::Drone,   kind::Worker,  kind::Scout,   kind::Fighter, kind::Frigate,
    kind::Support, kind::Hero,    kind::Torpedo, kind::Bomber,  kind::Escort,
    kind::Heavy,   kind::Cruiser, kind::Carrier, kind::Capital,
};
constexpr std::array<UnitKind, 6> kBuildingRow = {kind::Turret, kind::Depot, kind::Lab,
                                                  kind::Hq,     kind::Yard,  kind::Dock};
constexpr std::array<UnitKind, 7> kSiteRow = {kind::Hq,   kind::Depot,  kind::Refinery, kind::Yard,
                                              kind::Dock, kind::Turret, kind::Lab};

}  // namespace

Sim setup_model_show() {
  // Seeded before anything is spawned, so random draws made during setup repeat from run to run.
  rng_seed(4243);
  Sim sim;
  sim.player_names = {"Modellschau", "–"};
  Player p0;
  p0.gold = 99999.0f;
  p0.supply_cap = kSupplyCapMax;
  p0.faction = faction::Menschen;
  Player p1;
  p1.gold = 0.0f;
  p1.faction = faction::Elfen;
  sim.players = {p0, p1};
  // One entry per player, in step with the two players above.
  sim.stats.assign(2, PlayerStats{});
  // This flag makes update_fog show all cells and units instead of computing sight.
  sim.showcase = 1;
  sim.ai_enabled = 0;
  sim.local_player = 0;

  for (Faction f = 0; f < faction::Count; ++f) {
    // Factions stand 125 apart along z: the first at -170, the second at -45.
    const float z = -170.0f + 125.0f * static_cast<float>(f);
    float x = -250.0f;
    for (UnitKind k : kUnitRow) {
      // Half the width of a slot. The unit stands in its middle and x advances by the full width,
      // leaving 8 between neighbouring edges whatever their radii; the buildings below get 14.
      const float s = kind_stats(k).radius + 4.0f;
      const Index u = spawn_unit(sim, 0, f, k, x + s, z);
      sim.units[u].facing = 0.0f;
      x += 2.0f * s;
    }
    x = -250.0f;
    for (UnitKind k : kBuildingRow) {
      const float s = kind_stats(k).radius + 7.0f;
      spawn_building(sim, 0, f, k, x + s, z + 50.0f, true);
      x += 2.0f * s;
    }
  }

  for (Faction f = 0; f < faction::Count; ++f) {
    const float z = -170.0f + 125.0f * static_cast<float>(f) + 30.0f;
    float x = 10.0f;
    for (size_t i = 0; i < kSiteRow.size(); ++i) {
      const float r = kind_stats(kSiteRow[i]).radius;
      // x moves on by radius plus 8 before and after placing, which puts 16 between neighbouring
      // sites.
      x += r + 8.0f;
      const Index b = spawn_building(sim, 0, f, kSiteRow[i], x, z, false);
      // The offset grows by 0.8 per site, from 0 for the first to 4.8 for the seventh, so the
      // sites of a row are not in step.
      sim.showcase_sites.push_back({b, static_cast<float>(i) * 0.8f});
      if (f == faction::Menschen) {
        // The worker starts off the site's corner, 3 beyond its radius on both axes, and is
        // ordered to construct it. Sites of other factions get no worker.
        const Index w =
            spawn_unit(sim, 0, faction::Menschen, kind::Worker, x - 3.0f - r, z - 3.0f - r);
        sim.units[w].order = OrderConstruct{std::nullopt, b};
      }
      x += r + 8.0f;
    }
  }

  for (Faction f = 0; f < faction::Count; ++f) {
    const float z = 175.0f + 42.0f * static_cast<float>(f);
    // Eight colour indices, 46 apart along x from -262 to 60, each shown on two units and a
    // turret.
    for (uint8_t c = 0; c < 8; ++c) {
      const float x = -262.0f + 46.0f * static_cast<float>(c);
      for (const auto& [k, dx] : {std::pair{kind::Frigate, -12.0f}, std::pair{kind::Heavy, 2.0f}}) {
        const Index u = spawn_unit(sim, 0, f, k, x + dx, z);
        sim.units[u].facing = 0.0f;
        sim.units[u].colour_override = 1;
        sim.units[u].colour_index = c;
      }
      const Index t = spawn_building(sim, 0, f, kind::Turret, x + 16.0f, z, true);
      sim.units[t].colour_override = 1;
      sim.units[t].colour_index = c;
    }
  }

  sim.notify_str(sim.local_player,
                 "Modellschau: alle Einheiten gehören dir und lassen sich bewegen. Rechts: "
                 "Bauanimationen aller Gebäude, unten: alle Spielerfarben. Zurück über MENÜ oben "
                 "rechts.");
  // Must follow the last spawn, because it sets the visible flag only on units that already exist.
  update_fog(sim);
  return sim;
}

}  // namespace brunvalder
