// Kind 9 "Begleiter": the tracking hound, a pack of three rats, the hornet.
#include <array>

#include "designs/animals.h"
#include "designs/build_kit.h"
#include "designs/unit_families.h"

namespace brunvalder::designs {

using geom::ModelBuilder;
using geom::PartPlacement;
using geom::Quat;
using geom::Vec3;

namespace {

// Front centre, back +x, back −x; each trots on its own four legs.
constexpr std::array<PartPlacement, 3> kRatPack = {{
    {{0.0f,   0.0f, 0.35f},  0.0f,  0.9f},
    {{0.45f,  0.0f, -0.3f},  0.5f,  0.9f},
    {{-0.45f, 0.0f, -0.25f}, -0.4f, 0.9f},
}};
static_assert(kRatPack.size() == 3);

// Centred on its body; the legs hang below y = 0 and the wings buzz.
void hornet(ModelBuilder& b, const ShapeMeshes& m) {
  const PartPlacement p{};
  geom::add_part(b, p, m.sph_s, 1, Vec3{0.0f, 0.0f, 0.25f}, Vec3{0.22f, 0.22f, 0.3f}, Quat{});
  geom::add_part(b, p, m.sph_s, 1, Vec3{0.0f, -0.05f, -0.3f}, Vec3{0.26f, 0.24f, 0.42f}, Quat{});
  for (const float z : {-0.15f, -0.4f})
    geom::add_part(b, p, m.torus_s, 2, Vec3{0.0f, -0.05f, z}, Vec3{0.25f, 0.8f, 0.25f},
                   rot_x(geom::kHalfPi));
  geom::add_part(b, p, m.sph_s, 2, Vec3{0.0f, 0.02f, 0.6f}, uniform(0.15f), Quat{});
  geom::add_part(b, p, m.cone_s, 2, Vec3{0.0f, -0.1f, -0.85f}, Vec3{0.06f, 0.3f, 0.06f},
                 rot_x(-geom::kHalfPi));
  for (const float s : {1.0f, -1.0f}) {
    to_root(b);  // the second pair of legs must not hang on the first wing
    add_jointed_strut(b, m, p, 2, Vec3{0.15f * s, -0.15f, 0.0f}, Vec3{0.32f * s, -0.38f, 0.05f},
                      0.025f, 0.015f);
    add_jointed_strut(b, m, p, 2, Vec3{0.15f * s, -0.12f, 0.25f}, Vec3{0.32f * s, -0.38f, 0.3f},
                      0.025f, 0.015f);
    const PartPlacement wing = geom::add_swing_limb(b, p, Vec3{0.12f * s, 0.2f, 0.15f},
                                                    Vec3{0.0f, 0.0f, 1.0f}, 14.0f, 0.5f,
                                                    s > 0.0f ? 0.0f : geom::kPi, false);
    geom::add_part(b, wing, m.sph_s, 12, Vec3{0.42f * s, 0.02f, 0.0f}, Vec3{0.42f, 0.02f, 0.16f},
                   Quat{});
  }
  to_root(b);
}

}  // namespace

void build_companion_unit(ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind) {
  if (kind != 9) return;
  switch (style) {
    case 0: build_hound(b, m, PartPlacement{}); break;
    case 1:
      for (const PartPlacement& at : kRatPack) build_rat(b, m, at);
      break;
    case 2: hornet(b, m); break;
    default: break;
  }
}

}  // namespace brunvalder::designs
