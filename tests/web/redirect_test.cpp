// The rules for following a redirection: which server a URL names, and what
// a redirected request becomes.
#include <gtest/gtest.h>

#include "web/redirect.h"

namespace brunvalder::web::detail {
namespace {

// Checks origin_of and follow against tables of cases. An origin is scheme, host and port: letter
// case, path and user part don't count, and a missing port stands for the default one, so port 80
// written out equals none for http. The second test gives follow a request, the hop it is on, a
// status and a target, and reads back either the next hop or a refusal text.
TEST(Redirects, OriginsNameSchemeHostAndPort) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080/api/relay.php?a=io", "http://127.0.0.1:8080/anders", true},
      {"HTTP://Spiel.TEST/a", "http://spiel.test:80/b", true},
      {"https://spiel.test/a", "https://spiel.test:443/b", true},
      {"http://spiel.test/a", "https://spiel.test/a", false},  // https or not is another server
      {"http://127.0.0.1:8080/a", "http://127.0.0.1:8081/a", false},
      {"http://127.0.0.1:8080/a", "http://localhost:8080/a", false},
      {"http://spiel.test/a", "http://spiel.test.evil.test/a", false},
      {"http://user@spiel.test/a", "http://spiel.test/a", true},
  };
  for (const Case& c : cases) {
    const auto a = origin_of(c.a), b = origin_of(c.b);
    // Either result can be empty, so this has to stop the test before the comparison dereferences
    // both.
    ASSERT_TRUE(a && b) << c.a << " / " << c.b;
    EXPECT_EQ(*a == *b, c.same) << c.a << " / " << c.b;
  }
  // Without a host there is no origin at all. An empty one instead would make two broken addresses
  // compare as the same server.
  EXPECT_FALSE(origin_of("http://"));
  EXPECT_FALSE(origin_of(""));
}

TEST(Redirects, WhatARedirectedRequestBecomes) {
  const HttpRequest plain = HttpRequest::get("http://a.test/x");
  HttpRequest form = HttpRequest::post_form("http://a.test/x", {{"id", "1"}});
  struct Case {
    const char* what;
    // Held by reference, so plain and form must outlive the table.
    const HttpRequest& request;
    long status;
    const char* target;
    const char* method;  // nullptr: refused
    // True for the plain GET as well: the hop starts with it set, and a 302 clears it only where
    // it turns a POST into a GET.
    bool body;
    std::string refusal;
  };
  const Case cases[] = {
      {"GET elsewhere", plain, 302, "https://b.test/y", "GET", true, ""},
      {"GET to another scheme", plain, 301, "ftp://b.test/y", nullptr, false, std::string(kSchemeRedirect)},
      {"form, same server, 307", form, 307, "http://a.test/z", "POST", true, ""},
      {"form, same server, 308", form, 308, "http://A.test:80/z", "POST", true, ""},
      {"form, same server, 302", form, 302, "http://a.test/z", "GET", false, ""},
      {"form, same server, 303", form, 303, "http://a.test/z", "GET", false, ""},
      {"form elsewhere", form, 307, "http://b.test/z", nullptr, false, std::string(kForeignRedirect)},
      {"form, same host, other port", form, 307, "http://a.test:81/z", nullptr, false, std::string(kForeignRedirect)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const NextHop next = follow(c.request, Hop{c.request.url, c.request.method, true}, c.status, c.target);
    // A refused row has no hop to look at, so continue skips the checks that would dereference it.
    if (!c.method) {
      EXPECT_FALSE(next.hop);
      EXPECT_EQ(next.refusal, c.refusal);
      continue;
    }
    ASSERT_TRUE(next.hop) << next.refusal;
    EXPECT_EQ(next.hop->url, c.target);
    EXPECT_EQ(next.hop->method, c.method);
    EXPECT_EQ(next.hop->body, c.body);
  }
  // Once turned into a GET it keeps its headers, and with them the rule.
  const NextHop get = follow(form, Hop{"http://a.test/z", "GET", false}, 302, "http://b.test/z");
  EXPECT_FALSE(get.hop);
  // The table above compares with the constants themselves, so a changed wording shows up only
  // here.
  EXPECT_EQ(kSchemeRedirect, "Adresse nicht unterstützt (nur http und https)");
  EXPECT_EQ(kForeignRedirect, "Weiterleitung zu einem anderen Server abgelehnt");
}

}  // namespace
}  // namespace brunvalder::web::detail
