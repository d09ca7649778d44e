// The network session resource.
#include "net/net.h"

namespace brunvalder::net {

bool Net::in_game() const { return mode == net_mode::HostGame || mode == net_mode::ClientGame; }

}  // namespace brunvalder::net
