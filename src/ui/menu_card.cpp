// The main menu as the menu card of a snack bar: sixteen pictures drifting
// behind everything, the card on the left (red header with logo and tagline,
// the daily offer, the items grouped like dishes with numbers, leader dots and
// prices, the footer) and the dark pages area on the right.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "ui/components.h"
#include "ui/menu_anim.h"
#include "ui/menu_card_table.h"
#include "ui/palette.h"
#include "ui/screens.h"

namespace brunvalder::ui {

namespace {

// Truncation is enough here because menu_quob passes only values from zero up.
float fract(float v) { return v - std::trunc(v); }

// Spawns the pictures with their drift values attached; MenuQuobsSystem then moves them by these.
// The four images repeat every fourth picture and the sides of 36, 46 and 56 px every third, so
// the first twelve all differ in image or size.
void build_pictures(const Spawner& root, eui::Images& images) {
  std::array<eui::ImageHandle, 4> pictures;
  for (size_t i = 0; i < pictures.size(); ++i)
    pictures[i] = images.load("ui/pommes_" + std::to_string(i) + ".png");
  for (uint32_t j = 0; j < kMenuQuobs; ++j) {
    const float side = 36.0f + 10.0f * float(j % 3);
    eui::Node n;
    n.position = eui::PositionType::Absolute;
    n.left = eui::pct(0);
    // Starting above the top edge keeps a picture out of sight until the animation first sets left
    // and top, which it overwrites on each menu frame.
    n.top = eui::pct(-10);
    n.width = eui::px(side);
    n.height = eui::px(side);
    // The negative z-index puts the pictures behind the card and the pages, and IgnorePointer
    // keeps them from catching the mouse.
    root.node(n, eui::ImageNode{pictures[j % 4], white(0.55f + 0.1f * float(j % 4))}, eui::ZIndex{-1},
              eui::IgnorePointer{}, menu_quob(j));
  }
}

void build_header(const Spawner& card, eui::Images& images, ScreenFonts fonts) {
  eui::Node n = column();
  n.align_items = eui::Align::Center;
  n.width = eui::pct(100);
  n.padding = sides(10, 10, 10, 6);
  n.border = eui::Sides::only_bottom(eui::px(4));
  const Spawner header = card.under(card.node(n, eui::BackgroundColor{kCardRed}, eui::BorderColor{kCardGold}));
  header.text("–  IMBISS  ·  SEIT 2026  –", style(fonts.bold, 11, kCardCream));
  eui::Node logo;
  logo.width = eui::px(280);
  logo.height = eui::px(110);
  header.node(logo, eui::ImageNode{images.load("ui/logo.png"), Color::white()});
  const ecs::Entity tagline =
      header.text("Echtzeit-Strategie um Krone, Klinge und Hain – knusprig frittiert",
                  style(fonts.regular, 10.5f, kTagline));
  // Centres the lines of the tagline among themselves when it wraps; the header's align_items only
  // centres the text box as a whole.
  header.world().get<eui::Text>(tagline)->justify = eui::TextJustify::Center;
}

void build_offer(const Spawner& card, ScreenFonts fonts) {
  eui::Node n = column();
  n.margin = sides(18, 18, 10, 2);
  n.padding = sides(10, 10, 5, 5);
  n.border = all_sides(2);
  // Room for the heading and two lines of the joke at the pulse's largest
  // size, so the card below never moves when a joke takes a second line.
  constexpr float kLineHeight = 1.2f;
  // Top to bottom: border, padding, a 10 px heading line, two joke lines, padding, border. That is
  // 2 + 5 + 12 + 34.08 + 5 + 2 = 60.08 px. The border and padding set above and the heading size
  // below must change together with this sum.
  n.min_height = eui::px(2.0f + 5.0f + kLineHeight * 10.0f + 2.0f * kLineHeight * kSplashLargestSize + 5.0f + 2.0f);
  const Spawner box = card.under(card.node(n, eui::BackgroundColor{kOfferYellow}, eui::BorderColor{kCardRed}));
  box.text("TAGESANGEBOT", style(fonts.bold, 10, kCardRed));
  eui::Node line;
  line.min_height = eui::px(17);
  // MenuSplash marks the text for MenuQuobsSystem, which replaces the joke, size and colour given
  // here.
  box.text(std::string(kSplashTexts[0]), style(fonts.bold, 13, brown(1.0f)), line, MenuSplash{});
}

void build_resume_row(const Spawner& content, ScreenFonts fonts) {
  eui::Node holder;
  holder.width = eui::pct(100);
  holder.margin = eui::Sides::only_bottom(eui::px(14));
  // The row starts hidden. The tag sits on the holder and not on the button, so the row is
  // switched as a whole.
  const ecs::Entity row_e = content.node(hidden(holder), UiNode{pane::ResumeRow});
  eui::Node b;
  b.width = eui::pct(100);
  b.padding = sides(18, 12, 12, 12);
  const ecs::Entity button =
      content.under(row_e).button(b, kResumeGreen, Color::transparent(), UiButton{act::Resume});
  content.under(button).text("▶ ZURÜCK ZUM SPIEL", style(fonts.bold, 18, kButtonLabel));
}

// The whole dish is one button: a line with number, name, dots and price, and the description
// below it. MenuItem lets MenuQuobsSystem colour it through item_look, which compares the code and
// arg stored here with the open page.
void build_item(const Spawner& content, ScreenFonts fonts, const MenuCardItem& item, uint32_t number) {
  eui::Node n = column();
  n.width = eui::pct(100);
  n.padding = sides(8, 6, 3, 3);
  // The border is there from the start, only transparent, so marking the open tab changes a colour
  // and doesn't shift the text.
  n.border = eui::Sides::only_left(eui::px(4));
  const ecs::Entity button = content.button(n, Color::transparent(), Color::transparent(), MenuItem{},
                                            UiButton{item.code, item.arg});
  const Spawner b = content.under(button);

  eui::Node line = row(4);
  line.width = eui::pct(100);
  line.align_items = eui::Align::End;
  const Spawner l = b.under(b.node(line));
  eui::Node number_node;
  number_node.width = eui::px(22);
  l.text(std::to_string(number) + ".", style(fonts.bold, 13, kCardRed), number_node);

  eui::Node name_node;
  // The name keeps its full width and never wraps; on a narrow line the dots give way instead.
  name_node.flex_shrink = 0;
  const ecs::Entity name = l.text(std::string(item.name), style(fonts.bold, 15, brown(1.0f)), name_node);
  l.world().get<eui::Text>(name)->linebreak = eui::LineBreak::NoWrap;
  // The entry is recognised by its name in kMenuItems, so both spellings must stay the same. The
  // tag lets the menu's text pass replace the label and its colour.
  if (item.name == "UPDATES") l.world().insert(name, UiText{txt::Updates});

  eui::Node dots_box;
  // The box takes whatever width is left between name and price. A minimum of 0 and the clipping
  // let it cut the long row of dots at any point.
  dots_box.flex_grow = 1;
  dots_box.flex_shrink = 1;
  dots_box.height = eui::px(14);
  dots_box.min_width = eui::px(0);
  dots_box.clip();
  const Spawner d = l.under(l.node(dots_box));
  eui::Node dots_node;
  // Absolute placement keeps the dots' own width out of the layout, which is why the box needs its
  // fixed height.
  dots_node.position = eui::PositionType::Absolute;
  dots_node.left = eui::px(0);
  const ecs::Entity dots = d.text(std::string(leader_dots()), style(fonts.regular, 11, brown(0.45f)), dots_node);
  d.world().get<eui::Text>(dots)->linebreak = eui::LineBreak::NoWrap;

  l.text(std::string(item.price), style(fonts.bold, 14, kPriceText));

  eui::Node description;
  // 26 px is the 22 px number column plus the 4 given to row, so the description starts under the
  // name.
  description.margin = eui::Sides::only_left(eui::px(26));
  b.text(std::string(item.description), style(fonts.regular, 10.5f, brown(0.7f)), description);
}

void build_items(const Spawner& content, ScreenFonts fonts) {
  uint32_t number = 0;
  for (const MenuCardSection& group : kMenuSections) {
    eui::Node heading;
    heading.margin = sides(2, 0, 8, 2);
    heading.border = eui::Sides::only_bottom(eui::px(1));
    content.text(std::string(group.heading), style(fonts.bold, 13, kCardRed), heading,
                 eui::BorderColor{kCardRed.with_alpha(0.5f)});
    // The number runs on across the groups: BEILAGEN starts at 4 and KASSE holds number 9.
    for (const MenuCardItem& item : group.items()) build_item(content, fonts, item, ++number);
  }
}

void build_footer(const Spawner& content, ScreenFonts fonts) {
  // The growing spacer takes the free height and pushes the footer to the bottom of the card.
  eui::Node spacer;
  spacer.flex_grow = 1;
  content.node(spacer);
  content.text("Alle Preise in Goldstücken · Ketchup-Öl inklusive · Mayo auf Nachfrage",
               style(fonts.regular, 9.5f, brown(0.6f)));
  content.text("Hier kämpfen oder zum Mitnehmen · Kein Pfand auf Katapulte",
               style(fonts.regular, 9.5f, brown(0.5f)));
  // Stays empty until the menu's text pass fills in the version.
  content.text("", style(fonts.regular, 10, brown(0.55f)), {}, UiText{txt::Version});
}

}  // namespace

// The values depend on j alone, so the pictures are laid out alike at each start. Picture 1 gets
// position 61.8, speed 3.31, phase 0.291 and sway 1.448. Speeds run from 2.2 to below 5.2, which
// makes a fall last between about 23 and 55 seconds.
MenuQuob menu_quob(uint32_t j) {
  const float f = static_cast<float>(j);
  return {fract(f * 0.618034f) * 100.0f, fract(f * 0.37f) * 3.0f + 2.2f, fract(f * 0.291f),
          fract(f * 0.53f) * 1.6f + 0.6f};
}

std::string_view leader_dots() {
  // Built once on first use and kept to the end of the program, so the returned view stays valid.
  static const std::string dots = [] {
    std::string s = ".";
    for (int i = 1; i < 30; ++i) s += " .";
    return s;
  }();
  return dots;
}

void build_menu_card(const Spawner& menu_root, eui::Images& images, ScreenFonts fonts,
                     eui::ImageHandle preview) {
  build_pictures(menu_root, images);

  eui::Node card_node = column();
  card_node.width = eui::px(340);
  card_node.height = eui::pct(100);
  card_node.border = eui::Sides::only_right(eui::px(3));
  // The card keeps its 340 px, and the pages area takes up every change of the window's width.
  card_node.flex_shrink = 0;
  card_node.clip();
  const Spawner card =
      menu_root.under(menu_root.node(card_node, eui::BackgroundColor{kCardCream}, eui::BorderColor{kCardEdge}));
  build_header(card, images, fonts);
  build_offer(card, fonts);

  eui::Node content_node = column();
  // The content must fill the card's remaining height, or the footer's spacer would have nothing
  // to grow into.
  content_node.flex_grow = 1;
  content_node.padding = sides(18, 18, 4, 10);
  const Spawner content = card.under(card.node(content_node));
  build_resume_row(content, fonts);
  build_items(content, fonts);
  build_footer(content, fonts);

  eui::Node pages = column(14);
  pages.flex_grow = 1;
  pages.flex_shrink = 1;
  pages.height = eui::pct(100);
  pages.padding = sides(48, 40, 44, 28);
  pages.clip();
  const ecs::Entity area = menu_root.node(pages, eui::BackgroundColor{kPagesBg});
  build_menu_pages(menu_root.under(area), fonts, preview);
}

}  // namespace brunvalder::ui
