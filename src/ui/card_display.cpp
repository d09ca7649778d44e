// The command card's looks and its button and picture passes.
#include "ui/card_display.h"

#include <array>
#include <optional>
#include <span>

#include "engine/ui/gl/ui_plugin.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui.h"
#include "ui/components.h"
#include "ui/menu_display.h"
#include "ui/palette.h"
#include "util/numeric.h"
#include "util/utf8.h"

namespace brunvalder::ui {

namespace {

// Turns card slots into colours, icon keys and strings with functions that touch no nodes, and
// writes looks and font sizes into the tagged nodes in two passes. draw_card_slots asks card_look
// and card_icon about the filled slots of the card it is given. fit_card_texts instead reads the
// strings already standing in the label and cost nodes, so these must be up to date before it
// runs. It keeps the nodes it found and the sizes it measured in the CardFit resource between
// calls.
constexpr Color kCostColour = Color::srgba(1.0f, 0.82f, 0.48f, 1.0f);
constexpr Color kCostShort = Color::srgba(1.0f, 0.4f, 0.35f, 1.0f);
constexpr float kTextLineHeight = 1.2f;
constexpr float kSizeStep = 0.25f;

// The height of a text at a size when every line keeps to the column; none when
// a line is too wide or broke at a last-resort place. An empty text takes none.
std::optional<float> fitted_height(eui::Fonts& fonts, eui::FontHandle font, std::string_view text, float size) {
  // Height 0 at every size leaves the whole column to the other text: a label without a cost line
  // is limited by its own height alone.
  if (text.empty()) return 0.0f;
  const eui::TextSection section{text, font, size};
  const eui::ShapedText shaped = eui::shape_text(fonts, std::span(&section, 1), kTextLineHeight,
                                                 eui::LineBreak::WordBoundary, kCardTextWidth);
  for (const eui::TextLine& line : shaped.lines)
    if (line.width > kCardTextWidth + 0.01f || line.last_resort) return std::nullopt;
  return shaped.size.h;
}

// Each slot's label and cost nodes (the HUD is built once), their texts and
// the sizes found for them.
struct CardFit {
  struct Slot {
    ecs::Entity label, cost;
    std::string label_text, cost_text;
    CardTextSizes sizes;
    // Until this is set the stored strings count for nothing, so a slot is measured once even when
    // both its texts are empty.
    bool known = false;
  };
  std::array<Slot, kCardSlots> slots;
  // Set after the first search whatever it found; nodes tagged later are not picked up.
  bool found = false;
};

}  // namespace

std::vector<input::CardSlot> card_of_twenty(std::vector<input::CardSlot> card) {
  card.resize(kCardSlots);
  return card;
}

CostLine cost_line(const input::CardSlot& slot, const Player& player) {
  // Gold decides alone: an entry that costs only oil or supply gets an empty line too.
  if (!slot || !(slot->gold > 0.0f)) return {"", kCostColour};
  std::string text = fixed_text(slot->gold, 0);
  if (slot->oil > 0.0f) text += " · " + fixed_text(slot->oil, 0) + " Ketchup-Öl";
  if (slot->supply != 0) text += " · " + std::to_string(slot->supply) + "▲";
  // Supply does not turn the line red, and having exactly the price is enough. At a cost of 100
  // gold and 50 oil, a player with 100 and 50 sees the normal colour, one with 100 and 49 the red.
  const bool short_of = player.gold < slot->gold || player.oil < slot->oil;
  return {std::move(text), short_of ? kCostShort : kCostColour};
}

CardLook card_look(const input::CardButton& entry, Faction local) {
  CardLook look;
  // Active wins over blocked for the background, while the border below still dims for a blocked
  // entry.
  if (entry.active)
    look.background = faction_colour(local, 0.3f);
  else
    look.background = white(entry.blocked ? 0.02f : 0.05f);
  look.border = faction_colour(local, entry.blocked ? 0.2f : 0.6f);
  return look;
}

CardIcon card_icon(const input::CardButton& entry, const icons::Icons& set, Faction local) {
  const auto [c, n, f] = entry.icon;
  if (c == icons::category::kThumbnail) {
    const icons::IconKey picture = icons::IconKey::thumbnail(n, f);
    // White leaves the picture's own colours alone, so blocking only fades it through alpha.
    if (set.contains(picture)) return {picture, white(entry.blocked ? 0.35f : 1.0f)};
    return {icons::IconKey::glyph(n), faction_colour(local, entry.blocked ? 0.3f : 1.0f)};
  }
  return {icons::IconKey{c, n, f}, faction_colour(local, entry.blocked ? 0.3f : 1.0f)};
}

std::string hotkey_text(const input::CardSlot& slot) {
  std::string out;
  if (!slot) return out;
  if (slot->hotkey_shift) out = "⇧";
  utf8::append(out, slot->hotkey);
  return out;
}

float card_text_floor(std::string_view text) {
  // The search compares UTF-8 bytes. Small umlauts share the first byte with the capitals but
  // differ in the second, so they do not raise the floor.
  for (std::string_view capital : {"Ä", "Ö", "Ü"})
    if (text.find(capital) != std::string_view::npos) return kCardSmallestUmlautText;
  return kCardSmallestText;
}

// Measures both texts at every allowed size, then compares all pairs of sizes, because the two
// share one height and neither can be chosen alone.
CardTextSizes card_text_sizes(eui::Fonts& fonts, eui::FontHandle label_font, std::string_view label,
                              eui::FontHandle cost_font, std::string_view cost) {
  // Heights at each size from the largest down, none where the text does not keep to the width.
  struct Fit {
    float size;
    std::optional<float> height;
  };
  const auto fits = [&](eui::FontHandle font, std::string_view text) {
    std::vector<Fit> out;
    // Runs 10, 9.75 and so on down to the floor: 11 sizes for a floor of 7.5, 7 for 8.5. The small
    // tolerance keeps the floor itself in the range.
    for (float size = kCardTextSize; size >= card_text_floor(text) - 0.001f; size -= kSizeStep)
      out.push_back({size, fitted_height(fonts, font, text, size)});
    return out;
  };
  const std::vector<Fit> labels = fits(label_font, label), costs = fits(cost_font, cost);
  // Pairs compare by their first member, then the second: label 8.5 with cost 9 ranks (8.5, 8.5)
  // and beats label 10 with cost 8, which ranks (8, 10).
  const auto rank = [](const CardTextSizes& s) { return std::pair(std::min(s.label, s.cost), s.label); };
  // The larger room is tried only when no pair fits the smaller one. Heights of 30 and 10 need 40,
  // so that pair is refused at 38 if any smaller pair fits there.
  for (float room : {kCardTextHeight, kCardTextRoom}) {
    std::optional<CardTextSizes> best;
    for (const Fit& l : labels)
      for (const Fit& c : costs) {
        if (!l.height || !c.height || *l.height + *c.height > room + 0.01f) continue;
        const CardTextSizes found{l.size, c.size};
        // Equal ranks keep the earlier pair. As costs run from large to small, the larger cost
        // size stays when only the cost differs.
        if (!best || rank(found) > rank(*best)) best = found;
      }
    if (best) return *best;
  }
  return {card_text_floor(label), card_text_floor(cost)};
}

void fit_card_texts(ecs::World& world) {
  auto* fonts = &world.resource<eui::Fonts>();
  if (!world.try_resource<CardFit>()) world.insert_resource(CardFit{});
  auto& fit = world.resource<CardFit>();
  if (!fit.found) {
    world.each<UiText, eui::Text>([&](ecs::Entity e, UiText& tag, eui::Text&) {
      // The index comes from the tag, so it is checked before it reaches the fixed array.
      if (tag.idx >= kCardSlots) return;
      if (tag.kind == txt::CardLabel) fit.slots[tag.idx].label = e;
      if (tag.kind == txt::CardCost) fit.slots[tag.idx].cost = e;
    });
    fit.found = true;
  }
  for (CardFit::Slot& slot : fit.slots) {
    auto* label = slot.label.is_null() ? nullptr : world.get<eui::Text>(slot.label);
    auto* cost = slot.cost.is_null() ? nullptr : world.get<eui::Text>(slot.cost);
    if (!label || !cost) continue;
    if (!slot.known || slot.label_text != label->value || slot.cost_text != cost->value) {
      slot.label_text = label->value;
      slot.cost_text = cost->value;
      slot.sizes = card_text_sizes(*fonts, label->style.font, label->value, cost->style.font, cost->value);
      slot.known = true;
    }
    // Written on every call, also when the sizes come from the cache.
    label->style.size = slot.sizes.label;
    cost->style.size = slot.sizes.cost;
  }
}

void draw_card_slots(ecs::World& world, const std::vector<input::CardSlot>& card, Faction local) {
  const icons::Icons& set = world.resource<icons::Icons>();
  for (ecs::Entity e : world.query<UiButton>().entities()) {
    const UiButton b = *world.get<UiButton>(e);
    if (b.code != act::CardEntry) continue;
    // An index past the end of a shorter card is treated like an empty slot.
    const input::CardSlot* slot = b.idx < card.size() ? &card[b.idx] : nullptr;
    set_visible(world, e, slot && *slot);
    if (b.idx >= kCardSlotsInRows)
      if (auto* node = world.get<eui::Node>(e)) set_display(*node, slot && *slot);
    if (!slot || !*slot) continue;
    const CardLook look = card_look(**slot, local);
    if (auto* bg = world.get<eui::BackgroundColor>(e)) bg->color = look.background;
    if (auto* border = world.get<eui::BorderColor>(e)) border->color = look.border;
  }
  world.each<UiImg, eui::ImageNode>([&](ecs::Entity, UiImg& tag, eui::ImageNode& img) {
    if (tag.kind != img::CardIcon || tag.idx >= card.size() || !card[tag.idx]) return;
    const CardIcon icon = card_icon(*card[tag.idx], set, local);
    const icons::ImageHandle* picture = set.find(icon.key);
    // A key the set lacks gives 0, so the image does not keep the picture of an earlier entry.
    img.external = picture ? eui::ui_image_key(world, *picture) : 0;
    img.tint = icon.tint;
  });
}

}  // namespace brunvalder::ui
