// Exact bytes of the protocol's worked examples and of the record layouts.
#include <gtest/gtest.h>

#include "proto_fixtures.h"

namespace brunvalder::test {
namespace {

using net::NetMsg;

// Pins the protocol's encoding to literal bytes, so that a changed tag, field order or width fails
// here even if encoder and decoder still agree with each other. Short messages are compared in
// both directions from one table. Snapshots build on an empty one of 46 bytes: the other tests
// fill its lists and compare whole messages, stretches at computed offsets, or sizes. Where values
// are narrowed on the way, decoded records are compared with their replicated form instead of the
// original.
struct Golden {
  const char* name;
  NetMsg msg;
  Bytes bytes;
};

TEST(Golden, MessagesEncodeToTheirBytesAndBack) {
  // Numbers go low byte first: 70000 is 0x00011170 and becomes 70 11 01 00. Counts and text
  // lengths take four bytes, and a length counts bytes, not letters, so "Ö" has length 2. Commands
  // share the leading 4 and carry their own tag next, such as 5 for Stop and 15 for HeroAbility.
  // Wire order is not member order: the start entry {"A", 0, 2, 5} travels as 2, 5, 0 and then the
  // name. The lobby slot's nullopt takes no byte.
  const Golden rows[] = {
      {"leave", net::msg::Leave{}, bytes({5})},
      {"lobby choice", net::msg::LobbyChoice{2, 3}, bytes({8, 2, 3})},
      {"join", net::msg::Join{17, 1, "abc"}, bytes({1, 17, 1, 3, 0, 0, 0, 'a', 'b', 'c'})},
      {"stop", Command{cmd::Stop{{5, 70000}}},
       bytes({4, 5, 2, 0, 0, 0, 5, 0, 0, 0, 0x70, 0x11, 0x01, 0x00})},
      {"chat", net::msg::Chat{"Ö", "hi"},
       bytes({6, 2, 0, 0, 0, 0xC3, 0x96, 2, 0, 0, 0, 'h', 'i'})},
      {"hero ability", Command{cmd::HeroAbility{70000, 1}}, bytes({4, 15, 0x70, 0x11, 1, 0, 1})},
      {"rally without node", Command{cmd::Rally{{}, 1.0f, -2.0f, std::nullopt}},
       concat({bytes({4, 11, 0, 0, 0, 0}), f32_bytes(1.0f), f32_bytes(-2.0f), bytes({0})})},
      {"start", net::msg::Start{1, {{"A", 0, 2, 5}, {"B", 1, 0, 6}}, "m"},
       bytes({2, 1, 2, 0, 0, 0, 2, 5, 0, 1, 0, 0, 0, 'A', 0, 6, 1, 1, 0, 0, 0, 'B', 1, 0, 0, 0,
              'm'})},
      {"lobby", net::msg::Lobby{0, {net::LobbySlot{"H", std::nullopt, true, 1, 1, 4}}, "X|420"},
       bytes({7, 0, 1, 0, 0, 0, 1, 1, 4, 1, 0, 0, 0, 'H', 1, 5, 0, 0, 0, 'X', '|', '4', '2',
              '0'})},
  };
  // Each direction is held against the literal bytes on its own, because a plain round trip would
  // also pass if both sides made the same mistake.
  for (const Golden& g : rows) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(net::encode_message(g.msg), g.bytes);
    EXPECT_EQ(net::decode_message(g.bytes), g.msg);
  }
}

// The 46 bytes are 1 for the tag, 4 for the time, 1 for the absent result, 6 * 4 for the empty
// lists' counts and 16 for the stats.
TEST(Golden, AnEmptySnapshotIs46Bytes) {
  net::Snapshot s;
  s.time = 2.5f;
  s.stats = {1, 2, 3, 4.0f};
  const Bytes expected =
      concat({bytes({3}), f32_bytes(2.5f), bytes({0}), u32_bytes(0), u32_bytes(0), u32_bytes(0),
              u32_bytes(0), u32_bytes(0), u32_bytes(0), u32_bytes(1), u32_bytes(2), u32_bytes(3),
              f32_bytes(4.0f)});
  const Bytes got = net::encode_snapshot(net::view_of(s));
  EXPECT_EQ(got.size(), 46u);
  EXPECT_EQ(got, expected);
  s.result = 0x1'0000'0003ull;  // travels as its low 32 bits
  const Bytes decided = net::encode_snapshot(net::view_of(s));
  // Only the four bytes of the value are added, since the byte that says whether a result exists
  // is there in both cases. The high half of 0x1'0000'0003 is lost, so 3 comes back.
  EXPECT_EQ(decided.size(), 50u);
  const auto back = net::decode_message(decided);
  ASSERT_TRUE(back);
  EXPECT_EQ((*std::get<net::msg::SnapshotBox>(*back)).result, 3u);
}

// A snapshot holding exactly these units, and where its unit list starts.
Bytes units_snapshot(std::vector<Unit> units) {
  net::Snapshot s;
  s.units = std::move(units);
  return net::encode_snapshot(net::view_of(s));
}
// Tag, time, result byte, player count, no players at 28 bytes each, unit count: 14. It holds only
// for snapshots without players and without a result.
constexpr size_t kUnitsAt = 1 + 4 + 1 + 4 + 28 * 0 + 4;

// Sets the plain values but leaves alive, target, drones, queue, order and carrier at their
// defaults. The tests rely on those defaults meaning a living unit with none of the optional
// parts, which is what gives the 120 bytes.
Unit idle_unit(UnitKind k) {
  Unit u;
  u.owner = 3;
  u.faction = faction::Orks;
  u.kind = k;
  u.x = 10.5f;
  u.z = -4.0f;
  u.velocity = {1.0f, 2.0f};
  u.facing = 0.5f;
  u.bank = 0.1f;
  u.height = -4.0f;
  u.bob_phase = 1.5f;
  u.hp = 80;
  u.hp_max = 100;
  u.shield = 5;
  u.shield_max = 10;
  u.speed = 12;
  u.damage = 7;
  u.range = 30;
  u.attack_interval = 1.2f;
  u.sight = 90;
  u.radius = 3;
  u.carried = 0.25f;
  u.moving = 1;
  u.last_attack_time = 33;
  u.shield_flash = 0.3f;
  u.turret_yaw = -1;
  u.build_progress = 1;
  u.progress = 0.5f;
  // Set for each kind, though only a Hero sends them: the Fighter's 120 bytes hold no trace of
  // them, and the hero row below adds 8 for the two floats.
  u.ability_cooldown[0] = 4;
  u.ability_cooldown[1] = 6;
  return u;
}

TEST(Golden, AnIdleAliveUnitTakes120BytesInFieldOrder) {
  const Bytes b = units_snapshot({idle_unit(kind::Fighter)});
  // Line by line the sizes add up to 7, 23, 39, 55, 71, 79, 90, 104, 118 and 120. Absent parts
  // still cost their count or marker byte, so a part that is present later adds only its contents.
  const Bytes expected = concat({
      bytes({1}), u32_bytes(3), bytes({1, kind::Fighter}),                     // alive, owner, faction, kind
      f32_bytes(10.5f), f32_bytes(-4.0f), f32_bytes(1.0f), f32_bytes(2.0f),   // position, velocity
      f32_bytes(0.5f), f32_bytes(0.1f), f32_bytes(-4.0f), f32_bytes(1.5f),    // facing, bank, height, bob
      f32_bytes(80), f32_bytes(100), f32_bytes(5), f32_bytes(10),             // hit points, shield
      f32_bytes(12), f32_bytes(7), f32_bytes(30), f32_bytes(1.2f),            // speed .. interval
      f32_bytes(90), f32_bytes(3),                                            // sight, radius
      bytes({0, 0}), f32_bytes(0.25f), u32_bytes(0), bytes({0}),              // idle, target, load, drones, carrier
      bytes({0, 1}), f32_bytes(33), f32_bytes(0.3f), f32_bytes(-1),           // flags, attack, flash, yaw
      bytes({1}), f32_bytes(1), u32_bytes(0), f32_bytes(0.5f), bytes({0}),    // complete .. producing
      bytes({255}), bytes({0}),                                               // no research, no rally
  });
  ASSERT_EQ(expected.size(), 120u);
  // After the unit come the empty counts of nodes, projectiles, events and notices, then 16 bytes
  // of stats: 14 + 120 + 16 + 16 = 166.
  ASSERT_EQ(b.size(), kUnitsAt + 120 + 4 * 4 + 16);
  EXPECT_EQ(Bytes(b.begin() + kUnitsAt, b.begin() + kUnitsAt + 120), expected);
}

TEST(Golden, OptionalUnitPartsAddTheirBytes) {
  const size_t base = units_snapshot({idle_unit(kind::Fighter)}).size();
  struct Row {
    const char* what;
    void (*change)(Unit&);
    size_t extra;
  };
  // The extra bytes are counted on top of the markers an idle unit already has. A target therefore
  // adds 4 and not 5, two drones add two ids of 4, and two queue entries add 5 each. A rally point
  // costs 9 without a node and 4 more with one.
  const Row rows[] = {
      {"hero cooldowns", [](Unit& u) { u.kind = kind::Hero; }, 8},
      {"target", [](Unit& u) { u.target = 9; }, 4},
      {"two drones", [](Unit& u) { u.drones = {4, 5}; }, 8},
      {"carrier", [](Unit& u) { u.carrier_link = 2; }, 4},
      {"queue of two", [](Unit& u) { u.queue = {{1, 50}, {2, 75}}; }, 10},
      {"rally point", [](Unit& u) { u.rally_kind = 0; }, 9},
      {"rally point with node", [](Unit& u) { u.rally_kind = 1; }, 13},
      {"move order", [](Unit& u) { u.order = OrderMove{1, 2, 0}; }, 8},
      {"build order with node", [](Unit& u) { u.order = OrderBuild{4, 1, 2, 100, kind::Depot}; }, 18},
      {"patrol order", [](Unit& u) { u.order = OrderPatrol{1, 2, 3, 4, 1}; }, 17},
      {"dead", [](Unit& u) { u.alive = 0; }, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A fresh unit for each row, so that the changes do not add up.
    Unit u = idle_unit(kind::Fighter);
    row.change(u);
    const net::Snapshot s{.units = {u}};
    // A dead unit shrinks from 120 bytes to 1, hence 166 - 119 = 47, one more than the empty
    // snapshot.
    const size_t expected = u.alive ? base + row.extra : base - 119;
    EXPECT_EQ(net::encode_snapshot(net::view_of(s)).size(), expected);
    // The size computed without encoding must match the encoder for each optional part, so a new
    // field has to be added to both.
    EXPECT_EQ(net::snapshot_size(net::view_of(s)), expected);
  }
}

TEST(Golden, ADeadUnitIsOneZeroByteAndArrivesAsAPlaceholder) {
  Unit dead = idle_unit(kind::Heavy);
  dead.alive = 0;
  // Target and rally point are set on purpose: the checks below show that they do not travel with
  // a dead unit.
  dead.target = 1;
  dead.rally_kind = 0;
  // The dead unit stands in the middle, because a wrong length for it would shift the unit behind
  // it. It also keeps its place in the list, so the Scout is still at index 2 after decoding.
  const Bytes b = units_snapshot({idle_unit(kind::Worker), dead, idle_unit(kind::Scout)});
  EXPECT_EQ(b[kUnitsAt + 120], 0);
  EXPECT_EQ(b[kUnitsAt + 121], 1);  // the third unit follows at once
  const auto msg = net::decode_message(b);
  ASSERT_TRUE(msg);
  const net::Snapshot& s = *std::get<net::msg::SnapshotBox>(*msg);
  ASSERT_EQ(s.units.size(), 3u);
  const Unit& p = s.units[1];
  EXPECT_EQ(p, replicated(dead));
  EXPECT_FALSE(p.alive);
  EXPECT_FALSE(p.target);
  // The placeholder holds 2, although the unit was sent with 0.
  EXPECT_EQ(p.rally_kind, 2u);
  EXPECT_EQ(p.order.index(), order::Idle);
  EXPECT_EQ(p.hp, 0.0f);
  EXPECT_EQ(p.build_progress, 0.0f);
  EXPECT_EQ(p.last_hit_time, 0.0f);
  EXPECT_EQ(s.units[2].kind, kind::Scout);
}

TEST(Golden, RecordLayouts) {
  Player pl;
  pl.faction = 2;
  pl.gold = 150;
  pl.oil = 20;
  pl.income = 1.5f;
  pl.supply_used = -1;
  pl.supply_cap = 200;
  pl.upgrades = 0x1003;
  pl.team = 4;
  pl.computer = 1;
  pl.defeated = 0;
  ResourceNode node{1, 2, 300, 0.5f, 3, 900, 1000, 0.25f, 1, node_type::Oil};
  Projectile shot;
  // Both ids exceed 32 bits but fare differently. The projectile's own id travels whole as two
  // halves, low first: 1, then 5. Of the attacker only the low half is sent, so 7 arrives.
  shot.id = 0x5'0000'0001ull;
  shot.attacker = 0x1'0000'0007ull;
  shot.x = 1, shot.y = 2, shot.z = 3;
  shot.dx = 0, shot.dy = 1, shot.dz = 0;
  shot.speed = 80;
  shot.faction = 1;
  shot.size = 0.5f;
  shot.style = 9;
  shot.distance = 44;
  const net::Snapshot s{.players = {pl}, .nodes = {node}, .projectiles = {shot}};
  const Bytes b = net::encode_snapshot(net::view_of(s));
  // One record of each kind takes 28, 31 and 50 bytes after its count. The -1 of supply_used
  // appears as 0xFFFFFFFF, and the node's 300 as 44, because 300 - 256 = 44.
  const Bytes expected = concat({
      bytes({3}), f32_bytes(0), bytes({0}),
      u32_bytes(1), bytes({2}), f32_bytes(150), f32_bytes(20), f32_bytes(1.5f), u32_bytes(0xFFFFFFFF),
      u32_bytes(200), u32_bytes(0x1003), bytes({4, 1, 0}),
      u32_bytes(0),
      u32_bytes(1), f32_bytes(1), f32_bytes(2), f32_bytes(0.5f), f32_bytes(3), f32_bytes(900),
      f32_bytes(1000), bytes({1, 44}), f32_bytes(0.25f), bytes({1}),
      u32_bytes(1), u32_bytes(1), u32_bytes(5), f32_bytes(1), f32_bytes(2), f32_bytes(3),
      f32_bytes(0), f32_bytes(1), f32_bytes(0), u32_bytes(7), f32_bytes(80), bytes({1}),
      f32_bytes(0.5f), bytes({9}), f32_bytes(44),
      u32_bytes(0), u32_bytes(0), u32_bytes(0), u32_bytes(0), u32_bytes(0), f32_bytes(0),
  });
  EXPECT_EQ(b, expected);
  const auto back = net::decode_message(b);
  ASSERT_TRUE(back);
  const net::Snapshot& got = *std::get<net::msg::SnapshotBox>(*back);
  EXPECT_EQ(got.nodes.at(0).variant, 44u);  // 300 travels as its low 8 bits
  EXPECT_EQ(got.projectiles.at(0).id, 0x5'0000'0001ull);
  EXPECT_EQ(got.projectiles.at(0).attacker, 7u);
  EXPECT_EQ(got.players.at(0), replicated(pl));
  EXPECT_EQ(got.nodes.at(0), replicated(node));
  EXPECT_EQ(got.projectiles.at(0), replicated(shot));
}

TEST(Golden, EventsTravelWithTags4And5Swapped) {
  struct Row {
    SimEvent event;
    Bytes wire;
  };
  // The floats come before the two small bytes, and those are written in reverse of the argument
  // order: impact(7, 2, ...) ends in 2, 7 and ability(1, 0, ...) in 0, 1.
  const Row rows[] = {
      {SimEvent::explosion(1, 2, 3, 4, 5, 6, 7),
       concat({bytes({0}), f32_bytes(1), f32_bytes(2), f32_bytes(3), f32_bytes(4), f32_bytes(5),
               f32_bytes(6), f32_bytes(7)})},
      {SimEvent::beam(1, 2, 3, 4, 5, 6, 7, 8, 9, 10),
       concat({bytes({2}), f32_bytes(1), f32_bytes(2), f32_bytes(3), f32_bytes(4), f32_bytes(5),
               f32_bytes(6), f32_bytes(7), f32_bytes(8), f32_bytes(9), f32_bytes(10)})},
      {SimEvent::marker(1, 0, 3, 1.0f, 0.82f, 0.38f),
       concat({bytes({3}), f32_bytes(1), f32_bytes(0), f32_bytes(3), f32_bytes(1.0f),
               f32_bytes(0.82f), f32_bytes(0.38f)})},
      {SimEvent::impact(7, 2, 1, 2, 3, 4),  // hit: faction, then kind class
       concat({bytes({4}), f32_bytes(1), f32_bytes(2), f32_bytes(3), f32_bytes(4), bytes({2, 7})})},
      {SimEvent::ability(1, 0, 1, 2, 3, 25),  // ability: faction, then ability number
       concat({bytes({5}), f32_bytes(1), f32_bytes(2), f32_bytes(3), f32_bytes(25), bytes({0, 1})})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.event.kind));
    const net::Snapshot s{.events = {row.event}};
    const Bytes b = net::encode_snapshot(net::view_of(s));
    // Tag, time and result byte, the four empty lists before the events, then the event count: the
    // first event's tag is at 26.
    const size_t at = 1 + 4 + 1 + 4 * 4 + 4;
    EXPECT_EQ(Bytes(b.begin() + at, b.begin() + at + row.wire.size()), row.wire);
    const auto back = net::decode_message(b);
    ASSERT_TRUE(back);
    EXPECT_EQ((*std::get<net::msg::SnapshotBox>(*back)).events, std::vector<SimEvent>{row.event});
  }
}

}  // namespace
}  // namespace brunvalder::test
