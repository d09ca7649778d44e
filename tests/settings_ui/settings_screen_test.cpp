// The settings screen in the real game window, driven by SDL events: every
// page photographed, an arrow step, the name typed, a key rebound into a
// conflict, and Escape closing the panel and writing the settings file.
#include <gtest/gtest.h>

#include "engine/png/png.h"
#include "phase/phase.h"
#include "screen_driver.h"
#include "settings/settings.h"
#include "settings_ui/settings_ui.h"

namespace brunvalder::settings {
namespace {

using bvtest::ScreenDriver;
namespace eui = engine::ui;

ecs::Entity button(ecs::World& w, SBtnKind kind, uint64_t param = 0) {
  return ScreenDriver::find<SBtn>(w, [&](const SBtn& b) { return b.kind == kind && b.param == param; });
}

const eui::Text& text(ecs::World& w, STextKind kind, uint64_t param = 0) {
  const ecs::Entity e = ScreenDriver::find<SText>(w, [&](const SText& t) { return t.kind == kind && t.param == param; });
  return *w.get<eui::Text>(e);
}

bool displayed(ecs::World& w, ecs::Entity e) {
  const auto* cn = w.get<eui::ComputedNode>(e);
  return cn && cn->visible;
}

// Share of pixels of a picture that are near a colour.
double share_near(const engine::PngImage& img, int r, int g, int b) {
  size_t n = 0;
  for (size_t i = 0; i < img.rgba.size(); i += 4)
    n += std::abs(img.rgba[i] - r) < 12 && std::abs(img.rgba[i + 1] - g) < 12 && std::abs(img.rgba[i + 2] - b) < 12;
  return static_cast<double>(n) / static_cast<double>(img.width * img.height);
}

TEST(SettingsScreen, PagesKeyConflictsAndClosingWithEscape) {
  BVTEST_NEEDS_DISPLAY();
  ScreenDriver d("settings_screen");
  const char* tab_shots[kPageCount] = {"1_spieler", "2_computergegner", "3_grafik", "4_steuerung", "5_import_export"};

  d.step([&](ecs::World& w) { d.shot(w, "0_menue"); });
  d.step([&](ecs::World& w) {
    const ecs::Entity root = ScreenDriver::find<SNode>(w, [](const SNode& n) { return n.kind == SNodeKind::Root; });
    EXPECT_FALSE(displayed(w, root)) << "hidden until opened";
    w.resource<SettingsOpen>().open = true;  // what the menu's "OPTIONEN" does
  });
  for (uint64_t p = 0; p < kPageCount; ++p) {
    d.step([&, p](ecs::World& w) { d.click(w, button(w, SBtnKind::Tab, p)); });
    d.step([&, p](ecs::World& w) {
      EXPECT_EQ(w.resource<SettingsUi>().tab, p);
      d.shot(w, tab_shots[p]);
    });
  }

  // Player page: one arrow step and the name typed.
  d.step([&](ecs::World& w) { d.click(w, button(w, SBtnKind::Tab, 0)); });
  d.step([&](ecs::World& w) { d.click(w, button(w, SBtnKind::Next, kOptTempo)); });
  d.step([&](ecs::World& w) {
    EXPECT_EQ(w.resource<Settings>().tempo, 1.25f);
    EXPECT_EQ(text(w, STextKind::Value, kOptTempo).value, "125 %");
    d.click(w, button(w, SBtnKind::NameField));
  });
  d.step([&](ecs::World& w) {
    EXPECT_TRUE(w.resource<SettingsUi>().name_edit);
    w.resource<Settings>().name = "Lena";
    d.type("xy");
  });
  d.step([&](ecs::World& w) {
    EXPECT_EQ(text(w, STextKind::Name).value, "Lenaxy_");
    d.shot(w, "6_name");
    d.key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
  });
  d.step([&](ecs::World&) { d.key(SDL_SCANCODE_RETURN, SDLK_RETURN); });

  // Controls page: Attack onto "C", which Build(10) and Train(19) hold.
  d.step([&](ecs::World& w) {
    EXPECT_EQ(w.resource<Settings>().name, "Lenax");
    EXPECT_FALSE(w.resource<SettingsUi>().name_edit);
    d.click(w, button(w, SBtnKind::Tab, 3));
  });
  d.step([&](ecs::World& w) { d.click(w, button(w, SBtnKind::Key, 7)); });
  d.step([&](ecs::World& w) {
    EXPECT_EQ(text(w, STextKind::KeyLetter, 7).value, "Taste …");
    EXPECT_EQ(w.get<eui::BorderColor>(button(w, SBtnKind::Key, 7))->color, eui::Color::white());
    d.shot(w, "7_taste_wartet");
    d.key(SDL_SCANCODE_5, SDLK_5, "5");
  });
  d.step([&](ecs::World& w) {
    EXPECT_TRUE(w.resource<SettingsUi>().capture) << "a digit leaves the row waiting";
    d.key(SDL_SCANCODE_C, SDLK_c, "c");
  });
  d.step([&](ecs::World& w) {
    EXPECT_FALSE(w.resource<SettingsUi>().capture);
    EXPECT_EQ(key_for({KeyKind::Attack}), U'C');
    for (uint64_t row : {7, 12, 28}) {
      EXPECT_EQ(text(w, STextKind::KeyLetter, row).value, "C");
      EXPECT_EQ(text(w, STextKind::KeyLetter, row).style.color, palette::kConflictRed) << row;
    }
    EXPECT_EQ(text(w, STextKind::KeyLetter, 8).style.color, palette::kAccent);
    const auto& hint = text(w, STextKind::KeyHint);
    EXPECT_NE(hint.value.find("\nRot markierte Tasten sind doppelt belegt."), std::string::npos);
    EXPECT_EQ(hint.style.color, palette::kConflictRed);
    d.shot(w, "8_konflikt");
    w.resource<SettingsUi>().status = "Export fehlgeschlagen: kein Platz";
    w.resource<SettingsUi>().status_failed = true;
  });
  // A failure's line is drawn in the error colour, any other line in green.
  d.step([&](ecs::World& w) {
    EXPECT_EQ(text(w, STextKind::Status).style.color, palette::kConflictRed);
    w.resource<SettingsUi>().status = "12 Modelle exportiert";
    w.resource<SettingsUi>().status_failed = false;
  });
  d.step([&](ecs::World& w) {
    EXPECT_EQ(text(w, STextKind::Status).style.color, palette::kAccent);
    w.resource<SettingsUi>().status.clear();
  });

  // Escape closes the panel and writes the file. (The lobby chat may have
  // written it already, when it gave the player a client id.)
  d.step([&](ecs::World&) {
    EXPECT_EQ(bvtest::read_bytes(d.settings_file()).find("name=Lenax"), std::string::npos);
    d.key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  });
  d.step([&](ecs::World& w) {
    EXPECT_FALSE(w.resource<SettingsOpen>().open);
    const ecs::Entity root = ScreenDriver::find<SNode>(w, [](const SNode& n) { return n.kind == SNodeKind::Root; });
    EXPECT_FALSE(displayed(w, root));
    const std::string file = bvtest::read_bytes(d.settings_file());
    EXPECT_NE(file.find("\nname=Lenax\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\ntempo=1.25\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\ntaste.Attack=C\n"), std::string::npos) << file;
    EXPECT_FALSE(w.resource<Paused>().value) << "the menu is no match to pause";
    d.shot(w, "9_geschlossen");
  });
  ASSERT_EQ(d.run(), 0);

  // The pictures: the panel's dark ground covers the middle of every page
  // shot, the conflict shot holds conflict red, the closed one no panel.
  for (const char* name : tab_shots) {
    std::string error;
    const auto img = engine::read_png(d.shot_path(name).string(), &error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->width, 1600u);
    // Most of a 60 × 60 block in the middle (texts may cross it).
    size_t dark = 0;
    for (size_t y = 420; y < 480; ++y)
      for (size_t x = 770; x < 830; ++x) {
        const size_t at = (y * img->width + x) * 4;
        dark += img->rgba[at] + img->rgba[at + 1] + img->rgba[at + 2] < 60;
      }
    EXPECT_GT(dark, size_t{60 * 60 * 7 / 10}) << name;
  }
  const auto conflict = engine::read_png(d.shot_path("8_konflikt").string());
  ASSERT_TRUE(conflict);
  EXPECT_GT(share_near(*conflict, 255, 89, 77), 0.0002);
  // Closed, the picture holds no more of that red than the menu before it
  // (whose set-up shows a player swatch in a similar red).
  const auto closed = engine::read_png(d.shot_path("9_geschlossen").string());
  const auto menu = engine::read_png(d.shot_path("0_menue").string());
  ASSERT_TRUE(closed && menu);
  EXPECT_LE(share_near(*closed, 255, 89, 77), share_near(*menu, 255, 89, 77) + 1e-5);
}

}  // namespace
}  // namespace brunvalder::settings
