// GPU copies of meshes and images, shader programs, offscreen targets.
#include "engine/render/gpu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "util/half.h"

namespace brunvalder::engine::render::detail {

namespace {

// The passes sample units 0 to 8; OpenGL 3.3 offers at least 16.
constexpr GLenum kUploadUnit = 15;

// Compiles one stage and returns its name, or 0 on failure, in which case the shader object is
// already deleted and the driver's message is in log if the caller passed one. The message is cut
// to the 4096-byte buffer.
GLuint compile(GLenum type, const std::string& src, std::string* log) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[4096];
    glGetShaderInfoLog(s, sizeof(buf), nullptr, buf);
    if (log) *log = buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLenum internal_format(ImageFormat f) {
  switch (f) {
    case ImageFormat::Rgba8Srgb: return GL_SRGB8_ALPHA8;
    case ImageFormat::Rgba8Unorm: return GL_RGBA8;
    case ImageFormat::Rgba16Float: return GL_RGBA16F;
  }
  return GL_RGBA8;
}

GLenum pixel_type(ImageFormat f) { return f == ImageFormat::Rgba16Float ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE; }

// Sets filtering, level range and wrapping on the texture currently bound to target. These
// settings live in the texture object, so image() calls this after every upload, including those
// that reuse storage, and a changed sampler takes effect as well.
void set_sampler(GLenum target, const Image& img, const DriverLimits& limits) {
  const bool mips = img.mip_levels > 1;
  const GLint mag = img.sampler.linear ? GL_LINEAR : GL_NEAREST;
  // Cube maps keep blending levels: the environment's specular level follows
  // the roughness continuously.
  const GLint linear_mips =
      limits.trilinear || target != GL_TEXTURE_2D ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
  // The mipmap filters are chosen only when the image has more than one level, and nearest
  // sampling never blends between levels.
  const GLint min = img.sampler.linear ? (mips ? linear_mips : GL_LINEAR)
                                       : (mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
  // Without this limit OpenGL expects levels down to 1x1 and treats a texture with a shorter chain
  // as incomplete when a mipmap filter is set. An image with 3 levels gets a maximum level of 2.
  glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(img.mip_levels) - 1);
  // Repeat applies to 2D images only; a cube map clamps whatever its sampler asks for.
  const GLint wrap = img.kind == ImageKind::D2 && img.sampler.address == AddressMode::Repeat
                         ? GL_REPEAT
                         : GL_CLAMP_TO_EDGE;
  glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap);
  // A driver limit of 1 or less skips the call altogether. Otherwise the request is held between 1
  // and the limit: 16 asked with a limit of 8 gives 8.
  if (limits.anisotropy > 1.0f)
    glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                    std::clamp(img.sampler.anisotropy, 1.0f, limits.anisotropy));
}

// Uploads every level of every layer; `reuse` keeps the existing storage.
void upload_levels(GLenum target, const Image& img, bool reuse) {
  const GLenum ifmt = internal_format(img.format), type = pixel_type(img.format);
  const size_t bpt = bytes_per_texel(img.format);
  const bool have = !img.data.empty();
  size_t offset = 0;
  // The pixel data is ordered by layer first and level second, the same order that
  // expected_data_size() adds up. A full RGBA8 chain of 4x4 takes 64 + 16 + 4 = 84 bytes, so the
  // second cube face starts at offset 84.
  for (uint32_t layer = 0; layer < layer_count(img); ++layer) {
    // The six cube face targets are consecutive enum values, so the layer number selects the face.
    const GLenum face = img.kind == ImageKind::Cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + layer : target;
    for (uint32_t k = 0; k < img.mip_levels; ++k) {
      // Each level halves the size, rounding down, and stops at 1: an 8x2 image has levels 8x2,
      // 4x1, 2x1 and 1x1.
      const GLsizei w = static_cast<GLsizei>(std::max(img.width >> k, 1u));
      const GLsizei h = static_cast<GLsizei>(std::max(img.height >> k, 1u));
      // With no data, as allowed for a render target, the null pointer makes glTexImage2D reserve
      // storage with undefined contents. The reuse path must not get here without data, which
      // image() ensures.
      const void* px = have ? img.data.data() + offset : nullptr;
      if (reuse)
        glTexSubImage2D(face, static_cast<GLint>(k), 0, 0, w, h, GL_RGBA, type, px);
      else
        glTexImage2D(face, static_cast<GLint>(k), static_cast<GLint>(ifmt), w, h, 0, GL_RGBA, type, px);
      offset += size_t(w) * h * bpt;
    }
  }
}

}  // namespace

