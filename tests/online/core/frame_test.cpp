// The online status system's frames with recorded worker starts: the
// start-up check, results and status lines, the download, the internet
// lobby list while the player searches, and the developer scene "updates".
#include <gtest/gtest.h>

#include "online/online.h"

namespace brunvalder::online {
namespace {

// Plays the online workers by hand and checks what online_frame makes of their results in the
// online state, the network state and the update panel. FakeWorkers does no work: a start only
// stores the sender, the job or the shared flags it was given. A test then sends a result on a
// stored sender, and the next run() shows its effect. State, net, frame and panel last from one
// run() to the next, so the order of sends and frames decides what a test sees. The hosting tests
// use the same fixture with a lobby already open.
struct FakeWorkers final : OnlineWorkers {
  std::vector<Sender<UpdateCheckResult>> checks;
  std::vector<std::pair<Sender<DownloadResult>, DownloadJob>> downloads;
  std::vector<Sender<LobbyListResult>> lists;
  void check(Sender<UpdateCheckResult> tx) override { checks.push_back(std::move(tx)); }
  void download(Sender<DownloadResult> tx, DownloadJob job) override { downloads.emplace_back(std::move(tx), std::move(job)); }
  void lobby_list(Sender<LobbyListResult> tx) override { lists.push_back(std::move(tx)); }
  struct RelayStart {
    Sender<std::string> status;
    net::EventSender events;
    RoomSlot room;
    StopFlag stop;
  };
  struct ListingStart {
    Sender<std::string> status;
    StopFlag stop;
    RoomSlot room;
    std::shared_ptr<Shared<HostedGameInfo>> info;
  };
  std::vector<RelayStart> relays;
  std::vector<ListingStart> listings;
  void relay_host(Sender<std::string> status, net::EventSender events, RoomSlot room, StopFlag stop) override {
    relays.push_back({std::move(status), std::move(events), std::move(room), std::move(stop)});
  }
  void listing(Sender<std::string> status, StopFlag stop, RoomSlot room,
               std::shared_ptr<Shared<HostedGameInfo>> info) override {
    listings.push_back({std::move(status), std::move(stop), std::move(room), std::move(info)});
  }
};

const OnlineUpdate kOffer{"0.2.0", "Neue Karten", "brunvalder-update-0.2.0.zip", std::string(64, 'a'), 2500000};

class OnlineFrameTest : public ::testing::Test {
 protected:
  // The callback stands in for the panel's refresh. It also opens the panel, because the developer
  // scene refreshes again when it finds the panel closed.
  void run(float dt = 0.1f) {
    frame.dt = dt;
    online_frame(state, net, frame, ui, workers, [this](updater::UpdateUi& u) {
      ++refreshes;
      u.open = true;
    });
  }
  // The half step absorbs the rounding error of adding up dt: 1.0 s in steps of 0.1 s ends once t
  // passes 0.95, so it gives 10 frames and not 11.
  void run_for(float seconds, float dt = 0.1f) {
    for (float t = 0; t + dt * 0.5f < seconds; t += dt) run(dt);
  }
  // Both values are needed: the tests below end the search by changing either one.
  void search() {
    frame.menu_page = 2;
    frame.lobby_role = 2;
  }

