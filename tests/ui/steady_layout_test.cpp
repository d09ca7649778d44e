// Where the menu card and the game set-up lay out their parts while their
// texts change: the daily-offer box with every joke at the pulse's smallest
// and largest size, the set-up's option buttons with every value they cycle
// through, the start button with every map and lobby message, and the LAN
// lobby's buttons whatever its status lines say.
#include <gtest/gtest.h>

#include "engine/ui/text_layout.h"
#include "net/net.h"
#include "settings/settings.h"
#include "ui/menu_anim.h"
#include "ui/menu_card_table.h"
#include "ui/menu_display.h"
#include "ui/setup_texts.h"
#include "ui_fixture.h"

namespace brunvalder::ui {
namespace {

namespace eui = engine::ui;

// Returns a copy, so a box kept from one layout can be compared with later ones. The entity must
// have a computed box.
eui::ComputedNode box_of(UiWorld& u, ecs::Entity e) { return *u.w.get<eui::ComputedNode>(e); }

TEST(SteadyLayout, TheMenuCardStandsStillForEveryJokeAndPulse) {
  UiWorld u;
  ecs::Entity joke, first_item;
  u.w.each<MenuSplash>([&](ecs::Entity e, MenuSplash&) { joke = e; });
  u.w.each<MenuItem>([&](ecs::Entity e, MenuItem&) {
    // Keeps the first item visited and ignores the later ones.
    if (first_item.is_null()) first_item = e;
  });
  ASSERT_FALSE(joke.is_null());
  const ecs::Entity offer = u.w.get<ecs::Parent>(joke)->entity;

  // The first joke at the smaller size sets the reference that every later combination has to
  // match.
  std::optional<eui::ComputedNode> offer_first, item_first;
  bool some_joke_wraps = false;
  for (size_t i = 0; i < kSplashTexts.size(); ++i)
    for (float size : {13.0f, 13.0f + 1.2f}) {  // the pulse's smallest and largest size
      SCOPED_TRACE(std::string(kSplashTexts[i]) + " at " + std::to_string(size));
      // Text and size go straight into the component and only the layout runs afterwards, so each
      // combination is measured exactly as set here.
      auto& text = *u.w.get<eui::Text>(joke);
      text.value = std::string(kSplashTexts[i]);
      text.style.size = size;
      eui::update_layout(u.w);
      const eui::ShapedText* lines = eui::text_layout(u.w, joke);
      ASSERT_TRUE(lines);
      // Without a joke that wraps, the constant height of the box would prove little, so the test
      // also demands that at least one takes more than one line.
      some_joke_wraps |= lines->lines.size() > 1;
      const auto o = box_of(u, offer), item = box_of(u, first_item);
      if (!offer_first) {
        offer_first = o;
        item_first = item;
      }
      EXPECT_FLOAT_EQ(o.y, offer_first->y);
      EXPECT_FLOAT_EQ(o.h, offer_first->h);
      EXPECT_FLOAT_EQ(item.y, item_first->y) << "the first menu item";
      const auto j = box_of(u, joke);
      // The joke's lower edge must stay above the border and padding of the box. The 0.01 allows
      // for rounding in the float sums.
      EXPECT_LE(j.y + j.h, o.y + o.h - o.border_bottom - o.pad_bottom + 0.01f) << "the joke stays inside its box";
    }
  EXPECT_TRUE(some_joke_wraps) << "the table holds jokes of two lines";
}

// The set-up's option buttons and the map description below them, laid out.
struct SetupPlaces {
  std::vector<eui::ComputedNode> buttons;
  eui::ComputedNode description;
};

// The interface update writes the texts that belong to the current state and the layout then
// measures them. In the other order the boxes would belong to the previous state's texts.
SetupPlaces setup_places(UiWorld& u) {
  ui_update(u.w);
  eui::update_layout(u.w);
  SetupPlaces p;
  for (uint8_t code : {act::NextMap, act::MapSize, act::AiPreset}) p.buttons.push_back(box_of(u, u.button({code})));
  u.w.each<UiText>([&](ecs::Entity e, UiText& t) {
    if (t.kind == txt::MapDescription) p.description = box_of(u, e);
  });
  return p;
}

TEST(SteadyLayout, TheSetUpButtonsStandStillForEveryValue) {
  UiWorld u;
  u.ui().menu_page = kPageSingle;
  const SetupPlaces first = setup_places(u);
  // Makes sure the set-up page is really showing before its places serve as the reference for
  // everything below.
  ASSERT_TRUE(first.description.visible);
  const auto expect_first = [&](const std::string& what) {
    SCOPED_TRACE(what);
    const SetupPlaces now = setup_places(u);
    for (size_t b = 0; b < now.buttons.size(); ++b) {
      EXPECT_FLOAT_EQ(now.buttons[b].x, first.buttons[b].x) << "button " << b;
      EXPECT_FLOAT_EQ(now.buttons[b].y, first.buttons[b].y) << "button " << b;
      EXPECT_FLOAT_EQ(now.buttons[b].w, first.buttons[b].w) << "button " << b;
      EXPECT_FLOAT_EQ(now.buttons[b].h, first.buttons[b].h) << "button " << b;
    }
    // Only the position of the description is compared, since its size may follow the text of each
    // map.
    EXPECT_FLOAT_EQ(now.description.x, first.description.x);
    EXPECT_FLOAT_EQ(now.description.y, first.description.y);
  };

  const size_t maps = u.res<maps::MapList>().maps.size();
  ASSERT_GE(maps, 10u);
  for (size_t m = 0; m < maps; ++m) {
    u.ui().map_index = m;
    // No value stands for the map's own size; the other four are the sizes the button steps
    // through.
    for (std::optional<float> size : {std::optional<float>{}, std::optional<float>{220.0f},
                                      std::optional<float>{300.0f}, std::optional<float>{420.0f},
                                      std::optional<float>{560.0f}}) {
      u.ui().map_size = size;
      expect_first("map " + u.res<maps::MapList>().maps[m].name + " size " + std::to_string(size.value_or(0)));
    }
  }
  // Back to the first map at its own size, so that from here on nothing but the AI settings
  // changes.
  u.ui().map_index = 0;
  u.ui().map_size.reset();
  AiSettings custom = settings::AI_PRESETS[0];
  // One step off the first preset matches none of them, which brings up the custom label. This
  // entry stays last in the loop, as the check after it reads the label the last pass left behind.
  custom.aggression += 1;
  for (const AiSettings& ki : {settings::AI_PRESETS[0], settings::AI_PRESETS[1], settings::AI_PRESETS[2], custom}) {
    u.res<settings::Settings>().ki = ki;
    expect_first(u.text(txt::AiPreset));
  }
  EXPECT_EQ(u.text(txt::AiPreset), "Computer-KI: Benutzerdefiniert");
}

float top_of(UiWorld& u, UiButton b) { return box_of(u, u.button(b)).y; }

TEST(SteadyLayout, TheStartButtonStandsStillForEveryMapAndLobbyMessage) {
  UiWorld u;
  u.ui().menu_page = kPageSingle;
  std::optional<float> first;
  const size_t maps = u.res<maps::MapList>().maps.size();
  for (size_t m = 0; m < maps; ++m)
    for (bool one_team : {false, true})
      for (bool full : {false, true}) {
        u.ui().map_index = m;
        for (size_t i = 0; i < u.ui().slots.size(); ++i) {
          // Either all slots share team 0, which triggers the message about teams, or each slot
          // has a team of its own.
          u.ui().slots[i].team = one_team ? 0 : uint8_t(i);
          // Slot 0 is the human and slot 1 is always a computer, so there is an opponent in every
          // case. The other slots hold computers in a full lobby and are open otherwise.
          u.ui().slots[i].state = i == 0 ? kSlotHuman : full || i == 1 ? kSlotComputer : kSlotOpen;
        }
        ui_update(u.w);
        eui::update_layout(u.w);
        SCOPED_TRACE(u.res<maps::MapList>().maps[m].name + ": „" + u.text(txt::LobbyMessage) + "“");
        const float y = top_of(u, {act::StartGame});
        if (!first) first = y;
        EXPECT_FLOAT_EQ(y, *first);
      }
  // The loops end with the last map, one team and a full lobby, so the text still on screen must
  // join the team message and the note about start points.
  EXPECT_NE(u.text(txt::LobbyMessage).find("  ·  "), std::string::npos) << "the last case has both parts";
}

TEST(SteadyLayout, TheLanLobbyStandsStillWhateverItsStatusLinesSay) {
  UiWorld u;
  u.ui().menu_page = kPageLan;
  auto& net = u.res<net::Net>();
  // Setting the mode by hand is enough to show the host's lobby; the test itself starts no
  // connection.
  net.mode = net_mode::HostLobby;
  const UiButton fixed[] = {{act::InternetToggle}, {act::StartGame}, {act::CloseLobby}, {act::SlotTeam, 0, 0}};
  std::vector<eui::ComputedNode> first;
  // All 16 combinations of switch, web status and status line are tried, including a web status
  // while the switch is off. The first has both lines empty and sets the reference, so a line that
  // takes up room only when filled would move the buttons.
  for (bool internet : {false, true})
    for (const char* web : {"", "Eröffne Raum auf dem Webserver …", "Raum auf dem Webserver eröffnet",
                            "Internet-Lobby nicht erreichbar (Verbindung abgelehnt)"})
      for (const char* status : {"", "Lobby offen – Mitspieler können beitreten.  Deine IP: 192.168.178.20"}) {
        SCOPED_TRACE(std::string(internet ? "internet on" : "internet off") + ", „" + web + "“, „" + status + "“");
        u.res<settings::Settings>().online_lobby = internet;
        net.web_status = web;
        net.status = status;
        ui_update(u.w);
        eui::update_layout(u.w);
        for (size_t b = 0; b < std::size(fixed); ++b) {
          const eui::ComputedNode box = box_of(u, u.button(fixed[b]));
          ASSERT_TRUE(box.visible) << "button " << b;
          // During the first combination the list is filled button by button; after that its
          // entries stay unchanged.
          if (first.size() <= b) first.push_back(box);
          EXPECT_FLOAT_EQ(box.y, first[b].y) << "button " << b;
          EXPECT_FLOAT_EQ(box.w, first[b].w) << "button " << b;
        }
      }
  // The last pass had the switch on, so the button must still say so.
  EXPECT_EQ(u.text(txt::InternetToggle), "Im Internet anzeigen: An");
}

}  // namespace
}  // namespace brunvalder::ui
