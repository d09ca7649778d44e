// The settings panel's per-frame systems: keyboard, buttons, and the update
// that pauses, shows, colours and writes the panel.
#include <algorithm>
#include <optional>
#include <string>

#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "net/net.h"
#include "phase/phase.h"
#include "settings/interface_scale.h"
#include "settings_ui/nodes.h"
#include "settings_ui/settings_ui.h"
#include "stl/model_files.h"
#include "util/utf8.h"

namespace brunvalder::settings {

using namespace palette;
namespace win = engine::window;

// Fills one KeyPress from two views of the event: ev.key gives the letter and the escape_key flag,
// while ev.logical decides the typing side. Escape can therefore show up twice, once as escape_key
// and once as LogicalKey::Escape.
KeyPress key_press(const win::KeyboardInput& ev) {
  KeyPress k;
  k.letter = win::key_letter(ev.key);
  k.escape_key = ev.key == win::KeyCode::Escape;
  k.chord = ev.chord;
  k.ctrl = ev.mods.ctrl;
  // A lone modifier key only sets the modifier flag and leaves logical at its default. Text is
  // copied for Character alone; Space, Backspace and Enter travel as their own logical keys,
  // without text.
  switch (ev.logical) {
    case win::Key::Shift:
    case win::Key::Control:
    case win::Key::Alt:
    case win::Key::Super:
    case win::Key::CapsLock:
    case win::Key::NumLock:
    case win::Key::ScrollLock:
      k.modifier = true;
      break;
    case win::Key::Character:
      k.logical = LogicalKey::Character;
      k.text = ev.text;
      break;
    case win::Key::Space: k.logical = LogicalKey::Space; break;
    case win::Key::Backspace: k.logical = LogicalKey::Backspace; break;
    case win::Key::Enter: k.logical = LogicalKey::Enter; break;
    case win::Key::Escape: k.logical = LogicalKey::Escape; break;
    default: k.logical = LogicalKey::Other; break;
  }
  return k;
}

Clipboard system_clipboard() {
  return {
      []() -> std::optional<std::string> {
        std::string text = win::clipboard_text();
        // An empty clipboard text is reported as nullopt, so a text field sees one single case for
        // "nothing to paste".
        if (text.empty()) return std::nullopt;
        return text;
      },
      [](std::string_view text) { return win::set_clipboard_text(text); },
  };
}

void SettingsKeys::operator()(ecs::World& world) {
  // No keyboard without a window.
  auto* events = world.try_resource<ecs::Events<win::KeyboardInput>>();
  auto* keys = world.try_resource<win::Keys>();
  if (!events) return;
  SettingsOpen& open = world.resource<SettingsOpen>();
  SettingsUi& ui_state = world.resource<SettingsUi>();
  Settings& s = world.resource<Settings>();
  bool closed = false;
  // Presses while the panel is closed are read past, never handled later;
  // those it handles are its own, also when a later one closes it.
  events->read(cursor_, [&](const win::KeyboardInput& ev) {
    // Key releases are skipped. The open flag is tested for each event, since settings_key takes
    // it by reference and can close the panel in the middle of a batch; the presses after that are
    // then skipped too.
    if (!ev.pressed || !open.open) return;
    if (keys) keys->take(ev.serial);
    closed |= settings_key(key_press(ev), open, ui_state, s, KEYMAP, default_name(), clipboard_).closed;
  });
  // Asked after the batch was read, so a panel that has just been closed by one of these presses
  // no longer holds the keyboard.
  if (keys && open.open) keys->hold_for_text();
  // Saving waits until the whole batch is through, so it happens at most once per run and only
  // when a press reported that it closed the panel.
  if (closed) save_settings(s);
}

void settings_buttons(ecs::World& world) {
  auto* open = &world.resource<SettingsOpen>();
  auto* ui_state = &world.resource<SettingsUi>();
  auto* s = &world.resource<Settings>();
  if (!open->open) return;
  bool closed = false;
  // Walks the buttons whose interaction changed, in any screen. Those without an SBtn tag belong
  // elsewhere, and a change to a state other than Pressed is no press.
  for (const ecs::Entity e : ui::changed_buttons(world)) {
    const auto* tag = world.get<SBtn>(e);
    const auto* in = world.get<ui::Interaction>(e);
    if (!tag || !in || in->state != ui::InteractionState::Pressed) continue;
    closed |= settings_press(tag->kind, tag->param, *open, *ui_state, *s, KEYMAP, default_name());
  }
  if (closed) save_settings(*s);
}

namespace {

// Writes only on a difference, so a node that already has the wanted display is not touched. A
// node set to None also drops out of the layout, which hold_frame_height relies on to measure one
// page at a time.
void set_display(ui::Node& node, bool shown) {
  const ui::Display want = shown ? ui::Display::Flex : ui::Display::None;
  if (node.display != want) node.display = want;
}

// The colours of the buttons whose look follows the panel's state.
void colour_buttons(ecs::World& world, const SettingsUi& st) {
  world.query<SBtn, ui::BackgroundColor, ui::BorderColor>().each(
      [&](ecs::Entity, SBtn& tag, ui::BackgroundColor& bg, ui::BorderColor& border) {
        switch (tag.kind) {
          case SBtnKind::Tab: {
            const bool active = tag.param == st.tab;
            screens::set_colour(bg, active ? kAccent.with_alpha(0.25f) : kPanelDark.with_alpha(0.96f));
            screens::set_colour(border, active ? kAccent : kAccent.with_alpha(0.4f));
            break;
          }
          case SBtnKind::NameField:
            screens::set_colour(border, st.name_edit ? kWhite : kAccent.with_alpha(0.8f));
            break;
          case SBtnKind::Key: {
            // The range test must stay ahead of the table lookup, because param is used as an
            // index into BINDABLE_ACTIONS. The row counts as waiting only while a capture runs for
            // exactly its action.
            const bool waiting = st.capture && tag.param < kBindableCount && *st.capture == BINDABLE_ACTIONS[tag.param];
            screens::set_colour(border, waiting ? kWhite : kAccent.with_alpha(0.6f));
            break;
          }
          default: break;
        }
      });
}

// The interface size the window really shows (it may hold less than the
// chosen one).
float shown_interface_size(ecs::World& world, const Settings& s) {
  const auto* w = world.try_resource<win::Window>();
  // Without a window, or with a system factor that is not above zero, there is nothing to divide
  // by, so the chosen size is given as it is.
  if (!w || !(w->system_scale_factor > 0.0f)) return s.ui_skalierung;
  const float scale = interface_scale(s.ui_skalierung, w->system_scale_factor, w->physical_width, w->physical_height);
  // Takes the system's factor out of the effective scale again. With a system factor of 1.5 and an
  // effective scale of 1.8 the size shown is 1.8 / 1.5 = 1.2, even if the player chose 1.4.
  return scale > 0.0f ? scale / w->system_scale_factor : s.ui_skalierung;
}

// Works out value and colour for each tagged text, then writes only what differs. The cases that
// set no colour keep the accent colour, and a case that sets no value leaves the text empty.
void write_texts(ecs::World& world, const Settings& s, const SettingsUi& st) {
  const float shown_ui_scale = shown_interface_size(world, s);
  const auto conflicts = key_conflicts(KEYMAP);
  bool any_conflict = false;
  for (const bool c : conflicts) any_conflict |= c;
  // Filled by the first ModelPaths text and reused by further ones, so the two folders are looked
  // up at most once per call and not at all without such a text.
  std::optional<std::string> model_paths;
  world.query<SText, ui::Text>().each([&](ecs::Entity, SText& tag, ui::Text& text) {
    std::string value;
    ui::Color colour = kAccent;
    switch (tag.kind) {
      case STextKind::Value:
        value = tag.param == kOptUiScale ? ui_scale_text(s.ui_skalierung, shown_ui_scale)
                                         : value_text(static_cast<uint8_t>(tag.param), s);
        break;
      case STextKind::KeyLetter: {
        // An index outside the bindable actions would read past BINDABLE_ACTIONS and conflicts;
        // such a row gets an empty text instead.
        if (tag.param >= kBindableCount) break;
        const KeyAction a = BINDABLE_ACTIONS[tag.param];
        if (st.capture && *st.capture == a) {
          value = "Taste …";
          colour = kWhite;
        } else {
          // The bound key is a single code point, so it is encoded as UTF-8 before display;
          // letters outside ASCII then come out whole.
          std::u32string letter(1, KEYMAP.key_for(a));
          value = utf8::encode(letter);
          colour = conflicts[tag.param] ? kConflictRed : kAccent;
        }
        break;
      }
      case STextKind::Name:
        value = name_field_text(s, st.name_edit);
        colour = st.name_edit && st.name_selected ? ui::kTextSelection : kWhite;
        break;
      case STextKind::KeyHint: {
        // A refused key is mentioned only while a capture is running; afterwards the hint falls
        // back to the plain or the conflict text.
        const std::string_view refused = st.capture ? std::string_view(st.refused) : std::string_view();
        value = key_hint_text(any_conflict, refused);
        colour = any_conflict || !refused.empty() ? kConflictRed : kHintGrey;
        break;
      }
      case STextKind::Status:
        value = st.status;
        if (st.status_failed) colour = kConflictRed;
        break;
      case STextKind::ModelPaths:
        if (!model_paths) model_paths = model_paths_text(stl::models_export_dir(), stl::models_import_dir());
        value = *model_paths;
        colour = kHintGrey;
        break;
    }
    ui::set_text_if_changed(text.value, value);
    if (!(text.style.color == colour)) text.style.color = colour;
  });
}

// The panel is at least 560 px high and as high as its tallest page: laid out
// once with each page when it opens (the key hint with its conflict line), so
// that the frame, the tabs and the buttons stay in place from tab to tab.
void hold_frame_height(ecs::World& world, const SettingsUi& st) {
  std::optional<ecs::Entity> frame;
  world.query<SFrame>().each([&](ecs::Entity e, SFrame&) { frame = e; });
  if (!frame || !world.try_resource<ui::Fonts>()) return;
  ui::Node& frame_node = *world.get<ui::Node>(*frame);
  // Back to the base height before measuring; otherwise the minimum from the previous opening
  // would count as the height of every page, and the panel could never get lower again.
  frame_node.min_height = ui::px(kFrameMinHeight);
  std::string* hint = nullptr;
  world.query<SText, ui::Text>().each([&](ecs::Entity, SText& tag, ui::Text& text) {
    if (tag.kind == STextKind::KeyHint) hint = &text.value;
  });
  const std::string shown_hint = hint ? *hint : std::string();
  // Measured with the conflict text in place, so a conflict that appears later finds its room
  // already reserved. The text shown before is put back after the loop.
  if (hint) *hint = key_hint_text(true);
  float tallest = kFrameMinHeight;
  // Each pass shows a single page, lays out the interface and reads the frame's height. Pages that
  // give 560, 610 and 580 px lead to a tallest of 610.
  for (uint64_t p = 0; p < kPageCount; ++p) {
    world.query<SNode, ui::Node>().each([&](ecs::Entity, SNode& tag, ui::Node& node) {
      if (tag.kind == SNodeKind::Page) set_display(node, tag.page == p);
    });
    ui::update_layout(world);
    if (const auto* cn = world.get<ui::ComputedNode>(*frame)) tallest = std::max(tallest, cn->h);
  }
  if (hint) *hint = shown_hint;
  // The loop leaves the last page showing, so the page of the current tab is brought back here.
  world.query<SNode, ui::Node>().each([&](ecs::Entity, SNode& tag, ui::Node& node) {
    if (tag.kind == SNodeKind::Page) set_display(node, tag.page == st.tab);
  });
  world.get<ui::Node>(*frame)->min_height = ui::px(tallest);
}

}  // namespace

// Pause and visibility are handled in every frame, also while the panel is closed, so that closing
// it takes effect. Colours, texts and the height follow only for an open panel.
void settings_ui_update(ecs::World& world) {
  auto* open = &world.resource<SettingsOpen>();
  auto* st = &world.resource<SettingsUi>();
  auto* s = &world.resource<Settings>();
  // The screen is also shown without a match to pause (its own tests).
  if (auto* paused = world.try_resource<Paused>())
    follow_panel_pause(open->open, world.resource<Phase>() == Phase::Playing, world.resource<net::Net>().in_game(),
                       *st, paused->value);
  world.query<SNode, ui::Node>().each([&](ecs::Entity, SNode& tag, ui::Node& node) {
    set_display(node, tag.kind == SNodeKind::Root ? open->open : tag.page == st->tab);
  });
  // Clearing the flag while the panel is closed makes the next opening measure its height anew.
  world.query<SFrame>().each([&](ecs::Entity, SFrame& frame) {
    if (!open->open) frame.held = false;
  });
  if (!open->open) return;
  colour_buttons(world, *st);
  write_texts(world, *s, *st);
  // Starts as true, so a world without a frame entity skips the measuring. The query hands out the
  // old flag and sets it at once, which limits the measuring to the first frame of each opening.
  bool held = true;
  world.query<SFrame>().each([&](ecs::Entity, SFrame& frame) {
    held = frame.held;
    frame.held = true;
  });
  // Comes after write_texts, because the layout has to measure the texts this opening really
  // shows.
  if (!held) hold_frame_height(world, *st);
}

std::vector<ecs::System> settings_ui_systems() {
  return {
      {"brunvalder::settings::setup_settings_ui", setup_settings_ui},
      {"brunvalder::settings::settings_keys", SettingsKeys{}},
      {"brunvalder::settings::settings_buttons", settings_buttons},
      {"brunvalder::settings::settings_ui_update", settings_ui_update},
  };
}

}  // namespace brunvalder::settings
