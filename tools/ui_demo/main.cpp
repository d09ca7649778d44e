// ui_demo: lays out a test screen of the interface layer in a window and can
// write it as a PNG (--shot FILE); --scale F draws at a given scale factor. With --check it then reads the picture back
// and checks colours, text ink, clipping, images and stacking against the
// layout, exiting non-zero on any mismatch.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/ecs/app.h"
#include "engine/ui/gl/ui_plugin.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"

namespace ui = brunvalder::engine::ui;
namespace ecs = brunvalder::ecs;
namespace win = brunvalder::engine::window;

namespace {

// Every special character the game's texts use.
constexpr const char* kGlyphs[] = {"ä", "ö", "ü", "ß", "Ä", "Ö", "Ü", "–", "·", "▲", "●", "✓", "„", "“", "×", "☑", "☐", "▶", "…"};

// check() expects the same constants that build() paints with, so a changed value moves both sides
// together. A text colour must still differ from its ground by more than 40 of 255 in some
// channel, or ink() counts nothing.
const ui::Color kBg = ui::Color::srgba(0.08f, 0.09f, 0.10f);
const ui::Color kPanel = ui::Color::srgba(0.03f, 0.03f, 0.035f, 1.0f);
const ui::Color kAccent = ui::Color::srgba(0.17f, 0.52f, 0.26f);
const ui::Color kLight = ui::Color::srgba(0.91f, 0.89f, 0.84f);
const ui::Color kRowA = ui::Color::srgba(0.60f, 0.20f, 0.20f);
const ui::Color kRowB = ui::Color::srgba(0.20f, 0.20f, 0.60f);
const ui::Color kOverlay = ui::Color::srgba(0.95f, 0.72f, 0.20f);
// Indexed by the integer value of Interaction::state. check() expects 0 for no interaction, 1 for
// hovered and 2 for pressed, the order in which the buttons are stored.
const ui::Color kStateColor[3] = {ui::Color::srgba(0.25f, 0.25f, 0.28f), ui::Color::srgba(0.30f, 0.55f, 0.85f),
                                   ui::Color::srgba(0.85f, 0.30f, 0.20f)};
const ui::Color kBoxColors[4] = {ui::Color::srgba(0.80f, 0.30f, 0.30f), ui::Color::srgba(0.30f, 0.70f, 0.35f),
                                 ui::Color::srgba(0.30f, 0.40f, 0.85f), ui::Color::srgba(0.75f, 0.65f, 0.25f)};
// Two whole rows of 20 px, so the row with index 2, an even one in kRowA, comes to the top.
// check() has that order written in: a scroll of 20 would swap its two expected colours.
constexpr float kScroll = 40.0f;

// Entities the check looks at.
struct Demo {
  // Filled once by build(), then read by the pointer and colour systems on later frames and by
  // check() after the run.
  ecs::Entity main_root, overlay, row_box, grow_box, wrap_row, umlaut_text, scroll_box, below_scroll, image,
      pct_quarter, pct_rest, abs_badge, buttons[3];
  // The position encodes glyph and face: with 19 glyphs, index 0 is the regular "ä" and index 19
  // the bold one. check() takes the index modulo 19 to name a glyph that failed.
  std::vector<ecs::Entity> glyph_nodes;  // regular faces then bold
  ui::ImageHandle checker;
};

ecs::Entity child(ecs::World& w, ecs::Entity parent, ui::Node n) {
  ecs::Entity e = w.spawn_with(n);
  w.set_parent(e, parent);
  return e;
}

// Returns the text's own entity, not the parent, so that callers can hang spans on it, change its
// justification or keep it for the check.
ecs::Entity text(ecs::World& w, ecs::Entity parent, std::string s, ui::FontHandle f, float size, ui::Color c,
                 ui::Node n = {}) {
  ecs::Entity e = child(w, parent, n);
  w.insert(e, ui::Text{std::move(s), {f, size, c}});
  return e;
}

ui::Node column(float gap) {
  ui::Node n;
  n.direction = ui::FlexDirection::Column;
  n.row_gap = ui::px(gap);
  return n;
}

// Runs as a startup system. Siblings are created in the order the check expects them on screen, so
// reordering blocks here can move what check() samples.
void build(ecs::World& w, Demo& d) {
  auto& fonts = w.resource<ui::Fonts>();
  auto& images = w.resource<ui::Images>();
  const ui::FontHandle regular = fonts.load("fonts/DejaVuSans.ttf");
  const ui::FontHandle bold = fonts.load("fonts/DejaVuSans-Bold.ttf");

  // The overlay root is spawned first: its global z-index must still put it on top.
  {
    ui::Node n;
    n.position = ui::PositionType::Absolute;
    n.right = ui::px(20);
    n.bottom = ui::px(20);
    n.width = ui::px(260);
    n.padding = ui::Sides::all(ui::px(12));
    n.border = ui::Sides::all(ui::px(3));
    // Spawned without a parent, which makes it a second root beside main_root; the z-index
    // therefore has to work across roots, not just among siblings.
    d.overlay = w.spawn_with(n, ui::BackgroundColor{kOverlay}, ui::BorderColor{kPanel}, ui::GlobalZIndex{10});
    text(w, d.overlay, "Überlagerung (z 10)", bold, 16, kPanel);
  }

  ui::Node rn;
  rn.position = ui::PositionType::Absolute;
  rn.width = ui::pct(100);
  rn.height = ui::pct(100);
  rn.direction = ui::FlexDirection::Column;
  // check() has this 16 px written in: at a logical width of 1280 the growing box must end at
  // 1264.
  rn.padding = ui::Sides::all(ui::px(16));
  rn.row_gap = ui::px(12);
  d.main_root = w.spawn_with(rn, ui::BackgroundColor{kBg});
  const ecs::Entity root = d.main_root;

  // Title with spans continuing its line in other colours and faces.
  ecs::Entity title = text(w, root, "Brunvalder – Oberflächenprobe", bold, 28.5f, kLight);
  for (auto [s, f, c] : {std::tuple{" · Größe 28,5", regular, kAccent}, std::tuple{" · Spannen ✓", bold, kOverlay}}) {
    // A span carries no Node of its own; being a child of the title's text entity is what joins it
    // to that line.
    ecs::Entity sp = w.spawn_with(ui::TextSpan{s, {f, 20, c}});
    w.set_parent(sp, title);
  }

  // Row layout: fixed boxes and one that grows.
  {
    ui::Node n;
    n.column_gap = ui::px(10);
    n.height = ui::px(40);
    ecs::Entity row = child(w, root, n);
    for (int i = 0; i < 3; ++i) {
      ui::Node b;
      // Widths 80, 100 and 120. With three gaps of 10 they take 330 px, so in a row of 1248 px
      // (1280 less both paddings) the growing box gets 918.
      b.width = ui::px(80.0f + 20.0f * float(i));
      ecs::Entity e = child(w, row, b);
      w.insert(e, ui::BackgroundColor{kBoxColors[i]});
      if (i == 0) d.row_box = e;
    }
    ui::Node g;
    g.flex_grow = 1;
    g.justify_content = ui::Justify::Center;
    g.align_items = ui::Align::Center;
    d.grow_box = child(w, row, g);
    w.insert(d.grow_box, ui::BackgroundColor{kBoxColors[3]});
    text(w, d.grow_box, "wächst (flex grow 1)", regular, 14, kPanel);
  }

  ui::Node middle;
  middle.column_gap = ui::px(16);
  middle.align_items = ui::Align::Start;
  ecs::Entity mid = child(w, root, middle);

  // Column: wrapping text with umlauts, centred lines, a wrapping row.
  {
    ui::Node pn = column(8);
    // Narrow enough that the long first sentence must wrap. On one line the text would have just
    // the two lines of its explicit break, and check() demands the height of three.
    pn.width = ui::px(430);
    pn.padding = ui::Sides::all(ui::px(10));
    pn.border = ui::Sides::all(ui::px(1));
    ecs::Entity panel = child(w, mid, pn);
    w.insert(panel, ui::BackgroundColor{kPanel});
    w.insert(panel, ui::BorderColor{kAccent});
    d.umlaut_text = text(w, panel,
                         "Größere Übungen für Äxte, Öfen und Füße: Die Partie läuft für die anderen Spieler "
                         "weiter.\nZweite Zeile nach einem Umbruch.",
                         regular, 14, kLight);
    ecs::Entity centred = text(w, panel, "Zentrierte Zeilen\nin der Mitte", bold, 13.2f, kAccent);
    w.get<ui::Text>(centred)->justify = ui::TextJustify::Center;
    ui::Node wn;
    wn.wrap = ui::FlexWrap::Wrap;
    wn.column_gap = ui::px(6);
    wn.row_gap = ui::px(6);
    d.wrap_row = child(w, panel, wn);
    // n boxes need 66n - 6 px: six take 390 and fit, seven would take 456 and exceed the panel's
    // 430, so the row breaks after the sixth.
    for (int i = 0; i < 11; ++i) {
      ui::Node b;
      b.width = ui::px(60);
      b.height = ui::px(24);
      ecs::Entity e = child(w, d.wrap_row, b);
      w.insert(e, ui::BackgroundColor{kBoxColors[i % 4]});
    }
    // Percent sizes: 25 % and 75 % of a 400 px track.
    ui::Node tn;
    tn.width = ui::px(400);
    tn.height = ui::px(12);
    ecs::Entity track = child(w, panel, tn);
    ui::Node q;
    // The height stays unset, leaving the bar to stretch to the track's 12 px; check() samples 6
    // px down, in the middle.
    q.width = ui::pct(25);
    d.pct_quarter = child(w, track, q);
    w.insert(d.pct_quarter, ui::BackgroundColor{kBoxColors[1]});
    q.width = ui::pct(75);
    d.pct_rest = child(w, track, q);
    w.insert(d.pct_rest, ui::BackgroundColor{kBoxColors[2]});
  }

  // A clipped box scrolled by 40 px, with rows of 20 px in two colours.
  {
    // No gap between the two children: rows that escaped the clip would land directly on
    // below_scroll, where check() expects the plain background.
    ui::Node holder = column(0);
    ecs::Entity h = child(w, mid, holder);
    ui::Node sn = column(0);
    sn.width = ui::px(220);
    // Twelve rows make 240 px. Scrolled by 40 they still reach 200 px down, past this height, so
    // there is something for the clip to cut off.
    sn.height = ui::px(140);
    sn.border = ui::Sides::all(ui::px(2));
    sn.clip();
    d.scroll_box = child(w, h, sn);
    w.insert(d.scroll_box, ui::BorderColor{kLight});
    w.insert(d.scroll_box, ui::ScrollPosition{0, kScroll});
    for (int i = 0; i < 12; ++i) {
      ui::Node r;
      r.height = ui::px(20);
      // Without this the column could squeeze the rows to fit its height, about 11 px apiece, and
      // the colours would no longer sit at the offsets check() samples.
      r.flex_shrink = 0;
      r.padding = ui::Sides::xy(ui::px(6), ui::px(0));
      ecs::Entity row = child(w, d.scroll_box, r);
      w.insert(row, ui::BackgroundColor{i % 2 ? kRowB : kRowA});
      text(w, row, "Zeile " + std::to_string(i + 1), regular, 12, kLight);
    }
    ui::Node below;
    below.height = ui::px(30);
    d.below_scroll = child(w, h, below);
  }

  // Images: a checker made from a CPU buffer (tinted) and a PNG file.
  {
    ui::Node col = column(8);
    ecs::Entity c = child(w, mid, col);
    ui::ImageData img = ui::ImageData::filled(8, 8, 255, 255, 255, 255);
    for (uint32_t y = 0; y < 8; ++y)
      for (uint32_t x = 0; x < 8; ++x)
        if ((x / 4 + y / 4) % 2) {
          // Darkens the top right and bottom left 4 × 4 cells, for example x = 5, y = 1 gives 1 +
          // 0, which is odd. Alpha keeps its 255.
          uint8_t* p = &img.rgba[(y * 8 + x) * 4];
          p[0] = 40;
          p[1] = 40;
          p[2] = 40;
        }
    d.checker = images.add(std::move(img));
    ui::Node in;
    in.width = ui::px(96);
    in.height = ui::px(96);
    d.image = child(w, c, in);
    // The tint multiplies the texels: white becomes 255, 153, 153 and the dark cells 40, 24, 24,
    // the values check() looks for.
    w.insert(d.image, ui::ImageNode{d.checker, ui::Color::srgba(1.0f, 0.6f, 0.6f, 1.0f)});
    // A PNG through the store's file path (absolute paths pass through).
    const std::filesystem::path png =
        std::filesystem::temp_directory_path() / ("bv_ui_demo_gradient_" + std::to_string(::getpid()) + ".png");
    // The process id in the name keeps demos running at the same time from overwriting each
    // other's file.
    ui::ImageData grad = ui::ImageData::filled(32, 32, 0, 0, 0, 255);
    for (uint32_t y = 0; y < 32; ++y)
      for (uint32_t x = 0; x < 32; ++x) {
        // Red rises to the right and blue downwards; the largest value is 31 * 8 = 248, so the
        // byte does not wrap.
        grad.rgba[(y * 32 + x) * 4] = uint8_t(x * 8);
        grad.rgba[(y * 32 + x) * 4 + 2] = uint8_t(y * 8);
      }
    std::string err;
    if (ui::write_png(png, grad, err)) {
      ui::Node gn;
      gn.width = ui::px(64);
      gn.height = ui::px(64);
      ecs::Entity g = child(w, c, gn);
      w.insert(g, ui::ImageNode{images.load(png.string())});
      // Relies on load() having read the file before it returns, since the path is gone from here
      // on.
      std::filesystem::remove(png);
    }
  }

  // Buttons in their three states (driven by the scripted pointer).
  {
    ui::Node n;
    n.column_gap = ui::px(12);
    ecs::Entity row = child(w, root, n);
    const char* labels[3] = {"Keine", "Schwebt", "Gedrückt"};
    for (int i = 0; i < 3; ++i) {
      ui::Node b;
      b.padding = ui::Sides::lrtb(ui::px(30), ui::px(30), ui::px(12), ui::px(12));
      b.border = ui::Sides::all(ui::px(1));
      // A fixed width with centred labels keeps the corner that check() samples free of text,
      // whatever the label's length.
      b.width = ui::px(170);
      b.justify_content = ui::Justify::Center;
      d.buttons[i] = child(w, row, b);
      w.insert(d.buttons[i], ui::Button{});
      w.insert(d.buttons[i], ui::BackgroundColor{kStateColor[0]});
      w.insert(d.buttons[i], ui::BorderColor{kAccent});
      text(w, d.buttons[i], labels[i], bold, 17, kLight);
    }
  }

  // Every special glyph, one node each, in both faces.
  for (ui::FontHandle f : {regular, bold}) {
    ui::Node n;
    n.column_gap = ui::px(10);
    n.align_items = ui::Align::Center;
    ecs::Entity row = child(w, root, n);
    text(w, row, f == bold ? "Fett:" : "Normal:", f, 16, kLight);
    // The "Normal:" and "Fett:" labels stay out of the list, because one extra entry would shift
    // the index arithmetic in check().
    for (const char* g : kGlyphs) d.glyph_nodes.push_back(text(w, row, g, f, 22, kLight));
  }

  // Absolute positions: a badge at the top right, one half outside the left edge.
  {
    ui::Node n;
    n.position = ui::PositionType::Absolute;
    n.right = ui::px(16);
    n.top = ui::px(16);
    n.padding = ui::Sides::all(ui::px(6));
    d.abs_badge = child(w, root, n);
    w.insert(d.abs_badge, ui::BackgroundColor{kAccent});
    text(w, d.abs_badge, "abs rechts 16", bold, 12, kLight);
    ui::Node m;
    m.position = ui::PositionType::Absolute;
    // Half of the 40 px width lies left of the window, so drawing past the edge gets exercised
    // too.
    m.left = ui::px(-20);
    m.top = ui::pct(50);
    m.width = ui::px(40);
    m.height = ui::px(40);
    ecs::Entity e = child(w, root, m);
    w.insert(e, ui::BackgroundColor{kOverlay.with_alpha(0.8f)});
  }
}

// Pointer script: press on "Gedrückt", then move onto "Schwebt" while held.
void demo_pointer(ecs::World& w, const Demo& d) {
  // Frame 0 moves nothing, which leaves a frame for the layout to give the buttons their
  // ComputedNode.
  const uint64_t frame = w.resource<ecs::Time>().frame;
  auto& p = w.resource<ui::UiPointer>();
  auto centre = [&](ecs::Entity e) {
    auto* cn = w.get<ui::ComputedNode>(e);
    // A button without a layout yields a point outside the window, so the pointer hits no node.
    return cn ? std::pair{cn->x + cn->w / 2, cn->y + cn->h / 2} : std::pair{-1.0f, -1.0f};
  };
  p.scripted = true;
  if (frame >= 1) {
    // Frame 1 presses buttons[2]; from frame 2 the cursor rests on buttons[1] with the button
    // still held. The pressed one keeps its state while the other is hovered, so all three states
    // show in one picture.
    auto [x, y] = centre(frame == 1 ? d.buttons[2] : d.buttons[1]);
    p.has_cursor = true;
    p.x = x;
    p.y = y;
    // True for a single frame: repeated on frame 2 it would be a fresh press on buttons[1] instead
    // of a hover.
    p.left_just_pressed = frame == 1;
    p.left_down = true;
  }
}

void demo_colours(ecs::World& w, const Demo& d) {
  for (auto b : d.buttons) {
    auto* in = w.get<ui::Interaction>(b);
    // The background is dereferenced untested because build() gives one to all three buttons.
    if (in) w.get<ui::BackgroundColor>(b)->color = kStateColor[int(in->state)];
  }
}

std::filesystem::path assets_dir(const char* argv0) {
  // The environment variable wins, and an empty value counts as unset. With /data the result is
  // /data/assets.
  if (const char* r = std::getenv("BRUNVALDER_ASSET_ROOT"); r && *r) return std::filesystem::path(r) / "assets";
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without the /proc link the program name is resolved against the working directory, which is
  // why this comes last.
  if (ec) exe = std::filesystem::absolute(argv0);
  return exe.parent_path() / "assets";
}

// --- picture check ---

struct Picture {
  ui::ImageData img;
  float scale = 1;
  // Does no bounds test; expect_color() and ink() check the coordinates before they call it.
  const uint8_t* at(int x, int y) const { return &img.rgba[(size_t(y) * img.width + size_t(x)) * 4]; }
};

// Counted rather than returned at once, so one run reports all mismatches; an unreadable picture
// is the one that ends check() early.
int failures = 0;
void fail(const std::string& what) {
  std::fprintf(stderr, "ui_demo check: %s\n", what.c_str());
  ++failures;
}

// Compares red, green and blue separately and ignores alpha. A channel of 0.08 is 20 of 255, so
// the default tolerance accepts 17 to 23.
bool near(const uint8_t* p, ui::Color c, int tol = 3) {
  return std::abs(p[0] - int(std::lround(c.r * 255))) <= tol && std::abs(p[1] - int(std::lround(c.g * 255))) <= tol &&
         std::abs(p[2] - int(std::lround(c.b * 255))) <= tol;
}

void expect_color(const Picture& pic, float lx, float ly, ui::Color c, const std::string& what) {
  // Takes layout units and scales them to picture pixels, cutting off the fraction: 10.5 at scale
  // 1.5 is 15.75, hence pixel 15.
  const int x = int(lx * pic.scale), y = int(ly * pic.scale);
  if (x < 0 || y < 0 || x >= int(pic.img.width) || y >= int(pic.img.height)) return fail(what + ": outside the picture");
  const uint8_t* p = pic.at(x, y);
  if (!near(p, c))
    fail(what + ": pixel (" + std::to_string(x) + "," + std::to_string(y) + ") is " + std::to_string(p[0]) + "," +
         std::to_string(p[1]) + "," + std::to_string(p[2]));
}

// Pixels inside a node's rectangle that differ clearly from `bg`.
int ink(const Picture& pic, const ui::ComputedNode& cn, ui::Color bg) {
  // The count is in picture pixels, so the same text gives about four times as much at scale 2.
  // The wide tolerance of 40 leaves out faint antialiased edges.
  int count = 0;
  for (int y = int(cn.y * pic.scale); y < int((cn.y + cn.h) * pic.scale); ++y)
    for (int x = int(cn.x * pic.scale); x < int((cn.x + cn.w) * pic.scale); ++x)
      if (x >= 0 && y >= 0 && x < int(pic.img.width) && y < int(pic.img.height) && !near(pic.at(x, y), bg, 40)) ++count;
  return count;
}

int check(ecs::World& w, const Demo& d, const std::string& path) {
  Picture pic;
  std::string err;
  if (!ui::read_png(path, pic.img, err)) {
    fail("cannot read the picture: " + err);
    return 1;
  }
  pic.scale = w.resource<ui::UiViewport>().scale;
  // Dereferences without a test, so the entity asked for must have been laid out.
  auto cn = [&](ecs::Entity e) { return *w.get<ui::ComputedNode>(e); };

  const auto box = cn(d.row_box);
  expect_color(pic, box.x + box.w / 2, box.y + box.h / 2, kBoxColors[0], "fixed row box");
  const auto grow = cn(d.grow_box);
  // Samples near the corner because the label sits in the middle of this box.
  expect_color(pic, grow.x + 3, grow.y + 3, kBoxColors[3], "growing box");
  if (std::fabs(grow.x + grow.w - (w.resource<ui::UiViewport>().logical_width() - 16)) > 0.5f)
    fail("growing box does not reach the right padding edge");

  const char* names[3] = {"button (none)", "button (hovered)", "button (pressed)"};
  for (int i = 0; i < 3; ++i) {
    const auto b = cn(d.buttons[i]);
    // 4 px in is past the 1 px border but still within the padding, so neither border nor label is
    // hit.
    expect_color(pic, b.x + 4, b.y + 4, kStateColor[i], names[i]);
    auto* in = w.get<ui::Interaction>(d.buttons[i]);
    if (!in || int(in->state) != i) fail(std::string(names[i]) + ": wrong interaction state");
  }

  if (ink(pic, cn(d.umlaut_text), kPanel) < 400) fail("umlaut text shows too little ink");
  // Three lines of 14 px at 1.2 line height are 50.4 px, less 0.1 for rounding; two lines would be
  // 33.6.
  if (cn(d.umlaut_text).h < 3 * 14 * 1.2f - 0.1f) fail("umlaut text did not wrap onto three lines");
  for (size_t i = 0; i < d.glyph_nodes.size(); ++i)
    if (ink(pic, cn(d.glyph_nodes[i]), kBg) < 6)
      fail(std::string("glyph ") + kGlyphs[i % std::size(kGlyphs)] + (i >= std::size(kGlyphs) ? " (bold)" : "") +
           " did not render");

  // Scrolled by 40 px: the first visible row is the third (kRowA); nothing
  // of the rows shows below the box.
  const auto sb = cn(d.scroll_box);
  // 4 px down is 2 px past the border, at 42 px of the content and thus in row index 2. The sample
  // 20 px lower falls in index 3.
  expect_color(pic, sb.x + sb.w - 6, sb.y + 4, kRowA, "first visible row of the scrolled box");
  expect_color(pic, sb.x + sb.w - 6, sb.y + 24, kRowB, "second visible row of the scrolled box");
  const auto below = cn(d.below_scroll);
  expect_color(pic, below.x + below.w - 6, below.y + 10, kBg, "below the clipped box");

  const auto im = cn(d.image);
  expect_color(pic, im.x + im.w * 0.25f, im.y + im.h * 0.25f, ui::Color::srgba(1.0f, 0.6f, 0.6f), "image, white cell");
  expect_color(pic, im.x + im.w * 0.75f, im.y + im.h * 0.25f,
               ui::Color::srgba(40 / 255.0f, 40 * 0.6f / 255.0f, 40 * 0.6f / 255.0f), "image, dark cell");

  const auto q = cn(d.pct_quarter), r = cn(d.pct_rest);
  if (std::fabs(q.w - 100) > 0.01f || std::fabs(r.w - 300) > 0.01f) fail("percent widths are not 25 % and 75 %");
  // Samples 2 px on either side of the shared edge, so a boundary that moved further than that
  // shows up as a wrong colour.
  expect_color(pic, q.x + q.w - 2, q.y + 6, kBoxColors[1], "25 % bar");
  expect_color(pic, r.x + 2, r.y + 6, kBoxColors[2], "75 % bar");

  const auto badge = cn(d.abs_badge);
  if (std::fabs(badge.x + badge.w - (w.resource<ui::UiViewport>().logical_width() - 16)) > 0.01f || badge.y != 16)
    fail("absolute badge is not 16 px from the top right");

  const auto ov = cn(d.overlay);
  // 6 px from the corner lies between the 3 px border and the text, inside the 12 px padding, so
  // the plain fill is read.
  expect_color(pic, ov.x + ov.w - 6, ov.y + ov.h - 6, kOverlay, "overlay drawn above the later root");
  if (ink(pic, ov, kOverlay) < 100) fail("overlay text missing");
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string shot;
  bool do_check = false;
  float scale = 0.0f;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--shot" && i + 1 < argc) shot = argv[++i];
    else if (a == "--check") do_check = true;
    else if (a == "--scale" && i + 1 < argc) scale = std::strtof(argv[++i], nullptr);
    else {
      // Also reached by --shot or --scale as the last argument, since neither branch matches
      // without a value.
      std::fprintf(stderr, "usage: ui_demo [--scale F] [--shot FILE [--check]]\n");
      return 2;
    }
  }
  ecs::App app;
  win::add_window_resources(app.world());
  // strtof yields 0 for text that is no number, so such input leaves the window's own scale in
  // force.
  if (scale > 0.0f && std::isfinite(scale)) app.world().resource<win::Window>().scale_factor_override = scale;
  ui::UiPlugin plugin(assets_dir(argv[0]));
  app.add_plugin(plugin);

