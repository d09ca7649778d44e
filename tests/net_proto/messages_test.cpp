// Every message kind, command and order survives encoding and decoding, and
// the decoding rules for short, odd and out-of-range bodies.
#include <gtest/gtest.h>

#include "proto_fixtures.h"

namespace brunvalder::test {
namespace {

using net::NetMsg;
namespace msg = net::msg;

// A snapshot with every record kind, every order and every event variant.
net::Snapshot full_snapshot() {
  // Records pass through replicated() before they are stored, which drops or normalises what a
  // receiver would not have. Without that step the decoded snapshot could not equal this one.
  net::Snapshot s;
  s.time = 123.25f;
  s.result = 4;
  for (uint8_t p = 0; p < 3; ++p) {
    Player pl;
    pl.faction = p;
    pl.team = p;
    pl.gold = 100.0f * p;
    pl.computer = p == 2;
    pl.defeated = p == 1;
    s.players.push_back(replicated(pl));
  }
  const std::vector<Order> orders = every_order();
  // Nine orders give nine living units, i from 0 to 8, and the optional parts are spread over them
  // by index so that entries of different shapes follow each other.
  for (size_t i = 0; i < orders.size(); ++i) {
    Unit u;
    u.owner = i % 3;
    u.faction = static_cast<Faction>(i % 3);
    // Runs from 4 for i = 0 to 20 for i = 8. The last unit is therefore the hero, the one kind for
    // which replicated() keeps the cooldown set below.
    u.kind = static_cast<UnitKind>(i * 2 + 4);  // includes the hero (20)
    u.x = static_cast<float>(i);
    u.hp = 50;
    u.order = orders[i];
    u.target = i % 2 ? std::optional<Index>(i + 1) : std::nullopt;
    u.carrier_link = i == 3 ? std::optional<Index>(1) : std::nullopt;
    if (i == 2) u.drones = {5, 6, 7};
    if (i == 4) u.queue = {{kind::Worker, 50}, {kind::Hero, 0}};
    // Every unit gets research kind 3, but only the one with i = 5 is researching; for the others
    // replicated() sets the kind back to 0.
    u.researching = i == 5;
    u.research_kind = 3;
    u.ability_cooldown[0] = 2;
    // Cycles through point, node and no rally. The node index 2 survives only where i % 3 is 1,
    // and the point is dropped where it is 2.
    u.rally_kind = i % 3;
    u.rally_point = {9, 10};
    u.rally_node = 2;
    s.units.push_back(replicated(u));
  }
  Unit dead;
  dead.alive = 0;
  // A dead unit keeps its place in the list but none of its fields. Placed between living ones, it
  // shows that reading carries on correctly with the next entry.
  s.units.insert(s.units.begin() + 3, replicated(dead));
  s.nodes.push_back(replicated(ResourceNode{1, 2, 5, 0, 3, 100, 200, 0.5f, 1, node_type::Gold}));
  s.nodes.push_back(replicated(ResourceNode{3, 4, 1, 2, 3, 0, 200, 0, 0, node_type::Oil}));
  Projectile p;
  // The low 32 bits of this id are all zero, so an id cut to 32 bits would arrive as 0.
  p.id = 1ull << 40;
  p.style = 3;
  p.faction = 2;
  s.projectiles.push_back(replicated(p));
  s.events = {SimEvent::explosion(1, 2, 3, 4, 5, 6, 7), SimEvent::beam(1, 2, 3, 4, 5, 6, 7, 8, 9, 10),
              SimEvent::marker(1, 2, 3, 4, 5, 6), SimEvent::ability(0, 1, 1, 2, 3, 4),
              SimEvent::impact(9, 2, 1, 2, 3, 4)};
  // Kind 1 has the same values as an explosion and differs in its kind alone. It is appended last,
  // which is why the event kinds are expected as 0, 2, 3, 4, 5, 1.
  SimEvent burst = SimEvent::explosion(1, 2, 3, 4, 5, 6, 7);
  burst.kind = 1;
  s.events.push_back(burst);
  // The empty text in the middle checks that a length of zero does not disturb the notice after
  // it.
  s.notices = {"Gold knapp", "", "Ärger \xE2\x80\x93 viel"};
  s.stats = {3, 4, 5, 600.5f};
  return s;
}

std::vector<NetMsg> every_message() {
  std::vector<NetMsg> all = {
      msg::Join{net::PROTOCOL_VERSION, 2, "Spielerin Ü"},
      msg::Start{3, {{"Host", 0, 1, 0}, {"", 1, 2, 1}, {"Gast", 0, 0, 7}}, "# Karte\n"},
      msg::Lobby{2, net::default_lobby_slots(), "Lavakessel|420"},
      msg::LobbyChoice{1, 255},
      msg::SnapshotBox(full_snapshot()),
      msg::Leave{},
      msg::Chat{"Admin", "Spiel pausiert"},
  };
  // Relies on the lobby being the third entry of the list above. The connections are cleared so
  // that the slots can compare equal after decoding.
  for (auto& s : std::get<msg::Lobby>(all[2]).slots) s.connection.reset();
  for (Command& c : every_command()) all.push_back(c);
  return all;
}

TEST(Messages, EveryKindAndCommandRoundTrips) {
  for (const NetMsg& m : every_message()) {
    SCOPED_TRACE(m.index());
    const Bytes b = net::encode_message(m);
    ASSERT_FALSE(b.empty());
    // The first byte is looked up by the variant position, so kWireKind must keep the order of the
    // NetMsg alternatives.
    EXPECT_EQ(b[0], net::kWireKind[m.index()]);
    EXPECT_EQ(net::decode_message(b), m);
  }
}

TEST(Messages, CommandSubKindIsTheVariantPosition) {
  const std::vector<Command> all = every_command();
  // Makes a new command alternative fail here until every_command() has a sample of it, which also
  // brings it into the round-trip tests.
  ASSERT_EQ(all.size(), std::variant_size_v<Command>);
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].index(), i);
    // Byte 0 is the message kind and byte 1 the sub-kind. Moving an alternative within Command
    // therefore changes the wire format: HeroAbility, the last of 16, is sent as 15.
    EXPECT_EQ(net::encode_message(all[i]).at(1), i);
  }
}

