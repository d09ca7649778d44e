// The layer on ECS entities: trees and roots, stacking, visibility, clipping,
// scale factor, scrolling, hit testing, button states and change detection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/ui/layout_state.h"
#include "engine/ui/ui.h"

using namespace brunvalder::engine::ui;
using brunvalder::ecs::Entity;
using brunvalder::ecs::World;

namespace {

// Each test gets its own world with the four resources set up here, then builds a tree, runs
// update_layout and looks at the computed boxes, the pick or the draw list.
class UiWorld : public ::testing::Test {
 protected:
  UiWorld() {
    w.insert_resource(Fonts(std::string(BV_BINARY_DIR) + "/assets"));
    w.insert_resource(Images());
    // Width and height are physical pixels and the third value is the scale. At scale 1 logical
    // and physical numbers agree, so most tests can use one set of numbers.
    w.insert_resource(UiViewport{800, 600, 1});
    w.insert_resource(UiPointer{});
    // The handle comes from the Fonts inside the world, the same one the text nodes are shaped
    // with.
    regular = w.resource<Fonts>().load("fonts/DejaVuSans.ttf");
  }
  // A null parent makes the node a root. The order of the calls matters, since roots and siblings
  // stack in the order in which they are added.
  Entity node(Node n, Entity parent = Entity::null()) {
    Entity e = w.spawn_with(n);
    if (!parent.is_null()) w.set_parent(e, parent);
    return e;
  }
  // Absolute boxes don't push their siblings about, so a test can let them overlap at will. The
  // position counts from inside the parent's border.
  static Node box(float x, float y, float bw, float bh) {
    Node n;
    n.position = PositionType::Absolute;
    n.left = px(x);
    n.top = px(y);
    n.width = px(bw);
    n.height = px(bh);
    return n;
  }
  // Covers its parent, or the whole window if it is a root.
  static Node full() {
    Node n;
    n.position = PositionType::Absolute;
    n.width = pct(100);
    n.height = pct(100);
    return n;
  }
  // Dereferenced without a check, so the node must have been through update_layout first. The
  // values are logical pixels.
  const ComputedNode& cn(Entity e) { return *w.get<ComputedNode>(e); }
  // The pointer is tested against the boxes of the last layout, and only then is a new layout
  // made. A test must therefore call update_layout before its first frame, and again after a
  // change of visibility that the pointer should already see.
  void frame(float x, float y, bool down, bool just_pressed = false) {
    // Only cursor and button are written here. A press position set by the test beforehand stays
    // in place.
    auto& p = w.resource<UiPointer>();
    p.has_cursor = true;
    p.x = x;
    p.y = y;
    p.left_down = down;
    p.left_just_pressed = just_pressed;
    update_interaction(w);
    update_layout(w);
  }
  // Meant for buttons: the entity must have an Interaction, since the pointer is not checked.
  InteractionState state(Entity e) { return w.get<Interaction>(e)->state; }

  World w;
  FontHandle regular;
};

}  // namespace