// Builds a linked program from two stages that share one prelude, and returns 0 on any failure
// with nothing left allocated. Callers pass feature defines in prelude, each ending in a newline.
GLuint build_program(const std::string& prelude, const char* vs, const char* fs, std::string* log) {
  // GLSL wants the version directive ahead of everything but comments and blanks, so the defines
  // and the view block follow it.
  const std::string head = "#version 330 core\n" + prelude + kViewBlock;
  GLuint v = compile(GL_VERTEX_SHADER, head + vs, log);
  if (!v) return 0;
  GLuint f = compile(GL_FRAGMENT_SHADER, head + fs, log);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // The shaders are still attached, so OpenGL only marks them here and frees them together with
  // the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[4096];
    glGetProgramInfoLog(p, sizeof(buf), nullptr, buf);
    if (log) *log = buf;
    glDeleteProgram(p);
    return 0;
  }
  // A program that does not use the View block may not report it, hence the check. Where it exists
  // it reads from uniform buffer binding point 0.
  const GLuint block = glGetUniformBlockIndex(p, "View");
  if (block != GL_INVALID_INDEX) glUniformBlockBinding(p, block, 0);
  return p;
}

// Returns the GPU copy of a mesh, uploading it when its version has changed, or null when there is
// nothing to draw. Needs a current OpenGL context. An upload ends with no vertex array bound, so
// callers must bind theirs after this call.
const GpuMesh* Renderer::mesh(const Handle<Mesh>& h) {
  // Every drawn entity comes here each frame: an index by id first, no hashing.
  const uint64_t id = h.id();
  // An invalid mesh is also remembered under its version, so it costs neither a new check nor a
  // new message until it changes.
  if (id < mesh_index_.size())
    if (const GpuMesh* known = mesh_index_[id]; known && known->version == h.version())
      return known->valid ? known : nullptr;
  const Mesh* m = h.get();
  if (!m) return nullptr;
  GpuMesh& g = meshes_[id];
  // The index is as long as the highest id seen plus one, with null in the gaps. It holds
  // addresses of entries in meshes_, so those must stay in place until release() erases them and
  // clears the slot.
  if (id >= mesh_index_.size()) mesh_index_.resize(id + 1, nullptr);
  mesh_index_[id] = &g;
  if (g.version == h.version()) return g.valid ? &g : nullptr;
  // Stored before validation, so that a failing mesh is not tried again every frame.
  g.version = h.version();
  const std::string err = validate(*m);
  if (!err.empty()) {
    g.valid = false;
    // The counter is shared with image(): at most 20 messages in total, for meshes and images
    // together.
    if (reported_invalid_++ < 20) std::fprintf(stderr, "Mesh %llu wird nicht gezeichnet: %s\n",
                                               static_cast<unsigned long long>(h.id()), err.c_str());
    return nullptr;
  }
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
  }
  const size_t n = m->positions.size();
  // Byte sizes of the five attribute arrays, in the order of shader locations 0 to 4: three floats
  // for position and normal, two for uv, four for tangent and color. The same order is used in
  // data, comps, the missing bits and set_missing_attributes().
  const size_t sizes[5] = {n * 12, m->normals.size() * 12, m->uvs.size() * 8, m->tangents.size() * 16,
                           m->colors.size() * 16};
  const void* data[5] = {m->positions.data(), m->normals.data(), m->uvs.data(), m->tangents.data(),
                         m->colors.data()};
  size_t total = 0;
  for (size_t s : sizes) total += s;
  // At least 16 bytes, so a mesh without any vertices still gives glBufferData a real block.
  std::vector<uint8_t> packed(std::max<size_t>(total, 16));
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  const GLint comps[5] = {3, 3, 2, 4, 4};
  size_t offset = 0;
  // The arrays are laid one after another, not interleaved. 24 vertices with positions, normals
  // and uvs take 288 + 288 + 192 = 768 bytes, with the arrays at offsets 0, 288 and 576.
  for (size_t a = 0; a < 5; ++a) {
    if (sizes[a] > 0) std::memcpy(packed.data() + offset, data[a], sizes[a]);
    offset += sizes[a];
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size()), packed.data(), GL_STATIC_DRAW);
  offset = 0;
  // Cleared first because the same entry is filled again when the mesh changes. A mesh with only
  // positions, normals and uvs ends up with bits 3 and 4 set, which is 24.
  g.missing = 0;
  for (GLuint a = 0; a < 5; ++a) {
    if (sizes[a] > 0) {
      glEnableVertexAttribArray(a);
      // The call records the buffer bound to GL_ARRAY_BUFFER at this moment, so g.vbo must still
      // be bound here. The last argument is a byte offset into it, and stride 0 means tightly
      // packed.
      glVertexAttribPointer(a, comps[a], GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(offset));
      offset += sizes[a];
    } else {
      // An earlier version of the mesh may have had this array enabled in the same vertex array
      // object. Once disabled, the shader reads the constant from set_missing_attributes().
      glDisableVertexAttribArray(a);
      g.missing |= static_cast<uint8_t>(1u << a);
    }
  }
  // With base instances the pointers are set once, from instance 0, and draw_instanced() passes
  // the start instead. This must come after the loop above because it binds the instance buffer to
  // GL_ARRAY_BUFFER.
  if (base_instance_) bind_instances(g, 0);
  g.indexed = !m->indices.empty();
  if (g.indexed) {
    if (!g.ibo) glGenBuffers(1, &g.ibo);
    // The index buffer binding is part of the vertex array object, so this has to happen while
    // g.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->indices.size() * 4),
                 m->indices.data(), GL_STATIC_DRAW);
  }
  // Unbound so that a later index buffer binding cannot change this mesh's vertex array.
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(g.indexed ? m->indices.size() : n);
  g.mode = m->topology == Topology::Lines ? GL_LINES : GL_TRIANGLES;
  // Triangles are counted from indices or, without them, from vertices: 36 indices make 12. Line
  // meshes count as 0.
  g.triangles = m->topology == Topology::Triangles ? static_cast<uint32_t>(g.count / 3) : 0;
  g.bounds = mesh_bounds(*m);
  // A mesh with no elements passes through the upload but is reported as not drawable.
  g.valid = g.count > 0;
  return g.valid ? &g : nullptr;
}

