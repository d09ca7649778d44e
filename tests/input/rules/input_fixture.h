// Scenes for the input rules: a match whose whole map is explored, and a
// top-down view that puts world (x, z) at screen (400 + 2x, 300 + 2z).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "input/selection.h"
#include "sim/commands.h"
#include "settings/keys.h"
#include "sim/sim_fixture.h"

namespace brunvalder::input::test {

using brunvalder::test::building;
using brunvalder::test::notice_texts;
using brunvalder::test::Side;
using brunvalder::test::unit;

// Pixels per world unit. Tests that add pixel offsets to a world position rely on it: a radius of
// 11 world units covers 22 pixels.
inline constexpr float kScale = 2.0f;
inline constexpr glm::vec2 kOrigin{400.0f, 300.0f};

inline glm::vec2 screen_of(float x, float z) { return kOrigin + glm::vec2(x, z) * kScale; }

// Both functions ignore height: a unit at any y projects to the pixel of its x and z, and a pixel
// becomes a ray straight down from y 100. Pixel (480, 400) gives world (40, 50), so the two undo
// each other on the ground. Neither returns an empty result; a test for a point behind the camera
// replaces to_screen.
inline View top_down() {
  View v;
  v.to_screen = [](glm::vec3 p) { return std::optional<glm::vec2>(screen_of(p.x, p.z)); };
  v.to_ray = [](glm::vec2 s) {
    const glm::vec2 w = (s - kOrigin) / kScale;
    return std::optional<Ray>(Ray{{w.x, 100.0f, w.y}, {0.0f, -1.0f, 0.0f}});
  };
  v.right = {1.0f, 0.0f, 0.0f};
  return v;
}

// Players of the given sides, 1000 gold and oil each, every fog cell explored,
// the default key letters.
inline Sim explored(std::initializer_list<Side> sides) {
  Sim s = brunvalder::test::scene(sides);
  for (Player& p : s.players) p.gold = p.oil = 1000.0f;
  // Explored cells do not reveal foreign units: a test that needs a seen enemy also sets that
  // unit's visible flag.
  std::fill(s.fog.cells.begin(), s.fog.cells.end(), uint8_t{1});
  // The placement test at the map edge counts on this size: x 292 is 8 units from the border.
  s.half_size = 300.0f;
  // The key letters are kept outside the Sim, so they are set again with each scene.
  settings::set_default_keys();
  return s;
}

// Both amounts are equal, so the node starts full. Nodes are appended, so indices returned earlier
// stay valid.
inline Index node(Sim& s, float x, float z, float size = 3.0f) {
  ResourceNode n;
  n.x = x;
  n.z = z;
  n.size = size;
  n.amount = n.amount_start = 500.0f;
  s.nodes.push_back(n);
  return s.nodes.size() - 1;
}

// Commands as text, so lists of them compare and print readably.
inline std::string list_text(const std::vector<Index>& list) {
  std::string s = "[";
  for (size_t i = 0; i < list.size(); ++i) s += (i ? "," : "") + std::to_string(list[i]);
  return s + "]";
}
// %g keeps six significant digits and drops trailing zeros: 40.0f prints as "40", 7.5f as "7.5".
// Coordinates that differ only beyond the sixth digit compare as equal.
inline std::string num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}
// std::visit needs a matching overload for each alternative of Command, so a new command type
// stops the tests from compiling until it gets a text here.
inline std::string command_text(const Command& c) {
  struct V {
    std::string operator()(const cmd::Move& m) const {
      return "move " + list_text(m.units) + " " + num(m.x) + " " + num(m.z) + (m.attack_move ? " attack" : "");
    }
    std::string operator()(const cmd::Attack& m) const { return "attack " + list_text(m.units) + " " + std::to_string(m.target); }
    std::string operator()(const cmd::Gather& m) const { return "gather " + list_text(m.units) + " " + std::to_string(m.node); }
    std::string operator()(const cmd::GatherNearest& m) const { return "gather-nearest " + list_text(m.units); }
    std::string operator()(const cmd::ResumeGathering& m) const {
      return "resume " + list_text(m.units) + " " + num(m.x) + " " + num(m.z);
    }
    std::string operator()(const cmd::Stop& m) const { return "stop " + list_text(m.units); }
    std::string operator()(const cmd::Hold& m) const { return "hold " + list_text(m.units); }
    std::string operator()(const cmd::Build& m) const {
      return "build " + list_text(m.units) + " " + std::to_string(m.kind) + " " + num(m.x) + " " + num(m.z);
    }
    std::string operator()(const cmd::Train& m) const { return "train " + list_text(m.units) + " " + std::to_string(m.kind); }
    std::string operator()(const cmd::Cancel& m) const { return "cancel " + list_text(m.units); }
    std::string operator()(const cmd::AbortConstruction& m) const { return "abort " + list_text(m.units); }
    // The optional is tested, not the index inside it, so node 0 still prints: "rally [10] -100
    // -100 node 0".
    std::string operator()(const cmd::Rally& m) const {
      return "rally " + list_text(m.units) + " " + num(m.x) + " " + num(m.z) +
             (m.node ? " node " + std::to_string(*m.node) : "");
    }
    std::string operator()(const cmd::HelpBuild& m) const { return "help " + list_text(m.units) + " " + std::to_string(m.site); }
    std::string operator()(const cmd::Research& m) const {
      return "research " + list_text(m.units) + " " + std::to_string(m.research);
    }
    std::string operator()(const cmd::Patrol& m) const {
      return "patrol " + list_text(m.units) + " " + num(m.x) + " " + num(m.z);
    }
    std::string operator()(const cmd::HeroAbility& m) const {
      return "ability " + std::to_string(m.hero) + " " + std::to_string(m.ability);
    }
  };
  return std::visit(V{}, c);
}
// Order is kept, so comparing two results also checks the sequence in which the commands were
// queued.
inline std::vector<std::string> texts(const std::vector<Command>& list) {
  std::vector<std::string> out;
  for (const Command& c : list) out.push_back(command_text(c));
  return out;
}

}  // namespace brunvalder::input::test
