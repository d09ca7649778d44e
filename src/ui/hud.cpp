// The in-game screen below the HUD root: the player list, the top bar with
// the resources, the clock and the MENÜ, OPTIONEN, HILFE and PAUSE buttons,
// the mission goal, the message line, the help panel, the pause banner, the
// drag box and the right-hand side panel (hud_side_panel.cpp).
#include "ui/hud.h"

#include "hud_geometry/hud_geometry.h"
#include "ui/components.h"
#include "ui/players_overlay.h"
#include "ui/palette.h"
#include "ui/screens.h"

namespace brunvalder::ui {

namespace {

// Builds the HUD's node tree below a given root and leaves the changing contents to the refresh. A
// Spawner stands for a parent: node() creates a child and returns its entity, and under() gives a
// Spawner for that entity. The tags attached here are the link to the later passes: text_pass
// finds texts by their UiText code, panel_pass finds boxes by their UiNode code and index, and a
// UiButton carries its action code. build_hud places its boxes absolutely under the root, so none
// pushes another aside; only the goal box and the player list share a column.
void build_top_bar(const Spawner& root, ScreenFonts fonts) {
  eui::Node bar = row(34);
  bar.position = eui::PositionType::Absolute;
  bar.left = eui::px(0);
  bar.top = eui::px(0);
  bar.width = eui::pct(100);
  bar.height = eui::px(kTopBarHeight);
  bar.align_items = eui::Align::Center;
  bar.justify_content = eui::Justify::Center;
  bar.border = eui::Sides::only_bottom(eui::px(1));
  const Spawner b = root.under(root.node(bar, eui::BackgroundColor{kPanelBg}, eui::BorderColor{accent(0.5f)}));

  // Absolute, so the title takes no part in the bar's centring: only the resource groups and the
  // clock are centred. The text stays empty outside the showcase.
  eui::Node title;
  title.position = eui::PositionType::Absolute;
  title.left = eui::px(14);
  b.text("", style(fonts.bold, 14, accent(1.0f)), title, UiText{txt::ShowTitle});

  // A pair of text codes. The labels are filled by text_pass like the values, because the word for
  // supply depends on the player's faction.
  struct Group {
    uint64_t label, value;
  };
  for (const Group g : {Group{txt::GoldLabel, txt::Gold}, Group{txt::OilLabel, txt::Oil},
                        Group{txt::SupplyLabel, txt::Supply}}) {
    eui::Node n = row(8);
    n.align_items = eui::Align::Center;
    const Spawner s = b.under(b.node(n, UiNode{pane::MatchBar}));
    s.text("", style(fonts.regular, 13, kDimText), {}, UiText{g.label});
    s.text("0", style(fonts.bold, 17, accent(1.0f)), {}, UiText{g.value});
  }
  eui::Node clock = row(8);
  clock.align_items = eui::Align::Center;
  const Spawner c = b.under(b.node(clock, UiNode{pane::MatchBar}));
  c.text("Zeit", style(fonts.regular, 13, kDimText));
  // Shows 00:00 until the first refresh writes the match time; the label beside it has no tag and
  // stays fixed.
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
    // The pause button shares the tag of the resource groups and the clock, so whatever acts on
    // MatchBar reaches it too. The other three buttons stay outside that group.
    if (code == act::Pause) bg.world().insert(button, UiNode{pane::MatchBar});
    bg.under(button).text(label, style(fonts.bold, 12, accent(1.0f)));
  }
}

// Sets no position of its own: build_hud passes the corner column as root, and the panel flows
// below the goal box.
void build_player_panel(const Spawner& root, ScreenFonts fonts) {
  eui::Node panel = column(3);
  panel.padding = sides(9, 9, 7, 7);
  panel.border = all_sides(1);
  const Spawner p = root.under(root.node(panel, eui::BackgroundColor{Color::srgba(0.02f, 0.02f, 0.03f, 0.62f)},
                                         eui::BorderColor{accent(0.3f)}, UiNode{pane::PlayerPanel}));
  p.text("SPIELER", style(fonts.bold, 10, kDimText));
  for (uint64_t i = 0; i < kPlayerRows; ++i) {
    // All kPlayerRows rows are created up front and start hidden; the index i ties a row to its
    // swatch, name and info.
    eui::Node r = hidden(row(7));
    r.align_items = eui::Align::Center;
    const Spawner s = p.under(p.node(r, UiNode{pane::PlayerRow, 0, i}));
    eui::Node swatch;
    swatch.width = eui::px(12);
    swatch.height = eui::px(12);
    swatch.border = all_sides(1);
    // White is only the starting colour. The swatch and the two texts use their own tag types
    // instead of UiText, so text_pass does not touch them.
    s.node(swatch, eui::BackgroundColor{Color::linear(1, 1, 1)}, eui::BorderColor{Color::srgba(0, 0, 0, 0.8f)},
           PlayerSwatch{i});
    s.text("", style(fonts.bold, 13, Color::linear(1, 1, 1)), {}, PlayerName{i});
    s.text("", style(fonts.regular, 11, kDimText), {}, PlayerInfo{i});
  }
}

}  // namespace

