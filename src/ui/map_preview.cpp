// Map choice, the top-down map picture of the set-up and its redraw system.
#include "ui/map_preview.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/image.h"
#include "main/phase.h"
#include "maps/map_list.h"
#include "maps/maps.h"
#include "ui/components.h"
#include "ui/systems.h"
#include "util/hash.h"
#include "util/numeric.h"

namespace brunvalder::ui {

namespace {

constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
  return r | g << 8 | b << 16 | a << 24;
}

constexpr uint32_t kBackground = rgba(9, 11, 17);
constexpr uint32_t kGrid = rgba(17, 21, 32);
constexpr uint32_t kMoor = rgba(92, 84, 52);
constexpr uint32_t kWall = rgba(124, 108, 96);
constexpr uint32_t kGold = rgba(255, 198, 90);
constexpr uint32_t kOil = rgba(225, 50, 35);
constexpr uint32_t kFrame = rgba(190, 105, 30);
constexpr float kSwampTarget[3] = {70.0f, 215.0f, 175.0f};

uint32_t water_colour(maps::Backdrop b) {
  switch (b) {
    case maps::Backdrop::Winter: return rgba(170, 205, 230);
    case maps::Backdrop::Volcanic: return rgba(235, 110, 30);
    default: return rgba(50, 120, 200);
  }
}

// A world-to-picture mapping of an n × n picture.
struct Canvas {
  std::vector<uint32_t>& px;
  uint32_t n;
  float o;  // pixels per world unit
  float p;  // picture centre

  float col(float x) const { return x * o + p; }
  float world(float pixel) const { return (pixel + 0.5f - p) / o; }

  void disc(float c, float r, float radius, uint32_t colour) const {
    const int64_t k0 = std::max<int64_t>(sat_cast<int64_t>(std::floor(c - radius)), 0);
    const int64_t k1 = std::min<int64_t>(sat_cast<int64_t>(std::ceil(c + radius)), n) - 1;
    const int64_t j0 = std::max<int64_t>(sat_cast<int64_t>(std::floor(r - radius)), 0);
    const int64_t j1 = std::min<int64_t>(sat_cast<int64_t>(std::ceil(r + radius)), n) - 1;
    for (int64_t j = j0; j <= j1; ++j)
      for (int64_t k = k0; k <= k1; ++k) {
        const float dx = float(k) + 0.5f - c, dy = float(j) + 0.5f - r;
        if (dx * dx + dy * dy <= radius * radius) px[size_t(j) * n + size_t(k)] = colour;
      }
  }

  // A segment as t + 1 discs 0.7 px apart at most. Discs that cannot reach
  // the picture are skipped, so an absurdly long segment costs no more than
  // the picture's own size.
  void segment(float x0, float z0, float x1, float z1, float width, uint32_t colour) const {
    const float radius = std::max(width * o, 0.8f);
    const float length = std::sqrt((x1 - x0) * (x1 - x0) + (z1 - z0) * (z1 - z0));
    if (!std::isfinite(length)) return;
    const uint64_t t = std::max<uint64_t>(sat_cast<uint64_t>(std::ceil(length * o / 0.7f)), 1);
    uint64_t q0 = 0, q1 = t;
    if (t > 4u * n) {
      // Parameter range in which a disc centre lies within reach of the picture.
      double lo = 0.0, hi = 1.0;
      for (auto [a, b] : {std::pair{double(col(x0)), double(col(x1))}, std::pair{double(col(z0)), double(col(z1))}}) {
        const double d = b - a, min = -double(radius) - 1.0, max = double(n) + radius + 1.0;
        if (!std::isfinite(a) || !std::isfinite(b)) return;
        if (d == 0.0) {
          if (a < min || a > max) return;
          continue;
        }
        double s0 = (min - a) / d, s1 = (max - a) / d;
        if (s0 > s1) std::swap(s0, s1);
        lo = std::max(lo, s0);
        hi = std::min(hi, s1);
      }
      if (lo > hi) return;
      q0 = sat_cast<uint64_t>(std::floor(lo * double(t)));
      q1 = std::min<uint64_t>(sat_cast<uint64_t>(std::ceil(hi * double(t))), t);
    }
    const float tf = float(t);
    for (uint64_t q = q0; q <= q1; ++q) {
      const float qf = float(q);
      const float x = x0 + (x1 - x0) * qf / tf, z = z0 + (z1 - z0) * qf / tf;
      disc(col(x), col(z), radius, colour);
    }
  }
};

bool on_grid(float world_coord, float o) {
  float g = std::fmod(world_coord, 100.0f);
  if (g < 0.0f) g += 100.0f;
  return g < 1.0f / o;
}

void tint_swamps(const Canvas& cv, const std::vector<maps::MapCircle>& swamps) {
  if (swamps.empty()) return;
  for (uint32_t j = 0; j < cv.n; ++j) {
    const float z = cv.world(float(j));
    for (uint32_t k = 0; k < cv.n; ++k) {
      const float x = cv.world(float(k));
      float a = 0.0f;
      for (const maps::MapCircle& s : swamps) {
        const float d = std::sqrt((x - s.x) * (x - s.x) + (z - s.z) * (z - s.z));
        if (d < s.r) a = std::max(a, std::min((1.0f - d / s.r) * 2.5f, 1.0f));
      }
      if (!(a > 0.0f)) continue;
      const float f = a * 0.55f + 0.25f;
      uint32_t& pixel = cv.px[size_t(j) * cv.n + k];
      uint32_t out = pixel & 0xFF000000u;
      for (int c = 0; c < 3; ++c) {
        const float channel = float((pixel >> (8 * c)) & 0xFF);
        const float v = std::clamp(kSwampTarget[c] * f + channel * (1.0f - f), 0.0f, 255.0f);
        out |= uint32_t(v) << (8 * c);
      }
      pixel = out;
    }
  }
}

}  // namespace

