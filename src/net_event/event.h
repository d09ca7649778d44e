// What the connection workers tell the network step: one NetEvent channel
// per session, fed by the LAN transport's threads and by the web relay's
// session threads alike, so that the step never knows which kind a
// connection is. Also the shared stop flag that ends such workers.
//
// Kept apart from net.h so that the relay (which produces these events)
// builds without the session resource and the game it carries.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "net_event/byte_channel.h"
#include "util/channel.h"

namespace brunvalder::net {

// A stop flag shared by the session and its worker threads.
using StopFlag = std::shared_ptr<std::atomic<bool>>;

// What happens to connections, as the worker threads report it.
namespace event {
// A connection exists; always the first event of its id. The sender is the
// connection's outgoing byte channel when the producer made it (accepted
// clients, relay peers); a client's connection to its host carries none.
struct Connected {
  uint32_t id = 0;
  std::optional<ByteSender> sender;
  std::string address;  // an accepted LAN client's IP address; empty otherwise
};
// One received message, unchanged.
struct Data {
  uint32_t id = 0;
  Bytes bytes;
};
// The connection has ended; its id is never used again in the session.
struct Disconnected {
  uint32_t id = 0;
};
// A connection could not be opened or was lost for good (German text).
struct Failed {
  std::string text;
  bool refused = false;  // the host's address answered that nothing listens on the game port
};
}  // namespace event
using NetEvent = std::variant<event::Connected, event::Data, event::Disconnected, event::Failed>;
using EventSender = Sender<NetEvent>;
using EventReceiver = Receiver<NetEvent>;

}  // namespace brunvalder::net
