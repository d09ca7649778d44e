// The frame update on the menu: which pages and panels show, and what the
// set-up, lobby and campaign page say, for the states the menu can be in.
#include <gtest/gtest.h>

#include "campaign/campaign.h"
#include "engine/ui/gl/ui_plugin.h"
#include "icon_images/icon_images.h"
#include "ui/palette.h"
#include "ui_fixture.h"

namespace brunvalder::ui {
namespace {

namespace eui = engine::ui;

TEST(MenuDisplay, TheFirstFrameShowsTheSinglePlayerSetUp) {
  // One world holds the menu, its resources and the UI entities. Texts and panels are filled by
  // ui_update, so each check below needs a frame run after the last change of state.
  UiWorld u;
  ui_update(u.w);
  EXPECT_TRUE(u.shown_panel(pane::SetupPanel));
  EXPECT_TRUE(u.shown_panel(pane::StartHolder));
  EXPECT_FALSE(u.shown_panel(pane::LobbyHolder));
  EXPECT_EQ(u.text(txt::PageTitle), "EINZELSPIELER");
  EXPECT_EQ(u.text(txt::SlotName, 0), "Anna (du)");
  EXPECT_EQ(u.text(txt::SlotName, 1), "Computer 1");
  EXPECT_EQ(u.text(txt::SlotName, 2), "– frei –");
  EXPECT_EQ(u.text(txt::SlotState, 2), "+ Gegner");
  // Slots are counted from 0 but teams are shown from 1, and a slot starts on the team of its own
  // number.
  EXPECT_EQ(u.text(txt::SlotTeam, 7), "Team 8");
  EXPECT_EQ(u.text(txt::MapName), "Karte: " + maps::builtin_maps()[0].name);
  EXPECT_EQ(u.text(txt::AiPreset), "Computer-KI: Normal");
  EXPECT_EQ(u.text(txt::HostIp), "192.168._");
  EXPECT_EQ(u.text(txt::LobbyMessage), "");
  // The last number in the key is the slot. Slot 0 is the local player, who can be neither opened
  // nor turned into a computer.
  EXPECT_FALSE(u.button_visible({act::SlotState, 0, 0})) << "slot 0 has no state button";
  EXPECT_TRUE(u.button_visible({act::SlotState, 0, 1}));
  EXPECT_TRUE(u.button_visible({act::SlotFaction, 0, 1}));
  EXPECT_FALSE(u.button_visible({act::SlotFaction, 0, 2})) << "open slots have no faction";
  // Swatches in the colours of the players the slots become.
  const auto swatches = u.panels(pane::SlotSwatch);
  EXPECT_EQ(u.w.get<eui::BackgroundColor>(swatches[0])->color, player_colour(0));
  EXPECT_EQ(u.w.get<eui::BackgroundColor>(swatches[1])->color, player_colour(1));
  // An open slot becomes no player, so it gets a faint white instead of a player colour.
  EXPECT_EQ(u.w.get<eui::BackgroundColor>(swatches[2])->color, white(0.08f));
  // The chosen faction's card is framed in its colour.
  EXPECT_EQ(u.w.get<eui::BorderColor>(u.button({act::Faction, 0}))->color, faction_colour(0));
  // Cards of the factions not chosen fall back to the same thin white frame.
  EXPECT_EQ(u.w.get<eui::BorderColor>(u.button({act::Faction, 2}))->color, white(0.15f));
}

// Map files the list left out are named under the map, after the start check.
TEST(MenuDisplay, TheSetUpNamesTheMapFilesLeftOut) {
  UiWorld u;
  // A problem is the path of the file and the reason. The message drops the folders and shows only
  // the file name.
  u.w.resource<maps::MapList>().problems = {{"/spiel/maps/kaputt.qvmap", "Zeile 1: '=' fehlt"}};
  ui_update(u.w);
  EXPECT_EQ(u.text(txt::LobbyMessage), "Kartendatei „kaputt.qvmap“ übergangen: Zeile 1: '=' fehlt");
  // Slot 1 held the only opponent, so opening it makes the start check fail. Its line then comes
  // first, and the map file follows on a line of its own.
  u.w.resource<UiState>().slots[1].state = kSlotOpen;
  ui_update(u.w);
  EXPECT_EQ(u.text(txt::LobbyMessage),
            "Mindestens ein Gegner wird gebraucht.\nKartendatei „kaputt.qvmap“ übergangen: Zeile 1: '=' fehlt");
}

TEST(MenuDisplay, PagesAndTheLanStates) {
  UiWorld u;
  struct Case {
    const char* what;
    uint8_t page;
    uint8_t role;
    uint8_t mode;
    std::optional<uint64_t> own_slot;
    bool setup, start, lobby_holder, host_or_search, internet, join;
    std::string title;
  };
  // The two ClientLobby rows with role 2 differ only in own_slot. Until the host has assigned a
  // slot, the client keeps the join column and sees no set-up; afterwards it is the other way
  // round. The start button belongs to whoever sets up the match, so a client never gets it.
  // HostOrSearch is expected in each Offline row, also on pages other than the LAN one, because it
  // follows the network mode and not the page.
  const Case cases[] = {
      {"campaign", 0, 0, net_mode::Offline, {}, false, false, false, true, false, false, "KAMPAGNE"},
      {"LAN idle", 2, 0, net_mode::Offline, {}, false, false, false, true, false, false, "LAN-SPIEL"},
      {"LAN search", 2, 2, net_mode::Offline, {}, false, false, false, true, false, true, "LAN-SPIEL"},
      {"hosting", 2, 1, net_mode::HostLobby, {}, true, true, true, false, true, false, "LAN-SPIEL · DEINE LOBBY"},
      {"joining", 2, 2, net_mode::ClientLobby, {}, false, false, true, false, false, true, "LAN-SPIEL"},
      {"in a host's lobby", 2, 2, net_mode::ClientLobby, 3, true, false, true, false, false, false,
       "LAN-SPIEL · LOBBY"},
      {"controls", 3, 0, net_mode::Offline, {}, false, false, false, true, false, false, "STEUERUNG"},
  };
  for (const auto& c : cases) {
    // All cases share one world, so each must write every field it depends on; a value left from
    // the row before would decide the result.
    u.ui().menu_page = c.page;
    u.ui().lobby_role = c.role;
    auto& net = u.res<net::Net>();
    net.mode = c.mode;
    net.own_slot = c.own_slot;
    // Fresh slots for each case, so that the lobby pages have a full table to draw.
    net.lobby_slots = default_lobby_slots();
    ui_update(u.w);
    // A page pane's arg is its page number. Checking all panes shows that the open page is
    // displayed and that the others are hidden too.
    for (ecs::Entity e : u.panels(pane::MenuPage))
      EXPECT_EQ(u.displayed(e), u.w.get<UiNode>(e)->arg == c.page) << c.what;
    EXPECT_EQ(u.shown_panel(pane::SetupPanel), c.setup) << c.what;
    EXPECT_EQ(u.shown_panel(pane::StartHolder), c.start) << c.what;
    EXPECT_EQ(u.shown_panel(pane::LobbyHolder), c.lobby_holder) << c.what;
    EXPECT_EQ(u.shown_panel(pane::HostOrSearch), c.host_or_search) << c.what;
    EXPECT_EQ(u.shown_panel(pane::InternetRow), c.internet) << c.what;
    EXPECT_EQ(u.shown_panel(pane::JoinColumn), c.join) << c.what;
    EXPECT_EQ(u.text(txt::PageTitle), c.title) << c.what;
  }
}

TEST(MenuDisplay, AClientSeesTheHostsTable) {
  UiWorld u;
  u.ui().menu_page = kPageLan;
  auto& net = u.res<net::Net>();
  net.mode = net_mode::ClientLobby;
  net.own_slot = 1;
  net.lobby_slots = default_lobby_slots();
  // Three rows are fewer than the UI has, which lets the test see that the surplus rows disappear.
  net.lobby_slots.resize(3);
  net.lobby_slots[0].name = "Host";
  net.lobby_slots[1].state = kSlotHuman;
  net.lobby_slots[1].name = "Anna";
  net.lobby_slots[1].faction = 1;
  net.lobby_slots[2].state = kSlotComputer;
  net.lobby_map = maps::builtin_maps()[1].name + "|420";
  // Deliberately different from the faction 1 in the host's table. If the row showed the local
  // choice, its text would not be "Orks".
  u.ui().local_faction = 2;
  ui_update(u.w);
  EXPECT_TRUE(u.shown_panel(pane::SlotRow, 2));
  EXPECT_FALSE(u.shown_panel(pane::SlotRow, 3)) << "rows beyond the host's table stay hidden";
  EXPECT_EQ(u.text(txt::SlotName, 0), "Host");
  EXPECT_EQ(u.text(txt::SlotName, 1), "Anna (du)");
  EXPECT_EQ(u.text(txt::SlotFaction, 1), "Orks") << "the host's copy, not the local choice";
  // The number is the slot's index and not a count of computers: this is the only computer in the
  // table, yet it is called 2.
  EXPECT_EQ(u.text(txt::SlotName, 2), "Computer 2");
  EXPECT_EQ(u.text(txt::MapName), "Karte: " + maps::builtin_maps()[1].name);
  EXPECT_EQ(u.text(txt::MapSize), "Größe: Groß");
  EXPECT_EQ(u.text(txt::LobbyMessage), "") << "no start check for a client";
  EXPECT_EQ(u.text(txt::CloseLobby), "TRENNEN");
  // Only the own slot's faction and team buttons look editable.
  const Color editable = accent(0.55f), plain = white(0.08f);
  // A client may change its own row only. The state button of another row looks plain as well,
  // since opening and closing slots is up to the host.
  EXPECT_EQ(u.w.get<eui::BorderColor>(u.button({act::SlotTeam, 0, 1}))->color, editable);
  EXPECT_EQ(u.w.get<eui::BorderColor>(u.button({act::SlotTeam, 0, 2}))->color, plain);
  EXPECT_EQ(u.w.get<eui::BorderColor>(u.button({act::SlotState, 0, 2}))->color, plain);

  // The name before the bar stays valid, so only the size label changes. Text that parses as a
  // float but is not finite has to be rejected like any other unreadable size.
  net.lobby_map = maps::builtin_maps()[1].name + "|inf";
  ui_update(u.w);
  EXPECT_EQ(u.text(txt::MapSize), "Größe: Klein") << "an unreadable size reads as 0";
}

TEST(MenuDisplay, FoundGamesStatusLinesAndTheUpdatesLabel) {
  UiWorld u;
  u.ui().menu_page = kPageLan;
  u.ui().lobby_role = 2;
  auto& net = u.res<net::Net>();
  // LAN games fill the list first and Internet games follow, so with one of each the web game is
  // found at index 1, not at index 0 of a list of its own.
  net.found_games = {{"192.168.1.7", "Bert · Mühlbach", 0}};
  net.web_games = {{"0123456789abcdef", "Cleo", "", "0.2.0", 1, 4}};
  net.status = "Suche Spiele im LAN … oder IP eingeben.";
  net.web_status = "Webserver antwortet nicht";
  net.online_version = "0.2.0";
  ui_update(u.w);
  EXPECT_TRUE(u.button_visible({act::JoinFound, 0, 0}));
  EXPECT_TRUE(u.button_visible({act::JoinFound, 0, 1}));
  // Two games leave the third button hidden, and its text is emptied as well, so no stale entry
  // can remain.
  EXPECT_FALSE(u.button_visible({act::JoinFound, 0, 2}));
  EXPECT_EQ(u.text(txt::FoundGame, 0), "LAN: Spiel von Bert · Mühlbach (192.168.1.7) beitreten");
  // The web game's map is empty and reads as "?". Its version 0.2.0 is not the game's own 0.1.0,
  // hence the remark that it does not fit.
  EXPECT_EQ(u.text(txt::FoundGame, 1), "Internet: Cleo · ? · 1/4 Spieler · Version 0.2.0 (passt nicht)");
  EXPECT_EQ(u.text(txt::FoundGame, 2), "");
  EXPECT_EQ(u.text(txt::NetStatus), "Suche Spiele im LAN … oder IP eingeben.");
  // The web server's message takes the place of the local address.
  EXPECT_EQ(u.text(txt::LocalAddress), "Webserver antwortet nicht");
  EXPECT_EQ(u.text(txt::Updates), "UPDATES  ● 0.2.0");
  // The network data stay as they are, so the text can vanish only because of the page.
  u.ui().menu_page = kPageSingle;
  ui_update(u.w);
  EXPECT_EQ(u.text(txt::LocalAddress), "") << "only on the LAN page";
}

TEST(MenuDisplay, TheCampaignPage) {
  UiWorld u;
  u.ui().menu_page = kPageCampaign;
  // Missions are recorded as the campaign's key, a hyphen and the number counted from 1. This one
  // entry ticks off mission 1 and opens mission 2.
  u.ui().done_missions = {"menschen-1"};
  u.ui().campaign = 0;
  // Counted from 0, so the panel has to show "Mission 2".
  u.ui().mission = 1;
  ui_update(u.w);
  const auto table = campaign::campaigns();
  // The tick mark belongs to the won entry's text; the selected entry's own text carries no mark
  // for being selected.
  EXPECT_EQ(u.text(txt::MissionEntry, 0, 0), "1. " + std::string(table[0].missions[0].title) + "  ✓");
  EXPECT_EQ(u.text(txt::MissionTitle), std::string(table[0].title) + " · Mission 2: " +
                                           std::string(table[0].missions[1].title));
  EXPECT_EQ(u.text(txt::MissionBriefing), std::string(table[0].missions[1].briefing));
  const Color selected = faction_colour(table[0].faction);
  // The last two numbers of the key are campaign and mission. Mission index 2 is locked because
  // index 1 has not been won, while the first mission of another campaign is open without any win.
  EXPECT_EQ(u.w.get<eui::BorderColor>(u.button({act::PickMission, 0, 0, 1}))->color, selected);
  EXPECT_EQ(u.w.get<eui::BorderColor>(u.button({act::PickMission, 0, 0, 2}))->color, white(0.05f)) << "locked";
  EXPECT_EQ(u.w.get<eui::BorderColor>(u.button({act::PickMission, 0, 1, 0}))->color, white(0.12f)) << "open";

  // A selection past the end of the table must yield empty texts and not an access outside it.
  u.ui().campaign = 9;  // no such campaign: empty panel texts
  ui_update(u.w);
  EXPECT_EQ(u.text(txt::MissionTitle), "");
  EXPECT_EQ(u.text(txt::MissionDetails), "");
}

TEST(MenuDisplay, TheResumeRowAndTheRootLayersFollowThePhase) {
  UiWorld u;
  ui_update(u.w);
  EXPECT_FALSE(u.shown_panel(pane::ResumeRow));
  // An empty parked game is enough: the row depends on whether one exists, not on what it holds.
  u.res<GameRes>().parked = std::make_unique<ParkedGame>();
  ui_update(u.w);
  EXPECT_TRUE(u.shown_panel(pane::ResumeRow));
  EXPECT_TRUE(u.shown_panel(pane::Menu));
  EXPECT_FALSE(u.shown_panel(pane::Hud));

  u.res<Phase>() = Phase::Playing;
  u.sim().players.resize(2);
  ui_update(u.w);
  // The frame update itself releases the parked game. Code that still wants to resume it must do
  // so before a frame runs in the Playing phase.
  EXPECT_FALSE(u.res<GameRes>().parked) << "a running game drops any parked one";
  EXPECT_FALSE(u.shown_panel(pane::Menu));
  EXPECT_TRUE(u.shown_panel(pane::Hud));
  EXPECT_TRUE(u.shown_panel(pane::Bars));
  EXPECT_FALSE(u.shown_panel(pane::GameOver));
  {
    // The block limits the variable to this one frame, since the HUD is expected again in the Over
    // phase below.
    bvtest::EnvVar no_hud("BRUNVALDER_NOHUD", "");
    ui_update(u.w);
    EXPECT_FALSE(u.shown_panel(pane::Hud)) << "defined, even empty, hides the HUD";
  }
  u.res<Phase>() = Phase::Over;
  ui_update(u.w);
  EXPECT_TRUE(u.shown_panel(pane::GameOver));
  // The end screen lies over the HUD and does not replace it.
  EXPECT_TRUE(u.shown_panel(pane::Hud));
}

TEST(MenuDisplay, NothingChangesBeforeTheIconSetExists) {
  UiWorld u;
  // Without the icon resource the update must return before it touches anything. Checking a
  // panel's display and a text shows that neither was half done.
  u.w.remove_resource<icons::Icons>();
  ui_update(u.w);
  EXPECT_FALSE(u.shown_panel(pane::SetupPanel)) << "not even a panel's display";
  EXPECT_EQ(u.text(txt::PageTitle), "");
  // An empty set is enough to start the update; whether it holds any pictures does not matter.
  u.w.insert_resource(icons::Icons{});
  ui_update(u.w);
  EXPECT_TRUE(u.shown_panel(pane::SetupPanel));
}

TEST(MenuDisplay, EmblemsComeFromTheIconSetInTheFactionColour) {
  UiWorld u;
  // Collects copies of the image nodes, so the result shows the state at the time of the call. It
  // must be called again after each ui_update.
  auto emblem_of = [&](Faction f) {
    std::vector<eui::ImageNode> out;
    u.w.each<CardEmblem, eui::ImageNode>([&](ecs::Entity, CardEmblem& e, eui::ImageNode& img) {
      if (e.faction == f) out.push_back(img);
    });
    return out;
  };
  ui_update(u.w);
  // An external id of 0 means that the node has no picture from outside the UI.
  for (const auto& img : emblem_of(1)) EXPECT_EQ(img.external, 0u) << "no emblem in the set: the default image";

  engine::render::Assets<engine::render::Image> store;
  icons::Icons set;
  std::vector<icons::ImageHandle> handles;
  for (uint8_t f = 0; f < 3; ++f) {
    // Handles are kept in faction order, so handles[f] is the emblem of faction f even after the
    // set has been moved into the world.
    handles.push_back(store.add(engine::render::Image{}));
    set.insert(icons::IconKey::emblem(f), handles.back());
  }
  u.w.insert_resource(std::move(set));
  ui_update(u.w);
  const auto orks = emblem_of(1);
  // Both cards have to be found before the loop below can say anything, because a loop over an
  // empty list would pass.
  ASSERT_EQ(orks.size(), 2u) << "the set-up's faction card and the orc campaign's card";
  for (const auto& img : orks) {
    EXPECT_EQ(img.external, handles[1].id());
    EXPECT_EQ(img.tint, faction_colour(1));
  }
  // Setting the id on the node is only half of it: the image must also be listed under that id
  // among the UI's render images. Faction 2 is checked here to show that more than the orcs'
  // picture is entered.
  EXPECT_TRUE(u.res<eui::UiRenderImages>().images.count(handles[2].id()));
}

}  // namespace
}  // namespace brunvalder::ui
