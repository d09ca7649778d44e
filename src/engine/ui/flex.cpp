// Flexbox layout: the CSS flex algorithm reduced to what the interface uses.
#include "engine/ui/flex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brunvalder::engine::ui {

namespace {

// Computes size and position for the nodes of a style tree by the flexbox rules. `compute` clears
// the caches and places the root; `compute_node` settles one node's size from fixed sizes, its
// style, the measurer or `compute_flex`, which calls `compute_node` again for the children. These
// calls run in two modes: with `perform` false only a size comes back and is cached, with
// `perform` true the layout boxes are written as well. All nodes must be added and linked before
// `compute`, because it holds references into `nodes_` while it runs.
constexpr float kInf = std::numeric_limits<float>::infinity();
// Slack for comparisons of summed floats (line breaking, re-measuring a text
// at exactly its measured width).
constexpr float kEps = 0.01f;

// One base serves all four sides. Callers pass a width, so percent margins and paddings at the top
// and bottom follow the width too, as in CSS: with a base of 200, a top padding of 10% is 20. A
// side that does not resolve counts as 0.
Edges resolve_sides(const Sides& s, std::optional<float> base) {
  return {s.left.resolve(base).value_or(0.0f), s.right.resolve(base).value_or(0.0f),
          s.top.resolve(base).value_or(0.0f), s.bottom.resolve(base).value_or(0.0f)};
}

// `lo` is applied last: clampf(40, 50, 30) first gives 30 and then 50. Callers can therefore pass
// limits that conflict without sorting them first.
float clampf(float v, float lo, float hi) {
  // max wins over min when they conflict, as in CSS (min beats max).
  return std::max(lo, std::min(v, hi));
}

// An empty value stays empty, so a size still to be found from the content is not turned into the
// minimum here.
std::optional<float> clamp_opt(std::optional<float> v, float lo, float hi) {
  if (!v) return v;
  return clampf(*v, lo, hi);
}

// Space left after taking `used` off.
Space shrink(Space s, float used) {
  // Only definite space has a number to reduce; the other kinds pass through unchanged. Taking 30
  // off 20 gives 0, not -10.
  if (s.kind == Space::Kind::Definite) return Space::definite(std::max(0.0f, s.value - used));
  return s;
}

// Exact float comparison is enough for a cache key, since a near miss only costs one more
// measurement.
bool same(std::optional<float> a, std::optional<float> b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || *a == *b;
}
bool same(Space a, Space b) {
  return a.kind == b.kind && (a.kind != Space::Kind::Definite || a.value == b.value);
}

// The item's own setting goes first, then the container's. Auto in both ends as Stretch, so
// callers never have to handle Auto.
Align effective_align(const Node& container, const Node& item) {
  Align a = item.align_self != Align::Auto ? item.align_self : container.align_items;
  return a == Align::Auto ? Align::Stretch : a;
}

}  // namespace

// The returned index names the node in the other calls. Indices start at 0 again after `clear`.
uint32_t FlexTree::add(const Node& style, bool measured) {
  FlexNodeData d;
  d.style = style;
  d.measured = measured;
  nodes_.push_back(std::move(d));
  return static_cast<uint32_t>(nodes_.size() - 1);
}

void FlexTree::add_child(uint32_t parent, uint32_t child) { nodes_[parent].children.push_back(child); }

void FlexTree::compute(uint32_t root, float vw, float vh, ContentMeasurer* measurer) {
  measurer_ = measurer;
  // The cache key holds only the inputs, not the children or the measurer, so entries of an
  // earlier call could give stale sizes once either has changed.
  for (auto& n : nodes_) n.cache.clear();
  // The viewport acts as a containing block at (0, 0) with no padding.
  place_absolute(root, 0, 0, vw, vh, 0, 0, vw, vh, nullptr);
}