// Returns the GPU copy of an image, uploading it when its version has changed, or null if the
// image is missing or invalid. When validation fails, a texture from an earlier version stays in
// the entry, where a later good version may reuse it.
GpuImage* Renderer::image(const Handle<Image>& h) {
  const Image* img = h.get();
  if (!img) return nullptr;
  GpuImage& g = images_[h.id()];
  // A camera owns a render target's pixels: upload them only once.
  if (g.version == h.version() || (g.valid && img->render_target)) return g.valid ? &g : nullptr;
  g.version = h.version();
  const std::string err = validate(*img);
  if (!err.empty()) {
    g.valid = false;
    if (reported_invalid_++ < 20) std::fprintf(stderr, "Bild %llu wird nicht verwendet: %s\n",
                                               static_cast<unsigned long long>(h.id()), err.c_str());
    return nullptr;
  }
  const GLenum target = img->kind == ImageKind::Cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  // Storage is reused only if target, size, level count and format all match. The data must also
  // be present, because glTexSubImage2D would take a null pointer as an address to read from.
  const bool reuse = g.tex && g.target == target && g.width == img->width && g.height == img->height &&
                     g.levels == img->mip_levels && g.format == img->format && !img->data.empty();
  if (g.tex && !reuse) {
    glDeleteTextures(1, &g.tex);
    g.tex = 0;
    // The framebuffer refers to the deleted texture, so it goes too, and its zero name shows that
    // there is none for the new one.
    if (g.fbo) glDeleteFramebuffers(1, &g.fbo);
    g.fbo = 0;
  }
  if (!g.tex) glGenTextures(1, &g.tex);
  // Uploaded on a unit no pass samples: a picture first needed halfway
  // through a pass leaves the textures bound for that pass alone.
  GLint active = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  glActiveTexture(GL_TEXTURE0 + kUploadUnit);
  glBindTexture(target, g.tex);
  // Rows are tightly packed; any other alignment or one left by earlier code could make OpenGL
  // skip bytes between rows.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  upload_levels(target, *img, reuse);
  set_sampler(target, *img, limits_);
  glBindTexture(target, 0);
  // The caller's active unit is put back, since its next glBindTexture relies on it.
  glActiveTexture(static_cast<GLenum>(active));
  g.target = target;
  g.width = img->width;
  g.height = img->height;
  g.levels = img->mip_levels;
  g.format = img->format;
  g.valid = true;
  return &g;
}

