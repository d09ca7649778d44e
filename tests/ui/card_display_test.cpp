// The command card's display: twenty slots, cost lines and their colour,
// button looks, pictures, and the pass over the side panel's buttons.
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/gl/ui_plugin.h"
#include "engine/ui/text_layout.h"
#include "input/card.h"
#include "input/card_texts.h"
#include "input/selection.h"
#include "settings/keys.h"
#include "sim/abilities.h"
#include "sim/commands.h"
#include "sim/spawn.h"
#include "sim/tables.h"
#include "ui/card_display.h"
#include "ui/palette.h"
#include "ui_fixture.h"
#include "unit_record.h"

namespace brunvalder::ui {
namespace {

namespace eui = engine::ui;
using input::CardButton;
using input::CardSlot;

// Sets the label, key and costs; the other fields keep their defaults until a test changes them.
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
  // Still has 500 gold, so a cost of 150 gold and 50 oil fails on the oil alone. One missing
  // resource is enough to colour the whole line.
  Player no_oil = rich;
  no_oil.oil = 10;
  // Gold decides whether there is a line at all: an entry costing only oil shows nothing. Amounts
  // are rounded, not cut off, so 74.6 reads as 75.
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
  // blocked is still set, so this also shows that active wins over it for the background.
  b.active = true;
  EXPECT_EQ(card_look(b, 1).background, faction_colour(1, 0.3f));

