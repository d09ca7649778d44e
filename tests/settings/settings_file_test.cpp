/*
 * Checks how the settings record and the key letters turn into the text of einstellungen.txt and
 * back, using real files below a temporary APPDATA folder. A typical test puts a file in place,
 * lets the reader overwrite a record of defaults and compares the whole record, so a stray change
 * to another field shows up too. The key letters travel apart from the record, in a key table that
 * is usually the global KEYMAP, which is set back around each test. Other tests cover paths that
 * cannot be read, saves that fail and the warnings they log.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>

#include "settings/settings.h"
#include "test_env.h"

using namespace brunvalder::settings;
using bvtest::EnvVar;
using bvtest::TempDir;
namespace fs = std::filesystem;

namespace {

// The exact bytes a save of the defaults must give, so line order and number format count as well:
// 1.0 is written as 1, a switch as 1 or 0, and an empty id still gets its line. The name is the
// USERNAME set by the fixture.
constexpr std::string_view kDefaultFile =
    "# Brunvalder-Einstellungen\n"
    "name=Tester\n"
    "ki.aggression=normal\n"
    "ki.erster_angriff=5\n"
    "ki.einkommen=100\n"
    "ki.reaktion=2\n"
    "ki.armee_max=200\n"
    "ki.expandieren=1\n"
    "ki.verteidigung=1\n"
    "tempo=1\n"
    "vollbild=0\n"
    "vsync=1\n"
    "schatten=0\n"
    "kantenglaettung=1\n"
    "leuchten=1\n"
    "ui_skalierung=1\n"
    "kamera.rand=1\n"
    "kamera.tempo=1\n"
    "modelle.import=1\n"
    "online.updates=1\n"
    "online.lobby=0\n"
    "online.treff=1\n"
    "online.id=\n"
    "konsole=0\n"
    "ton.effekte=0.75\n"
    "ton.sprache=1\n"
    "taste.CamUp=W\n"
    "taste.CamDown=S\n"
    "taste.CamLeft=A\n"
    "taste.CamRight=D\n"
    "taste.RotLeft=Q\n"
    "taste.RotRight=E\n"
    "taste.Pause=I\n"
    "taste.Attack=F\n"
    "taste.Stop=X\n"
    "taste.Hold=H\n"
    "taste.Mine=M\n"
    "taste.Patrol=P\n"
    "taste.Build(10)=C\n"
    "taste.Build(11)=V\n"
    "taste.Build(12)=B\n"
    "taste.Build(13)=N\n"
    "taste.Build(14)=T\n"
    "taste.Build(15)=L\n"
    "taste.Build(16)=R\n"
    "taste.Train(0)=R\n"
    "taste.Train(1)=G\n"
    "taste.Train(2)=J\n"
    "taste.Train(3)=K\n"
    "taste.Train(17)=Z\n"
    "taste.Train(4)=L\n"
    "taste.Train(5)=B\n"
    "taste.Train(6)=U\n"
    "taste.Train(18)=Y\n"
    "taste.Train(19)=C\n"
    "taste.Train(7)=T\n"
    "taste.Train(8)=O\n"
    "taste.Train(20)=V\n"
    "taste.Ability(0)=R\n"
    "taste.Ability(1)=T\n";

std::array<char32_t, kBindableCount> letters(const KeyTable& t) {
  std::array<char32_t, kBindableCount> out{};
  for (size_t i = 0; i < kBindableCount; ++i) out[i] = t.key_for(BINDABLE_ACTIONS[i]);
  return out;
}

// A settings folder of its own, the account name fixed, the global key table at
// its start-up defaults.
class SettingsFile : public ::testing::Test {
 protected:
  // KEYMAP is shared by the whole test program; resetting it on both sides keeps letters from
  // passing from one test to the next.
  void SetUp() override { bvtest::reset_keymap(); }
  void TearDown() override { bvtest::reset_keymap(); }

  // What start-up builds from a file holding `text`.
  Settings read_text(std::string_view text) {
    bvtest::write_bytes(settings_path(), text);
    Settings s = Settings::defaults();
    // A key line changes just the binding it names, so letters from an earlier call would survive
    // into this one. The reset must come before the read, which fills KEYMAP when no table is
    // passed.
    bvtest::reset_keymap();
    read_settings_file(s);
    return s;
  }

  // Has to stay above appdata: members are initialised in declaration order, and appdata's
  // initialiser already needs this path.
  TempDir dir;
  EnvVar appdata{"APPDATA", dir.path().string()};
  EnvVar username{"USERNAME", "Tester"};
};

}  // namespace

TEST_F(SettingsFile, DefaultsAreWrittenExactlyAndReadBackEqual) {
  const Settings defaults = Settings::defaults();
  save_settings(defaults);
  const fs::path file = dir.path() / "Brunvalder" / "einstellungen.txt";
  ASSERT_EQ(settings_path(), file);
  EXPECT_EQ(bvtest::read_bytes(file), kDefaultFile);
  // The temporary file was renamed into place: the folder holds only the file.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

  Settings back = Settings::defaults();
  // With the default name already in place, a reader that skipped the name line would go
  // unnoticed.
  back.name = "Other";
  KeyTable keys;
  set_default_keys(keys);
  read_settings_file(back, keys);
  EXPECT_EQ(back, defaults);
  EXPECT_EQ(letters(keys), letters(KEYMAP));
}

// Default letters come first, the file second. CamUp has no line here, so the leftover Q gives way
// to W, while Attack ends as the file's g, stored as G. In the other order the defaults would wipe
// out the file's letters.
TEST_F(SettingsFile, StartUpSetsDefaultLettersBeforeReadingTheFile) {
  bvtest::write_bytes(settings_path(), "tempo=1.5\ntaste.Attack=g\n");
  set_key(KeyAction{KeyKind::CamUp}, U'Q');  // left over from before: replaced by the default
  const Settings s = startup_settings();
  Settings want = Settings::defaults();
  want.tempo = 1.5f;
  EXPECT_EQ(s, want);
  EXPECT_EQ(key_for(KeyAction{KeyKind::CamUp}), U'W');
  EXPECT_EQ(key_for(KeyAction{KeyKind::Attack}), U'G');
}

TEST_F(SettingsFile, ChangedRecordAndKeysRoundTripExactly) {
  Settings s = Settings::defaults();
  s.name = "Jörg Groß_2.0-x";
  // 60, 25 and 4 are limits to which first attack, income and army size are clamped; a value right
  // on its limit must come back unchanged.
  s.ki = {3, 60, 25, 4, 0, 0, 0};
  s.tempo = 0.75f;
  s.vollbild = true;
  s.vsync = false;
  s.schatten = true;
  s.kantenglaettung = false;
  s.leuchten = false;
  s.ui_skalierung = 1.1f;
  s.kamera_rand = false;
  s.kamera_tempo = 2.0f;
  s.modelle_import = false;
  s.online_updates = false;
  s.online_lobby = true;
  s.online_treff = false;
  // Still 64 characters, the length at which the reader cuts an id, because six are replaced by
  // six. The mixed case must survive too.
  s.online_id = std::string(64, 'a').replace(0, 6, "0F9bE1");
  s.konsole = true;
  s.ton_effekte = 0.0f;
  s.ton_sprache = false;
  for (size_t i = 0; i < kBindableCount; ++i) set_key(BINDABLE_ACTIONS[i], U'A' + char32_t(i % 26));
  const auto stored = letters(KEYMAP);
  save_settings(s);

  const std::string text = bvtest::read_bytes(settings_path());
  EXPECT_NE(text.find("\nui_skalierung=1.1\n"), std::string::npos);
  EXPECT_NE(text.find("\nton.effekte=0\n"), std::string::npos);
  EXPECT_NE(text.find("\nki.aggression=passiv\n"), std::string::npos);

  Settings back = Settings::defaults();
  bvtest::reset_keymap();
  read_settings_file(back);
  EXPECT_EQ(back, s);
  EXPECT_EQ(letters(KEYMAP), stored);
}

TEST_F(SettingsFile, EveryListValueAndWordIsWrittenSoItReadsBack) {
  Settings s = Settings::defaults();
  // The records are compared exactly, so a list value must be written in a form that the reader
  // snaps back onto the very same float.
  for (float v : kTempoSteps) {
    s.tempo = v;
    for (uint8_t a = 0; a < 4; ++a) {
      s.ki.aggression = a;
      save_settings(s);
      Settings back = Settings::defaults();
      read_settings_file(back);
      EXPECT_EQ(back, s) << v << " " << int(a);
    }
  }
  for (size_t i = 0; i < kUiScaleSteps.size(); ++i) {
    s.ui_skalierung = kUiScaleSteps[i];
    // One index serves three lists. The modulo allows for a shorter camera list, but
    // kEffectVolumeSteps is indexed directly and needs at least as many entries as kUiScaleSteps.
    s.kamera_tempo = kCameraSpeedSteps[i % kCameraSpeedSteps.size()];
    s.ton_effekte = kEffectVolumeSteps[i];
    save_settings(s);
    Settings back = Settings::defaults();
    read_settings_file(back);
    EXPECT_EQ(back, s) << i;
  }
}

// One case: the file text and what it changes in the defaults.
struct LineCase {
  const char* what;
  std::string text;
  // Turns the defaults into the expected record; an empty body means the text must change nothing.
  std::function<void(Settings&)> expect;
};

// Bad numbers follow two different rules. A decimal that is no number or matches no list entry
// goes to a fixed fallback: after tempo=1.5, the line tempo=1,25 gives 1.0. A whole number that
// cannot be parsed keeps the value before it: after ki.einkommen=120, the line with 50% leaves
// 120. Several cases therefore set a value other than the default first, to tell the two apart.
TEST_F(SettingsFile, BadAndOddLinesFollowTheReadingRules) {
  // Snapping needs a distance below 0.001: ton.effekte 0.0004 becomes 0, while 0.001 falls back to
  // 0.75. Whole numbers are parsed first and clamped afterwards, so ki.armee_max 3 becomes 4.
  // Where parsing itself overflows, nothing is clamped: ki.reaktion takes 2^64-1 and clamps it to
  // 3, but 2^64 leaves the 1 from the line before.
  const LineCase cases[] = {
      // decimals snap onto their lists, else the fallback
      {"tempo 2 not listed", "tempo=2", [](Settings& s) { s.tempo = 1.0f; }},
      {"tempo 1.2505 snaps", "tempo=1.2505", [](Settings& s) { s.tempo = 1.25f; }},
      {"tempo not a number", "tempo=schnell", [](Settings& s) { s.tempo = 1.0f; }},
      {"tempo blanks around", " tempo = 1.25 ", [](Settings& s) { s.tempo = 1.25f; }},
      {"tempo decimal comma falls back, not keeps", "tempo=1.5\ntempo=1,25",
       [](Settings& s) { s.tempo = 1.0f; }},
      {"tempo 1.2", "tempo=1.2", [](Settings& s) { s.tempo = 1.0f; }},
      {"tempo 1.5", "tempo=1.5", [](Settings& s) { s.tempo = 1.5f; }},
      {"tempo forms: sign, leading point, exponent", "tempo=+.5\nkamera.tempo=15e-1",
       [](Settings& s) { s.tempo = 0.5f, s.kamera_tempo = 1.5f; }},
      {"tempo 1.001 is not closer than 0.001", "tempo=1.5\ntempo=1.001",
       [](Settings& s) { s.tempo = 1.0f; }},
      {"tempo 0.7491 snaps to 0.75", "tempo=0.7491", [](Settings& s) { s.tempo = 0.75f; }},
      {"tempo infinity and nan are no numbers", "tempo=1.5\ntempo=inf\nui_skalierung=nan",
       [](Settings& s) { s.tempo = 1.0f, s.ui_skalierung = 1.0f; }},
      {"tempo overflowing exponent", "tempo=1e999", [](Settings& s) { s.tempo = 1.0f; }},
      {"tempo hexadecimal", "tempo=0x1", [](Settings& s) { s.tempo = 1.0f; }},
      {"ui 0.8999", "ui_skalierung=0.8999", [](Settings& s) { s.ui_skalierung = 0.9f; }},
      {"ui no match", "ui_skalierung=2", [](Settings& s) { s.ui_skalierung = 1.0f; }},
      {"kamera 2.0", "kamera.tempo=2.0", [](Settings& s) { s.kamera_tempo = 2.0f; }},
      {"ton 0.0004 is 0", "ton.effekte=0.0004", [](Settings& s) { s.ton_effekte = 0.0f; }},
      {"ton -0.0009 is 0", "ton.effekte=-0.0009", [](Settings& s) { s.ton_effekte = 0.0f; }},
      {"ton 0.001 is no match", "ton.effekte=0.001", [](Settings& s) { s.ton_effekte = 0.75f; }},
      {"ton laut", "ton.effekte=0\nton.effekte=laut", [](Settings& s) { s.ton_effekte = 0.75f; }},
      {"ton 1.25", "ton.effekte=1.25", [](Settings& s) { s.ton_effekte = 1.25f; }},
      // whole numbers: strict, keep the old value on failure, then clamp
      {"armee 3 -> 4", "ki.armee_max=3", [](Settings& s) { s.ki.army_max = 4; }},
      {"armee 999 -> 200", "ki.armee_max=999", [](Settings& s) { s.ki.army_max = 200; }},
      {"armee -5 keeps", "ki.armee_max=-5", [](Settings& s) { s.ki.army_max = 200; }},
      {"armee overflow keeps", "ki.armee_max=50\nki.armee_max=4294967296",
       [](Settings& s) { s.ki.army_max = 50; }},
      {"einkommen +150", "ki.einkommen=+150", [](Settings& s) { s.ki.income = 150; }},
      {"einkommen 10 -> 25", "ki.einkommen=10", [](Settings& s) { s.ki.income = 25; }},
      {"einkommen 9999 -> 300", "ki.einkommen=9999", [](Settings& s) { s.ki.income = 300; }},
      {"einkommen junk keeps", "ki.einkommen=120\nki.einkommen=50%\nki.einkommen=-50",
       [](Settings& s) { s.ki.income = 120; }},
      {"einkommen lone sign, empty, point, inner blank",
       "ki.einkommen=+\nki.einkommen=\nki.einkommen=1.5\nki.einkommen=1 2\nki.einkommen=++1",
       [](Settings&) {}},
      {"erster_angriff 0", "ki.erster_angriff=0", [](Settings& s) { s.ki.first_attack = 0; }},
      {"erster_angriff 61 -> 60", "ki.erster_angriff=61",
       [](Settings& s) { s.ki.first_attack = 60; }},
      {"erster_angriff leading zeros", "ki.erster_angriff=007",
       [](Settings& s) { s.ki.first_attack = 7; }},
      {"reaktion 7 -> 3", "ki.reaktion=7", [](Settings& s) { s.ki.reaction = 3; }},
      {"reaktion beyond 32 bits", "ki.reaktion=18446744073709551615",
       [](Settings& s) { s.ki.reaction = 3; }},
      {"reaktion beyond 64 bits keeps", "ki.reaktion=1\nki.reaktion=18446744073709551616",
       [](Settings& s) { s.ki.reaction = 1; }},
      {"fullwidth digits are no digits", "ki.reaktion=\xEF\xBC\x91", [](Settings&) {}},
      // words
      {"aggression words", "ki.aggression=aggressiv", [](Settings& s) { s.ki.aggression = 3; }},
      {"aggression passiv", "ki.aggression=passiv", [](Settings& s) { s.ki.aggression = 0; }},
      {"aggression unknown keeps", "ki.aggression=defensiv\nki.aggression=Normal",
       [](Settings& s) { s.ki.aggression = 1; }},
      // switches: only "1" is on
      {"vsync true is off", "vsync=true", [](Settings& s) { s.vsync = false; }},
      {"vsync ja / empty / 0", "vsync=ja", [](Settings& s) { s.vsync = false; }},
      {"vsync empty", "vsync=", [](Settings& s) { s.vsync = false; }},
      {"vsync 01", "vsync=01", [](Settings& s) { s.vsync = false; }},
      {"vollbild 1", "vollbild=1", [](Settings& s) { s.vollbild = true; }},
      {"every switch on", "schatten=1\nonline.lobby=1\nkonsole=1\nki.expandieren=0\n"
                          "ki.verteidigung=0\nleuchten= 1 ",
       [](Settings& s) {
         // leuchten is not set here because it is on by default; if the blanks around its 1 were
         // not trimmed, it would read as off and the comparison would fail.
         s.schatten = s.online_lobby = s.konsole = true;
         s.ki.expand = s.ki.defend = 0;
       }},
      // keys are exact
      {"wrongly cased key", "Vollbild=1\nTEMPO=1.5\nName=Zorro", [](Settings&) {}},
      {"unknown keys and lines without =", "farbe=rot\nvollbild\n\n# vollbild=1\n=1",
       [](Settings&) {}},
      {"value with further =", "name=a=b", [](Settings& s) { s.name = "ab"; }},
      // name and id
      {"name of blanks keeps", "name=   ", [](Settings&) {}},
      {"name filtered", "name=[Bob]!", [](Settings& s) { s.name = "Bob"; }},
      {"name cut to 20", "name=abcdefghijklmnopqrstuvwxyz0123",
       [](Settings& s) { s.name = "abcdefghijklmnopqrst"; }},
      {"online.id filtered and cut", "online.id=xx" + std::string(80, 'F'),
       [](Settings& s) { s.online_id = std::string(64, 'F'); }},
      {"online.id keeps case", "online.id=ab-CD:ef 09", [](Settings& s) { s.online_id = "abCDef09"; }},
      {"online.id empty empties", "online.id=abc\nonline.id=",
       [](Settings& s) { s.online_id = ""; }},
      // later lines win
      {"later line wins", "tempo=0.5\ntempo=1.5", [](Settings& s) { s.tempo = 1.5f; }},
      // a byte-order mark is part of the first key
      {"byte-order mark", "\xEF\xBB\xBFtempo=1.5\nvollbild=1",
       [](Settings& s) { s.vollbild = true; }},
      {"empty file", "", [](Settings&) {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    Settings want = Settings::defaults();
    c.expect(want);
    EXPECT_EQ(read_text(c.text), want);
  }
}

// The first character after the blanks counts, raised to upper case: Zx gives Z, k gives K. A
// digit, an umlaut, an empty value or a wrongly cased key leaves the default.
TEST_F(SettingsFile, KeyLinesStoreUpperCaseLettersOnly) {
  struct Case {
    const char* line;
    KeyAction action;
    char32_t expected;
  };
  const KeyAction cam_up{KeyKind::CamUp};
  // W is CamUp's default, so it is also what a refused line leaves. Train(9) is not bindable: its
  // line has no effect and key_for gives a blank.
  const Case cases[] = {
      {"taste.CamUp=w", cam_up, U'W'},
      {"taste.CamUp=Wasd", cam_up, U'W'},
      {"taste.CamUp=1", cam_up, U'W'},
      {"taste.CamUp=", cam_up, U'W'},
      {"taste.CamUp=ä", cam_up, U'W'},
      {"taste.camup=Q", cam_up, U'W'},
      {"Taste.CamUp=Q", cam_up, U'W'},
      {"taste.CamUp =  q ", cam_up, U'Q'},
      {"taste.Build(10)=Zx", KeyAction::build(10), U'Z'},
      {"taste.Build(10)=Q", KeyAction::build(10), U'Q'},
      {"taste.Train(17)=k", KeyAction::train(17), U'K'},
      {"taste.Train(9)=K", KeyAction::train(9), U' '},
      {"taste.Ability(1)=a", KeyAction::ability(1), U'A'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    read_text(c.line);
    EXPECT_EQ(key_for(c.action), c.expected);
    // A line moves one binding and no other, even when the letter is already taken: CamUp=Q leaves
    // RotLeft on its default Q.
    for (KeyAction other : BINDABLE_ACTIONS) {
      if (other != c.action) {
        EXPECT_EQ(key_for(other), default_key(other)) << other.fmt();
      }
    }
  }
}

TEST_F(SettingsFile, OldPatrolAndPauseLettersAreSwapped) {
  struct Case {
    const char* text;
    char32_t patrol, pause;
  };
  const Case cases[] = {
      {"taste.Patrol=I\ntaste.Pause=P", U'P', U'I'},
      {"taste.Pause=p\ntaste.Patrol=i", U'P', U'I'},
      {"taste.Patrol=I", U'I', U'I'},
      {"taste.Pause=P", U'P', U'P'},
      {"taste.Patrol=K\ntaste.Pause=P", U'K', U'P'},
      {"", U'P', U'I'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    read_text(c.text);
    EXPECT_EQ(key_for(KeyAction{KeyKind::Patrol}), c.patrol);
    EXPECT_EQ(key_for(KeyAction{KeyKind::Pause}), c.pause);
  }
}

TEST_F(SettingsFile, CarriageReturnsReadLikeLineFeeds) {
  const std::string lf =
      "# Brunvalder-Einstellungen\nname=Zorro\ntempo=1.25\nvsync=1\nvollbild=1\n"
      "ki.einkommen=135\ntaste.CamUp=z\nonline.id=abc\n";
  std::string crlf;
  for (char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const Settings from_lf = read_text(lf);
  // The second read_text resets and refills KEYMAP, so these letters have to be copied before it.
  const auto keys_lf = letters(KEYMAP);
  const Settings from_crlf = read_text(crlf);
  EXPECT_EQ(from_crlf, from_lf);
  EXPECT_EQ(letters(KEYMAP), keys_lf);
  EXPECT_EQ(from_crlf.name, "Zorro");
  // A switch is on for exactly "1", so a carriage return left on the value would turn it off.
  EXPECT_TRUE(from_crlf.vsync);
  EXPECT_EQ(from_crlf.online_id, "abc");
  // No line feed after the last line, a lone carriage return there too.
  EXPECT_TRUE(read_text("vollbild=1\r").vollbild);
}

TEST_F(SettingsFile, ABadByteCostsOnlyItsOwnLine) {
  // A Latin-1 "ü" typed by hand, and a broken sequence in another line: those
  // two lines read U+FFFD, every other setting and binding keeps its value.
  const Settings s = read_text(
      "name=J\xfcrgen\nvsync=0\ntempo=1.5\ntaste.Patrol=I\ntaste.Pause=P\n"
      "vollbild=\xC3\x28\ntaste.Attack=g\nkonsole=1\n");
  EXPECT_EQ(s.name, "Jrgen");  // the name keeps its letters, U+FFFD is no name letter
  // vsync, tempo and konsole differ from their defaults here, which proves their lines were read.
  // The broken vollbild value is not 1 and so reads as off.
  EXPECT_FALSE(s.vsync);
  EXPECT_EQ(s.tempo, 1.5f);
  EXPECT_FALSE(s.vollbild);
  EXPECT_TRUE(s.konsole);
  EXPECT_EQ(key_for(KeyAction{KeyKind::Attack}), U'G');
  // The old Patrol/Pause pair is still swapped.
  EXPECT_EQ(key_for(KeyAction{KeyKind::Patrol}), U'P');
  EXPECT_EQ(key_for(KeyAction{KeyKind::Pause}), U'I');
  // A bad byte in a key line's letter leaves that binding at its default.
  EXPECT_EQ(read_text("taste.Stop=\xff\ntempo=1.5\n").tempo, 1.5f);
  EXPECT_EQ(key_for(KeyAction{KeyKind::Stop}), U'X');
}

TEST_F(SettingsFile, UnusableFilesLeaveEverythingAtItsDefaults) {
  bvtest::LogCapture log;
  const Settings defaults = Settings::defaults();
  auto read_back = [&] {
    Settings s = defaults;
    bvtest::reset_keymap();
    read_settings_file(s);
    return s;
  };
  // Missing file, and a folder in place of the file.
  fs::remove(settings_path());
  EXPECT_EQ(read_back(), defaults);
  // Makes a folder under the file's own name and any missing parents with it. The remove below
  // takes away the innermost one alone, so the settings folder remains for the links and the pipe
  // that follow.
  fs::create_directories(settings_path());
  EXPECT_EQ(read_back(), defaults);
  fs::remove(settings_path());
  // A link to a device that never ends, a pipe nobody writes to, and a file
  // beyond the size cap are not read at all.
  fs::create_symlink("/dev/zero", settings_path());
  EXPECT_EQ(read_back(), defaults);
  fs::remove(settings_path());
  // Opening a pipe for reading normally blocks until a writer appears, so a reader that treated it
  // as a plain file would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(settings_path().c_str(), 0600), 0);
  EXPECT_EQ(read_back(), defaults);
  fs::remove(settings_path());
  // Eight bytes over the cap, with the setting in front: a reader that cut the text at the cap
  // instead of refusing the file would turn vsync off.
  bvtest::write_bytes(settings_path(), "vsync=0\n" + std::string(kMaxSettingsBytes, '#'));
  EXPECT_EQ(read_back(), defaults);
  // A link to a regular file is read like the file.
  bvtest::write_bytes(dir.path() / "echt.txt", "vsync=0\n");
  fs::remove(settings_path());
  fs::create_symlink(dir.path() / "echt.txt", settings_path());
  EXPECT_FALSE(read_back().vsync);
  EXPECT_EQ(letters(KEYMAP), letters(KeyTable()));
  EXPECT_TRUE(log.lines.empty()) << "reading reports nothing";
}

TEST_F(SettingsFile, PoisonedKeyTableSkipsTheMigration) {
  Settings s = Settings::defaults();
  KeyTable keys;
  set_default_keys(keys);
  // Slots count from 0 in the order of the key lines in the file. Both letters are set before the
  // throw, so the table holds exactly the pair that would be swapped, and the exception leaving
  // write poisons it.
  EXPECT_THROW(keys.write([](auto& slots) {
                 slots[11] = U'I';  // Patrol
                 slots[6] = U'P';   // Pause
                 throw std::runtime_error("x");
               }),
               std::runtime_error);
  // Poison stops the key part alone: tempo is still applied, while neither CamUp=Z nor the swap
  // reaches the slots.
  apply_settings_text("tempo=1.5\ntaste.CamUp=Z\n", s, keys);
  EXPECT_EQ(s.tempo, 1.5f);
  keys.clear_poison();
  EXPECT_EQ(keys.key_for(KeyAction{KeyKind::Patrol}), U'I');
  EXPECT_EQ(keys.key_for(KeyAction{KeyKind::Pause}), U'P');
  EXPECT_EQ(keys.key_for(KeyAction{KeyKind::CamUp}), U'W');
}

TEST_F(SettingsFile, LineBreaksInValuesCannotAddLines) {
  Settings s = Settings::defaults();
  // Written as they stand, these two values would add a vollbild and a konsole line. The writer
  // drops the line breaks and keeps the rest, so the pieces run together into one value. Both
  // switches are off by default, so a later true would give an added line away.
  s.name = "Bob\nvollbild=1";
  s.online_id = "ab\r\nkonsole=1";
  const std::string text = settings_text(s);
  EXPECT_NE(text.find("\nname=Bobvollbild=1\n"), std::string::npos);
  EXPECT_NE(text.find("\nonline.id=abkonsole=1\n"), std::string::npos);
  const Settings back = read_text(text);
  EXPECT_FALSE(back.vollbild);
  EXPECT_FALSE(back.konsole);
}

TEST_F(SettingsFile, FolderThatCannotBeCreatedLogsOneWarningPerSave) {
  bvtest::LogCapture log;
  bvtest::write_bytes(dir.path() / "plain-file", "x");
  // Replaces the fixture's APPDATA within this test. No folder can be created below a plain file,
  // so the save has to fail.
  EnvVar appdata_file("APPDATA", (dir.path() / "plain-file").string());
  const Settings s = Settings::defaults();
  save_settings(s);
  save_settings(s);
  ASSERT_EQ(log.lines.size(), 2u);
  const std::string want = "Einstellungen konnten nicht gespeichert werden (" +
                           (dir.path() / "plain-file" / "Brunvalder" / "einstellungen.txt").string() +
                           "): kein Ordner";
  for (const bvtest::LogLine& l : log.lines) {
    EXPECT_EQ(l.level, brunvalder::LogLevel::Warn);
    EXPECT_EQ(l.target, "brunvalder::settings");
    EXPECT_EQ(l.text, want);
  }
  EXPECT_EQ(bvtest::read_bytes(dir.path() / "plain-file"), "x");
}

// A write that fails half-way (file size limit) keeps the old file whole and
// leaves no temporary file behind.
TEST_F(SettingsFile, FailedWriteKeepsTheOldFile) {
  Settings old_settings = Settings::defaults();
  old_settings.tempo = 1.5f;
  save_settings(old_settings);
  const std::string old_bytes = bvtest::read_bytes(settings_path());
  ASSERT_FALSE(old_bytes.empty());

  bvtest::LogCapture log;
  Settings changed = old_settings;
  changed.name = "Neu";
  // 64 bytes run out inside the fourth line: the heading takes 27, name=Neu 9 and
  // ki.aggression=normal 21, line feeds included, which makes 57. The write therefore starts well
  // and then breaks off.
  bvtest::with_file_size_limit(64, [&] { save_settings(changed); });
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].text, "Einstellungen konnten nicht gespeichert werden (" +
                                   settings_path().string() + "): Datei zu groß");
  EXPECT_EQ(bvtest::read_bytes(settings_path()), old_bytes);
  // A temporary file left behind would make this two entries.
  EXPECT_EQ(std::distance(fs::directory_iterator(settings_dir()), fs::directory_iterator()), 1);
  Settings back = Settings::defaults();
  read_settings_file(back);
  EXPECT_EQ(back, old_settings);
}