GLuint Renderer::texture(const Handle<Image>& h) {
  GpuImage* g = image(h);
  return g ? g->tex : 0;
}

// Frees the GPU copies of assets that were released since the last call. An id that was never
// uploaded has no entry and is skipped. Pointers handed out earlier by mesh() or image() for these
// ids are no longer valid afterwards.
void Renderer::release(ecs::World& world) {
  for (uint64_t id : world.resource<Assets<Mesh>>().take_released()) {
    auto it = meshes_.find(id);
    if (it == meshes_.end()) continue;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    if (it->second.ibo) glDeleteBuffers(1, &it->second.ibo);
    meshes_.erase(it);
    // Must go along with the erase, or the fast path in mesh() would read a destroyed entry.
    if (id < mesh_index_.size()) mesh_index_[id] = nullptr;
  }
  for (uint64_t id : world.resource<Assets<Image>>().take_released()) {
    auto it = images_.find(id);
    if (it == images_.end()) continue;
    glDeleteTextures(1, &it->second.tex);
    if (it->second.fbo) glDeleteFramebuffers(1, &it->second.fbo);
    images_.erase(it);
  }
  // Nothing is kept per material here, so the list is taken only to empty it.
  world.resource<Assets<StandardMaterial>>().take_released();
}

// Returns the shader variant for a set of feature bits, building it on first use. Besides
// single-bit flags, features carries a three-bit count of directional lights at kDirLightShift.
// Building a variant changes the current program, so callers bind the program they need after this
// call.
const MainProgram& Renderer::main_program(uint32_t features) {
  auto it = programs_.find(features);
  if (it != programs_.end()) return it->second;
  static const std::pair<uint32_t, const char*> kNames[] = {
      {kUnlit, "UNLIT"}, {kBaseTexture, "BASE_TEXTURE"}, {kEmissiveTexture, "EMISSIVE_TEXTURE"},
      {kMetallicRoughnessTexture, "METALLIC_ROUGHNESS_TEXTURE"}, {kNormalMap, "NORMAL_MAP"},
      {kShadows, "SHADOWS"}, {kEnvironment, "ENVIRONMENT"}, {kPointLights, "POINT_LIGHTS"},
      {kDoubleSided, "DOUBLE_SIDED"}, {kFog, "FOG"}, {kVertexColor, "VERTEX_COLOR"},
      {kFlatNormals, "FLAT_NORMALS"}, {kInstanceColor, "INSTANCE_COLOR"},
  };
  std::string defines;
  for (auto [bit, name] : kNames)
    if (features & bit) defines += std::string("#define ") + name + "\n";
  // The count is always defined, even as 0, so the shader can use it as a number. A field value of
  // 2 gives DIR_LIGHTS 2, and 7 is the highest it can hold.
  defines += "#define DIR_LIGHTS " + std::to_string((features >> kDirLightShift) & 7u) + "\n";
  defines += "#define LIGHT_TILE " + std::to_string(kLightTile) + "\n";
  std::string log;
  MainProgram p;
  p.program = build_program(defines, kMainVertex, kMainFragment, &log);
  if (!p.program) {
    std::fprintf(stderr, "Shader-Fehler (Merkmale 0x%x): %s\n", features, log.c_str());
  } else {
    // glUniform1i acts on the current program. The values stay with the program, so the texture
    // units need setting only once.
    glUseProgram(p.program);
    const std::pair<const char*, GLint> units[] = {
        {"t_base", 0}, {"t_emissive", 1}, {"t_metallic_roughness", 2}, {"t_normal", 3},
        {"t_shadow", 4}, {"t_env_diffuse", 5}, {"t_env_specular", 6}, {"t_brdf", 7}, {"t_light_tiles", 8}};
    for (auto [name, unit] : units) {
      const GLint loc = glGetUniformLocation(p.program, name);
      // Samplers that this variant does not use have location -1 and are passed over.
      if (loc >= 0) glUniform1i(loc, unit);
    }
    p.uv_scale = glGetUniformLocation(p.program, "u_uv_scale");
    p.base_color = glGetUniformLocation(p.program, "u_base_color");
    p.emissive = glGetUniformLocation(p.program, "u_emissive");
    p.material = glGetUniformLocation(p.program, "u_material");
  }
  // A failed build is stored as well, with program 0, so the error is printed once per feature set
  // and not every frame.
  return programs_.emplace(features, p).first->second;
}