// Positions an absolutely placed child inside its containing block (the
// parent's padding box). Without insets it sits at its static position: where
// the parent's justify/align would put it as the only item of its content box.
void FlexTree::place_absolute(uint32_t c, float cb_x, float cb_y, float cb_w, float cb_h,
                              float sx, float sy, float sw, float sh, const Node* container) {
  const Node& st = nodes_[c].style;
  const std::optional<float> bw = cb_w, bh = cb_h;
  const Edges m = resolve_sides(st.margin, bw);
  const auto l = st.left.resolve(bw), r = st.right.resolve(bw);
  const auto t = st.top.resolve(bh), b = st.bottom.resolve(bh);

  std::optional<float> w = st.width.resolve(bw), h = st.height.resolve(bh);
  // Two opposite insets fix a size that the style leaves open: in a block 300 wide, left 10 and
  // right 20 without margins give 270.
  if (!w && l && r) w = std::max(0.0f, cb_w - *l - *r - m.left - m.right);
  if (!h && t && b) h = std::max(0.0f, cb_h - *t - *b - m.top - m.bottom);
  const float min_w = st.min_width.resolve(bw).value_or(0), max_w = st.max_width.resolve(bw).value_or(kInf);
  const float min_h = st.min_height.resolve(bh).value_or(0), max_h = st.max_height.resolve(bh).value_or(kInf);
  // The limits also hold for a size derived from insets, not just for one given by the style.
  w = clamp_opt(w, min_w, max_w);
  h = clamp_opt(h, min_h, max_h);

  Input in;
  in.parent_w = bw;
  in.parent_h = bh;
  // Insets and margins narrow the space offered to the content: 300 wide with left 20 and margins
  // of 5 on both sides leaves 270.
  const float avail_w = cb_w - l.value_or(0) - r.value_or(0) - m.left - m.right;
  const float avail_h = cb_h - t.value_or(0) - b.value_or(0) - m.top - m.bottom;
  in.avail_w = Space::definite(std::max(0.0f, avail_w));
  in.avail_h = Space::definite(std::max(0.0f, avail_h));
  in.known_w = w;
  in.known_h = h;
  if (!w || !h) {
    // Size first, then lay out with both sizes fixed.
    in.perform = false;
    const Size s = compute_node(c, in);
    // The measured size is fixed for the final pass, so that percent sizes and stretched children
    // have a definite size to refer to.
    in.known_w = s.w;
    in.known_h = s.h;
  }
  in.perform = true;
  const Size s = compute_node(c, in);

  float x, y;
  // `left` wins when both insets are given. `right` needs the final width, which is why the
  // position is worked out after the layout.
  if (l) {
    x = cb_x + *l + m.left;
  } else if (r) {
    x = cb_x + cb_w - *r - m.right - s.w;
  } else {
    x = sx + m.left;
    if (container) {
      const bool row = container->direction == FlexDirection::Row;
      // This is negative for a box larger than the content box; centring then lets it stick out
      // equally on both sides.
      const float free = sw - s.w - m.left - m.right;
      if (row) {
        if (container->justify_content == Justify::Center) x += free / 2;
        else if (container->justify_content == Justify::End) x += free;
      } else {
        const Align a = effective_align(*container, st);
        if (a == Align::Center) x += free / 2;
        else if (a == Align::End) x += free;
      }
    }
  }
  if (t) {
    y = cb_y + *t + m.top;
  } else if (b) {
    y = cb_y + cb_h - *b - m.bottom - s.h;
  } else {
    y = sy + m.top;
    if (container) {
      const bool row = container->direction == FlexDirection::Row;
      const float free = sh - s.h - m.top - m.bottom;
      // The axes swap roles against the horizontal case: the vertical position follows
      // justify_content in a column and the alignment in a row.
      if (!row) {
        if (container->justify_content == Justify::Center) y += free / 2;
        else if (container->justify_content == Justify::End) y += free;
      } else {
        const Align a = effective_align(*container, st);
        if (a == Align::Center) y += free / 2;
        else if (a == Align::End) y += free;
      }
    }
  }
  // Only the position is written here; the performing call to `compute_node` has already stored
  // the size and the edges.
  nodes_[c].layout.x = x;
  nodes_[c].layout.y = y;
}

