// The texts of the menu pages.
#include <gtest/gtest.h>

#include "settings/test_env.h"
#include "sim/tables.h"
#include "ui/menu_texts.h"
#include "ui/palette.h"

namespace brunvalder::ui {
namespace {

// The LAN state changes the title on page 2 only: page 1 keeps its title even while hosting. A
// page number outside the known ones, such as 9, falls back to the campaign.
TEST(PageTexts, TitlesAndHintsByPageAndLanState) {
  EXPECT_EQ(page_title(0, LanView::Idle), "KAMPAGNE");
  EXPECT_EQ(page_title(1, LanView::Hosting), "EINZELSPIELER");
  EXPECT_EQ(page_title(2, LanView::Idle), "LAN-SPIEL");
  EXPECT_EQ(page_title(2, LanView::Hosting), "LAN-SPIEL · DEINE LOBBY");
  EXPECT_EQ(page_title(2, LanView::Client), "LAN-SPIEL · LOBBY");
  EXPECT_EQ(page_title(3, LanView::Idle), "STEUERUNG");
  EXPECT_EQ(page_title(9, LanView::Idle), "KAMPAGNE");
  EXPECT_EQ(page_hint(2, LanView::Client), "Wähle deine Fraktion und dein Team – der Host startet das Spiel.");
  EXPECT_EQ(page_hint(2, LanView::Idle), "Bis zu acht Spieler im lokalen Netz, Computergegner füllen freie Plätze.");
  EXPECT_EQ(page_hint(3, LanView::Idle), "Alle Tasten lassen sich unter EINSTELLUNGEN ändern.");
  EXPECT_EQ(close_lobby_label(true), "LOBBY SCHLIESSEN");
  EXPECT_EQ(close_lobby_label(false), "TRENNEN");
  // Bound to a Linux build of version 0.1.0, so a new version number has to be entered here too.
  EXPECT_EQ(version_text(), "Version 0.1.0 · linux");
  // Without a newer version the label is plain brown. With one, both the text and the colour
  // change, so the tests check the two together.
  EXPECT_EQ(updates_label(std::nullopt).text, "UPDATES");
  EXPECT_EQ(updates_label(std::nullopt).colour, brown(1.0f));
  EXPECT_EQ(updates_label(std::string("0.2.0")).text, "UPDATES  ● 0.2.0");
  EXPECT_EQ(updates_label(std::string("0.2.0")).colour, kCardRed);
}

TEST(ControlsText, UsesTheCurrentKeyLetters) {
  // The key map is shared by the whole process. It is reset before the test to start from known
  // keys and again at the end, so that tests running later see the defaults.
  bvtest::reset_keymap();
  const std::string defaults = controls_text();
  EXPECT_EQ(defaults,
            "Linksklick/Ziehen: auswählen · Rechtsklick: bewegen, angreifen, abbauen, Sammelpunkt · F + Klick: "
            "Angriffsbewegung · X Stopp · H Halten\nWASD / Pfeiltasten / Bildschirmrand: Kamera · Q/E: drehen · "
            "Mausrad: Zoom · Strg+1–9 Gruppe speichern · 1–9 wählen · Leertaste: zur Auswahl · I Pause");
  settings::set_key(settings::KeyAction{settings::KeyKind::Pause}, U'P');
  // A blank cannot be shown as a key letter, so the text must fall back to W and still read
  // "WASD", although the slot itself holds the blank.
  settings::set_key(settings::KeyAction{settings::KeyKind::CamUp}, U' ');  // a blank slot: the default
  const std::string changed = controls_text();
  EXPECT_NE(changed.find("· P Pause"), std::string::npos);
  EXPECT_NE(changed.find("\nWASD /"), std::string::npos);
  bvtest::reset_keymap();
}

// Three missions numbered 1 to 3 with computer levels 0 to 2, all on one map. The key "orks"
// together with the number gives the names used in the done lists, such as orks-1.
campaign::Campaign test_campaign() {
  campaign::Campaign c;
  c.key = "orks";
  c.title = "Der Ruf";
  c.intro = "Einleitung.";
  c.faction = 1;
  for (int i = 0; i < 3; ++i) {
    campaign::Mission m;
    m.title = i == 0 ? "Eins" : i == 1 ? "Zwei" : "Drei";
    m.briefing = "Auftrag.";
    m.map = "Mühlbach";
    m.number = uint8_t(i + 1);
    m.computer_level = uint8_t(i);
    c.missions.push_back(m);
  }
  return c;
}

TEST(MissionEntries, WonOpenOrLocked) {
  const auto c = test_campaign();
  const Done done = {"orks-1"};
  struct Case {
    uint64_t m;
    std::string text;
    Color colour;
  };
  // With only orks-1 won, index 0 is ticked, index 1 is open because the mission before it is won,
  // and index 2 is locked because index 1 is not. Index 3 lies past the end and gives an empty
  // text instead of an error.
  const Case cases[] = {
      {0, "1. Eins  ✓", Color::srgba(0.55f, 0.95f, 0.6f, 1.0f)},
      {1, "2. Zwei", kLightText},
      {2, "3. Drei  · gesperrt", white(0.35f)},
      {3, "", kLightText},
  };
  for (const auto& k : cases) {
    const ColouredText e = mission_entry(c, k.m, done);
    EXPECT_EQ(e.text, k.text);
    EXPECT_EQ(e.colour, k.colour) << k.text;
  }
}

TEST(MissionPanel, TitleBriefingAndDetails) {
  auto c = test_campaign();
  EXPECT_EQ(mission_title(c, 1), "Der Ruf · Mission 2: Zwei");
  // The campaign's introduction goes before the first mission's briefing only, separated by a
  // blank line.
  EXPECT_EQ(mission_briefing(c, 0), "Einleitung.\n\nAuftrag.");
  EXPECT_EQ(mission_briefing(c, 1), "Auftrag.");
  EXPECT_EQ(mission_title(c, 7), "");

  maps::MapDef listed;
  listed.name = "Mühlbach";
  // 420 is read as "Groß" below, so a listed map can be told from an unlisted one, whose assumed
  // 300 reads as "Mittel".
  listed.half_size = 420.0f;
  struct Case {
    MissionGoal goal;
    std::string line;
  };
  // The first number of a goal picks its kind, and the others count only where that kind uses
  // them: the second is a unit kind, the third an amount in seconds or gold, the fourth a number
  // of buildings. 510 seconds are 8.5 minutes and are shown as 9.
  const Case goals[] = {
      {{0, 0, 0, 0}, "Ziel: alle feindlichen Gebäude zerstören"},
      {{1, 10, 0, 0}, "Ziel: alle feindlichen " + std::string(unit_name(1, 10)) + " zerstören"},
      {{2, 0, 510.0f, 0}, "Ziel: 9 Minuten durchhalten"},  // 8.5 rounds away from zero
      {{3, 0, 1500.0f, 0}, "Ziel: 1500 Gold abbauen"},
      {{4, 14, 0, 4}, "Ziel: 4× " + std::string(unit_name(1, 14)) + " errichten"},
  };
  for (const auto& g : goals) {
    c.missions[1].goal = g.goal;
    const std::string details = mission_details(c, 1, {"orks-1"}, {listed});
    // Keeps what stands before the first separator, which is the goal line alone.
    EXPECT_EQ(details.substr(0, details.find("   ·   ")), g.line);
  }
  // An empty done list locks mission 2, which brings in the closing line. Computer level 1 reads
  // as "Normal".
  const std::string details = mission_details(c, 1, {}, {listed});
  EXPECT_NE(details.find("   ·   Karte: Mühlbach (Groß)   ·   Stärke: Normal\nVerfügbar: "), std::string::npos)
      << details;
  EXPECT_NE(details.find("\nGesperrt – schließe zuerst die vorige Mission ab."), std::string::npos);
  EXPECT_EQ(mission_details(c, 1, {}, {}).find("(Mittel)") != std::string::npos, true) << "an unlisted map reads 300";
  // 220 stands against the listed map's 420, so "Klein" can only come from the mission.
  c.missions[1].map_half_size = 220.0f;
  EXPECT_NE(mission_details(c, 1, {}, {listed}).find("(Klein)"), std::string::npos) << "the mission's own size wins";
}

TEST(MissionPanel, WhatEachLevelMakesAvailable) {
  // Level 1 lists every allowed kind but the companion (kind 9).
  std::vector<std::string> first;
  for (UnitKind k : {0, 1, 2, 10, 11, 12}) first.emplace_back(unit_name(0, k));
  EXPECT_EQ(new_unit_names(0, 1), first);
  EXPECT_TRUE(new_research_names(0, 1).empty());
  std::vector<std::string> second;
  // Only what level 2 adds is listed; the kinds from level 1 do not come up again.
  for (UnitKind k : {3, 14, 16}) second.emplace_back(unit_name(2, k));
  EXPECT_EQ(new_unit_names(2, 2), second);
  std::vector<std::string> third_research;
  // The names depend on the faction, 1 here, which is also the test campaign's faction. That is
  // why the same list can be compared with the mission's details further down.
  for (ResearchKind r : {0, 3, 6}) third_research.emplace_back(research_name(1, r));
  EXPECT_EQ(new_research_names(1, 3), third_research);

  auto c = test_campaign();
  c.missions[2].number = 3;
  // Both earlier missions are won, so index 2 is open and the "Gesperrt" line must be missing. The
  // mission's number 3 is the level whose research is listed.
  const std::string details = mission_details(c, 2, {"orks-1", "orks-2"}, {});
  EXPECT_NE(details.find("\nForschung: " + third_research[0] + ", "), std::string::npos) << details;
  EXPECT_EQ(details.find("Gesperrt"), std::string::npos);
}

}  // namespace
}  // namespace brunvalder::ui
