// Level of detail: coarser meshes drawn in place of an entity's own mesh when
// it looks small. Chosen per instance, per camera from the on-screen size of
// the entity's bounding sphere, and per shadow cascade from its size in
// shadow-map texels.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/assets.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"

namespace brunvalder::engine::render {

struct LodLevel {
  Handle<Mesh> mesh;          // empty: nothing is drawn at this size
  float below_pixels = 0.0f;  // used while the object is narrower than this
};

// On an entity with a Mesh3d: its coarser levels, in any order. Of the levels
// whose below_pixels exceeds the object's diameter in pixels (texels in a
// shadow cascade), the one with the smallest threshold is drawn; when there is
// none, the Mesh3d's own mesh. A level whose mesh cannot be drawn (malformed)
// falls back to the own mesh. Culling and sizing use the own mesh's bounds, so
// the levels should fit inside them. Entities without the component always
// draw their own mesh.
struct MeshLod {
  std::vector<LodLevel> levels;
};

// Levels shared by every entity that draws a mesh, by mesh id: entities
// without a MeshLod of their own use the levels of their mesh here.
struct MeshLods {
  std::unordered_map<uint64_t, MeshLod> by_mesh;
};

// Diameter in pixels of a sphere of `radius` at `distance` from the camera on
// a viewport `viewport_height` pixels tall (orthographic: independent of the
// distance). Infinite when the camera is inside the sphere or the values make
// no sense, so that the full mesh is drawn.
float screen_diameter(const Projection& proj, float viewport_height, float radius, float distance);

// Index into lod.levels of the level to draw for an object `pixels` across;
// -1 for the entity's own mesh.
int select_lod(const MeshLod& lod, float pixels);

}  // namespace brunvalder::engine::render