void build_hud(ScreenFonts fonts, eui::ImageHandle minimap, const Spawner& root) {
  // The top left corner stacks the mission goal over the player list, so
  // that in a campaign mission the two never cover each other.
  eui::Node corner = column(8);
  corner.position = eui::PositionType::Absolute;
  corner.left = eui::px(10);
  corner.top = eui::px(48);
  corner.align_items = eui::Align::Start;
  const Spawner left = root.under(root.node(corner));
  build_top_bar(root, fonts);

  eui::Node goal;
  goal.max_width = eui::px(420);
  goal.padding = sides(10, 10, 6, 6);
  goal.border = eui::Sides::only_left(eui::px(3));
  // Created before the player panel because a column stacks its children in order of creation,
  // which puts the goal on top. Its text can follow later, since it hangs below goal_box and not
  // in the column.
  const ecs::Entity goal_box = left.node(goal, eui::BackgroundColor{Color::srgba(0, 0, 0, 0.55f)},
                                         eui::BorderColor{accent(1.0f)}, UiNode{pane::GoalBox});
  build_player_panel(left, fonts);
  left.under(goal_box).text("", style(fonts.bold, 13, Color::srgba(1.0f, 0.88f, 0.6f, 1.0f)), {},
                            UiText{txt::MissionGoal});

  // Spans from the left edge to the side panel, so that centring its content centres the message
  // over the visible part of the game view.
  eui::Node message;
  message.position = eui::PositionType::Absolute;
  message.left = eui::px(0);
  message.right = eui::px(kSidePanelWidth);
  message.top = eui::px(54);
  message.justify_content = eui::Justify::Center;
  root.under(root.node(message, UiNode{pane::MessageLine}))
      .text("", style(fonts.bold, 16, Color::srgba(1.0f, 0.85f, 0.5f, 1.0f)), {}, UiText{txt::Message});

  eui::Node help = hidden({});
  help.position = eui::PositionType::Absolute;
  help.right = eui::px(kSidePanelWidth + 10.0f);  // 10 px left of the side panel
  help.top = eui::px(48);
  help.width = eui::px(380);
  help.padding = all_sides(14);
  help.border = all_sides(1);
  const ecs::Entity help_panel =
      root.node(help, eui::BackgroundColor{kPanelBg}, eui::BorderColor{accent(0.6f)}, UiNode{pane::HelpPanel});
  root.under(help_panel).text(kGameHelpText, style(fonts.regular, 14, kLightText));

  // The banner's text is fixed, so only its visibility has to change during a match.
  eui::Node pause = hidden({});
  pause.position = eui::PositionType::Absolute;
  pause.top = eui::pct(40);
  pause.width = eui::pct(100);
  // Centred over the 3D view, clear of the side panel and the help panel.
  pause.padding = eui::Sides::only_right(eui::px(kSidePanelWidth));
  pause.justify_content = eui::Justify::Center;
  root.under(root.node(pause, UiNode{pane::PauseBanner})).text("PAUSE", style(fonts.bold, 48, accent(1.0f)));

  // Gets neither offsets nor a size here; both have to be set through the DragBox tag when the box
  // is shown.
  eui::Node drag = hidden({});
  drag.position = eui::PositionType::Absolute;
  drag.border = all_sides(1);
  root.node(drag, eui::BackgroundColor{Color::srgba(0.5f, 1.0f, 0.6f, 0.08f)},
            eui::BorderColor{Color::srgba(0.5f, 1.0f, 0.6f, 1.0f)}, UiNode{pane::DragBox});

  build_side_panel(root, fonts, minimap);
}

}  // namespace brunvalder::ui
