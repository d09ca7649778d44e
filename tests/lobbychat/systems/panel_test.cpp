// The lobby chat panel's entities: the tree start-up builds, where the layout
// puts it, what the chat system writes and how typing reaches the field.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ecs/app.h"
#include "engine/ui/ui.h"
#include "lobbychat/core/fake_workers.h"
#include "lobbychat/system/systems.h"
#include "net/net.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "settings/test_env.h"
#include "ui/palette.h"
#include "ui/ui_state.h"

namespace brunvalder::lobbychat {
namespace {

namespace ui = engine::ui;
using engine::window::Key;
using engine::window::KeyboardInput;
using engine::window::KeyCode;

// A world with the chat panel built in it, set up afresh by each test that needs one. A test
// changes resources or component state, sends key events or worker results, calls frame() and then
// reads the components through one(), text() and visibility(). The world gets only a pointer to
// the fake workers, so what the systems start is recorded here and can be compared.
struct Panel {
  ecs::World w;
  bvtest::FakeChatWorkers workers;
  bvtest::TempDir appdata;
  // Members are initialised in the order they are declared, so appdata has to stand above env,
  // whose value is the path of that folder.
  bvtest::EnvVar env{"APPDATA", appdata.path().string()};
  bvtest::EnvVar shot{kDevShotVar, std::nullopt};
  LobbyChatInput input;

  // The resources go in first and setup_lobby_chat runs last, so start-up finds fonts, settings
  // and menu state in place. No frame has run when the constructor ends: a test sees the bare
  // start-up state until it calls frame().
  Panel() {
    w.insert_resource(ui::Fonts(std::string(BV_BINARY_DIR) + "/assets"));
    w.insert_resource(ui::Images());
    w.insert_resource(LobbyChat{});
    w.insert_resource(LobbyChatWorkers{&workers});
    w.insert_resource(Phase::Menu);
    w.insert_resource(ecs::Time{0.1f, 0.0, 0});
    w.insert_resource(net::Net{});
    w.insert_resource(settings::SettingsOpen{});
    w.insert_resource(engine::window::MouseButtons{});
    w.add_event<KeyboardInput>();
    auto s = settings::Settings{};
    s.name = "Anna";
    // The same 32-character id returns in the tests: its presence tag marks the player's own entry
    // in the who list, and it is the first argument of a sent message.
    s.online_id = std::string(32, 'c');
    w.insert_resource(s);
    brunvalder::ui::UiState state;
    // Page 2 is the one that shows the panel; the tests switch to 0 or 1 to hide it.
    state.menu_page = 2;
    w.insert_resource(state);
    setup_lobby_chat(w);
  }
  // Finds the entity that carries the marker M. A missing one is recorded as a failure without
  // stopping the test, and the null entity is returned.
  template <class M>
  ecs::Entity one() {
    auto e = w.query<M>().single();
    EXPECT_TRUE(e.has_value());
    return e.value_or(ecs::Entity::null());
  }
  // Gives a reference to the live component, so a later call after frame() reads the new text. The
  // marked entity must have a Text, as the pointer is dereferenced at once.
  template <class M>
  ui::Text& text() {
    return *w.get<ui::Text>(one<M>());
  }
  template <class M>
  ui::Visibility visibility() {
    return *w.get<ui::Visibility>(one<M>());
  }
  // One turn of the game loop. Input is turned into chat state before the chat system writes the
  // components, so a key or click shows in the same frame. Ending the mouse frame and the event
  // update come last, after both have seen them. The input object is a member and so is the same
  // one from frame to frame.
  void frame() {
    input(w);
    lobby_chat_system(w);
    w.resource<engine::window::MouseButtons>().end_frame();
    w.update_events();
  }
  LobbyChat& chat() { return w.resource<LobbyChat>(); }
};

TEST(LobbyChatPanel, StartUpBuildsItHiddenAndEmpty) {
  Panel p;
  // The panel is taken out of the layout with Display::None, while the online column is only made
  // invisible. The last checks of this test read the matching results, displayed for the one and
  // visible for the other.
  EXPECT_EQ(p.w.get<ui::Node>(p.one<ChatPanel>())->display, ui::Display::None);
  EXPECT_EQ(p.visibility<OnlineCounter>(), ui::Visibility::Hidden);
  EXPECT_EQ(p.visibility<OnlineList>(), ui::Visibility::Hidden);
  EXPECT_EQ(p.text<OnlineCounter>().value, "");
  EXPECT_EQ(p.text<OnlineList>().value, "");
  EXPECT_EQ(p.text<ChatLines>().value, "");
  EXPECT_EQ(p.text<ChatInputText>().value, "");

  // The panel's children in order: header, lines, the row with field and button.
  const auto& kids = p.w.get<ecs::Children>(p.one<ChatPanel>())->list;
  // Stops the test here if the count is wrong, because the lines below index into the list.
  ASSERT_EQ(kids.size(), 3u);
  EXPECT_EQ(p.w.get<ui::Text>(kids[0])->value, "LOBBY-CHAT · alle Spieler online");
  EXPECT_EQ(kids[1], p.one<ChatLines>());
  const auto& row = p.w.get<ecs::Children>(kids[2])->list;
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[0], p.one<ChatInputField>());
  EXPECT_EQ(row[1], p.one<ChatSendButton>());
  EXPECT_EQ(p.w.get<ui::Text>(p.w.get<ecs::Children>(row[1])->list[0])->value, "SENDEN");
  EXPECT_EQ(p.w.get<ui::GlobalZIndex>(p.one<ChatPanel>())->value, 5);
  EXPECT_TRUE(p.w.resource<ui::Fonts>().loaded(p.text<ChatLines>().style.font));