// Deletes everything a view owns and resets the entry to its defaults, so calling it twice does no
// harm. The reset also clears size, sample count and the used flag, which targets_for() therefore
// sets again.
void Renderer::free_targets(ViewTargets& t) {
  if (t.ms_fbo) glDeleteFramebuffers(1, &t.ms_fbo);
  if (t.ms_color) glDeleteRenderbuffers(1, &t.ms_color);
  if (t.ms_depth) glDeleteRenderbuffers(1, &t.ms_depth);
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteTextures(1, &t.depth);
  if (t.light_tiles) glDeleteTextures(1, &t.light_tiles);
  if (!t.bloom_tex.empty()) glDeleteTextures(static_cast<GLsizei>(t.bloom_tex.size()), t.bloom_tex.data());
  if (!t.bloom_fbo.empty()) glDeleteFramebuffers(static_cast<GLsizei>(t.bloom_fbo.size()), t.bloom_fbo.data());
  t = ViewTargets{};
}

// Returns the offscreen targets for one view key, keeping them while size, samples and bloom fit
// and rebuilding all of them otherwise. A rebuild leaves texture 2D on the active unit and the
// framebuffer unbound, so callers bind their target afterwards.
ViewTargets& Renderer::targets_for(uint64_t key, glm::uvec2 size, uint32_t samples, bool want_bloom,
                                   const Bloom* settings) {
  ViewTargets& t = targets_[key];
  t.used = true;
  const uint32_t bloom_dim = want_bloom && settings ? std::max(settings->max_mip_dimension, 8u) : 0;
  // Targets that have bloom levels also serve a call that wants none; the levels are then simply
  // kept.
  const bool bloom_ok = !want_bloom || !t.bloom_tex.empty();
  const bool bloom_size_ok = t.bloom_size.empty() ||
                             std::max(t.bloom_size[0].x, t.bloom_size[0].y) ==
                                 std::min(bloom_dim, std::max(size.x, size.y));
  if (t.fbo && t.size == size && t.samples == samples && bloom_ok && (!want_bloom || bloom_size_ok))
    return t;
  free_targets(t);
  t.used = true;
  t.size = size;
  t.samples = samples;
  const GLsizei w = static_cast<GLsizei>(size.x), h = static_cast<GLsizei>(size.y);

  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenTextures(1, &t.depth);
  glBindTexture(GL_TEXTURE_2D, t.depth);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, w, h, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  // No mipmaps exist here, and the default minifying filter would need them, leaving the texture
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);

  // The multisampled pair has its own framebuffer beside the single-sample textures. Color and
  // depth use the same sample count, as a complete framebuffer requires.
  if (samples > 1) {
    glGenRenderbuffers(1, &t.ms_color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.ms_color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samples), GL_RGBA16F, w, h);
    glGenRenderbuffers(1, &t.ms_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.ms_depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samples), GL_DEPTH_COMPONENT32F, w, h);
    glGenFramebuffers(1, &t.ms_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.ms_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.ms_color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.ms_depth);
  }

  if (want_bloom) {
    // Level 0 has its larger side at the bloom's largest mip dimension.
    const float big = static_cast<float>(std::max(size.x, size.y));
    // The scale is capped at 1, so a view smaller than the bloom dimension is not enlarged. For
    // 1920x1080 and a dimension of 512 it is about 0.267, which gives a first level of 512x288.
    const float s = std::min(1.0f, static_cast<float>(bloom_dim) / big);
    glm::uvec2 lvl(std::max(1u, static_cast<uint32_t>(static_cast<float>(size.x) * s)),
                   std::max(1u, static_cast<uint32_t>(static_cast<float>(size.y) * s)));
    // Levels shrink fourfold: few passes, each waiting for the one before.
    while (lvl.x >= 2 && lvl.y >= 2 && t.bloom_size.size() < std::max(limits_.bloom_levels, 1u)) {
      // Continuing from 512x288, the levels are 128x72, 32x18 and 8x4; the next would be 2x1 and
      // ends the loop because one side is below 2. The driver limit may stop it sooner, but at
      // least one level is allowed.
      t.bloom_size.push_back(lvl);
      lvl /= 4u;
    }
    t.bloom_tex.resize(t.bloom_size.size());
    t.bloom_fbo.resize(t.bloom_size.size());
    glGenTextures(static_cast<GLsizei>(t.bloom_tex.size()), t.bloom_tex.data());
    glGenFramebuffers(static_cast<GLsizei>(t.bloom_fbo.size()), t.bloom_fbo.data());
    for (size_t i = 0; i < t.bloom_tex.size(); ++i) {
      glBindTexture(GL_TEXTURE_2D, t.bloom_tex[i]);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R11F_G11F_B10F, static_cast<GLsizei>(t.bloom_size[i].x),
                   static_cast<GLsizei>(t.bloom_size[i].y), 0, GL_RGB, GL_HALF_FLOAT, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glBindFramebuffer(GL_FRAMEBUFFER, t.bloom_fbo[i]);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.bloom_tex[i], 0);
    }
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return t;
}