TEST(Messages, EveryOrderAndEventRoundTripsInsideASnapshot) {
  const net::Snapshot s = full_snapshot();
  const auto back = net::decode_message(net::encode_snapshot(net::view_of(s)));
  ASSERT_TRUE(back);
  const net::Snapshot& got = *std::get<msg::SnapshotBox>(*back);
  std::vector<size_t> order_kinds, event_kinds;
  for (const Unit& u : got.units)
    if (u.alive) order_kinds.push_back(u.order.index());
  for (const SimEvent& e : got.events) event_kinds.push_back(e.kind);
  EXPECT_EQ(order_kinds, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(event_kinds, (std::vector<size_t>{0, 2, 3, 4, 5, 1}));
  EXPECT_EQ(got, s);
}

TEST(Messages, ReceiverSideValues) {
  // Each row sets a value that the receiver gets in another form, or a neighbouring case that must
  // stay as it is, and checks the decoded unit.
  struct Row {
    const char* what;
    void (*change)(Unit&);
    bool (*check)(const Unit&);
  };
  const Row rows[] = {
      {"gather step 7 arrives as 2", [](Unit& u) { u.order = OrderGather{1, 0, 7}; },
       [](const Unit& u) { return std::get<OrderGather>(u.order).state == 2; }},
      {"research 3 runs", [](Unit& u) { u.researching = 1, u.research_kind = 3; },
       [](const Unit& u) { return u.researching == 1 && u.research_kind == 3; }},
      {"no research", [](Unit& u) { u.researching = 0, u.research_kind = 3; },
       [](const Unit& u) { return u.researching == 0 && u.research_kind == 0; }},
      {"a move's flag is not sent", [](Unit& u) { u.order = OrderMove{1, 2, 1}; },
       [](const Unit& u) { return std::get<OrderMove>(u.order).auto_ == 0; }},
      {"index 2^32 + 5 arrives as 5", [](Unit& u) { u.target = (1ull << 32) + 5; },
       [](const Unit& u) { return u.target == Index{5}; }},
      {"flags arrive as 0 or 1", [](Unit& u) { u.docked = 7, u.moving = 200; },
       [](const Unit& u) { return u.docked == 1 && u.moving == 1; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Unit u;
    row.change(u);
    // The unit goes in without replicated(), so the encoder sees the raw values, such as docked =
    // 7 or an index above 32 bits.
    const net::Snapshot s{.units = {u}};
    const auto back = net::decode_message(net::encode_snapshot(net::view_of(s)));
    ASSERT_TRUE(back);
    EXPECT_TRUE(row.check((*std::get<msg::SnapshotBox>(*back)).units.at(0)));
  }
}

TEST(Messages, DroppedBodies) {
  struct Row {
    const char* what;
    Bytes body;
  };
  // Most bodies break one rule and are otherwise long enough to get past it, so that the length is
  // not what drops them. In the order tag row, the living unit has its owner, faction and kind,
  // then 72 zero bytes for the 18 floats from x to radius, and only then tag 9, one above the last
  // order, 8. Kinds and factions are likewise tried just past their last valid value: 21 for
  // units, 3 for factions.
  const Row rows[] = {
      {"empty", {}},
      {"kind 0", bytes({0})},
      {"kind 9", bytes({9, 0, 0, 0, 0})},
      {"command sub-kind 16", bytes({4, 16, 0, 0, 0, 0})},
      {"command build kind 21", concat({bytes({4, 7, 0, 0, 0, 0, 21}), f32_bytes(0), f32_bytes(0)})},
      {"start whose first entry has faction 3",
       bytes({2, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"start without players", bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"join of 2 bytes with version 17", bytes({1, 17})},
      {"join of 1 byte", bytes({1})},
      {"join with faction 3", bytes({1, 17, 3, 0, 0, 0, 0})},
      {"lobby choice with faction 3", bytes({8, 3, 0})},
      {"lobby choice of 2 bytes", bytes({8, 1})},
      {"lobby slot with faction 5", bytes({7, 0, 1, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"chat without its text", bytes({6, 0, 0, 0, 0})},
      {"snapshot of 5 bytes", bytes({3, 0, 0, 0, 0})},
      {"snapshot order tag 9", concat({bytes({3}), f32_bytes(0), bytes({0}), u32_bytes(0),
                                       u32_bytes(1), bytes({1}), u32_bytes(0), bytes({0, 0}),
                                       Bytes(72, 0), bytes({9})})},
      {"snapshot event tag 6", concat({bytes({3}), f32_bytes(0), bytes({0}), u32_bytes(0),
                                       u32_bytes(0), u32_bytes(0), u32_bytes(0), u32_bytes(1),
                                       bytes({6}), Bytes(40, 0)})},
      {"snapshot time NaN", concat({bytes({3}), f32_bytes(std::nanf("")), Bytes(41, 0)})},
  };
  for (const Row& row : rows) EXPECT_FALSE(net::decode_message(row.body)) << row.what;
}

TEST(Messages, AcceptedOddBodies) {
  // Another protocol version needs two bytes; faction and name are not read.
  EXPECT_EQ(net::decode_message(bytes({1, 16})), NetMsg(msg::Join{16, 0, ""}));
  // A slot state of 4 or more is an Open slot.
  const auto lobby = net::decode_message(
      bytes({7, 0, 1, 0, 0, 0, 9, 1, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
  // Bytes 2 to 5 hold the slot count, byte 6 the state (9) and byte 7 the faction (1). An odd
  // state is mended, while a faction out of range in the same entry drops the whole message.
  ASSERT_TRUE(lobby);
  EXPECT_EQ(std::get<msg::Lobby>(*lobby).slots.at(0).state, net::slot_state::Open);
  // Bytes after a complete CHAT are ignored.
  Bytes chat = net::encode_message(msg::Chat{"A", "hallo"});
  chat.insert(chat.end(), {1, 2, 3});
  EXPECT_EQ(net::decode_message(chat), NetMsg(msg::Chat{"A", "hallo"}));
  // LEAVE reads nothing after its kind.
  EXPECT_EQ(net::decode_message(bytes({5, 99})), NetMsg(msg::Leave{}));
  // Hero ability: the index sits in bytes 2 to 5, then the ability byte.
  EXPECT_EQ(net::decode_message(bytes({4, 15, 1, 0, 0, 0, 0})),
            NetMsg(Command{cmd::HeroAbility{1, 0}}));
  // Rally with node tag 2: no node.
  const Bytes rally = concat({bytes({4, 11, 0, 0, 0, 0}), f32_bytes(1), f32_bytes(2), bytes({2})});
  // The index is absent for any tag but 1, so the body ends right after the tag.
  EXPECT_EQ(net::decode_message(rally), NetMsg(Command{cmd::Rally{{}, 1, 2, std::nullopt}}));
}

TEST(Messages, StartAndLobbyReadAtMostEightEntriesThenTheMapText) {
  // A count of 9 with eight entries: what follows the eighth is read as the map text.
  Bytes start = net::encode_message(
      msg::Start{0, std::vector<LobbyPlayer>(8, LobbyPlayer{"P", 0, 1, 0}), "Karte"});
  // Byte 2 is the low byte of the little-endian count, so 8 becomes 9 while everything after it
  // stays in place. A reader that tried a ninth entry would take the length of the map text for
  // its fields.
  start[2] = 9;
  const auto s = net::decode_message(start);
  ASSERT_TRUE(s);
  EXPECT_EQ(std::get<msg::Start>(*s).players.size(), 8u);
  EXPECT_EQ(std::get<msg::Start>(*s).map_text, "Karte");

  Bytes lobby = net::encode_message(msg::Lobby{0, std::vector<net::LobbySlot>(8), "M"});
  lobby[2] = 200;  // announces 200 slots, holds 8: the text right after them is read
  const auto l = net::decode_message(lobby);
  ASSERT_TRUE(l);
  EXPECT_EQ(std::get<msg::Lobby>(*l).slots.size(), 8u);
  EXPECT_EQ(std::get<msg::Lobby>(*l).map_text, "M");
}

TEST(Messages, CopiesOfASnapshotMessageAreDeep) {
  NetMsg a = msg::SnapshotBox(full_snapshot());
  // The box is reached through a dereference, so a copy that shared its content would let the
  // change to b show in a as well.
  NetMsg b = a;
  (*std::get<msg::SnapshotBox>(b)).time = 1;
  EXPECT_NE(a, b);
  EXPECT_EQ((*std::get<msg::SnapshotBox>(a)).time, 123.25f);
}

}  // namespace
}  // namespace brunvalder::test
