// Pressing a command-card entry: modes, placement, and commands after the
// cost check. Nothing is paid here; the simulation charges when it carries
// the command out.
#include <algorithm>
#include <string>

#include "input/card.h"
#include "input/selection.h"
#include "sim/commands.h"
#include "sim/research.h"
#include "sim/tables.h"

namespace brunvalder::input {

namespace {

// Research kinds beyond the table are checked against these amounts.
constexpr ResearchCost kUnknownResearchCost = {225.0f, 150.0f};

// Posts "Nicht genug …" and returns false when the player cannot pay.
bool can_pay(Sim& sim, const Player& p, float gold, float oil) {
  // The test is strict, so holding exactly the price passes: 225 gold covers a cost of 225. Gold
  // is tested first, and a player short of both reads only the gold notice.
  if (gold > p.gold) {
    sim.notify(sim.local_player, "Nicht genug Gold");
    return false;
  }
  if (oil > p.oil) {
    sim.notify(sim.local_player, "Nicht genug Ketchup-Öl");
    return false;
  }
  return true;
}

// Leaves exactly one of the two modes armed and drops any building being placed. The drop matters
// because a left click on the map looks at `build_kind` first and would place the building instead
// of giving the order.
void arm(InputState& input, bool attack_move) {
  input.attack_move_armed = attack_move;
  input.patrol_armed = !attack_move;
  input.build_kind = kNoPlacement;
}

}  // namespace

void press_card_button(Sim& sim, InputState& input, const CardButton& button) {
  if (button.blocked) {
    sim.notify(sim.local_player, button.tooltip);
    return;
  }
  // Guards the index into `players` below; a refused entry has already posted its reason by then.
  if (!sim.valid_player(sim.local_player)) return;
  const Player& p = sim.players[sim.local_player];
  const Faction f = p.faction;
  const UnitKind k = button.param;
  auto& pending = input.pending;
  switch (button.action) {
    case CardAction::AttackMove:
    case CardAction::Patrol:
      if (!selected_units(sim).empty()) arm(input, button.action == CardAction::AttackMove);
      break;
    case CardAction::Stop:
      pending.push_back(cmd::Stop{selected_units(sim)});
      break;
    case CardAction::Hold:
      pending.push_back(cmd::Hold{selected_units(sim)});
      break;
    case CardAction::Gather:
      pending.push_back(cmd::GatherNearest{selected_units(sim)});
      break;
    case CardAction::Build:
      if (can_pay(sim, p, gold_cost(f, k), oil_cost(f, k))) {
        // Queues no command yet: the kind stays here until a left click on the map goes to the
        // placement code.
        input.build_kind = k;
        input.attack_move_armed = false;
      }
      break;
    case CardAction::Train:
      if (can_pay(sim, p, gold_cost(f, k), oil_cost(f, k))) pending.push_back(cmd::Train{selected_buildings(sim), k});
      break;
    case CardAction::AbortConstruction:
      pending.push_back(cmd::AbortConstruction{selected_buildings(sim)});
      break;
    case CardAction::Cancel:
      pending.push_back(cmd::Cancel{selected_buildings(sim)});
      break;
    case CardAction::Research: {
      // The bound keeps a kind outside the table away from the cost lookup; such a kind is checked
      // against 225 gold and 150 oil.
      const ResearchCost cost = button.param < research::Count ? research_cost(button.param) : kUnknownResearchCost;
      if (can_pay(sim, p, cost.gold, cost.oil)) pending.push_back(cmd::Research{selected_buildings(sim), button.param});
      break;
    }
    case CardAction::Ability: {
      const UnitList units = selected_units(sim);
      // Takes the first hero in selection order, as the command names a single unit. Without a
      // hero in the selection nothing is queued.
      const auto hero = std::find_if(units.begin(), units.end(), [&](Index i) { return sim.units[i].kind == kind::Hero; });
      if (hero != units.end()) pending.push_back(cmd::HeroAbility{*hero, button.param});
      break;
    }
  }
}

}  // namespace brunvalder::input
