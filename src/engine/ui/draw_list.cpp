// Turns the laid-out nodes into quads: background, border, image, text.
#include <algorithm>
#include <cmath>

#include "engine/ui/layout_state.h"
#include "engine/ui/ui.h"

namespace brunvalder::engine::ui {

namespace {

// Edges in physical pixels, with y growing downward. An infinite edge leaves that side uncut.
struct Clip {
  float x0, y0, x1, y1;
};

// Adds a quad cut to the clip rectangle, with its texture coordinates cut alike.
void push(DrawList& dl, DrawQuad q, const Clip& c) {
  if (q.color.a <= 0.0f) return;
  const float w = q.x1 - q.x0, h = q.y1 - q.y0;
  // Written as negated comparisons so that NaN sizes are rejected too. It also guards the
  // divisions by w and h below.
  if (!(w > 0.0f) || !(h > 0.0f)) return;
  const float nx0 = std::max(q.x0, c.x0), nx1 = std::min(q.x1, c.x1);
  const float ny0 = std::max(q.y0, c.y0), ny1 = std::min(q.y1, c.y1);
  if (nx0 >= nx1 || ny0 >= ny1) return;
  const float du = q.u1 - q.u0, dv = q.v1 - q.v0;
  // Texture coordinates move in proportion to the cut: a quad from x 10 to 30 with u 0 to 1,
  // clipped at 15, starts at u = 5 / 20 = 0.25. A mirrored quad has a negative du and starts at
  // 0.75 instead.
  const float u0 = q.u0 + du * (nx0 - q.x0) / w, u1 = q.u0 + du * (nx1 - q.x0) / w;
  const float v0 = q.v0 + dv * (ny0 - q.y0) / h, v1 = q.v0 + dv * (ny1 - q.y0) / h;
  q.x0 = nx0;
  q.x1 = nx1;
  q.y0 = ny0;
  q.y1 = ny1;
  q.u0 = u0;
  q.u1 = u1;
  q.v0 = v0;
  q.v1 = v1;
  dl.quads.push_back(q);
}

void solid(DrawList& dl, float x0, float y0, float x1, float y1, Color c, const Clip& clip) {
  DrawQuad q;
  q.x0 = x0;
  q.y0 = y0;
  q.x1 = x1;
  q.y1 = y1;
  q.color = c;
  push(dl, q, clip);
}

// A rasterised glyph at its pen position and baseline (physical pixels).
DrawQuad glyph_quad(const AtlasGlyph& ag, float phys_size, float pen_x, float base_y, Color colour) {
  constexpr float kPage = float(AtlasPage::kSize);
  const float k = phys_size / ag.raster_size;  // quantised raster size -> exact size
  DrawQuad q;
  q.x0 = pen_x + ag.left * k;
  // `top` counts upward from the baseline while y grows downward, hence the subtraction.
  q.y0 = base_y - ag.top * k;
  q.x1 = q.x0 + float(ag.w) * k;
  q.y1 = q.y0 + float(ag.h) * k;
  q.u0 = float(ag.x) / kPage;
  q.v0 = float(ag.y) / kPage;
  q.u1 = float(ag.x + ag.w) / kPage;
  q.v1 = float(ag.y + ag.h) / kPage;
  q.color = colour;
  q.texture = QuadTexture::Glyph;
  q.texture_id = ag.page;
  return q;
}

}  // namespace

// Walks the nodes in stack order and appends quads back to front, so the order of the pushes is
// the paint order. It reads the ComputedNode boxes, so layout must have run first.
DrawList build_draw_list(ecs::World& world) {
  DrawList dl;
  UiViewport vp;
  if (auto* v = world.try_resource<UiViewport>()) vp = *v;
  const float s = vp.scale > 0.0f ? vp.scale : 1.0f;
  dl.width = vp.physical_width;
  dl.height = vp.physical_height;
  auto* fonts = world.try_resource<Fonts>();
  auto* images = world.try_resource<Images>();
  // Trimmed before the first raster() call, because the glyph quads built below store atlas pages
  // and coordinates.
  if (fonts) fonts->trim_atlas();

  // Edges snap to whole physical pixels so borders and boxes stay crisp.
  auto px = [s](float v) { return std::round(v * s); };
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<TextSection> secs;
  std::vector<const TextStyle*> styles;

  for (ecs::Entity e : detail::state(world).order) {
    auto* cn = world.get<ComputedNode>(e);
    if (!cn || !cn->visible) continue;
    const Clip clip{std::isfinite(cn->clip_x0) ? px(cn->clip_x0) : -inf,
                    std::isfinite(cn->clip_y0) ? px(cn->clip_y0) : -inf,
                    std::isfinite(cn->clip_x1) ? px(cn->clip_x1) : inf,
                    std::isfinite(cn->clip_y1) ? px(cn->clip_y1) : inf};
    // The far edges are rounded from x + w, not from a rounded width, so touching nodes share an
    // edge. At scale 1.25, a node at x 10 with width 5 covers pixels 13 to 19, and a neighbour at
    // 15 starts at 19.
    const float x0 = px(cn->x), y0 = px(cn->y), x1 = px(cn->x + cn->w), y1 = px(cn->y + cn->h);

    if (auto* bg = world.get<BackgroundColor>(e)) solid(dl, x0, y0, x1, y1, bg->color, clip);
    if (auto* bc = world.get<BorderColor>(e)) {
      // Border widths are differences of snapped edges, so they are whole pixels. One that rounds
      // to 0 gives an empty quad, which push() drops.
      const float bl = px(cn->x + cn->border_left) - x0, br = x1 - px(cn->x + cn->w - cn->border_right);
      const float bt = px(cn->y + cn->border_top) - y0, bb = y1 - px(cn->y + cn->h - cn->border_bottom);
      solid(dl, x0, y0, x1, y0 + bt, bc->color, clip);
      solid(dl, x0, y1 - bb, x1, y1, bc->color, clip);
      // The side strips run only between the top and bottom ones, so a translucent border does not
      // blend twice in the corners.
      solid(dl, x0, y0 + bt, x0 + bl, y1 - bb, bc->color, clip);
      solid(dl, x1 - br, y0 + bt, x1, y1 - bb, bc->color, clip);
    }
    const float cx = cn->content_x(), cy = cn->content_y();
    // Borders and padding can exceed the box, which would make the content size negative.
    const float cw = std::max(0.0f, cn->content_w()), ch = std::max(0.0f, cn->content_h());
    if (auto* img = world.get<ImageNode>(e)) {
      const bool external = img->external != 0;
      if (external || (images && images->get(img->image))) {
        DrawQuad q;
        q.x0 = px(cx);
        q.y0 = px(cy);
        q.x1 = px(cx + cw);
        q.y1 = px(cy + ch);
        // Flipping swaps the texture coordinates and leaves the rectangle alone, because push()
        // drops quads of negative width.
        q.u0 = img->flip_x ? 1.0f : 0.0f;
        q.u1 = img->flip_x ? 0.0f : 1.0f;
        q.v0 = img->flip_y ? 1.0f : 0.0f;
        q.v1 = img->flip_y ? 0.0f : 1.0f;
        q.color = img->tint;
        q.texture = external ? QuadTexture::External : QuadTexture::Image;
        q.texture_id = external ? img->external : img->image.id;
        push(dl, q, clip);
      }
    }
    if (auto* t = world.get<Text>(e); t && fonts) {
      const ShapedText* shaped = detail::shaped_text(world, e, cw);
      // Text is the node's last step, so continuing here skips nothing else.
      if (!shaped || shaped->glyphs.empty()) continue;
      detail::gather_sections(world, e, secs, &styles);
      const auto* outline = world.get<TextOutline>(e);
      // The outlines first, so no outline covers a neighbouring glyph.
      for (const bool outlines : {true, false}) {
        if (outlines && !outline) continue;
        for (const PositionedGlyph& g : shaped->glyphs) {
          const TextLine& line = shaped->lines[g.line];
          // A line inside the clip keeps all its ink: hinted accents on capitals
          // and descenders reach a pixel or two past the line box.
          Clip ink = clip;
          // The clip edge was rounded and the line was not, so they may differ by half a pixel: a
          // clip at 10.6 becomes 11, and a line starting at 10.6 still counts as inside. Only the
          // vertical cut is lifted; the sides still clip.
          if ((cy + line.top) * s >= clip.y0 - 0.5f) ink.y0 = -inf;
          if ((cy + line.top + line.height) * s <= clip.y1 + 0.5f) ink.y1 = inf;
          const float phys = g.size * s;
          // Rasterised at the physical size, outline width included, so both passes use the same
          // pen position and scale.
          const AtlasGlyph* ag = fonts->raster(g.face, g.glyph, phys, outlines ? outline->width * s : 0.0f);
          if (!ag) continue;
          Color colour = g.section < styles.size() ? styles[g.section]->color : t->style.color;
          // A fading section fades its outline too: 0.8 outline alpha over text at 0.5 gives 0.4.
          if (outlines) colour = outline->color.with_alpha(outline->color.a * colour.a);
          // Rounded after all offsets are summed, so errors do not build up along a line.
          const float pen_x = std::round((cx + line_offset(line, t->justify, cw) + g.x) * s);
          const float base_y = std::round((cy + line.baseline) * s);
          push(dl, glyph_quad(*ag, phys, pen_x, base_y, colour), ink);
        }
      }
    }
  }
  return dl;
}

}  // namespace brunvalder::engine::ui
