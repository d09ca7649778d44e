// Event constructors.
#include "sim/records.h"

namespace brunvalder {

// Builds the cues that the simulation queues in Sim::events. Each constructor sets the kind and
// fills f from the front in the order the header lists; unused floats stay zero, which keeps the
// defaulted comparison meaningful.
SimEvent SimEvent::explosion(float x, float y, float z, float size, float r, float g, float b) {
  SimEvent e;
  e.kind = Explosion;
  e.f = {x, y, z, size, r, g, b};
  return e;
}

SimEvent SimEvent::beam(float x1, float y1, float z1, float x2, float y2, float z2, float width,
                        float r, float g, float b) {
  SimEvent e;
  e.kind = Beam;
  e.f = {x1, y1, z1, x2, y2, z2, width, r, g, b};
  return e;
}

SimEvent SimEvent::marker(float x, float y, float z, float r, float g, float b) {
  SimEvent e;
  e.kind = Marker;
  e.f = {x, y, z, r, g, b};
  return e;
}

SimEvent SimEvent::ability(uint8_t ability, uint8_t faction, float x, float y, float z,
                           float radius) {
  SimEvent e;
  e.kind = Ability;
  e.a = ability;
  e.b = faction;
  e.f = {x, y, z, radius};
  return e;
}

SimEvent SimEvent::impact(uint8_t style, uint8_t faction, float x, float y, float z, float size) {
  SimEvent e;
  e.kind = Impact;
  e.a = style;
  e.b = faction;
  e.f = {x, y, z, size};
  return e;
}

// Must match the number of values each constructor puts into f; a and b are not counted. An
// unknown kind, the unused 1 included, carries none.
int SimEvent::float_count(uint8_t kind) {
  switch (kind) {
    case Explosion: return 7;
    case Beam: return 10;
    case Marker: return 6;
    case Ability: return 4;
    case Impact: return 4;
    default: return 0;
  }
}

}  // namespace brunvalder
