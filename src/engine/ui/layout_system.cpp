// From ECS entities to the flex tree and back: layout, absolute positions,
// clipping, visibility, scrolling and the stacking order.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/ui/layout_state.h"
#include "engine/ui/ui.h"

namespace brunvalder::engine::ui {

namespace detail {

// Turns Node entities into a flex tree, solves it, and writes the results back as ComputedNode
// values and a draw order. update_layout drives each pass: it builds the tree, lets Measurer size
// texts and images, then walks the solved boxes for positions, clips, scrolling and stacking.
// Texts are shaped through one cache, both while measuring and later in text_layout, which needs
// the finished content width. Everything kept between passes lives in the UiState resource,
// created on first use.
UiState& state(ecs::World& w) {
  if (auto* s = w.try_resource<UiState>()) return *s;
  return w.insert_resource(UiState{});
}

namespace {

void gather_spans(ecs::World& w, ecs::Entity e, std::vector<TextSection>& out,
                  std::vector<const TextStyle*>* styles, int depth) {
  auto* ch = w.get<ecs::Children>(e);
  // The text's own children are read at depth 0, so spans down to 17 levels below it contribute
  // and deeper ones are ignored.
  if (!ch || depth > 16) return;
  for (ecs::Entity c : ch->list) {
    auto* span = w.get<TextSpan>(c);
    // A child with a Node is laid out as a box of its own, so its text must not be merged here. A
    // child without a TextSpan is skipped together with its descendants.
    if (!span || w.has<Node>(c)) continue;
    // Pushing before the recursion gives reading order: a span, its descendants, then its next
    // sibling. Sections and styles are pushed in pairs so that their indices match.
    out.push_back({span->value, span->style.font, span->style.size});
    if (styles) styles->push_back(&span->style);
    gather_spans(w, c, out, styles, depth + 1);
  }
}

}  // namespace

bool gather_sections(ecs::World& w, ecs::Entity e, std::vector<TextSection>& out,
                     std::vector<const TextStyle*>* styles) {
  out.clear();
  if (styles) styles->clear();
  auto* t = w.get<Text>(e);
  if (!t) return false;
  out.push_back({t->value, t->style.font, t->style.size});
  if (styles) styles->push_back(&t->style);
  gather_spans(w, e, out, styles, 0);
  return true;
}

const ShapedText* shaped_text(ecs::World& w, ecs::Entity e, std::optional<float> width) {
  auto* t = w.get<Text>(e);
  auto* fonts = w.try_resource<Fonts>();
  if (!t || !fonts) return nullptr;
  UiState& st = state(w);
  std::vector<TextSection> secs;
  gather_sections(w, e, secs, nullptr);
  // Without wrapping the width has no effect, so all requests share the one entry without a width.
  if (t->linebreak == LineBreak::NoWrap) width.reset();

  TextCacheEntry& c = st.texts[e.bits()];
  // Marks the entry as used in this pass, which keeps update_layout from dropping it.
  c.frame = st.frame;
  // Same inputs as last time? Comparing the strings is cheap next to shaping.
  bool same = c.keys.size() == secs.size() && c.line_height == t->line_height && c.linebreak == t->linebreak;
  for (size_t i = 0; same && i < secs.size(); ++i)
    same = c.keys[i].text == secs[i].text && c.keys[i].font == secs[i].font && c.keys[i].size == secs[i].size;
  // A changed input makes the shapings at every width stale, so all of them go.
  if (!same) {
    c.keys.clear();
    for (const auto& s : secs) c.keys.push_back({std::string(s.text), s.font, s.size});
    c.line_height = t->line_height;
    c.linebreak = t->linebreak;
    c.shaped.clear();
  }
  for (auto it = c.shaped.begin(); it != c.shaped.end(); ++it) {
    const bool hit = it->width.has_value() == width.has_value() && (!width || std::fabs(*it->width - *width) < 0.001f);
    if (hit) {
      // Moves the hit to the back to keep the list ordered by use: with widths A, B, C, D a hit on
      // B gives A, C, D, B, and A is the next to be evicted.
      if (it + 1 != c.shaped.end()) std::rotate(it, it + 1, c.shaped.end());
      return &c.shaped.back().text;
    }
  }
  // At most four widths are kept per text. The returned pointer refers into this list, so a later
  // call for the same entity can invalidate it.
  if (c.shaped.size() >= 4) c.shaped.erase(c.shaped.begin());
  ++c.reshapes;
  c.shaped.push_back({width, shape_text(*fonts, secs, t->line_height, t->linebreak, width)});
  return &c.shaped.back().text;
}

}  // namespace detail

namespace {

using detail::UiState;

class Measurer final : public ContentMeasurer {
 public:
  Measurer(ecs::World& w, UiState& st) : w_(w), st_(st) {}
  Size measure(uint32_t node, std::optional<float> known_w, std::optional<float> known_h, Space aw,
               Space ah) override {
    const ecs::Entity e = st_.node_entity[node];
    if (w_.has<Text>(e)) {
      std::optional<float> wrap;
      // A width already fixed wins over the available space. Min-content wraps at 0, which breaks
      // at every usable opportunity and so yields the widest unbreakable piece; otherwise the text
      // stays unwrapped.
      if (known_w) wrap = *known_w;
      else if (aw.kind == Space::Kind::Definite) wrap = aw.value;
      else if (aw.kind == Space::Kind::MinContent) wrap = 0.0f;
      const ShapedText* s = detail::shaped_text(w_, e, wrap);
      if (!s) return {};
      return s->size;
    }
    if (auto* img = w_.get<ImageNode>(e)) {
      auto* images = w_.try_resource<Images>();
      const ImageData* d = images ? images->get(img->image) : nullptr;
      if (!d) return {};
      const float iw = float(d->width), ih = float(d->height);
      // One known side scales the other by the image's aspect ratio: a 200 x 100 image at width 50
      // becomes 25 high.
      if (known_w && !known_h) return {*known_w, *known_w * ih / iw};
      if (known_h && !known_w) return {*known_h * iw / ih, *known_h};
      return {iw, ih};
    }
    (void)ah;
    return {};
  }

