// Unit helpers.
#include "sim/unit.h"

namespace brunvalder {

std::optional<Vec2> order_point(const Order& o) {
  if (auto* m = std::get_if<OrderMove>(&o)) return Vec2{m->x, m->z};
  if (auto* a = std::get_if<OrderAttackMove>(&o)) return Vec2{a->x, a->z};
  if (auto* b = std::get_if<OrderBuild>(&o)) return Vec2{b->x, b->z};
  if (auto* p = std::get_if<OrderPatrol>(&o))
    return p->to_second ? Vec2{p->x1, p->z1} : Vec2{p->x0, p->z0};
  // Idle and hold have no point; attack-unit, gather and construct name their goal by index, which
  // this function has no lists to look up.
  return std::nullopt;
}

}  // namespace brunvalder
