// The host's relay session: opens a room, then runs exchange cycles that
// carry every joined peer's traffic and turn the server's notices and the
// peers' frames into connection events.
#include <map>
#include <thread>

#include "relay/relay.h"
#include "relay/detail.h"

namespace brunvalder::relay {

namespace {

// The game's LEAVE message: its kind byte alone.
constexpr uint8_t kLeaveMessage = 5;

struct RelayPeer {
  net::ByteReceiver rx;
  KeptFrames kept;
  uint32_t seq = 0;
  uint32_t acked = 0;
};

class HostSession {
 public:
  HostSession(Sender<std::string> status_tx, net::EventSender events_tx, net::StopFlag stop, const RelayPace& pace)
      : status_tx_(std::move(status_tx)), events_tx_(std::move(events_tx)), stop_(std::move(stop)), pace_(pace),
        agent_(pace.agent) {}

  bool open(const RoomSlot& room_slot) {
    web::HttpRequest r;
    r.method = "POST";
    r.url = relay_url("a=open");
    const web::HttpResult reply = agent_.fetch(r, web::BodyLimit::fail_over(web::kTextReplyCap));
    if (!reply.ok()) {
      status(unreachable_text(web::http_error_text(*reply.failure)));
      return false;
    }
    const std::string_view text = web::text_or_empty(reply.reply.body);
    std::optional<std::string> room = reply_value(text, "raum"), token = reply_value(text, "token");
    if (!room || !token) {
      status(std::string(kUnexpectedReply));
      return false;
    }
    room_ = std::move(*room);
    token_ = std::move(*token);
    room_slot->set(room_);
    status(std::string(kRoomOpened));
    return true;
  }

  void run() {
    for (;;) {
      if (stop_->load()) return leave();
      const auto start = std::chrono::steady_clock::now();
      Bytes body;
      send_pass(body);
      util::Result<std::vector<RelayFrame>> r = relay_exchange(agent_, room_, 0, 0, token_, body);
      if (!r) {
        ++failures_;
        if (failures_ == pace_.failures_to_warn) status(retrying_text(r.error));
        if (failures_ >= pace_.failures_to_lose) {
          status(lost_text(r.error));
          for (const auto& [p, peer] : peers_) events_tx_.send(net::event::Disconnected{p + kRelayIdOffset});
          return;
        }
      } else {
        for (RelayFrame& f : *r)
          if (!handle(f)) return;
        // The warning no longer holds once the relay answers again.
        if (failures_ >= pace_.failures_to_warn) status(std::string(kRoomOpened));
        failures_ = 0;
      }
      detail::wait_out_cycle(start, pace_, *stop_);
    }
  }

 private:
  void status(std::string line) { status_tx_.send(std::move(line)); }

  // Everything the game queued for each peer; the newest snapshot as a delta.
  void send_pass(Bytes& body) {
    std::vector<uint16_t> departed;
    for (auto& [p, peer] : peers_) {
      std::optional<Bytes> snapshot;
      for (;;) {
        net::ByteReceiver::Received m = peer.rx.recv_for(std::chrono::milliseconds(0));
        if (m.status == net::ByteReceiver::Status::Waiting) break;
        if (m.status == net::ByteReceiver::Status::Closed) {
          // A queue that overflowed lost messages: the game must hear the
          // peer is gone. A sender the game dropped needs no word.
          // The peer hears it too (LEAVE), or it would wait for a host that left it.
          if (peer.rx.overflowed()) {
            events_tx_.send(net::event::Disconnected{p + kRelayIdOffset});
            push_data_frame(body, p, Bytes{kLeaveMessage});
          }
          departed.push_back(p);
          break;
        }
        if (!m.message.empty() && m.message[0] == 3)
          snapshot = std::move(m.message);
        else
          push_data_frame(body, p, m.message);
      }
      if (snapshot) send_delta(body, p, peer, std::move(*snapshot));
    }
    for (uint16_t p : departed) peers_.erase(p);
  }

  static void send_delta(Bytes& body, uint16_t p, RelayPeer& peer, Bytes snapshot) {
    peer.seq += 1;
    uint32_t base = 0;
    ByteView dictionary;
    if (peer.acked != 0)
      if (const KeptFrame* k = peer.kept.find(peer.acked)) {
        base = peer.acked;
        dictionary = k->snapshot;
      }
    std::optional<Bytes> payload = encode_delta(peer.seq, base, snapshot, dictionary);
    if (!payload) return;
    push_frame(body, kFrameDelta | kFrameSnapshot, p, *payload);
    peer.kept.keep(peer.seq, std::move(snapshot));
  }

  // False when the game no longer takes events: the session ends.
  bool handle(RelayFrame& f) {
    const uint32_t id = f.peer + kRelayIdOffset;
    if (f.kind & kFrameControl) {
      if (detail::is_text(f.data, "join")) {
        auto [tx, rx] = net::make_byte_channel();
        peers_[f.peer] = RelayPeer{std::move(rx), {}, 0, 0};
        return events_tx_.send(net::event::Connected{id, std::move(tx), {}});
      }
      if (detail::is_text(f.data, "leave")) {
        peers_.erase(f.peer);
        events_tx_.send(net::event::Disconnected{id});
      }
      return true;
    }
    const auto it = peers_.find(f.peer);
    if (f.kind & kFrameAck) {
      if (it != peers_.end() && f.data.size() == 4) {
        it->second.acked = std::max(it->second.acked, detail::get_u32(f.data, 0));
      }
      return true;
    }
    if (it == peers_.end()) return true;
    return events_tx_.send(net::event::Data{id, std::move(f.data)});
  }

  void leave() {
    // What the game queued last goes out first: its LEAVE tells the joiners
    // that the host left, where the server's notice only says it is gone.
    Bytes body;
    send_pass(body);
    // Best effort: the room is left below whether or not this got through.
    if (!body.empty()) static_cast<void>(relay_exchange(agent_, room_, 0, 0, token_, body));
    web::HttpRequest r;
    r.method = "POST";
    r.url = relay_url("a=leave&raum=" + web::percent_encode(room_) + "&peer=0");
    r.headers = {{"X-Token", token_}};
    agent_.send(r);
    // The game's lobby keeps no seat for players it can no longer reach.
    for (const auto& [p, peer] : peers_) events_tx_.send(net::event::Disconnected{p + kRelayIdOffset});
  }

  Sender<std::string> status_tx_;
  net::EventSender events_tx_;
  net::StopFlag stop_;
  RelayPace pace_;
  web::HttpAgent agent_;
  std::string room_, token_;
  std::map<uint16_t, RelayPeer> peers_;
  uint32_t failures_ = 0;
};

}  // namespace

void relay_host_session(Sender<std::string> status_tx, net::EventSender events_tx, RoomSlot room_slot,
                        net::StopFlag stop_flag, RelayPace pace) {
  HostSession s(std::move(status_tx), std::move(events_tx), std::move(stop_flag), pace);
  if (s.open(room_slot)) s.run();
}

}  // namespace brunvalder::relay