maps::MapDef selected_map(const UiState& ui, const std::vector<maps::MapDef>& maps) {
  maps::MapDef map = ui.map_index < maps.size() ? maps[ui.map_index] : maps::builtin_maps().front();
  if (ui.map_size && std::fabs(*ui.map_size - map.effective_half_size()) > 0.5f)
    return maps::scale_map(map, *ui.map_size);
  return map;
}

std::optional<maps::MapDef> shown_map(const UiState& ui, const net::Net& net, const std::vector<maps::MapDef>& maps) {
  if (!net.client_view()) return selected_map(ui, maps);
  const LobbyMapText lobby = parse_lobby_map(net.lobby_map);
  const maps::MapDef* entry = find_map(maps, lobby.name);
  if (!entry) return std::nullopt;
  if (lobby.size > 0.0f && std::fabs(lobby.size - entry->effective_half_size()) > 0.5f)
    return maps::scale_map(*entry, lobby.size);
  return *entry;
}

MapLine map_line(const UiState& ui, const net::Net& net, const std::vector<maps::MapDef>& maps) {
  MapLine line;
  if (net.client_view()) {
    LobbyMapText lobby = parse_lobby_map(net.lobby_map);
    line.name = std::move(lobby.name);
    line.shown_size = lobby.size;
  } else {
    const maps::MapDef map = selected_map(ui, maps);
    line.name = map.name;
    line.shown_size = map.effective_half_size();
  }
  const maps::MapDef* listed = find_map(maps, line.name);
  line.list_size = listed ? listed->effective_half_size() : line.shown_size;
  return line;
}

std::string preview_key(const std::optional<maps::MapDef>& map) {
  if (!map) return "-";
  return map->name + "|" + float_text(map->effective_half_size()) + "|" +
         std::to_string(fnv1a64(maps::map_to_text(*map)));
}

std::vector<uint32_t> render_map_preview(const maps::MapDef* map, uint32_t n) {
  std::vector<uint32_t> px(size_t(n) * n, kBackground);
  if (!map || n == 0) return px;
  const float h = map->effective_half_size();
  const Canvas cv{px, n, (float(n) - 6.0f) / (2.0f * h), float(n) * 0.5f};

  for (uint32_t j = 0; j < n; ++j) {
    uint32_t* line = &px[size_t(j) * n];
    if (on_grid(cv.world(float(j)), cv.o)) {
      std::fill(line, line + n, kGrid);
      continue;
    }
    for (uint32_t k = 0; k < n; ++k)
      if (on_grid(cv.world(float(k)), cv.o)) line[k] = kGrid;
  }
  tint_swamps(cv, map->swamps);
  for (const maps::MapCircle& m : map->moors)
    cv.disc(cv.col(m.x), cv.col(m.z), std::max(0.9f * m.r * cv.o, 0.8f), kMoor);
  for (const maps::Wall& w : map->walls) cv.segment(w.x0, w.z0, w.x1, w.z1, w.thickness, kWall);
  const uint32_t water = water_colour(map->backdrop);
  for (const maps::WaterPiece& w : map->water) cv.segment(w.x0, w.z0, w.x1, w.z1, w.width, water);
  for (const maps::GoldField& g : map->gold_fields) {
    const float u = std::clamp(std::sqrt(float(g.veins) * g.amount) * 0.03f, 1.8f, 6.5f);
    cv.disc(cv.col(g.x), cv.col(g.z), u, kGold);
    if (u > 3.0f && g.circular) cv.disc(cv.col(g.x), cv.col(g.z), std::max(u - 1.6f, 0.8f), kBackground);
  }
  for (const maps::OilSource& s : map->oil_sources) cv.disc(cv.col(s.x), cv.col(s.z), 1.8f, kOil);
  for (uint32_t i = 0; i < n; ++i) {
    px[i] = px[size_t(n - 1) * n + i] = kFrame;
    px[size_t(i) * n] = px[size_t(i) * n + n - 1] = kFrame;
  }
  return px;
}

void map_preview_system(ecs::World& world) {
  auto* preview = world.try_resource<MapPreviewImg>();
  if (!preview || world.resource<Phase>() != Phase::Menu) return;
  const auto& maps = world.resource<maps::MapList>().maps;
  const auto map = shown_map(world.resource<UiState>(), world.resource<net::Net>(), maps);
  std::string key = preview_key(map);
  if (key == preview->key) return;
  auto* images = world.try_resource<eui::Images>();
  eui::ImageData* image = images ? images->get_mut(preview->image) : nullptr;
  if (!image) return;
  const auto pixels = render_map_preview(map ? &*map : nullptr, kPreviewSide);
  image->width = image->height = kPreviewSide;
  image->rgba.resize(pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i)
    for (int c = 0; c < 4; ++c) image->rgba[i * 4 + c] = uint8_t(pixels[i] >> (8 * c));
  images->touch(preview->image);
  preview->key = std::move(key);
}

}  // namespace brunvalder::ui
