// The command card: the order, build, train, research and hero-ability
// entries the local player's own selection offers, with their captions,
// explanations, hotkeys, costs and refusals; and what pressing an entry does.
// The card is plain data rebuilt from the game state at every call; the HUD
// shows it and the input system matches its hotkeys.
#pragma once

#include <vector>

#include "input/input.h"
#include "sim/sim.h"

namespace brunvalder::input {

using Card = std::vector<CardSlot>;

// Picture categories of the entries (the first byte of `CardButton::icon`).
namespace icon_cat {
inline constexpr uint8_t AttackMove = 1, Stop = 2, Hold = 3, Gather = 4, Cancel = 5, Research = 7,
                         Patrol = 8, Kind = 9, Ability = 10;
}

// The card of the local player's own selection: the unit card when it holds
// any non-building, else the card of one building kind; empty otherwise.
// Entries sharing a letter (a worker-and-hero card offers "Heiliges Licht"
// and "Ketchupsiederei" on R) keep it in card order: the first is pressed by
// the letter, the second by Shift and the letter (`hotkey_shift`), any
// further one by no key (its letter becomes a blank; it is still clicked).
Card command_card(const Sim& sim, const InputState& input);

// The entry a press of the letter key presses, Shift as the press had it: the
// entry with that letter and that Shift; with Shift, else the plain entry of
// the letter. None when no entry has the letter.
const CardButton* card_entry_for_key(const Card& card, char32_t letter, bool shift);

// Carries out one entry for the local player: arms a mode, starts placing a
// building, or queues a command after the cost check. A refused entry only
// repeats its reason as a notice.
void press_card_button(Sim& sim, InputState& input, const CardButton& button);

}  // namespace brunvalder::input
