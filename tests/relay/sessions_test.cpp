// The relay host and join sessions against the test web server, each facing
// a participant driven by hand, so that the frames on the wire show.
#include <gtest/gtest.h>

#include "relay/relay_fixture.h"

namespace brunvalder::relay {
namespace {

using namespace testing;

class RelaySessions : public bvtest::WebServerTest {};

uint32_t u32_at(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}

Bytes ack_payload(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

bool is_delta(const RelayFrame& f) { return f.kind == (kFrameDelta | kFrameSnapshot); }

TEST_F(RelaySessions, HostCarriesAPeerWithDeltasAgainstAcknowledgedBases) {
  HostRun host;
  ASSERT_TRUE(host.wait_status(std::string(kRoomOpened)));
  const std::optional<std::string> room = host.room->get();
  ASSERT_TRUE(room && room->size() == 16) << room.value_or("none");

  // A joiner enters: the game hears of a connection with its own channel.
  RawPeer joiner = RawPeer::join(*room);
  ASSERT_EQ(joiner.peer, 1);
  auto e = next(host.events);
  ASSERT_TRUE(e && std::holds_alternative<net::event::Connected>(*e));
  auto& connected = std::get<net::event::Connected>(*e);
  EXPECT_EQ(connected.id, 100001u);
  ASSERT_TRUE(connected.sender);
  const net::ByteSender to_peer = *connected.sender;

  // Ordinary messages around a snapshot all go out, in order, before it.
  const Bytes s1 = snapshot_bytes(1);
  to_peer.send(bytes_of("\x06vorher"));
  to_peer.send(s1);
  to_peer.send(bytes_of("\x06nachher"));
  std::vector<RelayFrame> got = joiner.collect(3);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].data, bytes_of("\x06vorher"));
  EXPECT_EQ(got[1].data, bytes_of("\x06nachher"));
  ASSERT_TRUE(is_delta(got[2]));
  EXPECT_EQ(u32_at(got[2].data, 0), 1u) << "the first snapshot has seq 1";
  EXPECT_EQ(u32_at(got[2].data, 4), 0u) << "nothing acknowledged: no base";
  KeptFrames kept;
  auto d = decode_delta(got[2].data, kept);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->snapshot, s1);
  kept.keep(1, s1);

  // Unacknowledged, the next one has no base either.
  to_peer.send(snapshot_bytes(2));
  got = joiner.collect(1, is_delta);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(u32_at(got[0].data, 0), 2u);
  EXPECT_EQ(u32_at(got[0].data, 4), 0u);
  const size_t alone = got[0].data.size();
  kept.keep(2, snapshot_bytes(2));

  // Acknowledged: the next one is a small delta against it. A lower
  // acknowledgement and malformed ones change nothing.
  Bytes acks;
  push_frame(acks, kFrameAck, 0, ack_payload(2));
  push_frame(acks, kFrameAck, 0, ack_payload(1));
  push_frame(acks, kFrameAck, 0, Bytes{9, 0, 0});
  push_frame(acks, kFrameAck, 0, Bytes{9, 0, 0, 0, 0});
  joiner.io(acks);
  std::this_thread::sleep_for(300ms);  // a host cycle takes the acknowledgements in
  const Bytes s3 = snapshot_bytes(3);
  to_peer.send(s3);
  got = joiner.collect(1, is_delta);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(u32_at(got[0].data, 0), 3u);
  EXPECT_EQ(u32_at(got[0].data, 4), 2u);
  EXPECT_LT(got[0].data.size() * 3, alone);
  d = decode_delta(got[0].data, kept);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->snapshot, s3);

  // The peer's messages reach the game, long ones deflated on the way.
  Bytes up;
  push_data_frame(up, 0, bytes_of("\x01Karl"));
  Bytes long_line(500, 'x');
  long_line[0] = 6;
  push_data_frame(up, 0, long_line);
  joiner.io(up);
  for (const Bytes& want : {bytes_of("\x01Karl"), long_line}) {
    e = next(host.events);
    ASSERT_TRUE(e && std::holds_alternative<net::event::Data>(*e));
    EXPECT_EQ(std::get<net::event::Data>(*e).id, 100001u);
    EXPECT_EQ(std::get<net::event::Data>(*e).bytes, want);
  }

  // The joiner goes: the game hears it.
  joiner.leave();
  e = next(host.events);
  ASSERT_TRUE(e && std::holds_alternative<net::event::Disconnected>(*e));
  EXPECT_EQ(std::get<net::event::Disconnected>(*e).id, 100001u);

  // Stopping leaves the room as peer 0.
  host.end();
  EXPECT_EQ(server->count("POST /api/relay.php?a=leave&raum=" + *room + "&peer=0"), 1u);
  EXPECT_EQ(server->count("POST /api/relay.php?a=open"), 1u);
}

