// The screens as setup_ui builds them: the root layers, the menu card's
// pictures and items, the pages, the set-up panel and the bar pool, before
// any frame has run.
#include <gtest/gtest.h>

#include "campaign/campaign.h"
#include "ui/menu_card_table.h"
#include "ui_fixture.h"

namespace brunvalder::ui {
namespace {

namespace eui = engine::ui;

TEST(Screens, RootLayersAndThePictures) {
  UiWorld u;
  // The menu is the one root layer of these five that starts visible.
  for (uint8_t kind : {pane::Bars, pane::Hud, pane::GameOver, pane::LeaveDialog})
    EXPECT_FALSE(u.shown_panel(kind)) << int(kind);
  EXPECT_TRUE(u.shown_panel(pane::Menu));
  EXPECT_EQ(u.w.get<eui::GlobalZIndex>(u.panels(pane::LeaveDialog)[0])->value, 40);

  const auto& images = u.res<eui::Images>();
  const auto& preview = u.res<MapPreviewImg>();
  EXPECT_EQ(preview.key, "") << "the first menu frame always draws the preview";
  const eui::ImageData* p = images.get(preview.image);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, 176u);
  // Bytes 0 to 3 are the first pixel's red, green, blue and alpha, here and for the minimap
  // picture below.
  EXPECT_EQ(p->rgba[3], 255) << "opaque black";
  EXPECT_EQ(p->rgba[0], 0);
  const eui::ImageData* m = images.get(u.res<MinimapImg>().image);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->width, 200u);
  EXPECT_EQ(m->rgba[3], 0) << "fully transparent";

  // Sixteen drifting pictures behind the card: image j mod 4, 36 + 10 (j mod 3) px.
  std::vector<ecs::Entity> quobs;
  // The checks use the position in this list as j, so they rely on the entities being visited in
  // the order they were built.
  u.w.each<MenuQuob>([&](ecs::Entity e, MenuQuob&) { quobs.push_back(e); });
  ASSERT_EQ(quobs.size(), 16u);
  std::vector<eui::ImageHandle> pictures;
  // Handles are compared, not pixels: loading a path again must give the same handle the screens
  // got for it.
  for (int i = 0; i < 4; ++i) pictures.push_back(u.res<eui::Images>().load("ui/pommes_" + std::to_string(i) + ".png"));
  for (uint32_t j = 0; j < 16; ++j) {
    const ecs::Entity e = quobs[j];
    EXPECT_EQ(u.w.get<eui::ImageNode>(e)->image, pictures[j % 4]) << j;
    EXPECT_EQ(u.w.get<eui::Node>(e)->width, eui::px(36.0f + 10.0f * float(j % 3))) << j;
    // Below the card in drawing order and ignored by the pointer, so the drifting pictures cannot
    // take a click meant for a menu item.
    EXPECT_EQ(u.w.get<eui::ZIndex>(e)->value, -1);
    EXPECT_TRUE(u.w.has<eui::IgnorePointer>(e));
    // The alpha runs through 0.55, 0.65, 0.75 and 0.85 in step with the picture, while the width
    // runs through 36, 46 and 56 on its own cycle of three.
    EXPECT_FLOAT_EQ(u.w.get<eui::ImageNode>(e)->tint.a, 0.55f + 0.1f * float(j % 4));
  }
  for (const auto& pic : pictures) EXPECT_TRUE(images.get(pic)) << "drawn by ui_pictures into the build's assets";
}

TEST(Screens, AMissingPictureShowsTheDefaultImage) {
  bvtest::TempDir empty;  // no ui/ folder, no fonts
  UiWorld u(true, empty.path());
  // Loading a missing file still gives a handle that can be compared; the failure shows only when
  // get returns no image data for it.
  const eui::ImageHandle logo = u.res<eui::Images>().load("ui/logo.png");
  EXPECT_EQ(u.res<eui::Images>().get(logo), nullptr) << "an empty image draws nothing";
  size_t logo_nodes = 0;
  u.w.each<eui::ImageNode>([&](ecs::Entity, eui::ImageNode& img) { logo_nodes += img.image == logo; });
  // The node is built all the same, so the layout does not depend on the picture being there.
  EXPECT_EQ(logo_nodes, 1u);
  // The menu still works on it.
  ui_update(u.w);
  EXPECT_EQ(u.text(txt::PageTitle), "EINZELSPIELER");
}

