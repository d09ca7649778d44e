// POSIX socket helpers.
#include "net/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "util/error_text.h"

namespace brunvalder::net {

// Wraps POSIX sockets for the rest of the network code: Socket owns one descriptor, SocketAddress
// holds an IPv4 or IPv6 address in network byte order, and listen_tcp and connect_tcp return
// either an open socket or an errno value. A moved-from Socket holds -1, so a descriptor has one
// owner and is closed once. read_exact and write_all work on a bare descriptor and carry on
// through partial transfers and interrupted calls until all bytes are through or the connection
// fails.
Socket& Socket::operator=(Socket&& o) noexcept {
  if (this != &o) {
    reset();
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

void Socket::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

SocketAddress SocketAddress::ipv4(uint32_t host_order_address, uint16_t port) {
  SocketAddress a;
  auto* in = reinterpret_cast<sockaddr_in*>(&a.storage);
  // sockaddr fields are in network order, hence the conversions: 0xC0000201 is stored as the bytes
  // 192, 0, 2, 1.
  in->sin_family = AF_INET;
  in->sin_port = htons(port);
  in->sin_addr.s_addr = htonl(host_order_address);
  a.length = sizeof(sockaddr_in);
  return a;
}

std::optional<SocketAddress> SocketAddress::parse_ip(std::string_view text, uint16_t port) {
  // inet_pton needs a terminated string, which a string_view does not promise.
  const std::string s(text);
  SocketAddress a;
  in_addr v4{};
  if (inet_pton(AF_INET, s.c_str(), &v4) == 1) {
    auto* in = reinterpret_cast<sockaddr_in*>(&a.storage);
    in->sin_family = AF_INET;
    in->sin_port = htons(port);
    in->sin_addr = v4;
    a.length = sizeof(sockaddr_in);
    return a;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, s.c_str(), &v6) == 1) {
    auto* in = reinterpret_cast<sockaddr_in6*>(&a.storage);
    in->sin6_family = AF_INET6;
    in->sin6_port = htons(port);
    in->sin6_addr = v6;
    in->sin6_flowinfo = 0;
    in->sin6_scope_id = 0;
    a.length = sizeof(sockaddr_in6);
    return a;
  }
  return std::nullopt;
}

std::optional<SocketAddress> SocketAddress::resolve(const std::string& host, uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type getaddrinfo may list the same address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) return std::nullopt;
  std::optional<SocketAddress> out;
  // The loop stops at the first IPv4 or IPv6 entry that fits the storage, keeping the resolver's
  // order of preference.
  for (const addrinfo* ai = found; ai && !out; ai = ai->ai_next) {
    if ((ai->ai_family != AF_INET && ai->ai_family != AF_INET6) ||
        ai->ai_addrlen > sizeof(sockaddr_storage))
      continue;
    SocketAddress a;
    std::memcpy(&a.storage, ai->ai_addr, ai->ai_addrlen);
    a.length = ai->ai_addrlen;
    out = a;
  }
  freeaddrinfo(found);
  return out;
}

uint16_t SocketAddress::port() const {
  if (storage.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
  return ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
}

std::string SocketAddress::ip_text() const {
  // Sized for the longer IPv6 form and zeroed, so a failed conversion yields an empty string.
  char buf[INET6_ADDRSTRLEN] = {};
  if (storage.ss_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_addr, buf, sizeof buf);
  else
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&storage)->sin_addr, buf, sizeof buf);
  return buf;
}

std::string SocketAddress::text() const {
  const std::string port_text = std::to_string(port());
  // The brackets keep the port apart from the address's own colons: ::1 with port 80 gives
  // "[::1]:80".
  if (storage.ss_family == AF_INET6) return "[" + ip_text() + "]:" + port_text;
  return ip_text() + ":" + port_text;
}

std::string error_text(int error) { return system_error_text(error); }

Opened listen_tcp(const SocketAddress& address, int backlog) {
  Socket s(::socket(address.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!s) return {Socket(), errno};
  const int on = 1;
  // Allows binding again while old connections on the port are in TIME_WAIT; on Linux a port with
  // an active listener still gives EADDRINUSE.
  setsockopt(s.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // errno is copied into the result before s is destroyed, so closing the descriptor cannot change
  // the reported error.
  if (::bind(s.fd(), address.addr(), address.length) != 0 || ::listen(s.fd(), backlog) != 0)
    return {Socket(), errno};
  return {std::move(s), 0};
}

Opened connect_tcp(const SocketAddress& address, int timeout_ms) {
  // Non-blocking so that connect returns at once and the poll below can bound the wait by
  // timeout_ms.
  Socket s(::socket(address.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!s) return {Socket(), errno};
  if (::connect(s.fd(), address.addr(), address.length) != 0) {
    if (errno != EINPROGRESS) return {Socket(), errno};
    pollfd p{s.fd(), POLLOUT, 0};
    int r;
    do r = ::poll(&p, 1, timeout_ms);
    while (r < 0 && errno == EINTR);
    if (r == 0) return {Socket(), ETIMEDOUT};
    if (r < 0) return {Socket(), errno};
    int err = 0;
    socklen_t len = sizeof err;
    // A socket also becomes writable when its connection attempt fails; SO_ERROR tells the two
    // apart, for example with ECONNREFUSED.
    if (getsockopt(s.fd(), SOL_SOCKET, SO_ERROR, &err, &len) != 0) return {Socket(), errno};
    if (err != 0) return {Socket(), err};
  }
  // Back to blocking: the reader blocks in its reads.
  const int flags = fcntl(s.fd(), F_GETFL);
  if (flags >= 0) fcntl(s.fd(), F_SETFL, flags & ~O_NONBLOCK);
  return {std::move(s), 0};
}

uint16_t local_port(int fd) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  // For a socket bound to port 0 this yields the port the kernel picked.
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return 0;
  SocketAddress a;
  a.storage = ss;
  a.length = len;
  return a.port();
}

bool read_exact(int fd, uint8_t* data, size_t n) {
  while (n > 0) {
    // TCP keeps no message boundaries: 10 bytes may arrive as 4 and then 6, taking n from 10 to 6
    // to 0. A return of 0 means the peer closed, which fails even midway.
    const ssize_t r = ::recv(fd, data, n, 0);
    if (r > 0) {
      data += r;
      n -= static_cast<size_t>(r);
    } else if (r == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

bool write_all(int fd, const uint8_t* data, size_t n, int slice_ms,
               const std::function<bool()>& give_up, int max_stall_ms) {
  auto progress = std::chrono::steady_clock::now();
  while (n > 0) {
    // Non-blocking per call: the reader shares the open connection and must
    // stay blocking.
    const ssize_t w = ::send(fd, data, n, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (w > 0) {
      data += w;
      n -= static_cast<size_t>(w);
      // The stall limit counts from the last accepted bytes, so a slow peer that keeps reading is
      // not cut off.
      progress = std::chrono::steady_clock::now();
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    // Reached only when the send buffer is full, so give_up is asked about once per slice_ms
    // during a stall and not at all while data flows.
    if (give_up && give_up()) return false;
    if (max_stall_ms > 0 && std::chrono::steady_clock::now() - progress > std::chrono::milliseconds(max_stall_ms))
      return false;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, slice_ms) < 0 && errno != EINTR) return false;
    if (p.revents & (POLLERR | POLLNVAL)) return false;
  }
  return true;
}

}  // namespace brunvalder::net
