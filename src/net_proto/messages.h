// The game protocol between a host and its clients: the message record
// `NetMsg`, its encoding (`encode_message`) and its decoding
// (`decode_message`). One message is one frame body; it carries no length
// of its own. A body that cannot be read whole is dropped whole.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "net_proto/lobby.h"
#include "net_proto/snapshot.h"
#include "net_proto/wire.h"
#include "sim/commands.h"

namespace brunvalder::net {

// The version byte a JOIN must carry.
inline constexpr uint8_t PROTOCOL_VERSION = 17;
// At most this many players (START) or slots (LOBBY) are read.
inline constexpr size_t kMaxLobbyEntries = 8;

// Wire kinds: byte 0 of every message.
namespace wire {
inline constexpr uint8_t Join = 1, Start = 2, Snapshot = 3, Command = 4, Leave = 5, Chat = 6,
                         Lobby = 7, LobbyChoice = 8;
}

namespace msg {
// Client to host: the first message on a new connection.
struct Join {
  uint8_t version = PROTOCOL_VERSION;  // another version: faction and name are not read
  Faction faction = 0;
  std::string name;
  friend bool operator==(const Join&, const Join&) = default;
};
// Host to client: the game starts.
struct Start {
  uint8_t player = 0;  // the receiver's player index
  std::vector<LobbyPlayer> players;
  std::string map_text;  // the map in the map-file format
  friend bool operator==(const Start&, const Start&) = default;
};
// Host to client: the slot table changed.
struct Lobby {
  uint8_t own_slot = 0;  // the receiver's slot
  std::vector<LobbySlot> slots;  // connections are never sent
  std::string map_text;          // see lobby_map_text
  friend bool operator==(const Lobby&, const Lobby&) = default;
};
// Client to host: its faction and team in the lobby.
struct LobbyChoice {
  Faction faction = 0;
  uint8_t team = 0;  // any value; the host clamps it
  friend bool operator==(const LobbyChoice&, const LobbyChoice&) = default;
};
struct Leave {
  friend bool operator==(const Leave&, const Leave&) = default;
};
struct Chat {
  std::string sender;
  std::string text;
  friend bool operator==(const Chat&, const Chat&) = default;
};

// A snapshot held on the heap, so that the other messages stay small;
// copies copy the snapshot.
class SnapshotBox {
 public:
  SnapshotBox() : p_(std::make_unique<net::Snapshot>()) {}
  explicit SnapshotBox(net::Snapshot s) : p_(std::make_unique<net::Snapshot>(std::move(s))) {}
  SnapshotBox(const SnapshotBox& o) : p_(std::make_unique<net::Snapshot>(*o.p_)) {}
  SnapshotBox(SnapshotBox&&) noexcept = default;
  SnapshotBox& operator=(const SnapshotBox& o) {
    if (this != &o) p_ = std::make_unique<net::Snapshot>(*o.p_);
    return *this;
  }
  SnapshotBox& operator=(SnapshotBox&&) noexcept = default;

  // Every box holds a snapshot, except one that was moved from.
  net::Snapshot& operator*() const { return *p_; }
  net::Snapshot* operator->() const { return p_.get(); }
  // Hands the snapshot over without copying it.
  net::Snapshot take() && { return std::move(*p_); }

  friend bool operator==(const SnapshotBox& a, const SnapshotBox& b) {
    return a.p_ && b.p_ ? *a.p_ == *b.p_ : a.p_ == b.p_;
  }

 private:
  std::unique_ptr<net::Snapshot> p_;
};
}  // namespace msg

// Variants in this order; the wire kinds follow another order (kWireKind).
using NetMsg = std::variant<msg::Join, msg::Start, msg::Lobby, msg::LobbyChoice, msg::SnapshotBox,
                            Command, msg::Leave, msg::Chat>;

inline constexpr std::array<uint8_t, 8> kWireKind = {wire::Join,        wire::Start,
                                                     wire::Lobby,       wire::LobbyChoice,
                                                     wire::Snapshot,    wire::Command,
                                                     wire::Leave,       wire::Chat};
static_assert(kWireKind.size() == std::variant_size_v<NetMsg>);

// The message's bytes: its wire kind, then its fields. Never fails.
Bytes encode_message(const NetMsg& m);
// Appends a COMMAND's fields after its kind byte: sub-kind, then payload.
void push_command(Bytes& out, const Command& c);

// The message in a frame body, or none when the body is empty, of an unknown
// kind or cannot be read whole. Bytes after the last field are ignored. A
// START without players is dropped too: no game can start from it.
std::optional<NetMsg> decode_message(std::span<const uint8_t> body);
// Reads a COMMAND from its sub-kind byte on.
std::optional<Command> decode_command(MsgReader& r);

}  // namespace brunvalder::net
