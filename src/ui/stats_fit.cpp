// The side panel's statistics at the size their room allows.
#include <algorithm>
#include <span>
#include <string>

#include "engine/ui/text_layout.h"
#include "engine/ui/ui.h"
#include "ui/components.h"
#include "ui/hud.h"

namespace brunvalder::ui {

namespace {

namespace eui = engine::ui;

constexpr float kStatsSize = 14.0f, kStatsSmallest = 11.0f, kSizeStep = 0.25f;

// The statistics text, found once, and the size chosen for its text and room.
struct StatsFit {
  ecs::Entity text;
  std::string fitted;
  float room = -1.0f;
  float size = kStatsSize;
};

// The largest size whose lines fit the room; the smallest when none does.
float fitting_size(eui::Fonts& fonts, const eui::Text& text, float width, float room) {
  for (float size = kStatsSize; size >= kStatsSmallest - 0.001f; size -= kSizeStep) {
    const eui::TextSection section{text.value, text.style.font, size};
    const eui::ShapedText shaped =
        eui::shape_text(fonts, std::span(&section, 1), text.line_height, eui::LineBreak::WordBoundary, width);
    if (shaped.size.h <= room + 0.01f) return size;
  }
  return kStatsSmallest;
}

}  // namespace

void fit_statistics(ecs::World& world) {
  auto* fonts = &world.resource<eui::Fonts>();
  if (!world.try_resource<StatsFit>()) world.insert_resource(StatsFit{});
  auto& fit = world.resource<StatsFit>();
  if (fit.text.is_null())
    world.each<UiText>([&](ecs::Entity e, UiText& tag) {
      if (tag.kind == txt::Stats) fit.text = e;
    });
  auto* text = fit.text.is_null() ? nullptr : world.get<eui::Text>(fit.text);
  const auto* box_parent = text ? world.get<ecs::Parent>(fit.text) : nullptr;
  const auto* area_parent = box_parent ? world.get<ecs::Parent>(box_parent->entity) : nullptr;
  if (!text || !area_parent || !fonts->loaded(text->style.font)) return;
  const auto* box = world.get<eui::ComputedNode>(box_parent->entity);
  const auto* area = world.get<eui::ComputedNode>(area_parent->entity);
  const auto* children = world.get<ecs::Children>(area_parent->entity);
  if (!box || !area || !children || !box->displayed) return;
  // The room of the last layout: the box's height and what the area left free below its last part.
  float bottom = area->content_y();
  for (ecs::Entity c : children->list)
    if (const auto* cn = world.get<eui::ComputedNode>(c); cn && cn->displayed) bottom = std::max(bottom, cn->y + cn->h);
  const float room = box->h + std::max(area->content_y() + area->content_h() - bottom, 0.0f);
  if (fit.fitted != text->value || std::abs(fit.room - room) > 0.5f) {
    fit.fitted = text->value;
    fit.room = room;
    fit.size = fitting_size(*fonts, *text, box->content_w(), room);
  }
  if (text->style.size != fit.size) text->style.size = fit.size;
}

}  // namespace brunvalder::ui