  // Nothing of it takes space or draws.
  ui::update_layout(p.w);
  EXPECT_FALSE(p.w.get<ui::ComputedNode>(p.one<ChatPanel>())->displayed);
  EXPECT_FALSE(p.w.get<ui::ComputedNode>(p.one<OnlineCounter>())->visible);
}

// Contrast ratio of two opaque colours by their relative luminance (WCAG).
float contrast(ui::Color a, ui::Color b) {
  // The three weights add up to 1, so the result stays between 0 and 1 for decoded components in
  // that range. Alpha is left out, which is why the test below checks separately that the colours
  // are opaque.
  auto lum = [](ui::Color c) {
    return 0.2126f * ui::Color::decode(c.r) + 0.7152f * ui::Color::decode(c.g) + 0.0722f * ui::Color::decode(c.b);
  };
  const float la = lum(a), lb = lum(b);
  // Lighter over darker, so the order of the arguments does not matter. Luminances 1 and 0 give
  // 1.05 / 0.05 = 21, two equal colours give 1.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

TEST(LobbyChatPanel, TheOnlineColumnIsReadableOnTheMenuCard) {
  Panel p;
  ui::update_layout(p.w);
  // The column stands inside the 340 px wide card.
  const auto& column = *p.w.get<ui::ComputedNode>(p.w.get<ecs::Parent>(p.one<OnlineCounter>())->entity);
  // The texts are still empty, so the test adds the column's full allowed width of 290 instead of
  // its present one. With its left edge at 34 the column ends at 324, inside the 340.
  EXPECT_LE(column.x + 290.0f, 340.0f);
  for (const ui::Color c : {p.text<OnlineCounter>().style.color, p.text<OnlineList>().style.color}) {
    // 4.5 is the least contrast WCAG asks for normal text at level AA.
    EXPECT_GE(contrast(c, brunvalder::ui::kCardCream), 4.5f) << c.r << " " << c.g << " " << c.b;
    EXPECT_EQ(c.a, 1.0f);
  }
}

TEST(LobbyChatPanel, ShownOnTheLanPageAtTheLowerRight) {
  Panel p;
  p.frame();
  // The very first frame on the page starts these three jobs, in this order.
  EXPECT_EQ(p.workers.take(), (std::vector<std::string>{"ping", "who", "read"}));
  EXPECT_EQ(p.w.get<ui::Node>(p.one<ChatPanel>())->display, ui::Display::Flex);
  EXPECT_EQ(p.text<ChatLines>().value, "Noch keine Nachrichten – sag hallo!");
  EXPECT_EQ(p.text<ChatInputText>().value, "Hier klicken und schreiben …");

  // Nine lines: the panel shows seven, cut at its edges.
  std::vector<LobbyChatLine> lines;
  // The long run of w makes each line wide, so the layout checks below work on a full text box.
  for (uint64_t i = 1; i <= 9; ++i) lines.push_back({"Bo", "Zeile " + std::to_string(i) + " " + std::string(80, 'w'), i});
  // Results reach the chat through its event sender and are taken in by the next frame(), not by
  // send() itself.
  chat_event_sender(p.chat()).send(NewLines{4, lines});
  chat_event_sender(p.chat()).send(
      WhoList{4, {{"Anna", "menue", presence_tag(std::string(32, 'c'))}, {"Bo", "lobby", ""}}});
  p.frame();
  // The counter shows 4 although the list holds two names: it follows the number sent with the
  // events, not the length of the list.
  EXPECT_EQ(p.text<OnlineCounter>().value, "● 4 Spieler online");
  EXPECT_EQ(p.visibility<OnlineCounter>(), ui::Visibility::Inherited);
  EXPECT_EQ(p.text<OnlineList>().value, "Anna (du) · im Menü\nBo · in der Lobby");
  EXPECT_EQ(p.visibility<OnlineList>(), ui::Visibility::Inherited);
  EXPECT_TRUE(p.text<ChatLines>().value.starts_with("Bo: Zeile 3 "));

  // The boxes are only as new as the last layout run, so it has to follow the frame that wrote the
  // texts.
  ui::update_layout(p.w);
  const auto& panel = *p.w.get<ui::ComputedNode>(p.one<ChatPanel>());
  // The expected numbers assume a 1600 x 900 window. The right edge is at 1576 and the bottom at
  // 880; with a width of 560 the panel starts at x = 1016.
  EXPECT_FLOAT_EQ(panel.x + panel.w, 1600.0f - 24.0f);
  EXPECT_FLOAT_EQ(panel.y + panel.h, 900.0f - 20.0f);
  EXPECT_FLOAT_EQ(panel.w, 560.0f);
  const auto& lines_box = *p.w.get<ui::ComputedNode>(p.one<ChatLines>());
  const auto& field = *p.w.get<ui::ComputedNode>(p.one<ChatInputField>());
  const auto& send = *p.w.get<ui::ComputedNode>(p.one<ChatSendButton>());
  EXPECT_GE(lines_box.h, 119.0f);
  EXPECT_LE(lines_box.y + lines_box.h, field.y);  // the lines never spill over the input row
  EXPECT_FLOAT_EQ(field.x, panel.x + 11.0f);
  EXPECT_FLOAT_EQ(field.x + field.w + 8.0f, send.x);  // the field fills the row up to the button
  EXPECT_FLOAT_EQ(send.x + send.w, panel.x + panel.w - 11.0f);
  const auto& column = *p.w.get<ui::ComputedNode>(p.w.get<ecs::Parent>(p.one<OnlineCounter>())->entity);
  EXPECT_FLOAT_EQ(column.x, 34.0f);
  EXPECT_FLOAT_EQ(column.y + column.h, 900.0f - 72.0f);
  EXPECT_LE(column.w, 290.0f);

  // Another page hides the panel; the column stays.
  p.w.resource<brunvalder::ui::UiState>().menu_page = 1;
  // A changed page or phase has no effect on the components until a frame has run.
  p.frame();
  EXPECT_EQ(p.w.get<ui::Node>(p.one<ChatPanel>())->display, ui::Display::None);
  EXPECT_EQ(p.visibility<OnlineCounter>(), ui::Visibility::Inherited);
  // A match hides the column too.
  p.w.resource<Phase>() = Phase::Playing;
  p.frame();
  EXPECT_EQ(p.visibility<OnlineCounter>(), ui::Visibility::Hidden);
  EXPECT_EQ(p.visibility<OnlineList>(), ui::Visibility::Hidden);
}

TEST(LobbyChatPanel, ClickTypeAndSendThroughTheSystems) {
  Panel p;
  p.frame();
  // A click on the field.
  p.w.get<ui::Interaction>(p.one<ChatInputField>())->state = ui::InteractionState::Hovered;
  // A click is the left button pressed while the field is hovered, both within one frame.
  p.w.resource<engine::window::MouseButtons>().press(engine::window::MouseButton::Left);
  p.frame();
  EXPECT_TRUE(p.chat().typing);
  EXPECT_EQ(p.text<ChatInputText>().value, "_");
  EXPECT_EQ(p.w.get<ui::BorderColor>(p.one<ChatInputField>())->color, ui::Color::white());

  auto& keys = p.w.resource<ecs::Events<KeyboardInput>>();
  keys.send({KeyCode::KeyH, Key::Character, "H", true, false});
  keys.send({KeyCode::KeyH, Key::Character, "H", false, false});  // a release counts for nothing
  keys.send({KeyCode::KeyI, Key::Character, "i", true, false});
  keys.send({KeyCode::KeyI, Key::Character, "i", true, true});  // a repeat counts
  keys.send({KeyCode::Space, Key::Space, " ", true, false});
  keys.send({KeyCode::ArrowLeft, Key::ArrowLeft, "", true, false});
  p.frame();
  // H, i, the repeated i and the space make "Hii "; the release and the arrow key add nothing. The
  // underscore is a caret in the shown text and is not part of input_text.
  EXPECT_EQ(p.chat().input_text, "Hii ");
  EXPECT_EQ(p.text<ChatInputText>().value, "Hii _");
  keys.send({KeyCode::Enter, Key::Enter, "", true, false});
  p.frame();
  // The trailing space typed above is cut off when sending: "Hii " goes out as "Hii". The
  // arguments are id, name and text.
  EXPECT_EQ(p.workers.last("say").args, (std::vector<std::string>{std::string(32, 'c'), "Anna", "Hii"}));
  EXPECT_EQ(p.chat().input_text, "");

  // Leaving the page ends typing; back again the field is green and invites.
  p.w.resource<brunvalder::ui::UiState>().menu_page = 0;
  p.frame();
  EXPECT_FALSE(p.chat().typing);
  p.w.resource<brunvalder::ui::UiState>().menu_page = 2;
  p.frame();
  EXPECT_EQ(p.text<ChatInputText>().value, "Hier klicken und schreiben …");
  EXPECT_EQ(p.w.get<ui::BorderColor>(p.one<ChatInputField>())->color, ui::Color::srgba(0.17f, 0.52f, 0.26f, 0.5f));

  // The send button sends once per press.
  p.chat().input_text = "Knopf";
  auto* send = p.w.get<ui::Interaction>(p.one<ChatSendButton>());
  *send = {ui::InteractionState::Pressed, true};
  // The second member tells a new press from a held one: this frame sends, the next one with false
  // does not.
  p.frame();
  *send = {ui::InteractionState::Pressed, false};  // held down
  p.frame();
  size_t says = 0;
  for (const auto& s : p.workers.starts) says += s.what == "say";
  // One message came from Enter and one from the button; a third would mean that holding the
  // button sends again.
  EXPECT_EQ(says, 2u);
  EXPECT_EQ(p.workers.last("say").args[2], "Knopf");
}

// The kind follows the logical key and the text follows the event's text, not the key's position.
// So the numpad's Enter counts as Enter, and an unidentified key code still delivers its
// characters.
TEST(LobbyChatPanel, KeysMapToTheFieldsKinds) {
  EXPECT_EQ(chat_key({KeyCode::KeyA, Key::Character, "ä", true, false}).kind, ChatKey::Kind::Text);
  EXPECT_EQ(chat_key({KeyCode::KeyA, Key::Character, "ä", true, false}).text, "ä");
  EXPECT_EQ(chat_key({KeyCode::Unidentified, Key::Character, "日本", true, false}).text, "日本");
  EXPECT_EQ(chat_key({KeyCode::Space, Key::Space, " ", true, false}).kind, ChatKey::Kind::Space);
  EXPECT_EQ(chat_key({KeyCode::Backspace, Key::Backspace, "", true, false}).kind, ChatKey::Kind::Backspace);
  EXPECT_EQ(chat_key({KeyCode::Escape, Key::Escape, "", true, false}).kind, ChatKey::Kind::Escape);
  EXPECT_EQ(chat_key({KeyCode::NumpadEnter, Key::Enter, "", true, false}).kind, ChatKey::Kind::Enter);
  for (Key k : {Key::Tab, Key::Delete, Key::Home, Key::End, Key::ArrowLeft, Key::Shift})
    EXPECT_EQ(chat_key({KeyCode::Unidentified, k, "", true, false}).kind, ChatKey::Kind::Other);
}

}  // namespace
}  // namespace brunvalder::lobbychat
