// The unit entry's field table: every field survives writing and reading,
// the size matches what is written, and no row is carried one way only.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "net_proto/unit_wire.h"
#include "proto_fixtures.h"

namespace brunvalder::test {
namespace {

using net::Form;
using net::WireField;

// Every carried field a value of its own; what the wire does not carry is
// as a receiver has it (last_hit_time 0, all else zero).
Unit every_field_set(UnitKind k) {
  // Numbers and indices differ from field to field, so two fields swapped between writer and
  // reader show up. The fractions are halves, which a float holds exactly, so plain equality is
  // enough. Flags can only be 1, which is why the row tests below also change each field on its
  // own.
  Unit u;
  u.last_hit_time = 0;
  u.owner = 5;
  u.faction = faction::Elfen;
  u.kind = k;
  u.x = 1.5f;
  u.z = 2.5f;
  u.velocity = {3.5f, 4.5f};
  u.facing = 5.5f;
  u.bank = 6.5f;
  u.height = 7.5f;
  u.bob_phase = 8.5f;
  u.hp = 9.5f;
  u.hp_max = 10.5f;
  u.shield = 11.5f;
  u.shield_max = 12.5f;
  u.speed = 13.5f;
  u.damage = 14.5f;
  u.range = 15.5f;
  u.attack_interval = 16.5f;
  u.sight = 17.5f;
  u.radius = 18.5f;
  u.order = OrderBuild{Index{36}, 37.5f, 38.5f, 39.5f, kind::Lab};
  u.target = 19;
  u.carried = 20.5f;
  u.drones = {21, 22};
  u.carrier_link = 23;
  u.docked = 1;
  u.moving = 1;
  u.last_attack_time = 24.5f;
  u.shield_flash = 25.5f;
  u.turret_yaw = 26.5f;
  u.complete = 1;
  u.build_progress = 27.5f;
  u.queue = {{kind::Worker, 28.5f}, {kind::Hero, 29.5f}};
  u.progress = 30.5f;
  u.producing = 1;
  u.researching = 1;
  u.research_kind = research::GreatPack;
  // Only heroes carry cooldowns. Set on another kind they would be lost on the way, and the unit
  // would no longer equal its replicated() form.
  if (k == kind::Hero) {
    u.ability_cooldown[0] = 31.5f;
    u.ability_cooldown[1] = 32.5f;
  }
  // Kind 1 is the only one that carries both the point and the node.
  u.rally_kind = 1;
  u.rally_point = {33.5f, 34.5f};
  u.rally_node = 35;
  return u;
}

// Every order variant, and build and construct also with the node the
// variant list leaves out.
std::vector<Order> orders_and_nodes() {
  std::vector<Order> all = every_order();
  // The shared list has a build order without a node and a construct order with one; these two add
  // the opposite cases, making eleven orders.
  all.push_back(OrderBuild{Index{47}, 48.5f, 49.5f, 50.5f, kind::Refinery});
  all.push_back(OrderConstruct{std::nullopt, 56});
  return all;
}

struct Entry {
  Bytes bytes;
  Unit back;
  size_t left = 0;  // bytes the reader left unread
  // Has to be checked together with left: a reader that has failed also reports 0 bytes remaining,
  // so left == 0 alone does not prove a full read.
  bool ok = false;
};

// Writes one entry and reads it back.
Entry round_trip(const Unit& u) {
  Entry e;
  net::detail::push_unit(e.bytes, u);
  // A bare unit entry has no message kind in front, so reading starts at 0 and not at the default
  // position 1.
  net::MsgReader r(e.bytes, 0);
  e.ok = net::detail::read_unit(r, e.back);
  e.left = r.remaining();
  return e;
}

TEST(UnitWire, EveryFieldOfEveryShapeRoundTrips) {
  struct Shape {
    const char* name;
    void (*change)(Unit&);
  };
  // Two kinds, three shapes and eleven orders give 66 entries. A shape that removes a part must
  // also zero the values that depend on it, such as research_kind when researching is 0, because
  // the receiver has zeros there.
  const Shape shapes[] = {
      {"everything present", [](Unit&) {}},
      {"rally point without node", [](Unit& u) { u.rally_kind = 0, u.rally_node = 0; }},
      {"every optional part absent",
       [](Unit& u) {
         u.target.reset();
         u.carrier_link.reset();
         u.drones.clear();
         u.queue.clear();
         u.researching = 0;
         u.research_kind = 0;
         u.rally_kind = 2;
         u.rally_point = {};
         u.rally_node = 0;
       }},
  };
  // The hero has the cooldowns in its entry and the carrier does not, so both layouts are covered.
  for (UnitKind k : {kind::Carrier, kind::Hero}) {
    for (const Shape& shape : shapes) {
      for (const Order& o : orders_and_nodes()) {
        SCOPED_TRACE(::testing::Message() << "kind " << int{k} << ", " << shape.name << ", order "
                                          << o.index());
        Unit u = every_field_set(k);
        shape.change(u);
        u.order = o;
        // Keeps a mistake in the fixture apart from one in the encoder: if the unit held something
        // that is not carried, the round trip could not return it.
        ASSERT_EQ(replicated(u), u) << "the fixture sets only carried fields";
        const Entry e = round_trip(u);
        ASSERT_TRUE(e.ok);
        EXPECT_EQ(e.back, u);
        EXPECT_EQ(e.left, 0u);
        EXPECT_EQ(net::detail::unit_bytes(u), e.bytes.size());
        // Two equal units show that the size is summed over the entries and not taken from one.
        const net::Snapshot s{.units = {u, u}};
        EXPECT_EQ(net::snapshot_size(net::view_of(s)), net::encode_snapshot(net::view_of(s)).size());
      }
    }
  }
}

// Gives the row's member of `rec` another value that still travels as it is.
template <class R>
void change_field(R& rec, const WireField<R>& f) {
  // The branch is chosen by the member's type and, for bytes, by its form. A type or form without
  // a branch leaves the record unchanged, and expect_carried() then reports the row as not
  // written, so a new form needs a case here.
  std::visit(
      [&]<class M>(M m) {
        if constexpr (std::is_same_v<M, uint8_t R::*>) {
          uint8_t& v = rec.*m;
          if (f.form == Form::Flag) v = !v;
          if (f.form == Form::Faction) v = (v + 1) % faction::Count;
          // Wraps below the hero, whose number is 20: 19 becomes 0, and the hero itself becomes 1.
          // A unit turned into a hero would gain the cooldowns, and more than one field would
          // change.
          if (f.form == Form::Kind) v = (v + 1) % kind::Hero;  // never becomes the hero
          // Stays within 0 to 2, since a higher step arrives as 2 and would not come back as it
          // was set.
          if (f.form == Form::Step) v = (v + 1) % 3;
        } else if constexpr (std::is_same_v<M, float R::*>) {
          rec.*m += 0.25f;
        } else if constexpr (std::is_same_v<M, Vec2 R::*>) {
          (rec.*m).x += 0.25f;
          (rec.*m).z -= 0.5f;
        } else if constexpr (std::is_same_v<M, Index R::*>) {
          rec.*m += 1;
        } else if constexpr (std::is_same_v<M, std::optional<Index> R::*>) {
          // Switches between present and absent, so the tag changes along with the index.
          rec.*m = rec.*m ? std::nullopt : std::optional<Index>(61);
        } else if constexpr (std::is_same_v<M, std::vector<Index> R::*>) {
          (rec.*m).push_back(62);
        }
      },
      f.member);
}

// A unit changed in one place must write other bytes, and read back as the
// receiver keeps it; its size must be what is written.
void expect_carried(const Unit& base, const Unit& changed) {
  // The comparison of bytes finds a row that is never written; the comparison with replicated()
  // finds one that is written but read into another field or not at all.
  const Entry before = round_trip(base), after = round_trip(changed);
  EXPECT_NE(after.bytes, before.bytes) << "not written";
  EXPECT_TRUE(after.ok);
  EXPECT_EQ(after.left, 0u);
  EXPECT_EQ(after.back, replicated(changed)) << "not read back into its field";
  EXPECT_EQ(net::detail::unit_bytes(changed), after.bytes.size());
}

TEST(UnitWire, EveryRowIsWrittenAndReadBack) {
  // A fighter is no hero, so its entry starts without cooldowns and the special case for them can
  // add them.
  const Unit base = every_field_set(kind::Fighter);
  // The parts with rules of their own, changed by hand.
  struct Special {
    // Must match the row's name in kUnitFields exactly, because the case is looked up by it.
    std::string row;
    void (*change)(Unit&);
  };
  const Special specials[] = {
      {"order", [](Unit& u) { u.order = OrderPatrol{1, 2, 3, 4, 1}; }},
      {"queue", [](Unit& u) { u.queue.push_back({kind::Scout, 63.5f}); }},
      {"research", [](Unit& u) { u.research_kind = research::Armour2; }},
      {"ability_cooldown",
       [](Unit& u) { u.kind = kind::Hero, u.ability_cooldown[0] = 64.5f, u.ability_cooldown[1] = 65.5f; }},
      {"rally", [](Unit& u) { u.rally_point.z += 1.0f, u.rally_node += 1; }},
  };
  std::set<std::string> covered;
  for (const WireField<Unit>& f : net::kUnitFields) {
    SCOPED_TRACE(std::string(f.name));
    Unit changed = base;
    if (net::is_plain(f.form)) {
      change_field(changed, f);
    } else {
      const auto* s = std::find_if(std::begin(specials), std::end(specials),
                                   [&](const Special& sp) { return sp.row == f.name; });
      // Fatal, so that the end pointer is not dereferenced when a case is missing.
      ASSERT_NE(s, std::end(specials)) << "a part with rules of its own needs a case here";
      s->change(changed);
    }
    covered.insert(std::string(f.name));
    expect_carried(base, changed);
  }
  EXPECT_EQ(covered.size(), std::size(net::kUnitFields)) << "row names are unique";
  // The cooldown case above also changes the unit kind, which alone alters the bytes. Starting
  // from a hero and changing only the second cooldown shows that this value is written by itself.
  const Unit hero_base = every_field_set(kind::Hero);
  Unit hero = hero_base;
  hero.ability_cooldown[1] += 1.0f;
  SCOPED_TRACE("second hero cooldown");
  expect_carried(hero_base, hero);
}

template <class O>
void expect_every_payload_row_carried(const Unit& base) {
  for (const WireField<O>& f : net::kFieldsOf<O>) {
    SCOPED_TRACE(std::string(f.name));
    Unit changed = base;
    // The changed unit must hold an order of type O, or std::get throws; the caller ensures this
    // by taking O from the order it puts into the base.
    change_field(std::get<O>(changed.order), f);
    expect_carried(base, changed);
  }
}

TEST(UnitWire, EveryOrderPayloadRowIsWrittenAndReadBack) {
  for (const Order& o : orders_and_nodes()) {
    SCOPED_TRACE(o.index());
    Unit base = every_field_set(kind::Fighter);
    base.order = o;
    // Build and construct orders come up twice, once with a node and once without, so their
    // optional index is switched in both directions.
    std::visit([&]<class O>(const O&) { expect_every_payload_row_carried<O>(base); }, o);
  }
  for (const WireField<QueueEntry>& f : net::kQueueEntryFields) {
    SCOPED_TRACE(std::string("queue entry ") + std::string(f.name));
    const Unit base = every_field_set(kind::Fighter);
    Unit changed = base;
    // The last queue entry is a hero with 29.5: its kind changes from 20 to 1, its time to 29.75.
    change_field(changed.queue.back(), f);
    expect_carried(base, changed);
  }
}

}  // namespace
}  // namespace brunvalder::test
