// The relay's frames, text replies, exchange request and status texts.
#include <charconv>

#include "relay/detail.h"
#include "relay/relay.h"
#include "util/utf8.h"

namespace brunvalder::relay {

// Turns messages into the bytes of an exchange and the server's answers back into values. Outgoing
// messages are appended to a body by push_data_frame and push_frame, relay_exchange posts that
// body, and split_frames cuts the answer into frames again. The plain-text replies to opening and
// joining go through reply_value and parse_peer_number instead. The functions keep no state
// between calls; the callers hold room, peer and token.
RoomSlot new_room_slot() { return std::make_shared<Shared<std::optional<std::string>>>(); }

// Kind 1 for peer 258 with a three-byte payload gives 01 02 01 03 00 00 00 and then the payload,
// ten bytes in all. split_frames relies on this layout.
void push_frame(Bytes& body, uint8_t kind, uint16_t peer, ByteView payload) {
  const auto n = static_cast<uint32_t>(payload.size());
  body.reserve(body.size() + kFrameHeaderBytes + payload.size());
  body.push_back(kind);
  body.push_back(static_cast<uint8_t>(peer));
  body.push_back(static_cast<uint8_t>(peer >> 8));
  detail::put_u32(body, n);
  body.insert(body.end(), payload.begin(), payload.end());
}

void push_data_frame(Bytes& body, uint16_t peer, ByteView message) {
  // An empty message has no first byte to look at, so it leaves before the snapshot test.
  if (message.empty()) return push_frame(body, 0, peer, message);
  // Read from the plain message, since its first byte is no longer visible once deflated.
  const uint8_t snapshot = message[0] == 3 ? kFrameSnapshot : 0;
  if (message.size() <= kPlainMessageBytes) return push_frame(body, snapshot, peer, message);
  const std::optional<Bytes> packed = deflate_raw(message, 1);
  push_frame(body, snapshot | kFrameDeflated, peer, packed ? ByteView(*packed) : ByteView());
}

std::vector<RelayFrame> split_frames(ByteView body, size_t inflate_budget) {
  std::vector<RelayFrame> frames;
  size_t at = 0;
  // at stays within the body, so the subtraction cannot wrap. Fewer than seven bytes left, as
  // after a reply cut at its size limit, end the splitting.
  while (body.size() - at >= kFrameHeaderBytes) {
    const uint32_t length = detail::get_u32(body, at + 3);
    // Comparing with what is left avoids adding an untested length to at. In a 20-byte body the
    // first frame may hold 13 bytes; a length of 14 stops here.
    if (length > body.size() - at - kFrameHeaderBytes) break;
    RelayFrame f;
    f.kind = body[at];
    f.peer = static_cast<uint16_t>(body[at + 1] | (body[at + 2] << 8));
    const ByteView payload = body.subspan(at + kFrameHeaderBytes, length);
    // Moves on before the payload is inflated, so a continue below drops just this frame and the
    // next is still found.
    at += kFrameHeaderBytes + length;
    if (f.kind & kFrameDeflated) {
      // Only deflated frames need budget; plain ones after this point are still taken.
      if (inflate_budget == 0) continue;
      Inflate how;
      how.max_out = inflate_budget;
      std::optional<Bytes> data = inflate_raw(payload, how);
      if (!data) continue;
      // inflate_raw cuts its output at max_out, so this reaches 0 at the lowest.
      inflate_budget -= data->size();
      f.data = std::move(*data);
    } else {
      f.data.assign(payload.begin(), payload.end());
    }
    frames.push_back(std::move(f));
  }
  return frames;
}

std::string relay_url(std::string_view query) {
  return web::server_base_url() + "/api/relay.php?" + std::string(query);
}

std::string exchange_query(std::string_view room, uint16_t peer, uint32_t wait) {
  // The room is encoded so that characters such as & cannot start another parameter.
  std::string q = "a=io&raum=" + web::percent_encode(room) + "&peer=" + std::to_string(peer);
  if (wait != 0) q += "&wait=" + std::to_string(wait);
  return q;
}

std::optional<std::string> reply_value(std::string_view text, std::string_view key) {
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    // The first = divides the line, so a value may hold more of them: "token = a=b" gives "a=b". A
    // key with nothing after it gives an empty string, not nothing.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (utf8::trim(line.substr(0, eq)) == key) return std::string(utf8::trim(line.substr(eq + 1)));
  }
  return std::nullopt;
}

std::optional<uint16_t> parse_peer_number(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // from_chars stops at the first non-digit and still reports success, so "12ab" would pass as 12
  // without this loop.
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  uint32_t v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // "65536" fails on the range, and a number too long for 32 bits on the error code.
  if (r.ec != std::errc() || v > 65535) return std::nullopt;
  return static_cast<uint16_t>(v);
}

util::Result<std::vector<RelayFrame>> relay_exchange(web::HttpAgent& agent, std::string_view room, uint16_t peer,
                                                     uint32_t wait, std::string_view token, const Bytes& body) {
  using Exchanged = util::Result<std::vector<RelayFrame>>;
  web::HttpRequest r;
  r.method = "POST";
  r.url = relay_url(exchange_query(room, peer, wait));
  r.headers = {{"X-Token", std::string(token)}, {"Content-Type", "application/octet-stream"}};
  r.body.assign(body.begin(), body.end());
  const web::HttpResult reply = agent.fetch(r, web::BodyLimit::cut_at(kMaxReplyBytes));
  // Only a failed request is an error; a reply without one whole frame is a success with an empty
  // list.
  if (!reply.ok()) return Exchanged::fail(web::http_error_text(*reply.failure));
  const std::string& b = reply.reply.body;
  // The view points into reply, which ends with this function; split_frames copies or inflates
  // each payload, so the frames outlive it.
  return Exchanged::ok(split_frames(ByteView(reinterpret_cast<const uint8_t*>(b.data()), b.size())));
}

std::string unreachable_text(std::string_view error) { return "Webserver nicht erreichbar: " + std::string(error); }
std::string retrying_text(std::string_view error) {
  return "Webserver antwortet nicht (" + std::string(error) + ") – versuche weiter …";
}
// The host sends this as a status line, the joiner inside its Failed event.
std::string lost_text(std::string_view error) { return "Verbindung zum Webserver verloren (" + std::string(error) + ")"; }
std::string join_failed_text(std::string_view error) {
  return "Beitritt über den Webserver fehlgeschlagen: " + std::string(error);
}

}  // namespace brunvalder::relay
