// A network step without sockets: the test plays the worker threads. It
// injects events on the session's event channel, holds the receiving ends
// of the connections' byte channels, and reads back what the step sent.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chat/chat.h"
#include "chat/submit.h"
#include "input/input.h"
#include "maps/map_list.h"
#include "maps/maps.h"
#include "maps/test_support.h"
#include "net/frame.h"
#include "net/net.h"
#include "net_proto/messages.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "sim/new_game.h"
#include "sim/sim.h"

namespace brunvalder::net::testing {

namespace fs = std::filesystem;

using maps::testing::TempDir;

// Every message queued on a byte channel so far, decoded.
inline std::vector<NetMsg> drain(ByteReceiver& rx) {
  std::vector<NetMsg> out;
  for (;;) {
    auto r = rx.recv_for(std::chrono::milliseconds(0));
    if (r.status != ByteReceiver::Status::Message) break;
    auto m = decode_message(r.message);
    EXPECT_TRUE(m) << "undecodable message of kind " << (r.message.empty() ? -1 : r.message[0]);
    if (m) out.push_back(std::move(*m));
  }
  return out;
}

template <class T>
std::vector<T> only(const std::vector<NetMsg>& msgs) {
  std::vector<T> out;
  for (const NetMsg& m : msgs)
    if (const T* t = std::get_if<T>(&m)) out.push_back(*t);
  return out;
}

inline std::vector<std::string> chat_texts(const chat::ChatState& chat) {
  std::vector<std::string> out;
  for (const auto& l : chat.lines) out.push_back(l.text);
  return out;
}

struct StepFixture {
  Net net;
  GameRes game;
  Phase phase = Phase::Menu;
  Paused paused;
  input::CamState cam;
  input::InputState input;
  std::vector<LobbySlot> slots = default_lobby_slots();
  bool start_request = false;
  Faction local_faction = 1;
  maps::MapDef map = maps::builtin_maps().front();
  bool with_map = true;
  settings::Settings settings;
  chat::ChatState chat;
  chat::ChatOutbox outbox;
  TempDir root;  // received maps go to its "maps"
  maps::MapList maps{maps::builtin_maps(), {{}, root.path() / "maps"}};
  double elapsed = 10.0;
  EventSender events;
  std::vector<std::pair<float, uint64_t>> logged;

  StepFixture() {
    settings.name = "Gastgeber";
    auto [tx, rx] = make_channel<NetEvent>();
    events = std::move(tx);
    net.events = std::move(rx);
  }

  static void record(NetLogKind, float t, uint64_t hash, void* self) {
    static_cast<StepFixture*>(self)->logged.emplace_back(t, hash);
  }

  void step(float dt = 1.0f / 60.0f) {
    elapsed += dt;
    NetFrame f{net,      game,  phase,          paused, cam,    input, slots,  start_request, local_faction,
               with_map ? &map : nullptr, settings, chat,  outbox, maps,   dt,     elapsed};
    f.log = record;
    f.log_context = this;
    net_frame(f);
  }

  // ---- Host side ----
  // A lobby in which every seat but the host's is open.
  void open_lobby() {
    net.mode = net_mode::HostLobby;
    for (size_t i = 1; i < slots.size(); ++i) {
      slots[i].state = slot_state::Open;
      slots[i].name.clear();
      slots[i].connection.reset();
    }
  }
  // A client connects; the returned end receives what the host sends it.
  // `address`: a LAN client's; none for a relay peer.
  ByteReceiver connect(uint32_t id, const std::string& address = {}) {
    auto [tx, rx] = make_byte_channel();
    events.send(event::Connected{id, std::move(tx), address});
    return std::move(rx);
  }
  void receive(uint32_t id, const NetMsg& m) { events.send(event::Data{id, encode_message(m)}); }
  void receive_bytes(uint32_t id, Bytes b) { events.send(event::Data{id, std::move(b)}); }
  void disconnect(uint32_t id) { events.send(event::Disconnected{id}); }
  // Connects and joins client `id` under `name`; one step.
  ByteReceiver join(uint32_t id, const std::string& name, Faction f = 0) {
    ByteReceiver rx = connect(id);
    receive(id, msg::Join{PROTOCOL_VERSION, f, name});
    step();
    return rx;
  }
  const NetConn* conn(uint32_t id) const {
    for (const NetConn& c : net.conns)
      if (c.id == id) return &c;
    return nullptr;
  }

  // ---- Client side ----
  ByteReceiver to_host;
  void become_client(NetMode mode = net_mode::ClientLobby) {
    auto [tx, rx] = make_byte_channel();
    net.host_conn = std::move(tx);
    to_host = std::move(rx);
    net.mode = mode;
    net.playback.heard = elapsed;
  }
};

// A two-player match on the first built-in map: player 0 human (team 0),
// player 1 human (team 1).
inline Sim two_player_match() {
  std::vector<GameSlot> slots = {{"Anna", 0, 0, 0}, {"Bert", 0, 1, 1}};
  return new_game(slots, AiSettings{}, 7, maps::builtin_maps().front());
}

// A host in a running two-player match with client 1 playing player 1.
struct HostMatch : StepFixture {
  ByteReceiver client;
  HostMatch() {
    game.replace(two_player_match());
    phase = Phase::Playing;
    net.mode = net_mode::HostGame;
    auto [tx, rx] = make_byte_channel();
    client = std::move(rx);
    NetConn c;
    c.tx = std::move(tx);
    c.id = 1;
    c.name = "Bert";
    c.joined = true;
    c.player = 1;
    net.conns.push_back(std::move(c));
    game.sim.notice_players = {1};
  }
};

// The first alive unit of a player whose kind is `kind`.
inline std::optional<Index> unit_of(const Sim& sim, Index player, UnitKind kind) {
  for (Index i = 0; i < sim.units.size(); ++i)
    if (sim.units[i].alive && sim.units[i].owner == player && sim.units[i].kind == kind) return i;
  return std::nullopt;
}

}  // namespace brunvalder::net::testing
