// Applying a snapshot to the client's game state: what the host owns is
// replaced, what the client owns (selection, fog, notices, statistics, the
// map it built at the start) stays and is brought into line.
#include "net/net.h"
#include "sim/fog.h"

namespace brunvalder::net {

void Net::apply_snapshot(Playback& playback, Sim& sim, Snapshot snapshot) {
  playback.applied_time = snapshot.time;
  sim.time = snapshot.time;
  sim.winner = snapshot.result;
  sim.players = std::move(snapshot.players);
  sim.units = std::move(snapshot.units);
  sim.nodes = std::move(snapshot.nodes);
  sim.projectiles = std::move(snapshot.projectiles);
  sim.events.insert(sim.events.end(), snapshot.events.begin(), snapshot.events.end());
  for (std::string& text : snapshot.notices) sim.notify(sim.local_player, std::move(text));
  if (sim.stats.size() <= sim.local_player) sim.stats.resize(sim.local_player + 1);
  sim.stats[sim.local_player] = snapshot.stats;

  std::vector<Index> selection;
  selection.reserve(4);
  for (Index i : sim.selection) {
    if (i >= sim.units.size() || !sim.units[i].alive) continue;
    sim.units[i].selected = 1;
    selection.push_back(i);
  }
  sim.selection = std::move(selection);
  update_fog(sim);

  playback.unit_bases.clear();
  playback.unit_bases.shrink_to_fit();
  playback.unit_bases.reserve(sim.units.size());
  for (const Unit& u : sim.units) playback.unit_bases.push_back({u.x, u.z, u.facing, u.height, u.bank});
  playback.shot_bases.clear();
  playback.shot_bases.shrink_to_fit();
  playback.shot_bases.reserve(sim.projectiles.size());
  for (const Projectile& p : sim.projectiles) playback.shot_bases.push_back({p.x, p.y, p.z});
}

}  // namespace brunvalder::net
