// What a player reads, played through the real window with xdotool on a
// display of the test's own: a failed folder opening in German words and in
// the error colour, the own slot showing a name given after the last start,
// a locked mission's note, and the lobby chat's line while the meeting point
// is unreachable.
#include <gtest/gtest.h>

#include "input/play/private_display.h"
#include "input/play/xdotool.h"
#include "lobbychat/system/systems.h"
#include "settings/settings.h"
#include "settings_ui/settings_ui.h"
#include "settings_ui/screen_driver.h"
#include "ui/components.h"
#include "ui/ui_state.h"

namespace bvtest {
namespace {

namespace ui = brunvalder::ui;
namespace st = brunvalder::settings;
namespace eui = brunvalder::engine::ui;

// The shown button of that tag (the menu and the match HUD share some codes).
ecs::Entity menu_button(ecs::World& w, uint8_t code, uint8_t arg = 0, uint64_t idx = 0, uint64_t idx2 = 0) {
  ecs::Entity found = ecs::Entity::null();
  w.each<ui::UiButton, eui::ComputedNode>([&](ecs::Entity e, ui::UiButton& b, eui::ComputedNode& cn) {
    if (found.is_null() && cn.visible && b.code == code && b.arg == arg && b.idx == idx && b.idx2 == idx2) found = e;
  });
  EXPECT_FALSE(found.is_null()) << "no shown button " << int(code);
  return found;
}

ecs::Entity settings_button(ecs::World& w, st::SBtnKind kind, uint64_t param = 0) {
  return ScreenDriver::find<st::SBtn>(w, [&](const st::SBtn& b) { return b.kind == kind && b.param == param; });
}

std::string menu_text(ecs::World& w, uint64_t kind, uint64_t idx = 0, uint64_t idx2 = 0) {
  const ecs::Entity e = ScreenDriver::find<ui::UiText>(
      w, [&](const ui::UiText& t) { return t.kind == kind && t.idx == idx && t.idx2 == idx2; });
  return e.is_null() ? std::string() : w.get<eui::Text>(e)->value;
}

std::string chat_lines(ecs::World& w) {
  std::string out;
  w.each<brunvalder::lobbychat::ChatLines, eui::Text>(
      [&](ecs::Entity, brunvalder::lobbychat::ChatLines&, eui::Text& t) { out = t.value; });
  return out;
}

TEST(MessagesWindow, FailuresInGermanTheNewNameALockedMissionAndTheUnreachableChat) {
  PrivateDisplay display;
  if (!display.why_not().empty()) GTEST_SKIP() << display.why_not();
  const bool opener_installed = !run_output({"sh", "-c", "command -v xdg-open"}).empty();
  ScreenDriver d("messages_window");
  Xdotool x;
  auto click = [&](ecs::World& w, ecs::Entity e) { x.click(ScreenDriver::centre(w, e)); };
  using ui::act::MenuPage;

  d.step([&](ecs::World&) { ASSERT_TRUE(x.find_window()); }, 10);
  // A game started and left: slot 0 holds the name of that start.
  d.step([&](ecs::World& w) { click(w, menu_button(w, MenuPage, ui::kPageSingle)); });
  d.step([&](ecs::World& w) { click(w, menu_button(w, ui::act::StartGame)); }, 20);
  d.step([&](ecs::World& w) {
    EXPECT_EQ(w.resource<ui::UiState>().slots[0].name, "Tester");
    click(w, menu_button(w, ui::act::Menu));
  }, 10);

  // Settings: the name gets two letters more, the model folder cannot open.
  d.step([&](ecs::World& w) { click(w, menu_button(w, ui::act::Settings)); });
  d.step([&](ecs::World& w) { click(w, settings_button(w, st::SBtnKind::NameField)); });
  d.step([&](ecs::World&) { x.type("in"); });
  d.step([&](ecs::World&) { x.key("Return"); });
  d.step([&](ecs::World& w) {
    EXPECT_EQ(w.resource<st::Settings>().name, "Testerin");
    click(w, settings_button(w, st::SBtnKind::Tab, 4));
  });
  d.step([&](ecs::World& w) { click(w, settings_button(w, st::SBtnKind::Model, 2)); }, 6);
  d.step([&](ecs::World& w) {
    const std::string status = w.resource<st::SettingsUi>().status;
    const ecs::Entity line =
        ScreenDriver::find<st::SText>(w, [](const st::SText& t) { return t.kind == st::STextKind::Status; });
    ASSERT_FALSE(line.is_null());
    if (!opener_installed) {
      EXPECT_EQ(status.rfind("Ordner konnte nicht geöffnet werden: kein Programm zum Öffnen von Ordnern gefunden "
                             "(xdg-open)\nDer Ordner liegt hier: ",
                             0),
                0u)
          << status;
      EXPECT_NE(status.find("/Brunvalder/Modelle"), std::string::npos) << status;
      EXPECT_TRUE(w.get<eui::Text>(line)->style.color == st::palette::kConflictRed) << "a failure in the error colour";
    }
    d.shot(w, "1_ordner");
    x.key("Escape");
  });

  // The set-up table shows the new name before the next start.
  d.step([&](ecs::World& w) {
    EXPECT_FALSE(w.resource<st::SettingsOpen>().open);
    click(w, menu_button(w, MenuPage, ui::kPageSingle));
  });
  d.step([&](ecs::World& w) {
    EXPECT_EQ(menu_text(w, ui::txt::SlotName, 0), "Testerin (du)");
    d.shot(w, "2_neuer_name");
  });

  // A locked mission says so and which one opens it.
  d.step([&](ecs::World& w) { click(w, menu_button(w, MenuPage, ui::kPageCampaign)); });
  d.step([&](ecs::World& w) { click(w, menu_button(w, ui::act::PickMission, 0, 0, 1)); });
  d.step([&](ecs::World& w) {
    EXPECT_TRUE(menu_text(w, ui::txt::MissionDetails).ends_with("\nGesperrt – schließe zuerst die vorige Mission ab."));
    d.shot(w, "3_gesperrt");
  });

  // The LAN page's chat: nobody listens at the server address.
  d.step([&](ecs::World& w) { click(w, menu_button(w, MenuPage, ui::kPageLan)); }, 90);
  d.step([&](ecs::World& w) {
    const std::string lines = chat_lines(w);
    EXPECT_NE(lines.find(" nicht erreichbar: Verbindung abgelehnt)"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("onnect"), std::string::npos) << lines;
    d.shot(w, "4_chat");
  });
  ASSERT_EQ(d.run(), 0);
}

}  // namespace
}  // namespace bvtest
