// The start-up system that builds the whole 2D interface once: fonts, the two
// pictures drawn at run time, and the five root layers (health-bar pool, HUD,
// end-of-match overlay, network leave dialog, main menu).
#include "hud_geometry/hud_geometry.h"
#include "ui/palette.h"
#include "ui/screens.h"
#include "ui/systems.h"
#include "ui/components.h"
#include "ui/hud_texts.h"

namespace brunvalder::ui {

namespace {

// A full-window root layer.
eui::Node root_node(bool displayed) {
  // Absolute layers overlap across the whole window instead of sharing its space. With display
  // off, a layer and everything under it stay out of the layout until the display is switched on.
  eui::Node n;
  n.position = eui::PositionType::Absolute;
  n.width = eui::pct(100);
  n.height = eui::pct(100);
  if (!displayed) n.display = eui::Display::None;
  return n;
}

// Creates kBarSlots slots up front, each a hidden column of three tracks with one fill inside each
// track. Slot index and row number go into the tags, so a bar can be told apart without relying on
// its place among the children.
void build_bar_pool(const Spawner& root) {
  // Rows top to bottom: shield, health, progress.
  struct RowSpec {
    uint8_t row;
    float height;
  };
  // Array order is the order on screen, while row is the number stored in the tags. Shield comes
  // first but carries 1, health sits below it and carries 0. Moving an entry moves the bar and
  // leaves its tag alone.
  constexpr RowSpec kRows[3] = {{1, 4.0f}, {0, 7.0f}, {2, 5.0f}};
  for (uint64_t s = 0; s < kBarSlots; ++s) {
    eui::Node slot = hidden(column(1.0f));
    slot.position = eui::PositionType::Absolute;
    const ecs::Entity slot_e = root.node(slot, BarSlot{s});
    for (const RowSpec& r : kRows) {
      eui::Node track;
      track.width = eui::pct(100);
      track.height = eui::px(r.height);
      track.border = all_sides(1);
      const ecs::Entity t =
          root.under(slot_e).node(track, eui::BackgroundColor{Color::srgba(0, 0, 0, 0.75f)},
                                  eui::BorderColor{Color::srgba(0, 0, 0, 0.9f)}, BarTrack{s, r.row});
      eui::Node fill;
      // The width is a share of the track, so a bar starts full and a value of 50 would fill half
      // of it.
      fill.width = eui::pct(100);
      fill.height = eui::pct(100);
      root.under(t).node(fill, eui::BackgroundColor{white(1.0f)}, BarFill{s, r.row});
    }
  }
}

// A dialog layer's centred panel.
eui::Node dialog_panel(float padding, float gap) {
  // Sets only the layout; the callers add the background and border colours as separate
  // components.
  eui::Node n = column(gap);
  n.align_items = eui::Align::Center;
  n.padding = all_sides(padding);
  n.border = all_sides(1);
  return n;
}

// Works on a copy and centres on both axes, so a single panel under a full-window layer lands in
// the middle of the window.
eui::Node centred(eui::Node n) {
  n.align_items = eui::Align::Center;
  n.justify_content = eui::Justify::Center;
  return n;
}

}  // namespace

// Title and text carry UiText tags, which let them be rewritten later; the button's label has no
// tag and stays as written here.
void build_game_over(const Spawner& root, ScreenFonts fonts) {
  const ecs::Entity panel =
      root.node(dialog_panel(36, 16), eui::BackgroundColor{kPanelBg}, eui::BorderColor{accent(1.0f)});
  const Spawner p = root.under(panel);
  p.text("SIEG", style(fonts.bold, 52, accent(1.0f)), {}, UiText{txt::OverTitle});
  p.text("", style(fonts.regular, 17, kLightText), {}, UiText{txt::OverText});
  eui::Node b;
  b.padding = sides(30, 30, 12, 12);
  const ecs::Entity button =
      p.button(b, accent(1.0f), Color::transparent(), UiButton{act::NewMission});
  p.under(button).text("NEUE MISSION", style(fonts.bold, 17, kButtonLabel));
}

void build_leave_dialog(const Spawner& root, ScreenFonts fonts) {
  const ecs::Entity panel =
      root.node(dialog_panel(30, 14), eui::BackgroundColor{kPanelBg}, eui::BorderColor{accent(1.0f)});
  const Spawner p = root.under(panel);
  p.text("NETZWERKSPIEL", style(fonts.bold, 30, accent(1.0f)));
  // The HUD refresh rewrites it for a host.
  const ecs::Entity message =
      p.text(std::string(leave_dialog_text(false)), style(fonts.regular, 16, kLightText), {}, UiText{txt::LeaveMessage});
  // Spawner::text builds the Text component itself and takes no justification, so it is set
  // afterwards on the entity just spawned.
  p.world().get<eui::Text>(message)->justify = eui::TextJustify::Center;
  const ecs::Entity buttons = p.node(row(14));
  eui::Node b;
  b.padding = sides(30, 30, 12, 12);
  const ecs::Entity back =
      p.under(buttons).button(b, accent(1.0f), Color::transparent(), UiButton{act::DialogBack});
  p.under(back).text("ZURÜCK ZUM SPIEL", style(fonts.bold, 17, kButtonLabel));
  // The same node value serves both buttons. Spawning takes a copy, so a border added at this
  // point reaches only the second button.
  b.border = all_sides(1);
  const ecs::Entity leave =
      p.under(buttons).button(b, kPanelBg, accent(0.7f), UiButton{act::DialogLeave});
  p.under(leave).text("SPIEL VERLASSEN", style(fonts.bold, 17, accent(1.0f)));
}

// The order matters: the font and image stores must exist before anything is loaded or added, and
// the handles must exist before the builders that receive them run.
void setup_ui(ecs::World& world) {
  // Without the window's interface layer (headless runs) the stores are
  // still needed; their files then fail to load and the layer falls back.
  if (!world.has_resource<eui::Fonts>()) world.insert_resource(eui::Fonts{});
  if (!world.has_resource<eui::Images>()) world.insert_resource(eui::Images{});
  auto& fonts = world.resource<eui::Fonts>();
  auto& images = world.resource<eui::Images>();

  const UiFonts ui_fonts{fonts.load("fonts/DejaVuSans.ttf"), fonts.load("fonts/DejaVuSans-Bold.ttf")};
  // This picture starts fully transparent (alpha 0), while the map preview below starts as opaque
  // black (alpha 255).
  const eui::ImageHandle minimap =
      images.add(eui::ImageData::filled(kMinimapPx, kMinimapPx, 0, 0, 0, 0));
  world.insert_resource(MinimapImg{minimap});
  const eui::ImageHandle preview =
      images.add(eui::ImageData::filled(kPreviewSide, kPreviewSide, 0, 0, 0, 255));
  world.insert_resource(MapPreviewImg{"", preview});
  world.insert_resource(ui_fonts);
  // Filled by position, bold before regular, the reverse of the order in which the two files are
  // loaded above.
  const ScreenFonts screen_fonts{ui_fonts.bold, ui_fonts.regular};
  // With a null parent, node() skips set_parent, so what this spawner creates are roots.
  const Spawner top(world, ecs::Entity::null());

  const ecs::Entity bars = top.node(root_node(false), UiNode{pane::Bars});
  build_bar_pool(top.under(bars));

  const ecs::Entity hud = top.node(root_node(false), UiNode{pane::Hud});
  build_hud(screen_fonts, minimap, top.under(hud));

  const ecs::Entity over = top.node(centred(root_node(false)),
                                    eui::BackgroundColor{Color::srgba(0, 0, 0, 0.65f)}, UiNode{pane::GameOver});
  build_game_over(top.under(over), screen_fonts);

  // The menu is spawned after this dialog, so the dialog gets an explicit z-index and its stacking
  // does not depend on spawn order.
  const ecs::Entity leave =
      top.node(centred(root_node(false)), eui::BackgroundColor{Color::srgba(0, 0, 0, 0.55f)},
               eui::GlobalZIndex{40}, UiNode{pane::LeaveDialog});
  build_leave_dialog(top.under(leave), screen_fonts);

  // The one layer displayed from the start; the other four wait with their display off.
  const ecs::Entity menu =
      top.node(root_node(true), eui::BackgroundColor{Color::srgba(0, 0, 0, 0.35f)}, UiNode{pane::Menu});
  build_menu_card(top.under(menu), images, screen_fonts, preview);
}

}  // namespace brunvalder::ui