TEST_F(RelaySessions, HostRestartsARepeatedJoinAndSendsOnlyTheNewestSnapshot) {
  HostRun host;
  ASSERT_TRUE(host.wait_status(std::string(kRoomOpened)));
  RawPeer joiner = RawPeer::join(*host.room->get());
  auto e = next(host.events);
  ASSERT_TRUE(e && std::holds_alternative<net::event::Connected>(*e));
  net::ByteSender to_peer = *std::get<net::event::Connected>(*e).sender;

  // Many snapshots queued at once: only the newest of a cycle goes out, and
  // seq counts the ones sent.
  for (uint32_t t = 1; t <= 10; ++t) to_peer.send(snapshot_bytes(t));
  std::vector<RelayFrame> got = joiner.collect(1, is_delta);
  ASSERT_FALSE(got.empty());
  EXPECT_LE(u32_at(got.back().data, 0), 2u);
  KeptFrames none;
  EXPECT_EQ(decode_delta(got.back().data, none)->snapshot, snapshot_bytes(10));

  // The server's "join" for a peer again: a new channel, seq from 1 again.
  // (A notice the server never sends for one peer twice; told by a fault.)
  Bytes notice;
  push_frame(notice, kFrameControl, 1, bytes_of("join"));
  push_frame(notice, kFrameControl, 42, bytes_of("leave"));
  push_frame(notice, kFrameControl, 1, bytes_of("hallo"));
  push_frame(notice, 0, 9, bytes_of("\x06von niemandem"));
  std::string hex;
  for (uint8_t b : notice) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
  server->fault(R"({"path": "/api/relay.php", "a": "io", "mode": "reply", "body_hex": ")" + hex + R"("})");
  e = next(host.events);
  ASSERT_TRUE(e && std::holds_alternative<net::event::Connected>(*e));
  EXPECT_EQ(std::get<net::event::Connected>(*e).id, 100001u);
  net::ByteSender again = *std::get<net::event::Connected>(*e).sender;
  e = next(host.events);
  ASSERT_TRUE(e && std::holds_alternative<net::event::Disconnected>(*e)) << "a leave for a peer never seen";
  EXPECT_EQ(std::get<net::event::Disconnected>(*e).id, 100042u);
  EXPECT_FALSE(to_peer.send(Bytes{6})) << "the old channel is gone";
  again.send(snapshot_bytes(11));
  got = joiner.collect(1, is_delta);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(u32_at(got[0].data, 0), 1u);
  EXPECT_FALSE(host.events.try_recv()) << "no data from a peer not in the room, no event for other notices";

  // Stopped (the lobby no longer offered on the internet): the game's lobby
  // keeps no seat for the peer it can no longer reach.
  host.end();
  e = host.events.try_recv();
  ASSERT_TRUE(e && std::holds_alternative<net::event::Disconnected>(*e));
  EXPECT_EQ(std::get<net::event::Disconnected>(*e).id, 100001u);
}

TEST_F(RelaySessions, JoinerDecodesDeltasAcknowledgesTheNewestAndFollowsTheHost) {
  RawPeer host = RawPeer::open();
  JoinRun join(host.room);
  auto e = next(join.events);
  ASSERT_TRUE(e && std::holds_alternative<net::event::Connected>(*e));
  EXPECT_EQ(std::get<net::event::Connected>(*e).id, 0u);
  EXPECT_FALSE(std::get<net::event::Connected>(*e).sender);
  std::vector<RelayFrame> got = host.collect(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, kFrameControl);
  EXPECT_EQ(got[0].data, bytes_of("join"));
  const uint16_t peer = got[0].peer;

  // The game's messages reach the host.
  join.out->send(bytes_of("\x01Karl"));
  got = host.collect(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].peer, peer);
  EXPECT_EQ(got[0].data, bytes_of("\x01Karl"));

  // A plain message, a deflated snapshot (kind 3) and a delta with no base.
  const Bytes s1 = snapshot_bytes(1), s2 = snapshot_bytes(2), s3 = snapshot_bytes(3);
  Bytes body;
  push_data_frame(body, peer, bytes_of("\x06hallo"));
  push_data_frame(body, peer, s1);
  push_frame(body, kFrameDelta | kFrameSnapshot, peer, *encode_delta(1, 0, s1, {}));
  host.io(body);
  for (const Bytes& want : {bytes_of("\x06hallo"), s1, s1}) {
    e = next(join.events);
    ASSERT_TRUE(e && std::holds_alternative<net::event::Data>(*e));
    EXPECT_EQ(std::get<net::event::Data>(*e).id, 0u);
    EXPECT_EQ(std::get<net::event::Data>(*e).bytes, want);
  }
  got = host.collect(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, kFrameAck);
  EXPECT_EQ(got[0].data, ack_payload(1));

  // Two deltas in one reply: both delivered, only the second acknowledged.
  // One against a base the joiner never had is dropped unacknowledged.
  body.clear();
  push_frame(body, kFrameDelta | kFrameSnapshot, peer, *encode_delta(2, 1, s2, s1));
  push_frame(body, kFrameDelta | kFrameSnapshot, peer, *encode_delta(3, 2, s3, s2));
  push_frame(body, kFrameDelta | kFrameSnapshot, peer, *encode_delta(4, 77, s1, s3));
  host.io(body);
  for (const Bytes& want : {s2, s3}) {
    e = next(join.events);
    ASSERT_TRUE(e && std::holds_alternative<net::event::Data>(*e));
    EXPECT_EQ(std::get<net::event::Data>(*e).bytes, want);
  }
  got = host.collect(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].data, ack_payload(3));
  EXPECT_TRUE(host.collect(1, nullptr, 0.6).empty()) << "no further acknowledgement";
  EXPECT_FALSE(join.events.try_recv());

  // The host goes: the game hears the connection end, the session ends
  // without a leave of its own.
  host.leave();
  e = next(join.events);
  ASSERT_TRUE(e && std::holds_alternative<net::event::Disconnected>(*e));
  join.thread.join();
  EXPECT_EQ(server->count("POST /api/relay.php?a=leave&raum=" + host.room + "&peer=" + std::to_string(peer)), 0u);
}

