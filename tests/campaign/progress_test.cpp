/*
 * Checks how won missions are kept in a small text file and how they unlock further ones.
 * record_mission_won reads the file, adds one id and writes the header and the sorted ids back;
 * load_campaign_progress gives the ids as a set, and mission_unlocked and next_open_mission work
 * from such a set alone. A file that cannot be read completely may still yield ids for playing,
 * but it is never written over. Tests that touch the file point APPDATA at a temporary folder
 * first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "campaign/campaign.h"
#include "settings/paths.h"
#include "settings/test_env.h"

using namespace brunvalder;
using namespace brunvalder::campaign;
using bvtest::EnvVar;
using bvtest::LogCapture;
using bvtest::read_bytes;
using bvtest::TempDir;
using bvtest::write_bytes;
namespace fs = std::filesystem;

namespace {

// Saved files are compared as whole byte strings, so this has to match the written header exactly,
// including the dash and the line break. The # makes the reader skip it.
const std::string kHeader = "# Brunvalder – abgeschlossene Kampagnenmissionen\n";

// A hermetic application-data folder; the progress file lies in it.
struct ProgressFolder {
  // The order of the two members matters: appdata is initialised from tmp, so tmp has to be
  // declared first.
  TempDir tmp;
  EnvVar appdata{"APPDATA", tmp.path().string()};
  fs::path file() const { return settings::campaign_progress_path(); }
};

std::vector<bool> unlocked(const Campaign& c, const CompletedSet& done) {
  std::vector<bool> out;
  for (uint64_t i = 0; i < c.missions.size(); ++i) out.push_back(mission_unlocked(c, i, done));
  return out;
}

}  // namespace

TEST(CampaignProgress, NoFileUnlocksOnlyTheFirstMissions) {
  ProgressFolder f;
  EXPECT_EQ(f.file(), f.tmp.path() / "Brunvalder" / "kampagne.txt");
  const CompletedSet done = load_campaign_progress();
  EXPECT_TRUE(done.empty());
  // Absent is kept apart from Failed: a missing file may be created by the next save, a failed one
  // must stay as it is.
  EXPECT_EQ(read_progress_file(f.file()).state, ProgressRead::Absent);
  for (const Campaign& c : campaigns())
    EXPECT_EQ(unlocked(c, done), (std::vector<bool>{true, false, false, false, false})) << c.key;
}

TEST(CampaignProgress, ReadsTrimmedLinesAndSkipsCommentsAndBlanks) {
  struct Case {
    const char* what;
    std::string text;
    CompletedSet expected;
  };
  // The carriage return of a CRLF line goes away with the other blanks at the ends. Lines that are
  // no mission ids are kept in the set, since a later save writes the set back and would otherwise
  // lose them.
  const Case cases[] = {
      {"header only", kHeader, {}},
      {"empty file", "", {}},
      {"id between blanks", kHeader + "  menschen-1 \t\n", {"menschen-1"}},
      {"commented id", "# menschen-1\n   # orks-1\n", {}},
      {"CRLF and no final break", "orks-2\r\nelfen-1\r\n\r\norks-3", {"orks-2", "elfen-1", "orks-3"}},
      {"duplicates collapse", "orks-1\norks-1\n orks-1\n", {"orks-1"}},
      {"Unicode blanks trimmed", "\u00a0orks-4\u3000\n", {"orks-4"}},
      {"foreign lines stay", "Hallo Welt\nx=1\n#\n", {"Hallo Welt", "x=1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgressFolder f;
    write_bytes(f.file(), c.text);
    EXPECT_EQ(load_campaign_progress(), c.expected);
    EXPECT_EQ(read_progress_file(f.file()).state, ProgressRead::Read);
  }
}

TEST(CampaignProgress, UnreadableFilesCountAsNoProgress) {
  ProgressFolder f;
  // Bytes that are not UTF-8 cost only their own lines.
  for (const std::string bytes : {"menschen-1\n\xff\xfe\n", "menschen-1\nmensch\xe9n-2\nelfen-1\n",
                                   "\x80\nmenschen-1\r\nelfen-1"}) {
    write_bytes(f.file(), bytes);
    const CompletedSet expected = bytes.find("elfen") != std::string::npos
                                      ? CompletedSet{"menschen-1", "elfen-1"}
                                      : CompletedSet{"menschen-1"};
    // The readable lines still count for playing, although the state is Failed. Both matter: the
    // player keeps the missions that can be read, and no save drops the broken lines by rewriting
    // the file without them.
    EXPECT_EQ(load_campaign_progress(), expected) << bytes;
    EXPECT_EQ(read_progress_file(f.file()).state, ProgressRead::Failed) << "never to be rewritten";
  }

  // The file has to go first, as create_directories cannot make a folder where a regular file
  // stands.
  fs::remove(f.file());
  fs::create_directories(f.file());  // a folder where the file belongs
  EXPECT_TRUE(load_campaign_progress().empty());
  EXPECT_EQ(read_progress_file(f.file()).state, ProgressRead::Failed);
}

TEST(CampaignProgress, OnlyRegularFilesOfSaneSizeAreRead) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    ProgressRead state;
    const char* error;
  };
  // The device would deliver bytes for ever and opening the pipe could block, so a reader that
  // does not check the file type would hang here. The large file is 7 bytes over 1 MiB and holds a
  // valid id, which must not save it. Links are followed: a dangling one counts as no file, one to
  // a regular file is read.
  const Case cases[] = {
      {"link to a device that never ends", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       ProgressRead::Failed, "keine gewöhnliche Datei"},
      {"pipe nobody writes to", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       ProgressRead::Failed, "keine gewöhnliche Datei"},
      {"file beyond 1 MiB", [](const fs::path& p) { write_bytes(p, "orks-1\n" + std::string(1u << 20, '#')); },
       ProgressRead::Failed, "Datei zu groß"},
      {"dangling link", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "fehlt.txt", p); },
       ProgressRead::Absent, ""},
      {"link to a regular file",
       [](const fs::path& p) {
         write_bytes(p.parent_path() / "echt.txt", "orks-1\n");
         fs::create_symlink(p.parent_path() / "echt.txt", p);
       },
       ProgressRead::Read, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgressFolder f;
    // Links, pipes and files can only be made in a folder that exists.
    fs::create_directories(f.file().parent_path());
    c.make(f.file());
    const ProgressFile read = read_progress_file(f.file());
    EXPECT_EQ(read.state, c.state);
    EXPECT_EQ(read.error, c.error);
    if (c.state == ProgressRead::Failed) {
      // What stands there is not ours to replace.
      const fs::file_type before = fs::symlink_status(f.file()).type();
      LogCapture log;
      EXPECT_EQ(record_mission_won("elfen-2").outcome, SaveOutcome::Failed);
      // symlink_status looks at the link itself and not at its target, so a link that had been
      // replaced by a regular file would show up here.
      EXPECT_EQ(fs::symlink_status(f.file()).type(), before);
    }
  }
}

// The ids are passed in directly, without the trimming done when a file is read. So an id with a
// blank behind it, another case or an extra zero matches nothing.
TEST(MissionUnlocked, NeedsExactlyTheMissionBefore) {
  const Campaign c = campaigns()[0];
  EXPECT_TRUE(mission_unlocked(c, 0, {}));
  EXPECT_EQ(unlocked(c, {"menschen-1"}), (std::vector<bool>{true, true, false, false, false}));
  // Index 4 needs mission number 4 and nothing else.
  EXPECT_EQ(unlocked(c, {"menschen-4"}), (std::vector<bool>{true, false, false, false, true}));
  EXPECT_EQ(unlocked(c, {"menschen-1", "menschen-2", "menschen-3"}),
            (std::vector<bool>{true, true, true, true, false}));
  // Ids of other campaigns and near misses unlock nothing here.
  EXPECT_EQ(unlocked(c, {"orks-1", "Menschen-1", "menschen-01", "menschen-1 "}),
            (std::vector<bool>{true, false, false, false, false}));
}

TEST(MissionUnlocked, NextOpenMissionIsTheFirstUnlockedUnwonOne) {
  const Campaign c = campaigns()[1];
  // Nothing is won yet, and the first mission needs no other, so index 0 is open.
  EXPECT_EQ(next_open_mission(c, {}), 0u);
  EXPECT_EQ(next_open_mission(c, {"orks-1", "orks-2"}), 2u);
  // A gap: mission 2 is open again although mission 4 was won.
  EXPECT_EQ(next_open_mission(c, {"orks-1", "orks-3", "orks-4"}), 1u);
  // With the whole campaign won there is no open mission, which is told by nullopt rather than by
  // an index past the end.
  EXPECT_EQ(next_open_mission(c, {"orks-1", "orks-2", "orks-3", "orks-4", "orks-5"}), std::nullopt);
}

TEST(RecordMissionWon, WritesHeaderSortedIdsAndFinalBreak) {
  ProgressFolder f;
  ASSERT_FALSE(fs::exists(f.file().parent_path()));
  EXPECT_EQ(record_mission_won("orks-3").outcome, SaveOutcome::Saved);  // creates the folder
  EXPECT_EQ(read_bytes(f.file()), kHeader + "orks-3\n");
  // The ids are saved out of order on purpose, so the sorted result cannot come from the order of
  // the calls.
  EXPECT_EQ(record_mission_won("menschen-1").outcome, SaveOutcome::Saved);
  EXPECT_EQ(record_mission_won("orks-2").outcome, SaveOutcome::Saved);
  EXPECT_EQ(record_mission_won("elfen-1").outcome, SaveOutcome::Saved);
  const std::string expected = kHeader + "elfen-1\nmenschen-1\norks-2\norks-3\n";
  EXPECT_EQ(read_bytes(f.file()), expected);
  EXPECT_EQ(load_campaign_progress(), (CompletedSet{"elfen-1", "menschen-1", "orks-2", "orks-3"}));

  // The same mission again writes nothing.
  const auto before = fs::last_write_time(f.file());
  const ProgressSave again = record_mission_won("orks-3");
  EXPECT_EQ(again.outcome, SaveOutcome::AlreadyKnown);
  EXPECT_TRUE(again.ok());
  EXPECT_EQ(read_bytes(f.file()), expected);
  // Equal bytes alone would not show that writing was skipped, since a rewrite would give the same
  // content. The unchanged time does.
  EXPECT_EQ(fs::last_write_time(f.file()), before);
}

TEST(RecordMissionWon, SortsByBytes) {
  ProgressFolder f;
  for (const char* id : {"ä-1", "zz", "Zeta", "a-10", "a-2"}) ASSERT_TRUE(record_mission_won(id).ok());
  // Plain byte order, not that of a dictionary or of numbers: Z (0x5A) comes before a (0x61), a-10
  // before a-2 because 1 is less than 2, and ä last because its first UTF-8 byte is 0xC3.
  EXPECT_EQ(read_bytes(f.file()), kHeader + "Zeta\na-10\na-2\nzz\nä-1\n");
}

TEST(RecordMissionWon, KeepsWhatAnotherRunWroteAndForeignLines) {
  ProgressFolder f;
  ASSERT_TRUE(record_mission_won("menschen-1").ok());
  // Another run of the game adds a mission, with its own line ends.
  write_bytes(f.file(), read_bytes(f.file()) + "  menschen-2\r\nmein Spielstand\n");
  // The file is read afresh for each save, so lines added since the last one survive. They come
  // back trimmed, with plain line breaks, and the foreign line is sorted in among the ids.
  ASSERT_TRUE(record_mission_won("elfen-1").ok());
  EXPECT_EQ(read_bytes(f.file()), kHeader + "elfen-1\nmein Spielstand\nmenschen-1\nmenschen-2\n");
}

TEST(RecordMissionWon, NeverReplacesAFileItCouldNotRead) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // In the first case 0xC3 opens a two-byte character, but 0x28 cannot continue it. In the second
  // the length 12 covers the ten characters of the id, the line break and the stray byte.
  const Case cases[] = {
      {"not UTF-8", kHeader + "orks-1\n\xc3\x28\n"},
      {"stray byte", std::string("menschen-1\n\x80", 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgressFolder f;
    write_bytes(f.file(), c.bytes);
    LogCapture log;
    const ProgressSave r = record_mission_won("elfen-2");
    EXPECT_EQ(r.outcome, SaveOutcome::Failed);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message.find("nicht gespeichert"), std::string::npos) << r.message;
    EXPECT_EQ(read_bytes(f.file()), c.bytes);
    // One failed save gives exactly one warning, and the caller also gets a message to show.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Warn);
    EXPECT_EQ(log.lines[0].target, kLogTarget);
  }
}

TEST(RecordMissionWon, AFolderInTheWayIsReportedAndKept) {
  ProgressFolder f;
  // Makes the progress path itself a folder with something in it, so the test can tell whether the
  // content was left alone.
  fs::create_directories(f.file() / "inhalt");
  LogCapture log;
  EXPECT_EQ(record_mission_won("orks-1").outcome, SaveOutcome::Failed);
  EXPECT_TRUE(fs::is_directory(f.file() / "inhalt"));
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(RecordMissionWon, AWriteFailureIsReportedNotClaimedAsDone) {
  TempDir t;
  // The settings folder cannot be made: a file stands where it belongs.
  write_bytes(t.path() / "Brunvalder", "keine Mappe");
  // Set by hand here because the file in the way has to stand before anything is saved.
  EnvVar appdata("APPDATA", t.path().string());
  LogCapture log;
  const ProgressSave r = record_mission_won("orks-1");
  EXPECT_EQ(r.outcome, SaveOutcome::Failed);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(read_bytes(t.path() / "Brunvalder"), "keine Mappe");
}

TEST(RecordMissionWon, RefusesIdsTheFileCannotHold) {
  ProgressFolder f;
  LogCapture log;
  // Each of these would not come back from the file as it went in. An empty line is skipped, a
  // line break makes two entries, blanks and the carriage return are trimmed, # turns the line
  // into a comment, and a byte that is not UTF-8 would make the whole file count as failed.
  for (std::string_view id : {std::string_view(""), std::string_view("a\nb"), std::string_view(" orks-1"),
                              std::string_view("# orks-1"), std::string_view("orks-1\r"),
                              std::string_view("\xff")}) {
    EXPECT_EQ(record_mission_won(id).outcome, SaveOutcome::Failed) << id;
  }
  // The ids are refused before anything is written, so not even a file with just the header
  // appears.
  EXPECT_FALSE(fs::exists(f.file()));
}

TEST(ProgressText, IsTheHeaderAlone) { EXPECT_EQ(progress_text({}), kHeader); }
