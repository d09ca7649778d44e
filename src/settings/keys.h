// Key bindings: the bindable actions, their default letters and text names,
// and the process-wide key table KEYMAP read with key_for and written with
// set_key.
//
// Invariants:
// - BINDABLE_ACTIONS fixes the slot of every action in KEYMAP, the order of the
//   key lines in the settings file and of the key rows on the settings screen.
// - A slot holding a blank ' ' has no letter of its own: its default applies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace brunvalder::settings {

enum class KeyKind : uint8_t {
  CamUp,
  CamDown,
  CamLeft,
  CamRight,
  RotLeft,
  RotRight,
  Pause,
  Attack,
  Stop,
  Hold,
  Mine,
  Patrol,
  Build,    // param: building kind 10..16
  Train,    // param: unit kind
  Ability,  // param: hero ability 0 or 1
};

// A bindable action: a kind and, for Build/Train/Ability, a one-byte parameter
// (0 for the other kinds).
struct KeyAction {
  KeyKind kind = KeyKind::CamUp;
  uint8_t param = 0;

  static constexpr KeyAction build(uint8_t building_kind) { return {KeyKind::Build, building_kind}; }
  static constexpr KeyAction train(uint8_t unit_kind) { return {KeyKind::Train, unit_kind}; }
  static constexpr KeyAction ability(uint8_t n) { return {KeyKind::Ability, n}; }

  constexpr bool has_param() const {
    return kind == KeyKind::Build || kind == KeyKind::Train || kind == KeyKind::Ability;
  }
  // Text name as the settings file uses it: "CamUp", "Build(10)", "Ability(1)".
  std::string fmt() const;

  // Kinds without a parameter compare by kind alone.
  friend constexpr bool operator==(KeyAction a, KeyAction b) {
    return a.kind == b.kind && (!a.has_param() || a.param == b.param);
  }
};

inline constexpr size_t kBindableCount = 34;

// Slot order: camera, pause and orders, then buildings, then trainable units in
// the order of the command card, then the hero's abilities.
inline constexpr std::array<KeyAction, kBindableCount> BINDABLE_ACTIONS = {{
    {KeyKind::CamUp},       //  0
    {KeyKind::CamDown},     //  1
    {KeyKind::CamLeft},     //  2
    {KeyKind::CamRight},    //  3
    {KeyKind::RotLeft},     //  4
    {KeyKind::RotRight},    //  5
    {KeyKind::Pause},       //  6
    {KeyKind::Attack},      //  7
    {KeyKind::Stop},        //  8
    {KeyKind::Hold},        //  9
    {KeyKind::Mine},        // 10
    {KeyKind::Patrol},      // 11
    KeyAction::build(10),   // 12
    KeyAction::build(11),   // 13
    KeyAction::build(12),   // 14
    KeyAction::build(13),   // 15
    KeyAction::build(14),   // 16
    KeyAction::build(15),   // 17
    KeyAction::build(16),   // 18
    KeyAction::train(0),    // 19
    KeyAction::train(1),    // 20
    KeyAction::train(2),    // 21
    KeyAction::train(3),    // 22
    KeyAction::train(17),   // 23
    KeyAction::train(4),    // 24
    KeyAction::train(5),    // 25
    KeyAction::train(6),    // 26
    KeyAction::train(18),   // 27
    KeyAction::train(19),   // 28
    KeyAction::train(7),    // 29
    KeyAction::train(8),    // 30
    KeyAction::train(20),   // 31
    KeyAction::ability(0),  // 32
    KeyAction::ability(1),  // 33
}};

// Default letter of any action, bindable or not (a blank ' ' where it has none).
constexpr char32_t default_key(KeyAction a) {
  constexpr std::u32string_view kPlain = U"WSADQEIFXHMP";  // CamUp .. Patrol
  constexpr std::u32string_view kBuild = U"CVBNTLR";       // building kinds 10..16
  constexpr std::u32string_view kTrain = U"RGJKLBUTO        ZYCV";  // unit kinds 0..20
  switch (a.kind) {
    case KeyKind::Build:
      return a.param >= 10 && a.param <= 16 ? kBuild[a.param - 10] : U' ';
    case KeyKind::Train:
      return a.param < kTrain.size() ? kTrain[a.param] : U' ';
    case KeyKind::Ability:
      return a.param == 0 ? U'R' : U'T';
    default: {
      const auto k = static_cast<size_t>(a.kind);
      return k < kPlain.size() ? kPlain[k] : U' ';
    }
  }
}

// Slot of a bindable action in the key table; nullopt for an action that cannot
// be bound (Train of a building kind, Build of a unit kind, ...).
constexpr std::optional<size_t> key_slot(KeyAction a) {
  // Train slots follow the command card, not the unit-kind numbers; -1: none.
  constexpr int kTrainSlot[21] = {19, 20, 21, 22, 24, 25, 26, 29, 30, -1, -1,
                                  -1, -1, -1, -1, -1, -1, 23, 27, 28, 31};
  switch (a.kind) {
    case KeyKind::Build:
      if (a.param >= 10 && a.param <= 16) return size_t{a.param} + 2u;
      return std::nullopt;
    case KeyKind::Train:
      if (a.param < 21 && kTrainSlot[a.param] >= 0) return static_cast<size_t>(kTrainSlot[a.param]);
      return std::nullopt;
    case KeyKind::Ability:
      if (a.param <= 1) return size_t{32} + a.param;
      return std::nullopt;
    default: {
      const auto k = static_cast<size_t>(a.kind);
      if (k <= static_cast<size_t>(KeyKind::Patrol)) return k;
      return std::nullopt;
    }
  }
}

// The bindable action whose text name is `name` (case-sensitive).
std::optional<KeyAction> bindable_action_named(std::string_view name);

// A reader-writer locked table of one letter per bindable action. It can be
// poisoned: when code run under its write lock throws, later reads fall back to
// the default letters and writes are dropped.
class KeyTable {
 public:
  KeyTable();

  // The action's letter, or its default when the slot is blank, the action is
  // not bindable or the table is poisoned.
  char32_t key_for(KeyAction a) const;
  // Stores the letter ("a".."z" upper-cased, anything else unchanged). Does
  // nothing for an action that is not bindable or when the table is poisoned.
  void set_key(KeyAction a, char32_t c);

  bool poisoned() const;
  void clear_poison();

  // Runs f(slots) under the write lock; if f throws, the table is poisoned and
  // the exception passed on.
  template <class F>
  void write(F&& f) {
    std::unique_lock lock(mutex_);
    if (poisoned_) return;
    try {
      f(slots_);
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }

 private:
  mutable std::shared_mutex mutex_;
  std::array<char32_t, kBindableCount> slots_;
  bool poisoned_ = false;
};

// The game's one key table, created with the program with every slot blank.
extern KeyTable KEYMAP;

inline char32_t key_for(KeyAction a) { return KEYMAP.key_for(a); }
inline void set_key(KeyAction a, char32_t c) { KEYMAP.set_key(a, c); }

// Stores the default letter of every bindable action, in list order.
void set_default_keys(KeyTable& table = KEYMAP);

}  // namespace brunvalder::settings
