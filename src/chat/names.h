// Names that come from peers and servers (a JOIN, a chat sender, the lobby
// chat's lines and online list). They are shown cleaned, compared as they
// look (letter case and invisible characters aside), "Host" and "Admin" stay
// the host's, and where players meet no two names look alike.
// Headless.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace brunvalder::chat {

// `name` as it is shown: control and bidirectional formatting characters
// removed (tabs and line breaks become blanks), cut to `max_chars`
// characters, white space trimmed at both ends.
std::string clean_name(std::string_view name, size_t max_chars = settings::kNameMaxChars);

// What names are compared by: invisible characters removed, trimmed, lower
// case. Two names with the same key look alike.
std::string name_key(std::string_view name);

// Whether a name is one of the two senders reserved for the host (any letter
// case, blanks at the ends, control and invisible characters ignored).
bool is_reserved_sender(std::string_view name);

// A peer's name as others read it: cleaned; one that shows nothing is
// `fallback`, a reserved one is told apart from the host by it:
// "Admin (Spieler 3)".
std::string peer_name(std::string_view name, std::string_view fallback);

// The sender the host puts on chat from the player in lobby slot `slot`
// (0-based) whose slot name is `name`; the sender a message carries itself is
// never used. A reserved or empty name is told apart from the host:
// "Admin (Spieler 3)", "Spieler 3".
std::string peer_chat_sender(std::string_view name, size_t slot);

// `wanted` itself when no name of `taken` looks like it, else the first of
// "{wanted} (2)", "{wanted} (3)", ... that none looks like, `wanted` cut so
// that the whole fits `max_chars` characters.
std::string distinct_name(std::string_view wanted, const std::vector<std::string>& taken,
                          size_t max_chars = settings::kNameMaxChars);

}  // namespace brunvalder::chat