  OnlineState state;
  net::Net net;
  OnlineFrame frame;
  updater::UpdateUi ui;
  FakeWorkers workers;
  int refreshes = 0;
};

TEST_F(OnlineFrameTest, TheStartUpCheckIsDecidedOnce) {
  struct Case {
    bool setting, devshot, server;
    size_t checks;
  };
  // The setting is required in all cases. A devshot run skips the check unless a server is set
  // too, so {true, true, true} asks once while {true, true, false} does not.
  for (const Case c : {Case{true, false, false, 1}, Case{false, false, true, 0}, Case{true, true, false, 0},
                       Case{true, true, true, 1}}) {
    // The decision is remembered in the state, so each case needs a new one; otherwise only the
    // first case could start a check.
    state = OnlineState{};
    workers.checks.clear();
    frame.online_updates = c.setting;
    frame.devshot = c.devshot;
    frame.server = c.server;
    run();
    frame.online_updates = true;  // switched on later: no check
    run_for(1.0f);
    EXPECT_EQ(workers.checks.size(), c.checks);
    EXPECT_EQ(state.status, c.checks ? "Suche online nach Updates …" : "");
  }
}

TEST_F(OnlineFrameTest, CheckResultsBecomeStatusLines) {
  run();
  ASSERT_EQ(workers.checks.size(), 1u);
  start_update_check(state, workers);  // pending: changes nothing
  // A marker text: a second start that wrote its own line would overwrite it.
  state.status = "unverändert";
  start_update_check(state, workers);
  EXPECT_EQ(workers.checks.size(), 1u);
  EXPECT_EQ(state.status, "unverändert");

  workers.checks[0].send(UpdateAvailable{kOffer});
  run();
  EXPECT_EQ(state.status, "Online verfügbar: Version 0.2.0 (2.5 MB) – Neue Karten");
  EXPECT_FALSE(state.status_failed);
  EXPECT_EQ(net.online_version, "0.2.0");
  EXPECT_EQ(state.update, kOffer);
  // Taking the result drops the receiver, and only then may a new check start. The entries
  // checks[1] and checks[2] below exist because of this.
  EXPECT_FALSE(state.check_rx);

  start_update_check(state, workers);
  workers.checks[1].send(CheckFailed{"kaputt"});
  run();
  EXPECT_EQ(state.status, "Update-Server nicht erreichbar (kaputt).");
  EXPECT_TRUE(state.status_failed) << "drawn in the error colour";
  EXPECT_EQ(net.online_version, "0.2.0");  // a failure keeps the offer
  EXPECT_TRUE(state.update);

  start_update_check(state, workers);
  workers.checks[2].send(NoNewerVersion{});
  run();
  EXPECT_EQ(state.status, "Online: keine neuere Version als 0.1.0.");
  EXPECT_FALSE(state.status_failed);
  EXPECT_FALSE(net.online_version);
  EXPECT_FALSE(state.update);
}

TEST_F(OnlineFrameTest, TheDownloadShowsProgressThenItsEnd) {
  // Keeps the start-up check from running, whose status line would replace the empty one expected
  // below.
  frame.online_updates = false;
  run();
  start_update_download(state, workers);  // nothing offered
  EXPECT_TRUE(workers.downloads.empty());
  state.update = kOffer;
  start_update_download(state, workers);
  start_update_download(state, workers);  // one runs
  ASSERT_EQ(workers.downloads.size(), 1u);
  EXPECT_EQ(workers.downloads[0].second.release, kOffer);
  EXPECT_EQ(workers.downloads[0].second.folder.filename(), "updates");
  EXPECT_EQ(state.status, "");  // unchanged until the system runs

  // The job shares its progress counter with the state and counts in thousandths, so 423 is shown
  // as 42 %.
  workers.downloads[0].second.progress->store(423);
  run();
  EXPECT_EQ(state.status, "Lade herunter … 42 %");
  workers.downloads[0].first.send(DownloadFailed{"Prüfsumme stimmt nicht – Download verworfen"});
  run();
  EXPECT_EQ(state.status, "Download fehlgeschlagen: Prüfsumme stimmt nicht – Download verworfen");
  EXPECT_TRUE(state.status_failed);
  EXPECT_FALSE(state.download);
  EXPECT_TRUE(state.update);  // may be tried again
  EXPECT_EQ(refreshes, 0);

  start_update_download(state, workers);
  // Success uses up the offer and refreshes the panel once, whereas the failure above kept the
  // offer and refreshed nothing. The status line takes only the file name from the path.
  workers.downloads[1].first.send(DownloadDone{"/x/updates/brunvalder-update-0.2.0.zip"});
  run();
  EXPECT_EQ(state.status, "Heruntergeladen und geprüft: brunvalder-update-0.2.0.zip. Jetzt INSTALLIEREN drücken.");
  EXPECT_FALSE(state.status_failed);
  EXPECT_FALSE(state.update);
  EXPECT_FALSE(state.download);
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(ui.open);

  // A name that is not text is shown with replacement characters.
  state.update = kOffer;
  start_update_download(state, workers);
  workers.downloads[2].first.send(DownloadDone{"/x/updates/a\xff.zip"});
  run();
  EXPECT_EQ(state.status, "Heruntergeladen und geprüft: a\uFFFD.zip. Jetzt INSTALLIEREN drücken.");
}

TEST_F(OnlineFrameTest, TheDeveloperSceneOpensThePanelAndFetchesTheOffer) {
  frame.scene_updates = true;
  run();
  EXPECT_EQ(refreshes, 1);
  run();
  EXPECT_EQ(refreshes, 1);  // open now
  workers.checks[0].send(UpdateAvailable{kOffer});
  // Two frames leave room for the offer to be taken in one and the download to start in the next.
  run();
  run();
  ASSERT_EQ(workers.downloads.size(), 1u);
  workers.downloads[0].first.send(DownloadFailed{"weg"});
  run();  // failed: started again at once
  run();
  EXPECT_EQ(workers.downloads.size(), 2u);
  ui.open = false;
  run();
  EXPECT_EQ(refreshes, 1) << "no refresh while a download runs";
  workers.downloads[1].first.send(DownloadDone{"/u/a.zip"});
  // The end of the download brings the count from 1 to 2 and no further, though the panel was
  // closed: one refresh in this frame is enough.
  run();
  EXPECT_EQ(refreshes, 2);
  state.update = kOffer;  // offered again, but the status says it is here
  run();
  EXPECT_EQ(workers.downloads.size(), 2u);
}

TEST_F(OnlineFrameTest, TheLobbyListEveryFiveSecondsWhileSearching) {
  frame.online_updates = false;
  run();
  EXPECT_TRUE(workers.lists.empty());
  search();
  run();
  ASSERT_EQ(workers.lists.size(), 1u);
  run_for(6.0f);  // pending: no second request
  EXPECT_EQ(workers.lists.size(), 1u);
  workers.lists[0].send(LobbyList{{{"aaaaaaaaaaaaaaaa", "Anna", "Tal", "0.1.0", 1, 2}}});
  run();
  EXPECT_EQ(workers.lists.size(), 1u);
  run();
  EXPECT_EQ(workers.lists.size(), 2u);  // the timer ran below zero: the next one in the next frame
  ASSERT_EQ(net.web_games.size(), 1u);
  EXPECT_EQ(net.web_games[0].name, "Anna");
  // A failed request changes the status line only; the games of the last good reply stay in view.
  workers.lists[1].send(LobbyListFailed{"weg"});
  run();
  EXPECT_EQ(net.web_status, "Internet-Lobby nicht erreichbar (weg)");
  EXPECT_EQ(net.web_games.size(), 1u);
  // One frame has passed since the second request, and 47 more make 4.8 s, still short of five.
  // The three frames after that reach 5.1 s and bring the third request.
  run_for(4.7f);
  EXPECT_EQ(workers.lists.size(), 2u);
  run_for(0.3f);
  EXPECT_EQ(workers.lists.size(), 3u);
  workers.lists[2].send(LobbyList{});
  run();
  EXPECT_TRUE(net.web_games.empty());
  EXPECT_EQ(net.web_status, "");
}

TEST_F(OnlineFrameTest, LeavingTheSearchEmptiesTheListAndDropsLateResults) {
  frame.online_updates = false;
  search();
  run();
  // Filled in by hand, since the request is still unanswered; without an entry the emptying could
  // not be seen.
  net.web_games = {{"aaaaaaaaaaaaaaaa", "Anna", "Tal", "0.1.0", 1, 2}};
  frame.menu_page = 1;
  run();
  EXPECT_TRUE(net.web_games.empty());
  workers.lists[0].send(LobbyList{{{"bbbbbbbbbbbbbbbb", "Bo", "", "0.1.0", 1, 2}}});
  run();
  EXPECT_TRUE(net.web_games.empty());
  EXPECT_FALSE(state.lobby_rx);
  // Only about 0.3 s have passed since the first request, so the second one shows that leaving the
  // search also resets the five-second wait.
  search();
  run();  // back: at once
  EXPECT_EQ(workers.lists.size(), 2u);

  struct Case {
    const char* what;
    std::function<void()> leave;
  };
  // Each entry changes a single condition of a running search, so a failure points to the
  // condition that was missed.
  const Case cases[] = {
      {"a match", [&] { frame.phase = Phase::Playing; }},
      {"hosting", [&] { frame.lobby_role = 1; }},
      {"a host's lobby", [&] { net.mode = net_mode::HostLobby; }},
      {"taken into a lobby", [&] { net.own_slot = 3; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frame = OnlineFrame{};
    frame.online_updates = false;
    net = net::Net{};
    search();
    // The state is not reset between rounds, only frame and net. A request left open by the last
    // round is answered here, as it would otherwise block a new one.
    if (state.lobby_rx) workers.lists.back().send(LobbyList{});
    run();
    net.web_games = {{"aaaaaaaaaaaaaaaa", "Anna", "Tal", "0.1.0", 1, 2}};
    c.leave();
    // Counted after the searching frame, so only requests made after leaving would raise it.
    const size_t asked = workers.lists.size();
    run_for(6.0f);
    EXPECT_TRUE(net.web_games.empty());
    EXPECT_EQ(workers.lists.size(), asked);
  }
  // A client still connecting keeps searching.
  frame = OnlineFrame{};
  frame.online_updates = false;
  net = net::Net{};
  // This mode alone does not end the search. Being given a slot does, as the last case above shows
  // with own_slot.
  net.mode = net_mode::ClientLobby;
  search();
  if (state.lobby_rx) workers.lists.back().send(LobbyList{});
  run();
  run();
  EXPECT_TRUE(state.lobby_rx);
}

}  // namespace
}  // namespace brunvalder::online

namespace brunvalder::online {
namespace {

// A hosted lobby: the host, one computer, three open and two closed slots.
class HostingTest : public OnlineFrameTest {
 protected:
  void SetUp() override {
    frame.online_updates = false;
    frame.online_lobby = true;
    frame.host_name = "Hanna";
    frame.map_name = "Grünland";
    // The listing counts host and computer as players, 1 + 1 = 2, and adds the three open slots
    // for the maximum of 5. Closed slots (3) count for neither.
    frame.slot_states = {1, 2, 0, 0, 0, 3, 3};
    auto [tx, rx] = make_channel<net::NetEvent>();
    net.event_tx = std::move(tx);
    // Held by the fixture so that the lobby's event channel keeps its receiver for the whole test.
    events = std::move(rx);
    net.mode = net_mode::HostLobby;
  }
  net::EventReceiver events;
};

TEST_F(HostingTest, ALobbyOpensARoomThenListsItAndFollowsItsChanges) {
  run();
  ASSERT_EQ(workers.relays.size(), 1u);
  ASSERT_TRUE(net.relay);
  EXPECT_EQ(net.web_status, "Eröffne Raum auf dem Webserver …");
  EXPECT_TRUE(workers.relays[0].events.same_channel(*net.event_tx)) << "the lobby's own event channel";
  EXPECT_EQ(workers.relays[0].room, net.relay->room_slot);
  ASSERT_EQ(workers.listings.size(), 1u);
  EXPECT_EQ(workers.listings[0].room, net.relay->room_slot) << "the listing reads the relay's room";
  EXPECT_EQ(workers.listings[0].info->get(), (HostedGameInfo{"Hanna", "Grünland", 2, 5}));

  // Several lines in one frame: the last one stays.
  workers.relays[0].status.send("Raum auf dem Webserver eröffnet");
  workers.listings[0].status.send("Lobby nicht erreichbar: x");
  workers.listings[0].status.send("Im Internet gelistet – Mitspieler treten über den Webserver bei (keine Portfreigabe nötig).");
  run();
  // The first 21 characters are plain ASCII, so the cut cannot split the dash that follows them.
  EXPECT_EQ(net.web_status.substr(0, 21), "Im Internet gelistet ");

  // The listing follows the lobby; nothing new is started.
  frame.slot_states[2] = 1;
  frame.map_name = "Sumpf";
  // The running listing holds the same info object, so it sees the new map and the filled slot
  // without a restart: players go from 2 to 3, the maximum stays 5.
  run();
  EXPECT_EQ(workers.listings[0].info->get(), (HostedGameInfo{"Hanna", "Sumpf", 3, 5}));
  EXPECT_EQ(workers.relays.size(), 1u);
  EXPECT_EQ(workers.listings.size(), 1u);

  // The match keeps the room and ends the listing with its line; a later
  // relay line replaces it.
  net.mode = net_mode::HostGame;
  run();
  // The stop flag is shared with the worker and is how a listing is told to end. The relay's flag
  // must stay unset, because the players of the match are connected through its room.
  EXPECT_TRUE(workers.listings[0].stop->load());
  EXPECT_FALSE(workers.relays[0].stop->load());
  EXPECT_FALSE(state.listing);
  EXPECT_EQ(net.web_status, "Partie läuft – Mitspieler über den Webserver verbunden.");
  workers.relays[0].status.send("Webserver antwortet nicht (x) – versuche weiter …");
  run();
  EXPECT_EQ(net.web_status, "Webserver antwortet nicht (x) – versuche weiter …");
  // The relay answers again: the match's line, not the lobby's.
  workers.relays[0].status.send("Raum auf dem Webserver eröffnet");
  run();
  EXPECT_EQ(net.web_status, "Partie läuft – Mitspieler über den Webserver verbunden.");

  // Switched off: the room ends and the line empties.
  frame.online_lobby = false;
  run();
  EXPECT_TRUE(workers.relays[0].stop->load());
  EXPECT_FALSE(net.relay);
  EXPECT_EQ(net.web_status, "");
}

TEST_F(HostingTest, NoRoomWithoutALobbyOrItsEventChannel) {
  // A match without a room opens none, and shows no match line.
  net.mode = net_mode::HostGame;
  run();
  EXPECT_TRUE(workers.relays.empty());
  EXPECT_EQ(net.web_status, "");
  // A lobby without an event channel opens none either.
  net.mode = net_mode::HostLobby;
  net.event_tx.reset();
  run();
  EXPECT_TRUE(workers.relays.empty());
  // Clients and the setting off never open one.
  for (net::NetMode m : {net_mode::Offline, net_mode::ClientLobby, net_mode::ClientGame}) {
    net.mode = m;
    run();
  }
  frame.online_lobby = false;
  net.mode = net_mode::HostLobby;
  run();
  EXPECT_TRUE(workers.relays.empty());

  // Closing a listed lobby ends room and listing silently.
  frame.online_lobby = true;
  // The channel from SetUp was reset above, and a lobby opens a room only with a new one.
  auto [tx, rx] = make_channel<net::NetEvent>();
  net.event_tx = std::move(tx);
  run();
  ASSERT_EQ(workers.listings.size(), 1u);
  net.shutdown();
  run();
  // The fake keeps its own copies of the flags, so they can still be read after the state has let
  // go of the listing.
  EXPECT_TRUE(workers.listings[0].stop->load());
  EXPECT_TRUE(workers.relays[0].stop->load());
  EXPECT_FALSE(state.listing);
}

}  // namespace
}  // namespace brunvalder::online
