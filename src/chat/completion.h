// Tab completion of console commands: completes the last word of a line
// that begins with "/" from the words the command runner understands, and
// cycles through several matches on further presses. Headless.
#pragma once

#include "chat/chat.h"

namespace brunvalder::chat {

// One Tab press (`backwards` with Shift). Works on the end of `chat.input`
// and may post the list of matches; never runs a command.
void complete_chat_command(ChatState& chat, bool backwards);

}  // namespace brunvalder::chat