// Finds or creates a depth texture for count square maps laid side by side: size 2048 and count 4
// give 8192x2048. The returned reference points into shadows_, so it must not be kept across
// another call, which may add or drop entries.
ShadowMaps& Renderer::shadow_maps(uint32_t size, uint32_t count) {
  for (auto& s : shadows_)
    if (s.size == size && s.count == count) return s;
  ShadowMaps s;
  s.size = size;
  s.count = count;
  glGenTextures(1, &s.tex);
  glBindTexture(GL_TEXTURE_2D, s.tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, static_cast<GLsizei>(size * count),
               static_cast<GLsizei>(size), 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling returns the result of a depth comparison, 1 where the reference is less than or equal
  // to the stored depth. With linear filtering, drivers commonly blend the results of neighboring
  // texels, which softens edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &s.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.tex, 0);
  // There is no color attachment, so drawing and reading color are switched off; OpenGL 3.3 would
  // otherwise call the framebuffer incomplete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Keep a few sizes at most (window cameras and small picture cameras).
  if (shadows_.size() >= 3) {
    // The front entry is the one created first, not the one least recently used.
    glDeleteTextures(1, &shadows_.front().tex);
    glDeleteFramebuffers(1, &shadows_.front().fbo);
    shadows_.erase(shadows_.begin());
  }
  shadows_.push_back(s);
  return shadows_.back();
}

// Replaces the whole instance buffer with data, so the instance numbers given to draw_instanced()
// count from the start of the latest upload. The buffer keeps its name when it grows, so pointers
// already stored in vertex arrays remain valid.
void Renderer::upload_instances(const std::vector<InstanceData>& data) {
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  // Room for at least one instance, so the buffer has storage even when nothing is drawn.
  const size_t bytes = std::max<size_t>(data.size(), 1) * sizeof(InstanceData);
  if (bytes > instance_capacity_) {
    // Growth at least doubles the capacity, so a slowly rising instance count does not enlarge it
    // each time.
    instance_capacity_ = std::max(bytes, instance_capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_), nullptr, GL_STREAM_DRAW);
  } else {
    // Orphan: the driver may still read the previous contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_), nullptr, GL_STREAM_DRAW);
  }
  if (!data.empty())
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size() * sizeof(InstanceData)), data.data());
}

