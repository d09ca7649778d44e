// The way into a match and out of it over plain records: a parked match and
// its camera come back as they were left, a match taking a running one's
// place keeps its phase and pause, and the camera's look from a start point.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "match/match.h"

namespace brunvalder::match {
namespace {

// Holds the records a match touches, so the tests can change them through the match functions and
// read the result back. Entering a match installs a simulation and a camera pose; leaving one puts
// a menu battle in its place and either parks or drops the match; replacing swaps the simulation
// alone. The bundle from refs() must refer to these fields, not to copies, so a Records object has
// to outlive each call it is passed to.
struct Records {
  GameRes game;
  Phase phase = Phase::Menu;
  Paused paused;
  input::InputState input;
  input::CamState cam;

  MatchRecords refs() { return {game, phase, paused, input, cam}; }
};

// The time serves as a label that tells one simulation from another after it has been moved
// around.
Sim match_at(float time) {
  Sim sim;
  sim.time = time;
  sim.starts = {{100.0f, 0.0f}};
  return sim;
}

TEST(Match, AParkedMatchComesBackWithTheCameraItWasLeftWith) {
  Records r;
  enter_match(r.refs(), match_at(42.5f), camera_at_start(100.0f, 0.0f));
  r.cam.focus = {1.5f, 2.25f, -3.0f};
  r.cam.yaw = 0.3f;
  r.cam.pitch = 1.1f;
  r.cam.distance = 210.0f;
  r.cam.target_distance = 99.0f;  // a zoom under way is not kept
  r.cam.limit = 77.0f;
  r.paused.value = true;
  r.input.last_group = 3;
  // Read after entering, so leaving must show one more and coming back two more.
  const uint32_t counter = r.game.match_counter;

  leave_match(r.refs(), match_at(0.0f), Leaving::Park);
  EXPECT_EQ(r.phase, Phase::Menu);
  EXPECT_FALSE(r.paused.value);
  EXPECT_EQ(r.input.last_group, 0u);
  EXPECT_EQ(r.game.match_counter, counter + 1);
  EXPECT_EQ(r.game.sim.time, 0.0f) << "the menu battle runs";
  ASSERT_TRUE(r.game.parked);
  EXPECT_EQ(r.cam.focus, glm::vec3(1.5f, 2.25f, -3.0f)) << "leaving leaves the camera";

  r.cam = input::CamState{};  // the menu steers it meanwhile
  // Set again after the reset because entering is expected to leave the limit as it finds it.
  r.cam.limit = 77.0f;
  std::unique_ptr<ParkedGame> parked = std::move(r.game.parked);
  // C++ leaves the order of evaluating arguments open, so parked_camera must not rely on
  // parked->sim still being filled.
  enter_match(r.refs(), std::move(parked->sim), parked_camera(*parked));
  EXPECT_EQ(r.phase, Phase::Playing);
  EXPECT_EQ(r.game.sim.time, 42.5f);
  EXPECT_EQ(r.game.match_counter, counter + 2);
  EXPECT_EQ(r.cam.focus, glm::vec3(1.5f, 2.25f, -3.0f));
  EXPECT_EQ(r.cam.yaw, 0.3f);
  EXPECT_EQ(r.cam.pitch, 1.1f);
  EXPECT_EQ(r.cam.distance, 210.0f);
  // The target follows the restored distance, not the 99 set before parking, so no zoom starts on
  // return.
  EXPECT_EQ(r.cam.target_distance, 210.0f);
  EXPECT_EQ(r.cam.limit, 77.0f);
}

TEST(Match, DroppingAMatchLeavesTheParkedOneAlone) {
  Records r;
  r.game.parked = std::make_unique<ParkedGame>();
  r.game.parked->sim = match_at(7.0f);
  const ParkedGame* parked = r.game.parked.get();
  enter_match(r.refs(), match_at(1.0f), camera_at_start(100.0f, 0.0f));
  leave_match(r.refs(), match_at(0.0f), Leaving::Drop);
  // Comparing the pointer shows that the parked record itself stayed, not an equal one put in its
  // place.
  EXPECT_EQ(r.game.parked.get(), parked);
  EXPECT_EQ(r.game.parked->sim.time, 7.0f);
}

TEST(Match, AMatchInARunningOnesPlaceKeepsItsPhaseAndPause) {
  Records r;
  r.phase = Phase::Playing;
  r.paused.value = true;
  r.input.build_kind = 3;
  r.cam.yaw = 0.4f;
  const uint32_t counter = r.game.match_counter;
  replace_match(r.game, match_at(0.0f), r.input, r.cam, std::nullopt);
  EXPECT_EQ(r.phase, Phase::Playing);
  EXPECT_TRUE(r.paused.value);
  EXPECT_EQ(r.input.build_kind, input::kNoPlacement);
  EXPECT_EQ(r.game.match_counter, counter + 1);
  EXPECT_EQ(r.cam.yaw, 0.4f) << "no camera given: it stays";
}

TEST(Match, TheCameraLooksFromAStartPointTowardTheCentre) {
  const float huge = std::numeric_limits<float>::max();
  struct Case {
    const char* what;
    float x, z;
    glm::vec3 focus;
  };
  // The focus moves 25 from the start toward the centre, so z = -200 becomes -175. The centre has
  // no direction to move in, and the length of (huge, huge) overflows a float; in both cases the
  // focus must stay on the start instead of turning into NaN.
  const Case cases[] = {
      {"the centre", 0, 0, {0, 0, 0}},
      {"on an axis", 0, -200, {0, 0, -175}},
      {"a distance past the floats", huge, huge, {huge, 0, huge}},
  };
  for (const Case& c : cases) {
    const CameraPose pose = camera_at_start(c.x, c.z);
    EXPECT_EQ(pose.focus, c.focus) << c.what;
    EXPECT_EQ(pose.yaw, std::atan2(c.x, c.z)) << c.what;
    EXPECT_EQ(pose.pitch, 0.98f) << c.what;
    EXPECT_EQ(pose.distance, 150.0f) << c.what;
  }
  Sim none;
  // An empty start list must not be indexed; the pose falls back to the one for (-215, -215).
  EXPECT_EQ(camera_at_first_start(none).focus, camera_at_start(-215.0f, -215.0f).focus) << "a corner without starts";
}

}  // namespace
}  // namespace brunvalder::match
