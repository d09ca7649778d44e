// What the buttons do: starting, parking, resuming and leaving games, the
// set-up table's buttons, the pages and the guards, among them the one
// against a double click's second click on a changed button.
#include <gtest/gtest.h>

#include <functional>

#include "campaign/campaign.h"
#include "input/selection.h"
#include "ui/actions.h"
#include "ui/click_guard.h"
#include "ui/panels.h"
#include "ui_fixture.h"

namespace brunvalder::ui {
namespace {

namespace eui = engine::ui;

// Runs a button's action directly through press_button, without pointer, layout or the
// double-click guard. Two presses in a row therefore both count here; the tests of the guards go
// through PointerWorld and ui_buttons instead.
void press(UiWorld& u, UiButton b) { press_button(u.w, b); }

TEST(Buttons, TheDefaultSetUpStartsAGameAgainstOneComputerPlayer) {
  UiWorld u;
  // Leftovers as if from earlier use: the start has to take the faction over, but clear the notice
  // with its timer and put the build choice back.
  u.ui().local_faction = 1;
  u.ui().notice = "alt";
  u.ui().notice_timer = 2.0f;
  u.res<input::InputState>().build_kind = 12;
  // Compared as a difference, because the counter goes on counting across matches and its value at
  // this point is of no interest.
  const uint32_t counter = u.res<GameRes>().match_counter;
  press(u, {act::StartGame});
  EXPECT_EQ(u.res<Phase>(), Phase::Playing);
  EXPECT_EQ(u.res<GameRes>().match_counter, counter + 1);
  const Sim& sim = u.sim();
  ASSERT_EQ(sim.players.size(), 2u);
  EXPECT_EQ(sim.players[0].faction, 1);
  EXPECT_FALSE(sim.players[0].computer);
  EXPECT_TRUE(sim.players[1].computer);
  EXPECT_EQ(sim.player_names[0], "Anna");
  EXPECT_EQ(u.ui().slots[0].name, "Anna");
  EXPECT_EQ(u.ui().notice, "");
  EXPECT_EQ(u.ui().notice_timer, 0.0f);
  EXPECT_EQ(u.res<input::InputState>().build_kind, 255) << "input as at start-up";
  // The camera at the first start point, pulled 25 units toward the centre.
  const Vec2 start = sim.starts.front();
  const auto& cam = u.res<input::CamState>();
  // start / len is the unit vector from the centre to the start point, so 25 times that comes off
  // each coordinate: a start at (100, 0) would put the focus at (75, 0).
  const float len = std::sqrt(start.x * start.x + start.z * start.z);
  EXPECT_NEAR(cam.focus.x, start.x - 25.0f * start.x / len, 1e-3f);
  EXPECT_NEAR(cam.focus.z, start.z - 25.0f * start.z / len, 1e-3f);
  EXPECT_EQ(cam.distance, 150.0f);
}

// The start copies the player name into slot 0; renamed afterwards in the
// settings, the set-up table shows the new name before the next start.
TEST(Buttons, TheOwnSlotShowsTheNameGivenAfterTheLastStart) {
  UiWorld u;
  press(u, {act::StartGame});
  ASSERT_EQ(u.ui().slots[0].name, "Anna");
  press(u, {act::NewMission});
  ASSERT_EQ(u.res<Phase>(), Phase::Menu);
  u.res<settings::Settings>().name = "Berta";
  // The table belongs to the single-player page, and ui_update is what writes its texts. The
  // "(du)" is added for display alone; the next start passes the bare name to the sim.
  u.ui().menu_page = kPageSingle;
  ui_update(u.w);
  EXPECT_EQ(u.text(txt::SlotName, 0), "Berta (du)");
  press(u, {act::StartGame});
  EXPECT_EQ(u.sim().player_names[0], "Berta");
}

TEST(Buttons, StartGameDoesNothingWithoutAnOpponentOrOffTheSinglePlayerPage) {
  UiWorld u;
  // The slots still hold the default opponent here, so the page alone is what stops the start.
  u.ui().menu_page = kPageCampaign;
  press(u, {act::StartGame});
  EXPECT_EQ(u.res<Phase>(), Phase::Menu);

  u.ui().menu_page = kPageSingle;
  // Opens slots 1 to 7 and leaves slot 0 as the one player. The role of 2 is what a LAN search
  // sets; a refused start still brings it back to 0, while phase and match counter stay as they
  // were.
  for (size_t i = 1; i < 8; ++i) u.ui().slots[i].state = kSlotOpen;
  u.ui().lobby_role = 2;
  const uint32_t counter = u.res<GameRes>().match_counter;
  press(u, {act::StartGame});
  EXPECT_EQ(u.res<Phase>(), Phase::Menu);
  EXPECT_EQ(u.res<GameRes>().match_counter, counter);
  EXPECT_EQ(u.ui().lobby_role, 0) << "the network is left all the same";
  EXPECT_EQ(u.ui().slots[0].name, "Anna");

  // In a host's lobby the press does not start the match itself but raises start_request, even
  // with every other slot open as here.
  u.res<net::Net>().mode = net_mode::HostLobby;
  press(u, {act::StartGame});
  EXPECT_TRUE(u.ui().start_request) << "the host's start goes to the network step";
}

TEST(Buttons, MenuParksTheGameAndResumeRestoresItAndItsCamera) {
  UiWorld u;
  press(u, {act::StartGame});
  u.sim().time = 42.5f;
  u.ui().help_open = true;
  u.res<Paused>().value = true;
  // A reference to the live resource, so the reset further down and the checks after Resume all
  // work on the camera the actions write to.
  auto& cam = u.res<input::CamState>();
  cam.focus = {1.5f, 2.25f, -3.0f};
  cam.yaw = 0.3f;
  cam.pitch = 1.1f;
  cam.distance = 210.0f;
  // Set apart from distance on purpose. Resume is expected to put both at 210, so a zoom that was
  // under way when the game was parked does not go on afterwards.
  cam.target_distance = 99.0f;
  const size_t units = u.sim().units.size();
  const uint32_t counter = u.res<GameRes>().match_counter;

  press(u, {act::Menu});
  EXPECT_EQ(u.res<Phase>(), Phase::Menu);
  EXPECT_FALSE(u.res<Paused>().value);
  EXPECT_FALSE(u.ui().help_open);
  EXPECT_EQ(u.sim().menu_battle, 1);
  // Putting the menu battle in place of the game counts as a new match, and so does bringing the
  // game back below, which makes counter + 2 by then.
  EXPECT_EQ(u.res<GameRes>().match_counter, counter + 1);
  ASSERT_TRUE(u.res<GameRes>().parked);
  EXPECT_EQ(u.res<GameRes>().parked->sim.time, 42.5f);

  cam = input::CamState{};  // the menu battle steers the camera meanwhile
  press(u, {act::Resume});
  EXPECT_EQ(u.res<Phase>(), Phase::Playing);
  EXPECT_FALSE(u.res<GameRes>().parked);
  EXPECT_EQ(u.res<GameRes>().match_counter, counter + 2);
  EXPECT_EQ(u.sim().time, 42.5f);
  EXPECT_EQ(u.sim().units.size(), units);
  EXPECT_EQ(cam.focus, glm::vec3(1.5f, 2.25f, -3.0f));
  EXPECT_EQ(cam.yaw, 0.3f);
  EXPECT_EQ(cam.pitch, 1.1f);
  EXPECT_EQ(cam.distance, 210.0f);
  EXPECT_EQ(cam.target_distance, 210.0f);

  // The first Resume emptied parked, so this one must leave the running game alone; starting over
  // or loading an empty sim would lose the 42.5 seconds.
  press(u, {act::Resume});
  EXPECT_EQ(u.sim().time, 42.5f) << "nothing parked: nothing happens";
}

TEST(Buttons, MenuInANetworkMatchOrADecidedOne) {
  UiWorld u;
  press(u, {act::StartGame});
  // In a network match the Menu button asks first: the phase stays Playing and the dialog opens,
  // and DialogBack closes it without leaving.
  u.res<net::Net>().mode = net_mode::ClientGame;
  press(u, {act::Menu});
  EXPECT_EQ(u.res<Phase>(), Phase::Playing);
  EXPECT_TRUE(u.ui().leave_dialog);
  press(u, {act::DialogBack});
  EXPECT_FALSE(u.ui().leave_dialog);

  u.res<net::Net>().mode = net_mode::Offline;
  // A winner is enough to make the match count as decided, although the phase is still Playing.
  // Menu then goes straight to the menu battle and leaves nothing for Resume.
  u.sim().winner = 1;
  press(u, {act::Menu});
  EXPECT_EQ(u.res<Phase>(), Phase::Menu);
  EXPECT_FALSE(u.res<GameRes>().parked) << "a decided match is not parked";
  EXPECT_EQ(u.sim().menu_battle, 1);
}

TEST(Buttons, CampaignMissionsStartOnlyWhenUnlocked) {
  UiWorld u;
  // The third and fourth fields of the button carry the campaign and the mission, both counted
  // from 0. Picking takes a locked mission, and even a campaign that does not exist, without
  // complaint; the refusal comes in StartMission.
  press(u, {act::PickMission, 0, 0, 2});
  EXPECT_EQ(u.ui().campaign, 0u);
  EXPECT_EQ(u.ui().mission, 2u);
  press(u, {act::StartMission});
  EXPECT_EQ(u.res<Phase>(), Phase::Menu) << "locked";
  press(u, {act::PickMission, 0, 7, 0});
  press(u, {act::StartMission});
  EXPECT_EQ(u.res<Phase>(), Phase::Menu) << "no such campaign";

  // With orks-1 done, index 1 of campaign 1 is open, and its key is orks-2.
  u.ui().done_missions = {"orks-1"};
  press(u, {act::PickMission, 0, 1, 1});
  press(u, {act::StartMission});
  ASSERT_EQ(u.res<Phase>(), Phase::Playing);
  ASSERT_TRUE(u.sim().mission);
  EXPECT_EQ(u.sim().mission->key, "orks-2");

  // Leaving the end overlay: the progress is read again and the next mission chosen.
  bvtest::write_bytes(u.progress_file(), "orks-1\norks-2\n");
  // The phase is set by hand to stand for a finished mission. done_missions still lacks orks-2 at
  // this point, so the set checked below can only come from the file.
  u.res<Phase>() = Phase::Over;
  press(u, {act::NewMission});
  EXPECT_EQ(u.res<Phase>(), Phase::Menu);
  EXPECT_EQ(u.ui().menu_page, kPageCampaign);
  EXPECT_EQ(u.ui().done_missions, (std::set<std::string>{"orks-1", "orks-2"}));
  EXPECT_EQ(u.ui().campaign, 1u);
  // orks-1 and orks-2 take indexes 0 and 1, so the next mission is index 2.
  EXPECT_EQ(u.ui().mission, 2u);
}

TEST(Buttons, TheSetUpTable) {
  UiWorld u;
  auto& slots = u.ui().slots;
  press(u, {act::SlotState, 0, 0});
  EXPECT_EQ(slots[0].state, kSlotHuman) << "never for slot 0";
  // A human in another slot is a guest, and the state button must not turn him out.
  slots[3].state = kSlotHuman;
  press(u, {act::SlotState, 0, 3});
  EXPECT_EQ(slots[3].state, kSlotHuman);
  press(u, {act::SlotState, 0, 1});
  EXPECT_EQ(slots[1].state, kSlotOpen) << "a computer opens offline";
  // Back from open to a computer player, so the press in the host's lobby starts from the same
  // state as the offline one and shows the difference.
  press(u, {act::SlotState, 0, 1});
  u.res<net::Net>().mode = net_mode::HostLobby;
  press(u, {act::SlotState, 0, 1});
  EXPECT_EQ(slots[1].state, kSlotClosed) << "and closes while hosting";
  u.res<net::Net>().mode = net_mode::Offline;

  // 7 is the highest team, so the next press wraps round to 0.
  slots[7].team = 7;
  press(u, {act::SlotTeam, 0, 7});
  EXPECT_EQ(slots[7].team, 0);
  press(u, {act::SlotTeam, 0, 8});  // past the table: nothing

  // Slot 0 is the local player, so its faction and local_faction have to change together, whether
  // the table's button or the Faction button is pressed.
  press(u, {act::SlotFaction, 0, 0});
  EXPECT_EQ(u.ui().local_faction, 1);
  EXPECT_EQ(slots[0].faction, 1);
  press(u, {act::Faction, 2});
  EXPECT_EQ(u.ui().local_faction, 2);
  EXPECT_EQ(slots[0].faction, 2);
  // The press ends the random choice and begins at faction 0. Slot 4 is open, so the same press
  // leaves its random choice in place.
  slots[2].state = kSlotComputer;
  press(u, {act::SlotFaction, 0, 2});
  EXPECT_FALSE(slots[2].random_faction);
  EXPECT_EQ(slots[2].faction, 0);
  press(u, {act::SlotFaction, 0, 4});
  EXPECT_TRUE(slots[4].random_faction) << "an open slot keeps its faction";

  // A client changes nothing of its own table and only asks the host.
  u.res<net::Net>().mode = net_mode::ClientLobby;
  // A copy, unlike slots, which is a reference; the comparison below would otherwise hold the
  // table against itself.
  const auto before = slots;
  press(u, {act::SlotState, 0, 2});
  press(u, {act::SlotTeam, 0, 2});
  press(u, {act::NextMap});
  press(u, {act::MapSize});
  EXPECT_EQ(slots, before);
  EXPECT_EQ(u.ui().map_index, 0u);
  EXPECT_FALSE(u.ui().map_size);
}

TEST(Buttons, MapSizeAndComputerStrength) {
  UiWorld u;
  for (int i = 0; i < 10; ++i) press(u, {act::NextMap});
  EXPECT_EQ(u.ui().map_index, 0u) << "ten built-in maps, wrapping";
  // Ten presses that did nothing would also leave the index at 0, so one more shows that the
  // button moves at all.
  press(u, {act::NextMap});
  EXPECT_EQ(u.ui().map_index, 1u);
  std::vector<std::optional<float>> sizes;
  // Five presses go once round: four fixed sizes, then empty again, which is also where map_size
  // starts.
  for (int i = 0; i < 5; ++i) {
    press(u, {act::MapSize});
    sizes.push_back(u.ui().map_size);
  }
  EXPECT_EQ(sizes, (std::vector<std::optional<float>>{220.0f, 300.0f, 420.0f, 560.0f, std::nullopt}));

  press(u, {act::AiPreset});
  EXPECT_EQ(u.res<settings::Settings>().ki, settings::AI_PRESETS[2]);
  // The file is read right after the press with no other step between, so the preset has to be
  // saved by the button itself.
  const std::string saved = bvtest::read_bytes(u.appdata.path() / "Brunvalder" / "einstellungen.txt");
  EXPECT_NE(saved.find("ki.reaktion=3"), std::string::npos) << saved;
  press(u, {act::InternetToggle});
  EXPECT_TRUE(u.res<settings::Settings>().online_lobby);
}

TEST(Buttons, PagesAndTheLanButtons) {
  UiWorld u;
  // Written after the world was built, so the campaign page can only know of the mission by
  // reading the file when it opens.
  bvtest::write_bytes(u.progress_file(), "elfen-1\n");
  press(u, {act::MenuPage, kPageCampaign});
  EXPECT_EQ(u.ui().menu_page, kPageCampaign);
  EXPECT_EQ(u.ui().done_missions, std::set<std::string>{"elfen-1"});

  press(u, {act::MenuPage, kPageLan});
  press(u, {act::SearchLan});
  EXPECT_EQ(u.ui().lobby_role, 2);
  EXPECT_EQ(u.res<net::Net>().status, "Suche Spiele im LAN … oder IP eingeben.");
  // The connection is made by a worker thread; in the test's private
  // network namespace nothing answers, which the network step would report.
  u.ui().host_ip = "10.1.2.3";
  press(u, {act::Connect});
  EXPECT_EQ(u.res<net::Net>().mode, net_mode::ClientLobby);
  EXPECT_EQ(u.res<net::Net>().status, "Verbinde mit 10.1.2.3:47820 …");

  // One found game at index 0; the button's third field is the index into this list. Index 5 below
  // lies past its end and must change neither address nor status.
  u.res<net::Net>().found_games = {{"10.9.9.9", "", 0}};
  press(u, {act::JoinFound, 0, 0});
  EXPECT_EQ(u.ui().host_ip, "10.9.9.9") << "joining a found game copies its address";
  EXPECT_EQ(u.res<net::Net>().status, "Verbinde mit 10.9.9.9:47820 …");
  press(u, {act::JoinFound, 0, 5});  // no such game
  EXPECT_EQ(u.res<net::Net>().status, "Verbinde mit 10.9.9.9:47820 …");

  press(u, {act::HostLobby});
  EXPECT_EQ(u.ui().lobby_role, 1);
  EXPECT_EQ(u.res<net::Net>().mode, net_mode::HostLobby) << u.res<net::Net>().status;
  // A guest and a closed slot.
  u.ui().slots[2] = {"Gast", 4, false, 1, kSlotHuman, 2};
  u.ui().slots[3].state = kSlotClosed;
  press(u, {act::MenuPage, kPageLan});
  EXPECT_EQ(u.res<net::Net>().mode, net_mode::HostLobby) << "the LAN page keeps the lobby";
  // Leaving for the single-player page takes the whole lobby down: mode, status and role are
  // reset, and the guest's slot and the closed one become open, the guest's name removed.
  // Otherwise the next offline game would start with slots from the lobby.
  press(u, {act::MenuPage, kPageSingle});
  EXPECT_EQ(u.res<net::Net>().mode, net_mode::Offline);
  EXPECT_EQ(u.res<net::Net>().status, "");
  EXPECT_EQ(u.ui().lobby_role, 0);
  EXPECT_EQ(u.ui().slots[2].state, kSlotOpen);
  EXPECT_EQ(u.ui().slots[2].name, "");
  EXPECT_EQ(u.ui().slots[3].state, kSlotOpen);
}

TEST(Buttons, ModelShowEditorSettingsAndQuit) {
  UiWorld u;
  press(u, {act::ModelShow});
  EXPECT_EQ(u.res<Phase>(), Phase::Playing);
  EXPECT_EQ(u.sim().showcase, 1);
  // The show has a viewpoint of its own and does not use a start position as a normal game does.
  EXPECT_EQ(u.res<input::CamState>().focus, glm::vec3(-150, 0, -110));
  EXPECT_EQ(u.res<input::CamState>().pitch, 0.9f);

  u.ui().map_index = 4;
  press(u, {act::MapEditor});
  EXPECT_EQ(u.sim().editor_preview, 1);
  EXPECT_EQ(u.res<editor::EditorState>().map.name, maps::builtin_maps()[4].name);
  EXPECT_EQ(u.res<input::CamState>().distance, 420.0f);
  // The index is used as it stands in the menu state, so the editor has to cope with one that no
  // built-in map has.
  u.ui().map_index = 40;
  press(u, {act::MapEditor});
  EXPECT_EQ(u.res<editor::EditorState>().map, maps::MapDef{}) << "past the list: an empty map";

  press(u, {act::Settings});
  EXPECT_TRUE(u.res<settings::SettingsOpen>().open);
  press(u, {act::Pause});
  EXPECT_TRUE(u.res<Paused>().value);
  press(u, {act::Help});
  EXPECT_TRUE(u.ui().help_open);
  // Quit only raises the request with exit code 0; the world goes on existing and can still be
  // read.
  press(u, {act::Quit});
  EXPECT_TRUE(u.res<ecs::AppExit>().requested);
  EXPECT_EQ(u.res<ecs::AppExit>().code, 0);
}

// A real button pressed through the interface layer's pointer.
struct PointerWorld : UiWorld {
  ecs::Entity target;
  // Sets up a single button of 100 by 40 pixels with the pointer at (50, 20), its middle. The
  // layout is computed here because update_interaction needs the button's place before the first
  // frame.
  explicit PointerWorld(UiButton tag = {act::MenuPage, kPageControls}) : UiWorld(false) {
    eui::Node n;
    n.width = eui::px(100);
    n.height = eui::px(40);
    target = w.spawn_with(n, eui::Button{}, tag);
    w.insert_resource(eui::UiPointer{true, true, 50, 20});
    eui::update_layout(w);
  }
  // Plays one frame in the order the code needs: pointer state, then the interaction derived from
  // it, then ui_buttons acting on that. A second frame(true) in a row is a held button, not a new
  // press. With over = false the pointer goes to x = 500, off the 100 pixel wide button.
  void frame(bool down, bool over = true) {
    auto& p = res<eui::UiPointer>();
    p.x = over ? 50.0f : 500.0f;
    // Compares with left_down of the frame before, so it has to run before the next line
    // overwrites that; the other way round no press would ever be seen.
    p.left_just_pressed = down && !p.left_down;
    p.left_down = down;
    eui::update_interaction(w);
    ui_buttons(w);
  }
};

TEST(Buttons, PressesWhileAPanelIsOpenAreDroppedForGood) {
  PointerWorld settings_open;
  // The press falls while the panel is open, and the panel closes with the mouse button still
  // down. Neither the held frame nor the release may make up for the dropped press.
  settings_open.res<settings::SettingsOpen>().open = true;
  settings_open.frame(true);
  settings_open.res<settings::SettingsOpen>().open = false;
  settings_open.frame(true);  // still held: no new press
  settings_open.frame(false);
  EXPECT_EQ(settings_open.ui().menu_page, kPageSingle);

  PointerWorld updates_open;
  bool open = true;
  int opened = 0;
  // The first hook says whether the updates panel is open, the second opens it. Both capture by
  // reference, so the test closes the panel by changing the local variable.
  updates_open.w.insert_resource(PanelHooks{[&](ecs::World&) { return open; }, [&](ecs::World&) { ++opened; }});
  updates_open.frame(true);
  open = false;
  updates_open.frame(false);
  EXPECT_EQ(updates_open.ui().menu_page, kPageSingle);
  updates_open.frame(true);
  EXPECT_EQ(updates_open.ui().menu_page, kPageControls) << "a fresh press counts";
  press_button(updates_open.w, {act::Updates});
  EXPECT_EQ(opened, 1);

  // A raised connect_request is handled by ui_buttons without a press. It is taken back even
  // though the address is refused, so the attempt is not repeated every frame.
  PointerWorld connect;
  connect.ui().connect_request = true;
  connect.ui().host_ip = "nicht.da";
  connect.frame(false);
  EXPECT_FALSE(connect.ui().connect_request);
  EXPECT_EQ(connect.res<net::Net>().status, "Ungültige Adresse: nicht.da");
}

// A double click on a set-up slot's "+ Gegner": the first click adds the
// computer player; the second lands on the same button, which now takes it
// out again, and does nothing. Clicks apart in time or place, and buttons
// that do the same on every press, count each time.
TEST(Buttons, TheSecondClickOfADoubleClickOnAChangedButtonDoesNothing) {
  struct Case {
    const char* what;
    UiButton tag;
    double gap;   // seconds between the two clicks
    float moved;  // pixels the second one lands beside the first
    // Reads from the final state whether the second click had its effect.
    std::function<bool(UiWorld&)> second_carried_out;
  };
  // The slot begins open and the first click fills it, so open at the end means the second click
  // emptied it again.
  const auto slot_open = [](UiWorld& u) { return u.ui().slots[2].state == kSlotOpen; };
  const Case cases[] = {
      {"+ Gegner, double click", {act::SlotState, 0, 2}, 0.2, 0.0f, slot_open},
      {"+ Gegner, two slow clicks", {act::SlotState, 0, 2}, 0.5, 0.0f, slot_open},
      {"+ Gegner, the second click further off", {act::SlotState, 0, 2}, 0.2, 10.0f, slot_open},
      {"the internet switch", {act::InternetToggle}, 0.2, 0.0f,
       [](UiWorld& u) { return !u.res<settings::Settings>().online_lobby; }},
      {"HILFE", {act::Help}, 0.1, 3.0f, [](UiWorld& u) { return !u.ui().help_open; }},
      {"the map button moves on twice", {act::NextMap}, 0.2, 0.0f, [](UiWorld& u) { return u.ui().map_index == 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PointerWorld u(c.tag);
    u.ui().slots[2].state = kSlotOpen;
    u.frame(true);
    u.frame(false);
    // The cases with other buttons must not touch slot 2, so there it has to be still open.
    EXPECT_EQ(u.ui().slots[2].state, c.tag.code == act::SlotState ? kSlotComputer : kSlotOpen) << "the first counts";
    // The clock moves only by hand here, which makes the gap between the clicks exact.
    u.res<ecs::Time>().elapsed += c.gap;
    // The second click is written out because frame() knows just the two places 50 and 500, while
    // the cases need one a few pixels off the first.
    auto& p = u.res<eui::UiPointer>();
    p.left_just_pressed = true;
    p.left_down = true;
    p.x = 50.0f + c.moved;
    eui::update_interaction(u.w);
    ui_buttons(u.w);
    u.frame(false);
    // One reason is enough: too long a gap, too far apart, or a button like NextMap, which is
    // stepped through by quick clicks. Two clicks on it 0.2 seconds apart in one place therefore
    // lead to map 2.
    const bool expect_carried_out = c.gap > input::kDoubleClickTime || c.moved > kDoubleClickSlop ||
                                    c.tag.code == act::NextMap;
    EXPECT_EQ(c.second_carried_out(u), expect_carried_out);
  }

  // After a double click the next click starts anew: a third one counts.
  PointerWorld u({act::SlotState, 0, 2});
  u.ui().slots[2].state = kSlotOpen;
  // The clicks are 0.1 seconds apart. The dropped second click ends the pair instead of opening a
  // new one, or the third would be dropped as well and the slot would stay filled.
  for (int click = 0; click < 3; ++click) {
    u.frame(true);
    u.frame(false);
    u.res<ecs::Time>().elapsed += 0.1;
  }
  EXPECT_EQ(u.ui().slots[2].state, kSlotOpen) << "added, kept, taken out";

  // A button that took the clicked one's place under the cursor: the second
  // click of the double click does nothing there either.
  PointerWorld moved({act::MenuPage, kPageControls});
  moved.frame(true);
  moved.frame(false);
  EXPECT_EQ(moved.ui().menu_page, kPageControls);
  // Hiding the first button frees its place for the second one. The layout must run again before
  // the click, and the clock is left alone so that both clicks fall at the same moment.
  moved.w.get<eui::Node>(moved.target)->display = eui::Display::None;
  eui::Node n;
  n.width = eui::px(100);
  n.height = eui::px(40);
  moved.w.spawn_with(n, eui::Button{}, UiButton{act::MenuPage, kPageCampaign});
  eui::update_layout(moved.w);
  moved.frame(true);
  moved.frame(false);
  EXPECT_EQ(moved.ui().menu_page, kPageControls);
  moved.res<ecs::Time>().elapsed += 1.0;
  moved.frame(true);
  moved.frame(false);
  EXPECT_EQ(moved.ui().menu_page, kPageCampaign) << "a later click counts";
}

TEST(Buttons, CommandCardTooltipsWhileHovered) {
  input::CardButton entry;
  entry.tooltip = "Landsknecht ausbilden";
  struct Case {
    uint64_t slot;
    std::string tooltip;
  };
  const Case cases[] = {{1, "Landsknecht ausbilden"}, {2, ""}, {5, ""}};  // an empty entry, past the card
  for (const auto& c : cases) {
    PointerWorld u(UiButton{act::CardEntry, 0, c.slot});
    // Four places with a gap at index 2, so slot 2 is an empty entry and slot 5 lies past the end.
    u.ui().card = {entry, entry, std::nullopt, entry};
    // An old text, so an empty tooltip afterwards proves that it was cleared and not just never
    // set.
    u.ui().tooltip = "alt";
    u.frame(false);
    EXPECT_EQ(u.ui().tooltip, c.tooltip) << c.slot;
    u.frame(true);
    // A slot with a tooltip is one with an entry, so the same column tells whether the press may
    // be passed on to the input step.
    EXPECT_EQ(u.res<input::InputState>().card_press.has_value(), c.tooltip.size() > 0) << c.slot;
    u.ui().tooltip = "alt";
    u.frame(false, false);
    EXPECT_EQ(u.ui().tooltip, "") << "leaving empties it";
  }
}

}  // namespace
}  // namespace brunvalder::ui
