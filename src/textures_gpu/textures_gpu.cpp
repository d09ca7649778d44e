// Library images to renderer images.
#include "textures_gpu/textures_gpu.h"

namespace brunvalder::textures {

namespace {

// Turns computed images into renderer images and puts them in the store. The make_ functions share
// one path: paint on the caller's pool or a temporary one, then pass each image to add_image(),
// which moves it through to_render_image() into the store and returns the handle. Adding starts
// after painting has returned, so the store order comes from the statements here and not from
// thread timing.
render::ImageFormat format_of(PixelFormat f) {
  switch (f) {
    case PixelFormat::Rgba8Srgb: return render::ImageFormat::Rgba8Srgb;
    case PixelFormat::Rgba8Linear: return render::ImageFormat::Rgba8Unorm;
    // Every other pixel format ends up here, so a new one needs its own case unless it is 16-bit
    // float.
    default: return render::ImageFormat::Rgba16Float;
  }
}

TextureSet add_set(render::Assets<render::Image>& images, TextureSetImages set) {
  TextureSet out;
  out.base_color = add_image(images, std::move(set.base_color));
  out.orm = add_image(images, std::move(set.orm));
  out.normal = add_image(images, std::move(set.normal));
  if (set.emissive) out.emissive = add_image(images, std::move(*set.emissive));
  return out;
}

// Runs f on the caller's pool, or on one of all cores made for this call.
template <class F>
auto with_pool(WorkPool* pool, F&& f) {
  if (pool) return f(*pool);
  // The result is returned by value and so outlives this pool, whose destructor joins its threads
  // on the way out.
  WorkPool own;
  return f(own);
}

}  // namespace

render::Image to_render_image(Image img) {
  render::Image out;
  out.width = out.height = img.side;
  out.format = format_of(img.format);
  out.kind = img.cube ? render::ImageKind::Cube : render::ImageKind::D2;
  out.mip_levels = img.mip_levels;
  out.data = std::move(img.data);
  out.sampler.address = img.repeat ? render::AddressMode::Repeat : render::AddressMode::ClampToEdge;
  out.sampler.linear = true;
  out.sampler.anisotropy = img.anisotropy;
  return out;
}

ImageHandle add_image(render::Assets<render::Image>& images, Image img) {
  return images.add(to_render_image(std::move(img)));
}

TextureSet make_texture_set(render::Assets<render::Image>& images, uint8_t kind, WorkPool* pool) {
  return add_set(images, with_pool(pool, [&](WorkPool& p) { return paint_texture_set(kind, p); }));
}

std::array<TextureSet, kTextureKinds> make_texture_sets(render::Assets<render::Image>& images,
                                                        WorkPool* pool) {
  auto painted = with_pool(pool, [](WorkPool& p) { return paint_texture_sets(p); });
  std::array<TextureSet, kTextureKinds> out;
  // The loop follows the palette's order while both arrays are indexed by kind: the first set
  // added is kind 4 and lands in out[4].
  for (uint8_t kind : kTextureSetOrder) out[kind] = add_set(images, std::move(painted[kind]));
  return out;
}

FxTex make_fx_tex(render::Assets<render::Image>& images, WorkPool* pool) {
  FxImages painted = with_pool(pool, [](WorkPool& p) { return paint_fx_images(p); });
  FxTex out;
  out.glow_tex = add_image(images, std::move(painted.glow));
  out.smoke_tex = add_image(images, std::move(painted.smoke));
  // Puff is added third although its field comes last in FxTex; regrouping these lines by field
  // would change the store order.
  out.puff_tex = add_image(images, std::move(painted.puff));
  out.ring_tex = add_image(images, std::move(painted.ring));
  out.streak_tex = add_image(images, std::move(painted.streak));
  return out;
}

EnvironmentImages make_environment_images(render::Assets<render::Image>& images, WorkPool* pool) {
  EnvironmentMaps maps = with_pool(pool, [](WorkPool& p) { return compute_environment_maps(p); });
  EnvironmentImages out;
  out.diffuse = add_image(images, std::move(maps.diffuse));
  out.specular = add_image(images, std::move(maps.specular));
  return out;
}

}  // namespace brunvalder::textures
