// The command card's looks and its button and picture passes.
#include "ui/card_display.h"

#include "engine/ui/gl/ui_plugin.h"
#include "engine/ui/ui.h"
#include "ui/components.h"
#include "ui/menu_display.h"
#include "ui/palette.h"
#include "util/numeric.h"
#include "util/utf8.h"

namespace brunvalder::ui {

namespace {

constexpr Color kCostColour = Color::srgba(1.0f, 0.82f, 0.48f, 1.0f);
constexpr Color kCostShort = Color::srgba(1.0f, 0.4f, 0.35f, 1.0f);

}  // namespace

std::vector<input::CardSlot> card_of_twenty(std::vector<input::CardSlot> card) {
  card.resize(kCardSlots);
  return card;
}

CostLine cost_line(const input::CardSlot& slot, const Player& player) {
  if (!slot || !(slot->gold > 0.0f)) return {"", kCostColour};
  std::string text = fixed_text(slot->gold, 0);
  if (slot->oil > 0.0f) text += " · " + fixed_text(slot->oil, 0) + " Ketchup-Öl";
  if (slot->supply != 0) text += " · " + std::to_string(slot->supply) + "▲";
  const bool short_of = player.gold < slot->gold || player.oil < slot->oil;
  return {std::move(text), short_of ? kCostShort : kCostColour};
}

CardLook card_look(const input::CardButton& entry, Faction local) {
  CardLook look;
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
    if (set.contains(picture)) return {picture, white(entry.blocked ? 0.35f : 1.0f)};
    return {icons::IconKey::glyph(n), faction_colour(local, entry.blocked ? 0.3f : 1.0f)};
  }
  return {icons::IconKey{c, n, f}, faction_colour(local, entry.blocked ? 0.3f : 1.0f)};
}

std::string hotkey_text(const input::CardSlot& slot) {
  std::string out;
  if (slot) utf8::append(out, slot->hotkey);
  return out;
}

void draw_card_slots(ecs::World& world, const std::vector<input::CardSlot>& card, Faction local) {
  const auto* set = world.try_resource<icons::Icons>();
  for (ecs::Entity e : world.query<UiButton>().entities()) {
    const UiButton b = *world.get<UiButton>(e);
    if (b.code != act::CardEntry) continue;
    const input::CardSlot* slot = b.idx < card.size() ? &card[b.idx] : nullptr;
    set_visible(world, e, slot && *slot);
    if (!slot || !*slot) continue;
    const CardLook look = card_look(**slot, local);
    if (auto* bg = world.get<eui::BackgroundColor>(e)) bg->color = look.background;
    if (auto* border = world.get<eui::BorderColor>(e)) border->color = look.border;
  }
  if (!set) return;
  world.each<UiImg, eui::ImageNode>([&](ecs::Entity, UiImg& tag, eui::ImageNode& img) {
    if (tag.kind != img::CardIcon || tag.idx >= card.size() || !card[tag.idx]) return;
    const CardIcon icon = card_icon(*card[tag.idx], *set, local);
    const icons::ImageHandle* picture = set->find(icon.key);
    img.external = picture ? eui::ui_image_key(world, *picture) : 0;
    img.tint = icon.tint;
  });
}

}  // namespace brunvalder::ui
