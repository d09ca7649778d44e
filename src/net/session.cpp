// Session starts, reporting the connection failure until the transports exist.
#include "net/session.h"

#include <arpa/inet.h>

#include <cctype>

namespace brunvalder::net {

namespace {

constexpr std::string_view kNoLan = "LAN-Spiele sind in dieser Version noch nicht verfügbar";
constexpr std::string_view kNoWeb = "Internet-Spiele sind in dieser Version noch nicht verfügbar";

std::string_view trim_ascii(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::string> socket_address_text(std::string_view address, uint16_t port) {
  std::string_view a = trim_ascii(address);
  while (!a.empty() && a.front() == '[') a.remove_prefix(1);
  while (!a.empty() && a.back() == ']') a.remove_suffix(1);
  const std::string text(a);
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return text + ":" + std::to_string(port);
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    char buf[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &v6, buf, sizeof buf);
    return "[" + std::string(buf) + "]:" + std::to_string(port);
  }
  return std::nullopt;
}

void host_lan_game(Net& net, std::string_view /*payload*/) {
  net.shutdown();
  net.local_ip = "unbekannt";
  net.status = "Port " + std::to_string(kGamePort) + " ist belegt (" + std::string(kNoLan) +
               "). Läuft das Spiel schon als Host?";
}

void join_lan_game(Net& net, std::string_view address, uint16_t port) {
  net.shutdown();
  // Host names would need the name service; only addresses are taken.
  const auto target = socket_address_text(address, port);
  if (!target) {
    net.status = "Ungültige Adresse: " + std::string(address);
    return;
  }
  net.status = "Keine Verbindung zu " + *target + ": " + std::string(kNoLan);
}

void join_web_game(Net& net, std::string_view /*room*/) {
  net.shutdown();
  net.status = "Beitritt über den Webserver fehlgeschlagen: " + std::string(kNoWeb);
}

void start_discovery(Net& /*net*/) {}

}  // namespace brunvalder::net
