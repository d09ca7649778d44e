/*
 * Checks how bindable actions map to slots, names and default letters, and how a key table stores
 * and answers letters on top of that mapping. The expected slot table is written out by hand and
 * compared row by row with BINDABLE_ACTIONS, so a reordered list shows up at once. The table tests
 * then go through blank slots, start-up defaults and a write that throws. The last test works on
 * the global table, which outlives it, and therefore resets the keymap before and after.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "settings/keys.h"
#include "test_env.h"

using namespace brunvalder::settings;

namespace {

// Text name and default letter of every slot, in slot order.
struct SlotRow {
  const char* name;
  char32_t letter;
};
// The row index is the expected slot number. Letters may repeat across kinds: R belongs to
// Build(16), Train(0) and Ability(0), in slots 18, 19 and 32. A row too many does not compile; one
// too few leaves a null name at the end.
constexpr SlotRow kSlots[kBindableCount] = {
    {"CamUp", U'W'},     {"CamDown", U'S'},   {"CamLeft", U'A'},   {"CamRight", U'D'},
    {"RotLeft", U'Q'},   {"RotRight", U'E'},  {"Pause", U'I'},     {"Attack", U'F'},
    {"Stop", U'X'},      {"Hold", U'H'},      {"Mine", U'M'},      {"Patrol", U'P'},
    {"Build(10)", U'C'}, {"Build(11)", U'V'}, {"Build(12)", U'B'}, {"Build(13)", U'N'},
    {"Build(14)", U'T'}, {"Build(15)", U'L'}, {"Build(16)", U'R'}, {"Train(0)", U'R'},
    {"Train(1)", U'G'},  {"Train(2)", U'J'},  {"Train(3)", U'K'},  {"Train(17)", U'Z'},
    {"Train(4)", U'L'},  {"Train(5)", U'B'},  {"Train(6)", U'U'},  {"Train(18)", U'Y'},
    {"Train(19)", U'C'}, {"Train(7)", U'T'},  {"Train(8)", U'O'},  {"Train(20)", U'V'},
    {"Ability(0)", U'R'}, {"Ability(1)", U'T'},
};

}  // namespace

TEST(KeyAction, SlotsNamesAndDefaultLettersOfTheBindableList) {
  for (size_t i = 0; i < kBindableCount; ++i) {
    const KeyAction a = BINDABLE_ACTIONS[i];
    SCOPED_TRACE(kSlots[i].name);
    EXPECT_EQ(a.fmt(), kSlots[i].name);
    EXPECT_EQ(default_key(a), kSlots[i].letter);
    EXPECT_EQ(key_slot(a), i);
    // The way back from name to action must give the same action, so name and slot stay a pair in
    // both directions.
    EXPECT_EQ(bindable_action_named(kSlots[i].name), a);
  }
  // The train slots follow the command card, not the unit-kind numbers.
  EXPECT_EQ(key_slot(KeyAction::train(17)), 23u);
  EXPECT_EQ(key_slot(KeyAction::train(4)), 24u);
}

// An action without a slot mostly answers with a blank as its letter, and key_slot returns an
// empty optional that callers must check.
TEST(KeyAction, DefaultsAndSlotsOutsideTheBindableList) {
  for (uint8_t k = 9; k <= 16; ++k) {
    EXPECT_EQ(default_key(KeyAction::train(k)), U' ') << int(k);
    EXPECT_FALSE(key_slot(KeyAction::train(k)).has_value()) << int(k);
  }
  EXPECT_EQ(default_key(KeyAction::train(21)), U' ');
  EXPECT_EQ(default_key(KeyAction::train(255)), U' ');
  EXPECT_EQ(default_key(KeyAction::build(9)), U' ');
  EXPECT_EQ(default_key(KeyAction::build(17)), U' ');
  // A default letter does not imply a slot: ability(2) has the letter T and still cannot be bound.
  EXPECT_EQ(default_key(KeyAction::ability(2)), U'T');
  EXPECT_FALSE(key_slot(KeyAction::build(9)).has_value());
  EXPECT_FALSE(key_slot(KeyAction::ability(2)).has_value());
  EXPECT_EQ(default_key(KeyAction{static_cast<KeyKind>(200)}), U' ');
  EXPECT_FALSE(key_slot(KeyAction{static_cast<KeyKind>(200)}).has_value());
}

TEST(KeyAction, NamesAreCaseSensitiveAndExact) {
  // The padded, spaced and unclosed forms would pass a lenient number parser. Train(9) and
  // Ability(2) are well formed but have no slot, so they are refused as well.
  for (const char* name : {"camup", "CAMUP", "Build(010)", "Build( 10)", "Build(10", "Train(9)",
                           "Ability(2)", ""}) {
    EXPECT_FALSE(bindable_action_named(name).has_value()) << name;
  }
}

TEST(KeyTable, BlankSlotsAnswerWithTheDefault) {
  KeyTable t;  // as created with the program: every slot blank
  for (KeyAction a : BINDABLE_ACTIONS) EXPECT_EQ(t.key_for(a), default_key(a)) << a.fmt();
  t.set_key(KeyAction{KeyKind::Attack}, U'g');
  EXPECT_EQ(t.key_for(KeyAction{KeyKind::Attack}), U'G');
  t.set_key(KeyAction{KeyKind::Hold}, U'1');  // stored unchanged
  EXPECT_EQ(t.key_for(KeyAction{KeyKind::Hold}), U'1');
  t.set_key(KeyAction{KeyKind::Hold}, U'ä');  // only a..z are upper-cased
  EXPECT_EQ(t.key_for(KeyAction{KeyKind::Hold}), U'ä');
  t.set_key(KeyAction::train(9), U'Q');  // no slot: nothing stored anywhere
  for (KeyAction a : BINDABLE_ACTIONS) {
    // Attack and Hold were changed above; a stray write from train(9) would show in one of the
    // remaining slots.
    if (a != KeyAction{KeyKind::Attack} && a != KeyAction{KeyKind::Hold}) {
      EXPECT_EQ(t.key_for(a), default_key(a)) << a.fmt();
    }
  }
}

TEST(KeyTable, StartUpDefaultsPutPauseOnIAndPatrolOnP) {
  KeyTable t;
  set_default_keys(t);
  EXPECT_EQ(t.key_for(KeyAction{KeyKind::Pause}), U'I');
  EXPECT_EQ(t.key_for(KeyAction{KeyKind::Patrol}), U'P');
}

TEST(KeyTable, PoisonedTableReadsDefaultsAndDropsWrites) {
  KeyTable t;
  set_default_keys(t);
  // Z differs from the default W, so the later checks can tell a stored letter from a default one.
  t.set_key(KeyAction{KeyKind::CamUp}, U'Z');
  // An exception that leaves the write callback poisons the table, and it is passed on to the
  // caller.
  EXPECT_THROW(t.write([](auto&) { throw std::runtime_error("failed while writing"); }),
               std::runtime_error);
  ASSERT_TRUE(t.poisoned());
  EXPECT_EQ(t.key_for(KeyAction{KeyKind::CamUp}), U'W');
  // This write meets a poisoned table and is dropped without an error, so Stop still reads X after
  // the poison is cleared.
  t.set_key(KeyAction{KeyKind::Stop}, U'K');
  t.clear_poison();
  EXPECT_EQ(t.key_for(KeyAction{KeyKind::CamUp}), U'Z') << "the stored letter survives";
  EXPECT_EQ(t.key_for(KeyAction{KeyKind::Stop}), U'X') << "the write was dropped";
}

// Readers and writers on the global table from several threads: every read is
// one of the letters that slot ever held, and the last writes stay.
TEST(KeyTable, GlobalTableServesSeveralThreads) {
  bvtest::reset_keymap();
  constexpr int kWriters = 4;
  std::atomic<bool> bad{false};
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([w] {
      const KeyAction a = BINDABLE_ACTIONS[static_cast<size_t>(w)];
      // Writer w owns slot w and alternates two letters: writer 0 stores a, upper-cased to A, and
      // K. The extra write after the loop fixes the final letter.
      for (int i = 0; i < 20000; ++i) set_key(a, i % 2 ? U'a' + w : U'A' + 10 + w);
      set_key(a, U'a' + w);
    });
  }
  for (int r = 0; r < 4; ++r) {
    threads.emplace_back([&bad] {
      for (int i = 0; i < 20000; ++i) {
        for (int w = 0; w < kWriters; ++w) {
          const KeyAction a = BINDABLE_ACTIONS[static_cast<size_t>(w)];
          const char32_t c = key_for(a);
          // The default is allowed too, because a reader may come before the first write. For slot
          // 0 the permitted letters are A, K and W.
          if (c != U'A' + w && c != U'A' + 10 + w && c != default_key(a)) bad = true;
        }
        // No thread writes this slot, so any letter but T would mean that a write landed in the
        // wrong place.
        if (key_for(KeyAction::ability(1)) != U'T') bad = true;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_FALSE(bad);
  for (int w = 0; w < kWriters; ++w) {
    EXPECT_EQ(key_for(BINDABLE_ACTIONS[static_cast<size_t>(w)]), U'A' + w);
  }
  bvtest::reset_keymap();
}