TEST_F(UiWorld, RootsStackInSpawnOrderAndGlobalZIndexLiftsASubtree) {
  // Takes a slot ahead of the roots, to be freed later so that a new root gets a lower index than
  // the old ones.
  const Entity filler = w.spawn();
  const Entity a = node(full());
  const Entity a1 = node(box(0, 0, 10, 10), a);
  const Entity a2 = node(box(0, 0, 10, 10), a);
  w.insert(a1, ZIndex{1});  // drawn after its later sibling
  const Entity b = node(full());
  const Entity b1 = node(box(0, 0, 10, 10), b);
  const Entity dialog = node(full());
  w.insert(dialog, GlobalZIndex{40});
  const Entity lifted = node(box(0, 0, 10, 10), a2);
  w.insert(lifted, GlobalZIndex{20});
  // A root spawned into a reused slot still stacks after the older roots.
  w.despawn(filler);
  // Lays out the older roots once before the new one appears.
  update_layout(w);
  const Entity late = node(full());
  // Makes sure the case is real: sorted by entity index, late would land before b.
  EXPECT_LT(late.index, b.index);
  update_layout(w);

  // A parent comes before its children. Everything at global level 0 goes first, root by root,
  // with a2 before a1 because of a1's ZIndex. Then comes lifted at 20, taken out of its place
  // under a2, and dialog at 40.
  EXPECT_EQ(draw_order(w), (std::vector<Entity>{a, a2, a1, b, b1, late, lifted, dialog}));
  // The topmost node wins the pick.
  EXPECT_EQ(pick(w, 5, 5), dialog);
  w.get<Node>(dialog)->display = Display::None;
  update_layout(w);
  // late covers the point too and is the newest root, but the global index 20 outranks it.
  EXPECT_EQ(pick(w, 5, 5), lifted);
  EXPECT_FALSE(cn(dialog).displayed);
}

TEST_F(UiWorld, DisplayNoneRemovesAndHiddenKeepsItsPlace) {
  Node col;
  col.direction = FlexDirection::Column;
  col.width = px(100);
  const Entity root = node(col);
  Node item;
  item.height = px(20);
  // Three rows of 20 px, so they start at 0, 20 and 40.
  const Entity a = node(item, root), b = node(item, root), c = node(item, root);
  // Being absolute, the child leaves b's height at 20.
  const Entity b_child = node(box(0, 0, 5, 5), b);
  w.insert(b, Visibility::Hidden);
  update_layout(w);
  // b is hidden but still takes its 20 px; without them c would move up to 20.
  EXPECT_EQ(cn(c).y, 40.0f);
  EXPECT_FALSE(cn(b).visible);
  // The child has no visibility of its own and takes over the parent's.
  EXPECT_FALSE(cn(b_child).visible);
  EXPECT_TRUE(cn(b).displayed);
  w.insert(b_child, Visibility::Visible);  // shows under a hidden parent
  w.get<Node>(a)->display = Display::None;
  update_layout(w);
  // With a gone from the layout, b moves to 0 and c to 20, although b is still hidden.
  EXPECT_EQ(cn(c).y, 20.0f);
  EXPECT_TRUE(cn(b_child).visible);
  EXPECT_FALSE(cn(a).displayed);
  EXPECT_EQ(pick(w, 2, 2), b_child);
  EXPECT_EQ(pick(w, 2, 22), c);
  EXPECT_EQ(pick(w, 10, 10), root);  // the hidden node takes no pointer
}

TEST_F(UiWorld, NestedClipsIntersectAndCutPickingAndDrawing) {
  // Spans 10 to 110 both ways. The 5 px border leaves a padding box from 15 to 105, and that is
  // what clips the content.
  Node outer = box(10, 10, 100, 100);
  outer.clip();
  outer.border = Sides::all(px(5));
  const Entity o = node(outer);
  // Placed from the outer padding box: 15 + 50 = 65, reaching to 165 and so past the outer clip.
  Node inner = box(50, 50, 100, 100);
  inner.overflow_x = Overflow::Clip;  // clips only horizontally
  const Entity i = node(inner, o);
  // Runs from 65 - 200 = -135 to 265 across and from 65 to 465 down, larger than both clips on
  // every side but the top.
  const Entity leaf = node(box(-200, 0, 400, 400), i);
  // The only node with a colour, so the draw list below holds this one quad.
  w.insert(leaf, BackgroundColor{Color::white()});
  update_layout(w);
  const ComputedNode& l = cn(leaf);
  // The clips are intersected edge by edge: the left is the larger of 15 and 65, the right the
  // smaller of 105 and 165.
  EXPECT_EQ(l.clip_x0, 65.0f);   // inner's left edge
  EXPECT_EQ(l.clip_x1, 105.0f);  // outer's padding box right edge
  EXPECT_EQ(l.clip_y0, 15.0f);   // only outer clips vertically
  EXPECT_EQ(l.clip_y1, 105.0f);
  EXPECT_EQ(pick(w, 70, 70), leaf);
  EXPECT_EQ(pick(w, 106, 70), o);                // outer's border
  EXPECT_EQ(pick(w, 115, 70), Entity::null());  // outside outer: nothing there
  EXPECT_EQ(pick(w, 60, 70), o);                 // the leaf is cut off here

  const DrawList dl = build_draw_list(w);
  ASSERT_EQ(dl.quads.size(), 1u);
  EXPECT_EQ(dl.quads[0].x0, 65.0f);
  EXPECT_EQ(dl.quads[0].x1, 105.0f);
  // The leaf's own top edge, as the clip starts higher, at 15. The other three edges come from the
  // clip: quads are already cut when they reach the list.
  EXPECT_EQ(dl.quads[0].y0, 65.0f);
  EXPECT_EQ(dl.quads[0].y1, 105.0f);
}

