// The window icon, drawn at compile time, and the system that sets it.
#include "shell/window_icon.h"

#include "engine/window/window.h"

namespace brunvalder {

namespace {

// Drawing works in eighths of a pixel; each pixel averages 4 × 4 samples so
// the round edges come out smooth.
constexpr int kSub = 8;
constexpr int kCentre = 32 * kSub;

struct Rgba {
  int r, g, b, a;  // a: 0 or 1 per sample
};

constexpr bool in_box(int x, int y, int x0, int y0, int x1, int y1) {
  return x >= x0 * kSub && x < x1 * kSub && y >= y0 * kSub && y < y1 * kSub;
}

constexpr Rgba sample(int x, int y) {
  const int dx = x - kCentre, dy = y - kCentre;
  const int d2 = dx * dx + dy * dy;
  constexpr auto sq = [](int px8) { return px8 * px8; };
  if (d2 >= sq(252)) return {0, 0, 0, 0};                  // outside r = 31.5
  if (d2 >= sq(226)) return {156, 114, 46, 1};             // bronze rim
  if (d2 >= sq(214)) return {34, 52, 30, 1};               // dark line inside the rim
  // The tower: body, three merlons, a door.
  const bool merlon = in_box(x, y, 20, 16, 26, 23) || in_box(x, y, 29, 16, 35, 23) ||
                      in_box(x, y, 38, 16, 44, 23);
  const bool body = in_box(x, y, 22, 23, 42, 49);
  const bool base = in_box(x, y, 18, 47, 46, 51);
  const bool door = in_box(x, y, 29, 37, 35, 49) ||
                    (y < 37 * kSub && y >= 34 * kSub &&
                     (x - 32 * kSub) * (x - 32 * kSub) + (y - 37 * kSub) * (y - 37 * kSub) < sq(24));
  const bool window = in_box(x, y, 30, 27, 34, 31);
  if ((merlon || body || base) && !door && !window) return {238, 192, 72, 1};
  if (door || window) return {30, 44, 28, 1};
  // The green field, a little lighter towards the top left.
  const int shade = (dx + dy) / (kSub * 4);
  return {43 - shade, 133 - shade * 2, 66 - shade, 1};
}

constexpr std::array<uint8_t, kIconBytes> draw_icon() {
  std::array<uint8_t, kIconBytes> px{};
  for (int py = 0; py < int(kIconSide); ++py) {
    for (int pxl = 0; pxl < int(kIconSide); ++pxl) {
      int r = 0, g = 0, b = 0, n = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          const Rgba s = sample(pxl * kSub + 1 + sx * 2, py * kSub + 1 + sy * 2);
          r += s.r * s.a;
          g += s.g * s.a;
          b += s.b * s.a;
          n += s.a;
        }
      }
      const size_t o = (size_t(py) * kIconSide + size_t(pxl)) * 4;
      if (n > 0) {
        px[o] = uint8_t(r / n);
        px[o + 1] = uint8_t(g / n);
        px[o + 2] = uint8_t(b / n);
      }
      px[o + 3] = uint8_t(n * 255 / 16);
    }
  }
  return px;
}

constexpr auto kIcon = draw_icon();

constexpr size_t transparent_pixels() {
  size_t n = 0;
  for (size_t i = 3; i < kIcon.size(); i += 4) n += kIcon[i] == 0;
  return n;
}
// A round emblem leaves about a quarter of the square empty.
static_assert(transparent_pixels() > kIconSide * kIconSide / 5 &&
              transparent_pixels() < kIconSide * kIconSide * 3 / 10);

}  // namespace

const std::array<uint8_t, kIconBytes>& window_icon_pixels() { return kIcon; }

void SetWindowIcon::operator()(ecs::World& world) {
  if (done_) return;
  const auto* win = world.try_resource<engine::window::Window>();
  if (!win || !win->created) return;  // the native window comes later; try again
  engine::window::set_window_icon(world, kIcon.data(), kIcon.size(), kIconSide, kIconSide);
  done_ = true;
}

}  // namespace brunvalder
