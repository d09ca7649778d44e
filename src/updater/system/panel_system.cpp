// The UPDATES panel's per-frame system.
#include "engine/ecs/app.h"
#include "updater/system/update_panel.h"
#include "web/web.h"

namespace brunvalder::updater {

namespace {

namespace ui = engine::ui;

// Runs the panel once per frame: it gathers the pressed buttons, lets update_panel_frame change
// the state, and then carries that state over into the UI components. The order matters, because
// the root's display, the texts and the buttons are to show the result of this frame's presses.
// Components are compared before they are written, so a value that stays the same is not touched.
void set_visibility(ecs::World& world, ecs::Entity e, bool shown) {
  const ui::Visibility want = shown ? ui::Visibility::Inherited : ui::Visibility::Hidden;
  if (auto* v = world.get<ui::Visibility>(e)) {
    if (*v != want) *v = want;
  } else if (!shown) {
    // An entity without the component counts as shown, so it is added only when the entity must be
    // hidden for the first time.
    world.insert(e, want);
  }
}

void set_colour_if_changed(ui::Text& text, ui::Color colour) {
  if (!(text.style.color == colour)) text.style.color = colour;
}

}  // namespace

void update_ui_system(ecs::World& world) {
  UpdateUi& u = world.resource<UpdateUi>();
  auto* online = &world.resource<online::OnlineState>();
  const Phase phase = world.resource<Phase>();
  // The panel is also laid out in a bare world, without the application's clock.
  const auto* time = world.try_resource<ecs::Time>();
  // Without a clock no time passes, so a restart countdown stands still.
  const float dt = time ? time->delta : 0.0f;
  UpdateActions* actions = &game_actions();
  // A resource whose pointer is null falls back to the game's actions as well.
  if (auto* a = world.try_resource<UpdateActionsRes>(); a && a->actions) actions = a->actions;

  // Presses are copied out first and handled after the loop, so that an installation or a rescan
  // does not run while the entities are being walked.
  std::vector<UBtn> presses;
  world.each<UBtn, ui::Interaction>([&](ecs::Entity, UBtn& b, ui::Interaction& in) {
    // Counts only in the frame in which the state changed; holding the button down does not press
    // it again.
    if (in.changed && in.state == ui::InteractionState::Pressed) presses.push_back(b);
  });
  if (update_panel_frame(u, *online, phase, dt, presses, *actions)) {
    auto& exit = world.resource<ecs::AppExit>();
    // Reached only after the successor was started without an error, hence the exit code 0.
    exit.requested = true;
    exit.code = 0;
  }

  const ui::Display display = u.open ? ui::Display::Flex : ui::Display::None;
  world.each<URoot, ui::Node>([&](ecs::Entity, URoot&, ui::Node& node) {
    if (node.display != display) node.display = display;
  });
  // Texts and buttons may be out of date while the panel is closed. They are brought up to date in
  // the same call that switches the root back to Flex.
  if (!u.open) return;

  world.each<UText, ui::Text>([&](ecs::Entity, UText& t, ui::Text& text) {
    switch (t.kind) {
      case UText::Kind::Status:
        ui::set_text_if_changed(text.value, u.status);
        set_colour_if_changed(text, u.status_failed ? kFailureRed : kStatusColour);
        break;
      case UText::Kind::Online:
        ui::set_text_if_changed(text.value, online_line(*online, web::server_base_url()));
        set_colour_if_changed(text, online->status_failed ? kFailureRed : kAccent);
        break;
      case UText::Kind::Row: ui::set_text_if_changed(text.value, row_text(u, t.row)); break;
    }
  });
  world.each<UBtn>([&](ecs::Entity e, UBtn& b) {
    if (b.action == kInstall) set_visibility(world, e, install_shown(u, b.row));
    if (b.action == kDownload) set_visibility(world, e, download_shown(u, *online));
  });
}

}  // namespace brunvalder::updater
