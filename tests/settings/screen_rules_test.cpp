// The settings screen's rules: value texts, key-row labels, key conflicts,
// what key presses and button presses do, and the pause of the match.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/screen_rules.h"
#include "util/utf8.h"
#include "settings/test_clipboard.h"
#include "settings/test_env.h"

namespace brunvalder::settings {
namespace {

TEST(SettingsValueText, EveryKindOfRowAsTheScreenWritesIt) {
  struct Case {
    uint8_t id;
    std::function<void(Settings&)> change;
    const char* text;
  };
  // The preset row compares the whole AI record: income 120 instead of 100 is enough to make it
  // user-defined. Values outside a row's list still need a text, so reaction 9 reads like the
  // fastest step and a volume of -1 reads as off. Percentages must be rounded, not cut: 0.9f lies
  // slightly below 0.9 and would otherwise risk showing 89 %.
  const Case cases[] = {
      {kOptPreset, [](Settings&) {}, "Normal"},
      {kOptPreset, [](Settings& s) { s.ki = AI_PRESETS[0]; }, "Leicht"},
      {kOptPreset, [](Settings& s) { s.ki = AI_PRESETS[2]; }, "Schwer"},
      {kOptPreset, [](Settings& s) { s.ki.income = 120; }, "Benutzerdefiniert"},
      {kOptPreset, [](Settings& s) { s.ki.defend = 0; }, "Benutzerdefiniert"},
      {kOptAggression, [](Settings& s) { s.ki.aggression = 0; }, "Passiv (greift nie an)"},
      {kOptAggression, [](Settings& s) { s.ki.aggression = 3; }, "Aggressiv"},
      {kOptFirstAttack, [](Settings& s) { s.ki.first_attack = 0; }, "Sofort"},
      {kOptFirstAttack, [](Settings& s) { s.ki.first_attack = 15; }, "nach 15 min"},
      {kOptIncome, [](Settings& s) { s.ki.income = 135; }, "135 %"},
      {kOptReaction, [](Settings& s) { s.ki.reaction = 0; }, "Sehr langsam"},
      {kOptReaction, [](Settings& s) { s.ki.reaction = 9; }, "Schnell"},
      {kOptArmyMax, [](Settings& s) { s.ki.army_max = 40; }, "40 Versorgung"},
      {kOptExpand, [](Settings& s) { s.ki.expand = 0; }, "Aus"},
      {kOptDefend, [](Settings&) {}, "An"},
      {kOptTempo, [](Settings& s) { s.tempo = 1.25f; }, "125 %"},
      {kOptTempo, [](Settings& s) { s.tempo = 0.75f; }, "75 %"},
      {kOptFullscreen, [](Settings&) {}, "Fenster"},
      {kOptFullscreen, [](Settings& s) { s.vollbild = true; }, "Vollbild"},
      {kOptUiScale, [](Settings& s) { s.ui_skalierung = 0.9f; }, "90 %"},
      {kOptUiScale, [](Settings& s) { s.ui_skalierung = 1.1f; }, "110 %"},
      {kOptCameraSpeed, [](Settings& s) { s.kamera_tempo = 2.0f; }, "200 %"},
      {kOptShadows, [](Settings&) {}, "Aus"},
      {kOptVoice, [](Settings&) {}, "An"},
      {kOptConsole, [](Settings&) {}, "☐ Aus"},
      {kOptConsole, [](Settings& s) { s.konsole = true; }, "☑ An"},
      {kOptEffectVolume, [](Settings& s) { s.ton_effekte = 0.0f; }, "Aus"},
      {kOptEffectVolume, [](Settings& s) { s.ton_effekte = 0.25f; }, "25 %"},
      {kOptEffectVolume, [](Settings& s) { s.ton_effekte = -1.0f; }, "Aus"},
  };
  for (const auto& c : cases) {
    // Each case starts from a new record, so a case without a change shows the default's text.
    Settings s;
    c.change(s);
    EXPECT_EQ(value_text(c.id, s), c.text) << "option " << int(c.id);
  }
}

// A size the window cannot hold says what it shows instead.
TEST(SettingsRows, TheInterfaceSizeSaysWhatTheWindowShows) {
  // The first argument is the chosen size, the second the one in effect. A difference of 0.0005 is
  // treated as equal, so rounding in the scale does not bring up the bracket; 1.25 against 1.2
  // does.
  EXPECT_EQ(ui_scale_text(1.25f, 1.25f), "125 %");
  EXPECT_EQ(ui_scale_text(1.1f, 1.1f + 0.0005f), "110 %");
  EXPECT_EQ(ui_scale_text(1.5f, 1.0f), "150 % (im Fenster 100 %)");
  EXPECT_EQ(ui_scale_text(1.25f, 1.2f), "125 % (im Fenster 120 %)");
}

TEST(SettingsRows, EveryOptionHasALabelOnItsPage) {
  size_t per_page[kPageCount] = {};
  for (uint8_t id = 0; id < kOptionCount; ++id) {
    EXPECT_FALSE(option_label(id).empty()) << int(id);
    // This has to stop the test, because the page number is used as an index into per_page right
    // after it.
    ASSERT_LT(option_page(id), kPageCount);
    ++per_page[option_page(id)];
  }
  EXPECT_EQ(per_page[0], 8u);
  EXPECT_EQ(per_page[1], 8u);
  EXPECT_EQ(per_page[2], 6u);
  // Page 3 shows the key rows, which are not options, so its count is zero. A new option changes
  // one of these counts and has to be entered here.
  EXPECT_EQ(per_page[3], 0u);
  EXPECT_EQ(per_page[4], 1u);
  EXPECT_EQ(option_label(kOptAntialias), "Kantenglättung (4× MSAA)");
}

TEST(SettingsKeyRows, LabelsNameTheActionAndTheClassOfTheKind) {
  // The numbers are slots in BINDABLE_ACTIONS, not the numbers inside the actions: slot 23 is
  // train(17) and slot 31 is train(20). Ability labels count from 1, so ability(0) in slot 32 is
  // shown as 1.
  const std::pair<size_t, const char*> cases[] = {
      {0, "Kamera vor"},          {5, "Kamera drehen rechts"}, {8, "Stopp / Abbrechen"},
      {12, "Bauen: Hauptgebäude"}, {17, "Bauen: Forschung"},     {18, "Bauen: Ketchup-Öl-Lager"},
      {23, "Ausbilden: Riesentöter"}, {31, "Ausbilden: Held"},  {32, "Heldenfähigkeit 1"},
      {33, "Heldenfähigkeit 2"},
  };
  for (const auto& [index, label] : cases) EXPECT_EQ(key_row_label(BINDABLE_ACTIONS[index]), label) << index;
}

TEST(SettingsKeyConflicts, PlainActionsClashWithAnyButSelectionKeysOnlyWithTheirOwnKind) {
  struct Case {
    const char* what;
    std::vector<std::pair<KeyAction, char32_t>> bind;
    // The rows must be listed in ascending order, since the result is collected by rising slot and
    // the vectors are compared element by element.
    std::vector<size_t> marked;  // rows in conflict
  };
  // Build, train and ability keys may share a letter across kinds. C belongs to build(10) in slot
  // 12 and train(19) in slot 28 by default without a conflict; Attack on C clashes with both, so
  // slots 7, 12 and 28 are marked. With build(11) on C only the two builds, 12 and 13, are marked
  // and slot 28 stays clear.
  const Case cases[] = {
      {"defaults", {}, {}},
      {"Attack on C", {{{KeyKind::Attack}, U'C'}}, {7, 12, 28}},
      {"Ability 0 on C", {{KeyAction::ability(0), U'C'}}, {}},
      {"two trains", {{KeyAction::train(0), U'G'}}, {19, 20}},
      {"two builds", {{KeyAction::build(11), U'C'}}, {12, 13}},
      {"camera and build", {{{KeyKind::CamUp}, U'V'}}, {0, 13, 31}},
  };
  for (const auto& c : cases) {
    KeyTable keys;
    set_default_keys(keys);
    // Only the listed letters differ from the defaults, so the rows expected in conflict follow
    // from the default letters plus these changes.
    for (const auto& [a, letter] : c.bind) keys.set_key(a, letter);
    const auto conflicts = key_conflicts(keys);
    std::vector<size_t> marked;
    for (size_t i = 0; i < kBindableCount; ++i)
      if (conflicts[i]) marked.push_back(i);
    EXPECT_EQ(marked, c.marked) << c.what;
  }
  EXPECT_FALSE(keys_conflict({KeyKind::Pause}, U'P', {KeyKind::Pause}, U'P')) << "an action never clashes with itself";
}

TEST(SettingsKeyHint, TheConflictLineIsAppended) {
  EXPECT_EQ(key_hint_text(false).find("Rot markierte"), std::string::npos);
  const std::string red = key_hint_text(true);
  // Searching for the last line break yields the final line, which shows that the warning comes
  // after the normal hint.
  EXPECT_EQ(red.substr(red.rfind('\n')), "\nRot markierte Tasten sind doppelt belegt.");
}

// A press of a letter key on a US layout: the position and the typed text agree. The argument must
// be an upper-case A to Z, because the lower-case text is computed from it by offset.
KeyPress letter(char c) {
  KeyPress k;
  k.letter = c;
  k.logical = LogicalKey::Character;
  k.text = std::string(1, static_cast<char>(c - 'A' + 'a'));
  return k;
}
// Text without a letter position, as from a digit or an umlaut key. Name typing uses the text,
// while a waiting key row needs the position and therefore cannot take this press.
KeyPress typed(std::string text) {
  KeyPress k;
  k.logical = LogicalKey::Character;
  k.text = std::move(text);
  return k;
}
// A key without text. Escape is marked in two fields, the logical key and escape_key, and a test
// press has to fill both.
KeyPress named(LogicalKey l) {
  KeyPress k;
  k.logical = l;
  k.escape_key = l == LogicalKey::Escape;
  return k;
}

// Holds the state that key and button presses work on together, so a test can mix both and look at
// the result. It starts open, with the default keys set. "Feldherr" is the name put in place of a
// blank one on closing.
struct Panel {
  SettingsOpen open{true};
  SettingsUi ui;
  Settings s;
  KeyTable keys;
  Panel() { set_default_keys(keys); }
  KeyOutcome key(const KeyPress& k) { return settings_key(k, open, ui, s, keys, "Feldherr"); }
  bool press(SBtnKind kind, uint64_t param = 0) { return settings_press(kind, param, open, ui, s, keys, "Feldherr"); }
};

TEST(SettingsKeyboard, AWaitingKeyRowTakesTheLetterOfTheKeyPosition) {
  Panel p;
  p.ui.capture = KeyAction{KeyKind::Attack};
  // The digit has text but no letter position, so nothing is bound and the wait goes on.
  KeyPress five = typed("5");
  EXPECT_FALSE(p.key(five).changed);
  EXPECT_TRUE(p.ui.capture) << "a digit leaves the row waiting";

  // A German layout types "z" at the US "Y" position: the position decides.
  KeyPress y_position = letter('Y');
  y_position.text = "z";
  EXPECT_TRUE(p.key(y_position).changed);
  EXPECT_FALSE(p.ui.capture);
  // Y is stored although the press typed z; taking the text would have bound Z.
  EXPECT_EQ(p.keys.key_for({KeyKind::Attack}), U'Y');

  p.ui.capture = KeyAction{KeyKind::Attack};
  // While a row waits, Escape is used up by ending the wait. The panel stays open and the letter
  // bound before is kept.
  EXPECT_FALSE(p.key(named(LogicalKey::Escape)).closed);
  EXPECT_FALSE(p.ui.capture);
  EXPECT_TRUE(p.open.open) << "the first Escape only ends the wait";
  EXPECT_EQ(p.keys.key_for({KeyKind::Attack}), U'Y');
}

TEST(SettingsKeyboard, TypingTheName) {
  struct Case {
    const char* before;
    KeyPress key;
    const char* after;
    bool changed;
  };
  // A result of changed means that the key was handled, not that the name differs: "!" and
  // Backspace on an empty name both report true. The filter works on each character, so "?x" still
  // adds the x. With 19 characters there is room for one more, so "xy" adds only x; at 20 a blank
  // is refused and reported as no change. Backspace removes a whole character, here both bytes of
  // ü.
  const Case cases[] = {
      {"Ab", typed("é"), "Abé", true},
      {"Ab", typed("ß"), "Abß", true},
      {"Ab", typed("!"), "Ab", true},
      {"Ab", typed("?x"), "Abx", true},
      {"Ab", named(LogicalKey::Space), "Ab ", true},
      {"1234567890123456789", typed("xy"), "1234567890123456789x", true},
      {"12345678901234567890", named(LogicalKey::Space), "12345678901234567890", false},
      {"Grüü", named(LogicalKey::Backspace), "Grü", true},
      {"", named(LogicalKey::Backspace), "", true},
      {"Ab", named(LogicalKey::Other), "Ab", false},
  };
  for (const auto& c : cases) {
    Panel p;
    p.ui.name_edit = true;
    p.s.name = c.before;
    EXPECT_EQ(p.key(c.key).changed, c.changed) << c.before << " + " << c.key.text;
    EXPECT_EQ(p.s.name, c.after) << c.before << " + " << c.key.text;
    // None of these keys ends the typing, not even one that was ignored.
    EXPECT_TRUE(p.ui.name_edit);
  }
}

// Chords never type into the name: Ctrl+A selects it, Ctrl+C/X copy or cut
// it, Ctrl+V pastes within the name's 20 characters and its character rule.
TEST(SettingsKeyboard, CtrlChordsEditTheNameAndTypeNothing) {
  Panel p;
  p.ui.name_edit = true;
  p.s.name = "Anna";
  // The text to paste mixes allowed characters with a line break, a dash and an exclamation mark,
  // so the paste has something to filter.
  bvtest::TestClipboard board{"Zeile\n1 – Ö!"};
  const Clipboard clipboard = board.board();
  // The press keeps its letter and its text and only gains the chord flags. A handler that ignored
  // the flags would type the letter into the name, which is what the first two chords look for.
  const auto chord = [&](char c, bool ctrl = true) {
    KeyPress k = letter(c);
    k.chord = true;
    k.ctrl = ctrl;
    return settings_key(k, p.open, p.ui, p.s, p.keys, "Feldherr", clipboard);
  };
  chord('B');
  // Still a chord, but without Ctrl: the chord flag alone must be enough to suppress typing.
  chord('Q', false);  // Alt+Q
  EXPECT_EQ(p.s.name, "Anna") << "no letter typed";
  chord('A');
  EXPECT_TRUE(p.ui.name_selected);
  chord('C');
  // The comparison with a one-element list shows that the earlier chords copied nothing.
  EXPECT_EQ(board.copied, std::vector<std::string>{"Anna"});
  // Cutting works without selecting again, so copying must leave the selection in place.
  EXPECT_TRUE(chord('X').changed);
  EXPECT_EQ(p.s.name, "");
  EXPECT_TRUE(chord('V').changed);
  // Both blanks around the dropped dash survive, which explains the double blank; a paste is
  // filtered but not trimmed.
  EXPECT_EQ(p.s.name, "Zeile1  Ö") << "line break, dash and ! are no name characters";
  // Far more than fits: the paste is cut to the limit instead of being refused. The limit counts
  // characters, so the check uses the UTF-8 length and not the byte count.
  board.text = std::string(30, 'x');
  chord('V');
  EXPECT_EQ(utf8::length(p.s.name), 20u);
  chord('A');
  // The name is full at this point. Replacing the selection has to clear it before the limit is
  // applied, or the K would find no room.
  p.key(typed("K"));
  EXPECT_EQ(p.s.name, "K") << "typing replaces the selection";
  chord('A');
  p.key(named(LogicalKey::Escape));
  EXPECT_FALSE(p.ui.name_selected) << "the selection ends with the typing";
}

// A waiting key row keeps waiting on a key it cannot take and says why;
// modifier keys pass without a word.
TEST(SettingsKeyboard, AWaitingKeyRowSaysWhyItCannotTakeAKey) {
  struct Case {
    KeyPress key;
    std::string refused;
  };
  // Shift is pressed on its own by anyone about to type a capital, so it must not count as a
  // failed attempt. The modifier flag separates it from other keys without text.
  KeyPress shift = named(LogicalKey::Other);
  shift.modifier = true;
  // The message quotes the typed character in upper case, ü as Ü. Enter has no text to quote and
  // gets the general wording.
  const Case cases[] = {
      {typed("ü"), "„Ü“ lässt sich nicht belegen – belegbar sind nur die Buchstaben A bis Z."},
      {typed("ö"), "„Ö“ lässt sich nicht belegen – belegbar sind nur die Buchstaben A bis Z."},
      {typed("5"), "„5“ lässt sich nicht belegen – belegbar sind nur die Buchstaben A bis Z."},
      {named(LogicalKey::Enter), "Diese Taste lässt sich nicht belegen – belegbar sind nur die Buchstaben A bis Z."},
      {shift, ""},
  };
  for (const Case& c : cases) {
    Panel p;
    p.ui.capture = KeyAction{KeyKind::Attack};
    EXPECT_FALSE(p.key(c.key).changed) << c.key.text;
    // A refusal must not end the wait, so the next letter still reaches this row.
    EXPECT_TRUE(p.ui.capture) << c.key.text;
    EXPECT_EQ(p.ui.refused, c.refused) << c.key.text;
  }
  Panel p;
  p.ui.capture = KeyAction{KeyKind::Attack};
  p.key(typed("ä"));
  EXPECT_EQ(key_hint_text(false, p.ui.refused),
            "Eintrag anklicken, dann einen Buchstaben drücken (Esc bricht ab). Pfeiltasten bewegen die Kamera immer.\n"
            "Bau- und Produktionstasten dürfen sich überschneiden, weil sie je nach Auswahl gelten.\n"
            "„Ä“ lässt sich nicht belegen – belegbar sind nur die Buchstaben A bis Z.");
  // Only one of the two lines is shown: a pending refusal hides the conflict warning, even when
  // there is a conflict.
  EXPECT_EQ(key_hint_text(true, p.ui.refused), key_hint_text(false, p.ui.refused))
      << "the refusal takes the conflict line's place";
  p.key(letter('K'));
  EXPECT_FALSE(p.ui.capture);
  EXPECT_TRUE(p.ui.refused.empty()) << "the letter ends the wait and the refusal";
  // Opens a wait again for Attack, slot 7, to check the other way out: Escape must clear the
  // refusal just as a letter does.
  p.press(SBtnKind::Key, 7);
  p.key(typed("ü"));
  p.key(named(LogicalKey::Escape));
  EXPECT_TRUE(p.ui.refused.empty());
}

TEST(SettingsKeyboard, EscapeEndsTypingThenClosesWithTheDefaultNameForABlankOne) {
  Panel p;
  p.ui.name_edit = true;
  p.s.name = "   ";
  // The first Escape only stops the typing and leaves the blank name as it is. The replacement
  // happens on closing, so the name is checked after the second one.
  EXPECT_FALSE(p.key(named(LogicalKey::Escape)).closed);
  EXPECT_FALSE(p.ui.name_edit);
  EXPECT_TRUE(p.open.open);
  EXPECT_TRUE(p.key(named(LogicalKey::Escape)).closed);
  EXPECT_FALSE(p.open.open);
  EXPECT_EQ(p.s.name, "Feldherr");

  Panel closed;
  closed.open.open = false;
  // The typing flag is set although the panel is closed, so only the check for an open panel can
  // keep the x out of the name.
  closed.ui.name_edit = true;
  EXPECT_FALSE(closed.key(typed("x")).changed);
  // A default-constructed record is already named Feldherr, so this shows that nothing was added.
  EXPECT_EQ(closed.s.name, "Feldherr");
}

TEST(SettingsButtons, FocusMovesBetweenNameKeyRowsAndIdle) {
  Panel p;
  // For key buttons the parameter is the slot: 7 is Attack and 33 is ability(1).
  p.press(SBtnKind::Key, 7);
  ASSERT_TRUE(p.ui.capture);
  EXPECT_EQ(*p.ui.capture, (KeyAction{KeyKind::Attack}));
  p.press(SBtnKind::NameField);
  // The name field and a waiting key row exclude each other. If both stayed active, the next
  // letter would have two possible targets.
  EXPECT_FALSE(p.ui.capture);
  EXPECT_TRUE(p.ui.name_edit);
  p.press(SBtnKind::Key, 33);
  EXPECT_FALSE(p.ui.name_edit);
  EXPECT_EQ(*p.ui.capture, KeyAction::ability(1));
  p.press(SBtnKind::Tab, 2);
  EXPECT_FALSE(p.ui.capture) << "a tab ends the wait without a letter";
  EXPECT_EQ(p.ui.tab, 2u);
  // T is the default of ability(1): leaving the page stores no letter in the row that was waiting.
  EXPECT_EQ(p.keys.key_for(KeyAction::ability(1)), U'T');
}

TEST(SettingsButtons, ArrowsStepResetRestoresThePageAndModelButtonsRequest) {
  Panel p;
  // One step is 0.25, so the value runs 1.0, 1.25, 1.0, 0.75. These numbers are exact in binary,
  // which is why a plain equality check works.
  p.press(SBtnKind::Next, kOptTempo);
  EXPECT_EQ(p.s.tempo, 1.25f);
  p.press(SBtnKind::Prev, kOptTempo);
  p.press(SBtnKind::Prev, kOptTempo);
  EXPECT_EQ(p.s.tempo, 0.75f);

  // Changes one thing outside page 0 in each place, the name, page 2 and the keys, so a reset that
  // reaches too far is noticed.
  p.s.name = "Eigener";
  p.s.vsync = false;
  p.keys.set_key({KeyKind::Attack}, U'C');
  p.ui.tab = 0;
  p.press(SBtnKind::Reset);
  EXPECT_EQ(p.s.tempo, 1.0f);
  EXPECT_EQ(p.s.name, "Eigener") << "the name has no row";
  EXPECT_FALSE(p.s.vsync) << "page 2 is not shown";
  EXPECT_EQ(p.keys.key_for({KeyKind::Attack}), U'C');
  // On page 3 Reset restores the key letters instead of options: Attack returns from C to its
  // default F.
  p.ui.tab = 3;
  p.press(SBtnKind::Reset);
  EXPECT_EQ(p.keys.key_for({KeyKind::Attack}), U'F');
  p.ui.tab = 2;
  p.press(SBtnKind::Reset);
  EXPECT_TRUE(p.s.vsync);

  // The press leaves the button's number in model_request, which held 255 until then.
  p.press(SBtnKind::Model, 1);
  EXPECT_EQ(p.ui.model_request, 1);
}

TEST(SettingsButtons, CloseStoresTheDefaultNameForABlankOneAndPressesWhileClosedDoNothing) {
  Panel p;
  p.s.name = " ";
  p.ui.name_edit = true;
  // Close does in one press what takes two Escapes: it ends the typing and closes the panel, and
  // it fills in the blank name as well.
  EXPECT_TRUE(p.press(SBtnKind::Close));
  EXPECT_FALSE(p.open.open);
  EXPECT_FALSE(p.ui.name_edit);
  EXPECT_EQ(p.s.name, "Feldherr");

  // Remembers the value before the press, so the check does not depend on the default tempo.
  const float tempo = p.s.tempo;
  EXPECT_FALSE(p.press(SBtnKind::Next, kOptTempo));
  EXPECT_EQ(p.s.tempo, tempo);
}

TEST(SettingsPause, OpeningPausesASinglePlayerMatchAndClosingResumesOnlyWhatItPaused) {
  struct Case {
    const char* what;
    bool playing_at_open, network, paused_before, playing_at_close;
    bool paused_while_open, paused_after;
  };
  // Closing resumes only a pause that the panel set itself and only while a match is running. A
  // match paused beforehand stays paused. If the match ended while the panel was open, the pause
  // flag also stays as it is.
  const Case cases[] = {
      {"single player", true, false, false, true, true, false},
      {"already paused", true, false, true, true, true, true},
      {"network game", true, true, false, true, false, false},
      {"menu", false, false, false, false, false, false},
      {"match ended while open", true, false, false, false, true, true},
  };
  for (const auto& c : cases) {
    SettingsUi ui;
    bool paused = c.paused_before;
    follow_panel_pause(true, c.playing_at_open, c.network, ui, paused);
    EXPECT_EQ(paused, c.paused_while_open) << c.what;
    // The function is called with the same state again and must not mistake its own pause for one
    // that was there before, or closing would no longer resume the match.
    follow_panel_pause(true, c.playing_at_open, c.network, ui, paused);  // a later frame changes nothing
    EXPECT_EQ(paused, c.paused_while_open) << c.what;
    follow_panel_pause(false, c.playing_at_close, c.network, ui, paused);
    EXPECT_EQ(paused, c.paused_after) << c.what;
    // The mark is cleared in each case, including the one where nothing was resumed. Left
    // standing, it would let a later close lift a pause the panel had not set.
    EXPECT_FALSE(ui.paused_game) << c.what;
  }
}

}  // namespace
}  // namespace brunvalder::settings
