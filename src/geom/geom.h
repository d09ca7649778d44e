// geom — the procedural model kit, headless (Parts 4.101 to 4.105, CPU side).
//
//   mesh.h         MeshData, the winding-aware emitters and the six generators (4.101)
//   builder.h      placements, parts, limbs, the named-mesh cache, struts, wings,
//                  PrimIndices and the ModelDesign record (4.102, 0.4)
//   ordering.h     stable orderings by the f32 total order (4.103)
//   render_mesh.h  box UVs, tangents, renderer vertex arrays, Prims/ModelSet (4.104)
//   palette.h      the material palette as plain descriptions (4.105)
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
