/*
 * Checks where the program looks for its settings folder, its executable and its assets. The
 * answers depend on environment variables and on which folders contain the font, so the tests
 * build small trees in a TempDir and set the variables through EnvVar objects that live as long as
 * the scope they are needed in. The asset tests go from the single-folder check, has_assets, to
 * the ordered search, find_asset_root, and end with asset_root, which must not remember an earlier
 * answer.
 */
#include <gtest/gtest.h>

#include "settings/paths.h"
#include "test_env.h"

using namespace brunvalder::settings;
using bvtest::EnvVar;
using bvtest::TempDir;
namespace fs = std::filesystem;

namespace {

// One font file is what makes a folder count as an asset folder here.
void give_assets(const fs::path& folder) { bvtest::touch(folder / "assets" / "fonts" / "DejaVuSans.ttf"); }

}  // namespace

TEST(SettingsPath, FollowsTheApplicationDataMapping) {
  TempDir t;
  const fs::path home = t.path() / "home";
  const fs::path xdg = t.path() / "xdg";
  struct Case {
    const char* what;
    std::optional<std::string> appdata, xdg_data, home_var;
    fs::path folder;
  };
  const Case cases[] = {
      {"APPDATA wins", t.path().string(), xdg.string(), home.string(), t.path()},
      {"XDG_DATA_HOME next", std::nullopt, xdg.string(), home.string(), xdg},
      {"empty APPDATA counts as unset", "", xdg.string(), home.string(), xdg},
      {"relative XDG_DATA_HOME ignored", std::nullopt, "rel/data", home.string(),
       home / ".local" / "share"},
      {"home folder last", std::nullopt, std::nullopt, home.string(), home / ".local" / "share"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The objects need names: unnamed temporaries would be gone at the end of the statement,
    // before the paths are asked for. All three variables are given in each case, so the machine's
    // own values cannot decide the result.
    EnvVar a("APPDATA", c.appdata), x("XDG_DATA_HOME", c.xdg_data), h("HOME", c.home_var);
    EXPECT_EQ(settings_dir(), c.folder / "Brunvalder");
    EXPECT_EQ(settings_path(), c.folder / "Brunvalder" / "einstellungen.txt");
  }
}

TEST(SettingsPath, SiblingsLieInTheSettingsFolderAndNothingIsCreated) {
  TempDir t;
  // APPDATA has the highest rank, so the other two variables can keep whatever the machine has.
  EnvVar a("APPDATA", t.path().string());
  const fs::path dir = t.path() / "Brunvalder";
  EXPECT_EQ(campaign_progress_path(), dir / "kampagne.txt");
  EXPECT_EQ(updates_dir(), dir / "updates");
  EXPECT_EQ(models_dir(), dir / "Modelle");
  EXPECT_EQ(player_maps_dir(), dir / "maps");
  // Asking for a path must not create its folder; whoever writes there has to make it first.
  EXPECT_FALSE(fs::exists(dir));
}

TEST(ExeDir, IsTheFolderOfTheRunningTestAndStaysCached) {
  // Both sides are made canonical, so a build folder reached through a symbolic link still
  // compares equal.
  const fs::path expected = fs::canonical(fs::path(BV_BINARY_DIR) / "tests");
  EXPECT_EQ(fs::canonical(exe_dir()), expected);
  // Equal addresses show that both calls return a reference to one stored path.
  EXPECT_EQ(&exe_path(), &exe_path());
  EXPECT_EQ(exe_path().filename(), "test_settings");
}

TEST(HasAssets, NeedsTheFontToBeAFile) {
  TempDir t;
  const fs::path file_case = t.path() / "file";
  give_assets(file_case);
  const fs::path dir_case = t.path() / "dir";
  // Something with the font's name exists here, but it is a directory, so a plain existence check
  // would wrongly accept it.
  fs::create_directories(dir_case / "assets" / "fonts" / "DejaVuSans.ttf");
  const fs::path link_case = t.path() / "link";
  fs::create_directories(link_case / "assets" / "fonts");
  // Links are followed: a link to a regular file counts, while the dangling one below does not.
  fs::create_symlink(file_case / "assets" / "fonts" / "DejaVuSans.ttf",
                     link_case / "assets" / "fonts" / "DejaVuSans.ttf");
  const fs::path dangling = t.path() / "dangling";
  fs::create_directories(dangling / "assets" / "fonts");
  fs::create_symlink(t.path() / "nowhere.ttf", dangling / "assets" / "fonts" / "DejaVuSans.ttf");

  EXPECT_TRUE(has_assets(file_case));
  EXPECT_FALSE(has_assets(dir_case));
  EXPECT_TRUE(has_assets(link_case));
  EXPECT_FALSE(has_assets(dangling));
  EXPECT_FALSE(has_assets(t.path() / "missing"));
  // A path that runs through a regular file must give false, not an exception.
  EXPECT_FALSE(has_assets(file_case / "assets" / "fonts" / "DejaVuSans.ttf"));  // below a file
}

// A tree root/a/b/c/d/e with the executable's folder at e; each case names the
// folders that hold assets and the variables that are set.
TEST(AssetRoot, TriesEveryCandidateInOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> with_assets;  // relative to the tree root
    std::optional<std::string> explicit_var, source_var;
    std::string expected;  // relative to the tree root
  };
  const Case cases[] = {
      {"explicit variable first", {"explicit", "source", "a/b/c/d/Resources", "a/b/c/d/e"},
       "explicit", "source", "explicit"},
      {"explicit without fonts is passed over", {"source", "a/b/c/d/e"}, "explicit", "source",
       "source"},
      {"development variable", {"source", "a/b/c/d/e"}, std::nullopt, "source", "source"},
      {"Resources beside the exe folder before the exe folder",
       {"a/b/c/d/Resources", "a/b/c/d/e"}, "explicit", "source", "a/b/c/d/Resources"},
      {"exe folder", {"a/b/c/d/e", "a/b/c/d"}, std::nullopt, std::nullopt, "a/b/c/d/e"},
      {"parent", {"a/b/c/d", "a"}, std::nullopt, std::nullopt, "a/b/c/d"},
      {"grandparent", {"a/b/c"}, std::nullopt, std::nullopt, "a/b/c"},
      {"great-grandparent", {"a/b"}, std::nullopt, std::nullopt, "a/b"},
      {"four up is too far: exe folder", {"a"}, std::nullopt, std::nullopt, "a/b/c/d/e"},
      {"nothing anywhere: exe folder", {}, "explicit", "source", "a/b/c/d/e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tree for each case keeps the fonts of one case from answering for the next.
    TempDir t;
    const fs::path root = t.path();
    fs::create_directories(root / "a/b/c/d/e");
    // This folder exists in each case, with or without the font, so a variable that names a real
    // folder lacking assets is covered. The source folder is made only when a case lists it, which
    // covers a variable naming a folder that does not exist.
    fs::create_directories(root / "explicit");
    for (const std::string& f : c.with_assets) give_assets(root / f);
    // The case table is built before the temporary folder exists, so it holds relative names that
    // are completed here. An unset variable has to stay unset: joining an empty name would yield
    // the root itself.
    auto var = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
      if (!v) return std::nullopt;
      return (root / *v).string();
    };
    EnvVar e(kAssetRootVar, var(c.explicit_var)), s(kSourceDirVar, var(c.source_var));
    // The search starts at e and climbs at most three parents: d, c, b. Assets in a are one step
    // too far, and the executable's folder is returned although it has none.
    EXPECT_EQ(find_asset_root(root / "a/b/c/d/e"), root / c.expected);
  }
}

