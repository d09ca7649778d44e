// Sending a chat line: command or chat, refusals, and received chat.
#include "chat/submit.h"

#include "chat/commands.h"
#include "sim/step_driver.h"
#include "util/utf8.h"

namespace brunvalder::chat {

void submit_chat_line(std::string_view text, ChatState& chat, GameRes& game, settings::Settings& settings,
                      uint8_t net_mode, float cam_x, float cam_z, ChatOutbox& outbox) {
  if (text.starts_with('/')) {
    const std::string_view rest = text.substr(1);
    // Both refusals come before the echo and the run, so a refused command changes nothing but the
    // history. With the console off, a client gets this message rather than the next one.
    if (!settings.konsole) {
      chat.push_str("Befehle sind deaktiviert – in den Einstellungen (Spieler) „Konsole“ einschalten.",
                    kErrorColour);
      return;
    }
    if (net_mode == net_mode::ClientGame) {
      chat.push_str("Befehle kann nur der Host ausführen.", kErrorColour);
      return;
    }
    // Echoed before the run, so the reply stands below its command; the slash cut off above is put
    // back.
    chat.push_line("> /" + std::string(rest), kTextColour);
    CommandResult result = run_chat_command(rest, game, settings, cam_x, cam_z);
    // An error stays on this machine, as the return comes before the outbox is filled.
    if (result.error) {
      chat.push_line(std::move(result.text), kErrorColour);
      return;
    }
    // The outbox takes a copy first, because the next line moves the text away.
    if (net_mode == net_mode::HostGame) outbox.pending.push_back({std::string(kAdminSender), result.text});
    chat.push_line(std::move(result.text), kNoticeColour);
    return;
  }

  chat.push_line(settings.name + ": " + std::string(text), kTextColour);
  if (net_mode == net_mode::HostGame) {
    // The host's own name obeys the rule it applies to its players: a host
    // named "Admin" must not pass for its console.
    outbox.pending.push_back({peer_chat_sender(settings.name, 0), std::string(text)});
  } else if (net_mode == net_mode::ClientGame) {
    // The name goes out unchanged; the host puts its own sender on the message.
    outbox.pending.push_back({settings.name, std::string(text)});
  } else if (settings.konsole) {
    chat.push_str("(Einzelspieler – Befehle beginnen mit /, z.B. /hilfe)", kNoticeColour);
  }
}

void post_received_chat(ChatState& chat, std::string_view sender, std::string_view text) {
  // The raw sender must match exactly, so "admin" in lower case gets the peer colour.
  const bool official = sender == kHostSender || sender == kAdminSender;
  chat.push_line(clean_chat_text(sender, settings::kNameMaxChars) + ": " + clean_chat_text(text),
                 official ? kNoticeColour : kPeerColour);
}

}  // namespace brunvalder::chat
