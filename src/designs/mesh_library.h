// The fixed meshes of every model build: the twelve primitives (the
// scene uses them too) and the twelve shaped meshes that every part builder
// receives as `ShapeMeshes`. Both are get-or-create by name, so a fresh
// library always hands out the same indices: primitives 0..11, shaped 12..22,
// the builders' own named meshes from 23 on.
#pragma once

#include "geom/builder.h"
#include "geom/mesh.h"

namespace brunvalder::designs {

// The twelve mesh indices handed to every part builder.
struct ShapeMeshes {
  geom::MeshIndex cube = 0, rbox = 0, cyl_s = 0, thin_s = 0, cone_s = 0, cone4 = 0, sph_s = 0,
                  ball_s = 0, frust_s = 0, torus_s = 0, dome_s = 0, blade = 0;
  friend bool operator==(const ShapeMeshes&, const ShapeMeshes&) = default;
};

// "cube", "cyl8", "cone", "sphere", "sphere_lo", "torus", then "rock0" … "rock5".
geom::PrimIndices register_primitive_meshes(geom::MeshLibrary& library);
// "cube" from the primitives and the eleven shaped meshes, built on first request.
ShapeMeshes shape_meshes(geom::MeshLibrary& library, const geom::PrimIndices& prims);

// Rock `index` (0..5) at a tessellation: "rock0" … "rock5" are (7, 10);
// coarser ones of the same shape stand in for them where they look small.
geom::MeshData rock_mesh(int index, size_t rings, size_t segments);

// The four meshes built triangle by triangle (exposed for tests).
geom::MeshData cube_mesh();          // side 1, flat, 12 triangles
geom::MeshData flat_torus_mesh();    // tube 0.08 around radius 1, 56 × 6 facets
geom::MeshData rounded_box_mesh();   // side 1, edges rounded to 0.22, smooth
geom::MeshData blade_mesh();         // straight diamond blade along +Y

}  // namespace brunvalder::designs