// Sets the constants read by locations whose array is disabled: normal up along y, uv zero,
// tangent along x with w of 1, and white color. These values belong to the context, not to a
// vertex array. Location 0 is left out because positions come from the mesh.
void Renderer::set_missing_attributes() {
  static const float kFallback[5][4] = {{0, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 1}, {1, 1, 1, 1}};
  for (GLuint a = 1; a < 5; ++a) glVertexAttrib4fv(a, kFallback[a]);
}

// Points locations 5 to 8 of the mesh's vertex array at the instance buffer, starting at instance
// first. Leaves both that vertex array and the instance buffer bound, which mesh() and
// draw_instanced() count on.
void Renderer::bind_instances(const GpuMesh& m, size_t first) {
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  const size_t base = first * sizeof(InstanceData);
  // Locations 5, 6 and 7 read three vec4 at byte offsets 0, 16 and 32, so these must stay the
  // first 48 bytes of InstanceData.
  for (GLuint i = 0; i < 3; ++i) {
    const GLuint loc = 5 + i;
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + i * sizeof(glm::vec4)));
    // A divisor of 1 moves on once per instance instead of once per vertex.
    glVertexAttribDivisor(loc, 1);
  }
  glEnableVertexAttribArray(8);
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                        reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
  glVertexAttribDivisor(8, 1);
}

// Draws count instances beginning at first, from data that upload_instances() has already stored.
// The program and the constants for missing attributes must be set beforehand.
void Renderer::draw_instanced(const GpuMesh& m, GLenum mode, size_t first, GLsizei count) {
  if (base_instance_) {
    glBindVertexArray(m.vao);
    const auto base = static_cast<GLuint>(first);
    if (m.indexed)
      glDrawElementsInstancedBaseInstance(mode, m.count, GL_UNSIGNED_INT, nullptr, count, base);
    else
      glDrawArraysInstancedBaseInstance(mode, 0, m.count, count, base);
    return;
  }
  // Without base instances a draw always starts at instance 0, so the start is moved into the
  // attribute pointers before each draw.
  bind_instances(m, first);
  if (m.indexed)
    glDrawElementsInstanced(mode, m.count, GL_UNSIGNED_INT, nullptr, count);
  else
    glDrawArraysInstanced(mode, 0, m.count, count);
}