 private:
  ecs::World& w_;
  UiState& st_;
};

struct Rect {
  float x0, y0, x1, y1;
};

}  // namespace

void update_layout(ecs::World& world) {
  UiState& st = detail::state(world);
  ++st.frame;
  UiViewport vp;
  if (auto* v = world.try_resource<UiViewport>()) vp = *v;
  // Written as a negation so that NaN is replaced as well as zero and negative scales.
  if (!(vp.scale > 0.0f)) vp.scale = 1.0f;
  const float vw = vp.logical_width(), vh = vp.logical_height();

  const std::vector<ecs::Entity> nodes = world.query<Node>().entities();
  for (ecs::Entity e : nodes)
    if (!world.has<ComputedNode>(e)) world.insert(e, ComputedNode{});
  // The walk below reaches displayed nodes only, so the flags are reset first; nodes under a
  // Display::None ancestor then stay off.
  for (ecs::Entity e : nodes) {
    auto* cn = world.get<ComputedNode>(e);
    cn->displayed = false;
    cn->visible = false;
  }

  // Roots: nodes without a node parent, in the order first seen.
  std::vector<ecs::Entity> roots;
  for (ecs::Entity e : nodes) {
    auto* p = world.get<ecs::Parent>(e);
    if (!p || !world.has<Node>(p->entity)) roots.push_back(e);
  }
  // A root keeps its number from pass to pass, so roots of equal z do not swap places when the
  // query order changes.
  for (ecs::Entity r : roots)
    if (!st.root_seq.count(r.bits())) st.root_seq[r.bits()] = st.next_root_seq++;
  std::stable_sort(roots.begin(), roots.end(),
                   [&](ecs::Entity a, ecs::Entity b) { return st.root_seq[a.bits()] < st.root_seq[b.bits()]; });
  // Forgets vanished roots once they dominate the map; with 10 live roots that happens above 36
  // entries. The survivors keep their numbers.
  if (st.root_seq.size() > roots.size() * 2 + 16) {
    std::unordered_map<uint64_t, uint64_t> keep;
    for (ecs::Entity r : roots) keep[r.bits()] = st.root_seq[r.bits()];
    st.root_seq = std::move(keep);
  }

  // Build the flex tree of displayed nodes.
  st.tree.clear();
  st.node_entity.clear();
  std::vector<uint32_t> root_index;
  auto child_nodes = [&](ecs::Entity e) {
    std::vector<ecs::Entity> out;
    if (auto* ch = world.get<ecs::Children>(e))
      for (ecs::Entity c : ch->list)
        if (world.has<Node>(c)) out.push_back(c);
    return out;
  };
  std::vector<std::pair<ecs::Entity, uint32_t>> stack;
  for (ecs::Entity r : roots) {
    const Node& rs = *world.get<Node>(r);
    if (rs.display == Display::None) {
      // The placeholder keeps root_index parallel to roots.
      root_index.push_back(FlexTree::kNone);
      continue;
    }
    const uint32_t ri = st.tree.add(rs, world.has<Text>(r) || world.has<ImageNode>(r));
    // Must follow each add directly, because Measurer and the walk use the flex index as the
    // position in node_entity.
    st.node_entity.push_back(r);
    root_index.push_back(ri);
    stack.push_back({r, ri});
    while (!stack.empty()) {
      auto [e, idx] = stack.back();
      stack.pop_back();
      for (ecs::Entity c : child_nodes(e)) {
        const Node& cs = *world.get<Node>(c);
        // Skipping the node here leaves out its whole subtree, as its children are never pushed.
        if (cs.display == Display::None) continue;
        const uint32_t ci = st.tree.add(cs, world.has<Text>(c) || world.has<ImageNode>(c));
        st.node_entity.push_back(c);
        st.tree.add_child(idx, ci);
        stack.push_back({c, ci});
      }
    }
  }

  Measurer measurer(world, st);
  for (uint32_t ri : root_index)
    if (ri != FlexTree::kNone) st.tree.compute(ri, vw, vh, &measurer);

  // Absolute positions, clipping, visibility, scrolling; then stacking.
  struct Ctx {
    int32_t z;
    uint64_t seq;
    std::vector<ecs::Entity> list;
  };
  std::vector<Ctx> ctxs;
  struct Walk {
    ecs::Entity e;
    uint32_t idx;
    float ox, oy;  // parent's border-box origin minus its scroll
    Rect clip;
    bool visible;
    // An index, since ctxs can reallocate while the walk adds contexts.
    size_t ctx;
  };
  const float inf = std::numeric_limits<float>::infinity();
  std::unordered_map<uint64_t, uint32_t> index_of;
  index_of.reserve(st.node_entity.size());
  for (uint32_t i = 0; i < st.node_entity.size(); ++i) index_of[st.node_entity[i].bits()] = i;

  // Depth-first in tree order so each stacking context lists its nodes in order.
  std::function<void(const Walk&)> visit = [&](const Walk& wk) {
    const LayoutBox& lb = st.tree.layout(wk.idx);
    auto* cn = world.get<ComputedNode>(wk.e);
    const Node& style = *world.get<Node>(wk.e);
    cn->x = wk.ox + lb.x;
    cn->y = wk.oy + lb.y;
    cn->w = lb.w;
    cn->h = lb.h;
    cn->border_left = lb.border.left;
    cn->border_right = lb.border.right;
    cn->border_top = lb.border.top;
    cn->border_bottom = lb.border.bottom;
    cn->pad_left = lb.padding.left;
    cn->pad_right = lb.padding.right;
    cn->pad_top = lb.padding.top;
    cn->pad_bottom = lb.padding.bottom;
    cn->clip_x0 = wk.clip.x0;
    cn->clip_y0 = wk.clip.y0;
    cn->clip_x1 = wk.clip.x1;
    cn->clip_y1 = wk.clip.y1;
    cn->displayed = true;
    bool vis = wk.visible;
    // Visibility is inherited, but an explicit Visible shows a node even below a hidden parent.
    if (auto* v = world.get<Visibility>(wk.e)) {
      if (*v == Visibility::Hidden) vis = false;
      else if (*v == Visibility::Visible) vis = true;
    }
    cn->visible = vis;
    // Added before its children, so a node is drawn beneath them within the same context.
    ctxs[wk.ctx].list.push_back(wk.e);

    // Clip rectangle for the children: the padding box on clipped axes.
    Rect clip = wk.clip;
    const float px0 = cn->x + cn->border_left, px1 = cn->x + cn->w - cn->border_right;
    const float py0 = cn->y + cn->border_top, py1 = cn->y + cn->h - cn->border_bottom;
    if (style.overflow_x == Overflow::Clip) {
      // Intersects with the inherited clip: 0 to 100 and a padding box from 40 to 160 leave 40 to
      // 100.
      clip.x0 = std::max(clip.x0, px0);
      clip.x1 = std::min(clip.x1, px1);
    }
    if (style.overflow_y == Overflow::Clip) {
      clip.y0 = std::max(clip.y0, py0);
      clip.y1 = std::min(clip.y1, py1);
    }

    std::vector<std::pair<ecs::Entity, uint32_t>> kids;
    for (ecs::Entity c : child_nodes(wk.e)) {
      auto it = index_of.find(c.bits());
      if (it != index_of.end()) kids.push_back({c, it->second});
    }
    // Scrolling: clamp the offset to the content's overhang.
    float sx = 0, sy = 0;
    if (auto* sp = world.get<ScrollPosition>(wk.e)) {
      float ext_x = 0, ext_y = 0;
      for (auto& [c, ci] : kids) {
        const LayoutBox& cb = st.tree.layout(ci);
        ext_x = std::max(ext_x, cb.x + cb.w - cn->border_left);
        ext_y = std::max(ext_y, cb.y + cb.h - cn->border_top);
      }
      // The end padding is scrollable too. With a top border of 2, a last child at y 202 and 98
      // high, and 10 of bottom padding, the extent is 202 + 98 - 2 + 10 = 308; a padding box 100
      // high then allows scrolling up to 208.
      ext_x += cn->pad_right;
      ext_y += cn->pad_bottom;
      const float max_x = std::max(0.0f, ext_x - (px1 - px0));
      const float max_y = std::max(0.0f, ext_y - (py1 - py0));
      // The clamped offset is written back to the component, and an axis that does not clip is
      // reset to 0.
      sp->x = style.overflow_x == Overflow::Clip ? std::clamp(sp->x, 0.0f, max_x) : 0.0f;
      sp->y = style.overflow_y == Overflow::Clip ? std::clamp(sp->y, 0.0f, max_y) : 0.0f;
      sx = sp->x;
      sy = sp->y;
    }
    // Sorting affects only the drawing order, as the boxes are already solved. Siblings with equal
    // values keep their child order.
    std::stable_sort(kids.begin(), kids.end(), [&](const auto& a, const auto& b) {
      auto* za = world.get<ZIndex>(a.first);
      auto* zb = world.get<ZIndex>(b.first);
      return (za ? za->value : 0) < (zb ? zb->value : 0);
    });
    for (auto& [c, ci] : kids) {
      size_t ctx = wk.ctx;
      if (auto* g = world.get<GlobalZIndex>(c)) {
        // A global z lifts the subtree into its own stacking context, while position, clip and
        // visibility still come from the parent.
        ctxs.push_back({g->value, ctxs.size(), {}});
        ctx = ctxs.size() - 1;
      }
      visit(Walk{c, ci, cn->x - sx, cn->y - sy, clip, vis, ctx});
    }
  };

  for (size_t r = 0; r < roots.size(); ++r) {
    if (root_index[r] == FlexTree::kNone) continue;
    auto* g = world.get<GlobalZIndex>(roots[r]);
    ctxs.push_back({g ? g->value : 0, ctxs.size(), {}});
    visit(Walk{roots[r], root_index[r], 0, 0, Rect{-inf, -inf, inf, inf}, true, ctxs.size() - 1});
  }
  // Sorting must wait until the walk is over, because the walk addresses contexts by index. Equal
  // z falls back to creation order.
  std::stable_sort(ctxs.begin(), ctxs.end(), [](const Ctx& a, const Ctx& b) {
    return a.z != b.z ? a.z < b.z : a.seq < b.seq;
  });
  st.order.clear();
  for (auto& c : ctxs)
    for (ecs::Entity e : c.list) {
      world.get<ComputedNode>(e)->stack_index = static_cast<uint32_t>(st.order.size());
      st.order.push_back(e);
    }

  // Drop cached texts of entities that were not laid out for a while.
  if (st.frame % 64 == 0) {
    // The check runs every 64th pass and drops texts unused for more than 120, so an entry goes
    // after 121 to 184 idle passes.
    for (auto it = st.texts.begin(); it != st.texts.end();)
      it = (st.frame - it->second.frame > 120) ? st.texts.erase(it) : std::next(it);
  }
}

const std::vector<ecs::Entity>& draw_order(ecs::World& world) { return detail::state(world).order; }

const ShapedText* text_layout(ecs::World& world, ecs::Entity e) {
  auto* cn = world.get<ComputedNode>(e);
  if (!cn || !cn->displayed) return nullptr;
  // Padding and borders can exceed the node's width, hence the floor at 0. A width already
  // measured in layout is answered from the cache.
  return detail::shaped_text(world, e, std::max(0.0f, cn->content_w()));
}

}  // namespace brunvalder::engine::ui
