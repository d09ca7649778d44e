// Orders that spend and give back gold and "Ketchup-Öl": building, helping
// on a site, training, research, cancelling and aborting. Commands and the
// computer players call these.
#pragma once

#include <optional>
#include <string>

#include "sim/sim.h"

namespace brunvalder {

// Orders a worker to put up a building of `kind` at (x, z), paying now.
void order_build(Sim& sim, Index worker, UnitKind kind, float x, float z);
// Sends a worker to help construct a site.
void assign_to_site(Sim& sim, Index worker, Index site);
// Appends one unit of `kind` to a building's queue, paying now.
void queue_training(Sim& sim, Index building, UnitKind kind);
// None when the player may start the research now, else the refusal text.
std::optional<std::string> research_status(const Sim& sim, Index player, ResearchKind r);
// Starts research in a complete, idle Lab, paying now.
void start_research(Sim& sim, Index lab, ResearchKind r);
// Stops a running research or drops the last queue entry, with full refund.
void cancel_last_order(Sim& sim, Index building);
// Removes an unfinished building, refunding 75 % of its costs.
void abort_construction(Sim& sim, Index site);
// Gives back a prepaid build order's gold and "Ketchup-Öl" to the unit's
// owner; the order itself is left as it is. Nothing for other orders.
void refund_build_order(Sim& sim, const Unit& worker);

// Replaces a unit's order, refunding a prepaid build order it ends.
void replace_order(Sim& sim, Unit& u, Order next);

}  // namespace brunvalder
