// What becomes of a sent chat line: a line beginning with "/" is a console
// command (refused when the console is off or on a network client in game),
// any other line is chat for the other players. Also the other direction:
// chat received from the network, and the sender names the host reserves.
// Headless.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chat.h"
#include "chat/names.h"
#include "settings/settings.h"
#include "sim/sim.h"

namespace brunvalder::chat {

// A chat message for the other players of a network game.
struct OutgoingChat {
  std::string sender;
  std::string text;
  friend bool operator==(const OutgoingChat&, const OutgoingChat&) = default;
};

// Chat waiting for the network step, which sends each message (as host to
// every player, as client to the host) and empties the list every frame.
struct ChatOutbox {
  std::vector<OutgoingChat> pending;
};

// The sender of command replies a host passes on, and of the host's notices.
inline constexpr std::string_view kAdminSender = "Admin";
inline constexpr std::string_view kHostSender = "Host";

// Handles one sent line (already trimmed, never empty). A host's chat goes
// out under its name as peer_chat_sender gives it for slot 0. `net_mode` is the
// session's mode (brunvalder::net_mode); (cam_x, cam_z) the camera focus.
void submit_chat_line(std::string_view text, ChatState& chat, GameRes& game, settings::Settings& settings,
                      uint8_t net_mode, float cam_x, float cam_z, ChatOutbox& outbox);

// Posts chat that arrived from the network as "{sender}: {text}": from
// "Host" or "Admin" in the notice colour, from anyone else in the peer
// colour. Control characters are dropped and the message is cut to the
// length a player can type, so a message can never show as a second line.
void post_received_chat(ChatState& chat, std::string_view sender, std::string_view text);

}  // namespace brunvalder::chat
