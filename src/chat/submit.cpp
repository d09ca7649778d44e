// Sending a chat line: command or chat, refusals, and received chat.
#include "chat/submit.h"

#include "chat/commands.h"
#include "sim/step_driver.h"
#include "util/utf8.h"

namespace brunvalder::chat {

namespace {

// Characters that show nothing (zero-width spaces and joiners, direction
// marks, soft hyphens, fillers, variation selectors, tags): a name made
// with them looks like the name without them.
bool invisible(char32_t c) {
  return c == 0x00AD || c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160 || c == 0x17B4 ||
         c == 0x17B5 || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || (c >= 0x1D173 && c <= 0x1D17A) ||
         (c >= 0xE0000 && c <= 0xE0FFF);
}

// The name as it shows: control and invisible characters dropped.
std::string visible_name(std::string_view name) {
  std::u32string out;
  for (char32_t c : utf8::decode(name))
    if (!invisible(c) && chat_char(c)) out.push_back(c);
  return utf8::encode(out);
}

}  // namespace

void submit_chat_line(std::string_view text, ChatState& chat, GameRes& game, settings::Settings& settings,
                      uint8_t net_mode, float cam_x, float cam_z, ChatOutbox& outbox) {
  if (text.starts_with('/')) {
    const std::string_view rest = text.substr(1);
    if (!settings.konsole) {
      chat.push_str("Befehle sind deaktiviert – in den Einstellungen (Spieler) „Konsole“ einschalten.",
                    kErrorColour);
      return;
    }
    if (net_mode == net_mode::ClientGame) {
      chat.push_str("Befehle kann nur der Host ausführen.", kErrorColour);
      return;
    }
    chat.push_line("> /" + std::string(rest), kTextColour);
    CommandResult result = run_chat_command(rest, game, settings, cam_x, cam_z);
    if (result.error) {
      chat.push_line(std::move(result.text), kErrorColour);
      return;
    }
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
    outbox.pending.push_back({settings.name, std::string(text)});
  } else if (settings.konsole) {
    chat.push_str("(Einzelspieler – Befehle beginnen mit /, z.B. /hilfe)", kNoticeColour);
  }
}

bool is_reserved_sender(std::string_view name) {
  const std::string n = utf8::lower(utf8::trim(visible_name(name)));
  return n == utf8::lower(kHostSender) || n == utf8::lower(kAdminSender);
}

void post_received_chat(ChatState& chat, std::string_view sender, std::string_view text) {
  const bool official = sender == kHostSender || sender == kAdminSender;
  chat.push_line(clean_chat_text(sender, settings::kNameMaxChars) + ": " + clean_chat_text(text),
                 official ? kNoticeColour : kPeerColour);
}

std::string peer_chat_sender(std::string_view name, size_t slot) {
  const std::string cleaned(utf8::trim(clean_chat_text(name, settings::kNameMaxChars)));
  const std::string player = "Spieler " + std::to_string(slot + 1);
  if (cleaned.empty()) return player;
  if (is_reserved_sender(cleaned)) return cleaned + " (" + player + ")";
  return cleaned;
}

}  // namespace brunvalder::chat
