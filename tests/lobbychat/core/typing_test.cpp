// Typing in the lobby chat's input field.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lobbychat/lobbychat.h"
#include "settings/test_clipboard.h"
#include "util/utf8.h"

namespace brunvalder::lobbychat {
namespace {

using Kind = ChatKey::Kind;

ChatKey text(std::string t) { return {Kind::Text, std::move(t)}; }
ChatKey key(Kind k) { return {k, {}}; }

// Builds a frame that carries only keys; the click, pointer and send button members keep their
// defaults, so focus can change only through the keys themselves.
ChatInputFrame keys(std::vector<ChatKey> k) {
  ChatInputFrame f;
  f.keys = std::move(k);
  return f;
}

ChatInputFrame click(bool on_field) {
  ChatInputFrame f;
  f.left_click = true;
  f.pointer_over_field = on_field;
  return f;
}

// The result holds a value only in a frame that sends. The field keeps the outer spaces of " Hallo
// Welt " while typing, and the sent text is trimmed. Sending empties the field but keeps the
// focus, so the next line can follow without a click.
TEST(ChatTyping, ClickTypeAndSend) {
  LobbyChat chat;
  EXPECT_FALSE(lobby_chat_typing(chat, keys({text("x")})));  // no focus: lost
  EXPECT_EQ(chat.input_text, "");
  lobby_chat_typing(chat, click(true));
  EXPECT_TRUE(chat.typing);
  EXPECT_FALSE(lobby_chat_typing(chat, keys({key(Kind::Space), text("Hallo"), key(Kind::Space), text("Welt"),
                                             key(Kind::Space), key(Kind::Other)})));
  EXPECT_EQ(chat.input_text, " Hallo Welt ");
  const auto sent = lobby_chat_typing(chat, keys({key(Kind::Enter)}));
  EXPECT_EQ(sent, "Hallo Welt");
  EXPECT_EQ(chat.input_text, "");
  EXPECT_TRUE(chat.typing);
}

// Chords type nothing; Ctrl+A selects the line, Ctrl+X cuts it, Ctrl+V
// pastes within the 200 characters without control characters.
TEST(ChatTyping, ChordsSelectCutAndPasteButTypeNothing) {
  bvtest::TestClipboard board{"Hallo\tWelt"};
  const settings::Clipboard clipboard = board.board();
  // The key carries its lower-case text as well as the letter, so an unchanged field shows that
  // the chord flag suppresses the text, not that there was none to insert.
  const auto chord = [](char letter, bool ctrl) {
    ChatKey k = text(std::string(1, static_cast<char>(letter - 'A' + 'a')));
    k.chord = true;
    k.ctrl = ctrl;
    k.letter = letter;
    return k;
  };
  LobbyChat chat;
  lobby_chat_typing(chat, click(true));
  lobby_chat_typing(chat, keys({text("ab"), chord('Q', false), chord('B', true)}), clipboard);
  EXPECT_EQ(chat.input_text, "ab");
  // Both chords arrive in one frame, so the cut depends on the keys being handled in order: the
  // selection must exist before Ctrl+X.
  lobby_chat_typing(chat, keys({chord('A', true), chord('X', true)}), clipboard);
  EXPECT_EQ(board.copied, std::vector<std::string>{"ab"});
  EXPECT_EQ(chat.input_text, "");
  // The tab on the clipboard is a control character and is dropped, which joins the two words.
  lobby_chat_typing(chat, keys({chord('V', true)}), clipboard);
  EXPECT_EQ(chat.input_text, "HalloWelt");
  lobby_chat_typing(chat, keys({chord('A', true)}), clipboard);
  EXPECT_TRUE(chat.input_selected);
  lobby_chat_typing(chat, click(false));
  EXPECT_FALSE(chat.input_selected) << "the selection ends with the focus";
  // A clipboard text longer than the field is cut to fit, not refused as a whole.
  board.text = std::string(250, 'z');
  lobby_chat_typing(chat, click(true));
  lobby_chat_typing(chat, keys({chord('V', true)}), clipboard);
  EXPECT_EQ(utf8::length(chat.input_text), kInputMaxChars);
}

// Enter on a line of blanks sends nothing and, unlike a real send, leaves the field as it was.
TEST(ChatTyping, BlankLinesStayAndAreNotSent) {
  LobbyChat chat;
  lobby_chat_typing(chat, click(true));
  EXPECT_FALSE(lobby_chat_typing(chat, keys({key(Kind::Space), key(Kind::Space), key(Kind::Enter)})));
  EXPECT_EQ(chat.input_text, "  ");
}

// Escape ends the focus but not the handling of its own frame, so "c" still lands in the field.
// From the next frame on keys are lost, as "d" shows.
TEST(ChatTyping, FocusFollowsClicksAndEscape) {
  LobbyChat chat;
  lobby_chat_typing(chat, click(true));
  lobby_chat_typing(chat, keys({text("ab"), key(Kind::Escape), text("c")}));  // the frame's keys all count
  EXPECT_FALSE(chat.typing);
  EXPECT_EQ(chat.input_text, "abc");
  lobby_chat_typing(chat, keys({text("d")}));
  EXPECT_EQ(chat.input_text, "abc");
  lobby_chat_typing(chat, click(true));
  lobby_chat_typing(chat, click(false));  // a click elsewhere
  EXPECT_FALSE(chat.typing);
  ChatInputFrame hover;  // hovering without a click changes nothing
  hover.pointer_over_field = true;
  lobby_chat_typing(chat, hover);
  EXPECT_FALSE(chat.typing);
}

TEST(ChatTyping, TheSendButtonSendsWithoutFocusAndTakesIt) {
  LobbyChat chat;
  lobby_chat_typing(chat, click(true));
  lobby_chat_typing(chat, keys({text("Gruß")}));
  // The button lies outside the field, so pressing it is also a click elsewhere: the line is sent
  // and the focus ends in the same frame.
  ChatInputFrame press = click(false);
  press.send_pressed = true;
  EXPECT_EQ(lobby_chat_typing(chat, press), "Gruß");
  EXPECT_FALSE(chat.typing);
  // The text is set directly and the frame has no click, which shows that the button needs no
  // focus to send.
  chat.input_text = "ohne Fokus";
  ChatInputFrame again;
  again.send_pressed = true;
  EXPECT_EQ(lobby_chat_typing(chat, again), "ohne Fokus");
}

TEST(ChatTyping, TwoHundredCharactersAtMost) {
  LobbyChat chat;
  lobby_chat_typing(chat, click(true));
  // 150 letters and three umlauts leave room for 47 of the 100 b's. The limit counts characters,
  // not bytes: the full field is 203 bytes long in UTF-8.
  lobby_chat_typing(chat, keys({text(std::string(150, 'a')), text("äöü"), text(std::string(100, 'b'))}));
  EXPECT_EQ(utf8::length(chat.input_text), 200u);
  EXPECT_EQ(chat.input_text, std::string(150, 'a') + "äöü" + std::string(47, 'b'));
  lobby_chat_typing(chat, keys({key(Kind::Space), text("z")}));
  EXPECT_EQ(utf8::length(chat.input_text), 200u);
  // Removing one b makes room for exactly one character, so "ß" fits and "y" is dropped.
  lobby_chat_typing(chat, keys({key(Kind::Backspace), text("ß"), text("y")}));
  EXPECT_TRUE(chat.input_text.ends_with("bß"));
  EXPECT_EQ(utf8::length(chat.input_text), 200u);
}

TEST(ChatTyping, ControlCharactersAreDroppedOthersKept) {
  LobbyChat chat;
  lobby_chat_typing(chat, click(true));
  // The literal is split after \x01 and \x7f because a hex escape would otherwise swallow the
  // following "b" or "d" as further digits. U+0085 and U+009F are control characters that take two
  // bytes in UTF-8, so a check of single bytes below 0x20 would miss them. U+00A0 lies just past
  // that range and stays.
  lobby_chat_typing(chat, keys({text("a\x01" "b\tc\x7f" "d\u0085e\u009f"), text("Ωж日😀\u00a0")}));
  EXPECT_EQ(chat.input_text, "abcdeΩж日😀\u00a0");
}

TEST(ChatTyping, BackspaceRemovesWholeCharacters) {
  LobbyChat chat;
  lobby_chat_typing(chat, click(true));
  // These characters take one, two and four bytes, so a removal by bytes would leave broken UTF-8
  // behind.
  lobby_chat_typing(chat, keys({text("aü😀")}));
  lobby_chat_typing(chat, keys({key(Kind::Backspace)}));
  EXPECT_EQ(chat.input_text, "aü");
  // Three presses meet two characters; the surplus one finds the field empty and does nothing.
  lobby_chat_typing(chat, keys({key(Kind::Backspace), key(Kind::Backspace), key(Kind::Backspace)}));
  EXPECT_EQ(chat.input_text, "");
}

}  // namespace
}  // namespace brunvalder::lobbychat
