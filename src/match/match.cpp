// The way into a match and the way out of it.
#include "match/match.h"

#include <cmath>
#include <memory>
#include <utility>

namespace brunvalder::match {

namespace {

// A match without start points is looked at from this corner.
constexpr Vec2 kNoStart{-215.0f, -215.0f};

// The parked record holds focus x, y, z, yaw, pitch and distance.
std::array<float, 6> camera_record(const input::CamState& cam) {
  // parked_camera reads these values back by index, so both must keep the same order.
  return {cam.focus.x, cam.focus.y, cam.focus.z, cam.yaw, cam.pitch, cam.distance};
}

}  // namespace

void place_camera(input::CamState& cam, const CameraPose& pose) {
  cam.focus = pose.focus;
  cam.yaw = pose.yaw;
  cam.pitch = pose.pitch;
  cam.distance = pose.distance;
  // Without this the zoom target of 120 that the menu's drift_camera sets would carry over into
  // the match.
  cam.target_distance = pose.distance;
}

CameraPose camera_at_start(float x, float z) {
  const float length = std::sqrt(x * x + z * z);
  float fx = x, fz = z;
  // Guards the division: a start at the centre has no direction, and huge coordinates can overflow
  // the length. A start at (100, 0) gives a focus of (75, 0), while one closer than 25 puts the
  // focus past the centre.
  if (length > 0.0f && std::isfinite(length)) {
    fx = x - 25.0f * (x / length);
    fz = z - 25.0f * (z / length);
  }
  return {{fx, 0.0f, fz}, std::atan2(x, z), 0.98f, 150.0f};
}

CameraPose camera_at_first_start(const Sim& sim) {
  const Vec2 start = sim.starts.empty() ? kNoStart : sim.starts.front();
  return camera_at_start(start.x, start.z);
}

CameraPose parked_camera(const ParkedGame& parked) {
  const auto& c = parked.camera;
  return {{c[0], c[1], c[2]}, c[3], c[4], c[5]};
}

void replace_match(GameRes& game, Sim next, input::InputState& input, input::CamState& cam,
                   const std::optional<CameraPose>& camera) {
  game.replace(std::move(next));
  input = input::InputState{};
  // Without a pose the camera stays as it is.
  if (camera) place_camera(cam, *camera);
}

void enter_match(const MatchRecords& r, Sim next, const CameraPose& camera) {
  replace_match(r.game, std::move(next), r.input, r.cam, camera);
  r.phase = Phase::Playing;
  r.paused.value = false;
}

void leave_match(const MatchRecords& r, Sim menu_battle, Leaving how) {
  if (how == Leaving::Park) {
    // The parked game is filled completely before it is stored, and this must happen before the
    // replace below, which puts the menu battle where the running match was. The simulation is
    // moved, not copied, so game.sim is not usable again until that replace.
    auto parked = std::make_unique<ParkedGame>();
    parked->camera = camera_record(r.cam);
    parked->sim = std::move(r.game.sim);
    r.game.parked = std::move(parked);
  }
  r.game.replace(std::move(menu_battle));
  r.phase = Phase::Menu;
  r.paused.value = false;
  r.input = input::InputState{};
}

}  // namespace brunvalder::match
