// Where a wrapped text may break its lines, and how gladly. Every wrapped text
// of the layer follows these rules:
// - a run of two or more spaces and a lone "·" between spaces separate items;
//   a break there is preferred, and a separator "·" at a break is not drawn
//   (it would stand alone at a line's end or start);
// - a single space is an ordinary break, and so are hyphens, dashes and "/"
//   inside a word, unless a digit stands next to them ("2,5-fach", "63/63")
//   or the "/" starts the word ("/hilfe");
// - a number keeps the word after it ("44 s", "120 Schaden"), a word keeps a
//   Roman numeral after it ("Plattenrüstung I"), and a short parenthesis stays
//   whole ("(44 s)"): those spaces break only when nothing else fits;
// - the spaces around a lone "/" never break, so it never ends or starts a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace brunvalder::engine::ui::detail {

enum class BreakRank : uint8_t { LastResort, Normal, Between };

// A line broken here ends its content before `end`; the next line starts at `next`.
struct BreakOpportunity {
  size_t end = 0, next = 0;
  BreakRank rank = BreakRank::Normal;
};

// Spaces a line may break at (a no-break space is none).
bool is_break_space(char32_t c);

// The opportunities of a text of code points ("\n" is a forced break and no
// opportunity), in ascending order of `end`; places that never break are left out.
std::vector<BreakOpportunity> break_opportunities(std::u32string_view text);

}  // namespace brunvalder::engine::ui::detail