TEST(AssetRoot, VariablesAreRawPathsAndEmptyMeansUnset) {
  TempDir t;
  // The bytes FF and FE occur in no UTF-8 text, so the path matches only if the variable is used
  // without conversion.
  const fs::path odd = t.path() / "assets-\xff\xfe";  // not UTF-8
  give_assets(odd);
  const fs::path exe = t.path() / "bin";
  fs::create_directories(exe);
  {
    EnvVar e(kAssetRootVar, odd.string()), s(kSourceDirVar, std::nullopt);
    EXPECT_EQ(find_asset_root(exe), odd);
  }
  {
    // An empty variable must not turn the working folder into a candidate.
    const fs::path old_cwd = fs::current_path();
    // The working folder now holds the font, so an empty path taken as a candidate would find it
    // by a relative lookup.
    fs::current_path(odd);
    EnvVar e(kAssetRootVar, ""), s(kSourceDirVar, "");
    const fs::path found = find_asset_root(exe);
    // The working folder belongs to the whole process. It is put back before the check and before
    // the temporary folder goes away.
    fs::current_path(old_cwd);
    EXPECT_EQ(found, exe);
  }
}

TEST(AssetRoot, StopsAtTheFileSystemRoot) {
  EnvVar e(kAssetRootVar, std::nullopt), s(kSourceDirVar, std::nullopt);
  if (has_assets("/")) GTEST_SKIP() << "assets at /";
  // The parent of / is / again and that of . is empty, so the climb must end in both cases and
  // return the starting folder.
  EXPECT_EQ(find_asset_root("/"), fs::path("/"));
  EXPECT_EQ(find_asset_root("."), fs::path(".")) << "no parent to climb to";
}

TEST(AssetRoot, AsksTheEnvironmentOnEveryCall) {
  TempDir t;
  give_assets(t.path() / "one");
  give_assets(t.path() / "two");
  EnvVar s(kSourceDirVar, std::nullopt);
  {
    EnvVar e(kAssetRootVar, (t.path() / "one").string());
    EXPECT_EQ(asset_root(), t.path() / "one");
  }
  {
    // The same process asks again with another value; a result cached from the first block would
    // still be folder one.
    EnvVar e(kAssetRootVar, (t.path() / "two").string());
    EXPECT_EQ(asset_root(), t.path() / "two");
  }
}
