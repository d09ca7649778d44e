// Every unit and building of every faction alone on an empty map whose
// ground matches the faction, the camera fitted to the object's size; the
// pictures carry the same faction and kind words as the web data export.
#include <string>

#include "devshot/rules.h"
#include "devshot/scenes.h"
#include "sim/spawn.h"
#include "sim/tables.h"
#include "webexport/records.h"
#include "util/utf8.h"

namespace brunvalder::devshot {

namespace {

void set_up_entry(Dev& d, const CatalogueEntry& e) {
  Sim sim = catalogue_game(e.faction);
  Index object = 0;
  if (is_building(e.kind)) {
    object = spawn_building(sim, 0, e.faction, e.kind, 0.0f, 0.0f, true);
  } else {
    object = spawn_unit(sim, 0, e.faction, e.kind, 0.0f, 0.0f);
    sim.units[object].order = OrderHold{};
  }
  sim.units[object].facing = 0.95f;
  sim.notices.clear();
  const float r = kind_stats(e.kind).radius;
  const Vec3 p = unit_position(sim.units[object]);
  d.install(std::move(sim));
  d.reset_input();
  if (is_building(e.kind))
    d.camera(p.x, 0.3f * r, p.z, 0.35f, 0.62f, 3.0f * r + 9.0f);
  else
    d.camera(p.x, p.y, p.z, 0.35f, 0.48f, 3.6f * r + 6.0f);
}

}  // namespace

void scene_katalog(Dev& d) {
  const auto list = catalogue_list();
  const uint64_t e = d.step() / 2;
  if (e >= list.size()) {
    if (d.clock() > 1.0f) d.exit();
    return;
  }
  const CatalogueEntry& entry = list[e];
  if (d.step() % 2 == 0 && d.clock() > 0.8f) {
    set_up_entry(d, entry);
    d.next(true);
  } else if (d.step() % 2 == 1 && d.clock() > 1.5f) {
    d.shot("_" + std::string(webexport::faction_key(entry.faction)) + "_" + utf8::lower(unit_kind_name(entry.kind)) +
           ".png");
    d.next(true);
  }
}

}  // namespace brunvalder::devshot