// A text as the only content of a clipping column, as in the command card:
// the clip is exactly the text's box. At every size from 8.5 px (the smallest
// text of the game is 9 px) and scale, the dots of capital umlauts stand apart
// and are drawn whole, and so are descenders; lines cut by the clip are cut.
TEST_F(UiWorld, TheInkOfLinesInsideAClipIsDrawnWhole) {
  Fonts& fonts = w.resource<Fonts>();
  const FontHandle bold = fonts.load("fonts/DejaVuSans-Bold.ttf");
  // The fractions put the box between pixels, so the rounding of the clip and of the glyphs is
  // tested along with it.
  Node column = box(20.3f, 30.6f, 300, 0);
  // Takes back the zero height from box(), so the column becomes as high as its text.
  column.height = Val{};
  column.direction = FlexDirection::Column;
  column.clip();
  const Entity c = node(column);
  // Node and Text go in together here, and the text has no size of its own set.
  const Entity t = w.spawn_with(Node{}, Text{"OÄÖÜgjp", {regular, 10, Color::white()}});
  w.set_parent(t, c);
  size_t cut = 0, checked = 0;
  // 3 scales, 2 faces and 223 sizes make 1338 layouts. The step of 0.25 is exact in binary, so the
  // loop really reaches 64.
  for (float scale : {1.0f, 1.5f, 2.0f})
    for (FontHandle f : {regular, bold})
      for (float size = 8.5f; size <= 64.0f; size += 0.25f) {
        SCOPED_TRACE(std::to_string(size) + " px at scale " + std::to_string(scale) + (f == bold ? ", bold" : ""));
        w.resource<UiViewport>() = UiViewport{800, 600, scale};
        w.get<Text>(t)->style = {f, size, Color::white()};
        update_layout(w);
        const DrawList dl = build_draw_list(w);
        std::vector<DrawQuad> glyphs;
        for (const DrawQuad& q : dl.quads)
          if (q.texture == QuadTexture::Glyph) glyphs.push_back(q);
        const std::u32string chars = U"OÄÖÜgjp";
        ASSERT_EQ(glyphs.size(), chars.size());
        for (size_t i = 0; i < chars.size(); ++i) {
          const GlyphMetrics g = fonts.glyph(f, chars[i]);
          // Glyphs are rasterised at the physical size: 10 px at scale 1.5 asks for a picture of
          // 15 px.
          const AtlasGlyph* ag = fonts.raster(g.face, g.glyph, size * scale);
          ASSERT_NE(ag, nullptr);
          constexpr float kPage = float(AtlasPage::kSize);
          // A quad cut at the top would start further down in its picture and so have a larger v0.
          // A cut at the bottom would make v1 smaller. Equal values mean that all rows are drawn.
          EXPECT_FLOAT_EQ(glyphs[i].v0, float(ag->y) / kPage) << "top rows cut";
          EXPECT_FLOAT_EQ(glyphs[i].v1, float(ag->y + ag->h) / kPage) << "bottom rows cut";
          ++checked;
        }
        // Between the dots and the letter, Ö has a row the dots leave (nearly) empty.
        const AtlasGlyph* o = fonts.raster(fonts.glyph(f, U'O').face, fonts.glyph(f, U'O').glyph, size * scale);
        const AtlasGlyph* oe = fonts.raster(fonts.glyph(f, U'Ö').face, fonts.glyph(f, U'Ö').glyph, size * scale);
        const AtlasPage& page = fonts.atlas_pages()[oe->page];
        bool gap = false;
        // The difference of the tops is how far the Ö reaches above the O, so the rows looked at
        // belong to the dots and the space below them. With tops of 14 and 11 these are rows 1 and
        // 2; row 0 is left out because it is the upper edge of the dots.
        for (int row = 1; row < int(oe->top - o->top) && !gap; ++row) {
          // The strongest pixel decides: a row counts as a gap if none of its pixels reaches 100
          // of 255, which lets soft edges through.
          uint8_t most = 0;
          for (int x = 0; x < oe->w; ++x)
            most = std::max(most, page.pixels[size_t(oe->y + row) * AtlasPage::kSize + oe->x + x]);
          gap = most < 100;
        }
        EXPECT_TRUE(gap) << "the dots sit on the O";
        // Glyph 2 is the Ö. Quads are physical and the box is logical, hence the scale. Counts the
        // cases in which the ink starts above the column, where a clip taken strictly would cut
        // it.
        cut += glyphs[2].y0 < cn(c).y * scale;
      }
  EXPECT_GT(checked, 0u);
  EXPECT_GT(cut, 0u) << "some sizes reach above the line box, so the case is real";

  // A second line half outside the clip is cut at the clip's edge.
  w.resource<UiViewport>() = UiViewport{800, 600, 1};
  // Two lines of 12 px need 24, so the clip edge at 18 goes through the middle of the second.
  w.get<Node>(c)->height = px(18);
  w.get<Text>(t)->value = "Öl\nÖl";
  w.get<Text>(t)->style = {regular, 10, Color::white()};
  update_layout(w);
  // The clip edge lies on a whole pixel: for a top of 30.6 it is 48.6, rounded to 49.
  const float bottom = std::round(cn(c).y + 18);
  size_t second = 0;
  for (const DrawQuad& q : build_draw_list(w).quads)
    if (q.texture == QuadTexture::Glyph && q.y1 > cn(c).y + 12) {
      EXPECT_LE(q.y1, bottom);
      ++second;
    }
  // Both glyphs of the second line are still there, shortened and not dropped.
  EXPECT_EQ(second, 2u);
}

