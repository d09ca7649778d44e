// Kind 20 "Held": every hero stands in a slowly turning ring of light; the
// knight rides a horse in cape and crown, the chieftain wears horns and fur
// and carries a skull pole, the warden wears cape and antlers under three
// circling lights. `add_cape` is the cloth that hangs from a figure's back.
#pragma once

#include <array>
#include <cstdint>

#include "designs/mesh_library.h"
#include "geom/builder.h"
#include "geom/mesh.h"

namespace brunvalder::designs {

// The cape's outline (x, z) of width w and length l: the shoulders at z 0,
// the hem's middle at z 1.04 l.
std::array<geom::OutlinePoint, 7> cape_outline(float width, float length);

// Appends a new (unnamed) cape mesh and hangs it at `offset` in slot 5,
// tilted by `tilt` from the vertical: rotation x (π/2 − tilt).
void add_cape(geom::ModelBuilder& b, const geom::PartPlacement& p, geom::Vec3 offset, float width,
              float length, float tilt);

}  // namespace brunvalder::designs
