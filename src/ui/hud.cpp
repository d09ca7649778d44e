// The in-game screen below the HUD root: the top bar with the resources, the
// clock and the MENÜ, OPTIONEN, HILFE and PAUSE buttons, the mission goal,
// the message line, the help panel, the pause banner, the drag box and the
// right-hand side panel with the minimap.
//
// The player list, the side panel's information area and the command card
// are still to come: they join build_hud in their place of the tree (the
// player list first, the two areas after the minimap) and refresh_hud.
#include "ui/hud.h"

#include "ui/components.h"
#include "ui/palette.h"
#include "ui/screens.h"

namespace brunvalder::ui {

namespace {

void build_top_bar(const Spawner& root, ScreenFonts fonts) {
  eui::Node bar = row(34);
  bar.position = eui::PositionType::Absolute;
  bar.left = eui::px(0);
  bar.top = eui::px(0);
  bar.width = eui::pct(100);
  bar.height = eui::px(40);
  bar.align_items = eui::Align::Center;
  bar.justify_content = eui::Justify::Center;
  bar.border = eui::Sides::only_bottom(eui::px(1));
  const Spawner b = root.under(root.node(bar, eui::BackgroundColor{kPanelBg}, eui::BorderColor{accent(0.5f)}));

  eui::Node title;
  title.position = eui::PositionType::Absolute;
  title.left = eui::px(14);
  b.text("", style(fonts.bold, 14, accent(1.0f)), title, UiText{txt::ShowTitle});

  struct Group {
    uint64_t label, value;
  };
  for (const Group g : {Group{txt::GoldLabel, txt::Gold}, Group{txt::OilLabel, txt::Oil},
                        Group{txt::SupplyLabel, txt::Supply}}) {
    eui::Node n = row(8);
    n.align_items = eui::Align::Center;
    const Spawner s = b.under(b.node(n));
    s.text("", style(fonts.regular, 13, kDimText), {}, UiText{g.label});
    s.text("0", style(fonts.bold, 17, accent(1.0f)), {}, UiText{g.value});
  }
  eui::Node clock = row(8);
  clock.align_items = eui::Align::Center;
  const Spawner c = b.under(b.node(clock));
  c.text("Zeit", style(fonts.regular, 13, kDimText));
  c.text("00:00", style(fonts.bold, 17, accent(1.0f)), {}, UiText{txt::Clock});

  eui::Node buttons = row(6);
  buttons.position = eui::PositionType::Absolute;
  buttons.right = eui::px(10);
  const Spawner bg = b.under(b.node(buttons));
  for (auto [label, code] : {std::pair{"MENÜ", act::Menu}, std::pair{"OPTIONEN", act::Settings},
                             std::pair{"HILFE", act::Help}, std::pair{"PAUSE", act::Pause}}) {
    eui::Node n;
    n.padding = sides(10, 10, 5, 5);
    n.border = all_sides(1);
    const ecs::Entity button = bg.button(n, kPanelBg, accent(0.6f), UiButton{code});
    bg.under(button).text(label, style(fonts.bold, 12, accent(1.0f)));
  }
}

void build_side_panel(const Spawner& root, eui::ImageHandle minimap) {
  eui::Node panel = column();
  panel.position = eui::PositionType::Absolute;
  panel.right = eui::px(0);
  panel.top = eui::px(40);
  panel.bottom = eui::px(0);
  panel.width = eui::px(414);
  panel.border = eui::Sides::only_left(eui::px(1));
  const Spawner p = root.under(root.node(panel, eui::BackgroundColor{kPanelBg}, eui::BorderColor{accent(0.5f)}));
  eui::Node map;
  map.width = eui::px(kMinimapSide);
  map.height = eui::px(kMinimapSide);
  map.min_height = eui::px(kMinimapSide);
  map.margin = eui::Sides::only_top(eui::px(10));
  map.flex_shrink = 0;
  map.align_self = eui::Align::Center;
  p.node(map, eui::ImageNode{minimap, Color::white()});
}

}  // namespace

void build_hud(ScreenFonts fonts, eui::ImageHandle minimap, const Spawner& root) {
  build_top_bar(root, fonts);

  eui::Node goal;
  goal.position = eui::PositionType::Absolute;
  goal.left = eui::px(10);
  goal.top = eui::px(48);
  goal.max_width = eui::px(420);
  goal.padding = sides(10, 10, 6, 6);
  goal.border = eui::Sides::only_left(eui::px(3));
  const ecs::Entity goal_box = root.node(goal, eui::BackgroundColor{Color::srgba(0, 0, 0, 0.55f)},
                                         eui::BorderColor{accent(1.0f)}, UiNode{pane::GoalBox});
  root.under(goal_box).text("", style(fonts.bold, 13, Color::srgba(1.0f, 0.88f, 0.6f, 1.0f)), {},
                            UiText{txt::MissionGoal});

  eui::Node message;
  message.position = eui::PositionType::Absolute;
  message.left = eui::px(0);
  message.right = eui::px(414);
  message.top = eui::px(54);
  message.justify_content = eui::Justify::Center;
  root.under(root.node(message))
      .text("", style(fonts.bold, 16, Color::srgba(1.0f, 0.85f, 0.5f, 1.0f)), {}, UiText{txt::Message});

  eui::Node help = hidden({});
  help.position = eui::PositionType::Absolute;
  help.right = eui::px(424);
  help.top = eui::px(48);
  help.width = eui::px(380);
  help.padding = all_sides(14);
  help.border = all_sides(1);
  const ecs::Entity help_panel =
      root.node(help, eui::BackgroundColor{kPanelBg}, eui::BorderColor{accent(0.6f)}, UiNode{pane::HelpPanel});
  root.under(help_panel).text(kGameHelpText, style(fonts.regular, 14, kLightText));

  eui::Node pause = hidden({});
  pause.position = eui::PositionType::Absolute;
  pause.top = eui::pct(40);
  pause.width = eui::pct(100);
  pause.justify_content = eui::Justify::Center;
  root.under(root.node(pause, UiNode{pane::PauseBanner})).text("PAUSE", style(fonts.bold, 48, accent(1.0f)));

  eui::Node drag = hidden({});
  drag.position = eui::PositionType::Absolute;
  drag.border = all_sides(1);
  root.node(drag, eui::BackgroundColor{Color::srgba(0.5f, 1.0f, 0.6f, 0.08f)},
            eui::BorderColor{Color::srgba(0.5f, 1.0f, 0.6f, 1.0f)}, UiNode{pane::DragBox});

  build_side_panel(root, minimap);
}

void refresh_hud(ecs::World& /*world*/) {}

}  // namespace brunvalder::ui