// An outlined text draws every glyph's grown shape in the outline colour,
// all of them before the glyphs, with the text's alpha.
TEST_F(UiWorld, OutlinedTextDrawsTheOutlinesFirst) {
  // At scale 2 a mix-up of logical and physical widths would show.
  w.resource<UiViewport>() = UiViewport{800, 600, 2};
  const Entity t = w.spawn_with(box(10, 10, 300, 40), Text{"Öl ja", {regular, 14, Color::srgba(1, 0.85f, 0.45f, 0.5f)}});
  // Lays out and draws anew on each call, so it can be used before and after the outline is added.
  // Solid quads are left out.
  const auto glyph_quads = [&] {
    update_layout(w);
    std::vector<DrawQuad> out;
    for (const DrawQuad& q : build_draw_list(w).quads)
      if (q.texture == QuadTexture::Glyph) out.push_back(q);
    return out;
  };
  const std::vector<DrawQuad> plain = glyph_quads();
  // Five characters, but the space has no glyph.
  ASSERT_EQ(plain.size(), 4u);
  w.insert(t, TextOutline{Color::srgba(0, 0, 0, 0.8f), 1.5f});
  const std::vector<DrawQuad> outlined = glyph_quads();
  ASSERT_EQ(outlined.size(), 8u);
  // The first half of the list holds the outlines and the second half the glyphs, both in text
  // order, so i and 4 + i belong to the same letter.
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const DrawQuad &ring = outlined[i], &glyph = outlined[4 + i];
    // The outline must not move or recolour the text itself.
    EXPECT_EQ(glyph.x0, plain[i].x0);
    EXPECT_EQ(glyph.y0, plain[i].y0);
    EXPECT_EQ(glyph.color, plain[i].color);
    // Grown by the width (3 physical px at scale 2) on every side, give or take a pixel.
    EXPECT_NEAR(glyph.x0 - ring.x0, 3.0f, 1.0f);
    EXPECT_NEAR(ring.x1 - glyph.x1, 3.0f, 1.0f);
    EXPECT_NEAR(glyph.y0 - ring.y0, 3.0f, 1.0f);
    EXPECT_NEAR(ring.y1 - glyph.y1, 3.0f, 1.0f);
    // The outline's own alpha times the text's: 0.8 * 0.5 = 0.4.
    EXPECT_EQ(ring.color, Color::srgba(0, 0, 0, 0.4f));
    EXPECT_NE(ring.u0, glyph.u0);  // its own picture in the atlas
  }
}

