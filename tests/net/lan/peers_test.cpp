// Window-less peers (build/lan_peer) in a private network namespace: eight
// players play a whole match to its end, and a raw socket peer misbehaves
// in every way a broken or hostile client can while a host and a normal
// client go on.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <cmath>
#include <numbers>
#include <random>
#include <thread>

#include "maps/maps.h"
#include "net/net_fixture.h"
#include "net/peer_process.h"
#include "net/socket.h"
#include "net/transport.h"
#include "test_support/poll.h"

namespace brunvalder::net {
namespace {

using namespace testing;
using namespace std::chrono_literals;

const std::vector<std::string> kLog = {"BRUNVALDER_NETLOG=1"};

// Every peer gets its own settings folder.
std::vector<std::string> env_for(const fs::path& dir, const std::string& name) {
  fs::create_directories(dir / ("appdata_" + name));
  return {"BRUNVALDER_NETLOG=1", "APPDATA=" + (dir / ("appdata_" + name)).string()};
}

// Eight bases on a ring 110 apart from the middle, as close as starts may
// lie: the match plays out in the time the attack takes, not a long march.
maps::MapDef ring_map() {
  maps::MapDef m;
  m.name = "Ring";
  m.description = "acht Basen dicht beieinander";
  m.half_size = 220;
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4.0f;
    m.starts.push_back({110.0f * std::cos(a), 110.0f * std::sin(a)});
  }
  return m;
}

TEST(LanPeers, EightPlayersPlayAWholeMatch) {
  TempDir dir;
  const auto host_env = env_for(dir.path(), "host");
  ASSERT_FALSE(maps::validate_map(ring_map()));
  ASSERT_TRUE(maps::save_map(ring_map(), dir.path() / "appdata_host" / "Brunvalder" / "maps"));
  PeerProcess host(dir.path(), "host",
                   {"--host", "--name", "Hanna", "--map", "Ring", "--humans", "8", "--teams", "0,1,1,1,1,1,1,1",
                    "--stats", "--limit", "240"},
                   host_env);
  std::vector<std::unique_ptr<PeerProcess>> clients;
  for (int i = 1; i <= 7; ++i) {
    const std::string name = "Spieler" + std::to_string(i);
    // Half of them find the host by its beacon, half type its address.
    std::vector<std::string> args = {"--name", name, "--attack", "--limit", "240"};
    if (i % 2 == 0) args.insert(args.end(), {"--join", "127.0.0.1"});
    clients.push_back(std::make_unique<PeerProcess>(dir.path(), name, args, env_for(dir.path(), name)));
  }
  ASSERT_TRUE(host.wait_line("START ", 30.0)) << host.out();
  EXPECT_EQ(host.line("START "), "START local=0 players=8 map=Ring");
  ASSERT_TRUE(host.wait_line("END ", 220.0)) << host.out();
  EXPECT_EQ(host.line("END "), "END winner=1 local_team=0");
  ASSERT_TRUE(host.wait_line("STATS ", 10.0));
  std::cout << "[ host ] " << host.line("STATS ") << "\n";
  for (auto& c : clients) {
    ASSERT_TRUE(c->wait_line("BYE ", 30.0)) << c->out();
    EXPECT_EQ(c->line("END "), "END winner=1 local_team=1") << c->out();
    std::cout << "[ " << c->line("START ") << " ] " << c->line("RATE ") << "\n";
    // Every state the client showed is one the host sent.
    const auto sent = logged_hashes(host.err(), "gesendet");
    const std::map<std::string, std::string> by_time(sent.begin(), sent.end());
    const auto applied = logged_hashes(c->err(), "angewandt");
    EXPECT_GT(applied.size(), 100u);
    for (const auto& [t, h] : applied) {
      const auto it = by_time.find(t);
      ASSERT_NE(it, by_time.end()) << "t=" << t;
      EXPECT_EQ(it->second, h) << "t=" << t;
    }
  }
  EXPECT_EQ(host.wait_exit(10.0), 0);
}

// A client that speaks the protocol by hand.
class RawPeer {
 public:
  // A connection to the host; `receive_buffer` shrinks what this side's
  // system takes in for it (set before connecting, so the window is small).
  static RawPeer dial(int receive_buffer = 0) {
    RawPeer p;
    const SocketAddress host = SocketAddress::loopback(kGamePort);
    for (int i = 0; i < 50 && !p.s_; ++i) {
      Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
      if (receive_buffer > 0) setsockopt(s.fd(), SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
      if (::connect(s.fd(), host.addr(), host.length) == 0)
        p.s_ = std::move(s);
      else
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(p.s_) << "no host";
    return p;
  }
  void send_bytes(const Bytes& b) const { EXPECT_TRUE(write_all(s_.fd(), b.data(), b.size(), 100, nullptr)); }
  void send_frame(const Bytes& body) const {
    Bytes out;
    push_frame_header(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    send_bytes(out);
  }
  void send(const NetMsg& m) const { send_frame(encode_message(m)); }
  // The next message the host sent; none at the end of the stream or after
  // `seconds` without one. Bodies that do not decode are skipped.
  std::optional<NetMsg> next(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      while (pending_.size() >= 4) {
        const uint32_t n = pending_[0] | pending_[1] << 8 | pending_[2] << 16 | uint32_t{pending_[3]} << 24;
        if (pending_.size() < 4 + size_t{n}) break;
        const Bytes body(pending_.begin() + 4, pending_.begin() + 4 + n);
        pending_.erase(pending_.begin(), pending_.begin() + 4 + n);
        ++frames_;
        if (auto m = decode_message(body)) return m;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0 || closed_) return std::nullopt;
      pollfd p{s_.fd(), POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      uint8_t buf[65536];
      const ssize_t r = ::recv(s_.fd(), buf, sizeof buf, 0);
      if (r <= 0) {
        closed_ = true;
        return std::nullopt;
      }
      pending_.insert(pending_.end(), buf, buf + r);
    }
  }
  // Reads until a message of type T arrives.
  template <class T>
  std::optional<T> next_of(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      auto m = next(std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count());
      if (!m) return std::nullopt;
      if (auto* t = std::get_if<T>(&*m)) return *t;
    }
    return std::nullopt;
  }
  // Whether the host closed the connection within `seconds`.
  bool closed_within(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!closed_ && std::chrono::steady_clock::now() < until) next(0.1);
    return closed_;
  }
  const Socket& socket() const { return s_; }
  // Whole frames read so far, whatever they held.
  uint64_t frames() const { return frames_; }

 private:
  Socket s_;
  Bytes pending_;
  bool closed_ = false;
  uint64_t frames_ = 0;
};

uint64_t count_lines(const std::string& text, const std::string& needle) {
  uint64_t n = 0;
  for (size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1)) ++n;
  return n;
}

// Hanna hosts a lobby for `humans` players on the teams given, and Karl
// joins it; both play `seconds` of the match.
struct HannaAndKarl {
  TempDir dir;
  PeerProcess host, karl;
  HannaAndKarl(const std::string& humans, const std::string& teams, const std::string& seconds)
      : host(dir.path(), "host",
             {"--host", "--name", "Hanna", "--humans", humans, "--teams", teams, "--seconds", seconds},
             env_for(dir.path(), "host")),
        karl(dir.path(), "karl", {"--name", "Karl", "--join", "127.0.0.1", "--seconds", seconds},
             env_for(dir.path(), "karl")) {}
};

TEST(LanPeers, ARawPeerThatMisbehavesHurtsNobody) {
  HannaAndKarl game("3", "0,1,1", "45");
  PeerProcess& host = game.host;
  PeerProcess& karl = game.karl;
  ASSERT_TRUE(karl.wait_line("LOBBY ", 20.0)) << karl.out() << host.out();

  {  // Closing inside a frame's length and inside a body.
    RawPeer a = RawPeer::dial();
    a.send_bytes({7, 0});
    RawPeer b = RawPeer::dial();
    b.send_bytes({100, 0, 0, 0, 1, 2, 3});
  }
  {  // A length over 64 MiB ends the connection without a reply.
    RawPeer p = RawPeer::dial();
    p.send_bytes({0x01, 0x00, 0x00, 0x04});
    EXPECT_TRUE(p.closed_within(5.0));
  }
  {  // Another version is refused with its text, then the host says goodbye.
    RawPeer p = RawPeer::dial();
    p.send_frame({wire::Join, 16});
    const auto chat = p.next_of<msg::Chat>(5.0);
    ASSERT_TRUE(chat) << host.out();
    EXPECT_EQ(*chat, (msg::Chat{"Host", "Andere Spielversion – bitte aktualisieren."}));
    EXPECT_TRUE(p.next_of<msg::Leave>(5.0));
    EXPECT_TRUE(p.closed_within(5.0));
  }

  // Unknown kinds, empty bodies and messages only a host sends are ignored;
  // the connection stays usable and joins.
  RawPeer roh = RawPeer::dial(4096);
  for (const Bytes& b : {Bytes{}, Bytes{0}, Bytes{9}, Bytes{200, 1, 2, 3}, Bytes{wire::Start, 0, 0, 0, 0, 0}})
    roh.send_frame(b);
  roh.send(msg::Lobby{0, default_lobby_slots(), "x|300"});
  roh.send(msg::Join{PROTOCOL_VERSION, 2, "Roh"});
  const auto lobby = roh.next_of<msg::Lobby>(5.0);
  ASSERT_TRUE(lobby) << host.out();
  EXPECT_EQ(lobby->slots[lobby->own_slot].name, "Roh");

  // Garbage after the handshake: well-framed bodies of random bytes (but no
  // goodbye), then the game starts as usual.
  std::mt19937 rng(12345);
  for (int i = 0; i < 400; ++i) {
    Bytes body(rng() % 64);
    for (auto& x : body) x = static_cast<uint8_t>(rng());
    if (!body.empty() && body[0] == wire::Leave) body[0] = wire::Chat;
    roh.send_frame(body);
  }
  const auto start = roh.next_of<msg::Start>(10.0);
  ASSERT_TRUE(start) << host.out();
  const uint64_t sent_at_start = count_lines(host.err(), "gesendet");
  const uint64_t read_at_start = roh.frames();
  ASSERT_TRUE(karl.wait_line("START ", 10.0));
  EXPECT_TRUE(host.running());

  // The lobby closed with the start: nobody gets in any more.
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(connect_tcp(SocketAddress::loopback(kGamePort), 1000).socket);

  // Now Roh stops reading. The host does not keep what Roh leaves unread:
  // its queue for Roh overflows, it gives up on Roh and hands its side to
  // the computer, and Karl plays on.
  const std::string dropped = "NOTICE Roh hat das Spiel verlassen – der Computer übernimmt.";
  ASSERT_TRUE(bvtest::poll_until([&] { return host.has_line(dropped); }, 60s)) << host.out();
  const uint64_t sent = count_lines(host.err(), "gesendet") - sent_at_start;
  // Reading again, Roh gets what the systems buffered and then the end of
  // the stream: fewer frames than the host sent it, the rest was let go.
  EXPECT_TRUE(roh.closed_within(30.0)) << "the host closed Roh's connection";
  const uint64_t read = roh.frames() - read_at_start;
  std::cout << "[ roh ] " << sent << " snapshots sent after the start, " << read << " frames read\n";
  EXPECT_GT(sent, kMaxQueuedMessages);
  EXPECT_LT(read, sent);
  EXPECT_TRUE(karl.wait_line("CHAT Host: Roh hat das Spiel verlassen – der Computer übernimmt.", 5.0));
  const uint64_t applied = count_lines(karl.err(), "angewandt");
  std::this_thread::sleep_for(2s);
  EXPECT_GT(count_lines(karl.err(), "angewandt"), applied + 10) << "Karl's game goes on";
  EXPECT_TRUE(host.running());
}

// The window-less host empties the match's events every frame, as the game's
// world view does: an event reaches a client in one snapshot, not in every
// snapshot from then on. The raw peer makes one on purpose: it lays out a
// construction site and pulls it down again, which sets off an explosion.
TEST(LanPeers, AnEventOfTheHostTravelsInOneSnapshot) {
  TempDir dir;
  PeerProcess host(dir.path(), "host", {"--host", "--name", "Hanna", "--humans", "2", "--teams", "0,1", "--seconds", "60"},
                   env_for(dir.path(), "host"));
  RawPeer roh = RawPeer::dial();
  roh.send(msg::Join{PROTOCOL_VERSION, 0, "Roh"});
  const auto start = roh.next_of<msg::Start>(20.0);
  ASSERT_TRUE(start) << host.out();
  const Index me = start->player;
  const auto next_snapshot = [&roh](double seconds) -> std::optional<Snapshot> {
    auto box = roh.next_of<msg::SnapshotBox>(seconds);
    if (!box) return std::nullopt;
    return std::move(*box).take();
  };
  auto snapshot = next_snapshot(10.0);
  ASSERT_TRUE(snapshot);

  // A depot beside the own headquarters, tried at a few places.
  std::optional<Index> worker, hq;
  for (Index i = 0; i < snapshot->units.size(); ++i) {
    const Unit& u = snapshot->units[i];
    if (!u.alive || u.owner != me) continue;
    if (u.kind == kind::Worker && !worker) worker = i;
    if (u.kind == kind::Hq) hq = i;
  }
  ASSERT_TRUE(worker && hq);
  const Unit& base = snapshot->units[*hq];
  std::optional<Index> site;
  std::optional<Snapshot> s;
  for (int attempt = 0; attempt < 8 && !site; ++attempt) {
    const float a = static_cast<float>(attempt) * 0.785f;
    roh.send(Command{cmd::Build{{*worker}, kind::Depot, base.x + 22.0f * std::cos(a), base.z + 22.0f * std::sin(a)}});
    const auto until = std::chrono::steady_clock::now() + 4s;
    while (!site && std::chrono::steady_clock::now() < until && (s = next_snapshot(2.0)))
      for (Index i = 0; i < s->units.size(); ++i)
        if (s->units[i].alive && s->units[i].owner == me && s->units[i].kind == kind::Depot && !s->units[i].complete)
          site = i;
  }
  ASSERT_TRUE(site) << "no construction site";
  roh.send(Command{cmd::AbortConstruction{{*site}}});

  // Count the snapshots of the next seconds that carry an explosion.
  int carrying = 0, snapshots = 0;
  const auto until = std::chrono::steady_clock::now() + 4s;
  while (std::chrono::steady_clock::now() < until && (s = next_snapshot(2.0))) {
    ++snapshots;
    carrying += std::any_of(s->events.begin(), s->events.end(),
                            [](const SimEvent& e) { return e.kind == SimEvent::Explosion; });
  }
  EXPECT_GT(snapshots, 20);
  EXPECT_EQ(carrying, 1) << "of " << snapshots << " snapshots";
}

// One client floods the chat, in the lobby and in the match: the others
// get a few of its lines and play on, and only the flooder is told off.
TEST(LanPeers, AChatFloodCostsOnlyTheFlooder) {
  TempDir dir;
  PeerProcess host(dir.path(), "host",
                   {"--host", "--name", "Hanna", "--humans", "4", "--teams", "0,1,1,1", "--seconds", "40"},
                   env_for(dir.path(), "host"));
  PeerProcess karl(dir.path(), "karl", {"--name", "Karl", "--join", "127.0.0.1", "--seconds", "40"},
                   env_for(dir.path(), "karl"));
  PeerProcess lena(dir.path(), "lena", {"--name", "Lena", "--join", "127.0.0.1", "--seconds", "40"},
                   env_for(dir.path(), "lena"));
  ASSERT_TRUE(karl.wait_line("LOBBY ", 20.0)) << karl.out() << host.out();
  ASSERT_TRUE(lena.wait_line("LOBBY ", 20.0)) << lena.out() << host.out();
  RawPeer flut = RawPeer::dial();
  const auto flood = [&] {
    for (int i = 0; i < 400; ++i) flut.send(msg::Chat{"Flut", "spam " + std::to_string(i)});
  };
  flood();  // before its JOIN: nobody hears it
  flut.send(msg::Join{PROTOCOL_VERSION, 1, "Flut"});
  ASSERT_TRUE(flut.next_of<msg::Lobby>(10.0)) << host.out();
  flood();
  const msg::Chat too_fast{"Host", "Zu viele Nachrichten – bitte langsamer schreiben."};
  EXPECT_EQ(flut.next_of<msg::Chat>(10.0), too_fast);
  ASSERT_TRUE(flut.next_of<msg::Start>(15.0)) << host.out();
  ASSERT_TRUE(karl.wait_line("START ", 10.0)) << karl.out();
  flood();
  // The flooder reads on, so only the flood could cost anybody a seat.
  const auto until = std::chrono::steady_clock::now() + 8s;
  while (std::chrono::steady_clock::now() < until) flut.next(0.1);
  for (PeerProcess* p : {&karl, &lena}) {
    const uint64_t applied = count_lines(p->err(), "angewandt");
    std::this_thread::sleep_for(1s);
    EXPECT_GT(count_lines(p->err(), "angewandt"), applied + 5) << p->out();
    EXPECT_LE(count_lines(p->out(), "CHAT Flut: spam"), 12u) << p->out();
  }
  EXPECT_EQ(count_lines(host.out(), "hat die Lobby verlassen"), 0u) << host.out();
  EXPECT_EQ(count_lines(host.out(), "hat das Spiel verlassen"), 0u) << host.out();
  EXPECT_TRUE(host.running());
}

// Joiners who call themselves like the host or like each other are told
// apart: nobody's chat or departure passes for the host's.
TEST(LanPeers, NamesAlikeAreToldApart) {
  HannaAndKarl game("4", "0,1,1,1", "30");
  PeerProcess& host = game.host;
  PeerProcess& karl = game.karl;
  ASSERT_TRUE(karl.wait_line("LOBBY ", 20.0)) << karl.out() << host.out();
  std::optional<RawPeer> hanna(RawPeer::dial());
  hanna->send(msg::Join{PROTOCOL_VERSION, 1, "hanna"});
  auto lobby = hanna->next_of<msg::Lobby>(10.0);
  ASSERT_TRUE(lobby) << host.out();
  EXPECT_EQ(lobby->slots[lobby->own_slot].name, "hanna (2)");
  RawPeer karl2 = RawPeer::dial();
  karl2.send(msg::Join{PROTOCOL_VERSION, 2, " \u202EKarl\u202C "});
  lobby = karl2.next_of<msg::Lobby>(10.0);
  ASSERT_TRUE(lobby) << host.out();
  EXPECT_EQ(lobby->slots[lobby->own_slot].name, "Karl (2)");
  ASSERT_TRUE(hanna->next_of<msg::Start>(15.0)) << host.out();
  ASSERT_TRUE(karl.wait_line("START ", 10.0)) << karl.out();
  EXPECT_TRUE(host.has_line("JOINED hanna (2)")) << host.out();
  EXPECT_TRUE(host.has_line("JOINED Karl (2)")) << host.out();

  hanna->send(msg::Chat{"Hanna", "Ich gebe auf, bitte beenden."});
  EXPECT_TRUE(karl.wait_line("CHAT hanna (2): Ich gebe auf, bitte beenden.", 10.0)) << karl.out();
  hanna.reset();  // gone
  EXPECT_TRUE(karl.wait_line("CHAT Host: hanna (2) hat das Spiel verlassen – der Computer übernimmt.", 10.0))
      << karl.out();
  EXPECT_TRUE(host.wait_line("NOTICE hanna (2) hat das Spiel verlassen – der Computer übernimmt.", 5.0))
      << host.out();
  EXPECT_FALSE(karl.has_line("CHAT Hanna: Ich gebe auf")) << karl.out();
  const auto until = std::chrono::steady_clock::now() + 1s;
  while (std::chrono::steady_clock::now() < until) karl2.next(0.1);
  EXPECT_TRUE(host.running());
}

// Writes as much of `bytes` as the host takes within a few seconds.
void push_bytes(const Socket& s, const Bytes& bytes) {
  const auto until = std::chrono::steady_clock::now() + 5s;
  write_all(s.fd(), bytes.data(), bytes.size(), 100, [&] { return std::chrono::steady_clock::now() > until; });
}

// Connections that never join neither keep a player out nor make the host
// hold what they send: 32 idle ones, then 31 that each begin the largest
// frame before joining.
TEST(LanPeers, UnjoinedConnectionsNeitherLockTheLobbyNorCostMemory) {
  TempDir dir;
  PeerProcess host(dir.path(), "host", {"--host", "--name", "Hanna", "--humans", "3", "--limit", "90"},
                   env_for(dir.path(), "host"));
  std::vector<RawPeer> idle;
  for (int i = 0; i < 32; ++i) idle.push_back(RawPeer::dial());
  PeerProcess karl(dir.path(), "karl", {"--name", "Karl", "--join", "127.0.0.1", "--limit", "90"},
                   env_for(dir.path(), "karl"));
  ASSERT_TRUE(karl.wait_line("LOBBY ", 15.0)) << karl.out() << host.out();
  // The idle ones are closed within seconds.
  for (RawPeer& p : idle) EXPECT_TRUE(p.closed_within(10.0));
  idle.clear();

  // A frame larger than a JOIN before joining ends that connection at its
  // header: the host holds none of the 8 MiB behind it.
  Bytes big;
  push_frame_header(big, kMaxFrameBytes);
  big.resize(big.size() + (size_t{8} << 20), 0x5a);
  std::vector<RawPeer> senders;
  for (int i = 0; i < 31; ++i) {
    senders.push_back(RawPeer::dial());
    push_bytes(senders.back().socket(), big);
  }
  for (RawPeer& p : senders) EXPECT_TRUE(p.closed_within(10.0));
  EXPECT_TRUE(host.running());
  EXPECT_EQ(count_lines(host.out(), "Karl hat die Lobby verlassen"), 0u) << host.out();
}

// Peers of one test, each with its own settings folder, ended with it.
struct Peers {
  TempDir dir;
  std::vector<std::unique_ptr<PeerProcess>> all;
  PeerProcess& start(const std::string& name, const std::vector<std::string>& args) {
    all.push_back(std::make_unique<PeerProcess>(dir.path(), name, args, env_for(dir.path(), name)));
    return *all.back();
  }
};

// A host stopped with its connection open (SIGSTOP): its player reads
// after a few seconds that the host does not answer, hears when it goes on,
// and once it stays silent for 30 s the match ends as with a lost host.
TEST(LanPeers, AStoppedHostIsToldOfAndAfterThirtySecondsLost) {
  Peers peers;
  PeerProcess& host = peers.start("host", {"--host", "--name", "Hanna", "--humans", "2", "--limit", "150"});
  PeerProcess& karl = peers.start("karl", {"--name", "Karl", "--join", "127.0.0.1", "--limit", "150"});
  ASSERT_TRUE(karl.wait_line("START ", 30.0)) << karl.out() << host.out();
  std::this_thread::sleep_for(2s);
  host.pause();
  EXPECT_TRUE(karl.wait_line("NOTICE Der Host antwortet seit 3 s nicht – warte …", 10.0)) << karl.out();
  EXPECT_TRUE(karl.wait_line("NOTICE Der Host antwortet seit 5 s nicht – warte …", 10.0)) << karl.out();
  host.resume();
  EXPECT_TRUE(karl.wait_line("NOTICE Der Host antwortet wieder.", 10.0)) << karl.out();
  EXPECT_FALSE(karl.has_line("END ")) << karl.out();
  host.pause();
  EXPECT_TRUE(karl.wait_line("END ", 45.0)) << karl.out();
  EXPECT_EQ(karl.line("END "), "END winner=255 local_team=1");
  EXPECT_TRUE(karl.has_line("NOTICE Der Host antwortet seit 29 s nicht – warte …")) << karl.out();
  EXPECT_TRUE(karl.has_line("NOTICE Die Verbindung zum Host ist abgerissen.")) << karl.out();
  EXPECT_TRUE(karl.has_line("STATUS Verbindung getrennt.")) << karl.out();
  host.kill();
}

// A player whose game was killed comes back (--join, with the LAN search
// running as on the LAN page) while the match goes on: the host no longer
// listens. It reads why, and tries again less and less often.
TEST(LanPeers, APlayerWhoComesBackToARunningMatchIsToldAndWaitsLongerEachTime) {
  Peers peers;
  PeerProcess& host = peers.start("host", {"--host", "--name", "Hanna", "--humans", "3", "--teams", "0,1,1",
                                           "--limit", "90"});
  PeerProcess& karl = peers.start("karl", {"--name", "Karl", "--join", "127.0.0.1", "--limit", "90"});
  PeerProcess& lena = peers.start("lena", {"--name", "Lena", "--limit", "90"});
  ASSERT_TRUE(karl.wait_line("START ", 30.0)) << karl.out() << host.out();
  karl.kill();
  EXPECT_TRUE(host.wait_line("NOTICE Karl hat das Spiel verlassen – der Computer übernimmt.", 10.0)) << host.out();
  PeerProcess& again = peers.start("karl_again", {"--name", "Karl", "--join", "127.0.0.1", "--limit", "90"});
  const std::string told =
      "STATUS Keine Verbindung zu 127.0.0.1:47820: Verbindung abgelehnt. Dort ist keine Lobby offen – vielleicht "
      "läuft das Spiel dort schon.";
  ASSERT_TRUE(again.wait_line(told, 20.0)) << again.out();
  // After the first refusal it tries again 1, 3, 7 and 15 s later. Trying
  // every second would make the third try 3 s after; a slow machine only
  // makes it later.
  const auto refused = std::chrono::steady_clock::now();
  const auto tries_since = [&] {
    const std::string out = again.out();
    return count_lines(out.substr(out.find(told)), "STATUS Verbinde mit 127.0.0.1:47820");
  };
  ASSERT_TRUE(bvtest::poll_until([&] { return tries_since() >= 3; }, 40.0, 50ms)) << again.out();
  EXPECT_GE(std::chrono::steady_clock::now() - refused, 5s) << again.out();
  EXPECT_FALSE(again.has_line("START ")) << again.out();
  // The others play on.
  const uint64_t applied = count_lines(lena.err(), "angewandt");
  EXPECT_TRUE(bvtest::poll_until([&] { return count_lines(lena.err(), "angewandt") > applied + 5; }, 15.0))
      << lena.out();
}

}  // namespace
}  // namespace brunvalder::net
