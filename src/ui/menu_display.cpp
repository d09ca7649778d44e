// The menu sequence of the frame update: keeps the four menu pages, the game
// set-up and the LAN lobby in step with the interface state, the network
// session, the settings, the map list and the campaigns, every menu frame.
#include "ui/menu_display.h"

#include <string>

#include "campaign/campaign.h"
#include "engine/ui/gl/ui_plugin.h"
#include "icon_images/icon_images.h"
#include "maps/map_list.h"
#include "net/net.h"
#include "settings/settings.h"
#include "ui/components.h"
#include "ui/found_games.h"
#include "ui/map_preview.h"
#include "ui/menu_texts.h"
#include "ui/palette.h"
#include "ui/setup_texts.h"
#include "ui/ui_state.h"

namespace brunvalder::ui {

namespace {

// Everything the passes of one menu frame look at, prepared once.
struct MenuFrame {
  // The references point into the world's resources, so a MenuFrame must not outlive the
  // menu_display call that built it.
  const UiState& ui;
  const net::Net& net;
  const settings::Settings& settings;
  const std::vector<maps::MapDef>& maps;
  const std::vector<maps::MapFileProblem>& map_problems;
  bool client_view;
  const std::vector<LobbySlot>& slots;
  uint64_t own_slot;
  bool table_shown;
  std::vector<JoinableGame> found;
  std::vector<campaign::Campaign> campaigns;
  LanView lan;

