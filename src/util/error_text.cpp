// German words for the error numbers a player can meet: files, folders,
// programs and network connections.
#include "util/error_text.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "util/log.h"

namespace brunvalder {

namespace {

// Maps error numbers to short German words through a fixed table searched from the top. The number
// overload of system_error_text does the lookup and logs the system's own text beside the result;
// the std::error_code overload passes on to it when the category allows. The table's views point
// at string literals, so they stay valid for the whole run.
struct ErrnoWords {
  int err;
  std::string_view words;
};

// One row per number; numbers that share a meaning share their words.
constexpr std::array<ErrnoWords, 38> kErrnoWords = {{
    {ECONNREFUSED,  "Verbindung abgelehnt"},
    {ENETUNREACH,   "nicht erreichbar"},
    {EHOSTUNREACH,  "nicht erreichbar"},
    {ENETDOWN,      "nicht erreichbar"},
    {EHOSTDOWN,     "nicht erreichbar"},
    {ETIMEDOUT,     "Zeitüberschreitung"},
    {ECONNRESET,    "Verbindung abgebrochen"},
    {ECONNABORTED,  "Verbindung abgebrochen"},
    {EPIPE,         "Verbindung abgebrochen"},
    {ENOTCONN,      "keine Verbindung"},
    {EADDRINUSE,    "Adresse schon belegt"},
    {EADDRNOTAVAIL, "Adresse nicht verfügbar"},
    {EAGAIN,        "vorübergehend nicht verfügbar"},
    {ENOENT,        "nicht gefunden"},
    {EACCES,        "keine Berechtigung"},
    {EPERM,         "keine Berechtigung"},
    {EROFS,         "Datenträger schreibgeschützt"},
    {ENOSPC,        "Datenträger voll"},
    {EDQUOT,        "Speicherkontingent erschöpft"},
    {EFBIG,         "Datei zu groß"},
    {EEXIST,        "existiert schon"},
    {ENOTDIR,       "kein Ordner"},
    {EISDIR,        "ist ein Ordner"},
    {ENOTEMPTY,     "Ordner nicht leer"},
    {EBUSY,         "wird gerade benutzt"},
    {ETXTBSY,       "Programmdatei wird gerade ausgeführt"},
    {EXDEV,         "liegt auf einem anderen Datenträger"},
    {ENAMETOOLONG,  "Name zu lang"},
    {ELOOP,         "zu viele Verknüpfungen"},
    {EMFILE,        "zu viele offene Dateien"},
    {ENFILE,        "zu viele offene Dateien"},
    {ENOMEM,        "zu wenig Arbeitsspeicher"},
    {EIO,           "Ein-/Ausgabefehler"},
    {ENOEXEC,       "kein ausführbares Programm"},
    {E2BIG,         "Argumente zu lang"},
    {EINVAL,        "ungültige Angabe"},
    {EINTR,         "unterbrochen"},
    {ENODEV,        "Gerät nicht vorhanden"},
}};

// The returned string is a copy, so it outlives buf, which the library may or may not have used.
std::string library_text(int err) {
  char buf[256] = {};
  // The GNU strerror_r returns the text, which need not be in buf.
  return strerror_r(err, buf, sizeof buf);
}

}  // namespace

std::string system_error_text(int err) {
  std::string words;
  for (const ErrnoWords& row : kErrnoWords)
    if (row.err == err) {
      words = row.words;
      break;
    }
  // Empty words mean that no row matched, so a row with empty text would end up here too. An
  // unlisted 999 becomes "Systemfehler 999".
  if (words.empty()) words = "Systemfehler " + std::to_string(err);
  // The number is logged because rows share words: EACCES and EPERM both read "keine
  // Berechtigung", and only the log tells them apart. For ENOENT, which is 2 on Linux, the line
  // starts with "nicht gefunden (2: ".
  log_message(LogLevel::Debug, "brunvalder::system", words + " (" + std::to_string(err) + ": " + library_text(err) + ")");
  return words;
}

std::string system_error_text(const std::error_code& ec) {
  // Only these two categories carry errno values here. In another category the same number can
  // mean something else, so looking it up in the table could give the wrong words.
  if (ec.category() == std::generic_category() || ec.category() == std::system_category())
    return system_error_text(ec.value());
  return ec.message();
}

}  // namespace brunvalder
