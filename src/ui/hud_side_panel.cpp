// The HUD's right-hand side panel: the minimap, the information area of the
// selection (portrait, name, bars, statistics, the selection card and the
// production row) and the command card with its tooltip line.
#include "hud_geometry/hud_geometry.h"
#include "ui/card_display.h"
#include "ui/components.h"
#include "ui/palette.h"
#include "ui/screens.h"
#include "ui/selection_panel.h"

namespace brunvalder::ui {

namespace {

constexpr Color kHealthGreen = Color::srgba(0.36f, 1.0f, 0.54f, 1.0f);
constexpr int kDetailLines = 2;

eui::Node sized(eui::Val w, eui::Val h) {
  eui::Node n;
  n.width = w;
  n.height = h;
  return n;
}
eui::Node filling() { return sized(eui::pct(100), eui::pct(100)); }

// A track with its fill: the fill's own tag decides what it shows.
template <class... Tags>
void bar_track(const Spawner& parent, eui::Node track, Color track_bg, eui::Node fill, Color fill_bg, Tags... tags) {
  const ecs::Entity t = parent.node(track, eui::BackgroundColor{track_bg});
  parent.under(t).node(fill, eui::BackgroundColor{fill_bg}, tags...);
}

void build_header(const Spawner& area, ScreenFonts fonts) {
  eui::Node header = row(12);
  header.align_items = eui::Align::Center;
  const Spawner h = area.under(area.node(header));
  eui::Node portrait = sized(eui::px(56), eui::px(56));
  portrait.flex_shrink = 0;  // a long info line wraps beside it, the picture stays whole
  h.node(portrait, eui::ImageNode{}, UiImg{img::Portrait});
  const Spawner names = h.under(h.node(column()));
  names.text("", style(fonts.bold, 19, accent(1.0f)), {}, UiText{txt::InfoName});
  // A selection of many kinds lists them in two lines at most: the card below
  // shows every unit, and the panel keeps its room for it.
  eui::Node detail;
  detail.max_height = eui::px(eui::lines_height(13, kDetailLines));
  detail.clip();
  const Spawner d = names.under(names.node(detail));
  d.text("", style(fonts.regular, 13, kDimText), {}, UiText{txt::InfoDetail});
}

void build_gauges(const Spawner& area) {
  eui::Node gauges = column(3);
  gauges.width = eui::pct(100);
  const Spawner g = area.under(area.node(gauges, UiNode{pane::Gauges}));
  bar_track(g, sized(eui::pct(100), eui::px(7)), white(0.1f), filling(), kHealthGreen, UiNode{pane::HealthFill});
  bar_track(g, sized(eui::pct(100), eui::px(4)), white(0.1f), filling(), accent(1.0f), UiNode{pane::ShieldFill});
}

void build_selection_grid(const Spawner& area) {
  eui::Node grid = hidden(row());
  grid.wrap = eui::FlexWrap::Wrap;
  grid.max_width = eui::pct(100);
  grid.margin = eui::Sides::only_top(eui::px(2));
  grid.row_gap = eui::px(4);
  grid.column_gap = eui::px(4);
  const Spawner g = area.under(area.node(grid, UiNode{pane::SelectionGrid}));
  for (uint64_t i = 0; i < kSelectionSlots; ++i) {
    eui::Node slot = hidden(sized(eui::px(42), eui::px(42)));
    slot.padding = sides(4, 4, 3, 8);
    slot.border = all_sides(1);
    const ecs::Entity b = g.button(slot, white(0.05f), accent(0.45f), UiButton{act::SelectionCard, 0, i},
                                   UiNode{pane::SelectionSlot, 0, i});
    const Spawner s = g.under(b);
    s.node(filling(), eui::ImageNode{}, UiImg{img::SelectionIcon, i});
    eui::Node track = sized(eui::px(34), eui::px(4));
    track.position = eui::PositionType::Absolute;
    track.left = eui::px(3);
    track.bottom = eui::px(2);
    bar_track(s, track, white(0.15f), filling(), kHealthGreen, UiNode{pane::SelectionFill, 0, i});
  }
}

void build_production_row(const Spawner& area) {
  // Hidden with its slots, so that an empty queue takes no room.
  eui::Node r = hidden(row(6));
  r.margin = eui::Sides::only_top(eui::px(4));
  const Spawner p = area.under(area.node(r, UiNode{pane::QueueRow}));
  for (uint64_t i = 0; i < kQueueSlots; ++i) {
    const Spawner slot = p.under(p.node(hidden(column(3)), UiNode{pane::QueueSlot, 0, i}));
    eui::Node box = sized(eui::px(44), eui::px(44));
    box.padding = all_sides(4);
    box.border = all_sides(1);
    const ecs::Entity b = slot.node(box, eui::BackgroundColor{white(0.05f)}, eui::BorderColor{accent(0.5f)});
    slot.under(b).node(filling(), eui::ImageNode{}, UiImg{img::QueueIcon, i});
    bar_track(slot, sized(eui::px(44), eui::px(5)), white(0.12f), sized(eui::pct(0), eui::pct(100)), accent(1.0f),
              UiNode{pane::QueueFill, 0, i});
  }
}

void build_info_area(const Spawner& panel, ScreenFonts fonts) {
  eui::Node n = column(4);
  n.padding = all_sides(12);
  n.flex_grow = 1;
  n.min_height = eui::px(0);
  n.clip();
  const Spawner area = panel.under(panel.node(n));
  build_header(area, fonts);
  build_gauges(area);
  // Where the room runs out the statistics give way (fit_statistics makes
  // them smaller, then their box cuts them), so the selection card and the
  // queue stay whole.
  eui::Node stats;
  stats.clip();
  const Spawner st = area.under(area.node(stats));
  st.text("", style(fonts.regular, 14, kLightText), {}, UiText{txt::Stats});
  build_selection_grid(area);
  build_production_row(area);
}

void build_card_button(const Spawner& grid, ScreenFonts fonts, uint64_t i) {
  eui::Node n = row(4);
  n.width = eui::px(128);
  n.height = eui::px(46);
  n.margin = all_sides(2);
  n.padding = sides(4, 3, 3, 3);
  n.border = all_sides(1);
  n.align_items = eui::Align::Center;
  n.justify_content = eui::Justify::Start;
  const ecs::Entity b = grid.button(n, white(0.04f), accent(0.45f), UiButton{act::CardEntry, 0, i});
  grid.world().insert(b, eui::Visibility::Hidden);
  const Spawner s = grid.under(b);
  eui::Node icon = sized(eui::px(28), eui::px(28));
  icon.flex_shrink = 0;
  s.node(icon, eui::ImageNode{}, UiImg{img::CardIcon, i});
  // The hotkey as a small badge on the icon's lower right corner, so the
  // label keeps the button's whole width. Its right edge stays put (11 px
  // from 24 px into the padding box); "⇧R" grows it over the icon.
  eui::Node badge;
  badge.min_width = eui::px(11);
  badge.height = eui::px(12);
  badge.padding = sides(1, 1, 0, 0);
  badge.position = eui::PositionType::Absolute;
  badge.right = eui::px(128.0f - 2.0f - (24.0f + 11.0f));
  badge.bottom = eui::px(3);
  badge.align_items = eui::Align::Center;
  badge.justify_content = eui::Justify::Center;
  const Spawner k = s.under(s.node(badge, eui::BackgroundColor{Color::srgba(0.0f, 0.0f, 0.0f, 0.72f)}));
  k.text("", style(fonts.bold, 9, accent(1.0f)), {}, UiText{txt::CardKey, i});
  eui::Node texts = column();
  texts.align_items = eui::Align::Start;
  texts.flex_grow = 1;
  texts.min_width = eui::px(0);
  texts.clip();
  const Spawner t = s.under(s.node(texts));
  t.text("", style(fonts.bold, 10, kLightText), {}, UiText{txt::CardLabel, i});
  t.text("", style(fonts.regular, 10, Color::srgba(1.0f, 0.82f, 0.48f, 1.0f)), {}, UiText{txt::CardCost, i});
}

void build_command_area(const Spawner& panel, ScreenFonts fonts) {
  eui::Node n = column();
  n.width = eui::pct(100);
  n.padding = all_sides(7);
  n.border = eui::Sides::only_top(eui::px(1));
  n.flex_shrink = 0;
  const Spawner area = panel.under(panel.node(n, eui::BorderColor{accent(0.3f)}));
  eui::Node tip;
  tip.height = eui::px(30);  // room for a wrapped second line
  area.text("", style(fonts.regular, 12, Color::srgba(1.0f, 0.85f, 0.5f, 1.0f)), tip, UiText{txt::Tooltip});
  eui::Node grid;
  grid.wrap = eui::FlexWrap::Wrap;
  const Spawner g = area.under(area.node(grid));
  for (uint64_t i = 0; i < kCardSlots; ++i) build_card_button(g, fonts, i);
}

}  // namespace

void build_side_panel(const Spawner& root, ScreenFonts fonts, eui::ImageHandle minimap) {
  eui::Node panel = column();
  panel.position = eui::PositionType::Absolute;
  panel.right = eui::px(0);
  panel.top = eui::px(kTopBarHeight);
  panel.bottom = eui::px(0);
  panel.width = eui::px(kSidePanelWidth);
  panel.border = eui::Sides::only_left(eui::px(kSidePanelBorder));
  const Spawner p = root.under(root.node(panel, eui::BackgroundColor{kPanelBg}, eui::BorderColor{accent(0.5f)}));
  eui::Node map = sized(eui::px(kMinimapPx), eui::px(kMinimapPx));
  map.min_height = eui::px(kMinimapPx);
  map.margin = eui::Sides::only_top(eui::px(kMinimapMargin));
  map.flex_shrink = 0;
  map.align_self = eui::Align::Center;
  p.node(map, eui::ImageNode{minimap, Color::white()});
  build_info_area(p, fonts);
  build_command_area(p, fonts);
}

}  // namespace brunvalder::ui
