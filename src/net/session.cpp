// Session starts: host, join, internet join, LAN search.
#include "net/session.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include "net/discovery.h"
#include "net/socket.h"
#include "net/transport.h"
#include "relay/relay.h"
#include "util/utf8.h"

namespace brunvalder::net {

namespace {

// Starts sessions by pairing detached worker threads with the channel ends and stop flags that Net
// keeps. The host and join functions first call shutdown, then prepare what the worker needs,
// spawn it and only then fill in Net, so a failed start leaves it Offline with a status text
// giving the reason. start_discovery follows the same order but ends just the previous search, so
// a session can go on beside it.
constexpr std::string_view kNoAddress = "unbekannt";
// Any address beyond the LAN routes through the default gateway; connecting
// a UDP socket to it sends nothing. A documentation address (TEST-NET-1).
constexpr uint32_t kProbeTarget = 0xC0000201u;  // 192.0.2.1
constexpr uint16_t kProbePort = 80;
// A lobby closed a moment ago still holds the port until its accept thread
// sees the stop flag (a tenth of a second).
constexpr auto kPortHandover = std::chrono::milliseconds(300);

// The typed address without blanks around it and without square brackets.
std::string_view bare_address(std::string_view address) {
  // Blanks go first, then brackets, so " [::1] " becomes "::1". The result is a view into the
  // caller's text and must not outlive it.
  std::string_view a = utf8::trim(address);
  while (!a.empty() && a.front() == '[') a.remove_prefix(1);
  while (!a.empty() && a.back() == ']') a.remove_suffix(1);
  return a;
}

Opened open_game_port() {
  const SocketAddress any = SocketAddress::ipv4(INADDR_ANY, kGamePort);
  Opened o = listen_tcp(any);
  const auto until = std::chrono::steady_clock::now() + kPortHandover;
  // Retrying makes sense only while a listener of this program is still counted as live; a port
  // held by another program fails at once. If the old accept thread lets go after 100 ms, one of
  // the next 20 ms retries succeeds.
  while (!o.socket && o.error == EADDRINUSE && live_listeners() > 0 &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    o = listen_tcp(any);
  }
  return o;
}

// Starts a detached thread; false when the system refuses one.
template <class F, class... A>
bool spawn(F&& f, A&&... args) {
  try {
    // std::thread keeps its own copies of the arguments, so the detached thread does not depend on
    // the caller's locals.
    std::thread(std::forward<F>(f), std::forward<A>(args)...).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace

std::string probe_local_ip() {
  Socket s(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!s) return std::string(kNoAddress);
  const SocketAddress any = SocketAddress::ipv4(INADDR_ANY, 0);
  const SocketAddress target = SocketAddress::ipv4(kProbeTarget, kProbePort);
  // Connecting a datagram socket makes the kernel choose a route and with it the local address,
  // which getsockname then reads. Without a route connect fails and the placeholder text is
  // returned.
  if (::bind(s.fd(), any.addr(), any.length) != 0 || ::connect(s.fd(), target.addr(), target.length) != 0)
    return std::string(kNoAddress);
  SocketAddress local;
  // getsockname reads this as the room available and overwrites it with the real address size.
  local.length = sizeof local.storage;
  if (getsockname(s.fd(), reinterpret_cast<sockaddr*>(&local.storage), &local.length) != 0)
    return std::string(kNoAddress);
  return local.ip_text();
}

std::optional<std::string> socket_address_text(std::string_view address, uint16_t port) {
  const auto a = SocketAddress::parse_ip(bare_address(address), port);
  if (!a) return std::nullopt;
  return a->text();
}

void host_lan_game(Net& net, std::string_view payload) {
  net.shutdown();
  net.local_ip = probe_local_ip();
  Opened port = open_game_port();
  if (!port.socket) {
    net.status = "Port " + std::to_string(kGamePort) + " ist belegt (" + error_text(port.error) +
                 "). Läuft das Spiel schon als Host?";
    return;
  }
  auto [events_tx, events_rx] = make_channel<NetEvent>();
  StopFlag stop = new_stop_flag();
  // events_tx and stop are passed as copies because Net keeps its own: its sender holds the event
  // channel open, and its flag shares the atomic the thread watches.
  if (!spawn(accept_loop, std::move(port.socket), events_tx, stop, HeldListener())) {
    net.status = "Die Lobby konnte nicht geöffnet werden.";
    return;
  }
  if (!spawn(announce_loop, beacon_text(payload), stop, kDiscoveryPort)) {
    // Without beacons the lobby is still reachable by its address.
  }
  net.events = std::move(events_rx);
  net.event_tx = std::move(events_tx);
  net.listener_stop = std::move(stop);
  net.mode = net_mode::HostLobby;
  net.status = "Lobby offen – Mitspieler können beitreten.  Deine IP: " + net.local_ip;
}

std::optional<SocketAddress> join_address(std::string_view address, uint16_t port, ResolveName resolve) {
  const std::string_view bare = bare_address(address);
  if (std::optional<SocketAddress> ip = SocketAddress::parse_ip(bare, port)) return ip;
  // "192.168.1" fails parse_ip but consists of digits and full stops, so it ends here without
  // reaching resolve.
  const bool numeric = std::all_of(bare.begin(), bare.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
  if (bare.empty() || numeric) return std::nullopt;
  return resolve(std::string(bare), port);
}

void join_lan_game(Net& net, std::string_view address, uint16_t port) {
  net.shutdown();
  const std::optional<SocketAddress> target = join_address(address, port);
  if (!target) {
    net.status = "Ungültige Adresse: " + std::string(address);
    return;
  }
  auto [events_tx, events_rx] = make_channel<NetEvent>();
  auto [bytes_tx, bytes_rx] = make_byte_channel();
  if (!spawn(connect_to_host, *target, std::move(events_tx), std::move(bytes_rx))) {
    // spawn reports only success or failure; EAGAIN is the code the system gives when it cannot
    // create another thread.
    net.status = "Keine Verbindung zu " + target->text() + ": " + error_text(EAGAIN);
    return;
  }
  // No stop flag is kept for a LAN join: shutdown ends it by dropping this sender and the event
  // receiver.
  net.host_conn = std::move(bytes_tx);
  net.events = std::move(events_rx);
  net.join_ip = target->ip_text();
  net.mode = net_mode::ClientLobby;
  net.status = "Verbinde mit " + target->text() + " …";
}

void join_web_game(Net& net, std::string_view room) {
  net.shutdown();
  auto [events_tx, events_rx] = make_channel<NetEvent>();
  auto [bytes_tx, bytes_rx] = make_byte_channel();
  StopFlag stop = new_stop_flag();
  if (!spawn(relay::relay_join_session, std::move(events_tx), std::move(bytes_rx), std::string(room), stop,
             relay::RelayPace{})) {
    net.status = relay::join_failed_text(error_text(EAGAIN));
    return;
  }
  net.relay_join_stop = std::move(stop);
  // A relay session has no LAN host address, so the one from an earlier join must not linger.
  net.join_ip.clear();
  net.host_conn = std::move(bytes_tx);
  net.events = std::move(events_rx);
  net.mode = net_mode::ClientLobby;
  net.status = "Verbinde über den Webserver …";
}

void start_discovery(Net& net) {
  net.stop_discovery();
  auto [found_tx, found_rx] = make_channel<Beacon>();
  StopFlag stop = new_stop_flag();
  // On failure both channel ends die with this scope, and Net stays as stop_discovery left it,
  // with no search running.
  if (!spawn(discovery_loop, std::move(found_tx), stop, kDiscoveryPort)) return;
  net.discovery_rx = std::move(found_rx);
  net.discovery_stop = std::move(stop);
}

}  // namespace brunvalder::net