TEST(Screens, TheMenuCardItems) {
  UiWorld u;
  std::vector<ecs::Entity> items;
  u.w.each<MenuItem>([&](ecs::Entity e, MenuItem&) { items.push_back(e); });
  ASSERT_EQ(items.size(), kMenuItems.size());
  // Button i is compared with entry i of kMenuItems, so the items must be built in the table's
  // order.
  for (size_t i = 0; i < items.size(); ++i) {
    const UiButton b = *u.w.get<UiButton>(items[i]);
    EXPECT_EQ(b.code, kMenuItems[i].code);
    EXPECT_EQ(b.arg, kMenuItems[i].arg);
    // The first text below the button is its number, running on over the groups.
    const ecs::Entity line = u.w.get<ecs::Children>(items[i])->list[0];
    const ecs::Entity number = u.w.get<ecs::Children>(line)->list[0];
    EXPECT_EQ(u.w.get<eui::Text>(number)->value, std::to_string(i + 1) + ".");
  }
  size_t tagged = 0;
  u.w.each<UiText, eui::Text>([&](ecs::Entity, UiText& t, eui::Text& text) {
    if (t.kind != txt::Updates) return;
    ++tagged;
    EXPECT_EQ(text.value, "UPDATES");
  });
  EXPECT_EQ(tagged, 1u) << "only the UPDATES label is rewritten";
  EXPECT_FALSE(u.shown_panel(pane::ResumeRow));
  EXPECT_EQ(u.text(txt::Version), "");
}

TEST(Screens, PagesSetUpAndBarPool) {
  UiWorld u;
  for (ecs::Entity e : u.panels(pane::MenuPage)) EXPECT_FALSE(u.displayed(e)) << "every page starts hidden";
  // The set-up is a separate panel, checked below, and so does not count among the pages.
  EXPECT_EQ(u.panels(pane::MenuPage).size(), 3u) << "campaign, LAN and controls; single player is the set-up";
  EXPECT_EQ(u.panels(pane::SlotRow).size(), 8u);
  EXPECT_EQ(u.panels(pane::SlotSwatch).size(), 8u);
  EXPECT_EQ(u.panels(pane::FactionCard).size(), 3u);
  EXPECT_FALSE(u.shown_panel(pane::SetupPanel));
  EXPECT_EQ(u.text(txt::PageTitle), "");
  // The buttons for found games are a fixed pool of eight, built hidden. Index 8 is the first one
  // past it and must not exist.
  for (uint64_t i = 0; i < 8; ++i) EXPECT_FALSE(u.button_visible({act::JoinFound, 0, i})) << i;
  EXPECT_TRUE(u.button({act::JoinFound, 0, 8}).is_null());
  // Fifteen missions on three cards.
  for (uint64_t c = 0; c < 3; ++c)
    for (uint64_t m = 0; m < 5; ++m) EXPECT_FALSE(u.button({act::PickMission, 0, c, m}).is_null());
  EXPECT_EQ(u.text(txt::CampaignTitle, 1), std::string(campaign::campaigns()[1].title));

  // The faction descriptions are one paragraph each.
  size_t descriptions = 0;
  // Each description is recognised by a word of its own. A text with several of these words would
  // count once, so the total of 3 needs three separate texts, and a line break in one would mean
  // it had been split.
  u.w.each<eui::Text>([&](ecs::Entity, eui::Text& t) {
    if (t.value.find("Schutzzauber") != std::string::npos || t.value.find("Wurfwaffen") != std::string::npos ||
        t.value.find("Bienenhüterinnen") != std::string::npos) {
      ++descriptions;
      EXPECT_EQ(t.value.find('\n'), std::string::npos) << t.value;
    }
  });
  EXPECT_EQ(descriptions, 3u);

  // 160 bar slots, each with tracks for rows 1, 0, 2 of 4, 7 and 5 px, each with one fill.
  std::vector<ecs::Entity> slots;
  u.w.each<BarSlot>([&](ecs::Entity e, BarSlot&) { slots.push_back(e); });
  ASSERT_EQ(slots.size(), 160u);
  for (size_t s = 0; s < slots.size(); ++s) {
    // Slots are numbered in building order from 0, so the position in the list can be checked
    // against the stored number.
    EXPECT_EQ(u.w.get<BarSlot>(slots[s])->slot, s);
    const auto& tracks = u.w.get<ecs::Children>(slots[s])->list;
    ASSERT_EQ(tracks.size(), 3u);
    // The tracks are children in this order, so the tag is not the position: row 0, the 7 px one,
    // is the second child. Code that needs a certain row has to go by the tag.
    const uint8_t rows[3] = {1, 0, 2};
    const float heights[3] = {4, 7, 5};
    for (size_t r = 0; r < 3; ++r) {
      EXPECT_EQ(u.w.get<BarTrack>(tracks[r])->row, rows[r]);
      EXPECT_EQ(u.w.get<eui::Node>(tracks[r])->height, eui::px(heights[r]));
      const auto& fills = u.w.get<ecs::Children>(tracks[r])->list;
      ASSERT_EQ(fills.size(), 1u);
      // The fill repeats the slot and row of its track, so it can be matched to its bar without
      // walking up to its parents.
      EXPECT_EQ(u.w.get<BarFill>(fills[0])->slot, s);
      EXPECT_EQ(u.w.get<BarFill>(fills[0])->row, rows[r]);
    }
  }
}

}  // namespace
}  // namespace brunvalder::ui
