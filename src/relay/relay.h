// The web relay: internet games travel through "/api/relay.php" on the
// program's web server, so that no player has to accept connections. The
// host opens a room, joiners join it, and every participant then polls the
// relay with exchange requests whose bodies are concatenated frames:
//
//   kind u8 | peer u16 LE | length u32 LE | payload
//
// Game messages travel inside data frames (deflated when long), snapshots
// from host to joiner as deltas against one the joiner acknowledged.
//
// The two session threads turn relay peers into ordinary connections: the
// host session reports each joined peer on the session's NetEvent channel
// with id peer + kRelayIdOffset and takes its messages from a per-peer byte
// channel; the join session looks to a client exactly like its TCP
// connection to the host (id 0).
//
// Headless: zlib, libcurl (through the web agents) and threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net_event/event.h"
#include "util/channel.h"
#include "util/result.h"
#include "util/shared.h"
#include "web/web.h"

namespace brunvalder::relay {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// Kind bits of a frame.
inline constexpr uint8_t kFrameSnapshot = 1;   // the payload carries a snapshot message
inline constexpr uint8_t kFrameDeflated = 2;   // the payload is the message, raw deflated
inline constexpr uint8_t kFrameDelta = 4;      // seq, base, snapshot deflated against the base
inline constexpr uint8_t kFrameAck = 8;        // the newest snapshot seq the joiner decoded
inline constexpr uint8_t kFrameControl = 128;  // the server's "join" / "leave" notice

// Relay peers are connection ids peer + this on the host.
inline constexpr uint32_t kRelayIdOffset = 100000;

inline constexpr size_t kFrameHeaderBytes = 7;
// Messages up to this long travel uncompressed.
inline constexpr size_t kPlainMessageBytes = 200;
// An exchange reply is read up to this much.
inline constexpr size_t kMaxReplyBytes = size_t{32} << 20;
// One inflated payload, and all the payloads inflated from one reply together.
inline constexpr size_t kMaxInflatedBytes = size_t{64} << 20;
// Snapshots kept per peer as delta bases.
inline constexpr size_t kMaxKeptFrames = 64;
// The tail of a base snapshot that serves as preset dictionary.
inline constexpr size_t kDictionaryBytes = 32768;
// The wait value a joiner asks the server to hold its exchange for.
inline constexpr uint32_t kJoinWaitMs = 700;

// One received frame: peer (the sender, or whom a notice is about), kind
// as received, and the payload, inflated when it came deflated.
struct RelayFrame {
  uint16_t peer = 0;
  uint8_t kind = 0;
  Bytes data;
  friend bool operator==(const RelayFrame&, const RelayFrame&) = default;
};

// The room id, once the host session opened the room; shared with the
// listing thread, which announces it.
using RoomSlot = std::shared_ptr<Shared<std::optional<std::string>>>;
RoomSlot new_room_slot();

// ---- Frames ------------------------------------------------------------------

// Appends one frame with the payload unchanged.
void push_frame(Bytes& body, uint8_t kind, uint16_t peer, ByteView payload);
// Appends one frame carrying a game message: unchanged up to 200 bytes,
// deflated (level 1) beyond; the snapshot bit set when it begins with 3.
void push_data_frame(Bytes& body, uint16_t peer, ByteView message);

// The frames of a reply body, in order. Splitting stops at a frame that
// does not fit; a deflated payload that is corrupt is skipped, one that
// ends early gives what it held. Inflated output stops at `inflate_budget`
// bytes for the whole body: a payload cut there keeps what fitted, and
// later deflated payloads are dropped.
std::vector<RelayFrame> split_frames(ByteView body, size_t inflate_budget = kMaxInflatedBytes);

// ---- Deflate -------------------------------------------------------------------

// One raw deflate stream (no zlib or gzip wrapper), 15-bit window, memory
// level 8, default strategy, after presetting the dictionary's last 32 KiB.
// Nothing when zlib fails.
std::optional<Bytes> deflate_raw(ByteView data, int level, ByteView dictionary = {});

struct Inflate {
  ByteView dictionary;            // preset before the stream, its last 32 KiB
  size_t max_out = kMaxInflatedBytes;
  bool need_end = false;          // a stream without its final block is broken
  bool cut_over_max = true;       // over max_out: keep what fitted (else broken)
};
// The inflated bytes; nothing for corrupt data (and for what `how` calls
// broken).
std::optional<Bytes> inflate_raw(ByteView data, const Inflate& how = {});

// ---- Delta snapshots --------------------------------------------------------------

// A snapshot sent (host) or decoded (joiner) that can serve as a delta base.
struct KeptFrame {
  uint32_t seq = 0;
  Bytes snapshot;
};

// At most 64 kept frames, oldest first.
class KeptFrames {
 public:
  void keep(uint32_t seq, Bytes snapshot);
  // The oldest frame with this sequence number.
  const KeptFrame* find(uint32_t seq) const;
  void clear() { frames_.clear(); }
  size_t size() const { return frames_.size(); }

