// Weapon and event sounds: where on the screen a sound's place lies and how
// loud that makes it, the fog rule, and the per-frame cap.
#include <algorithm>
#include <cmath>
#include <set>

#include "hud_geometry/hud_geometry.h"
#include "sim/fog.h"
#include "sound/sound.h"

namespace brunvalder::sound {

namespace {

// The camera distance at which sounds are heard at full level, and the least
// level zooming out leaves.
constexpr float kFullLevelDistance = 260.0f, kFarLevel = 0.4f;

// The max of two numbers where a NaN counts as missing.
std::optional<float> max_number(float a, float b) {
  if (std::isnan(a)) return std::isnan(b) ? std::nullopt : std::optional<float>(b);
  if (std::isnan(b)) return a;
  return std::max(a, b);
}

// Heard at all: the fog-off switch, or the place is visible to the local player.
bool heard_in_fog(const Sim& sim, float x, float z) { return sim.reveal_all || fog_at(sim.fog, x, z) == 2; }

bool ends_with_any(std::string_view key, std::initializer_list<std::string_view> ends) {
  return std::any_of(ends.begin(), ends.end(), [&](std::string_view e) { return key.ends_with(e); });
}

bool own_or_allied(const Sim& sim, Index shooter) {
  if (shooter >= sim.units.size()) return false;
  const Index owner = sim.units[shooter].owner;
  return owner == sim.local_player || sim.team_of(owner) == sim.team_of(sim.local_player);
}

struct WeaponCandidate {
  float att;
  std::string key;
};

}  // namespace

std::optional<float> attenuation(std::optional<glm::vec2> screen, glm::vec2 window, float camera_distance) {
  if (!screen) return std::nullopt;
  // The 3-D view is the window without the side panel on the right and the bar at the top.
  const float cx = (window.x - kSidePanelWidth) / 2.0f, cy = (window.y + kTopBarHeight) / 2.0f;
  const float hx = (window.x - kSidePanelWidth) / 2.0f, hy = (window.y - kTopBarHeight) / 2.0f;
  const auto d = max_number(std::fabs(screen->x - cx) / hx, std::fabs(screen->y - cy) / hy);
  if (!d || *d > 1.0f) return std::nullopt;
  const float a = std::clamp(kFullLevelDistance / std::max(camera_distance, 1.0f), kFarLevel, 1.0f);
  const float t = std::clamp((*d - 0.3f) / 0.7f, 0.0f, 1.0f);
  const float fade = 1.0f - 0.9f * (t * t) * (3.0f - 2.0f * t);
  return a * fade;
}

std::string_view weapon_word(float visual_size, uint8_t attack_class) {
  if (visual_size >= 3.0f) return "strike";
  switch (attack_class) {
    case 3: return "bogen";
    case 4: return "armbrust";
    case 5: return "speer";
    case 6: return "stein";
    case 7: return "feuer";
    default: return "zauber";
  }
}

std::string_view hit_key(uint8_t attack_class) {
  switch (attack_class) {
    case 0: return "treffer_klinge";
    case 1: return "treffer_biss";
    case 2: return "treffer_ramme";
    case 3:
    case 4:
    case 5: return "treffer_pfeil";
    case 6: return "treffer_stein";
    case 7: return "treffer_feuer";
    default: return "treffer_zauber";
  }
}

std::string_view explosion_key(float size) {
  if (size >= 3.2f) return "explosion_gebaeude";
  if (size >= 1.8f) return "explosion_l";
  if (size >= 0.9f) return "explosion_m";
  return "explosion_s";
}

std::string weapon_key(const Projectile& p) {
  return std::string(faction_word(p.faction)) + "_waffe_" + std::string(weapon_word(p.size, p.style));
}

std::string ability_key(uint8_t ability, Faction f) {
  const char n = ability <= 1 ? char('0' + ability) : '1';
  return "faehigkeit_" + std::string(faction_word(f)) + "_" + n;
}

void weapon_sounds(ecs::Commands& commands, const Sfx& sfx, SfxState& state, const Sim& sim,
                   const Ear& ear, float g, float now, uint32_t& playing) {
  std::vector<WeaponCandidate> candidates;
  std::set<Index> shooters;
  for (const Projectile& p : sim.projectiles) {
    if (state.heard_projectiles.count(p.id)) continue;
    // One weapon sound per shooter and frame, even when its first shot is silent.
    if (!shooters.insert(p.attacker).second) continue;
    if (!own_or_allied(sim, p.attacker) && !heard_in_fog(sim, p.x, p.z)) continue;
    const auto att = ear.at({p.x, p.y, p.z});
    if (!att) continue;
    candidates.push_back({*att, weapon_key(p)});
  }
  state.heard_projectiles.clear();
  for (const Projectile& p : sim.projectiles) state.heard_projectiles.insert(p.id);

  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const WeaponCandidate& a, const WeaponCandidate& b) { return a.att > b.att; });
  if (candidates.size() > kWeaponsPerFrame) candidates.resize(kWeaponsPerFrame);
  for (const WeaponCandidate& c : candidates) {
    if (playing >= kEffectCap) break;
    // Guns, catapults and fire carry further than bows and spells.
    const float share = ends_with_any(c.key, {"stein", "strike", "feuer"}) ? 0.8f : 0.55f;
    if (play_sfx(commands, sfx, state, c.key, c.att * g * share, 0.07f, 0.05f, now, false)) ++playing;
  }
}

void event_sounds(ecs::Commands& commands, const Sfx& sfx, SfxState& state, const Sim& sim,
                  const Ear& ear, float g, float now, uint32_t& playing) {
  bool hit_started = false;  // one hit sound per frame
  for (const SimEvent& ev : sim.events) {
    if (playing >= kEffectCap) break;
    const glm::vec3 point{ev.f[0], ev.f[1], ev.f[2]};
    bool started = false;
    switch (ev.kind) {
      case SimEvent::Explosion: {
        if (!heard_in_fog(sim, point.x, point.z)) break;
        if (const auto att = ear.at(point))
          started = play_sfx(commands, sfx, state, explosion_key(ev.f[3]), *att * g * 0.85f, 0.08f, 0.06f, now, false);
        break;
      }
      case SimEvent::Beam: {  // a repair, heard at the repaired end, fog or not
        if (const auto att = ear.at({ev.f[3], ev.f[4], ev.f[5]}))
          started = play_sfx(commands, sfx, state, "reparatur", *att * g * 0.35f, 0.05f, 0.6f, now, false);
        break;
      }
      case SimEvent::Ability: {
        if (!heard_in_fog(sim, point.x, point.z)) break;
        // A hero's ability is never quieter than half level while it is in view.
        if (const auto att = ear.at(point))
          started = play_sfx(commands, sfx, state, ability_key(ev.a, ev.b), std::max(*att, 0.5f) * g, 0.0f, 0.2f,
                             now, false);
        break;
      }
      case SimEvent::Impact: {
        if (hit_started) break;
        if (heard_in_fog(sim, point.x, point.z))
          if (const auto att = ear.at(point))
            started = play_sfx(commands, sfx, state, hit_key(ev.a), *att * g * 0.3f, 0.1f, 0.08f, now, false);
        hit_started = started;
        break;
      }
      default:
        break;
    }
    if (started) ++playing;
  }
}

}  // namespace brunvalder::sound
