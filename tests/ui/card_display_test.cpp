// The command card's display: twenty slots, cost lines and their colour,
// button looks, pictures, and the pass over the side panel's buttons.
#include <gtest/gtest.h>

#include "engine/ui/gl/ui_plugin.h"
#include "ui/card_display.h"
#include "ui/palette.h"
#include "ui_fixture.h"

namespace brunvalder::ui {
namespace {

namespace eui = engine::ui;
using input::CardButton;
using input::CardSlot;

CardButton entry(float gold, float oil = 0, uint32_t supply = 0) {
  CardButton b;
  b.label = "Landsknecht";
  b.hotkey = U'L';
  b.gold = gold;
  b.oil = oil;
  b.supply = supply;
  return b;
}

TEST(CardDisplay, CostLines) {
  const Color normal = Color::srgba(1.0f, 0.82f, 0.48f), short_of = Color::srgba(1.0f, 0.4f, 0.35f);
  Player rich;
  rich.gold = 500;
  rich.oil = 100;
  Player no_oil = rich;
  no_oil.oil = 10;
  const struct {
    const char* what;
    CardSlot slot;
    Player player;
    const char* text;
    Color colour;
  } cases[] = {
      {"gold only", entry(75), rich, "75", normal},
      {"gold, oil and supply", entry(150, 50, 2), rich, "150 · 50 Ketchup-Öl · 2▲", normal},
      {"supply without oil", entry(60, 0, 1), rich, "60 · 1▲", normal},
      {"affordable in gold, not in Ketchup-Öl", entry(150, 50, 2), no_oil, "150 · 50 Ketchup-Öl · 2▲", short_of},
      {"too little gold", entry(600), rich, "600", short_of},
      {"oil but no gold shows no cost line", entry(0, 50), rich, "", normal},
      {"an empty slot", std::nullopt, rich, "", normal},
      {"rounded", entry(74.6f), rich, "75", normal},
  };
  for (const auto& c : cases) {
    const CostLine line = cost_line(c.slot, c.player);
    EXPECT_EQ(line.text, c.text) << c.what;
    EXPECT_EQ(line.colour, c.colour) << c.what;
  }
}

TEST(CardDisplay, LooksAndPictures) {
  CardButton b = entry(50);
  EXPECT_EQ(card_look(b, 1).background, white(0.05f));
  EXPECT_EQ(card_look(b, 1).border, faction_colour(1, 0.6f));
  b.blocked = true;
  EXPECT_EQ(card_look(b, 1).background, white(0.02f));
  EXPECT_EQ(card_look(b, 1).border, faction_colour(1, 0.2f));
  b.active = true;
  EXPECT_EQ(card_look(b, 1).background, faction_colour(1, 0.3f));

  engine::render::Assets<engine::render::Image> store;
  icons::Icons set;
  set.insert(icons::IconKey::thumbnail(2, 1), store.add(engine::render::Image{}));
  const struct {
    const char* what;
    std::array<uint8_t, 3> icon;
    bool blocked;
    icons::IconKey key;
    Color tint;
  } cases[] = {
      {"a rendered picture in its own colours", {9, 2, 1}, false, icons::IconKey::thumbnail(2, 1), white(1.0f)},
      {"... greyed when refused", {9, 2, 1}, true, icons::IconKey::thumbnail(2, 1), white(0.35f)},
      {"no rendered picture: the tinted glyph", {9, 3, 1}, false, icons::IconKey::glyph(3), faction_colour(1)},
      {"... at 0.3 when refused", {9, 3, 1}, true, icons::IconKey::glyph(3), faction_colour(1, 0.3f)},
      {"a command picture", {2, 0, 0}, false, icons::IconKey::command(2), faction_colour(1)},
      {"a hero ability", {10, 1, 2}, true, icons::IconKey::hero_ability(1, 2), faction_colour(1, 0.3f)},
  };
  for (const auto& c : cases) {
    CardButton e = entry(0);
    e.icon = c.icon;
    e.blocked = c.blocked;
    const CardIcon icon = card_icon(e, set, 1);
    EXPECT_EQ(icon.key, c.key) << c.what;
    EXPECT_EQ(icon.tint, c.tint) << c.what;
  }
  EXPECT_EQ(hotkey_text(entry(0)), "L");
  EXPECT_EQ(hotkey_text(std::nullopt), "");
}

TEST(CardDisplay, TwentySlotsAlways) {
  std::vector<CardSlot> longer(23, entry(1));
  longer[19]->label = "last";
  const auto cut = card_of_twenty(longer);
  ASSERT_EQ(cut.size(), 20u);
  EXPECT_EQ(cut[19]->label, "last");
  const auto padded = card_of_twenty({entry(1), std::nullopt, entry(2)});
  ASSERT_EQ(padded.size(), 20u);
  EXPECT_TRUE(padded[2]);
  for (size_t i = 3; i < 20; ++i) EXPECT_FALSE(padded[i]) << i;
}

TEST(CardDisplay, ThePassShowsTheEntriesAndKeepsEmptySlotsPictures) {
  UiWorld u;
  engine::render::Assets<engine::render::Image> store;
  icons::Icons set;
  const auto stop = store.add(engine::render::Image{});
  set.insert(icons::IconKey::command(2), stop);
  u.w.insert_resource(std::move(set));
  CardButton s = entry(0);
  s.icon = {2, 0, 0};
  const auto card = card_of_twenty({s, std::nullopt, s});
  draw_card_slots(u.w, card, 2);
  EXPECT_TRUE(u.button_visible({act::CardEntry, 0, 0}));
  EXPECT_FALSE(u.button_visible({act::CardEntry, 0, 1})) << "an empty slot";
  EXPECT_TRUE(u.button_visible({act::CardEntry, 0, 2}));
  for (uint64_t i = 3; i < 20; ++i) EXPECT_FALSE(u.button_visible({act::CardEntry, 0, i})) << i;
  EXPECT_EQ(u.w.get<eui::BorderColor>(u.button({act::CardEntry, 0, 0}))->color, faction_colour(2, 0.6f));

  auto icon = [&](uint64_t i) {
    eui::ImageNode out;
    u.w.each<UiImg, eui::ImageNode>([&](ecs::Entity, UiImg& t, eui::ImageNode& img) {
      if (t.kind == img::CardIcon && t.idx == i) out = img;
    });
    return out;
  };
  EXPECT_EQ(icon(0).external, stop.id());
  EXPECT_EQ(icon(0).tint, faction_colour(2));
  // The slot empties: hidden, its picture left as it was.
  draw_card_slots(u.w, card_of_twenty({}), 2);
  EXPECT_FALSE(u.button_visible({act::CardEntry, 0, 0}));
  EXPECT_EQ(icon(0).external, stop.id());
}

}  // namespace
}  // namespace brunvalder::ui