TEST_F(UiWorld, LogicalLayoutDrawnAtPhysicalResolution) {
  // 3200 x 1800 physical pixels at scale 2 make a logical window of 1600 x 900.
  w.resource<UiViewport>() = UiViewport{3200, 1800, 2};
  const Entity root = node(full());
  Node side;
  side.position = PositionType::Absolute;
  // No left edge and no height are given. Both follow from the other values: x = 1600 - 414 =
  // 1186, and the height is 900 - 40 = 860.
  side.right = px(0);
  side.top = px(40);
  side.bottom = px(0);
  side.width = px(414);
  side.border = Sides::only_left(px(1));
  const Entity s = node(side, root);
  w.insert(s, BackgroundColor{Color::black()});
  w.insert(s, BorderColor{Color::white()});
  update_layout(w);
  EXPECT_EQ(cn(root).w, 1600.0f);
  EXPECT_EQ(cn(s).x, 1600.0f - 414.0f);
  EXPECT_EQ(cn(s).h, 900.0f - 40.0f);
  const DrawList dl = build_draw_list(w);
  ASSERT_GE(dl.quads.size(), 2u);
  // The background is the first quad, with the border drawn after it. It spans the full box,
  // border included.
  EXPECT_EQ(dl.quads[0].x0, 2 * 1186.0f);
  EXPECT_EQ(dl.quads[0].y0, 80.0f);
  EXPECT_EQ(dl.quads[0].x1, 3200.0f);
  // The one-pixel left border is two physical pixels wide.
  bool found = false;
  // Found by colour and size instead of by position in the list: 1 * 2 wide and 860 * 2 = 1720
  // high.
  for (const auto& q : dl.quads)
    if (q.color == Color::white() && q.x1 - q.x0 == 2.0f && q.y1 - q.y0 == 1720.0f) found = true;
  EXPECT_TRUE(found);
}

TEST_F(UiWorld, ScrollPositionIsClampedToTheContent) {
  Node sb = box(0, 0, 100, 50);
  sb.direction = FlexDirection::Column;
  sb.clip();
  const Entity s = node(sb);
  Node row;
  row.height = px(20);
  // Without this the five rows would shrink to fit the 50 px and there would be nothing to scroll.
  row.flex_shrink = 0;
  std::vector<Entity> rows;
  for (int i = 0; i < 5; ++i) rows.push_back(node(row, s));
  w.insert(s, ScrollPosition{0, 1000});
  update_layout(w);
  // The layout writes the clamped value back into the component, so a later wheel step starts from
  // 50 and not from 1000.
  EXPECT_EQ(w.get<ScrollPosition>(s)->y, 50.0f);  // 100 px of rows in a 50 px box
  // The last row starts at 80 in the content and is moved up by 50.
  EXPECT_EQ(cn(rows[4]).y, 30.0f);
  w.get<ScrollPosition>(s)->y = -7;
  update_layout(w);
  EXPECT_EQ(w.get<ScrollPosition>(s)->y, 0.0f);
  // Back at offset 0, the third row covers 40 to 60.
  EXPECT_EQ(pick(w, 5, 45), rows[2]);
}

