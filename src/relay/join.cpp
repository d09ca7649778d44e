// A joiner's relay session: joins the room, then carries the game's
// messages to the host and the host's messages and delta snapshots back,
// as the one connection (id 0) a client has to its host.
#include "relay/relay.h"
#include "relay/detail.h"

namespace brunvalder::relay {

namespace {

// Runs one joiner's connection: join() obtains the peer number and token, and run() then repeats
// exchanges with the server until the session ends. Each cycle packs a pending acknowledgement and
// the game's queued messages into one body, posts it, and passes the answer through JoinFrames to
// the game as events. run() needs join() to have succeeded, since its requests carry peer_ and
// token_. The snapshots kept in frames_ last from cycle to cycle, because later deltas build on
// them.
class JoinSession {
 public:
  JoinSession(net::EventSender events_tx, net::ByteReceiver outgoing_rx, std::string room, net::StopFlag stop,
              const RelayPace& pace)
      : events_tx_(std::move(events_tx)), outgoing_rx_(std::move(outgoing_rx)), room_(std::move(room)),
        stop_(std::move(stop)), pace_(pace), agent_(pace.agent) {}

  // Peer number and token must both be present, or the game gets Failed. Connected is sent after
  // both are stored; its result is false when the game no longer takes events, and then run() is
  // not entered.
  bool join() {
    web::HttpRequest r;
    r.method = "POST";
    r.url = relay_url("a=join&raum=" + web::percent_encode(room_));
    const web::HttpResult reply = agent_.fetch(r, web::BodyLimit::fail_over(web::kTextReplyCap));
    if (!reply.ok()) {
      events_tx_.send(net::event::Failed{join_failed_text(web::http_error_text(*reply.failure))});
      return false;
    }
    const std::string_view text = web::text_or_empty(reply.reply.body);
    const std::optional<std::string> peer = reply_value(text, "peer");
    std::optional<uint16_t> number = peer ? parse_peer_number(*peer) : std::nullopt;
    std::optional<std::string> token = reply_value(text, "token");
    if (!number || !token) {
      events_tx_.send(net::event::Failed{std::string(kUnexpectedReply)});
      return false;
    }
    peer_ = *number;
    token_ = std::move(*token);
    return events_tx_.send(net::event::Connected{0, std::nullopt, {}});
  }

  void run() {
    for (;;) {
      if (stop_->load()) return leave();
      const auto start = std::chrono::steady_clock::now();
      Bytes body;
      // take_ack empties the slot, so a number is sent in one exchange. Should that exchange fail,
      // the host goes on with the older base it knows until a later acknowledgement arrives.
      if (const std::optional<uint32_t> seq = frames_.take_ack()) {
        Bytes ack;
        detail::put_u32(ack, *seq);
        push_frame(body, kFrameAck, 0, ack);
      }
      for (;;) {
        net::ByteReceiver::Received m = outgoing_rx_.recv_for(std::chrono::milliseconds(0));
        if (m.status == net::ByteReceiver::Status::Waiting) break;
        if (m.status == net::ByteReceiver::Status::Closed) {
          // Messages lost to a full queue: the game must hear that its
          // host connection is gone. A sender the game dropped needs no word.
          if (outgoing_rx_.overflowed()) events_tx_.send(net::event::Disconnected{0});
          return leave();
        }
        push_data_frame(body, 0, m.message);
      }
      util::Result<std::vector<RelayFrame>> r = relay_exchange(agent_, room_, peer_, kJoinWaitMs, token_, body);
      bool quick = false;
      if (!r) {
        // Counts failures in a row; one good exchange sets it back to 0.
        if (++failures_ >= pace_.failures_to_lose) {
          events_tx_.send(net::event::Failed{lost_text(r.error)});
          events_tx_.send(net::event::Disconnected{0});
          return;
        }
        // A failure can come back at once, so it waits out the cycle too instead of hammering the
        // server.
        quick = true;
      } else {
        std::vector<RelayFrame>& frames = *r;
        // The server is asked to hold an empty reply for up to 700 ms. With the default pace, an
        // empty one after 20 ms waits until 120 ms from the start; one after 700 ms, or any reply
        // with frames, leads straight to the next exchange.
        quick = frames.empty() && std::chrono::steady_clock::now() - start < pace_.quick;
        failures_ = 0;
        JoinReply reply = frames_.take(frames);
        for (Bytes& m : reply.messages)
          if (!events_tx_.send(net::event::Data{0, std::move(m)})) return;
        // Checked after the messages are delivered, so what the host sent before leaving still
        // reaches the game.
        if (reply.host_left) {
          events_tx_.send(net::event::Disconnected{0});
          return;
        }
      }
      if (quick) detail::wait_out_cycle(start, pace_, *stop_);
    }
  }

 private:
  void leave() {
    web::HttpRequest r;
    r.method = "POST";
    r.url = relay_url("a=leave&raum=" + web::percent_encode(room_) + "&peer=" + std::to_string(peer_));
    r.headers = {{"X-Token", token_}};
    agent_.send(r);
  }

  net::EventSender events_tx_;
  net::ByteReceiver outgoing_rx_;
  std::string room_;
  net::StopFlag stop_;
  RelayPace pace_;
  web::HttpAgent agent_;
  // 0 is the host's number in frames, so a joiner's requests must wait for the value join()
  // stores.
  uint16_t peer_ = 0;
  std::string token_;
  JoinFrames frames_;
  uint32_t failures_ = 0;
};

}  // namespace

JoinReply JoinFrames::take(std::vector<RelayFrame>& frames) {
  size_t budget = kMaxInflatedBytes;
  // Frames that split_frames inflated have used part of the cap: 10 MiB and 20 MiB leave 34 MiB
  // for deltas. The min stops the unsigned budget from wrapping below zero.
  for (const RelayFrame& f : frames)
    if (f.kind & kFrameDeflated) budget -= std::min(budget, f.data.size());
  JoinReply reply;
  for (RelayFrame& f : frames) {
    if (f.peer != 0) continue;
    if (f.kind & kFrameControl) {
      // Other notices are passed over; "leave" ends the loop, so frames after it are dropped.
      if (!detail::is_text(f.data, "leave")) continue;
      reply.host_left = true;
      break;
    }
    if (f.kind & kFrameDelta) {
      std::optional<DecodedDelta> d = decode_delta(f.data, kept_, budget);
      // An undecodable delta is neither kept nor acknowledged, so the host does not take it as a
      // base.
      if (!d) continue;
      // Cannot wrap, as decode_delta refuses output beyond the budget.
      budget -= d->snapshot.size();
      // The copy for the kept frames must be made before the snapshot is moved into the messages.
      kept_.keep(d->seq, d->snapshot);
      // The last delta decoded wins, so a reply with several brings one acknowledgement.
      pending_ack_ = d->seq;
      reply.messages.push_back(std::move(d->snapshot));
      continue;
    }
    reply.messages.push_back(std::move(f.data));
  }
  return reply;
}

void relay_join_session(net::EventSender events_tx, net::ByteReceiver outgoing_rx, std::string room_id,
                        net::StopFlag stop_flag, RelayPace pace) {
  JoinSession s(std::move(events_tx), std::move(outgoing_rx), std::move(room_id), std::move(stop_flag), pace);
  if (s.join()) s.run();
}

}  // namespace brunvalder::relay
