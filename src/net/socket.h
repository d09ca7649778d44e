// Thin POSIX socket helpers for the LAN transport: an owning descriptor,
// socket addresses with their text form, TCP listen and connect with a
// time-out, and whole reads and writes. Errors come back as errno values;
// `error_text` turns one into words for the player.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brunvalder::net {

// An owned socket descriptor, closed when dropped.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  Socket(Socket&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Socket& operator=(Socket&& o) noexcept;
  ~Socket() { reset(); }

  int fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset();

 private:
  int fd_ = -1;
};

// An IPv4 or IPv6 socket address.
struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;

  static SocketAddress ipv4(uint32_t host_order_address, uint16_t port);
  static SocketAddress loopback(uint16_t port) { return ipv4(0x7f000001u, port); }
  // The address when `text` is, as a whole, an IPv4 address in dotted
  // decimal form or an IPv6 address in its standard form.
  static std::optional<SocketAddress> parse_ip(std::string_view text, uint16_t port);
  // The first address the system's name resolution gives for `host`.
  static std::optional<SocketAddress> resolve(const std::string& host, uint16_t port);

  const sockaddr* addr() const { return reinterpret_cast<const sockaddr*>(&storage); }
  uint16_t port() const;
  // "1.2.3.4", or the IPv6 address in its standard text form.
  std::string ip_text() const;
  // "1.2.3.4:47820", or "[::1]:47820".
  std::string text() const;
};

// German words for an errno value (the system's own text goes to the log).
std::string error_text(int error);

struct Opened {
  Socket socket;
  int error = 0;  // errno when the socket is empty
};

// A TCP listener on `address` (SO_REUSEADDR set, so a port in TIME_WAIT can
// be taken again; a port that another socket listens on still fails).
Opened listen_tcp(const SocketAddress& address, int backlog = 16);
// A TCP connection, given up after `timeout_ms` (ETIMEDOUT).
Opened connect_tcp(const SocketAddress& address, int timeout_ms);
// The local port a bound socket got.
uint16_t local_port(int fd);

// Reads exactly n bytes; false on end of stream or an error.
bool read_exact(int fd, uint8_t* data, size_t n);
// Writes all n bytes. Waits for the socket in slices of `slice_ms` and asks
// `give_up` between them; false on an error, when it says so, or when no
// byte could be written for `max_stall_ms` (0: no such limit).
bool write_all(int fd, const uint8_t* data, size_t n, int slice_ms,
               const std::function<bool()>& give_up, int max_stall_ms = 0);

}  // namespace brunvalder::net