Size FlexTree::compute_node(uint32_t n, const Input& in) {
  FlexNodeData& nd = nodes_[n];
  // The cache answers size queries only. A performing call has to run through, because the boxes
  // of the subtree are written on the way.
  if (!in.perform) {
    for (const CacheEntry& e : nd.cache)
      if (same(e.known_w, in.known_w) && same(e.known_h, in.known_h) && same(e.parent_w, in.parent_w) &&
          same(e.parent_h, in.parent_h) && same(e.avail_w, in.avail_w) && same(e.avail_h, in.avail_h) &&
          e.content_w == in.content_w && e.content_h == in.content_h)
        return e.size;
  }
  const Node st = nd.style;  // copy: nodes_ is not resized during compute, but keep it simple
  const Edges pad = resolve_sides(st.padding, in.parent_w);
  const Edges bor = resolve_sides(st.border, in.parent_w);
  const float pb_w = pad.left + pad.right + bor.left + bor.right;
  const float pb_h = pad.top + pad.bottom + bor.top + bor.bottom;
  // Padding and border set a floor under the minimum: 10 of padding and 1 of border on both sides
  // make it 22, even with a min_width of 5.
  const float min_w = std::max(pb_w, st.min_width.resolve(in.parent_w).value_or(0));
  const float min_h = std::max(pb_h, st.min_height.resolve(in.parent_h).value_or(0));
  const float max_w = st.max_width.resolve(in.parent_w).value_or(kInf);
  const float max_h = st.max_height.resolve(in.parent_h).value_or(kInf);

  // A size fixed by the parent goes first, then the style's size, unless `content_w` asks to pass
  // over it. An empty result means that the content decides.
  std::optional<float> w = in.known_w ? in.known_w : in.content_w ? std::nullopt : st.width.resolve(in.parent_w);
  std::optional<float> h = in.known_h ? in.known_h : in.content_h ? std::nullopt : st.height.resolve(in.parent_h);
  // Sizes fixed by the parent are taken as they are, since the callers apply the limits before
  // they fix them.
  if (!in.known_w) w = clamp_opt(w, min_w, max_w);
  if (!in.known_h) h = clamp_opt(h, min_h, max_h);

  Size out;
  // Hidden and absolute children take no space, so a measured node that has no others is still
  // sized by the measurer.
  bool has_flow_children = false;
  for (uint32_t c : nd.children) {
    const Node& cs = nodes_[c].style;
    if (cs.display != Display::None && cs.position != PositionType::Absolute) has_flow_children = true;
  }

  // With both sizes settled, a size query needs no look at the content or the children.
  if (w && h && !in.perform) {
    out = {*w, *h};
  } else if (nd.measured && !has_flow_children) {
    Size content{0, 0};
    if (measurer_) {
      const std::optional<float> kw = w ? std::optional<float>(std::max(0.0f, *w - pb_w)) : std::nullopt;
      const std::optional<float> kh = h ? std::optional<float>(std::max(0.0f, *h - pb_h)) : std::nullopt;
      Space aw = kw ? Space::definite(*kw) : shrink(in.avail_w, pb_w);
      Space ah = kh ? Space::definite(*kh) : shrink(in.avail_h, pb_h);
      // The maximum must limit the width offered, not just the result. With max_w 200 and 20 of
      // padding and border the content is offered at most 180, so a text can wrap there; otherwise
      // its height would be measured for a wider box than it gets.
      if (aw.is_definite() && max_w < kInf) aw.value = std::min(aw.value, std::max(0.0f, max_w - pb_w));
      content = measurer_->measure(n, kw, kh, aw, ah);
    }
    out.w = w ? *w : clampf(content.w + pb_w, min_w, max_w);
    out.h = h ? *h : clampf(content.h + pb_h, min_h, max_h);
  } else {
    out = compute_flex(n, in, w, h, pad, bor);
  }

  // x and y are left alone, as only the caller knows where the box goes.
  if (in.perform) {
    LayoutBox& lb = nodes_[n].layout;
    lb.w = out.w;
    lb.h = out.h;
    lb.padding = pad;
    lb.border = bor;
  } else {
    auto& cache = nodes_[n].cache;
    // The search through the cache is linear, so it is held to eight entries and the oldest goes
    // first.
    if (cache.size() >= 8) cache.erase(cache.begin());
    cache.push_back({in.known_w, in.known_h, in.parent_w, in.parent_h, in.avail_w, in.avail_h, in.content_w,
                     in.content_h, out});
  }
  return out;
}

