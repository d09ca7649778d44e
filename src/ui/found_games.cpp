// Joinable games of the LAN page.
#include "ui/found_games.h"

#include "chat/chat.h"
#include "util/version.h"

namespace brunvalder::ui {

// Builds the button captions and the capped list of joinable games, in which LAN games take the
// rows first, so eight of them leave no room for an internet game.
std::string lan_game_label(const net::FoundGame& game) {
  if (game.payload.empty()) return "LAN: Spiel bei " + game.ip + " beitreten";
  return "LAN: Spiel von " + game.payload + " (" + game.ip + ") beitreten";
}

std::string web_game_label(const net::LobbyEntry& entry) {
  // The listing comes from the network: cleaned like a chat name.
  const auto clean = [](const std::string& text) { return chat::clean_chat_text(text, text.size()); };
  // Cleaned before the test for empty, so a name that cleaning reduces to nothing also reads "?".
  const std::string map = clean(entry.map);
  std::string s = "Internet: " + clean(entry.name) + " · " + (map.empty() ? std::string("?") : map) + " · " +
                  std::to_string(entry.players) + "/" + std::to_string(entry.max_players) + " Spieler";
  // The comparison uses the version as received; only the shown text is cleaned.
  if (entry.version != VERSION) s += " · Version " + clean(entry.version) + " (passt nicht)";
  return s;
}

std::vector<JoinableGame> joinable_games(const net::Net& net) {
  std::vector<JoinableGame> out;
  for (const net::FoundGame& g : net.found_games) {
    if (out.size() == kFoundGameRows) return out;
    out.push_back({g.ip, lan_game_label(g), std::nullopt, net::kGamePort});
  }
  for (const net::LobbyEntry& e : net.web_games) {
    if (out.size() == kFoundGameRows) return out;
    // The room id, not an address, identifies an internet game, so address and port stay empty and
    // 0.
    out.push_back({"", web_game_label(e), e.room, 0});
  }
  return out;
}

}  // namespace brunvalder::ui
