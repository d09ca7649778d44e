// The LAN page with a hosted lobby and the lobby chat panel laid out on a
// 1600 × 900 window: the chat panel covers none of the lobby's set-up.
#include <gtest/gtest.h>

#include "lobbychat/core/fake_workers.h"
#include "lobbychat/system/systems.h"
#include "ui/ui_fixture.h"

namespace brunvalder::ui {
namespace {

namespace eui = engine::ui;

// Lays out the page for two maps with a hosted lobby and once offline, then compares the rectangle
// of every visible text and of nearly every visible button with that of the chat panel.
TEST(LobbyLayout, TheChatPanelLeavesTheLobbyFree) {
  struct Case {
    uint8_t mode;
    size_t map;
  };
  for (const Case c : {Case{net_mode::HostLobby, 0}, Case{net_mode::HostLobby, 4}, Case{net_mode::Offline, 0}}) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " map " + std::to_string(c.map));
    UiWorld u;
    bvtest::FakeChatWorkers workers;
    u.w.insert_resource(lobbychat::LobbyChat{});
    u.w.insert_resource(lobbychat::LobbyChatWorkers{&workers});
    // Twelve lines fill the panel, so the check for "Zeile 11" below shows that the newest line
    // stays visible when there are many.
    for (int i = 0; i < 12; ++i) u.w.resource<lobbychat::LobbyChat>().lines.push_back({"Bo", "Zeile " + std::to_string(i)});
    lobbychat::setup_lobby_chat(u.w);
    // The panel and its text are found by their marker components, which exist only after the
    // set-up above.
    ecs::Entity chat, lines;
    u.w.each<lobbychat::ChatPanel>([&](ecs::Entity e, lobbychat::ChatPanel&) { chat = e; });
    u.w.each<lobbychat::ChatLines>([&](ecs::Entity e, lobbychat::ChatLines&) { lines = e; });
    u.ui().menu_page = kPageLan;
    u.ui().map_index = c.map;
    u.res<net::Net>().mode = c.mode;
    u.ui().slots.resize(8);
    // Slots 1, 3, 5 and 7 become computers and 2, 4 and 6 open, so rows of both kinds take up
    // space; slot 0 keeps its default.
    for (size_t i = 1; i < 8; ++i) u.ui().slots[i].state = i % 2 ? kSlotComputer : kSlotOpen;
    // The layout comes last in each pass, so the rectangles compared below are computed after both
    // systems have updated their nodes.
    for (int i = 0; i < 3; ++i) {
      ui_update(u.w);
      lobbychat::lobby_chat_system(u.w);
      eui::update_layout(u.w);
    }
    ASSERT_TRUE(u.w.get<eui::ComputedNode>(chat)->visible) << "the chat panel is shown on the LAN page";
    const std::string& shown = u.w.get<eui::Text>(lines)->value;
    EXPECT_NE(shown.find("Bo: Zeile 11"), std::string::npos) << "the newest line is shown: " << shown;
    const Rect panel = rect(*u.w.get<eui::ComputedNode>(chat));
    size_t checked = 0;
    u.w.each<UiText, eui::ComputedNode>([&](ecs::Entity, UiText& t, eui::ComputedNode& cn) {
      // Hidden or empty texts cover nothing and are left out of the count as well.
      if (!cn.visible || cn.w <= 0.0f || cn.h <= 0.0f) return;
      ++checked;
      EXPECT_FALSE(overlap(rect(cn), panel)) << "text kind " << t.kind << " at " << cn.x << "," << cn.y << " "
                                             << cn.w << "x" << cn.h << "; chat from " << panel.x0 << "," << panel.y0;
    });
    u.w.each<UiButton, eui::ComputedNode>([&](ecs::Entity, UiButton& b, eui::ComputedNode& cn) {
      // Buttons that switch the menu page are exempt from the overlap check.
      if (!cn.visible || cn.w <= 0.0f || b.code == act::MenuPage) return;
      EXPECT_FALSE(overlap(rect(cn), panel)) << "button " << int(b.code) << " at " << cn.x << "," << cn.y;
    });
    // Without this the test would also pass if no text had been laid out at all; at least four
    // must have been compared.
    EXPECT_GT(checked, 3u);
  }
}

}  // namespace
}  // namespace brunvalder::ui