// A host that ends its session queues LEAVE for every peer, stops the
// session and drops the peers' channels at once (Net::shutdown): the LEAVE
// still reaches the joiners, before the server's notice that the host is
// gone, so they read that the host left rather than that the line broke.
TEST_F(RelaySessions, AHostThatLeavesSendsWhatTheGameQueuedLast) {
  RelayPace pace;
  pace.cycle = 3s;  // the session waits out its cycle when the game leaves
  HostRun host(pace);
  ASSERT_TRUE(host.wait_status(std::string(kRoomOpened)));
  RawPeer joiner = RawPeer::join(*host.room->get());
  auto e = next(host.events);
  ASSERT_TRUE(e && std::holds_alternative<net::event::Connected>(*e));
  std::optional<net::ByteSender> to_peer = std::get<net::event::Connected>(*e).sender;
  ASSERT_TRUE(to_peer);
  to_peer->send(Bytes{5});
  host.stop->store(true);
  to_peer.reset();
  host.end();
  const std::vector<RelayFrame> got = joiner.collect(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].data, Bytes{5}) << "the game's LEAVE";
  EXPECT_TRUE(got[1].kind & kFrameControl);
  EXPECT_EQ(got[1].data, bytes_of("leave"));
}

TEST_F(RelaySessions, JoinerLeavesOnStopAndWhenTheGameDropsItsChannel) {
  for (const bool drop : {false, true}) {
    RawPeer host = RawPeer::open();
    JoinRun join(host.room);
    ASSERT_TRUE(next(join.events));
    const uint16_t peer = host.collect(1)[0].peer;
    if (drop)
      join.out.reset();
    else
      join.stop->store(true);
    join.thread.join();
    EXPECT_EQ(server->count("POST /api/relay.php?a=leave&raum=" + host.room + "&peer=" + std::to_string(peer)), 1u)
        << drop;
    std::vector<RelayFrame> got = host.collect(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data, bytes_of("leave"));
  }
}

TEST_F(RelaySessions, BadFramesFromTheServerAreDroppedAndTheRestDelivered) {
  RawPeer host = RawPeer::open();
  JoinRun join(host.room);
  ASSERT_TRUE(next(join.events));
  host.collect(1);

  Bytes body;
  push_frame(body, 0, 5, bytes_of("\x06von einem Mitspieler"));  // not from the host: ignored
  push_frame(body, kFrameDeflated, 0, bytes_of("kein deflate \xff\xff"));
  push_frame(body, kFrameDelta | kFrameSnapshot, 0, bytes_of("kurz"));
  push_frame(body, kFrameControl, 0, bytes_of("join"));
  push_frame(body, 0, 0, bytes_of("\x06gut"));
  Bytes cut;
  push_frame(cut, 0, 0, bytes_of("\x06" "abgeschnitten"));
  body.insert(body.end(), cut.begin(), cut.end() - 3);
  std::string hex;
  for (uint8_t b : body) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
  server->fault(R"({"path": "/api/relay.php", "a": "io", "mode": "reply", "body_hex": ")" + hex + R"("})");
  auto e = next(join.events);
  ASSERT_TRUE(e && std::holds_alternative<net::event::Data>(*e));
  EXPECT_EQ(std::get<net::event::Data>(*e).bytes, bytes_of("\x06gut"));
  EXPECT_FALSE(next(join.events, 0.5));

  // An oversized reply is read up to its cap, garbage and all; the session
  // carries on.
  server->fault(R"({"path": "/api/relay.php", "a": "io", "mode": "oversize", "size": 40000000})");
  Bytes later;
  push_data_frame(later, 1, bytes_of("\x06noch da"));
  std::this_thread::sleep_for(500ms);
  host.io(later);
  e = next(join.events, 20.0);
  ASSERT_TRUE(e && std::holds_alternative<net::event::Data>(*e));
  EXPECT_EQ(std::get<net::event::Data>(*e).bytes, bytes_of("\x06noch da"));
}

}  // namespace
}  // namespace brunvalder::relay
