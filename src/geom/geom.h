// geom — the procedural model kit, headless (CPU side).
//
//   mesh.h         MeshData, the winding-aware emitters and the six generators
//   builder.h      placements, parts, limbs, the named-mesh cache, struts, wings,
//                  PrimIndices and the ModelDesign record
//   ordering.h     stable orderings by the f32 total order
//   render_mesh.h  box UVs, tangents, renderer vertex arrays, Prims/ModelSet
//   palette.h      the material palette as plain descriptions
//
// Model geometry is f32 in model units, +Y up, angles in radians; a positive
// yaw turns +X toward −Z; quaternions are (x, y, z, w). Nothing here touches
// SDL, OpenGL or the file system; the renderer adapter uploads the results.
#pragma once

#include "geom/builder.h"
#include "geom/mesh.h"
#include "geom/ordering.h"
#include "geom/palette.h"
#include "geom/render_mesh.h"
#include "geom/vec.h"