// Working state of one child while its container is laid out. Main and cross follow the
// container's direction: in a row the main size is the width, in a column the height.
struct FlexTree::Item {
  uint32_t id;
  Edges margin;
  float m_main = 0, m_cross = 0;  // summed margins on each axis
  // `basis` is the size before flexing, `hyp` is `basis` held to the limits, and `target` is the
  // size after growing or shrinking. Lines break by `hyp`, but free space is shared out starting
  // from `basis`.
  float basis = 0, hyp = 0, target = 0;
  float min_main = 0, max_main = kInf, min_cross = 0, max_cross = kInf;
  // Set only when the style gives a cross size, already clamped; such an item is not stretched.
  std::optional<float> cross_style;
  float cross = 0;
  float main_pos = 0, cross_pos = 0;
  Align align = Align::Stretch;
  bool frozen = false;
  // How far the limits moved the size last proposed: positive if the minimum raised it, negative
  // if the maximum cut it.
  float violation = 0;
  float grow = 0, shrink = 1;
};

// Works in main and cross terms and turns them back into width and height for the result. An empty
// main size is filled from the longest line, and after that an empty cross size from the sum of
// the lines. The order matters, because an item's cross size can depend on its flexed main size.
Size FlexTree::compute_flex(uint32_t n, const Input& in, std::optional<float> w, std::optional<float> h,
                            const Edges& pad, const Edges& bor) {
  const Node st = nodes_[n].style;
  const bool row = st.direction == FlexDirection::Row;
  const bool wrap = st.wrap == FlexWrap::Wrap;
  const float pb_w = pad.left + pad.right + bor.left + bor.right;
  const float pb_h = pad.top + pad.bottom + bor.top + bor.bottom;
  const float min_w = std::max(pb_w, st.min_width.resolve(in.parent_w).value_or(0));
  const float min_h = std::max(pb_h, st.min_height.resolve(in.parent_h).value_or(0));
  const float max_w = st.max_width.resolve(in.parent_w).value_or(kInf);
  const float max_h = st.max_height.resolve(in.parent_h).value_or(kInf);

  auto inner = [](std::optional<float> v, float pb) -> std::optional<float> {
    if (!v) return std::nullopt;
    return std::max(0.0f, *v - pb);
  };
  std::optional<float> inner_w = inner(w, pb_w), inner_h = inner(h, pb_h);

  // Space offered to the items when the container's own size is not fixed.
  auto inner_space = [](Space s, float pb, float max) {
    Space r = shrink(s, pb);
    if (r.is_definite() && max < kInf) r.value = std::min(r.value, std::max(0.0f, max - pb));
    return r;
  };
  Space avail_iw = inner_w ? Space::definite(*inner_w) : inner_space(in.avail_w, pb_w, max_w);
  Space avail_ih = inner_h ? Space::definite(*inner_h) : inner_space(in.avail_h, pb_h, max_h);

  std::optional<float> inner_main = row ? inner_w : inner_h;
  std::optional<float> inner_cross = row ? inner_h : inner_w;
  const Space avail_main = row ? avail_iw : avail_ih;
  const Space avail_cross = row ? avail_ih : avail_iw;
  const float gap_main = (row ? st.column_gap : st.row_gap).resolve(inner_main).value_or(0);
  const float gap_cross = (row ? st.row_gap : st.column_gap).resolve(inner_cross).value_or(0);

  // Builds a child's input with main/cross given in axis terms.
  auto child_input = [&](std::optional<float> kmain, std::optional<float> kcross, Space amain, Space across,
                         bool perform) {
    Input ci;
    ci.known_w = row ? kmain : kcross;
    ci.known_h = row ? kcross : kmain;
    // `inner_w` and `inner_h` are captured by reference, so calls made after an open size has been
    // settled pass on the settled value as percent base.
    ci.parent_w = inner_w;
    ci.parent_h = inner_h;
    ci.avail_w = row ? amain : across;
    ci.avail_h = row ? across : amain;
    ci.perform = perform;
    return ci;
  };
  auto main_of = [&](Size s) { return row ? s.w : s.h; };
  auto cross_of = [&](Size s) { return row ? s.h : s.w; };

  // --- collect items and their hypothetical main sizes ---
  std::vector<Item> items;
  std::vector<uint32_t> absolutes;
  for (uint32_t c : nodes_[n].children) {
    const Node& cs = nodes_[c].style;
    if (cs.display == Display::None) continue;
    // Absolute children have no part in lines or sizes and wait until the container's own size is
    // final.
    if (cs.position == PositionType::Absolute) {
      absolutes.push_back(c);
      continue;
    }
    Item it;
    it.id = c;
    it.margin = resolve_sides(cs.margin, inner_w);
    it.m_main = row ? it.margin.left + it.margin.right : it.margin.top + it.margin.bottom;
    it.m_cross = row ? it.margin.top + it.margin.bottom : it.margin.left + it.margin.right;
    it.align = effective_align(st, cs);
    // Negative factors count as 0, which keeps the sums used as divisors below from going
    // negative.
    it.grow = std::max(0.0f, cs.flex_grow);
    it.shrink = std::max(0.0f, cs.flex_shrink);
    const Edges cpad = resolve_sides(cs.padding, inner_w);
    const Edges cbor = resolve_sides(cs.border, inner_w);
    const float cpb_main = row ? cpad.left + cpad.right + cbor.left + cbor.right
                               : cpad.top + cpad.bottom + cbor.top + cbor.bottom;
    const float cpb_cross = row ? cpad.top + cpad.bottom + cbor.top + cbor.bottom
                                : cpad.left + cpad.right + cbor.left + cbor.right;

    const Val& main_style = row ? cs.width : cs.height;
    const Val& cross_style = row ? cs.height : cs.width;
    const Val& min_main_v = row ? cs.min_width : cs.min_height;
    const Val& max_main_v = row ? cs.max_width : cs.max_height;
    const Val& min_cross_v = row ? cs.min_height : cs.min_width;
    const Val& max_cross_v = row ? cs.max_height : cs.max_width;
    it.max_main = max_main_v.resolve(inner_main).value_or(kInf);
    it.min_cross = std::max(cpb_cross, min_cross_v.resolve(inner_cross).value_or(0));
    it.max_cross = max_cross_v.resolve(inner_cross).value_or(kInf);
    it.cross_style = clamp_opt(cross_style.resolve(inner_cross), it.min_cross, it.max_cross);

    // Cross size known before flexing: specified, or stretched in a single line.
    std::optional<float> known_cross = it.cross_style;
    // Knowing this early lets a text in a column be measured at its stretched width, on which its
    // height depends.
    if (!known_cross && it.align == Align::Stretch && !wrap && inner_cross)
      known_cross = clampf(*inner_cross - it.m_cross, it.min_cross, it.max_cross);

    const Space amain = shrink(avail_main, it.m_main);
    const Space across = known_cross ? Space::definite(*known_cross) : shrink(avail_cross, it.m_cross);

    const std::optional<float> spec_main = main_style.resolve(inner_main);
    bool content_basis = false;
    // flex_basis goes before the style's main size; the content is measured only if neither
    // resolves.
    if (auto fb = cs.flex_basis.resolve(inner_main)) {
      it.basis = *fb;
    } else if (spec_main) {
      it.basis = *spec_main;
    } else {
      content_basis = true;
      it.basis = main_of(compute_node(c, child_input(std::nullopt, known_cross, amain, across, false)));
    }

    // Automatic minimum: the content's min-content size, unless the item clips
    // its content on this axis (then 0) or a minimum is given.
    if (auto mm = min_main_v.resolve(inner_main)) {
      it.min_main = *mm;
    } else {
      const bool clips = (row ? cs.overflow_x : cs.overflow_y) == Overflow::Clip;
      // An item with shrink 0 stays at its hypothetical size when the line is too full, so it goes
      // without the min-content measurement.
      if (clips || it.shrink == 0.0f) {
        it.min_main = 0;
      } else {
        // The content flag makes `compute_node` pass over the style's own size. Without it, an
        // item of width 200 would report 200 as its minimum whatever it contains.
        Input mi = child_input(std::nullopt, known_cross, Space::min_content(), across, false);
        (row ? mi.content_w : mi.content_h) = true;
        float mc = main_of(compute_node(c, mi));
        // A specified size caps the automatic minimum: with content of 120 and a width of 80, the
        // item's minimum is 80.
        if (spec_main) mc = std::min(mc, *spec_main);
        it.min_main = std::min(mc, it.max_main);
      }
      (void)content_basis;
    }
    it.min_main = std::max(it.min_main, cpb_main);
    it.hyp = clampf(it.basis, it.min_main, it.max_main);
    items.push_back(it);
  }

  // --- lines ---
  const float line_limit = inner_main ? *inner_main
                           : avail_main.is_definite()                   ? avail_main.value
                           : avail_main.kind == Space::Kind::MinContent ? 0.0f
                                                                        : kInf;
  std::vector<std::pair<size_t, size_t>> lines;  // [begin, end) into items
  if (!wrap) {
    lines.push_back({0, items.size()});
  } else {
    size_t begin = 0;
    float used = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const float outer = items[i].hyp + items[i].m_main;
      // A line takes its first item however large it is, so wrapping does not leave an empty line
      // before it. With a limit of 100 and a gap of 10, two items of 45 make exactly 100 and stay
      // together; the slack keeps a rounding error from parting them.
      if (i > begin && used + gap_main + outer > line_limit + kEps) {
        lines.push_back({begin, i});
        begin = i;
        used = outer;
      } else {
        used += (i > begin ? gap_main : 0) + outer;
      }
    }
    // Without items this still adds one empty line, so `lines` always has an entry.
    lines.push_back({begin, items.size()});
  }

  // --- container main size ---
  if (!inner_main) {
    float longest = 0;
    for (auto [b, e] : lines) {
      float sum = 0;
      for (size_t i = b; i < e; ++i) sum += items[i].hyp + items[i].m_main + (i > b ? gap_main : 0);
      longest = std::max(longest, sum);
    }
    // Once the items have wrapped, the container takes all the space offered: lines of 280 and 150
    // in a space of 300 give 300, not 280.
    if (lines.size() > 1 && avail_main.is_definite()) longest = std::max(longest, avail_main.value);
    const float pb_main = row ? pb_w : pb_h;
    const float outer = row ? clampf(longest + pb_main, min_w, max_w) : clampf(longest + pb_main, min_h, max_h);
    inner_main = std::max(0.0f, outer - pb_main);
    if (row) {
      w = outer;
      inner_w = inner_main;
    } else {
      h = outer;
      inner_h = inner_main;
    }
  }

  // --- resolve flexible lengths, line by line ---
  for (auto [b, e] : lines) {
    float used = 0;
    for (size_t i = b; i < e; ++i) used += items[i].hyp + items[i].m_main + (i > b ? gap_main : 0);
    // Decided once per line from the hypothetical sizes; the rounds below do not switch between
    // growing and shrinking.
    const bool growing = used < *inner_main;
    float initial_free = *inner_main;
    for (size_t i = b; i < e; ++i) {
      Item& it = items[i];
      it.target = it.hyp;
      const float factor = growing ? it.grow : it.shrink;
      // Items that cannot follow the chosen direction are fixed at once: those with factor 0 and
      // those already moved the other way by a limit. For example, an item cut from 150 to 100 by
      // its maximum does not grow.
      it.frozen = factor == 0.0f || (growing && it.basis > it.hyp) || (!growing && it.basis < it.hyp);
      initial_free -= (it.frozen ? it.hyp : it.basis) + it.m_main + (i > b ? gap_main : 0);
    }
    // Each round shares out the free space, clamps, and fixes some items for good. In 300, two
    // items with basis 0 and grow 1 are first offered 150 each. If the first has a maximum of 100,
    // its violation is -50 and it is fixed there; the next round gives the second 200.
    for (int round = 0; round < 32; ++round) {
      bool any = false;
      float free = *inner_main, factors = 0, scaled = 0;
      for (size_t i = b; i < e; ++i) {
        const Item& it = items[i];
        free -= (it.frozen ? it.target : it.basis) + it.m_main + (i > b ? gap_main : 0);
        if (!it.frozen) {
          any = true;
          factors += growing ? it.grow : it.shrink;
          scaled += it.shrink * it.basis;
        }
      }
      if (!any) break;
      // Factors that add up to less than 1 take only that share of the space: a lone item with
      // grow 0.25 and 200 free grows by 50.
      if (factors < 1.0f) {
        const float limited = initial_free * factors;
        if (std::fabs(limited) < std::fabs(free)) free = limited;
      }
      float total_violation = 0;
      for (size_t i = b; i < e; ++i) {
        Item& it = items[i];
        if (it.frozen) continue;
        float t = it.basis;
        if (growing) {
          if (factors > 0) t += free * it.grow / factors;
        } else if (scaled > 0) {
          // Shrinking is weighted by the basis, so large items give up more. When items of 200 and
          // 100 with shrink 1 are 60 too long, they lose 40 and 20.
          t += free * (it.shrink * it.basis) / scaled;
        }
        const float c = clampf(t, it.min_main, it.max_main);
        it.violation = c - t;
        total_violation += c - t;
        it.target = c;
      }
      // The sign of the sum picks the side to fix. If minimums added more than maximums took away,
      // the raised items are fixed and the others must still make room for them; a negative sum
      // works the other way round. At zero all sizes fit.
      for (size_t i = b; i < e; ++i) {
        Item& it = items[i];
        if (it.frozen) continue;
        if (total_violation == 0.0f || (total_violation > 0 && it.violation > 0) ||
            (total_violation < 0 && it.violation < 0))
          it.frozen = true;
      }
      if (total_violation == 0.0f) break;
    }
  }

  // --- hypothetical cross sizes ---
  for (Item& it : items) {
    if (it.cross_style) {
      it.cross = *it.cross_style;
    } else {
      const Space across = inner_cross ? Space::definite(std::max(0.0f, *inner_cross - it.m_cross))
                                       : shrink(avail_cross, it.m_cross);
      std::optional<float> kcross;
      if (it.align == Align::Stretch && !wrap && inner_cross)
        kcross = clampf(*inner_cross - it.m_cross, it.min_cross, it.max_cross);
      if (kcross) {
        it.cross = *kcross;
      } else {
        // Measured at the flexed main size, because a text in a row can get taller when its item
        // has shrunk.
        const Size s = compute_node(it.id, child_input(it.target, std::nullopt, Space::definite(it.target), across, false));
        it.cross = clampf(cross_of(s), it.min_cross, it.max_cross);
      }
    }
  }

  // --- line cross sizes and the container's cross size ---
  std::vector<float> line_cross(lines.size(), 0.0f);
  for (size_t l = 0; l < lines.size(); ++l)
    for (size_t i = lines[l].first; i < lines[l].second; ++i)
      line_cross[l] = std::max(line_cross[l], items[i].cross + items[i].m_cross);
  // A single line fills a fixed inner size, even if an item is larger.
  if (!wrap && inner_cross) line_cross[0] = *inner_cross;
  if (!inner_cross) {
    float sum = 0;
    for (size_t l = 0; l < lines.size(); ++l) sum += line_cross[l] + (l ? gap_cross : 0);
    const float pb_cross = row ? pb_h : pb_w;
    const float outer = row ? clampf(sum + pb_cross, min_h, max_h) : clampf(sum + pb_cross, min_w, max_w);
    inner_cross = std::max(0.0f, outer - pb_cross);
    if (row) {
      h = outer;
      inner_h = inner_cross;
    } else {
      w = outer;
      inner_w = inner_cross;
    }
    // The limits may have changed the sum. With items 40 high, min_height 100 and no padding or
    // border, the line becomes 100, so centred items are centred in the whole container.
    if (!wrap) line_cross[0] = *inner_cross;
  }

  // align-content over the lines of a wrapping container
  float cross_start = 0, cross_between = gap_cross;
  if (wrap) {
    float sum = 0;
    for (size_t l = 0; l < lines.size(); ++l) sum += line_cross[l] + (l ? gap_cross : 0);
    // Negative when the lines overflow. Center and End then start before the content box, while
    // Stretch and SpaceBetween only share out positive space.
    const float free = *inner_cross - sum;
    switch (st.align_content) {
      case AlignContent::Stretch:
        if (free > 0)
          for (float& lc : line_cross) lc += free / static_cast<float>(lines.size());
        break;
      case AlignContent::Start: break;
      case AlignContent::Center: cross_start = free / 2; break;
      case AlignContent::End: cross_start = free; break;
      case AlignContent::SpaceBetween:
        // Three lines of 20 with gaps of 5 in 100 leave 30 free, so each gap becomes 5 + 15 = 20.
        if (lines.size() > 1 && free > 0) cross_between += free / static_cast<float>(lines.size() - 1);
        break;
    }
  }

  // Stretched items take the line's cross size.
  for (size_t l = 0; l < lines.size(); ++l)
    for (size_t i = lines[l].first; i < lines[l].second; ++i) {
      Item& it = items[i];
      if (it.align == Align::Stretch && !it.cross_style)
        it.cross = clampf(line_cross[l] - it.m_cross, it.min_cross, it.max_cross);
    }

  // Both hold a value by now: an axis that came in empty was filled from the lines above.
  const Size out{*w, *h};
  // Size queries end here, before the box of any child is written.
  if (!in.perform) return out;

  // --- positions ---
  const float content_x = bor.left + pad.left, content_y = bor.top + pad.top;
  const float main_origin = row ? content_x : content_y;
  const float cross_origin = row ? content_y : content_x;
  float line_pos = cross_origin + cross_start;
  for (size_t l = 0; l < lines.size(); ++l) {
    const auto [b, e] = lines[l];
    const size_t count = e - b;
    float used = 0;
    for (size_t i = b; i < e; ++i) used += items[i].target + items[i].m_main + (i > b ? gap_main : 0);
    const float free = *inner_main - used;
    float pos = main_origin, between = gap_main;
    switch (st.justify_content) {
      case Justify::Start: break;
      case Justify::Center: pos += free / 2; break;
      case Justify::End: pos += free; break;
      case Justify::SpaceBetween:
        // A lone item stays at the start, and items that overflow keep the plain gap.
        if (count > 1 && free > 0) between += free / static_cast<float>(count - 1);
        break;
      case Justify::SpaceAround:
        if (count > 0 && free > 0) {
          // Half a share goes before the first item: 60 free for 3 items puts 10 before it and
          // adds 20 to each gap.
          pos += free / static_cast<float>(count) / 2;
          between += free / static_cast<float>(count);
        }
        break;
      case Justify::SpaceEvenly:
        if (free > 0) {
          // There is one share more than items: 60 free for 3 items makes 4 shares of 15.
          pos += free / static_cast<float>(count + 1);
          between += free / static_cast<float>(count + 1);
        }
        break;
    }
    for (size_t i = b; i < e; ++i) {
      Item& it = items[i];
      const float m_start_main = row ? it.margin.left : it.margin.top;
      const float m_start_cross = row ? it.margin.top : it.margin.left;
      it.main_pos = pos + m_start_main;
      pos += it.target + it.m_main + between;
      // Room left in the line beside the item's outer size; Start and Stretch do not use it and
      // stay at the start of the line.
      const float cfree = line_cross[l] - it.cross - it.m_cross;
      float cp = line_pos + m_start_cross;
      if (it.align == Align::Center) cp += cfree / 2;
      else if (it.align == Align::End) cp += cfree;
      it.cross_pos = cp;
    }
    line_pos += line_cross[l] + cross_between;
  }

  for (Item& it : items) {
    // Both sizes are fixed now, so the child takes them as they are and lays out its own children
    // inside them.
    const Input ci = child_input(it.target, it.cross, Space::definite(it.target), Space::definite(it.cross), true);
    compute_node(it.id, ci);
    LayoutBox& lb = nodes_[it.id].layout;
    lb.x = row ? it.main_pos : it.cross_pos;
    lb.y = row ? it.cross_pos : it.main_pos;
    // Relative offsets move the box without affecting its siblings.
    const Node& cs = nodes_[it.id].style;
    // `left` wins over `right`, and `top` over `bottom`. The opposite inset moves the box the
    // other way, so right 5 shifts it 5 to the left.
    if (auto v = cs.left.resolve(inner_w)) lb.x += *v;
    else if (auto v2 = cs.right.resolve(inner_w)) lb.x -= *v2;
    if (auto v = cs.top.resolve(inner_h)) lb.y += *v;
    else if (auto v2 = cs.bottom.resolve(inner_h)) lb.y -= *v2;
  }

  // These come last because they need the final size. Insets refer to the padding box, which
  // starts inside the border, while the static position uses the content box.
  for (uint32_t c : absolutes)
    place_absolute(c, bor.left, bor.top, out.w - bor.left - bor.right, out.h - bor.top - bor.bottom, content_x,
                   content_y, *inner_w, *inner_h, &nodes_[n].style);
  return out;
}

}  // namespace brunvalder::engine::ui
