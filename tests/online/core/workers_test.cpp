// The online workers against the test web server: the update check, the
// download with its verification and the files it leaves, the lobby list and
// the listing of a hosted game.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "online/online.h"
#include "settings/test_env.h"
#include "test_support/poll.h"
#include "web/sha256.h"
#include "web/test_server.h"
#include "web/web.h"

namespace brunvalder::online {
namespace {

namespace fs = std::filesystem;

using bvtest::sha256_hex;

template <class T, class F>
T one_result(F&& worker) {
  auto [tx, rx] = make_channel<T>();
  worker(std::move(tx));
  auto r = rx.try_recv();
  EXPECT_TRUE(rx.disconnected());
  if (!r) throw std::runtime_error("no result");
  return std::move(*r);
}

class OnlineWorkersTest : public bvtest::WebServerTest {
 protected:

  static UpdateCheckResult check() { return one_result<UpdateCheckResult>(check_for_update); }
  static LobbyListResult lobby() { return one_result<LobbyListResult>(fetch_lobby_list); }

  // Offers `bytes` as a.zip (with the given digest) and downloads it.
  DownloadResult download(const std::string& file, const std::string& sha, uint64_t size = 0,
                          uint64_t cap = kMaxDownloadBytes) {
    progress = std::make_shared<std::atomic<uint32_t>>(0);
    DownloadJob job{{"0.2.0", "", file, sha, size}, progress, dir.path() / "updates", cap};
    return one_result<DownloadResult>([&](auto tx) { download_update(std::move(tx), job); });
  }
  static std::string failed(const DownloadResult& r) {
    const auto* f = std::get_if<DownloadFailed>(&r);
    return f ? f->text : "(done)";
  }
  fs::path updates() const { return dir.path() / "updates"; }

  bvtest::TempDir dir;
  DownloadProgress progress;
};

TEST_F(OnlineWorkersTest, TheCheckTellsAnOfferFromNothingAndFromAFailure) {
  const std::string sum = std::string(64, 'b');
  server->put_file("latest.txt", "# Stand: heute\nversion=0.3.0\nlinux=brunvalder-update-0.3.0.zip|" + sum +
                                     "|2000000\nhinweise=Schneller\n");
  UpdateCheckResult r = check();
  ASSERT_TRUE(std::holds_alternative<UpdateAvailable>(r));
  EXPECT_EQ(std::get<UpdateAvailable>(r).update,
            (OnlineUpdate{"0.3.0", "Schneller", "brunvalder-update-0.3.0.zip", sum, 2000000}));
  EXPECT_EQ(server->log().back(), "GET /updates/latest.txt\tBrunvalder/0.1.0\t");

  server->put_file("latest.txt", "version=0.1.0\nlinux=a.zip|" + sum + "|1\n");
  EXPECT_TRUE(std::holds_alternative<NoNewerVersion>(check()));
  // Bytes that are not UTF-8 are read around.
  server->put_file("latest.txt", "\xff\xfe\nversion=0.2.0\nlinux=a.zip|" + sum + "|1\nhinweise=\xc3(\n");
  r = check();
  ASSERT_TRUE(std::holds_alternative<UpdateAvailable>(r));
  EXPECT_EQ(std::get<UpdateAvailable>(r).update.notes, "\uFFFD(");

  server->reset();
  r = check();
  ASSERT_TRUE(std::holds_alternative<CheckFailed>(r));
  EXPECT_EQ(std::get<CheckFailed>(r).text, server->base_url() + "/updates/latest.txt: status code 404");

  server->fault(R"({"path": "/updates/latest.txt", "mode": "oversize", "size": 10485761})");
  EXPECT_EQ(std::get<CheckFailed>(check()).text, "Antwort zu groß (über 10485760 Bytes)");
  server->fault(R"({"path": "/updates/latest.txt", "mode": "status", "code": 503, "body": "fehler=Wartung"})");
  EXPECT_EQ(std::get<CheckFailed>(check()).text, server->base_url() + "/updates/latest.txt: status code 503");

  bvtest::EnvVar dead(web::kServerVar, "http://127.0.0.1:9");
  r = check();
  ASSERT_TRUE(std::holds_alternative<CheckFailed>(r));
  EXPECT_EQ(std::get<CheckFailed>(r).text, "Verbindung abgelehnt");
}

TEST_F(OnlineWorkersTest, ADownloadIsKeptOnlyWhenItsDigestMatches) {
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>(i * 7 + i / 256));
  server->put_file("paket.zip", bytes);

