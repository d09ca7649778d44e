// Conversion of the model kit's plain data into renderer assets.
#include "models/gpu_models.h"

namespace brunvalder::models {

// Turns the model kit's vertex arrays and material descriptions into renderer assets and hands
// back handles to them. Materials pass from a palette through to_standard_material into the
// caller's store, with their textures fetched by kind through a lookup. Meshes pass through
// to_render_mesh into their store, and the resulting handles then replace mesh indices in the
// primitives and scene models.
render::Mesh to_render_mesh(const geom::RenderMesh& m) {
  render::Mesh out;
  out.topology = render::Topology::Triangles;
  out.positions.reserve(m.positions.size());
  for (const auto& p : m.positions) out.positions.emplace_back(p.x, p.y, p.z);
  out.normals.reserve(m.normals.size());
  for (const auto& n : m.normals) out.normals.emplace_back(n.x, n.y, n.z);
  out.uvs.reserve(m.uvs.size());
  for (const auto& t : m.uvs) out.uvs.emplace_back(t.x, t.y);
  out.tangents.reserve(m.tangents.size());
  for (const auto& t : m.tangents) out.tangents.emplace_back(t.x, t.y, t.z, t.w);
  out.colors.reserve(m.colours.size());
  for (const auto& c : m.colours) out.colors.emplace_back(c.x, c.y, c.z, c.w);
  out.indices = m.indices;
  return out;
}

namespace {

// The same numbers mean different colours in the two spaces, so the tag picks the conversion;
// anything not tagged Srgb is taken as linear.
render::Color colour_of(const geom::Colour& c) {
  return c.space == geom::ColourSpace::Srgb ? render::Color::srgb(c.r, c.g, c.b, c.a)
                                            : render::Color::linear(c.r, c.g, c.b, c.a);
}

// Modes other than Blend and Add come out as Opaque.
render::AlphaMode alpha_of(geom::AlphaMode a) {
  switch (a) {
    case geom::AlphaMode::Blend: return render::AlphaMode::Blend;
    case geom::AlphaMode::Add: return render::AlphaMode::Add;
    default: return render::AlphaMode::Opaque;
  }
}

}  // namespace

render::StandardMaterial to_standard_material(const geom::MaterialDesc& d,
                                              const TextureLookup& textures) {
  render::StandardMaterial m;
  m.base_color = colour_of(d.base_colour);
  m.perceptual_roughness = d.perceptual_roughness;
  m.metallic = d.metallic;
  m.reflectance = d.reflectance;
  // Unlike the base colour, the emissive value carries no space tag and is taken as linear.
  m.emissive = render::Color::linear(d.emissive.x, d.emissive.y, d.emissive.z, d.emissive.w);
  m.alpha_mode = alpha_of(d.alpha_mode);
  m.unlit = d.unlit;
  m.fog_enabled = d.fog;
  m.double_sided = d.double_sided;
  m.cull_mode = d.cull_back_faces ? render::CullMode::Back : render::CullMode::None;
  // The lookup is tested because calling an empty std::function throws, and the default argument
  // is an empty one.
  if (d.texture_kind && textures && d.textures != geom::TextureUse::None) {
    const TextureSet set = textures(*d.texture_kind);
    m.base_color_texture = set.base_color;
    // A use other than Full or None binds the base colour alone.
    if (d.textures == geom::TextureUse::Full) {
      m.metallic_roughness_texture = set.orm;
      m.normal_map_texture = set.normal;
    }
  }
  return m;
}

Mats build_materials(render::Assets<render::StandardMaterial>& store, const geom::Palette& palette,
                     const TextureLookup& textures) {
  return geom::map_palette(palette, [&](const geom::MaterialDesc& d) {
    return store.add(to_standard_material(d, textures));
  });
}

Mats build_materials(render::Assets<render::StandardMaterial>& store,
                     render::Assets<render::Image>& images) {
  const auto sets = textures::make_texture_sets(images);
  // Captures the local sets by reference, so it must not outlive this call; a kind past the last
  // set gives empty handles.
  const TextureLookup lookup = [&](uint8_t kind) {
    return kind < sets.size() ? sets[kind] : TextureSet{};
  };
  return build_materials(store, geom::build_palette(), lookup);
}

ModelAssets upload_model_meshes(render::Assets<render::Mesh>& store,
                                const geom::ModelMeshes& built) {
  return upload_model_meshes(store, built.meshes, built.prims, built.model_set);
}

ModelAssets upload_model_meshes(render::Assets<render::Mesh>& store, const std::vector<geom::RenderMesh>& meshes,
                                const geom::PrimMeshes& p, const geom::ModelSet& model_set) {
  ModelAssets out;
  out.meshes.reserve(meshes.size());
  // Pushing in input order keeps mesh i at handle i, which handle_of relies on.
  for (const auto& m : meshes) out.meshes.push_back(store.add(to_render_mesh(m)));
  // Needs out.meshes filled first. With 10 meshes, index 9 gives the last handle and index 10 an
  // empty one instead of a read past the end.
  auto handle_of = [&](geom::MeshIndex i) {
    return i < out.meshes.size() ? out.meshes[i] : MeshHandle{};
  };
  for (size_t i = 0; i < p.rocks.size(); ++i) out.prims.rocks[i] = handle_of(p.rocks[i]);
  out.prims.cube = handle_of(p.cube);
  out.prims.sphere = handle_of(p.sphere);
  out.prims.sphere_lo = handle_of(p.sphere_lo);
  out.prims.torus = handle_of(p.torus);
  out.prims.quad = handle_of(p.quad);
  out.prims.cone = handle_of(p.cone);
  out.prims.cyl8 = handle_of(p.cyl8);
  for (const auto& [key, model] : model_set)
    out.model_set.emplace(key, geom::map_scene_model<MeshHandle>(model, handle_of));
  return out;
}

}  // namespace brunvalder::models
