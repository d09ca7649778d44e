// Renderer internals: GPU copies of assets, shader programs, per-camera
// targets, and the frame renderer. Only the render module includes this.
#pragma once

#include "engine/window/gl.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "engine/ecs/world.h"
#include "engine/render/draw_list.h"
#include "engine/render/render.h"

namespace brunvalder::engine::render::detail {

extern const char* const kViewBlock;
extern const char* const kMainVertex;
extern const char* const kMainFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kFullscreenVertex;
extern const char* const kTonemapFragment;
extern const char* const kBloomDownFragment;
extern const char* const kBloomUpFragment;
extern const char* const kGizmoVertex;
extern const char* const kGizmoFragment;

// Split-sum BRDF table: `size` × `size` pairs (scale, bias) of F0, by
// (n·v, perceptual roughness), row-major from roughness 0.
std::vector<float> brdf_lut(uint32_t size, uint32_t samples);

// Features of the main shader, one compiled program per combination used.
enum ShaderFeature : uint32_t {
  kUnlit = 1u << 0,
  kBaseTexture = 1u << 1,
  kEmissiveTexture = 1u << 2,
  kMetallicRoughnessTexture = 1u << 3,
  kNormalMap = 1u << 4,
  kShadows = 1u << 5,  // samples the shadow map (the batch receives shadows)
  kEnvironment = 1u << 6,
  kPointLights = 1u << 7,
  kDoubleSided = 1u << 8,
  kFog = 1u << 9,
  kVertexColor = 1u << 10,
  kFlatNormals = 1u << 11,  // lit mesh without normals: each face's own, from the pixel's neighbours
  kInstanceColor = 1u << 15,  // base colour per instance (blended draws of materials alike but for it)
};
// Bits 12..14 of the features: the number of directional lights (0..4). A
// loop of known length unrolls; one counted from a uniform runs on the
// rasterizer with per-pixel masks and gathered array reads.
inline constexpr uint32_t kDirLightShift = 12;

// Links a program from sources; the defines and the view block go first.
// 0 with `log` set on failure.
GLuint build_program(const std::string& prelude, const char* vs, const char* fs, std::string* log);

// std140 layout of the View block (every member 16-byte aligned).
struct ViewBlock {
  glm::mat4 view_proj{1.0f};
  glm::mat4 view{1.0f};
  glm::vec4 camera_pos{0.0f};
  glm::vec4 fog_color{0.0f};
  glm::vec4 fog_params{0.0f};
  glm::vec4 fog_light_color{0.0f};
  glm::vec4 dir_count{0.0f};
  glm::vec4 dir_to_light[4]{};
  glm::vec4 dir_radiance[4]{};
  glm::mat4 cascade_vp[4]{glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f)};
  glm::vec4 cascade_far{0.0f};
  glm::vec4 cascade_scale[4]{};   // cascade 0 clip -> cascade c texture coordinates: xyz scale, w texel size
  glm::vec4 cascade_offset[4]{};  // xyz offset, w depth bias in texture depth units
  glm::vec4 cascade_tile{0.0f};   // per cascade: its tile in the shadow map
  glm::vec4 shadow_bias{0.0f};
  glm::vec4 ambient{0.0f};
  glm::vec4 env{0.0f};
  glm::mat4 env_rotation{1.0f};
  glm::vec4 point_count{0.0f};
  glm::vec4 point_pos_range[kMaxPointLights]{};
  glm::vec4 point_intensity[kMaxPointLights]{};
};

// Per-instance vertex data: the rows of the affine model matrix (the vertex
// shader derives the normal matrix from them, by cofactors) and the base
// colour, read by blended draws only.
struct InstanceData {
  glm::vec4 rows[3];
  glm::vec4 color;
};
static_assert(sizeof(InstanceData) == 64);

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  bool indexed = false;
  GLenum mode = GL_TRIANGLES;
  uint64_t version = 0;
  bool valid = false;
  Bounds bounds;
  uint32_t triangles = 0;
  uint8_t missing = 0;  // attributes 0..4 without data: constant values at draw time
};

struct GpuImage {
  GLuint tex = 0;
  GLenum target = GL_TEXTURE_2D;
  GLuint fbo = 0;  // render targets
  uint64_t version = 0;
  uint32_t width = 0, height = 0, levels = 0;
  ImageFormat format = ImageFormat::Rgba8Srgb;
  bool valid = false;
};

struct MainProgram {
  GLuint program = 0;
  GLint uv_scale = -1, base_color = -1, emissive = -1, material = -1;
};

// Offscreen buffers of one camera.
struct ViewTargets {
  glm::uvec2 size{0};
  uint32_t samples = 1;
  GLuint ms_fbo = 0, ms_color = 0, ms_depth = 0;  // multisampled renderbuffers
  GLuint fbo = 0, color = 0, depth = 0;           // resolved: RGBA16F and depth textures
  GLuint light_tiles = 0;                         // R32UI: per tile, the point lights reaching it
  std::vector<GLuint> bloom_tex, bloom_fbo;
  std::vector<glm::uvec2> bloom_size;
  bool used = false;
};

// The cascades of one light side by side in one depth texture.
struct ShadowMaps {
  uint32_t size = 0, count = 0;  // tile side, tiles
  GLuint tex = 0;
  GLuint fbo = 0;
};

class Renderer {
 public:
  explicit Renderer(const DriverLimits& limits);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void render_frame(ecs::World& world);
  // GL texture of an image (uploaded when new or changed), 0 when unusable.
  GLuint texture(const Handle<Image>& h);

