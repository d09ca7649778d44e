// Coarser levels of the model meshes for models that look small: the parts
// of a thousand units on screen would otherwise cost millions of triangles.
// Levels are made by vertex clustering: corners that share a cell of a grid
// laid over the mesh's box meet at their mean, and triangles that collapse go.
#pragma once

#include <cstdint>
#include <map>

#include "engine/render/assets.h"
#include "engine/render/lod.h"
#include "engine/render/mesh.h"

namespace brunvalder::world {

namespace render = brunvalder::engine::render;

// The mesh with its corners snapped to a grid of `cells` along the box's
// longest side: indexed positions, one vertex per occupied cell, and no
// normals, so that the renderer shades every face flat.
render::Mesh cluster_mesh(const render::Mesh& mesh, uint32_t cells);

// The levels of one model mesh; empty when coarsening would not pay.
render::MeshLod model_mesh_lod(render::Assets<render::Mesh>& store, const render::Mesh& mesh);

// Levels by mesh id.
using LodTable = std::map<uint64_t, render::MeshLod>;

}  // namespace brunvalder::world