  DownloadResult r = download("paket.zip", sha256_hex(bytes), 1);
  ASSERT_TRUE(std::holds_alternative<DownloadDone>(r)) << failed(r);
  EXPECT_EQ(std::get<DownloadDone>(r).path, updates() / "paket.zip");
  EXPECT_EQ(bvtest::read_bytes(updates() / "paket.zip"), bytes);
  EXPECT_FALSE(fs::exists(updates() / "paket.zip.part"));
  EXPECT_EQ(progress->load(), 1000u);  // from the reply's length, not the manifest's size

  // A wrong digest: the part file goes, the earlier download stays.
  server->put_file("paket.zip", bytes + "x");
  EXPECT_EQ(failed(download("paket.zip", sha256_hex(bytes))), "Prüfsumme stimmt nicht – Download verworfen");
  EXPECT_FALSE(fs::exists(updates() / "paket.zip.part"));
  EXPECT_EQ(bvtest::read_bytes(updates() / "paket.zip"), bytes);

  // A right one replaces it; a part file of an earlier try is written anew.
  bvtest::write_bytes(updates() / "paket.zip.part", std::string(500000, 'm'));
  r = download("paket.zip", sha256_hex(bytes + "x"));
  ASSERT_TRUE(std::holds_alternative<DownloadDone>(r)) << failed(r);
  EXPECT_EQ(bvtest::read_bytes(updates() / "paket.zip"), bytes + "x");

  // An empty body has the digest of nothing.
  server->put_file("leer.zip", "");
  EXPECT_EQ(failed(download("leer.zip", std::string(64, '0'))), "Prüfsumme stimmt nicht – Download verworfen");
  EXPECT_TRUE(std::holds_alternative<DownloadDone>(download("leer.zip", sha256_hex(""))));
}

TEST_F(OnlineWorkersTest, LengthsCapsAndProgress) {
  const std::string bytes(5000, 'q');
  // No length in the reply and a size of 0: the whole from the first piece on.
  server->fault(R"({"path": "/updates/ohne.zip", "mode": "reply", "no_length": true, "body": ")" + bytes + "\"}");
  DownloadResult r = download("ohne.zip", sha256_hex(bytes), 0);
  ASSERT_TRUE(std::holds_alternative<DownloadDone>(r)) << failed(r);
  EXPECT_EQ(progress->load(), 1000u);

  // Without a length the manifest's size counts.
  server->fault(R"({"path": "/updates/ohne.zip", "mode": "reply", "no_length": true, "body": ")" + bytes + "\"}");
  r = download("ohne.zip", sha256_hex(bytes), 10000);
  ASSERT_TRUE(std::holds_alternative<DownloadDone>(r)) << failed(r);
  EXPECT_EQ(progress->load(), 500u);

  // A reply that announces more than it sends: the digest decides.
  server->fault(R"({"path": "/updates/kurz.zip", "mode": "truncate", "body": ")" + bytes + R"(", "missing": 5000})");
  r = download("kurz.zip", sha256_hex(bytes));
  ASSERT_TRUE(std::holds_alternative<DownloadDone>(r)) << failed(r);
  EXPECT_EQ(progress->load(), 500u);

  // Past the cap nothing is read: the first bytes alone are judged.
  server->put_file("gross.zip", bytes + std::string(3000, 'r'));
  r = download("gross.zip", sha256_hex(bytes), 0, 5000);
  ASSERT_TRUE(std::holds_alternative<DownloadDone>(r)) << failed(r);
  EXPECT_EQ(bvtest::read_bytes(updates() / "gross.zip"), bytes);
}