TEST_F(UiWorld, ButtonStatesFollowThePointerAndReportChanges) {
  const Entity root = node(full());
  const Entity a = node(box(0, 0, 100, 40), root);
  const Entity b = node(box(200, 0, 100, 40), root);
  // A child that is no button itself: pointing at it has to count for the button around it.
  const Entity label = node(box(10, 10, 20, 10), a);
  w.insert(a, Button{});
  w.insert(b, Button{});
  update_layout(w);

  // The steps build on each other, as each starts from the state the last one left; they can't be
  // reordered. A button that is held stays Pressed when the pointer leaves it, while the other one
  // only hovers. A click that begins and ends within a frame still shows as Pressed for that
  // frame, and a second one right after is reported again although the state is the same.
  struct Step {
    const char* what;
    float x;
    bool down, just;
    InteractionState sa, sb;
    std::vector<Entity> changed;
  } steps[] = {
      {"over nothing", 500, false, false, InteractionState::None, InteractionState::None, {}},
      {"over a's label", 15, false, false, InteractionState::Hovered, InteractionState::None, {a}},
      {"press on a", 50, true, true, InteractionState::Pressed, InteractionState::None, {a}},
      {"held, no change", 50, true, false, InteractionState::Pressed, InteractionState::None, {}},
      {"dragged onto b", 250, true, false, InteractionState::Pressed, InteractionState::Hovered, {b}},
      {"released over b", 250, false, false, InteractionState::None, InteractionState::Hovered, {a}},
      {"press and release in one frame", 250, false, true, InteractionState::None, InteractionState::Pressed, {b}},
      {"a second click the very next frame", 250, false, true, InteractionState::None, InteractionState::Pressed, {b}},
      {"next frame", 250, false, false, InteractionState::None, InteractionState::Hovered, {b}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    // The height is fixed at 20, inside both buttons, so x alone decides what is hit.
    frame(s.x, 20, s.down, s.just);
    EXPECT_EQ(state(a), s.sa);
    EXPECT_EQ(state(b), s.sb);
    EXPECT_EQ(changed_buttons(w), s.changed);
    // The flag on the component and the list from changed_buttons must tell the same story, also
    // for a repeated press.
    EXPECT_EQ(w.get<Interaction>(a)->changed, std::count(s.changed.begin(), s.changed.end(), a) == 1);
  }
  (void)label;
}

TEST_F(UiWorld, APressCountsWhereTheButtonWentDown) {
  const Entity root = node(full());
  const Entity a = node(box(0, 0, 100, 40), root);
  const Entity b = node(box(200, 0, 100, 40), root);
  w.insert(a, Button{});
  w.insert(b, Button{});
  update_layout(w);
  // Pressed and released over a; the cursor rests over b when the frame is read.
  auto& p = w.resource<UiPointer>();
  // With this set, the press is judged at the given point, not at the cursor.
  p.has_press_at = true;
  p.press_x = 50;
  p.press_y = 20;
  frame(250, 20, false, true);
  // Pressed although the button is already up again and the cursor is 200 px away.
  EXPECT_EQ(state(a), InteractionState::Pressed);
  // Hovering still goes by the cursor, so the two buttons react to different points in the same
  // frame.
  EXPECT_EQ(state(b), InteractionState::Hovered);
}

TEST_F(UiWorld, OverlaysBlockThePointerUnlessIgnored) {
  const Entity root = node(full());
  const Entity btn = node(box(0, 0, 100, 40), root);
  w.insert(btn, Button{});
  // A later root, so it lies above the button without any z-index.
  const Entity dialog = node(full());
  w.insert(dialog, BackgroundColor{Color::black().with_alpha(0.55f)});
  update_layout(w);
  frame(50, 20, true, true);
  EXPECT_EQ(state(btn), InteractionState::None) << "a full-window layer above blocks the button";
  // Lets go of the button, so that the next press starts from a clean state.
  frame(50, 20, false);
  // Takes effect without a layout in between: the next frame goes straight to the pointer test.
  w.insert(dialog, IgnorePointer{});
  frame(50, 20, true, true);
  EXPECT_EQ(state(btn), InteractionState::Pressed) << "an ignored layer lets the press through";
  frame(50, 20, false);
  w.insert(btn, Visibility::Hidden);
  // Visibility, on the other hand, is worked out by the layout, so it has to run before the press
  // is tested.
  update_layout(w);
  frame(50, 20, true, true);
  EXPECT_EQ(state(btn), InteractionState::None) << "a hidden button takes no press";
}

TEST_F(UiWorld, TextNodesSizeToTheirTextAndReshapeOnlyWhenChanged) {
  Node col;
  col.direction = FlexDirection::Column;
  col.width = px(120);
  const Entity panel = node(col);
  const Entity t = node(Node{}, panel);
  w.insert(t, Text{"Gold", {regular, 14, Color::white()}});
  // box() serves just for the absolute position; the zero sizes are replaced below so that the
  // text sets them.
  const Entity auto_text = node(box(300, 0, 0, 0));
  w.get<Node>(auto_text)->width = Val::automatic();
  w.get<Node>(auto_text)->height = Val::automatic();
  w.insert(auto_text, Text{"Ketchup-Öl", {regular, 13, Color::white()}});
  // A span has no node of its own. As a child of the text entity it continues that text.
  const Entity span = w.spawn_with(TextSpan{" 250", {regular, 17, Color::white()}});
  w.set_parent(span, auto_text);
  update_layout(w);
  EXPECT_NEAR(cn(t).h, 14 * 1.2f, 1e-4f);
  EXPECT_EQ(cn(t).w, 120.0f);  // stretched across the column
  // The larger size on the line sets its height: 17 * 1.2 = 20.4 and not 13 * 1.2 = 15.6.
  EXPECT_NEAR(cn(auto_text).h, 17 * 1.2f, 1e-4f);
  EXPECT_GT(cn(auto_text).w, 60.0f);

  // Reads the counter in the layer's internal state, since a needless reshape would not show in
  // the boxes.
  auto reshapes = [&](Entity e) { return detail::state(w).texts[e.bits()].reshapes; };
  const uint64_t before = reshapes(t);
  for (int i = 0; i < 5; ++i) {
    // Called with the text already there, as game code does on every frame.
    set_text_if_changed(w.get<Text>(t)->value, "Gold");
    w.get<Text>(t)->style.color = Color::srgba(1, 0.5f, 0, 1);  // colour is no layout input
    update_layout(w);
    build_draw_list(w);
  }
  EXPECT_EQ(reshapes(t), before) << "an unchanged text is never shaped again";

  w.get<Text>(t)->value = "Drei Feldzüge, je fünf Missionen, knusprig frittiert";
  update_layout(w);
  EXPECT_GT(reshapes(t), before);
  // Three lines of 16.8 px in the 120 px column, so the height follows from the width the column
  // gives.
  EXPECT_NEAR(cn(t).h, 3 * 14 * 1.2f, 1e-3f) << "wraps at the column's width";
  const uint64_t after = reshapes(t);
  update_layout(w);
  EXPECT_EQ(reshapes(t), after);

  // A span's text counts as the text's content.
  const uint64_t span_before = reshapes(auto_text);
  w.get<TextSpan>(span)->value = " 300";
  update_layout(w);
  EXPECT_GT(reshapes(auto_text), span_before);

  // Glyph quads carry each section's own colour.
  const DrawList dl = build_draw_list(w);
  // Only t was turned orange; the other text and its span are white. Its new sentence has 46
  // characters that aren't blanks, so the limit of 20 leaves room.
  size_t orange = 0;
  for (const auto& q : dl.quads)
    if (q.texture == QuadTexture::Glyph && q.color == Color::srgba(1, 0.5f, 0, 1)) ++orange;
  EXPECT_GT(orange, 20u);
}

TEST_F(UiWorld, ImagesFromFilesAndBuffers) {
  // The process id keeps test runs going on at the same time out of each other's files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bv_ui_image_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ImageData red = ImageData::filled(3, 2, 255, 0, 0, 255);
  std::string err;
  ASSERT_TRUE(write_png(dir / "rot.png", red, err)) << err;
  { std::ofstream(dir / "kaputt.png") << "\x89PNG\r\n\x1a\nnot really"; }

  Images images(dir);
  const ImageHandle ok = images.load("rot.png");
  ASSERT_NE(images.get(ok), nullptr);
  EXPECT_EQ(images.get(ok)->rgba, red.rgba);
  // Asking again for the same name gives the same handle.
  EXPECT_EQ(images.load("rot.png"), ok);
  // One file doesn't exist; the other starts with a PNG signature but has no valid content after
  // it.
  for (const char* bad : {"fehlt.png", "kaputt.png"}) {
    SCOPED_TRACE(bad);
    const ImageHandle h = images.load(bad);
    // A failed load still gives a real handle, different from the empty one, and get() tells that
    // there are no pixels.
    EXPECT_NE(h.id, 0u);
    EXPECT_EQ(images.get(h), nullptr) << "reported and left empty";
  }
  // Replaced at run time; a bad buffer leaves the old pixels.
  const uint64_t rev = images.revision(ok);
  EXPECT_TRUE(images.set(ok, ImageData::filled(4, 4, 0, 255, 0, 255)));
  // The handle stays the same when the pixels are replaced; the revision is what shows the change.
  EXPECT_GT(images.revision(ok), rev);
  // Claims 5 x 5 pixels but carries no data, so the sizes don't match.
  ImageData broken;
  broken.width = 5;
  broken.height = 5;
  EXPECT_FALSE(images.set(ok, broken));
  EXPECT_EQ(images.get(ok)->width, 4u);

  // An image node with an automatic size takes the image's pixel size; an
  // empty image draws nothing.
  w.resource<Images>() = std::move(images);
  Node top = full();
  // Otherwise the image would be stretched to the full height of the root instead of keeping its
  // own.
  top.align_items = Align::Start;
  const Entity root = node(top);
  const Entity img = node(Node{}, root);
  w.insert(img, ImageNode{ok, Color::white()});
  const Entity empty = node(box(0, 0, 10, 10), root);
  w.insert(empty, ImageNode{ImageHandle{}, Color::white()});
  update_layout(w);
  EXPECT_EQ(cn(img).w, 4.0f);
  EXPECT_EQ(cn(img).h, 4.0f);
  w.get<Node>(img)->width = px(40);
  update_layout(w);
  // Only the width was set. The height follows from the 4 x 4 picture, so 40 wide gives 40 high.
  EXPECT_EQ(cn(img).h, 40.0f) << "keeps the aspect ratio";
  const DrawList dl = build_draw_list(w);
  // The root has no colour and the second image node has an empty handle, so one quad is left.
  ASSERT_EQ(dl.quads.size(), 1u);
  EXPECT_EQ(dl.quads[0].texture, QuadTexture::Image);
  EXPECT_EQ(dl.quads[0].texture_id, ok.id);
  std::filesystem::remove_all(dir);
}
