// The 21 unit-kind glyphs: one flat picture per kind, the same for every faction.
#include <iterator>

#include "icons/pictures.h"

namespace brunvalder::icons::detail {

namespace {

// 0 "Arbeiter": pickaxe.
void worker(IconCanvas& c) { mask_add_pickaxe(c); }

// 1 "Späher": eye with a glint in the pupil.
void scout(IconCanvas& c) {
  mask_add_oval_ring(c);
  mask_add_disc(c, 0.5f, 0.5f, 0.13f);
  mask_cut_disc(c, 0.54f, 0.46f, 0.04f);
}

// 2 "Nahkämpfer": upright sword.
void melee(IconCanvas& c) { mask_add_sword(c, 0.5f, 0.04f, 1.0f); }

// 3 "Fernkämpfer": bow (the right-hand part of a large circle) with an
// arrow pointing right; string and arrow go on after the cut.
void ranged(IconCanvas& c) {
  mask_add_ring(c, 0.15f, 0.5f, 0.5f, 0.07f);
  mask_cut_polygon(c, rect(0.0f, 0.4f, 0.0f, 1.0f));
  mask_add_segment(c, 0.4f, 0.07f, 0.4f, 0.93f, 0.025f);
  mask_add_segment(c, 0.1f, 0.5f, 0.82f, 0.5f, 0.045f);
  mask_add_polygon(c, {{0.94f, 0.5f}, {0.8f, 0.42f}, {0.8f, 0.58f}});
  mask_add_polygon(c, {{0.06f, 0.42f}, {0.18f, 0.47f}, {0.18f, 0.53f}, {0.06f, 0.58f}});
}

// 4 "Schwere Reiterei": helmet with visor slit, nose guard and plume.
void heavy_cavalry(IconCanvas& c) {
  mask_add_polygon(c, {{0.3f, 0.3f}, {0.7f, 0.3f}, {0.76f, 0.62f},
                       {0.64f, 0.92f}, {0.36f, 0.92f}, {0.24f, 0.62f}});
  mask_cut_polygon(c, {{0.32f, 0.5f}, {0.68f, 0.5f}, {0.66f, 0.56f}, {0.34f, 0.56f}});
  mask_cut_segment(c, 0.5f, 0.6f, 0.5f, 0.84f, 0.04f);
  mask_add_polygon(c, {{0.48f, 0.3f}, {0.42f, 0.06f}, {0.62f, 0.1f}, {0.56f, 0.3f}});
}

// 5 "Belagerungsgerät": roofed battering ram on two ring wheels.
void siege(IconCanvas& c) {
  mask_add_polygon(c, {{0.12f, 0.46f}, {0.5f, 0.18f}, {0.88f, 0.46f},
                       {0.78f, 0.46f}, {0.5f, 0.28f}, {0.22f, 0.46f}});
  mask_add_polygon(c, rect(0.06f, 0.94f, 0.5f, 0.62f));
  mask_add_disc(c, 0.06f, 0.56f, 0.08f);
  mask_add_disc(c, 0.3f, 0.78f, 0.11f);
  mask_add_disc(c, 0.7f, 0.78f, 0.11f);
  mask_cut_disc(c, 0.3f, 0.78f, 0.04f);
  mask_cut_disc(c, 0.7f, 0.78f, 0.04f);
}

// 6 "Heiler": cross in a circle.
void healer(IconCanvas& c) {
  mask_add_ring(c, 0.5f, 0.5f, 0.38f, 0.07f);
  mask_add_polygon(c, rect(0.42f, 0.58f, 0.24f, 0.76f));
  mask_add_polygon(c, rect(0.24f, 0.76f, 0.42f, 0.58f));
}

// 7 "Bestienführer": large paw.
void beast_handler(IconCanvas& c) { mask_add_paw(c, 1.4f); }

// 8 "Luftkoloss": spread bat wings with a head.
void air_colossus(IconCanvas& c) {
  mask_add_polygon(c, {{0.04f, 0.26f}, {0.5f, 0.52f}, {0.96f, 0.26f}, {0.86f, 0.64f},
                       {0.7f, 0.56f},  {0.6f, 0.8f},  {0.5f, 0.66f},  {0.4f, 0.8f},
                       {0.3f, 0.56f},  {0.14f, 0.64f}});
  mask_add_disc(c, 0.5f, 0.42f, 0.09f);
}

// 9 "Begleiter": small paw.
void companion(IconCanvas& c) { mask_add_paw(c, 1.0f); }

// 10 "Hauptgebäude": wall with four merlons, keep with two, arched gate.
void main_hall(IconCanvas& c) {
  mask_add_polygon(c, rect(0.12f, 0.88f, 0.42f, 0.92f));
  for (const float x : {0.12f, 0.32f, 0.52f, 0.72f}) mask_add_polygon(c, rect(x, x + 0.16f, 0.32f, 0.42f));
  mask_add_polygon(c, rect(0.36f, 0.64f, 0.16f, 0.42f));
  mask_add_polygon(c, rect(0.36f, 0.44f, 0.08f, 0.16f));
  mask_add_polygon(c, rect(0.56f, 0.64f, 0.08f, 0.16f));
  mask_cut_polygon(c, {{0.42f, 0.92f}, {0.42f, 0.7f}, {0.5f, 0.62f}, {0.58f, 0.7f}, {0.58f, 0.92f}});
}

// 11 "Versorgung": house with chimney and door.
void supply(IconCanvas& c) {
  mask_add_polygon(c, {{0.08f, 0.48f}, {0.5f, 0.12f}, {0.92f, 0.48f}});
  mask_add_polygon(c, rect(0.18f, 0.82f, 0.48f, 0.9f));
  mask_cut_polygon(c, rect(0.42f, 0.58f, 0.64f, 0.9f));
  mask_add_polygon(c, rect(0.66f, 0.76f, 0.16f, 0.34f));
}

// One of the crossed swords: blade from tip T to base B, a guard across the
// base, the grip continuing the blade and the pommel just past the grip.
void diagonal_sword(IconCanvas& c, Pt t, Pt b) {
  const Pt d{b.x - t.x, b.y - t.y};
  const Pt g{0.18f * d.y, 0.18f * -d.x};
  mask_add_segment(c, t.x, t.y, b.x, b.y, 0.09f);
  mask_add_segment(c, b.x - g.x, b.y - g.y, b.x + g.x, b.y + g.y, 0.07f);
  mask_add_segment(c, b.x, b.y, b.x + 0.18f * d.x, b.y + 0.18f * d.y, 0.06f);
  mask_add_disc(c, b.x + 0.234f * d.x, b.y + 0.234f * d.y, 0.05f);
}

// 12 "Kaserne": two crossed swords.
void barracks(IconCanvas& c) {
  diagonal_sword(c, {0.84f, 0.1f}, {0.26f, 0.72f});
  diagonal_sword(c, {0.16f, 0.1f}, {0.74f, 0.72f});
}

// 13 "Meisterhalle": anvil with a hammer above it.
void master_hall(IconCanvas& c) {
  mask_add_polygon(c, {{0.1f, 0.5f},  {0.86f, 0.5f}, {0.86f, 0.6f}, {0.66f, 0.66f},
                       {0.66f, 0.78f}, {0.8f, 0.9f}, {0.2f, 0.9f},  {0.34f, 0.78f},
                       {0.34f, 0.66f}, {0.22f, 0.6f}, {0.1f, 0.56f}});
  mask_add_segment(c, 0.3f, 0.1f, 0.62f, 0.42f, 0.06f);
  mask_add_polygon(c, {{0.12f, 0.2f}, {0.3f, 0.02f}, {0.42f, 0.14f}, {0.24f, 0.32f}});
}

// 14 "Turm": tapering tower with three merlons, window slit and arched door.
void tower(IconCanvas& c) {
  mask_add_polygon(c, {{0.3f, 0.3f}, {0.7f, 0.3f}, {0.76f, 0.92f}, {0.24f, 0.92f}});
  mask_add_polygon(c, rect(0.22f, 0.78f, 0.2f, 0.32f));
  for (const float x : {0.22f, 0.44f, 0.66f}) mask_add_polygon(c, rect(x, x + 0.12f, 0.08f, 0.2f));
  mask_cut_polygon(c, rect(0.46f, 0.54f, 0.44f, 0.62f));
  mask_cut_polygon(c, {{0.42f, 0.92f}, {0.42f, 0.78f}, {0.5f, 0.72f}, {0.58f, 0.78f}, {0.58f, 0.92f}});
}

// 15 "Forschung": open book, three lines cut into each page.
void research(IconCanvas& c) {
  mask_add_polygon(c, {{0.06f, 0.22f}, {0.46f, 0.3f}, {0.46f, 0.86f}, {0.06f, 0.78f}});
  mask_add_polygon(c, {{0.94f, 0.22f}, {0.54f, 0.3f}, {0.54f, 0.86f}, {0.94f, 0.78f}});
  for (const float y : {0.42f, 0.54f, 0.66f}) {
    mask_cut_segment(c, 0.14f, y - 0.02f, 0.38f, y + 0.02f, 0.025f);
    mask_cut_segment(c, 0.86f, y - 0.02f, 0.62f, y + 0.02f, 0.025f);
  }
}

// 16 "Ketchup-Öl-Lager": drop with a highlight.
void oil_store(IconCanvas& c) {
  mask_add_disc(c, 0.5f, 0.62f, 0.27f);
  mask_add_polygon(c, {{0.5f, 0.08f}, {0.255f, 0.56f}, {0.745f, 0.56f}});
  mask_cut_disc(c, 0.41f, 0.6f, 0.07f);
}

// 17 "Riesentöter": crossbow pointing up.
void giant_slayer(IconCanvas& c) {
  mask_add_ring(c, 0.5f, 0.64f, 0.4f, 0.07f);
  mask_cut_polygon(c, rect(0.0f, 1.0f, 0.42f, 1.0f));
  mask_add_segment(c, 0.5f, 0.22f, 0.5f, 0.92f, 0.1f);
  mask_add_segment(c, 0.17f, 0.42f, 0.83f, 0.42f, 0.025f);
  mask_add_polygon(c, {{0.5f, 0.04f}, {0.6f, 0.2f}, {0.4f, 0.2f}});
}

// 18 "Schutzträger": swallowtail flag with a round hole on its pole.
void standard_bearer(IconCanvas& c) {
  mask_add_segment(c, 0.28f, 0.06f, 0.28f, 0.94f, 0.07f);
  mask_add_polygon(c, {{0.3f, 0.1f}, {0.84f, 0.1f}, {0.72f, 0.32f}, {0.84f, 0.54f}, {0.3f, 0.54f}});
  mask_cut_disc(c, 0.54f, 0.32f, 0.08f);
}

// 19 "Geschütz": catapult on two solid wheels.
void artillery(IconCanvas& c) {
  mask_add_polygon(c, rect(0.12f, 0.88f, 0.66f, 0.74f));
  mask_add_disc(c, 0.24f, 0.82f, 0.1f);
  mask_add_disc(c, 0.76f, 0.82f, 0.1f);
  mask_add_polygon(c, {{0.38f, 0.66f}, {0.5f, 0.42f}, {0.62f, 0.66f}});
  mask_add_segment(c, 0.3f, 0.7f, 0.78f, 0.16f, 0.06f);
  mask_add_disc(c, 0.8f, 0.14f, 0.09f);
}

// 20 "Held": crown with three balls and a jewel hole.
void hero(IconCanvas& c) {
  mask_add_polygon(c, {{0.12f, 0.78f}, {0.12f, 0.3f}, {0.32f, 0.52f}, {0.5f, 0.16f},
                       {0.68f, 0.52f}, {0.88f, 0.3f}, {0.88f, 0.78f}});
  mask_add_polygon(c, rect(0.12f, 0.88f, 0.8f, 0.9f));
  mask_cut_disc(c, 0.5f, 0.64f, 0.07f);
  mask_add_disc(c, 0.12f, 0.28f, 0.06f);
  mask_add_disc(c, 0.5f, 0.14f, 0.06f);
  mask_add_disc(c, 0.88f, 0.28f, 0.06f);
}

using Drawing = void (*)(IconCanvas&);
constexpr Drawing kGlyphs[] = {
    worker,        scout,        melee,     ranged,       heavy_cavalry,   siege,     healer,
    beast_handler, air_colossus, companion, main_hall,    supply,          barracks,  master_hall,
    tower,         research,     oil_store, giant_slayer, standard_bearer, artillery, hero,
};
static_assert(std::size(kGlyphs) == 21);

}  // namespace

void draw_glyph(IconCanvas& c, uint8_t kind) {
  if (kind < std::size(kGlyphs)) kGlyphs[kind](c);
}

}  // namespace brunvalder::icons::detail
