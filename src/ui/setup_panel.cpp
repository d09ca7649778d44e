// The game set-up panel, shared by the single-player page and the LAN lobby:
// the three faction cards, the eight player slots with their state, faction
// and team buttons, the map preview with the map, size and computer-strength
// buttons, and the bottom row with the start and lobby buttons.
#include <array>
#include <string>
#include <string_view>

#include "ui/components.h"
#include "ui/palette.h"
#include "ui/screens.h"
#include "ui/setup_texts.h"

namespace brunvalder::ui {

namespace {

// The array below is indexed by faction number, so its order must match the one faction_label and
// faction_colour use.
struct FactionBlurb {
  std::string_view epithet;
  std::string_view description;  // three lines
};

// clang-format off
constexpr std::array<FactionBlurb, 3> kFactionBlurbs = {{
    {"Die Königreiche", "Ausgewogene Truppen in Rüstung.\nSchutzzauber laden sich außerhalb\ndes Kampfes wieder auf."},
    {"Die Stämme",      "Teuer, aber zäh und schlagkräftig.\nKriegsrunen schützen, Wurfwaffen\nreichen weit."},
    {"Das Waldvolk",    "Günstig und flink. Wunden heilen\nvon selbst, Bienenhüterinnen\nführen große Schwärme."},
}};

// The three buttons of a slot row.
struct SlotButton {
  // Ties a button's action to the tag of its label; both are spawned with the same slot index, so
  // a press and the text shown refer to the same slot.
  uint64_t text_kind;
  uint8_t action;
  float width;
};
constexpr std::array<SlotButton, 3> kSlotButtons = {{
    {txt::SlotState,   act::SlotState,   150.0f},
    {txt::SlotFaction, act::SlotFaction, 150.0f},
    {txt::SlotTeam,    act::SlotTeam,    110.0f},
}};
// clang-format on

void build_faction_column(const Spawner& panel, ScreenFonts fonts) {
  eui::Node n = column(10);
  // Keeps this column at its full width when space runs short; the players' column, with a minimum
  // width of 0, gives way instead.
  n.flex_shrink = 0;
  const Spawner col = panel.under(panel.node(n));
  col.text("DEINE FRAKTION", style(fonts.bold, 13, kDimText));
  const Spawner cards = col.under(col.node(column(10)));
  for (Faction f = 0; f < 3; ++f) {
    eui::Node card = row(12);
    card.width = eui::px(250);
    card.padding = all_sides(12);
    card.border = all_sides(2);
    // The faction number goes into both tags: the button's, for the press, and the node's, for
    // finding the card itself.
    const ecs::Entity c = cards.button(card, kPanelBg, white(0.15f), UiButton{act::Faction, f},
                                       UiNode{pane::FactionCard, f});
    const Spawner s = cards.under(c);
    eui::Node emblem;
    emblem.width = eui::px(46);
    emblem.height = eui::px(46);
    emblem.flex_shrink = 0;
    // The image node starts without a picture; CardEmblem records which faction's emblem belongs
    // here.
    s.node(emblem, eui::ImageNode{}, CardEmblem{f});
    eui::Node texts = column(3);
    // A flex item does not normally shrink below its content's minimum width. A minimum of 0 lets
    // the texts wrap inside the 250-pixel card instead of pushing past its edge.
    texts.min_width = eui::px(0);
    const Spawner t = s.under(s.node(texts));
    t.text(std::string(faction_label(f)), style(fonts.bold, 18, faction_colour(f)));
    t.text(std::string(kFactionBlurbs[f].epithet), style(fonts.regular, 10.5f, kDimText));
    // The stored line breaks do not suit the card's width, so they become blanks and the text
    // wraps by itself.
    t.text(one_paragraph(kFactionBlurbs[f].description), style(fonts.regular, 12, kLightText));
  }
}

// Builds all kLobbySlotRows rows once, with empty texts. Everything that differs between slots is
// reached through tags carrying the row index s.
void build_slot_list(const Spawner& players, ScreenFonts fonts) {
  eui::Node list = column(4);
  list.max_width = eui::px(780);
  list.padding = all_sides(8);
  list.border = all_sides(1);
  const Spawner l = players.under(players.node(list, eui::BackgroundColor{kPanelBg}, eui::BorderColor{accent(0.35f)}));
  for (uint64_t s = 0; s < kLobbySlotRows; ++s) {
    eui::Node r = row(8);
    r.align_items = eui::Align::Center;
    // The slot index is the third value of the tag and the second stays 0; the faction cards put
    // their number in the second. Mixing up the two positions would address the wrong element.
    const Spawner slot_row = l.under(l.node(r, UiNode{pane::SlotRow, 0, s}));
    eui::Node swatch;
    swatch.width = eui::px(14);
    swatch.height = eui::px(14);
    swatch.margin = eui::Sides::only_right(eui::px(4));
    slot_row.node(swatch, eui::BackgroundColor{Color::white()}, UiNode{pane::SlotSwatch, 0, s});
    eui::Node name;
    name.width = eui::px(230);
    // Fixed width plus clipping: a long player name is cut off at 230 pixels, so the buttons after
    // it stay aligned from row to row.
    name.clip();
    slot_row.text("", style(fonts.bold, 15, kLightText), name, UiText{txt::SlotName, s});
    for (const SlotButton& entry : kSlotButtons) {
      eui::Node b;
      b.width = eui::px(entry.width);
      b.padding = sides(10, 10, 5, 5);
      b.border = all_sides(1);
      const ecs::Entity button = slot_row.button(b, white(0.04f), accent(0.5f), UiButton{entry.action, 0, s});
      slot_row.under(button).text("", style(fonts.regular, 14, kLightText), {}, UiText{entry.text_kind, s});
    }
  }
}

void build_map_row(const Spawner& players, ScreenFonts fonts, eui::ImageHandle preview) {
  eui::Node map_row = row(14);
  map_row.max_width = eui::px(780);
  map_row.margin = eui::Sides::only_top(eui::px(6));
  const Spawner m = players.under(players.node(map_row));
  eui::Node picture;
  picture.width = eui::px(kPreviewSide);
  picture.height = eui::px(kPreviewSide);
  picture.flex_shrink = 0;
  m.node(picture, eui::ImageNode{preview, Color::white()});

  eui::Node options = column(10);
  options.min_width = eui::px(0);
  const Spawner o = m.under(m.node(options));
  eui::Node buttons = row();
  // When the three buttons do not fit on one line they wrap; row_gap then separates the lines and
  // column_gap the buttons within a line.
  buttons.wrap = eui::FlexWrap::Wrap;
  buttons.row_gap = eui::px(8);
  buttons.column_gap = eui::px(12);
  buttons.align_items = eui::Align::Center;
  const Spawner b = o.under(o.node(buttons));
  // Each pair joins a button's action to the tag of its label. The CycleWidth component makes
  // hold_cycle_widths reserve room for the widest label. That function reads the button's first
  // child as the label, so nothing may be spawned under the button before the text.
  for (auto [code, kind] : {std::pair{act::NextMap, txt::MapName}, std::pair{act::MapSize, txt::MapSize},
                            std::pair{act::AiPreset, txt::AiPreset}}) {
    eui::Node n;
    n.padding = sides(16, 16, 11, 11);
    n.border = all_sides(1);
    const ecs::Entity button = b.button(n, kPanelBg, accent(0.6f), UiButton{code}, CycleWidth{});
    b.under(button).text("", style(fonts.bold, 15, kLightText), {}, UiText{kind});
  }
  // Room for the longest description of the built-in maps and for both
  // parts of the lobby's message, so that neither moves the start button.
  o.text("", style(fonts.regular, 13, Color::srgba(0.80f, 0.78f, 0.74f, 1.0f)), lines_high(13, 3),
         UiText{txt::MapDescription});
  o.text("", style(fonts.bold, 14, Color::srgba(1.0f, 0.6f, 0.4f, 1.0f)), lines_high(14, 3),
         UiText{txt::LobbyMessage});
}

// The row hangs under content, not under the set-up panel, so hiding the panel does not hide these
// buttons. Each button sits in its own hidden holder, so start and lobby buttons can be shown
// independently of each other.
void build_bottom_row(const Spawner& content, ScreenFonts fonts) {
  eui::Node bottom = row(12);
  bottom.margin = eui::Sides::only_top(eui::px(6));
  const Spawner r = content.under(content.node(bottom));
  const Spawner start = r.under(r.node(hidden({}), UiNode{pane::StartHolder}));
  eui::Node sb;
  sb.padding = sides(44, 44, 14, 14);
  const ecs::Entity start_button = start.button(sb, accent(1.0f), Color::transparent(), UiButton{act::StartGame});
  start.under(start_button).text("SPIEL STARTEN", style(fonts.bold, 19, kButtonLabel));

  const Spawner lobby = r.under(r.node(hidden({}), UiNode{pane::LobbyHolder}));
  eui::Node lb;
  lb.padding = sides(16, 16, 11, 11);
  lb.border = all_sides(1);
  const ecs::Entity lobby_button = lobby.button(lb, kPanelBg, accent(0.6f), UiButton{act::CloseLobby});
  lobby.under(lobby_button).text("", style(fonts.bold, 15, kLightText), {}, UiText{txt::CloseLobby});
}

}  // namespace

// Swaps single bytes, so the length stays the same. In UTF-8 a line feed byte cannot occur inside
// a longer character, so umlauts stay whole.
std::string one_paragraph(std::string_view lines) {
  std::string out(lines);
  for (char& c : out)
    if (c == '\n') c = ' ';
  return out;
}

// Spawn order is layout order: factions left, players right, and the bottom row after the panel as
// its sibling. The panel starts hidden, whereas the bottom row is displayed with only its holders
// hidden.
void build_setup_panel(const Spawner& content, ScreenFonts fonts, eui::ImageHandle preview) {
  eui::Node n = hidden(row());
  n.column_gap = eui::px(28);
  n.align_items = eui::Align::Start;
  const Spawner panel = content.under(content.node(n, UiNode{pane::SetupPanel}));
  build_faction_column(panel, fonts);

  eui::Node players = column(10);
  // Lets this column become narrower than its content, so it absorbs a lack of width next to the
  // rigid faction column.
  players.min_width = eui::px(0);
  const Spawner p = panel.under(panel.node(players));
  p.text("SPIELER", style(fonts.bold, 13, kDimText));
  build_slot_list(p, fonts);
  build_map_row(p, fonts, preview);

  build_bottom_row(content, fonts);
}

}  // namespace brunvalder::ui
