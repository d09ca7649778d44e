// Beacons: sending, listening and the list of found games.
#include "net/discovery.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "chat/chat.h"
#include "net/socket.h"
#include "util/utf8.h"

namespace brunvalder::net {

namespace {

constexpr auto kBeaconInterval = std::chrono::milliseconds(800);
constexpr auto kStopCheck = std::chrono::milliseconds(100);
constexpr int kReceiveTimeoutMs = 400;

// Bytes as text, every invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::span<const uint8_t> bytes) {
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (utf8::valid(raw)) return std::string(raw);
  return utf8::encode(utf8::decode(raw));
}

}  // namespace

std::string beacon_text(std::string_view payload) {
  return std::string(kBeaconMagic) + "|" + std::string(payload);
}

std::optional<std::string> beacon_payload(std::span<const uint8_t> datagram) {
  if (datagram.size() > kMaxBeaconBytes) return std::nullopt;
  const std::string text = lossy_utf8(datagram);
  if (text.size() < kBeaconMagic.size() || !text.starts_with(kBeaconMagic)) return std::nullopt;
  if (text.size() > kBeaconMagic.size() && text[kBeaconMagic.size()] == '|')
    // Shown in the list: cleaned like a chat name, so it stays one line.
    return chat::clean_chat_text(std::string_view(text).substr(kBeaconMagic.size() + 1), kMaxBeaconBytes);
  return std::string();
}

void announce_loop(std::string datagram, StopFlag stop_flag, uint16_t port) {
  Socket s(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!s) return;
  const SocketAddress any = SocketAddress::ipv4(INADDR_ANY, 0);
  if (::bind(s.fd(), any.addr(), any.length) != 0) return;
  const int on = 1;
  setsockopt(s.fd(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  const SocketAddress to = SocketAddress::ipv4(INADDR_BROADCAST, port);
  while (!stop_flag->load()) {
    ::sendto(s.fd(), datagram.data(), datagram.size(), MSG_NOSIGNAL, to.addr(), to.length);
    // Sleep in slices so a stopped lobby's thread goes soon.
    for (auto slept = std::chrono::milliseconds(0); slept < kBeaconInterval && !stop_flag->load();
         slept += kStopCheck)
      std::this_thread::sleep_for(kStopCheck);
  }
}

void discovery_loop(Sender<Beacon> found_tx, StopFlag stop_flag, uint16_t port) {
  Socket s(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!s) return;
  // A new search may start while the previous listener still waits out its
  // receive time-out; both may hold the port, and broadcasts reach both.
  const int on = 1;
  setsockopt(s.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const SocketAddress at = SocketAddress::ipv4(INADDR_ANY, port);
  if (::bind(s.fd(), at.addr(), at.length) != 0) return;
  timeval tv{0, kReceiveTimeoutMs * 1000};
  setsockopt(s.fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);

  uint8_t buf[kMaxBeaconBytes];
  while (!stop_flag->load()) {
    sockaddr_storage from{};
    socklen_t from_len = sizeof from;
    // MSG_TRUNC reports the datagram's whole length, so a longer one is
    // recognised and dropped.
    const ssize_t n = ::recvfrom(s.fd(), buf, sizeof buf, MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&from), &from_len);
    if (n < 0 || static_cast<size_t>(n) > kMaxBeaconBytes) continue;
    auto payload = beacon_payload(std::span<const uint8_t>(buf, static_cast<size_t>(n)));
    if (!payload) continue;
    SocketAddress sender;
    sender.storage = from;
    sender.length = from_len;
    if (!found_tx.send(Beacon{sender.ip_text(), std::move(*payload)})) break;
  }
}

void update_found_games(std::vector<FoundGame>& found, const std::vector<Beacon>& beacons, float now) {
  for (const Beacon& b : beacons) {
    auto it = std::find_if(found.begin(), found.end(), [&](const FoundGame& g) { return g.ip == b.first; });
    if (it != found.end()) {
      it->payload = b.second;
      it->seen = now;
    } else {
      found.push_back({b.first, b.second, now});
    }
  }
  std::erase_if(found, [now](const FoundGame& g) { return !(now - g.seen < kFoundGameLifetime); });
}

}  // namespace brunvalder::net