TEST_F(OnlineWorkersTest, EveryDownloadFailureAndTheFilesItLeaves) {
  // Refused: the folder exists, no part file.
  EXPECT_EQ(failed(download("fehlt.zip", std::string(64, 'a'))), server->base_url() + "/updates/fehlt.zip: status code 404");
  EXPECT_TRUE(fs::is_directory(updates()));
  EXPECT_FALSE(fs::exists(updates() / "fehlt.zip.part"));

  server->fault(R"({"path": "/updates/x.zip", "mode": "status", "code": 500, "body": "kaputt"})");
  EXPECT_EQ(failed(download("x.zip", std::string(64, 'a'))), server->base_url() + "/updates/x.zip: status code 500");

  // Broken off after some bytes: the part file keeps them.
  server->fault(R"({"path": "/updates/x.zip", "mode": "refuse"})");
  EXPECT_NE(failed(download("x.zip", std::string(64, 'a'))), "(done)");

  // The updates folder cannot be made: a file stands in its place.
  bvtest::TempDir other;
  bvtest::write_bytes(other.path() / "updates", "eine Datei");
  progress = std::make_shared<std::atomic<uint32_t>>(0);
  const DownloadJob job{{"0.2.0", "", "x.zip", std::string(64, 'a'), 0}, progress, other.path() / "updates" / "tief"};
  const std::string folder_error =
      failed(one_result<DownloadResult>([&](auto tx) { download_update(std::move(tx), job); }));
  EXPECT_FALSE(folder_error.empty());
  EXPECT_NE(folder_error, "(done)");

  // The part file cannot be made: a folder has its name.
  server->put_file("y.zip", "abc");
  fs::create_directories(updates() / "y.zip.part" / "drin");
  EXPECT_EQ(failed(download("y.zip", sha256_hex("abc"))), "ist ein Ordner");

  // The final name is taken by a folder that cannot go: the verified part file stays.
  server->put_file("z.zip", "abc");
  fs::create_directories(updates() / "z.zip" / "drin");
  EXPECT_NE(failed(download("z.zip", sha256_hex("abc"))), "(done)");
  EXPECT_EQ(bvtest::read_bytes(updates() / "z.zip.part"), "abc");
}

TEST_F(OnlineWorkersTest, ADownloadStillRunningAtTheDeadlineFails) {
  EXPECT_EQ(DownloadJob{}.limits.total_timeout_ms, 30000) << "the game's downloads end after 30 s";
  // The same with a deadline of 1.5 s: the body trickles in for 10 s.
  server->fault(R"({"path": "/updates/lang.zip", "mode": "trickle", "size": 200, "interval": 0.05})");
  progress = std::make_shared<std::atomic<uint32_t>>(0);
  DownloadJob job{{"0.2.0", "", "lang.zip", std::string(64, 'a'), 200}, progress, updates()};
  job.limits = {1000, 1500};
  const std::string text = failed(one_result<DownloadResult>([&](auto tx) { download_update(std::move(tx), job); }));
  EXPECT_EQ(text, "Zeitüberschreitung");
  // What arrived stays in the part file, and the progress tells it.
  const std::string part = bvtest::read_bytes(updates() / "lang.zip.part");
  EXPECT_GT(part.size(), 0u);
  EXPECT_LT(part.size(), 200u);
  EXPECT_EQ(part, std::string(part.size(), 'a'));
  EXPECT_EQ(progress->load(), part.size() * 1000 / 200);
  EXPECT_FALSE(fs::exists(updates() / "lang.zip"));
}

TEST_F(OnlineWorkersTest, TheLobbyList) {
  const auto opened = server->request("POST", "/api/relay.php?a=open");
  const std::string room = opened.reply.body.substr(5, 16);
  server->request("POST", "/api/lobby.php",
                  web::form_encode({{"a", "host"}, {"id", "x"}, {"raum", room}, {"name", "Anna"}, {"karte", "Tal"},
                                    {"spieler", "2"}, {"max", "4"}, {"version", "0.1.0"}}));
  LobbyListResult r = lobby();
  ASSERT_TRUE(std::holds_alternative<LobbyList>(r)) << std::get<LobbyListFailed>(r).text;
  const auto& games = std::get<LobbyList>(r).games;
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].room, room);
  EXPECT_EQ(games[0].name, "Anna");
  EXPECT_EQ(games[0].max_players, 4u);

  struct Case {
    std::string fault;
    std::string text;
  };
  const Case cases[] = {
      {R"("mode": "status", "code": 500, "body": "fehler=x")", server->base_url() + "/api/lobby.php?a=list: status code 500"},
      {R"("mode": "reply", "body_hex": "31090aff")", "Antwort ist kein gültiges UTF-8"},
      {R"("mode": "oversize", "size": 10485761)", "Antwort zu groß (über 10485760 Bytes)"},
  };
  for (const auto& c : cases) {
    server->fault(R"({"path": "/api/lobby.php", "a": "list", )" + c.fault + "}");
    r = lobby();
    ASSERT_TRUE(std::holds_alternative<LobbyListFailed>(r)) << c.fault;
    EXPECT_EQ(std::get<LobbyListFailed>(r).text, c.text);
  }
  server->fault(R"({"path": "/api/lobby.php", "a": "list", "mode": "reply", "body": "kaputt\n\n1\t2\t3\n"})");
  r = lobby();
  ASSERT_TRUE(std::holds_alternative<LobbyList>(r));
  EXPECT_TRUE(std::get<LobbyList>(r).games.empty());

  bvtest::EnvVar dead(web::kServerVar, "http://127.0.0.1:9");
  r = lobby();
  ASSERT_TRUE(std::holds_alternative<LobbyListFailed>(r));
  EXPECT_EQ(std::get<LobbyListFailed>(r).text, "Verbindung abgelehnt");
}

