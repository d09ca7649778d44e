/*
 * Pins down the player's name rules and the values a new settings record starts with. The name
 * filter is tested alone first, then through default_name, which feeds it the account name from
 * the environment. The defaults follow, including the state of the settings panel before anyone
 * has used it.
 */
#include <gtest/gtest.h>

#include "settings/settings.h"
#include "test_env.h"

using namespace brunvalder::settings;
using bvtest::EnvVar;

TEST(SanitizeName, KeepsNameCharactersUpToTwentyThenTrims) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The order is filter, cut at 20, trim. Only blanks at the ends are trimmed: dropping the star
  // from the Cyrillic case leaves two blanks in the middle, and both stay.
  const Case cases[] = {
      {"[Bob]!", "Bob"},
      {"   ", ""},
      {"", ""},
      {"  Jörg Groß-Müller  ", "Jörg Groß-Müller"},
      {"a.b_c-d 9", "a.b_c-d 9"},
      {"Иван ★ 李", "Иван  李"},
      {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrst"},
      // 20 kept characters counted as characters, not bytes
      {"ääääääääääääääääääääää", "ääääääääääääääääääää"},
      // the 20th kept character is a blank: cut, then trimmed
      {"abcdefghijklmnopqrs tuv", "abcdefghijklmnopqrs"},
      // dropped characters do not count toward the 20
      {"!!a!!b!!c", "abc"},
      {"Tab\tName\n", "TabName"},
      {"x\xff\xfey", "xy"},  // bytes that are not UTF-8 are dropped
  };
  for (const Case& c : cases) EXPECT_EQ(sanitize_name(c.in), c.out) << c.in;
}

TEST(DefaultName, TakesTheAccountNameOrFeldherr) {
  struct Case {
    std::optional<std::string> username, user;
    std::string expected;
  };
  // USER is asked only when USERNAME is unset or empty; a USERNAME that is set but unusable leads
  // straight to Feldherr. Invalid UTF-8 rejects the whole account name, whereas sanitize_name
  // would just drop the bad byte. In the last case two blanks plus the 18 characters of "Max
  // Mustermann der" make exactly 20, and trimming then leaves 18.
  const Case cases[] = {
      {"Jörg", "ignored", "Jörg"},
      {std::nullopt, "anna", "anna"},
      {"", "anna", "anna"},
      {"{~}", "anna", "Feldherr"},      // nothing left after the filter
      {"bad\xff", "anna", "Feldherr"},  // not valid UTF-8
      // leading blanks count toward the 20, trimming comes after
      {"  Max Mustermann der Große von Hier ", "x", "Max Mustermann der"},
  };
  for (const Case& c : cases) {
    EnvVar a("USERNAME", c.username), b("USER", c.user);
    EXPECT_EQ(default_name(), c.expected);
    EXPECT_EQ(Settings::defaults().name, c.expected);
  }
}

TEST(SettingsDefaults, MatchTheRecordTable) {
  // The default name comes from the environment, so it is fixed here to make the record
  // predictable.
  EnvVar a("USERNAME", "Tester");
  const Settings s = Settings::defaults();
  EXPECT_EQ(s.name, "Tester");
  EXPECT_EQ(s.ki.reaction, 2u);
  EXPECT_EQ(s.ki.first_attack, 5u);
  EXPECT_EQ(s.ki.income, 100u);
  EXPECT_EQ(s.ki.army_max, 200u);
  EXPECT_EQ(s.ki.aggression, 2);
  EXPECT_TRUE(s.ki.expand);
  EXPECT_TRUE(s.ki.defend);
  // The single values above pin the numbers; this comparison also ties them to the preset, so
  // changing one side alone fails.
  EXPECT_EQ(s.ki, AI_PRESETS[1]) << "the defaults are the middle preset";
  EXPECT_EQ(s.tempo, 1.0f);
  EXPECT_FALSE(s.vollbild);
  EXPECT_TRUE(s.vsync);
  EXPECT_FALSE(s.schatten);
  EXPECT_TRUE(s.kantenglaettung);
  EXPECT_TRUE(s.leuchten);
  EXPECT_EQ(s.ui_skalierung, 1.0f);
  EXPECT_TRUE(s.kamera_rand);
  EXPECT_EQ(s.kamera_tempo, 1.0f);
  EXPECT_TRUE(s.modelle_import);
  EXPECT_TRUE(s.online_updates);
  EXPECT_FALSE(s.online_lobby);
  EXPECT_TRUE(s.online_treff);
  EXPECT_EQ(s.online_id, "");
  EXPECT_FALSE(s.konsole);
  EXPECT_EQ(s.ton_effekte, 0.75f);
  EXPECT_TRUE(s.ton_sprache);

  const SettingsUi ui;
  EXPECT_EQ(ui.status, "");
  EXPECT_EQ(ui.tab, 0u);
  EXPECT_FALSE(ui.capture.has_value());
  EXPECT_FALSE(ui.name_edit || ui.paused_game || ui.shown);
  // 255 is the value before a model button has been pressed; a press replaces it with the button's
  // number.
  EXPECT_EQ(ui.model_request, 255);
  EXPECT_FALSE(SettingsOpen{}.open);
}
