// The chat panel's entities: the tree start-up builds, where the layout puts
// it, and what the per-frame system writes into it.
#include <gtest/gtest.h>

#include "chat/chat.h"
#include "chat/system/systems.h"
#include "engine/ui/ui.h"
#include "phase/phase.h"

namespace brunvalder::chat {
namespace {

namespace ui = engine::ui;

// Builds a small world with fonts, images, chat state and phase, runs setup_chat on it, and checks
// the panel in three respects: the entity tree, the place the layout gives it, and the text,
// colour and visibility that chat_ui writes. The resources go in before setup_chat, and the entity
// handles are gathered after it by slot, piece and marker component. Each test has its own Panel,
// so no chat lines carry over. Tests change ChatState or Phase and must call chat_ui again before
// reading the nodes.
struct Panel {
  ecs::World w;
  ecs::Entity root, box, prompt;
  std::array<ecs::Entity, 8> lines;
  std::array<ecs::Entity, 3> spans;

  Panel() {
    w.insert_resource(ui::Fonts(std::string(BV_BINARY_DIR) + "/assets"));
    w.insert_resource(ui::Images());
    w.insert_resource(ChatState{});
    w.insert_resource(Phase::Playing);
    setup_chat(w);
    // at() throws on a slot beyond 7 instead of writing past the array.
    w.each<ChatLineText>([&](ecs::Entity e, ChatLineText& t) { lines.at(t.slot) = e; });
    w.each<ChatSpan>([&](ecs::Entity e, ChatSpan& s) { spans.at(s.piece) = e; });
    w.each<ChatInputBox>([&](ecs::Entity e, ChatInputBox&) { box = e; });
    w.each<ChatInputText>([&](ecs::Entity e, ChatInputText&) { prompt = e; });
    // The root is reached through the input box's parent, so the box has to be found first.
    root = w.get<ecs::Parent>(box)->entity;
  }
  ChatState& chat() { return w.resource<ChatState>(); }
  ui::Text& line(size_t i) { return *w.get<ui::Text>(lines[i]); }
  ui::TextSpan& span(size_t i) { return *w.get<ui::TextSpan>(spans[i]); }
  ui::Node& box_node() { return *w.get<ui::Node>(box); }
};

TEST(ChatPanel, StartUpBuildsEightLinesAndAHiddenInputBoxBelowThem) {
  Panel p;
  const auto& children = p.w.get<ecs::Children>(p.root)->list;
  ASSERT_EQ(children.size(), 9u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(children[i], p.lines[i]) << "slot " << i << " in order";
  EXPECT_EQ(children[8], p.box);
  EXPECT_EQ(p.w.get<ecs::Parent>(p.prompt)->entity, p.box);
  for (auto s : p.spans) EXPECT_EQ(p.w.get<ecs::Parent>(s)->entity, p.prompt);

  EXPECT_EQ(p.w.get<ui::GlobalZIndex>(p.root)->value, 20);
  EXPECT_TRUE(p.w.has<ui::IgnorePointer>(p.root));
  EXPECT_EQ(p.box_node().display, ui::Display::None);
  EXPECT_EQ(p.w.get<ui::Text>(p.prompt)->value, "Chat: ");
  EXPECT_EQ(p.line(0).style.size, 14.0f);
  for (auto l : p.lines) EXPECT_TRUE(p.w.has<ui::TextOutline>(l)) << "lines read over bright ground";
  EXPECT_EQ(p.span(0).style.size, 15.0f);
  EXPECT_TRUE(p.w.resource<ui::Fonts>().loaded(p.line(0).style.font));
}

TEST(ChatPanel, SitsAtTheBottomLeftWithTheBoxBelowTheLines) {
  Panel p;
  for (int i = 0; i < 3; ++i) p.chat().push_line("Zeile " + std::to_string(i), kTextColour);
  p.chat().open = true;
  // chat_ui comes before the layout: it fills the lines and turns open into a displayed box, and
  // update_layout measures the result.
  chat_ui(p.w);
  ui::update_layout(p.w);
  const auto& root = *p.w.get<ui::ComputedNode>(p.root);
  const auto& box = *p.w.get<ui::ComputedNode>(p.box);
  // Three pushed lines fill slots 0 to 2, so slot 2 is the lowest line with text.
  const auto& last = *p.w.get<ui::ComputedNode>(p.lines[2]);
  EXPECT_FLOAT_EQ(root.x, 14.0f);
  EXPECT_FLOAT_EQ(root.w, 620.0f);
  EXPECT_FLOAT_EQ(root.y + root.h, 900.0f - 12.0f);
  EXPECT_TRUE(box.displayed);
  EXPECT_FLOAT_EQ(box.y + box.h, root.y + root.h);
  EXPECT_GT(box.y, last.y + last.h) << "the input box lies below the lines";
}

TEST(ChatPanel, WritesTheLinesTheirFadeAndTheTypedLine) {
  Panel p;
  ChatState& chat = p.chat();
  chat.push_line("alt", kPeerColour);  // at 0
  chat.clock = 11.0f;
  chat.push_line("neu", kErrorColour);  // at 11
  chat.input = "Grüße";
  // Cursor and anchor count characters, not bytes: "Grüße" has five characters but seven bytes in
  // UTF-8. The selection from 2 to 5 therefore splits the text into "Gr" and "üße", with the
  // cursor bar after it.
  chat.cursor = 5;
  chat.anchor = 2;
  chat_ui(p.w);

  EXPECT_EQ(p.line(0).value, "alt");
  // Age is the clock minus the time of the push: 11 − 0 = 11 s gives half alpha, while "neu" at
  // age 0 stays opaque.
  EXPECT_EQ(p.line(0).style.color, ui::Color::srgba(0.55f, 0.85f, 1.0f, 0.5f));
  EXPECT_EQ(p.line(1).value, "neu");
  EXPECT_EQ(p.line(1).style.color, ui::Color::srgba(1.0f, 0.45f, 0.40f, 1.0f));
  EXPECT_EQ(p.line(2).value, "");
  EXPECT_EQ(p.span(0).value, "Gr");
  EXPECT_EQ(p.span(1).value, "üße");
  EXPECT_EQ(p.span(2).value, "|");
  EXPECT_EQ(p.span(1).style.color, ui::Color::srgba(0.35f, 0.78f, 0.42f));
  EXPECT_EQ(p.span(0).style.color, ui::Color::white());
  EXPECT_EQ(p.box_node().display, ui::Display::None) << "the line is closed";

  chat.open = true;
  chat_ui(p.w);
  EXPECT_EQ(p.box_node().display, ui::Display::Flex);
  // Opening the chat shows old lines at full alpha, whatever their age.
  EXPECT_EQ(p.line(0).style.color.a, 1.0f);

  chat.open = false;
  chat.clock = 13.0f;  // "alt" is 13 s old, "neu" 2 s
  chat_ui(p.w);
  EXPECT_EQ(p.line(0).value, "");
  // An expired line leaves its slot empty; "neu" stays in slot 1 and does not move up.
  EXPECT_EQ(p.line(1).value, "neu");

  // The phase outranks the open flag: outside play, even the fresh line and the opened box are
  // hidden.
  p.w.resource<Phase>() = Phase::Menu;
  chat.open = true;
  chat_ui(p.w);
  EXPECT_EQ(p.line(1).value, "");
  EXPECT_EQ(p.box_node().display, ui::Display::None);
}

}  // namespace
}  // namespace brunvalder::chat