// The listing thread with short pauses.
struct Listing {
  RoomSlot room = std::make_shared<Shared<std::optional<std::string>>>();
  std::shared_ptr<Shared<HostedGameInfo>> info = std::make_shared<Shared<HostedGameInfo>>();
  StopFlag stop = std::make_shared<std::atomic<bool>>(false);
  Receiver<std::string> lines;
  std::thread thread;

  explicit Listing(ListingPace pace) {
    info->set({"Anna", "Lavakessel", 2, 5});
    auto [tx, rx] = make_channel<std::string>();
    lines = std::move(rx);
    thread = std::thread(list_hosted_game, std::move(tx), stop, room, info, pace);
  }
  ~Listing() { end(); }
  void end() {
    stop->store(true);
    if (thread.joinable()) thread.join();
  }
  std::vector<std::string> taken() {
    std::vector<std::string> out;
    for (auto& l : lines.drain()) out.push_back(std::move(l));
    return out;
  }
  // The lines from now on, waiting for at least `n` of them (the limit only
  // ends a wait that failed).
  std::vector<std::string> await(size_t n) {
    std::vector<std::string> out;
    bvtest::poll_until([&] {
      for (auto& l : lines.drain()) out.push_back(std::move(l));
      return out.size() >= n;
    });
    return out;
  }
};

// The pauses a listing thread took, in order, instead of sleeping them.
struct Pauses {
  std::shared_ptr<Shared<std::vector<float>>> seen = std::make_shared<Shared<std::vector<float>>>();
  ListingPace pace(float listed, float trying) const {
    return {.listed = listed, .trying = trying, .step = 0.05f, .pause_hook = [seen = seen](float p) {
              auto all = seen->get();
              all.push_back(p);
              seen->set(std::move(all));
              std::this_thread::sleep_for(std::chrono::milliseconds(20));  // not a busy loop
            }};
  }
  std::vector<float> get() const { return seen->get(); }
};