 private:
  std::deque<KeptFrame> frames_;
};

// The payload of a delta frame: seq, base (0: none), the snapshot deflated
// at level 9 against the base's snapshot. Nothing when zlib fails.
std::optional<Bytes> encode_delta(uint32_t seq, uint32_t base, ByteView snapshot, ByteView base_snapshot);

struct DecodedDelta {
  uint32_t seq = 0;
  Bytes snapshot;
};
// A delta payload against the kept bases; nothing when it is too short,
// its base is not kept, the stream is broken or its output passes
// `max_out` (at most 64 MiB).
std::optional<DecodedDelta> decode_delta(ByteView payload, const KeptFrames& kept,
                                         size_t max_out = kMaxInflatedBytes);

// What a joiner makes of the frames of one exchange reply: the host's
// messages, delta snapshots decoded against the kept bases, in order, up to
// the host's "leave". Deltas inflate within what the reply's deflated frames
// left of the one cap for all payloads inflated from a reply.
struct JoinReply {
  std::vector<Bytes> messages;
  bool host_left = false;
};
class JoinFrames {
 public:
  JoinReply take(std::vector<RelayFrame>& frames);
  // The newest snapshot seq decoded since the last call, to acknowledge.
  std::optional<uint32_t> take_ack() { return std::exchange(pending_ack_, std::nullopt); }
  const KeptFrames& kept() const { return kept_; }

 private:
  KeptFrames kept_;
  std::optional<uint32_t> pending_ack_;
};

// ---- Requests ---------------------------------------------------------------------

// "{server}/api/relay.php?{query}".
std::string relay_url(std::string_view query);
// "a=io&raum={room}&peer={peer}", with "&wait={wait}" unless wait is 0.
std::string exchange_query(std::string_view room, uint16_t peer, uint32_t wait);

// The value of the first "key = value" line whose trimmed key is `key`.
std::optional<std::string> reply_value(std::string_view text, std::string_view key);
// A peer number: an optional "+", then digits, at most 65535.
std::optional<uint16_t> parse_peer_number(std::string_view text);

// One exchange: POST the body with the token, read at most 32 MiB of reply.
// The frames a participant received, or the error text of a failed exchange.
util::Result<std::vector<RelayFrame>> relay_exchange(web::HttpAgent& agent, std::string_view room, uint16_t peer, uint32_t wait,
                              std::string_view token, const Bytes& body);

// ---- Sessions ---------------------------------------------------------------------

// Timings of the session threads (tests shorten the agent's time-outs).
struct RelayPace {
  web::AgentLimits agent = web::kRelayAgent;
  std::chrono::milliseconds cycle{120};  // the shortest exchange cycle
  std::chrono::milliseconds quick{60};   // a joiner's empty reply quicker than this waits out the cycle
  std::chrono::milliseconds step{10};    // the stop flag is looked at between sleeps this long
  uint32_t failures_to_warn = 3;         // host: the warning line on this failure in a row
  uint32_t failures_to_lose = 26;        // the session ends on this failure in a row
};

// Status lines of the host session.
inline constexpr std::string_view kRoomOpened = "Raum auf dem Webserver eröffnet";
inline constexpr std::string_view kUnexpectedReply = "Webserver: unerwartete Antwort";
std::string unreachable_text(std::string_view error);   // the open request failed
std::string retrying_text(std::string_view error);      // the third failure in a row
std::string lost_text(std::string_view error);          // the session gave up
std::string join_failed_text(std::string_view error);   // joiner: the join request failed

// Thread body of the host: opens a room, publishes its id in `room_slot`,
// then carries the peers' traffic until `stop_flag` is set.
void relay_host_session(Sender<std::string> status_tx, net::EventSender events_tx, RoomSlot room_slot,
                        net::StopFlag stop_flag, RelayPace pace = {});

// Thread body of a joiner: joins the room and carries the game's messages
// to the host and the host's to the game (id 0) until `stop_flag` is set,
// the game drops the outgoing channel's sender, or the host leaves.
void relay_join_session(net::EventSender events_tx, net::ByteReceiver outgoing_rx, std::string room_id,
                        net::StopFlag stop_flag, RelayPace pace = {});

}  // namespace brunvalder::relay
