// What the player reads when the system says no: a few German words for an
// error number (errno), in place of the C library's English text. The
// library's own text goes to the log, where a developer still finds it.
//
//   if (::rename(a, b) != 0) status = "Speichern fehlgeschlagen: " + system_error_text(errno);
#pragma once

#include <string>
#include <system_error>

namespace brunvalder {

// The German words for `err` ("Verbindung abgelehnt", "nicht gefunden",
// "Datenträger voll", ...), "Systemfehler {err}" for a number without words
// of its own. Logs the library's text at debug level.
std::string system_error_text(int err);

// The same for an error code of the generic or system category; any other
// category keeps its own message.
std::string system_error_text(const std::error_code& ec);

}  // namespace brunvalder