TEST_F(OnlineWorkersTest, AHostedGameIsListedRenewedAndWithdrawn) {
  const auto opened = server->request("POST", "/api/relay.php?a=open");
  const std::string room = opened.reply.body.substr(5, 16);
  const Pauses pauses;
  Listing l(pauses.pace(0.5f, 0.1f));
  ASSERT_TRUE(bvtest::poll_until([&] { return pauses.get().size() >= 3; }));
  EXPECT_EQ(server->count("POST /api/lobby.php"), 0u) << "no request before the relay has a room";
  EXPECT_TRUE(l.taken().empty());

  l.room->set(room);
  std::vector<std::string> lines = l.await(1);
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Im Internet gelistet – Mitspieler treten über den Webserver bei (keine Portfreigabe nötig).");
  EXPECT_NE(server->state().find("\"karte\": \"Lavakessel\""), std::string::npos);
  const auto log = server->log();
  EXPECT_NE(log.back().find("a=host&id="), std::string::npos);
  EXPECT_NE(log.back().find("&raum=" + room + "&name=Anna&karte=Lavakessel&spieler=2&max=5&version=0.1.0"),
            std::string::npos) << log.back();

  // A change of the lobby reaches the next listing.
  l.info->set({"Anna", "Lavakessel", 3, 5});
  EXPECT_TRUE(bvtest::poll_until([&] { return server->state().find("\"spieler\": 3") != std::string::npos; }));

  // After a success a failing server is asked again at the listed pace.
  server->fault(R"({"path": "/api/lobby.php", "a": "host", "mode": "status", "code": 503, "body": "fehler=Wartung", "times": -1})");
  l.taken();
  lines = l.await(3);
  ASSERT_GE(lines.size(), 3u);
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], "Lobby lehnt ab (503): Wartung");

  l.end();
  // The trying pace until the first success, the listed pace from then on.
  const std::vector<float> taken = pauses.get();
  const auto first_listed = std::find(taken.begin(), taken.end(), 0.5f);
  ASSERT_NE(first_listed, taken.end());
  EXPECT_GE(first_listed - taken.begin(), 3);
  EXPECT_TRUE(std::all_of(taken.begin(), first_listed, [](float p) { return p == 0.1f; }));
  EXPECT_TRUE(std::all_of(first_listed, taken.end(), [](float p) { return p == 0.5f; }));
  EXPECT_GE(taken.end() - first_listed, 3) << "every attempt after the first success paused as listed";
  EXPECT_EQ(server->count("POST /api/lobby.php"), server->count("POST /api/lobby.php\tBrunvalder/0.1.0\ta=host") + 1);
  EXPECT_NE(server->log().back().find("a=close&id="), std::string::npos);
}

TEST_F(OnlineWorkersTest, ListingRefusalsAndUnreachableServers) {
  {
    Listing l({.listed = 5.0f, .trying = 0.1f, .step = 0.05f});
    l.room->set("0000000000000000");  // no such room at the relay
    const auto lines = l.await(2);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Lobby lehnt ab (404): Raum nicht gefunden");
    l.end();
    EXPECT_EQ(server->count("POST /api/lobby.php\tBrunvalder/0.1.0\ta=close"), 0u) << "never listed, never closed";
  }
  // A refusal names its cause, also when the server gives none; a listing
  // sent on to another server does not go there.
  bvtest::TestWebServer other;
  const std::pair<std::string, std::string> refusals[] = {
      {R"("mode": "status", "code": 404, "body": "fehler=fehler=weg")", "Lobby lehnt ab (404): weg"},
      {R"("mode": "status", "code": 500, "body": "")", "Lobby lehnt ab (500): interner Serverfehler"},
      {R"("mode": "redirect", "code": 307, "location": ")" + other.base_url() + R"(/api/lobby.php")",
       "Lobby nicht erreichbar: Weiterleitung zu einem anderen Server abgelehnt"},
  };
  for (const auto& [fault, want] : refusals) {
    server->reset();
    server->fault(R"({"path": "/api/lobby.php", "a": "host", )" + fault + "}");
    Listing l({.listed = 5.0f, .trying = 0.1f, .step = 0.05f});
    l.room->set("0000000000000000");
    const auto lines = l.await(1);
    l.end();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), want);
  }
  EXPECT_EQ(other.log(), std::vector<std::string>{});
  bvtest::EnvVar dead(web::kServerVar, "http://127.0.0.1:9");
  Listing l({.listed = 5.0f, .trying = 0.1f, .step = 0.05f});
  l.room->set("0000000000000000");
  const auto lines = l.await(1);
  l.end();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Lobby nicht erreichbar: Verbindung abgelehnt");
}

TEST_F(OnlineWorkersTest, AListingNobodyReadsEnds) {
  const auto opened = server->request("POST", "/api/relay.php?a=open");
  auto room = std::make_shared<Shared<std::optional<std::string>>>();
  room->set(opened.reply.body.substr(5, 16));
  auto info = std::make_shared<Shared<HostedGameInfo>>();
  auto stop = std::make_shared<std::atomic<bool>>(false);
  auto [tx, rx] = make_channel<std::string>();
  { Receiver<std::string> gone = std::move(rx); }
  std::thread t(list_hosted_game, std::move(tx), stop, room, info, ListingPace{5.0f, 0.1f, 0.05f});
  t.join();  // ends by itself after its first line found no reader
  EXPECT_EQ(server->count("POST /api/lobby.php\tBrunvalder/0.1.0\ta=close"), 1u);
}

}  // namespace
}  // namespace brunvalder::online
