// German words for system errors, and the library's text kept for the log.
#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <string>
#include <system_error>
#include <vector>

#include "util/error_text.h"
#include "util/log.h"

using namespace brunvalder;

// The expectations fix the exact words, so rewording a message means changing its row here too.
TEST(SystemErrorText, CommonErrorsReadAsGermanWords) {
  struct Case {
    int err;
    const char* words;
  };
  // Some numbers share their words: ENETUNREACH and EHOSTUNREACH both read "nicht erreichbar",
  // EACCES and EPERM both "keine Berechtigung". The text therefore can't be turned back into a
  // number.
  const Case cases[] = {
      {ECONNREFUSED, "Verbindung abgelehnt"},
      {ENETUNREACH, "nicht erreichbar"},
      {EHOSTUNREACH, "nicht erreichbar"},
      {ETIMEDOUT, "Zeitüberschreitung"},
      {ENOTCONN, "keine Verbindung"},
      {ECONNRESET, "Verbindung abgebrochen"},
      {EADDRINUSE, "Adresse schon belegt"},
      {ENOENT, "nicht gefunden"},
      {EACCES, "keine Berechtigung"},
      {EPERM, "keine Berechtigung"},
      {ENOSPC, "Datenträger voll"},
      {EFBIG, "Datei zu groß"},
      {EROFS, "Datenträger schreibgeschützt"},
      {ENOTDIR, "kein Ordner"},
      {EISDIR, "ist ein Ordner"},
      {ETXTBSY, "Programmdatei wird gerade ausgeführt"},
      {EAGAIN, "vorübergehend nicht verfügbar"},
  };
  for (const Case& c : cases) EXPECT_EQ(system_error_text(c.err), c.words) << c.err;
  // A number without words of its own still reads as German.
  EXPECT_EQ(system_error_text(4095), "Systemfehler 4095");
}

TEST(SystemErrorText, ErrorCodesOfTheSystemCategoriesAreTranslatedOthersKeepTheirMessage) {
  EXPECT_EQ(system_error_text(std::make_error_code(std::errc::no_such_file_or_directory)), "nicht gefunden");
  EXPECT_EQ(system_error_text(std::error_code(EACCES, std::system_category())), "keine Berechtigung");
  // An error code is a number plus its category, and the number alone is not an errno. This one
  // belongs to the future category, so it has to come back with its own message.
  const std::error_code other = std::make_error_code(std::future_errc::no_state);
  EXPECT_EQ(system_error_text(other), other.message());
}

TEST(SystemErrorText, TheLibrarysTextGoesToTheLog) {
  std::vector<std::string> logged;
  // The sink holds a reference to the local vector, so the old sink must be back before the test
  // returns. That is why it is restored ahead of the ASSERT, which can leave early.
  const LogSink old = set_log_sink([&](LogLevel, std::string_view, std::string_view text) {
    logged.emplace_back(text);
  });
  EXPECT_EQ(system_error_text(ENOENT), "nicht gefunden");
  set_log_sink(old);
  ASSERT_EQ(logged.size(), 1u);
  // Searched for rather than compared, so the logged line may hold more than the library's text.
  EXPECT_NE(logged[0].find("No such file or directory"), std::string::npos) << logged[0];
}