// Creates the programs, buffers and small textures shared by all views. Needs a current OpenGL
// context, as every call here goes to it. A failed program is reported and left at 0; construction
// carries on.
Renderer::Renderer(const DriverLimits& limits) : limits_(limits) {
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  // Clip control allows a depth range of 0 to 1 in clip space, which reversed depth needs to gain
  // precision. It is core from OpenGL 4.5 and an extension before that.
  reversed_z_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
  // Both the caller's limits and the driver must allow it. mesh() and draw_instanced() each choose
  // their path by this flag, so it must not change once meshes are uploaded.
  base_instance_ =
      limits.base_instance && (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance"));
  std::string log;
  shadow_program_ = build_program("", kShadowVertex, kShadowFragment, &log);
  tonemap_program_ = build_program("", kFullscreenVertex, kTonemapFragment, &log);
  bloom_down_program_ = build_program("", kFullscreenVertex, kBloomDownFragment, &log);
  bloom_up_program_ = build_program("", kFullscreenVertex, kBloomUpFragment, &log);
  gizmo_program_ = build_program("", kGizmoVertex, kGizmoFragment, &log);
  if (!shadow_program_ || !tonemap_program_ || !bloom_down_program_ || !bloom_up_program_ || !gizmo_program_)
    std::fprintf(stderr, "Shader-Fehler: %s\n", log.c_str());
  if (tonemap_program_) {
    glUseProgram(tonemap_program_);
    glUniform1i(glGetUniformLocation(tonemap_program_, "t_hdr"), 0);
    glUniform1i(glGetUniformLocation(tonemap_program_, "t_bloom"), 1);
    glUseProgram(0);
  }

  glGenBuffers(1, &view_ubo_);
  glBindBuffer(GL_UNIFORM_BUFFER, view_ubo_);
  // Only reserves the space; the contents are undefined until a view is written.
  glBufferData(GL_UNIFORM_BUFFER, sizeof(ViewBlock), nullptr, GL_DYNAMIC_DRAW);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
  glGenBuffers(1, &instance_vbo_);
  glGenBuffers(1, &gizmo_vbo_);
  glGenVertexArrays(1, &gizmo_vao_);
  glGenVertexArrays(1, &empty_vao_);

  const uint32_t n = 32;
  const std::vector<float> lut = brdf_lut(n, 128);
  std::vector<uint16_t> half(lut.size());
  // The table is uploaded with two channels per texel, so it must hold at least 32 * 32 * 2 = 2048
  // values, converted here to 16-bit floats.
  for (size_t i = 0; i < lut.size(); ++i) half[i] = half_from_float(lut[i]);
  glGenTextures(1, &brdf_tex_);
  glBindTexture(GL_TEXTURE_2D, brdf_tex_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RG16F, n, n, 0, GL_RG, GL_HALF_FLOAT, half.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_tex_);
  glBindTexture(GL_TEXTURE_2D, white_tex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The texture has a single level, so a filter without mipmaps is needed to make it complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glGenTextures(1, &white_cube_);
  glBindTexture(GL_TEXTURE_CUBE_MAP, white_cube_);
  for (GLenum f = 0; f < 6; ++f)
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Frees all OpenGL objects the renderer owns. The context they were created in must still be
// current.
Renderer::~Renderer() {
  for (auto& [id, m] : meshes_) {
    // Entries that failed validation before any upload have names of 0, which the glDelete calls
    // for these objects ignore.
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [id, i] : images_) {
    glDeleteTextures(1, &i.tex);
    if (i.fbo) glDeleteFramebuffers(1, &i.fbo);
  }
  for (auto& [id, p] : programs_)
    if (p.program) glDeleteProgram(p.program);
  // Each entry is reset in place, so the map is not altered while it is walked.
  for (auto& [key, t] : targets_) free_targets(t);
  for (auto& s : shadows_) {
    glDeleteTextures(1, &s.tex);
    glDeleteFramebuffers(1, &s.fbo);
  }
  for (GLuint p : {shadow_program_, tonemap_program_, bloom_down_program_, bloom_up_program_, gizmo_program_})
    if (p) glDeleteProgram(p);
  for (GLuint b : {view_ubo_, instance_vbo_, gizmo_vbo_}) glDeleteBuffers(1, &b);
  glDeleteVertexArrays(1, &gizmo_vao_);
  glDeleteVertexArrays(1, &empty_vao_);
  for (GLuint t : {brdf_tex_, white_tex_, white_cube_}) glDeleteTextures(1, &t);
}

}  // namespace brunvalder::engine::render::detail
