// What the network step fuzz targets share: a session without sockets whose
// events come from the fuzzer's bytes, and the step run over them.
//
// Input: byte 0 picks the situation (bit 0: in a match rather than in the
// lobby), then records of [control][length, u16 little-endian][length
// bytes]: control bits 0-1
// are the event (0 a frame body, 1 a new connection, 2 the end of one,
// 3 a frame step without events) and bits 2-3 the connection (1 to 4).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <vector>

#include "chat/chat.h"
#include "chat/submit.h"
#include "input/input.h"
#include "maps/map_list.h"
#include "maps/maps.h"
#include "net/frame.h"
#include "net/net.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "sim/new_game.h"

namespace bvfuzz {

// Whether every one of the numbers is finite.
inline bool finite(std::initializer_list<float> vs) {
  for (float v : vs)
    if (!std::isfinite(v)) return false;
  return true;
}

using namespace brunvalder;

struct Session {
  net::Net net;
  GameRes game;
  Phase phase = Phase::Menu;
  Paused paused;
  input::CamState cam;
  input::InputState input;
  std::vector<net::LobbySlot> slots = net::default_lobby_slots();
  bool start_request = false;
  maps::MapDef map = maps::builtin_maps().front();
  settings::Settings settings;
  chat::ChatState chat;
  chat::ChatOutbox outbox;
  // Received maps are never saved: the folder cannot be made.
  maps::MapList maps{maps::builtin_maps(), {{}, "/proc/bv-fuzz-none"}};
  net::EventSender events;
  std::vector<net::ByteReceiver> peers;  // what the step sent to each connection
  double elapsed = 1.0;
  std::function<void()> after_step;  // a target's checks after every step

  Session() {
    auto [tx, rx] = make_channel<net::NetEvent>();
    events = std::move(tx);
    net.events = std::move(rx);
  }

  // A client's session: what it sends the host lands in peers[0].
  void connect_to_host() {
    auto [tx, rx] = net::make_byte_channel();
    net.host_conn = std::move(tx);
    peers.push_back(std::move(rx));
  }

  void step() {
    elapsed += 1.0 / 60.0;
    net::NetFrame f{net,  game,   phase, paused, cam, input, slots, start_request, 0, &map, settings,
                    chat, outbox, maps,  1.0f / 60.0f, elapsed};
    net::net_frame(f);
    for (auto& rx : peers)
      while (rx.recv_for(std::chrono::milliseconds(0)).status == net::ByteReceiver::Status::Message) {
      }
    if (after_step) after_step();
  }

  // Feeds the records; `connect` adds connections with their byte channels
  // (a host's), or none (a client's single connection).
  void run(const uint8_t* data, size_t size, bool with_senders) {
    size_t i = 1;
    while (i + 3 <= size) {
      const uint8_t control = data[i];
      const size_t n = std::min<size_t>(data[i + 1] | data[i + 2] << 8, size - i - 3);
      const uint8_t* body = data + i + 3;
      i += 3 + n;
      const uint32_t id = with_senders ? 1u + ((control >> 2) & 3u) : 0u;
      switch (control & 3) {
        case 0: events.send(net::event::Data{id, net::Bytes(body, body + n)}); break;
        case 1:
          if (with_senders) {
            auto [tx, rx] = net::make_byte_channel();
            peers.push_back(std::move(rx));
            events.send(net::event::Connected{id, std::move(tx), {}});
          } else {
            events.send(net::event::Connected{0, std::nullopt, {}});
          }
          break;
        case 2: events.send(net::event::Disconnected{id}); break;
        default: step(); break;
      }
    }
    step();
  }
};

}  // namespace bvfuzz
