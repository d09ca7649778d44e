// The command pictures: attack-move, stop, hold position, gather, cancel, patrol.
#include <cmath>
#include <numbers>

#include "icons/icons.h"
#include "icons/pictures.h"

namespace brunvalder::icons::detail {

namespace {

// Regular octagon around the centre with flat top, bottom and sides: the
// first vertex sits at pi/8 below the +x axis on screen.
std::array<Pt, 8> octagon(float rho) {
  constexpr float kPi = std::numbers::pi_v<float>;
  std::array<Pt, 8> p;
  for (int k = 0; k < 8; ++k) {
    const float theta = kPi / 8.0f + static_cast<float>(k) * kPi / 4.0f;
    p[k] = {0.5f + rho * std::cos(theta), 0.5f + rho * std::sin(theta)};
  }
  return p;
}

void attack_move(IconCanvas& c) {
  mask_add_ring(c, 0.5f, 0.5f, 0.28f, 0.07f);
  mask_add_segment(c, 0.5f, 0.06f, 0.5f, 0.3f, 0.07f);
  mask_add_segment(c, 0.5f, 0.7f, 0.5f, 0.94f, 0.07f);
  mask_add_segment(c, 0.06f, 0.5f, 0.3f, 0.5f, 0.07f);
  mask_add_segment(c, 0.7f, 0.5f, 0.94f, 0.5f, 0.07f);
  mask_add_disc(c, 0.5f, 0.5f, 0.06f);
}

void stop(IconCanvas& c) {
  mask_add_polygon(c, octagon(0.4f));
  mask_cut_polygon(c, octagon(0.3f));
  mask_add_polygon(c, rect(0.34f, 0.66f, 0.44f, 0.56f));
}

void hold_position(IconCanvas& c) {
  mask_add_polygon(c, {{0.5f, 0.08f}, {0.84f, 0.2f}, {0.8f, 0.56f},
                       {0.5f, 0.92f}, {0.2f, 0.56f}, {0.16f, 0.2f}});
  mask_cut_polygon(c, {{0.5f, 0.2f}, {0.72f, 0.28f}, {0.69f, 0.53f},
                       {0.5f, 0.78f}, {0.31f, 0.53f}, {0.28f, 0.28f}});
  mask_add_polygon(c, rect(0.46f, 0.54f, 0.3f, 0.7f));
}

void cancel(IconCanvas& c) {
  mask_add_segment(c, 0.22f, 0.22f, 0.78f, 0.78f, 0.11f);
  mask_add_segment(c, 0.22f, 0.78f, 0.78f, 0.22f, 0.11f);
}

// Two arrows chasing each other round a dot: the ring is opened at both
// sides and an arrow head put into each gap.
void patrol(IconCanvas& c) {
  mask_add_ring(c, 0.5f, 0.5f, 0.32f, 0.07f);
  mask_cut_polygon(c, rect(0.0f, 1.0f, 0.44f, 0.56f));
  mask_add_polygon(c, {{0.82f, 0.62f}, {0.94f, 0.44f}, {0.7f, 0.44f}});
  mask_add_polygon(c, {{0.18f, 0.38f}, {0.06f, 0.56f}, {0.3f, 0.56f}});
  mask_add_disc(c, 0.5f, 0.5f, 0.07f);
}

}  // namespace

void draw_command(IconCanvas& c, uint8_t cat) {
  switch (cat) {
    case category::kAttackMove: attack_move(c); break;
    case category::kStop: stop(c); break;
    case category::kHold: hold_position(c); break;
    case category::kGather: mask_add_pickaxe(c); break;
    case category::kCancel: cancel(c); break;
    case category::kPatrol: patrol(c); break;
    default: break;
  }
}

}  // namespace brunvalder::icons::detail
