// Greedy line breaking over code points with per-glyph advances in em, at the
// best-ranked break opportunity of each line.
#include "engine/ui/text_layout.h"

#include <algorithm>

#include "engine/ui/line_breaks.h"
#include "util/utf8.h"

namespace brunvalder::engine::ui {

namespace {

constexpr float kEps = 0.01f;

struct Cp {
  char32_t c;
  uint16_t section;
  uint32_t at;  // code point index over all sections
  GlyphMetrics g;
  float adv;   // logical pixels
  float kern;  // adjustment before the next glyph
};

using detail::BreakOpportunity;
using detail::BreakRank;
using detail::is_break_space;

}  // namespace

ShapedText shape_text(Fonts& fonts, std::span<const TextSection> sections, float line_height,
                      LineBreak linebreak, std::optional<float> wrap_width) {
  ShapedText out;
  std::vector<Cp> cps;
  uint32_t at = 0;
  for (size_t s = 0; s < sections.size(); ++s) {
    const auto& sec = sections[s];
    size_t i = 0;
    while (i < sec.text.size()) {
      char32_t c = utf8::next(sec.text, i);
      if (c == U'\r') {
        ++at;
        continue;
      }
      Cp cp{c, static_cast<uint16_t>(s), at++, {}, 0, 0};
      if (c != U'\n') {
        cp.g = fonts.glyph(sec.font, is_break_space(c) && c != U' ' ? U' ' : c);
        cp.adv = cp.g.advance * sec.size;
        if (!cps.empty() && cps.back().c != U'\n' && sections[cps.back().section].size == sec.size)
          cps.back().kern = fonts.kerning(cps.back().g, cp.g) * sec.size;
      }
      cps.push_back(cp);
    }
  }
  if (cps.empty()) return out;

  const bool wrap = linebreak == LineBreak::WordBoundary && wrap_width.has_value();
  const float limit = wrap ? std::max(0.0f, *wrap_width) : 0.0f;
  std::vector<BreakOpportunity> opps;
  if (wrap) {
    std::u32string chars;
    chars.reserve(cps.size());
    for (const Cp& cp : cps) chars.push_back(cp.c);
    opps = detail::break_opportunities(chars);
  }

  // Line ranges [begin, end) in cps.
  struct Range {
    size_t begin, end;
    float width;
    uint16_t section;  // for the height of an empty line
    bool last_resort = false;
  };
  std::vector<Range> ranges;
  size_t start = 0;
  const size_t n = cps.size();
  while (true) {
    float x = 0, content_w = 0;
    // The best break of this line so far: the highest rank, the latest of equals.
    std::optional<BreakOpportunity> best;
    float best_w = 0;
    auto o = std::partition_point(opps.begin(), opps.end(), [&](const BreakOpportunity& b) { return b.end <= start; });
    size_t j = start;
    bool broke = false;
    while (j < n && cps[j].c != U'\n') {
      for (; o != opps.end() && o->end <= j; ++o)
        if (!best || o->rank >= best->rank) {
          best = *o;
          best_w = content_w;
        }
      const Cp& cp = cps[j];
      const bool space = is_break_space(cp.c);
      if (wrap && !space && x + cp.adv > limit + kEps && best) {
        ranges.push_back({start, best->end, best_w, cps[start].section, best->rank == BreakRank::LastResort});
        start = best->next;
        broke = true;
        break;
      }
      if (!space) content_w = x + cp.adv;
      x += cp.adv + cp.kern;
      ++j;
    }
    if (broke) continue;
    // Trailing spaces do not count towards the width.
    ranges.push_back({start, j, content_w, start < n ? cps[std::min(start, n - 1)].section : uint16_t(0)});
    if (j >= n) break;
    // "\n": the next line starts after it; an empty final line follows a trailing "\n".
    ranges.back().section = cps[j].section;
    start = j + 1;
    if (start >= n) {
      ranges.push_back({start, start, 0, cps[j].section});
      break;
    }
  }

  // Vertical metrics per line from the largest font on it.
  float top = 0, widest = 0;
  for (size_t li = 0; li < ranges.size(); ++li) {
    const Range& r = ranges[li];
    float size = 0;
    uint16_t sec = r.section;
    for (size_t k = r.begin; k < r.end; ++k)
      if (cps[k].c != U'\n' && sections[cps[k].section].size > size) {
        size = sections[cps[k].section].size;
        sec = cps[k].section;
      }
    if (size == 0) size = sections[sec].size;
    const uint32_t mf = fonts.metrics_face(sections[sec].font);
    const float asc = fonts.ascender(mf) * size, desc = -fonts.descender(mf) * size;
    TextLine line;
    line.top = top;
    line.height = size * line_height;
    line.baseline = top + (line.height - (asc + desc)) * 0.5f + asc;
    line.width = r.width;
    line.begin = r.begin < n ? cps[r.begin].at : at;
    line.end = r.end > r.begin ? cps[r.end - 1].at + 1 : line.begin;
    line.last_resort = r.last_resort;
    out.lines.push_back(line);
    top += line.height;
    widest = std::max(widest, r.width);

    float x = 0;
    for (size_t k = r.begin; k < r.end; ++k) {
      const Cp& cp = cps[k];
      if (cp.c == U'\n') continue;
      if (!is_break_space(cp.c))
        out.glyphs.push_back({cp.g.face, cp.g.glyph, x, sections[cp.section].size, cp.section, uint16_t(li)});
      x += cp.adv + cp.kern;
    }
  }
  out.size = {widest, top};
  return out;
}

}  // namespace brunvalder::engine::ui