 private:
  // One drawable entity of this frame.
  struct SceneItem {
    uint32_t entity = 0;
    const GpuMesh* mesh = nullptr;
    uint64_t mesh_id = 0;
    const StandardMaterial* material = nullptr;
    uint64_t material_id = 0;
    const glm::mat4* model = nullptr;  // the entity's GlobalTransform (no structural change while rendering)
    glm::vec3 center{0.0f};
    float radius = 0.0f;
    bool casts = true;
    bool receives = true;
    float sort_bias = 0.0f;        // added to the view depth of a blended draw
    const MeshLod* lod = nullptr;  // its levels' meshes are looked up only when one is drawn
  };

  struct LightSet;
  struct CameraJob;
  // One camera's shadow cascades and what is drawn into them.
  struct ShadowPlan {
    std::vector<Cascade> cascades;
    std::vector<int> tile;  // per cascade: its tile in the map, -1 when no receiver can look it up
    uint32_t tiles = 0;
    uint32_t size = 0;
    std::vector<DrawItem> casters;  // by cascade (variant / 4), then mesh
    std::vector<Batch> batches;

    void clear() {
      cascades.clear();
      tile.clear();
      tiles = size = 0;
      casters.clear();
      batches.clear();
    }
  };
  // One instance of a camera's frame: the item and the mesh it draws.
  struct Instance {
    uint32_t item = 0;
    const GpuMesh* mesh = nullptr;
  };

  const GpuMesh* mesh(const Handle<Mesh>& h);
  GpuImage* image(const Handle<Image>& h);
  void release(ecs::World& world);
  const MainProgram& main_program(uint32_t features);
  // One id per set of blended materials equal in all but the base colour
  // (bit 63 set: apart from material ids), so that their neighbours in the
  // back-to-front order share a draw.
  uint64_t blend_class(const StandardMaterial& m);
  ViewTargets& targets_for(uint64_t key, glm::uvec2 size, uint32_t samples, bool bloom,
                           const Bloom* bloom_settings);
  void free_targets(ViewTargets& t);
  ShadowMaps& shadow_maps(uint32_t size, uint32_t count);
  void upload_instances(const std::vector<InstanceData>& data);
  // The instances of `list` (model matrix and base colour of each item), in its order.
  void upload_item_instances(const std::vector<SceneItem>& items, const std::vector<DrawItem>& list);
  // Points a mesh's vertex array at the instance buffer (from its start when
  // draws can name their first instance, else from `first_instance`).
  void bind_instances(const GpuMesh& m, size_t first_instance);
  // Values read for the attributes a mesh lacks; context state, set per pass.
  void set_missing_attributes();
  // `count` instances of `m` from `first_instance` of the uploaded ones.
  void draw_instanced(const GpuMesh& m, GLenum mode, size_t first_instance, GLsizei count);

  void render_camera(ecs::World& world, const CameraJob& job, const std::vector<SceneItem>& items,
                     const LightSet& lights, RenderStats& stats);
  // The mesh an item draws when it is `size` pixels (texels) across; nullptr: none.
  const GpuMesh* pick_mesh(const SceneItem& it, float size, uint64_t& id);
  void plan_shadows(const CameraJob& job, const std::vector<SceneItem>& items, const LightSet& lights,
                    ViewBlock& view, ShadowPlan& plan);
  // The cascades, from the casters' instances (uploaded last).
  void draw_shadows(const ShadowPlan& plan, RenderStats& stats);
  void bloom(ViewTargets& t, const Bloom& settings, RenderStats& stats);
  void draw_gizmos(ecs::World& world, const CameraJob& job, const ViewTargets& t, GLint vp_y,
                   RenderStats& stats);

  DriverLimits limits_;
  // Depth runs from 1 (near) to 0 (far) into float depth buffers; needs
  // zero-to-one clip control (GL 4.5 or ARB_clip_control).
  bool reversed_z_ = false;
  // Draws name their first instance (GL 4.2 or ARB_base_instance): the
  // instance attributes are set once per vertex array, not per draw.
  bool base_instance_ = false;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::vector<GpuMesh*> mesh_index_;  // by asset id (ids are small and never reused): entries of meshes_
  std::unordered_map<uint64_t, GpuImage> images_;
  std::map<uint32_t, MainProgram> programs_;
  std::unordered_map<uint64_t, ViewTargets> targets_;
  std::vector<ShadowMaps> shadows_;
  GLuint shadow_program_ = 0, tonemap_program_ = 0, bloom_down_program_ = 0, bloom_up_program_ = 0,
         gizmo_program_ = 0;
  GLuint view_ubo_ = 0, instance_vbo_ = 0, gizmo_vbo_ = 0, gizmo_vao_ = 0, empty_vao_ = 0;
  GLuint brdf_tex_ = 0, white_tex_ = 0, white_cube_ = 0;
  size_t instance_capacity_ = 0;
  std::vector<InstanceData> instance_scratch_;
  std::vector<SceneItem> items_;      // this frame's drawable entities
  // The current camera's lists, kept so that a steady frame allocates nothing.
  std::vector<DrawItem> draws_;
  std::vector<Batch> batches_;
  std::vector<std::pair<float, uint32_t>> near_points_;  // distance, point light
  std::vector<uint32_t> light_masks_;                    // per screen tile, its point lights
  std::vector<uint32_t> caster_candidates_;              // items that may reach a shadow cascade
  ShadowPlan shadow_plan_;
  uint32_t invalid_levels_ = 0;       // malformed level-of-detail meshes picked this frame
  std::vector<Instance> instances_;  // the current camera's
  std::map<std::array<uint64_t, 8>, uint64_t> blend_classes_;
  uint32_t reported_invalid_ = 0;
  bool profile_ = false;
};

// Resource holding the renderer while the GL context exists.
struct RendererSlot {
  std::shared_ptr<Renderer> renderer;
};

}  // namespace brunvalder::engine::render::detail
