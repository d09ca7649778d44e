// Tab completion of console lines: sequences of presses from a typed line,
// with the line after each press and the list it posts.
#include <gtest/gtest.h>

#include "chat/commands.h"
#include "chat/completion.h"
#include "util/utf8.h"

namespace brunvalder::chat {
namespace {

struct Press {
  bool backwards;
  std::string line;    // the line after the press
  std::string posted;  // the line posted by the press, "" for none
};

struct Sequence {
  const char* typed;
  std::vector<Press> presses;
};

constexpr bool kTab = false, kShiftTab = true;

TEST(Completion, SequencesOfTabPresses) {
  const std::string all_commands =
      "Möglich: hilfe, geld, ketchup, forschung, spawn, gegner, bauen, heilen, töten, nebel, ki, tempo, sieg, "
      "niederlage, name";
  const std::string all_types =
      "Möglich: arbeiter, späher, nahkämpfer, fernkämpfer, riesentöter, reiterei, belagerung, heiler, "
      "schutzträger, geschütz, bestienführer, luftkoloss, begleiter, held";
  const Sequence sequences[] = {
      {"", {{kTab, "/hilfe ", all_commands}, {kTab, "/geld ", ""}, {kShiftTab, "/hilfe ", ""},
            {kShiftTab, "/name ", ""}}},
      {"/", {{kShiftTab, "/hilfe ", all_commands}, {kShiftTab, "/name ", ""}}},
      {"/sp", {{kTab, "/spawn ", ""}, {kTab, "/spawn arbeiter ", all_types}, {kTab, "/spawn späher ", ""}}},
      {"/g", {{kTab, "/ge", ""}, {kTab, "/geld ", "Möglich: geld, gegner"}, {kTab, "/gegner ", ""},
              {kTab, "/geld ", ""}}},
      {"/n", {{kTab, "/nebel ", "Möglich: nebel, niederlage, name"}}},
      {"/ki a", {{kTab, "/ki aggressiv ", "Möglich: aggressiv, aus, an"}, {kTab, "/ki aus ", ""}}},
      {"/ki au", {{kTab, "/ki aus ", ""}}},
      // "an" and "aus" share "a", which is longer than the empty word: first
      // the common beginning, then the list.
      {"/nebel ", {{kTab, "/nebel a", ""}, {kTab, "/nebel an ", "Möglich: an, aus"}, {kTab, "/nebel aus ", ""}}},
      {"/forschung ", {{kTab, "/forschung alle ", ""}}},
      {"/spawn heiler 2 ", {{kTab, "/spawn heiler 2 menschen ", "Möglich: menschen, orks, elfen"}}},
      {"/gegner held 1 e", {{kTab, "/gegner held 1 elfen ", ""}}},
      {"/spawn heiler ", {{kTab, "/spawn heiler ", ""}}},
      {"/SP", {{kTab, "/spawn ", ""}}},
      {"/Spawn hei", {{kTab, "/Spawn heiler ", ""}}},
      {"/Spawn h", {{kTab, "/Spawn he", ""}}},
      {"/spawn SCH", {{kTab, "/spawn schutzträger ", ""}}},
      {"/t", {{kTab, "/töten ", "Möglich: töten, tempo"}, {kTab, "/tempo ", ""}}},
      {"/kill ", {{kTab, "/kill ", ""}}},
      {"/ai ", {{kTab, "/ai ", ""}}},
      {"/spawn  ", {{kTab, "/spawn  ", ""}}},
      {"/spawn heiler 2 orks ", {{kTab, "/spawn heiler 2 orks ", ""}}},
      {"/xyz", {{kTab, "/xyz", ""}}},
      {"hallo", {{kTab, "hallo", ""}}},
      {" /hilfe", {{kTab, " /hilfe", ""}}},
  };
  for (const auto& seq : sequences) {
    ChatState chat;
    chat.set_input(seq.typed);
    for (size_t i = 0; i < seq.presses.size(); ++i) {
      const Press& p = seq.presses[i];
      const size_t lines = chat.lines.size();
      complete_chat_command(chat, p.backwards);
      const std::string where = std::string("\"") + seq.typed + "\" press " + std::to_string(i + 1);
      EXPECT_EQ(chat.input, p.line) << where;
      EXPECT_EQ(chat.cursor, utf8::length(chat.input)) << where;
      if (p.posted.empty()) {
        EXPECT_EQ(chat.lines.size(), lines) << where;
      } else {
        ASSERT_EQ(chat.lines.size(), lines + 1) << where;
        EXPECT_EQ(chat.lines.back().text, p.posted) << where;
        EXPECT_EQ(chat.lines.back().colour, kNoticeColour) << where;
      }
    }
  }
}

// A completion keeps the line within the 120 characters that typing and
// pasting keep: one that would grow it past them is not made.
TEST(Completion, NeverGrowsTheLinePastItsLimit) {
  struct Case {
    size_t filler;  // characters of the second word
    bool completed;
  };
  for (const Case c : {Case{101, true}, Case{102, false}}) {
    ChatState chat;
    const std::string line = "/spawn " + std::string(c.filler, 'x') + " 5 me";
    chat.set_input(line);
    complete_chat_command(chat, false);
    const std::string want = c.completed ? line.substr(0, line.size() - 2) + "menschen " : line;
    EXPECT_EQ(chat.input, want) << c.filler;
    EXPECT_LE(utf8::length(chat.input), kMaxInputChars) << c.filler;
  }
  // Several matches listed: not when the first would not fit.
  ChatState chat;
  const std::string line = "/spawn " + std::string(103, 'x') + " 5 ";
  chat.set_input(line);
  complete_chat_command(chat, false);
  EXPECT_EQ(chat.input, line);
  EXPECT_FALSE(chat.completions);
}

TEST(Completion, ClearsTheSelectionAndIgnoresTheCaret) {
  ChatState chat;
  chat.set_input("/sp");
  chat.cursor = 1;
  chat.anchor = 0;
  complete_chat_command(chat, false);
  EXPECT_EQ(chat.input, "/spawn ");
  EXPECT_EQ(chat.cursor, 7u);
  EXPECT_FALSE(chat.anchor);
}

TEST(Completion, ACycleRunsOnTheStoredListWhateverTheLineNowSays) {
  ChatState chat;
  chat.set_input("/g");
  complete_chat_command(chat, false);
  complete_chat_command(chat, false);
  ASSERT_TRUE(chat.completions);
  EXPECT_EQ(chat.completions->prefix, "/");
  chat.set_input("etwas anderes");
  complete_chat_command(chat, false);
  EXPECT_EQ(chat.input, "/gegner ");

  // An empty stored list counts as no cycle.
  chat.completions = Completion{"/", {}, 0};
  chat.set_input("/hil");
  complete_chat_command(chat, false);
  EXPECT_EQ(chat.input, "/hilfe ");
}

}  // namespace
}  // namespace brunvalder::chat
