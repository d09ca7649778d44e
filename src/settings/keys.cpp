// The key table and the text names of the bindable actions.
#include "settings/keys.h"

namespace brunvalder::settings {

namespace {

// Implements the key table's locked access and the text names of the actions. A name is resolved
// by formatting the listed actions and comparing, so fmt() alone defines the spelling. key_for and
// set_key find the slot before locking, then check poisoned_ under the lock and touch the shared
// slots only when it is clear. Compile-time checks tie slot numbers and list order together.
constexpr bool slots_follow_list() {
  for (size_t i = 0; i < BINDABLE_ACTIONS.size(); ++i) {
    auto slot = key_slot(BINDABLE_ACTIONS[i]);
    if (!slot || *slot != i || default_key(BINDABLE_ACTIONS[i]) == U' ') return false;
  }
  return true;
}
static_assert(slots_follow_list(), "every bindable action has its list position as slot");
static_assert(BINDABLE_ACTIONS.back() == KeyAction::ability(1));

// Indexed by the KeyKind value, so the order must follow the enum; the size check below catches a
// missing name, not a swapped one.
constexpr const char* kKindNames[] = {
    "CamUp",  "CamDown", "CamLeft", "CamRight", "RotLeft", "RotRight", "Pause", "Attack",
    "Stop",   "Hold",    "Mine",    "Patrol",   "Build",   "Train",    "Ability",
};
static_assert(std::size(kKindNames) == static_cast<size_t>(KeyKind::Ability) + 1);

}  // namespace

std::string KeyAction::fmt() const {
  const auto k = static_cast<size_t>(kind);
  std::string out = k < std::size(kKindNames) ? kKindNames[k] : "?";
  if (has_param()) {
    out += '(';
    out += std::to_string(param);
    out += ')';
  }
  return out;
}

std::optional<KeyAction> bindable_action_named(std::string_view name) {
  for (KeyAction a : BINDABLE_ACTIONS) {
    if (a.fmt() == name) return a;
  }
  return std::nullopt;
}

KeyTable KEYMAP;

KeyTable::KeyTable() { slots_.fill(U' '); }

char32_t KeyTable::key_for(KeyAction a) const {
  auto slot = key_slot(a);
  if (!slot) return default_key(a);
  char32_t c;
  {
    std::shared_lock lock(mutex_);
    if (poisoned_) return default_key(a);
    c = slots_[*slot];
  }
  return c == U' ' ? default_key(a) : c;
}

void KeyTable::set_key(KeyAction a, char32_t c) {
  auto slot = key_slot(a);
  if (!slot) return;
  if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
  std::unique_lock lock(mutex_);
  if (poisoned_) return;
  slots_[*slot] = c;
}

bool KeyTable::poisoned() const {
  std::shared_lock lock(mutex_);
  return poisoned_;
}

void KeyTable::clear_poison() {
  std::unique_lock lock(mutex_);
  poisoned_ = false;
}

// Takes the lock once per letter, so a reader in between can see old and new letters mixed.
void set_default_keys(KeyTable& table) {
  for (KeyAction a : BINDABLE_ACTIONS) table.set_key(a, default_key(a));
}

}  // namespace brunvalder::settings