  engine::render::Assets<engine::render::Image> store;
  icons::Icons set;
  // The set holds this one picture. The icon {9, 2, 1} finds it, while {9, 3, 1} does not and
  // falls back to the glyph for its second number.
  set.insert(icons::IconKey::thumbnail(2, 1), store.add(engine::render::Image{}));
  // Rendered pictures have colours of their own, so they are tinted white and dimmed through its
  // alpha, while glyphs, command and ability pictures take the faction's colour. The last two keys
  // are returned although the set holds neither.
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

// Where two entries of a card share a letter, the card says which key does
// what: workers with the hero show "Heiliges Licht" on R and "Ketchupsiederei"
// on Shift and R ("⇧R"); no two entries of a card show the same key.
TEST(CardDisplay, EveryEntryOfAWorkerAndHeroCardShowsAKeyOfItsOwn) {
  // The letters checked below depend on the key settings, so these are put at their defaults
  // first.
  settings::set_default_keys();
  for (Faction f = 0; f < faction::Count; ++f) {
    SCOPED_TRACE("faction " + std::to_string(f));
    Sim sim;
    sim.players.resize(2);
    sim.players[0].faction = f;
    // The opponent gets the next faction, wrapping round: 0, 1, 2 play against 1, 2, 0.
    sim.players[1].faction = (f + 1) % 3;
    sim.local_player = 0;
    spawn_building(sim, 0, f, kind::Hq, -50, -50, true);
    spawn_building(sim, 0, f, kind::Yard, 50, -50, true);
    const Index w = spawn_unit(sim, 0, f, kind::Worker, 0, 0);
    const Index hero = spawn_unit(sim, 0, f, kind::Hero, 5, 0);
    input::set_selection(sim, {w, hero});
    std::set<std::string> shown;
    size_t entries = 0;
    for (const CardSlot& slot : input::command_card(sim, input::InputState{})) {
      // Empty slots have no key to show, and counting them would upset the comparison at the end.
      if (!slot) continue;
      ++entries;
      shown.insert(hotkey_text(slot));
      if (slot->action == input::CardAction::Ability && slot->param == 0) EXPECT_EQ(hotkey_text(slot), "R");
      if (slot->action == input::CardAction::Build && slot->param == kind::Refinery) EXPECT_EQ(hotkey_text(slot), "⇧R");
      if (slot->action == input::CardAction::Build && slot->param == kind::Turret) EXPECT_EQ(hotkey_text(slot), "⇧T");
    }
    // A set keeps equal texts once, so two entries showing the same key make it smaller than the
    // count: two on "R" among ten entries would give 9.
    EXPECT_EQ(shown.size(), entries);
  }
}

TEST(CardDisplay, TwentySlotsAlways) {
  // Three entries too many, with a mark on the last one that fits. It must still be at index 19,
  // so the surplus is cut from the end.
  std::vector<CardSlot> longer(23, entry(1));
  longer[19]->label = "last";
  const auto cut = card_of_twenty(longer);
  ASSERT_EQ(cut.size(), 20u);
  EXPECT_EQ(cut[19]->label, "last");
  // Gaps count as places: the third entry stays at index 2 and does not move up, since the index
  // is what a pressed button passes on. Indexes 3 to 19 are filled with empty slots.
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
  // Has to go in before the set is moved into the world on the next line.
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

  // Looks the slot's picture up afresh on every call, so it can be used again after the second
  // draw. A slot that is not found gives a default ImageNode.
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
  // The button is hidden, so the old picture is not seen, and emptying a slot needs no change to
  // it.
  EXPECT_EQ(icon(0).external, stop.id());
}

// Every card a faction's player can see: a worker's, a hero's (ready and
// cooling down), each building's with a queue, a construction site's, and the
// research building's at each research tier.
std::vector<std::pair<std::string, Sim>> every_card(Faction f) {
  std::vector<std::pair<std::string, Sim>> out;
  // The common ground for all the cards: two players on different teams, plenty of gold and oil,
  // and a finished Hq and Yard owned by player 0.
  Sim base;
  base.players.resize(2);
  base.players[0].faction = f;
  base.players[0].gold = base.players[0].oil = 5000.0f;
  base.players[1].team = 1;
  base.stats.resize(2);
  for (UnitKind owned : {kind::Hq, kind::Yard}) base.units.push_back(unit_record(0, owned, f));
  // Makes one named case from a copy of base, with u added as the last unit and selected alone.
  // change works on the unit inside the copy, so no case affects the next.
  auto with = [&](std::string name, Unit u, auto&& change) {
    Sim sim = base;
    sim.units.push_back(u);
    // The selection holds indexes into units, so it can only be set once the unit has been added.
    sim.selection = {sim.units.size() - 1};
    change(sim, sim.units.back());
    out.emplace_back(std::move(name), std::move(sim));
  };
  const auto nothing = [](Sim&, Unit&) {};
  with("worker", unit_record(0, kind::Worker, f), nothing);
  with("hero", unit_record(0, kind::Hero, f), nothing);
  with("hero cooling down", unit_record(0, kind::Hero, f), [&](Sim&, Unit& u) {
    // Just under the full cooldown gives the largest number of seconds a label can show: 45
    // seconds would leave 44.99, which rounds up to 45.
    for (uint8_t a = 0; a < 2; ++a) u.ability_cooldown[a] = hero_ability_info(f, a).cooldown - 0.01f;
  });
  for (UnitKind b = kind::Hq; b <= kind::Refinery; ++b) {
    with("building " + std::to_string(b), unit_record(0, b, f), [](Sim&, Unit& u) {
      // Some buildings train nothing, and front() must not be called on their empty list.
      if (!trainable_kinds(u.kind).empty()) u.queue.push_back({trainable_kinds(u.kind).front()});
    });
  }
  // With complete at 0 the turret counts as a construction site and gets that card instead of its
  // own.
  with("construction site", unit_record(0, kind::Turret, f), [](Sim&, Unit& u) { u.complete = 0; });
  // The finished upgrades as bits: none, then bits 0 and 3, then bits 0, 1, 3 and 4. A research is
  // under way in all three cases.
  for (uint32_t upgrades : {0u, 0b1001u, 0b11011u})
    with("research " + std::to_string(upgrades), unit_record(0, kind::Lab, f),
         [&](Sim& sim, Unit& u) {
           sim.players[0].upgrades = upgrades;
           u.researching = true;
         });
  return out;
}

// No card reaches past six rows, so the slots after them give their room to
// the information area while empty, and take it back when they show an entry.
TEST(CardDisplay, TheSlotsBeyondSixRowsTakeRoomOnlyWhenFilled) {
  for (Faction f = 0; f < 3; ++f) {
    auto cards = every_card(f);
    Sim both = cards.front().second;
    // every_card selects a single unit per case, so the mixed selection is built here from a copy
    // of the first one. The two new units are the last in the list.
    both.units.push_back(unit_record(0, kind::Worker, f));
    both.units.push_back(unit_record(0, kind::Hero, f));
    both.selection = {both.units.size() - 2, both.units.size() - 1};
    cards.emplace_back("worker and hero", std::move(both));
    for (const auto& [name, sim] : cards) {
      // The card as command_card returns it, before card_of_twenty pads it; a padded card would
      // have twenty slots whatever it shows.
      const input::Card card = input::command_card(sim, input::InputState{});
      EXPECT_LE(card.size(), kCardSlotsInRows) << faction_name(f) << ", " << name;
    }
  }

  UiWorld u;
  u.res<Phase>() = Phase::Playing;
  ui_update(u.w);  // shows the HUD
  // Draws the card and returns the height of the grid holding the slot buttons. The layout has to
  // run in between, because the height is the one computed last and a changed slot does not alter
  // it by itself.
  const auto grid_height = [&](const std::vector<CardSlot>& card) {
    draw_card_slots(u.w, card, 0);
    eui::update_layout(u.w);
    const ecs::Entity grid = u.w.get<ecs::Parent>(u.button({act::CardEntry, 0, 0}))->entity;
    return u.w.get<eui::ComputedNode>(grid)->h;
  };
  const float six_rows = grid_height(card_of_twenty({entry(1)}));
  // 46 px and a margin of 2 px above and below make 50 px a row, so 300 px in all, even though
  // just one slot is filled.
  EXPECT_FLOAT_EQ(six_rows, 6 * 50.0f) << "rows of 46 px buttons with a margin of 2 px";
  std::vector<CardSlot> full(20, entry(1));
  // At three buttons a row, twenty slots need a seventh row for the last two, which makes 350 px.
  EXPECT_FLOAT_EQ(grid_height(full), 7 * 50.0f);
  EXPECT_TRUE(u.button_visible({act::CardEntry, 0, 19}));
  EXPECT_FLOAT_EQ(grid_height(card_of_twenty({})), six_rows) << "an empty card keeps its six rows";
}

TEST(CardDisplay, EveryLabelOfEveryFactionFitsItsButton) {
  UiWorld u;
  u.res<Phase>() = Phase::Playing;
  const auto box = [&](ecs::Entity e) { return *u.w.get<eui::ComputedNode>(e); };
  const auto parent = [&](ecs::Entity e) { return u.w.get<ecs::Parent>(e)->entity; };
  // Finds the text node by its kind and slot index; the entity stays a default one if there is
  // none.
  const auto text_entity = [&](uint64_t kind, uint64_t i) {
    ecs::Entity found;
    u.w.each<UiText>([&](ecs::Entity e, UiText& t) {
      if (t.kind == kind && t.idx == i) found = e;
    });
    return found;
  };
  for (Faction f = 0; f < 3; ++f) {
    std::set<std::string> seen;
    for (auto& [name, sim] : every_card(f)) {
      SCOPED_TRACE(std::string(faction_name(f)) + ", " + name);
      u.sim() = sim;
      // With the timer at 0 the next ui_update fills the HUD from the sim just put in, instead of
      // leaving the card of the case before.
      u.ui().hud_timer = 0.0f;
      ui_update(u.w);
      eui::update_layout(u.w);
      for (uint64_t i = 0; i < kCardSlots; ++i) {
        const auto& slot = u.ui().card[i];
        if (!slot) continue;
        SCOPED_TRACE(slot->label);
        // Gathers the labels really shown, to be held against the full list of captions at the end
        // of the faction.
        seen.insert(slot->label);
        const ecs::Entity label = text_entity(txt::CardLabel, i), cost = text_entity(txt::CardCost, i);
        // Label and cost line share one column, and the column sits in the button, so two steps up
        // from the text lead to the button's box.
        const ecs::Entity column = parent(label);
        const eui::ComputedNode button = box(parent(column)), col = box(column);
        EXPECT_FLOAT_EQ(col.w, kCardTextWidth);
        for (ecs::Entity e : {label, cost}) {
          const eui::ShapedText* shaped = eui::text_layout(u.w, e);
          ASSERT_NE(shaped, nullptr);
          const eui::Text& text = *u.w.get<eui::Text>(e);
          // The smallest size allowed depends on the text itself, so the floor is asked for with
          // the value shown.
          EXPECT_GE(text.style.size, card_text_floor(text.value)) << text.value;
          for (const eui::TextLine& line : shaped->lines) {
            EXPECT_LE(line.width, col.w + 0.01f) << u.w.get<eui::Text>(e)->value;
            EXPECT_FALSE(line.last_resort) << u.w.get<eui::Text>(e)->value;
          }
        }
        // Label and cost line together at least 1 px inside the border.
        EXPECT_GE(col.y, button.y + 2.0f - 0.01f);
        EXPECT_LE(col.y + col.h, button.y + button.h - 2.0f + 0.01f);
        EXPECT_LE(box(label).h + box(cost).h, kCardTextRoom + 0.01f);

      }
    }
    // Every caption the card can show was among them.
    std::vector<std::string> captions;
    for (input::OrderEntry e : {input::OrderEntry::Attack, input::OrderEntry::Stop, input::OrderEntry::Hold,
                                input::OrderEntry::Patrol, input::OrderEntry::Gather,
                                input::OrderEntry::AbortConstruction, input::OrderEntry::Cancel})
      captions.emplace_back(input::order_entry_text(e).label);
    for (UnitKind k = 0; k < kind::Count; ++k)
      if (k != kind::Drone) captions.emplace_back(unit_name(f, k));
    for (ResearchKind r = 0; r < research::Count; ++r) captions.emplace_back(research_name(f, r));
    // An ability has two captions: its name alone when ready, and the name with the seconds left.
    // The rounded-up cooldown matches because every_card stops 0.01 seconds short of it.
    for (uint8_t a = 0; a < 2; ++a) {
      const std::string ability(input::hero_ability_text(f, a).name);
      captions.push_back(ability);
      captions.push_back(ability + " (" + std::to_string(int(std::ceil(hero_ability_info(f, a).cooldown))) + " s)");
    }
    // Guards the size checks above: a caption that none of the cases brings up was never measured,
    // and would pass unnoticed without this.
    for (const std::string& c : captions) EXPECT_TRUE(seen.count(c)) << faction_name(f) << ": " << c << " not shown";
  }
}

TEST(CardDisplay, LabelsAndCostLinesShrinkOnlyAsFarAsTheyMust) {
  UiWorld u(false);
  auto& fonts = u.res<eui::Fonts>();
  // The sizes follow from measured text widths, so the real fonts are needed, bold for the label
  // and regular for the cost line.
  const eui::FontHandle bold = fonts.load("fonts/DejaVuSans-Bold.ttf"), regular = fonts.load("fonts/DejaVuSans.ttf");
  // The flags say whether a text keeps the full size. Both are sized apart: in the Knochenflicker
  // case only the cost line shrinks, in the Schwerer Schlag case only the label.
  const struct {
    const char* label;
    const char* cost;
    bool label_full, cost_full;
  } cases[] = {
      {"Angriff", "", true, true},
      {"Ölgrube", "85", true, true},
      {"Häuptlingsfeste", "440", false, true},      // one word wider than the column
      {"Schlachtruf (44 s)", "", true, true},        // two lines
      {"Knochenflicker", "195 · 60 Ketchup-Öl · 2▲", true, false},
      {"Schwerer Schlag", "250 · 150 Ketchup-Öl", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const CardTextSizes s = card_text_sizes(fonts, bold, c.label, regular, c.cost);
    // An exact comparison will do, because a text that fits keeps the constant itself.
    EXPECT_EQ(s.label == kCardTextSize, c.label_full) << s.label;
    EXPECT_EQ(s.cost == kCardTextSize, c.cost_full) << s.cost;
    EXPECT_GE(s.label, card_text_floor(c.label));
    EXPECT_GE(s.cost, card_text_floor(c.cost));
  }
}

}  // namespace
}  // namespace brunvalder::ui
