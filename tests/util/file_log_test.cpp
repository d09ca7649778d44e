/*
 * Checks file replacement on a real temporary folder and log delivery through a swapped sink. The
 * file test builds up one folder step by step, so its later entry counts depend on what the
 * earlier writes left there.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_support/temp_dir.h"
#include "util/atomic_file.h"
#include "util/log.h"

using namespace brunvalder;
namespace fs = std::filesystem;

using bvtest::TempDir;

TEST(AtomicFile, ReplacesWholeFilesAndReportsFailures) {
  TempDir t;
  ASSERT_FALSE(t.path().empty());
  const fs::path p = t.path() / "datei.txt";
  ASSERT_TRUE(write_file_atomic(p, "alt\n"));
  // The length is given because the text holds a zero byte, which would end a plain literal after
  // "neu". Three letters, the zero and 0xff make 5.
  ASSERT_TRUE(write_file_atomic(p, std::string("neu\0\xff", 5)));
  EXPECT_EQ(read_file(p), std::string("neu\0\xff", 5));
  // One entry means the second write replaced the first and no helper file stayed behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(t.path()), fs::directory_iterator()), 1);

  std::string error;
  EXPECT_FALSE(write_file_atomic(t.path() / "fehlt" / "x.txt", "x", &error));
  EXPECT_EQ(error, "nicht gefunden");
  // A folder in the way: the rename fails and the folder stays.
  fs::create_directories(t.path() / "ordner" / "inhalt");
  EXPECT_FALSE(write_file_atomic(t.path() / "ordner", "x", &error));
  EXPECT_TRUE(fs::is_directory(t.path() / "ordner" / "inhalt"));
  // Still just datei.txt and ordner: the failed writes added nothing.
  EXPECT_EQ(std::distance(fs::directory_iterator(t.path()), fs::directory_iterator()), 2);

  EXPECT_FALSE(read_file(t.path() / "fehlt.txt", &error).has_value());
  EXPECT_EQ(error, "nicht gefunden");
  EXPECT_FALSE(read_file(t.path() / "ordner").has_value());
}

TEST(Log, SinkReceivesLevelTargetAndTextUntilReplaced) {
  std::vector<std::string> got;
  LogSink old = set_log_sink([&](LogLevel l, std::string_view target, std::string_view text) {
    got.push_back(std::string(log_level_name(l)) + "|" + std::string(target) + "|" +
                  std::string(text));
  });
  log_warn("brunvalder::x", "Achtung");
  log_info("brunvalder::y", "Hallo");
  // Restored before the vector the sink refers to goes away. The next line would show up as a
  // third entry if the sink were still in place.
  set_log_sink(std::move(old));
  log_info("brunvalder::y", "nicht mehr gesammelt");
  EXPECT_EQ(got, (std::vector<std::string>{"WARN|brunvalder::x|Achtung", "INFO|brunvalder::y|Hallo"}));
}