  // Null past the end, because buttons and texts may carry an idx for which no slot exists. Users
  // must check it.
  const LobbySlot* slot(uint64_t i) const { return i < slots.size() ? &slots[i] : nullptr; }
  SlotView slot_view(uint64_t i) const {
    return {slot(i), i, i == own_slot, client_view, ui.menu_page == kPageLan};
  }
  const campaign::Campaign* campaign(uint64_t c) const { return c < campaigns.size() ? &campaigns[c] : nullptr; }
};

void set_colour(eui::Text& t, Color c) {
  if (!(t.style.color == c)) t.style.color = c;
}

// The faction emblems of the set-up and campaign cards, from the icon set,
// tinted in the faction's colour.
void emblems(ecs::World& w) {
  const icons::Icons& set = w.resource<icons::Icons>();
  w.each<CardEmblem, eui::ImageNode>([&](ecs::Entity, CardEmblem& emblem, eui::ImageNode& img) {
    const icons::ImageHandle* picture = set.find(icons::IconKey::emblem(emblem.faction));
    // An icon that isn't found gives key 0, and the lookup is repeated on the next menu frame.
    const uint64_t key = picture ? eui::ui_image_key(w, *picture) : 0;
    // The tint is written only together with a new key, so a settled emblem isn't touched.
    if (img.external == key) return;
    img.external = key;
    img.tint = faction_colour(emblem.faction);
  });
}

// Goes through the buttons by entity and looks up border and background one by one, since a button
// may lack them.
void button_pass(ecs::World& w, const MenuFrame& f) {
  const Color editable = accent(0.55f), plain = white(0.08f);
  for (ecs::Entity e : w.query<UiButton>().entities()) {
    const UiButton b = *w.get<UiButton>(e);
    auto* border = w.get<eui::BorderColor>(e);
    const LobbySlot* s = f.slot(b.idx);
    switch (b.code) {
      case act::Faction:
        if (border) border->color = b.arg == f.ui.local_faction ? faction_colour(b.arg) : white(0.15f);
        break;
      // There is a fixed set of join buttons; those past the number of found games are hidden.
      case act::JoinFound: set_visible(w, e, b.idx < f.found.size()); break;
      case act::SlotState:
        // Slot 0 never shows its state button. For the others the border marks as editable what a
        // host or single player may change, which excludes slots held by a human.
        set_visible(w, e, b.idx != 0);
        if (border) border->color = !f.client_view && s && s->state != kSlotHuman ? editable : plain;
        break;
      case act::SlotFaction:
      case act::SlotTeam: {
        set_visible(w, e, s && occupied(*s));
        // A client may edit only its own slot. Otherwise each team can be changed, but the faction
        // only in computer slots and slot 0: for a remote human in slot 2 the team button is
        // marked and the faction button stays plain.
        bool can_edit = b.idx == f.own_slot;
        if (!f.client_view)
          can_edit = b.code == act::SlotTeam || (s && s->state == kSlotComputer) || b.idx == 0;
        if (border) border->color = can_edit ? editable : plain;
        break;
      }
      case act::PickMission: {
        const campaign::Campaign* c = f.campaign(b.idx);
        auto* background = w.get<eui::BackgroundColor>(e);
        if (!c || !border || !background) break;
        // Here idx is the campaign and idx2 the mission. Both must match, as each campaign has a
        // mission with the same idx2.
        if (b.idx == f.ui.campaign && b.idx2 == f.ui.mission) {
          border->color = faction_colour(c->faction);
          background->color = faction_colour(c->faction, 0.16f);
        } else {
          // The background is reset as well, so that an entry loses its highlight when another is
          // picked. A locked mission gets the fainter border.
          border->color = white(campaign::mission_unlocked(*c, b.idx2, f.ui.done_missions) ? 0.12f : 0.05f);
          background->color = white(0.03f);
        }
        break;
      }
      default: break;
    }
  }
}

void panel_pass(ecs::World& w, const MenuFrame& f) {
  const uint8_t mode = f.net.mode;
  w.each<UiNode, eui::Node>([&](ecs::Entity, UiNode& tag, eui::Node& node) {
    switch (tag.kind) {
      // The join column goes away as soon as this side hosts or has entered a host's lobby.
      case pane::JoinColumn:
        set_display(node, f.ui.lobby_role == 2 && mode != net_mode::HostLobby && !f.client_view);
        break;
      case pane::InternetRow: set_display(node, mode == net_mode::HostLobby); break;
      case pane::MenuPage: set_display(node, tag.arg == f.ui.menu_page); break;
      case pane::HostOrSearch: set_display(node, mode == net_mode::Offline); break;
      case pane::SetupPanel: set_display(node, f.table_shown); break;
      case pane::SlotRow: set_display(node, tag.idx < f.slots.size()); break;
      // A client never gets the start button on the LAN page; only a host does.
      case pane::StartHolder: set_display(node, f.ui.menu_page == kPageSingle || mode == net_mode::HostLobby); break;
      case pane::LobbyHolder: set_display(node, f.ui.menu_page == kPageLan && mode != net_mode::Offline); break;
      default: break;
    }
  });
  // Slot swatches in the colour of the player each occupied slot becomes.
  w.each<UiNode, eui::BackgroundColor>([&](ecs::Entity, UiNode& tag, eui::BackgroundColor& bg) {
    if (tag.kind != pane::SlotSwatch) return;
    const LobbySlot* s = f.slot(tag.idx);
    if (!s || !occupied(*s)) {
      bg.color = white(0.08f);
      return;
    }
    size_t order = 0;
    // Counts the occupied slots before this one. With slots 0 and 3 occupied and 1 and 2 free,
    // slot 3 gets player colour 1. The null check above guarantees that tag.idx is within the
    // slots.
    for (uint64_t i = 0; i < tag.idx; ++i) order += occupied(f.slots[i]);
    bg.color = player_colour(order);
  });
}

// Texts that depend on the selected mission and the lobby, computed once.
struct MenuTexts {
  std::string mission_title, mission_briefing, mission_details;
  std::string lobby_message;
  MapLine map;
  std::string map_description;
};

// Runs once a frame so that text_pass doesn't repeat the work for each text entity. Whatever has
// no source stays an empty string, which clears the old text on screen.
MenuTexts prepare_texts(const MenuFrame& f) {
  MenuTexts t;
  // Both indices are checked, because the selection may point past the campaigns or their
  // missions.
  if (const campaign::Campaign* c = f.campaign(f.ui.campaign); c && f.ui.mission < c->missions.size()) {
    t.mission_title = mission_title(*c, f.ui.mission);
    t.mission_briefing = mission_briefing(*c, f.ui.mission);
    t.mission_details = mission_details(*c, f.ui.mission, f.ui.done_missions, f.maps);
  }
  // A client gets no message, since the text is made from this side's own map choice.
  if (!f.client_view) {
    const maps::MapDef* listed = f.ui.map_index < f.maps.size() ? &f.maps[f.ui.map_index] : nullptr;
    t.lobby_message = lobby_message(f.slots, listed);
    // Problems with map files go below the lobby message, with a line break only if there is a
    // message.
    if (const std::string notice = map_file_notice(f.map_problems); !notice.empty())
      t.lobby_message += (t.lobby_message.empty() ? "" : "\n") + notice;
  }
  t.map = map_line(f.ui, f.net, f.maps);
  // Looked up in the local list by name, so a client that lacks the host's map sees no
  // description.
  if (const maps::MapDef* listed = find_map(f.maps, t.map.name)) t.map_description = map_description(*listed);
  return t;
}

void text_pass(ecs::World& w, const MenuFrame& f, const MenuTexts& t) {
  const uint8_t page = f.ui.menu_page;
  w.each<UiText, eui::Text>([&](ecs::Entity, UiText& tag, eui::Text& text) {
    auto set = [&](std::string_view s) { eui::set_text_if_changed(text.value, s); };
    // Built for each text, also those that don't belong to a slot; an idx past the slots only
    // gives a view with a null slot.
    const SlotView sv = f.slot_view(tag.idx);
    switch (tag.kind) {
      case txt::AiPreset: set(ai_button_text(f.settings.ki)); break;
      case txt::NetStatus: set(f.net.status); break;
      case txt::HostIp: {
        set(f.ui.host_ip + "_");
        // White has to be set again explicitly, or the field would keep the selection colour after
        // the selection ends.
        set_colour(text, f.ui.host_ip_selected ? eui::kTextSelection : Color::linear(1, 1, 1, 1));
        break;
      }
      // The empty string removes the label of a game that is no longer in the list.
      case txt::FoundGame: set(tag.idx < f.found.size() ? f.found[tag.idx].label : std::string()); break;
      case txt::InternetToggle:
        set(internet_button_text(f.settings.online_lobby));
        break;
      case txt::LocalAddress: set(page == kPageLan ? f.net.web_status : std::string()); break;
      case txt::Updates: {
        const ColouredText label = updates_label(f.net.online_version);
        set(label.text);
        set_colour(text, label.colour);
        break;
      }
      case txt::Controls: set(controls_text()); break;
      case txt::MapName: set(map_button_text(t.map.name)); break;
      case txt::Version: set(version_text()); break;
      case txt::PageTitle: set(page_title(page, f.lan)); break;
      case txt::PageHint: set(page_hint(page, f.lan)); break;
      case txt::MapDescription: set(t.map_description); break;
      case txt::LobbyMessage: set(t.lobby_message); break;
      case txt::CloseLobby: set(close_lobby_label(f.net.mode == net_mode::HostLobby)); break;
      case txt::MapSize: set(size_text(t.map.list_size, t.map.shown_size)); break;
      case txt::MissionEntry:
        // With an unknown campaign the entry keeps its text and colour.
        if (const campaign::Campaign* c = f.campaign(tag.idx)) {
          const ColouredText entry = mission_entry(*c, tag.idx2, f.ui.done_missions);
          set(entry.text);
          set_colour(text, entry.colour);
        }
        break;
      case txt::MissionTitle: set(t.mission_title); break;
      case txt::MissionBriefing: set(t.mission_briefing); break;
      case txt::MissionDetails: set(t.mission_details); break;
      case txt::SlotName:
        set(slot_name(sv, f.settings.name));
        set_colour(text, slot_name_colour(sv));
        break;
      case txt::SlotState: set(slot_state_word(sv)); break;
      case txt::SlotFaction:
        set(slot_faction(sv, f.ui.local_faction));
        set_colour(text, slot_faction_colour(sv, f.ui.local_faction));
        break;
      case txt::SlotTeam:
        set(slot_team(sv));
        set_colour(text, kLightText);
        break;
      default: break;
    }
  });
}

}  // namespace

// Takes the node out of the layout, so its neighbours move up, unlike set_visible, which keeps its
// place. The node is written only on a change.
void set_display(eui::Node& node, bool shown) {
  const eui::Display want = shown ? eui::Display::Flex : eui::Display::None;
  if (node.display != want) node.display = want;
}

void set_visible(ecs::World& w, ecs::Entity e, bool shown) {
  const auto want = shown ? eui::Visibility::Inherited : eui::Visibility::Hidden;
  auto* v = w.get<eui::Visibility>(e);
  // An entity without the component counts as visible, so one is inserted only to hide it.
  // Inherited makes it follow its parent, so showing it can't reveal it inside a hidden panel.
  if (!v) {
    if (!shown) w.insert(e, want);
  } else if (*v != want) {
    *v = want;
  }
}

void menu_display(ecs::World& world) {
  const auto& ui = world.resource<UiState>();
  const auto& net = world.resource<net::Net>();
  const bool client_view = net.client_view();
  // A client shows the slots sent by the host, others their own. Below, own_slot is read only in
  // the client view, which must therefore imply that it is set.
  const auto& slots = client_view ? net.lobby_slots : ui.slots;
  // The values follow the order of MenuFrame's members, so a new member needs its value at the
  // same place here. The set-up table shows on the single player page, and on the LAN page only
  // when hosting or in a host's lobby.
  MenuFrame f{ui,
              net,
              world.resource<settings::Settings>(),
              world.resource<maps::MapList>().maps,
              world.resource<maps::MapList>().problems,
              client_view,
              slots,
              client_view ? *net.own_slot : 0,
              ui.menu_page == kPageSingle ||
                  (ui.menu_page == kPageLan && (net.mode == net_mode::HostLobby || client_view)),
              joinable_games(net),
              campaign::campaigns(),
              net.mode == net_mode::HostLobby ? LanView::Hosting
                                              : (client_view ? LanView::Client : LanView::Idle)};
  emblems(world);
  button_pass(world, f);
  panel_pass(world, f);
  text_pass(world, f, prepare_texts(f));
  // Has to stay behind text_pass, so that it works on this frame's labels.
  hold_cycle_widths(world);
}

}  // namespace brunvalder::ui
