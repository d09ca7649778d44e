// The server address, request bodies, failure texts and the client id.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <set>
#include <string>

#include "settings/test_env.h"
#include "web/siphash.h"
#include "web/web.h"

namespace brunvalder::web {
namespace {

// Compares the small text functions of the web code with tables of exact results: the server
// address taken from an environment variable, percent and form encoding, the German words shown
// for failed requests, and the client id. The failure tests go from the pieces to the whole, with
// transport codes, server replies and the reason inside a reply body each checked apart. The id
// tests first pin the hash underneath, then the ids made from it.
TEST(ServerBaseUrl, FromTheVariableWithoutTrailingSlashes) {
  struct Case {
    std::optional<std::string> value;
    std::string want;
  };
  const Case cases[] = {
      {std::nullopt, "https://brunvalder.example"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"http://127.0.0.1:8080///", "http://127.0.0.1:8080"},
      {"https://host/spiel/", "https://host/spiel"},
      {"https://host/spiel/api", "https://host/spiel/api"},
      {"///", ""},
      {"", ""},
      {" http://x/ ", " http://x/ "},  // blanks stay, and hide the slash
      {"http://x/ /", "http://x/ "},
      {"\xff\xfe", "https://brunvalder.example"},  // not UTF-8: as if unset
  };
  for (const auto& c : cases) {
    bvtest::EnvVar env(kServerVar, c.value);
    EXPECT_EQ(server_base_url(), c.want) << (c.value ? *c.value : "(unset)");
  }
}

TEST(Bodies, PercentAndFormEncoding) {
  EXPECT_EQ(percent_encode("abcXYZ019-._~"), "abcXYZ019-._~");
  // A blank becomes %20 and not +, and a real + becomes %2B, so the two can't be mixed up.
  EXPECT_EQ(percent_encode("a b&c=d/e?f+g%"), "a%20b%26c%3Dd%2Fe%3Ff%2Bg%25");
  // Encoding works on bytes, not letters: ü is C3 BC in UTF-8 and gives two escapes.
  EXPECT_EQ(percent_encode("Grüße"), "Gr%C3%BC%C3%9Fe");
  // The length is given because a string built from the bare literal would end at its leading zero
  // byte.
  EXPECT_EQ(percent_encode(std::string("\0\t\n", 3)), "%00%09%0A");
  EXPECT_EQ(form_encode({}), "");
  EXPECT_EQ(form_encode({{"id", "ab12"}, {"name", "Anna B"}, {"text", "1+1=2 & mehr"}}),
            "id=ab12&name=Anna%20B&text=1%2B1%3D2%20%26%20mehr");
  // Empty names and values still get their equals sign, so no pair is dropped.
  EXPECT_EQ(form_encode({{"a", ""}, {"", "x"}}), "a=&=x");
}

TEST(FailureTexts, StatusRepliesShowTheReasonAndTheCode) {
  struct Case {
    long status;
    std::string body;
    std::string want;
  };
  // The body is trimmed, then leading "fehler=" prefixes go, then the code is added. " fehler=
  // fehler=x" is trimmed to "fehler= fehler=x" and loses one prefix; the rest starts with a blank,
  // so its second prefix stays. If nothing is left, the status picks the words: 404 has its own,
  // while 418 and 599 get the general ones for their hundred.
  const Case cases[] = {
      {404, "fehler=Raum nicht gefunden", "Raum nicht gefunden (404)"},
      {404, "fehler=fehler=Raum weg", "Raum weg (404)"},
      {404, "", "nicht gefunden (404)"},  // never an empty cause
      {400, "  fehler=Zu lang \r\n", "Zu lang (400)"},
      {500, "Interner Fehler", "Interner Fehler (500)"},
      {503, " fehler= fehler=x", " fehler=x (503)"},  // only leading prefixes go, after trimming once
      {502, "\xff\xfe kaputt", "fehlerhaftes Gateway (502)"},  // not text: counts as empty
      {403, "fehler=", "Zugriff verweigert (403)"},
      {500, " \r\n", "interner Serverfehler (500)"},
      {418, "", "Anfrage abgelehnt (418)"},
      {599, "fehler=  ", "Serverfehler (599)"},
  };
  for (const auto& c : cases) {
    HttpFailure f{HttpFailure::Kind::Status, "http://x/: status code", c.status, c.body};
    EXPECT_EQ(http_error_text(f), c.want) << c.body;
  }
  // Failures without a status pass their text on as it is, with no number in brackets.
  EXPECT_EQ(http_error_text({HttpFailure::Kind::Transport, "Couldn't connect to server"}), "Couldn't connect to server");
  EXPECT_EQ(http_error_text({HttpFailure::Kind::Read, "Antwort zu groß"}), "Antwort zu groß");
  // Only the outer blanks go, since trimming comes before the prefixes are cut. The two blanks
  // behind the last prefix therefore remain.
  EXPECT_EQ(error_reason("fehler=fehler=  Grund  "), "  Grund");
}

// What the player reads of a failed transfer: German words, never libcurl's text.
TEST(FailureTexts, TransportFailuresReadAsGermanWords) {
  struct Case {
    CURLcode code;
    int os_errno;
    const char* want;
  };
  // Only a failed connect is split up by the system error; 0 or an unlisted one such as ENOENT
  // gives the general wording. A code without words of its own shows its number, as in the last
  // row.
  const Case cases[] = {
      {CURLE_COULDNT_CONNECT, ECONNREFUSED, "Verbindung abgelehnt"},
      {CURLE_COULDNT_CONNECT, ENETUNREACH, "nicht erreichbar"},
      {CURLE_COULDNT_CONNECT, EHOSTUNREACH, "nicht erreichbar"},
      {CURLE_COULDNT_CONNECT, ETIMEDOUT, "Zeitüberschreitung"},
      {CURLE_COULDNT_CONNECT, 0, "keine Verbindung"},
      {CURLE_COULDNT_CONNECT, ENOENT, "keine Verbindung"},
      {CURLE_COULDNT_RESOLVE_HOST, 0, "Server nicht gefunden"},
      {CURLE_OPERATION_TIMEDOUT, 0, "Zeitüberschreitung"},
      {CURLE_URL_MALFORMAT, 0, "ungültige Adresse"},
      {CURLE_UNSUPPORTED_PROTOCOL, 0, "Adresse nicht unterstützt (nur http und https)"},
      {CURLE_PEER_FAILED_VERIFICATION, 0, "Zertifikat des Servers ungültig"},
      {CURLE_GOT_NOTHING, 0, "leere Antwort"},
      {CURLE_PARTIAL_FILE, 0, "Antwort unvollständig"},
      {CURLE_TOO_MANY_REDIRECTS, 0, "zu viele Weiterleitungen"},
      {CURLE_RECV_ERROR, ECONNRESET, "Empfang fehlgeschlagen"},
      {CURLE_LDAP_CANNOT_BIND, 0, "Übertragungsfehler 38"},
  };
  for (const Case& c : cases) EXPECT_EQ(transport_error_text(c.code, c.os_errno), c.want) << c.code;
}

TEST(FailureTexts, BodiesReadAsTextOnlyWhenUtf8) {
  EXPECT_EQ(text_or_empty("online=3\nGrüße"), "online=3\nGrüße");
  // A lone lead byte at the end costs the whole body; the valid part before it is not rescued.
  EXPECT_EQ(text_or_empty("online=3\n\xc3"), "");
  EXPECT_EQ(text_or_empty(""), "");
}

TEST(ClientId, SipHashMatchesTheReferenceVectors) {
  // The reference implementation's key 00..0f and messages 00, 01, ...
  const uint64_t k0 = 0x0706050403020100ULL, k1 = 0x0f0e0d0c0b0a0908ULL;
  // The empty message tests the padding alone. Fifteen bytes then make one full eight-byte word
  // with seven left over, so both the block loop and the tail are covered.
  std::string msg;
  EXPECT_EQ(detail::siphash(2, 4, k0, k1, msg), 0x726fdb47dd0e0e31ULL);
  for (int i = 0; i < 15; ++i) msg.push_back(static_cast<char>(i));
  EXPECT_EQ(detail::siphash(2, 4, k0, k1, msg), 0xa129ca6149be45e5ULL);
}

TEST(ClientId, TwoHashesOfClockAndProcessAsHex) {
  EXPECT_EQ(client_id_from(133000000000000000ULL, 4242), "b6a9c15d2b0f8cb81b6348b96ae0d34e");
  EXPECT_EQ(client_id_from(0, 0), "21ce683a865794df560d6fabb27afb2b");
  EXPECT_EQ(client_id_from(7, 1), "107bed0df51262246144adfe5d52368f");  // a function of its inputs alone
  // Changing either the first or the second input alone must change the id.
  EXPECT_NE(client_id_from(7, 1), client_id_from(8, 1));
  EXPECT_NE(client_id_from(7, 1), client_id_from(7, 2));

  // Even rounds use fixed inputs and odd rounds new_client_id, 100 ids of each sort. If the new
  // ones were all alike, the set would hold about 101, so asking for more than 150 demands that
  // over half of them differ and still leaves room for repeats.
  std::set<std::string> ids;
  for (int i = 0; i < 200; ++i) {
    const std::string id = i % 2 ? new_client_id() : client_id_from(uint64_t(i) * 977, uint32_t(i));
    ASSERT_EQ(id.size(), 32u) << id;
    for (char c : id) ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << id;
    ids.insert(id);
  }
  EXPECT_GT(ids.size(), 150u);
}

}  // namespace
}  // namespace brunvalder::web
