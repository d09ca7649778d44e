// Small helpers every part builder uses: turns about one axis, uniform
// sizes and the return to the model root.
#pragma once

#include <cmath>

#include "designs/mesh_library.h"
#include "geom/builder.h"
#include "geom/vec.h"

namespace brunvalder::designs {

// Right-handed turn by a radians about +X (+Y toward +Z), +Y (+Z toward +X)
// or +Z (+X toward +Y).
inline geom::Quat rot_x(float a) { return {std::sin(a * 0.5f), 0.0f, 0.0f, std::cos(a * 0.5f)}; }
inline geom::Quat rot_y(float a) { return {0.0f, std::sin(a * 0.5f), 0.0f, std::cos(a * 0.5f)}; }
inline geom::Quat rot_z(float a) { return {0.0f, 0.0f, std::sin(a * 0.5f), std::cos(a * 0.5f)}; }

inline geom::Vec3 uniform(float s) { return {s, s, s}; }

inline bool at_root(const geom::ModelBuilder& b) { return b.attach_kind == geom::kAttachRoot; }

// Later parts hang on the model root again.
inline void to_root(geom::ModelBuilder& b) {
  b.attach_kind = geom::kAttachRoot;
  b.limb_index = 0;
}

// A tapered strut from a (radius r0) to b (radius r1) with a ball joint of
// the same radius at each end, all three in one slot.
inline void add_jointed_strut(geom::ModelBuilder& b, const ShapeMeshes& m,
                              const geom::PartPlacement& p, uint8_t slot, geom::Vec3 a,
                              geom::Vec3 bpt, float r0, float r1) {
  geom::add_limb_strut(b, p, slot, a, bpt, r0, r1);
  geom::add_part(b, p, m.ball_s, slot, a, uniform(r0), geom::Quat{});
  geom::add_part(b, p, m.ball_s, slot, bpt, uniform(r1), geom::Quat{});
}

}  // namespace brunvalder::designs
