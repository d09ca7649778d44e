// The widths of the game set-up's cycling buttons and the LAN lobby's
// internet switch.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/ui/text_layout.h"
#include "engine/ui/ui.h"
#include "maps/map_list.h"
#include "ui/components.h"
#include "ui/menu_display.h"
#include "ui/setup_texts.h"

namespace brunvalder::ui {

namespace {

namespace eui = engine::ui;

// The widest of the texts in a style, on one line.
float widest(eui::Fonts& fonts, const eui::TextStyle& style, float line_height, const std::vector<std::string>& texts) {
  // Each text is shaped on its own without wrapping; an empty list gives 0.
  float w = 0.0f;
  for (const std::string& t : texts) {
    const eui::TextSection section{t, style.font, style.size};
    w = std::max(w, eui::shape_text(fonts, std::span(&section, 1), line_height, eui::LineBreak::NoWrap, std::nullopt)
                        .size.w);
  }
  return w;
}

std::vector<std::string> map_texts(const std::vector<maps::MapDef>& maps) {
  std::vector<std::string> out;
  for (const maps::MapDef& m : maps) out.push_back(map_button_text(m.name));
  return out;
}

}  // namespace

// Sets each cycling button's minimum width to that of its widest possible label, so stepping
// through the values does not shift its neighbours. Repeated calls are cheap, as finished buttons
// are skipped by their key.
void hold_cycle_widths(ecs::World& w) {
  auto* fonts = &w.resource<eui::Fonts>();
  const auto* list = &w.resource<maps::MapList>();
  size_t key = list->maps.size();
  // Mixes the count and the names in order, so that adding, renaming or reordering maps leads to a
  // new measurement.
  for (const maps::MapDef& m : list->maps) key = key * 31 + std::hash<std::string>{}(m.name);
  w.each<UiButton, CycleWidth, eui::Node>([&](ecs::Entity e, UiButton& b, CycleWidth& held, eui::Node& node) {
    // Storing key + 1 keeps an empty list, whose key is 0, distinct from a held key of 0.
    if (held.key == key + 1) return;
    const auto* children = w.get<ecs::Children>(e);
    const eui::Text* label = children && !children->list.empty() ? w.get<eui::Text>(children->list[0]) : nullptr;
    // Returns without storing the key, so the button is tried again on the next call.
    if (!label || !fonts->loaded(label->style.font)) return;
    std::vector<std::string> texts;
    if (b.code == act::NextMap)
      texts = map_texts(list->maps);
    else if (b.code == act::MapSize)
      texts = size_button_texts();
    else if (b.code == act::InternetToggle)
      texts = internet_button_texts();
    else
      texts = ai_button_texts();
    // With 16 pixels of padding and 1 of border per side the frame is 34; a text 120.3 wide then
    // gives a minimum of 155.
    const float frame = node.padding.left.value + node.padding.right.value + node.border.left.value +
                        node.border.right.value;
    node.min_width = eui::px(std::ceil(widest(*fonts, label->style, label->line_height, texts) + frame));
    held.key = key + 1;
  });
}

}  // namespace brunvalder::ui
