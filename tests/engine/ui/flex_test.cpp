// Flexbox engine: a table of node trees and the rectangles they must produce.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/flex.h"

using namespace brunvalder::engine::ui;

namespace {

// A tree for the table. Leaves with `words` > 0 measure like a text of that
// many 50 px words with 10 px gaps between them, 20 px per line.
// Trees are written as nested aggregates that leave trailing members out.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

struct T {
  Node s;
  // std::vector accepts a type that is still incomplete here, which lets a tree contain itself.
  std::vector<T> kids;
  int words = 0;
};

struct R {
  float x, y, w, h;
};

// Replaces real text shaping with plain arithmetic, so expected sizes can be worked out by hand.
class WordsMeasurer : public ContentMeasurer {
 public:
  // Indexed by node id. build fills it, so it must run before compute calls measure.
  std::vector<int> words;
  // A known width wins over the available space. Min-content becomes a limit of 0, which ends as
  // one word per line, and with no limit all words share one line. Both height inputs are ignored.
  Size measure(uint32_t node, std::optional<float> known_w, std::optional<float>, Space aw, Space) override {
    const int n = words[node];
    std::optional<float> limit = known_w;
    if (!limit && aw.kind == Space::Kind::Definite) limit = aw.value;
    if (!limit && aw.kind == Space::Kind::MinContent) limit = 0.0f;
    int per_line = n;
    // k words need 60k - 10 px, so k = floor((limit + 10) / 60). A limit of 130 gives 2. The extra
    // 0.01 keeps rounding from dropping a word that fits exactly, and the max keeps a word that is
    // wider than the limit.
    if (limit) per_line = std::max(1, int(std::floor((*limit + 10.0f + 0.01f) / 60.0f)));
    per_line = std::min(per_line, n);
    // Rounds up: 5 words at 2 per line take 3 lines. n must be at least 1, or per_line is 0 and
    // this divides by zero; build flags only nodes with words as measured.
    const int lines = (n + per_line - 1) / per_line;
    return {per_line * 60.0f - 10.0f, lines * 20.0f};
  }
};

// Adds a node before its children and attaches these in list order, which is the order layout and
// collect see. Returns the id so the caller can attach it to its own parent.
uint32_t build(FlexTree& tree, WordsMeasurer& m, const T& t) {
  const uint32_t id = tree.add(t.s, t.words > 0);
  // Grows only, so word counts stored for earlier ids survive.
  if (m.words.size() <= id) m.words.resize(id + 1, 0);
  m.words[id] = t.words;
  for (const T& k : t.kids) {
    const uint32_t c = build(tree, m, k);
    tree.add_child(id, c);
  }
  return id;
}

// Lists boxes in the same pre-order as the expectations. A child with Display::None is skipped
// with its whole subtree, so expectations have no entry for it.
void collect(const FlexTree& tree, uint32_t n, std::vector<R>& out) {
  const LayoutBox& b = tree.layout(n);
  out.push_back({b.x, b.y, b.w, b.h});
  for (uint32_t c : tree.children(n))
    if (tree.style(c).display != Display::None) collect(tree, c, out);
}

Node sized(float w, float h) {
  Node n;
  n.width = px(w);
  n.height = px(h);
  return n;
}
// Takes the node by value and returns the edited copy, so a styled node can be written inside a
// nested initialiser.
Node with(Node n, const std::function<void(Node&)>& f) {
  f(n);
  return n;
}

struct Case {
  std::string name;
  T tree;
  std::vector<R> expect;  // pre-order, displayed nodes, relative to the parent
  // The viewport that root percentages and insets refer to. The rows leave it out and get these
  // defaults.
  float vw = 800, vh = 600;
};

std::vector<Case> cases() {
  std::vector<Case> cs;
  const Node box100 = sized(100, 100);

  // Each x is the previous one plus its width and the gap: 5 + 50 + 10 = 65, then 65 + 60 + 10 =
  // 135.
  cs.push_back({"row with gap and padding",
                {with(sized(400, 100), [](Node& n) { n.column_gap = px(10); n.padding = Sides::all(px(5)); }),
                 {{sized(50, 20)}, {sized(60, 30)}, {sized(70, 40)}}},
                {{0, 0, 400, 100}, {5, 5, 50, 20}, {65, 5, 60, 30}, {135, 5, 70, 40}}});
  // Explicit cross sizes are kept; stretch only applies to auto sizes.
  cs.push_back({"column, grow shares free space by factor",
                {with(sized(100, 300), [](Node& n) { n.direction = FlexDirection::Column; }),
                 {{with(Node{}, [](Node& n) { n.height = px(50); n.flex_grow = 1; })},
                  {with(Node{}, [](Node& n) { n.height = px(50); n.flex_grow = 2; })}}},
                {{0, 0, 100, 300}, {0, 0, 100, 116.666664f}, {0, 116.666664f, 100, 183.33333f}}});
  // 350 px of items in 200 px overflow by 150. The first item gives nothing, so the others lose it
  // in the ratio 150:50, which is 112.5 and 37.5.
  cs.push_back({"shrink in proportion to basis, shrink 0 keeps its size",
                {sized(200, 10),
                 {{with(sized(150, 10), [](Node& n) { n.flex_shrink = 0; })}, {sized(150, 10)}, {sized(50, 10)}}},
                {{0, 0, 200, 10}, {0, 0, 150, 10}, {150, 0, 37.5f, 10}, {187.5f, 0, 12.5f, 10}}});
  // An even split would give 150 each. The first stops at 50, and the 100 it cannot take goes to
  // the second.
  cs.push_back({"max width freezes, the rest goes to the others",
                {sized(300, 10),
                 {{with(Node{}, [](Node& n) { n.flex_grow = 1; n.max_width = px(50); })},
                  {with(Node{}, [](Node& n) { n.flex_grow = 1; })}}},
                {{0, 0, 300, 10}, {0, 0, 50, 10}, {50, 0, 250, 10}}});
  // Equal shrinking would leave 50 each. The first is held at 80, so the second must fall to 20.
  cs.push_back({"min width stops shrinking",
                {sized(100, 10),
                 {{with(sized(100, 10), [](Node& n) { n.min_width = px(80); })}, {sized(100, 10)}}},
                {{0, 0, 100, 10}, {0, 0, 80, 10}, {80, 0, 20, 10}}});
  // Centre gives (100 - 20) / 2 = 40 and end gives 100 - 20 = 80. The stretched item has no height
  // of its own, so it takes the full 100.
  cs.push_back({"align items center, end; align self overrides",
                {with(sized(300, 100), [](Node& n) { n.align_items = Align::Center; }),
                 {{sized(10, 20)},
                  {with(sized(10, 20), [](Node& n) { n.align_self = Align::End; })},
                  {with(Node{}, [](Node& n) { n.width = px(10); n.align_self = Align::Stretch; })},
                  {with(sized(10, 20), [](Node& n) { n.align_self = Align::Start; })}}},
                {{0, 0, 300, 100}, {0, 40, 10, 20}, {10, 80, 10, 20}, {20, 0, 10, 100}, {30, 0, 10, 20}}});
  cs.push_back({"justify center and end",
                {with(sized(100, 100), [](Node& n) { n.direction = FlexDirection::Column; }),
                 {{with(sized(100, 50), [](Node& n) { n.justify_content = Justify::Center; }), {{sized(20, 10)}}},
                  {with(sized(100, 50), [](Node& n) { n.justify_content = Justify::End; }), {{sized(20, 10)}}}}},
                {{0, 0, 100, 100}, {0, 0, 100, 50}, {40, 0, 20, 10}, {0, 50, 100, 50}, {80, 0, 20, 10}}});
  // 100 - 30 leaves 70 px for two gaps, 35 each.
  cs.push_back({"space between",
                {with(sized(100, 10), [](Node& n) { n.justify_content = Justify::SpaceBetween; }),
                 {{sized(10, 10)}, {sized(10, 10)}, {sized(10, 10)}}},
                {{0, 0, 100, 10}, {0, 0, 10, 10}, {45, 0, 10, 10}, {90, 0, 10, 10}}});
  // Two items and a gap need 90 px and a third would need 140, so lines hold two. The automatic
  // height is 20 + 10 + 10 plus two row gaps of 4.
  cs.push_back({"wrap into lines with row and column gaps",
                {with(Node{}, [](Node& n) {
                   n.width = px(100);
                   n.wrap = FlexWrap::Wrap;
                   n.column_gap = px(10);
                   n.row_gap = px(4);
                 }),
                 {{sized(40, 10)}, {sized(40, 20)}, {sized(40, 10)}, {sized(40, 10)}, {sized(40, 10)}}},
                {{0, 0, 100, 48}, {0, 0, 40, 10}, {50, 0, 40, 20}, {0, 24, 40, 10}, {50, 24, 40, 10}, {0, 38, 40, 10}}});
  // The parent's content box is 350 x 150 after 25 px on each side. Half of 350 is 175 including
  // the child's own padding, which leaves 155 for the innermost node.
  cs.push_back({"percent sizes of the content box; border-box sizing",
                {with(sized(400, 200), [](Node& n) { n.padding = Sides::all(px(20)); n.border = Sides::all(px(5)); }),
                 {{with(Node{}, [](Node& n) { n.width = pct(50); n.height = pct(100); n.padding = Sides::all(px(10)); }),
                   {{with(Node{}, [](Node& n) { n.width = pct(100); n.height = px(10); })}}}}},
                {{0, 0, 400, 200}, {25, 25, 175, 150}, {10, 10, 155, 10}}});
  // Width: 7 padding + 2 border + 34 for the first child with margins + 20 = 63. Height: 11 + 2 +
  // the taller child's 40 = 53.
  cs.push_back({"auto size is content plus padding, border and margins",
                {with(Node{}, [](Node& n) { n.padding = Sides::lrtb(px(3), px(4), px(5), px(6)); n.border = Sides::all(px(1)); }),
                 {{with(sized(30, 10), [](Node& n) { n.margin = Sides::all(px(2)); })}, {sized(20, 40)}}},
                {{0, 0, 63, 53}, {6, 8, 30, 10}, {38, 6, 20, 40}}});
  // The hidden node takes neither its width nor a second gap, so the last item starts at 10 + 5.
  cs.push_back({"display none leaves no trace; visibility is not layout",
                {with(sized(100, 10), [](Node& n) { n.column_gap = px(5); }),
                 {{sized(10, 10)}, {with(sized(50, 10), [](Node& n) { n.display = Display::None; })}, {sized(10, 10)}}},
                {{0, 0, 100, 10}, {0, 0, 10, 10}, {15, 0, 10, 10}}});
  // Insets count from inside the border, an area of 196 x 96 starting at (2, 2). So top 10% is 2 +
  // 9.6, and left 10 with right 30 leaves 156 px of width. The in-flow node still starts at (2,
  // 2), because absolute siblings take no room.
  cs.push_back({"absolute: px and percent insets, negative offsets, both insets give the size",
                {with(sized(200, 100), [](Node& n) { n.border = Sides::all(px(2)); }),
                 {{with(sized(10, 10), [](Node& n) { n.position = PositionType::Absolute; n.left = px(-5); n.top = pct(10); })},
                  {with(sized(10, 10), [](Node& n) { n.position = PositionType::Absolute; n.right = px(0); n.bottom = px(0); })},
                  {with(Node{}, [](Node& n) {
                     n.position = PositionType::Absolute;
                     n.left = px(10);
                     n.right = px(30);
                     n.top = px(0);
                     n.bottom = pct(50);
                   })},
                  {sized(20, 20)}}},
                {{0, 0, 200, 100}, {-3, 11.6f, 10, 10}, {188, 88, 10, 10}, {12, 2, 156, 48}, {2, 2, 20, 20}}});
  // Only the axis without an inset uses the alignment: y is (40 - 10) / 2 = 15. The in-flow node
  // is centred as if it were alone, at (200 - 40) / 2 = 80.
  cs.push_back({"absolute without insets sits where justify and align put it",
                {with(sized(200, 40), [](Node& n) { n.align_items = Align::Center; n.justify_content = Justify::Center; }),
                 {{with(sized(20, 10), [](Node& n) { n.position = PositionType::Absolute; n.left = px(14); })},
                  {with(sized(30, 10), [](Node& n) { n.position = PositionType::Absolute; n.right = px(10); })},
                  {sized(40, 20)}}},
                {{0, 0, 200, 40}, {14, 15, 20, 10}, {160, 15, 30, 10}, {80, 10, 40, 20}}});
  cs.push_back({"relative offsets move only the node",
                {sized(100, 100),
                 {{with(sized(10, 10), [](Node& n) { n.left = px(5); n.top = px(-3); })}, {sized(10, 10)}}},
                {{0, 0, 100, 100}, {5, -3, 10, 10}, {10, 0, 10, 10}}});
  // 130 px hold two words, so five words take three lines of 20. The box is stretched to 130
  // although the text is only 110 wide.
  cs.push_back({"a text wraps in a column and grows in height",
                {with(sized(130, 200), [](Node& n) { n.direction = FlexDirection::Column; }), {{Node{}, {}, 5}}},
                {{0, 0, 130, 200}, {0, 0, 130, 60}}});
  // The fixed box keeps 50, so the text gets 150. Its three lines need only 60 px, but the row
  // stretches it to 100.
  cs.push_back({"a text in a row shrinks to fit and wraps",
                {sized(200, 100), {{Node{}, {}, 6}, {with(sized(50, 10), [](Node& n) { n.flex_shrink = 0; })}}},
                {{0, 0, 200, 100}, {0, 0, 150, 100}, {150, 0, 50, 10}}});
  // The text is held at the 50 px of one word, so the box beside it absorbs the whole overflow and
  // ends at 10.
  cs.push_back({"automatic minimum: a text never shrinks below its longest word",
                {sized(60, 100), {{Node{}, {}, 3}, {sized(50, 10)}}},
                {{0, 0, 60, 100}, {0, 0, 50, 100}, {50, 0, 10, 10}}});
  // The even 30/30 split means the text starts from 50, its width when measured against the 60 px
  // available, and not from the 170 of a single line. Both items then give up 20.
  cs.push_back({"min width 0 lets a text shrink below its longest word",
                {sized(60, 100),
                 {{with(Node{}, [](Node& n) { n.min_width = px(0); }), {}, 3}, {sized(50, 10)}}},
                {{0, 0, 60, 100}, {0, 0, 30, 100}, {30, 0, 30, 10}}});
  // Centred items are not stretched, so the text keeps its measured 110 px and sits at (140 - 110)
  // / 2 = 15.
  cs.push_back({"centred auto-width child wraps at the available width",
                {with(sized(140, 100), [](Node& n) { n.direction = FlexDirection::Column; n.align_items = Align::Center; }),
                 {{Node{}, {}, 4}}},
                {{0, 0, 140, 100}, {15, 0, 110, 40}}});
  // The growing item starts from its content's 100 and adds the free 100. With align start it
  // keeps its content's height, even though that exceeds the 50 px row.
  cs.push_back({"grow with a wrapped column of fixed boxes",
                {with(sized(300, 50), [](Node& n) { n.align_items = Align::Start; }),
                 {{with(Node{}, [](Node& n) { n.flex_grow = 1; n.direction = FlexDirection::Column; }), {{box100}}},
                  {sized(100, 10)}}},
                {{0, 0, 300, 50}, {0, 0, 200, 100}, {0, 0, 100, 100}, {200, 0, 100, 10}}});
  cs.push_back({"root placed by its insets in the viewport",
                {with(Node{}, [](Node& n) {
                   n.position = PositionType::Absolute;
                   n.left = px(14);
                   n.bottom = px(12);
                   n.width = px(620);
                   n.direction = FlexDirection::Column;
                   n.row_gap = px(2);
                 }),
                 {{sized(10, 17)}, {sized(10, 17)}}},
                {{14, 600 - 12 - 36, 620, 36}, {0, 0, 10, 17}, {0, 19, 10, 17}}});
  // Two 500 px items do not fit in 800, so there are two lines, 10 and 0 high. The remaining 590
  // is split evenly, which puts the second line at 10 + 295 = 305, and its item without a height
  // fills it.
  cs.push_back({"percent root fills the viewport; align content stretch shares lines",
                {with(Node{}, [](Node& n) {
                   n.width = pct(100);
                   n.height = pct(100);
                   n.wrap = FlexWrap::Wrap;
                 }),
                 {{sized(500, 10)}, {with(Node{}, [](Node& n) { n.width = px(500); })}}},
                {{0, 0, 800, 600}, {0, 0, 500, 10}, {0, 305, 500, 295}}});
  return cs;
}

}  // namespace

TEST(FlexLayout, TreesGiveRectangles) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // A fresh tree and measurer for each case keep ids and word counts from carrying over.
    FlexTree tree;
    WordsMeasurer m;
    const uint32_t root = build(tree, m, c.tree);
    tree.compute(root, c.vw, c.vh, &m);
    std::vector<R> got;
    collect(tree, root, got);
    // The loop below indexes both lists with one counter, so a length mismatch must stop here.
    // ASSERT leaves the whole test, so later cases do not run after such a failure.
    ASSERT_EQ(got.size(), c.expect.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE("node " + std::to_string(i));
      EXPECT_NEAR(got[i].x, c.expect[i].x, 0.01f);
      EXPECT_NEAR(got[i].y, c.expect[i].y, 0.01f);
      EXPECT_NEAR(got[i].w, c.expect[i].w, 0.01f);
      EXPECT_NEAR(got[i].h, c.expect[i].h, 0.01f);
    }
  }
}
