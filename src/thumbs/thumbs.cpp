// Unit thumbnails.
#include "thumbs/thumbs.h"

#include "engine/render/render.h"
#include "icon_images/icon_images.h"
#include "models/gpu_models.h"
#include "world/main_cam.h"
#include "world/system/components.h"
#include "world/system/spawn_model.h"

namespace brunvalder::thumbs {

namespace render = brunvalder::engine::render;

namespace {

// Makes the thumbnails in stages spread over frames. thumbnail_frame() counts frames in
// ThumbState, has make_thumbnails() spawn a model and a camera per picture, then counts again and
// despawns what the state lists. The image handles go to the icon set and are not part of that
// cleanup. thumb_framing() gives the n-th picture its own place in a row along x and aims the
// camera by kind.
constexpr float kRowX = 20000.0f, kRowStep = 400.0f, kRowY = -5000.0f, kRowZ = 20000.0f;
// Units are seen from the unit vector of (1.15, 0.75, 1.0), buildings from
// that of (1.25, 1.0, 1.5).
constexpr glm::vec3 kUnitView{0.67705655f, 0.4415586f, 0.5887448f};
constexpr glm::vec3 kBuildingView{0.5698029f, 0.45584232f, 0.6837635f};

// Camera distance of a unit, or size of a building, by kind (0 for kind 9).
constexpr std::array<float, 21> kFraming = {
    5.68f, 5.4f, 6.52f, 8.48f, 10.72f, 9.04f, 7.92f, 15.76f, 21.36f, 0.0f,  // units 0..9
    11.0f, 5.0f, 9.0f, 10.5f, 3.6f, 6.5f, 4.8f,                             // buildings 10..16
    9.32f, 10.16f, 16.88f, 8.48f,                                          // units 17..20
};

std::optional<render::EnvironmentMapLight> main_lighting(ecs::World& world) {
  const auto cams = world.query<world::MainCam>().entities();
  // With no main camera, or with several, the thumbnails are still made, only without environment
  // lighting.
  if (cams.size() != 1) return std::nullopt;
  if (const auto* env = world.get<render::EnvironmentMapLight>(cams.front())) return *env;
  return std::nullopt;
}

void make_thumbnails(ecs::World& world, ThumbState& state, const world::SceneModels& models,
                     const models::Mats& mats, icons::Icons& icons) {
  auto& images = world.resource<render::Assets<render::Image>>();
  auto& commands = world.commands();
  const models::MaterialHandle& fallback = world.resource<render::DefaultAssets>().material;
  const std::optional<render::EnvironmentMapLight> lighting = main_lighting(world);

  uint32_t n = 0;
  for (uint8_t faction = 0; faction < 3; ++faction) {
    for (uint8_t kind : kThumbKinds) {
      const world::SceneModel* design = models.find(faction, kind);
      const std::optional<ThumbFraming> framing = thumb_framing(kind, n);
      // A skipped combination does not raise n, so the row and the camera orders stay without
      // gaps.
      if (!design || !framing) continue;
      const render::Handle<render::Image> image = images.add(render::render_target_image(kThumbSide, kThumbSide));

      const ecs::Entity root =
          world::spawn_model(commands, *design, mats, world::ModelLook{faction, false, 0, {}}, fallback).root;
      commands.remove<world::MatchObj>(root);  // a match reset leaves it alone
      commands.insert(root, render::Transform::from_translation(framing->model));

      render::Camera camera;
      // Each camera gets its own order, from -20 downwards; with all 60 pictures the last one is
      // -79.
      camera.order = -20 - static_cast<int>(n);
      camera.active = true;
      camera.target = image;
      render::Projection projection = render::Projection::perspective_fov(kThumbFovY, 0.1f, 1000.0f);
      // The target image is square, so the aspect is set to 1 to keep models undistorted.
      projection.perspective.aspect = 1.0f;
      render::Transform at = render::Transform::from_translation(framing->camera);
      at.look_at(framing->aim, {0, 1, 0});
      const ecs::Entity cam = commands.spawn_with(camera, render::Tonemapping::AgX, projection, at);
      if (lighting) commands.insert(cam, *lighting);

      // Both entities must be listed here, since the cleanup removes nothing but this list.
      state.entities.push_back(root);
      state.entities.push_back(cam);
      icons.insert(icons::IconKey::thumbnail(kind, faction), image);
      ++n;
    }
  }
}

}  // namespace

std::optional<ThumbFraming> thumb_framing(uint8_t kind, uint32_t n) {
  // The size test has to come first, as it guards the table read; a 0 in the table marks a kind
  // without a picture.
  if (kind >= kFraming.size() || kFraming[kind] == 0.0f) return std::nullopt;
  ThumbFraming f;
  // For n = 2 the model stands at x = 20800. Neighbours are 400 apart, well off to the side of the
  // 40 degree view.
  f.model = {kRowX + kRowStep * static_cast<float>(n), kRowY, kRowZ};
  const float k = kFraming[kind];
  if (kind >= 10 && kind <= 16) {
    // For kind 10, k is 11: the camera stands 2.3 × 11 + 2 = 27.3 from an aim point 3.3 above the
    // model's origin. For units k is the distance itself.
    const float d = 2.3f * k + 2.0f;
    f.aim = f.model + glm::vec3(0.0f, 0.3f * k, 0.0f);
    f.camera = f.aim + d * kBuildingView;
  } else {
    f.aim = f.model;
    f.camera = f.aim + k * kUnitView;
  }
  return f;
}

void thumbnail_frame(ecs::World& world, ThumbState& state) {
  // Waits for the scene's models and the icon set; frames before them do not count.
  const auto* models = world.try_resource<world::SceneModels>();
  const auto* mats = world.try_resource<models::Mats>();
  auto* icons = world.try_resource<icons::Icons>();
  if (!models || !mats || !icons || !world.has_resource<render::Assets<render::Image>>()) return;
  if (!state.started) {
    // The 20th call that finds all resources spawns the models and returns, so frames_shown starts
    // with the call after it.
    if (++state.frames_waited < kFramesBeforeThumbs) return;
    state.started = true;
    make_thumbnails(world, state, *models, *mats, *icons);
    return;
  }
  if (state.frames_shown >= kFramesShown) return;
  // The 30th call after spawning gets past this line and cleans up; from then on the test above
  // ends every call.
  if (++state.frames_shown < kFramesShown) return;
  for (ecs::Entity e : state.entities) world.commands().despawn_recursive(e);
  state.entities.clear();
}

}  // namespace brunvalder::thumbs