  // Static so that the captureless lambdas can reach it and check() can still read the entities
  // after the run.
  static Demo demo;
  app.add_startup(ecs::Group::single("ui_demo::build", [](ecs::World& w) { build(w, demo); }));
  // Pointer before the input system and colours after it: a state change then shows in the same
  // frame.
  app.add_update(ecs::Group::single("ui_demo::pointer", [](ecs::World& w) { demo_pointer(w, demo); })
                     .before(ui::UiPlugin::kInputSystem));
  app.add_update(ecs::Group::single("ui_demo::colours", [](ecs::World& w) { demo_colours(w, demo); })
                     .after(ui::UiPlugin::kInputSystem));
  if (!shot.empty()) {
    app.add_update(ecs::Group::single("ui_demo::shot", [shot](ecs::World& w) {
      // The press falls on frame 1 and the move on frame 2, so the button states stand by frame 3.
      // An earlier shot would miss the hover, and max_frames must stay above this number.
      if (w.resource<ecs::Time>().frame == 3) win::request_screenshot(w, shot);
    }));
  }

  win::RunnerConfig cfg;
  cfg.title = "Brunvalder – UI-Demo";
  cfg.width = 1280;
  cfg.height = 720;
  cfg.vsync = false;
  if (!shot.empty()) {
    cfg.hidden = true;
    cfg.max_frames = 5;
    // A fixed step makes the captured frames independent of how fast the machine runs.
    cfg.fixed_delta = 1.0f / 60.0f;
  }
  const int rc = win::run_window(app, cfg);
  if (rc != 0) return rc;
  if (!shot.empty()) {
    auto* res = app.world().try_resource<win::ScreenshotResults>();
    // Stays false when no result carries this path, so a screenshot that never arrived also ends
    // in exit code 1.
    bool ok = false;
    if (res)
      for (auto& r : res->done)
        if (r.path == shot) {
          ok = r.ok;
          if (!r.ok) std::fprintf(stderr, "ui_demo: screenshot failed: %s\n", r.error.c_str());
        }
    if (!ok) return 1;
    std::printf("ui_demo: wrote %s\n", shot.c_str());
    if (do_check) {
      const int c = check(app.world(), demo, shot);
      std::printf(c == 0 ? "ui_demo: picture check passed\n" : "ui_demo: picture check FAILED\n");
      return c;
    }
  }
  return 0;
}
