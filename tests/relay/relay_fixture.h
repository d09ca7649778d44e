// Relay sessions against the test web server: the session threads, the
// channels a game would hold, and a hand-driven participant that speaks the
// relay's requests directly so a test sees the raw frames.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "relay/relay.h"
#include "test_support/poll.h"
#include "web/test_server.h"

namespace brunvalder::relay::testing {

using namespace std::chrono_literals;

inline Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Polls until `done` holds or the time is up.
inline bool eventually(const std::function<bool()>& done, double seconds = 10.0) {
  return bvtest::poll_until(done, seconds);
}

// The next value of a channel, waiting up to `seconds`.
template <class T>
std::optional<T> next(Receiver<T>& rx, double seconds = 10.0) {
  std::optional<T> v;
  eventually([&] { return (v = rx.try_recv()).has_value(); }, seconds);
  return v;
}

// A snapshot message of about n bytes for game time t: mostly the same
// from one to the next, as real ones are.
inline Bytes snapshot_bytes(uint32_t t, size_t n = 6000) {
  Bytes s(n);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>((i * 31 + i / 50) % 251);
  s[0] = 3;
  for (size_t i = 1; i + 4 < n; i += 409) s[i] = static_cast<uint8_t>(t + i);
  return s;
}

// A relay host session on its thread, with the ends the game would hold.
struct HostRun {
  Receiver<std::string> status;
  net::EventReceiver events;
  RoomSlot room = new_room_slot();
  net::StopFlag stop = std::make_shared<std::atomic<bool>>(false);
  std::thread thread;

  explicit HostRun(RelayPace pace = {}) {
    auto [stx, srx] = make_channel<std::string>();
    auto [etx, erx] = make_channel<net::NetEvent>();
    status = std::move(srx);
    events = std::move(erx);
    thread = std::thread(relay_host_session, std::move(stx), std::move(etx), room, stop, pace);
  }
  ~HostRun() { end(); }
  void end() {
    stop->store(true);
    if (thread.joinable()) thread.join();
  }
  // Waits for a status line, skipping others.
  bool wait_status(const std::string& line, double seconds = 10.0) {
    return eventually([&] {
      while (auto s = status.try_recv()) {
        seen.push_back(*s);
        if (*s == line) return true;
      }
      return false;
    }, seconds);
  }
  std::vector<std::string> seen;
};

// A relay join session on its thread, with the ends the game would hold.
struct JoinRun {
  net::EventReceiver events;
  std::optional<net::ByteSender> out;
  net::StopFlag stop = std::make_shared<std::atomic<bool>>(false);
  std::thread thread;

  explicit JoinRun(std::string room, RelayPace pace = {}) {
    auto [etx, erx] = make_channel<net::NetEvent>();
    auto [btx, brx] = net::make_byte_channel();
    events = std::move(erx);
    out = std::move(btx);
    thread = std::thread(relay_join_session, std::move(etx), std::move(brx), std::move(room), stop, pace);
  }
  ~JoinRun() { end(); }
  void end() {
    stop->store(true);
    if (thread.joinable()) thread.join();
  }
};

// One participant driven by hand: open or join, exchange, leave.
struct RawPeer {
  web::HttpAgent agent{web::kRelayAgent};
  std::string room, token;
  uint16_t peer = 0;

  static RawPeer open() {
    RawPeer p;
    web::HttpRequest r;
    r.method = "POST";
    r.url = relay_url("a=open");
    const auto reply = p.agent.fetch(r);
    EXPECT_TRUE(reply.ok());
    p.room = reply_value(reply.reply.body, "raum").value_or("");
    p.token = reply_value(reply.reply.body, "token").value_or("");
    return p;
  }
  static RawPeer join(const std::string& room) {
    RawPeer p;
    web::HttpRequest r;
    r.method = "POST";
    r.url = relay_url("a=join&raum=" + room);
    const auto reply = p.agent.fetch(r);
    EXPECT_TRUE(reply.ok()) << (reply.failure ? reply.failure->text : "");
    p.room = room;
    p.peer = parse_peer_number(reply_value(reply.reply.body, "peer").value_or("")).value_or(0);
    p.token = reply_value(reply.reply.body, "token").value_or("");
    return p;
  }
  std::vector<RelayFrame> io(const Bytes& body = {}, uint32_t wait = 0) {
    util::Result<std::vector<RelayFrame>> r = relay_exchange(agent, room, peer, wait, token, body);
    EXPECT_TRUE(r) << r.error;
    return r ? std::move(*r) : std::vector<RelayFrame>{};
  }
  // Exchanges until `want` frames (of those `keep` accepts) arrived.
  std::vector<RelayFrame> collect(size_t want, const std::function<bool(const RelayFrame&)>& keep = nullptr,
                                  double seconds = 10.0) {
    std::vector<RelayFrame> got;
    eventually([&] {
      for (RelayFrame& f : io({}, 200))
        if (!keep || keep(f)) got.push_back(std::move(f));
      return got.size() >= want;
    }, seconds);
    return got;
  }
  void leave() {
    web::HttpRequest r;
    r.method = "POST";
    r.url = relay_url("a=leave&raum=" + room + "&peer=" + std::to_string(peer));
    r.headers = {{"X-Token", token}};
    agent.send(r);
  }
};

}  // namespace brunvalder::relay::testing
