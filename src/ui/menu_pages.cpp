// The menu's pages area: the shared title and subtitle, the campaign page
// (one card per campaign with its missions, and the chosen mission's panel),
// the LAN page (host or search, status, internet switch, found games and the
// address field) and the controls page. The single-player page is the game
// set-up panel, which comes last.
#include <optional>
#include <string>

#include "campaign/campaign.h"
#include "ui/components.h"
#include "ui/palette.h"
#include "ui/screens.h"

namespace brunvalder::ui {

namespace {

// A page panel, hidden until its page is open.
eui::Node page(float gap, std::optional<float> max_width = {}) {
  eui::Node n = hidden(column(gap));
  // Only the controls page passes a limit, 900 px; the campaign and LAN pages leave max_width as
  // column() set it.
  if (max_width) n.max_width = eui::px(*max_width);
  return n;
}

// A green button with a light label.
ecs::Entity green_button(const Spawner& parent, ScreenFonts fonts, float pad_x, float pad_y,
                         std::string label, float size, UiButton action) {
  // The node sets padding but no width, so the button's size follows from its label. The returned
  // entity is the button, not the label under it.
  eui::Node n;
  n.padding = sides(pad_x, pad_x, pad_y, pad_y);
  const ecs::Entity b = parent.button(n, accent(1.0f), Color::transparent(), action);
  parent.under(b).text(std::move(label), style(fonts.bold, size, kButtonLabel));
  return b;
}

// The campaign's index ci goes into the title's marker and into each mission's button and label.
// It must stay the index into campaign::campaigns(), as the page's loop passes it, or a card would
// point at another campaign's missions.
void build_campaign_card(const Spawner& row_s, ScreenFonts fonts, const campaign::Campaign& c, uint64_t ci) {
  eui::Node n = column(5);
  n.width = eui::px(300);
  n.padding = all_sides(12);
  n.border = all_sides(1);
  const Spawner card = row_s.under(
      row_s.node(n, eui::BackgroundColor{kPanelBg}, eui::BorderColor{faction_colour(c.faction, 0.6f)}));

  eui::Node header = row(10);
  header.margin = eui::Sides::only_bottom(eui::px(4));
  header.align_items = eui::Align::Center;
  const Spawner h = card.under(card.node(header));
  eui::Node emblem;
  emblem.width = eui::px(34);
  emblem.height = eui::px(34);
  // Without this a long name beside the emblem could squeeze it below its 34 px.
  emblem.flex_shrink = 0;
  // The image node starts empty; CardEmblem alone tells which faction's picture belongs here.
  h.node(emblem, eui::ImageNode{}, CardEmblem{c.faction});
  const Spawner names = h.under(h.node(column()));
  names.text(std::string(faction_label(c.faction)), style(fonts.bold, 16, faction_colour(c.faction)));
  names.text(std::string(c.title), style(fonts.regular, 12, kDimText), {}, UiText{txt::CampaignTitle, ci});

  // The index m counts from 0 and goes into both the button's action and its label's marker, so
  // that press and label mean the same mission. The third mission of the first campaign gets ci 0
  // and m 2, while mission_entry() numbers it 3.
  for (uint64_t m = 0; m < c.missions.size(); ++m) {
    eui::Node b = row();
    b.padding = sides(10, 10, 7, 7);
    b.border = all_sides(1);
    const ecs::Entity button =
        card.button(b, white(0.03f), white(0.10f), UiButton{act::PickMission, 0, ci, m});
    // The label starts empty because its mark and colour depend on the missions already won, which
    // mission_entry() needs and this builder does not have.
    card.under(button).text("", style(fonts.regular, 14, kLightText), {}, UiText{txt::MissionEntry, ci, m});
  }
}

void build_campaign_page(const Spawner& content, ScreenFonts fonts) {
  const Spawner p = content.under(content.node(page(14), UiNode{pane::MenuPage, kPageCampaign}));
  const Spawner cards = p.under(p.node(row(12)));
  const auto table = campaign::campaigns();
  for (uint64_t c = 0; c < table.size(); ++c) build_campaign_card(cards, fonts, table[c], c);

  eui::Node panel = column(8);
  // Three cards of 300 px and two gaps of 12 px make 924 px, so the panel's right edge meets that
  // of the last card. A change to the card width, the row's gap or the number of campaigns has to
  // be carried over here.
  panel.max_width = eui::px(924);
  panel.padding = all_sides(14);
  panel.border = all_sides(1);
  const Spawner mp = p.under(p.node(panel, eui::BackgroundColor{kPanelBg}, eui::BorderColor{accent(0.4f)}));
  // The panel's markers and its start button carry no campaign or mission index, unlike those on
  // the cards: one panel serves whichever mission is chosen.
  mp.text("", style(fonts.bold, 20, accent(1.0f)), {}, UiText{txt::MissionTitle});
  mp.text("", style(fonts.regular, 14, kLightText), {}, UiText{txt::MissionBriefing});
  mp.text("", style(fonts.regular, 13, Color::srgba(1.0f, 0.82f, 0.5f, 1.0f)), {}, UiText{txt::MissionDetails});
  // green_button() takes no margin, so an extra node around it carries the 6 px gap above.
  eui::Node holder;
  holder.margin = eui::Sides::only_top(eui::px(6));
  green_button(mp.under(mp.node(holder)), fonts, 40, 12, "MISSION STARTEN", 18, UiButton{act::StartMission});
}

// A bordered dark button with one empty light text of the given kind, as
// wide as its widest label.
void option_button(const Spawner& parent, ScreenFonts fonts, UiButton action, uint64_t text_kind) {
  eui::Node n;
  n.padding = sides(16, 16, 11, 11);
  n.border = all_sides(1);
  // No width is set on the node itself; the CycleWidth tag marks the button as one whose width is
  // to be held while its text changes.
  const ecs::Entity b = parent.button(n, kPanelBg, accent(0.6f), action, CycleWidth{});
  parent.under(b).text("", style(fonts.bold, 15, kLightText), {}, UiText{text_kind});
}

// The host/search row, the internet row and the join column each carry a pane marker of their own,
// so that they can be shown or hidden separately. The status and local address lines stand outside
// them and are not tied to any of the three.
void build_lan_page(const Spawner& content, ScreenFonts fonts) {
  const Spawner p = content.under(content.node(page(10), UiNode{pane::MenuPage, kPageLan}));
  const Spawner host_row = p.under(p.node(row(12), UiNode{pane::HostOrSearch}));
  green_button(host_row, fonts, 30, 12, "SPIEL ERÖFFNEN", 17, UiButton{act::HostLobby});
  green_button(host_row, fonts, 30, 12, "SPIEL SUCHEN", 17, UiButton{act::SearchLan});

  // lines_high() gets the same 15 as the style, and the address line below does so with 13; keep
  // the pairs equal when a font size changes.
  p.text("", style(fonts.bold, 15, Color::srgba(1.0f, 0.85f, 0.5f, 1.0f)), lines_high(15, 1), UiText{txt::NetStatus});

  eui::Node internet = row(12);
  internet.align_items = eui::Align::Center;
  option_button(p.under(p.node(internet, UiNode{pane::InternetRow})), fonts, UiButton{act::InternetToggle},
                txt::InternetToggle);

  p.text("", style(fonts.regular, 13, Color::srgba(0.75f, 0.80f, 0.90f, 1.0f)), lines_high(13, 1),
         UiText{txt::LocalAddress});

  eui::Node join = column(6);
  // Under flexbox's stretching each button would become as wide as the column; Start keeps it at
  // the width of its own text.
  join.align_items = eui::Align::Start;
  const Spawner j = p.under(p.node(join, UiNode{pane::JoinColumn}));
  j.text("Gefundene Spiele (LAN und Internet):", style(fonts.regular, 13, kDimText));
  // All eight rows are built now and hidden, and a found game is tied to a row by the index i in
  // both button and label. Hiding by visibility keeps their place in the layout, so the address
  // row below does not move when games appear. A ninth game would have no row.
  for (uint64_t i = 0; i < 8; ++i) {
    eui::Node n;
    n.padding = sides(14, 14, 6, 6);
    n.border = all_sides(1);
    const ecs::Entity b =
        j.button(n, kPanelBg, accent(0.6f), UiButton{act::JoinFound, 0, i}, eui::Visibility::Hidden);
    j.under(b).text("", style(fonts.bold, 14, kLightText), {}, UiText{txt::FoundGame, i});
  }
  eui::Node address = row(10);
  address.align_items = eui::Align::Center;
  const Spawner a = j.under(j.node(address));
  a.text("IP des Hosts:", style(fonts.regular, 14, kDimText));
  // A plain node, not a button. Only its minimum width is set, so it stays 180 px wide while the
  // address is empty and can grow with a long one.
  eui::Node box;
  box.min_width = eui::px(180);
  box.padding = sides(10, 10, 6, 6);
  box.border = all_sides(1);
  const ecs::Entity input =
      a.node(box, eui::BackgroundColor{Color::srgba(0, 0, 0, 0.6f)}, eui::BorderColor{accent(0.8f)});
  a.under(input).text("", style(fonts.bold, 15, Color::linear(1, 1, 1, 1)), {}, UiText{txt::HostIp});
  green_button(a, fonts, 30, 12, "VERBINDEN", 17, UiButton{act::Connect});
}

void build_controls_page(const Spawner& content, ScreenFonts fonts) {
  const Spawner p =
      content.under(content.node(page(14, 900.0f), UiNode{pane::MenuPage, kPageControls}));
  // This text is filled through its marker because controls_text() depends on the current key
  // letters; the help text below is constant and written once.
  p.text("", style(fonts.regular, 15, kLightText), {}, UiText{txt::Controls});
  p.text(kGameHelpText, style(fonts.regular, 14, kDimText));
}

}  // namespace

// The order of these calls is the order in the layout: title and hint come first and are shared,
// so each page below has only its own content to build. The preview image is used by the set-up
// panel alone.
void build_menu_pages(const Spawner& content, ScreenFonts fonts, eui::ImageHandle preview) {
  content.text("", style(fonts.bold, 30, Color::srgba(0.95f, 0.95f, 0.90f, 1.0f)), {}, UiText{txt::PageTitle});
  content.text("", style(fonts.regular, 14, kDimText), {}, UiText{txt::PageHint});
  build_campaign_page(content, fonts);
  build_lan_page(content, fonts);
  build_controls_page(content, fonts);
  build_setup_panel(content, fonts, preview);
}

}  // namespace brunvalder::ui
