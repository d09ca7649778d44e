/*
 * Builds real ZIP files in temporary folders and checks which of them a scan lists, in which
 * order, and which it reports as damaged. A candidate is judged by its file name, then by its
 * update.txt, then by platform and version. Where two folders offer the same version text, the
 * order of the folders decides. The expected lists assume a running program of version 0.1.0 on
 * linux, so raising that version can change them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "updater/package_builder.h"
#include "updater/updater.h"

using namespace brunvalder::updater;
using bvtest::EnvVar;
using bvtest::TempDir;
using bvtest::make_package;
using bvtest::describe;
namespace fs = std::filesystem;

namespace brunvalder::updater {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// DamagedPackage; in the unnamed namespace below it would not be used for failure messages.
void PrintTo(const DamagedPackage& d, std::ostream* os) { *os << d.path.filename() << ": " << d.error; }
}  // namespace brunvalder::updater

namespace {

// Package files that cannot be read: update.txt not UTF-8, too large, not at
// the top level, damaged; a text file with the package's name.
void make_unreadable_packages(const fs::path& a) {
  // The byte E4 opens a three-byte UTF-8 sequence that the following 's' cannot continue. That one
  // byte in the notes is enough to refuse the package, though its version and platform lines are
  // plain ASCII.
  make_package(a / "brunvalder-update-latin1.zip", describe("0.7.0") + "hinweise=K\xE4se\n");
  // The filler alone is as long as the limit, so the lines in front of it push the text over. The
  // ZIP file itself stays small, because a run of one letter compresses well.
  make_package(a / "brunvalder-update-huge.zip",
               describe("0.8.0") + "hinweise=" + std::string(kMaxDescriptionBytes, 'x') + "\n");
  bvtest::make_zip(a / "brunvalder-update-nested.zip", {{"paket/update.txt", describe("0.5.0")}});
  // Stored without compression, so that the text 0.9.0 can be found in the file as plain bytes.
  bvtest::make_zip(a / "brunvalder-update-crc.zip", {{"update.txt", describe("0.9.0"), {}, true}});
  // Turns the '0' (0x30) into 0x10. The length stays the same and the archive still opens; the
  // mismatch shows only when the entry is read and its checksum compared.
  bvtest::damage(a / "brunvalder-update-crc.zip", "0.9.0");
  bvtest::write_bytes(a / "brunvalder-update-text.zip", "version=0.9.1\nplatform=linux\n");
}

}  // namespace

TEST(PackageScan, FileNamesThatArePackages) {
  struct Case {
    const char* name;
    bool package;
  };
  // A name has to begin with brunvalder-update and end in .zip, in capitals or small letters, with
  // any valid UTF-8 or nothing at all between the two.
  const Case cases[] = {
      {"brunvalder-update.zip", true},
      {"brunvalder-update-0.2.0.zip", true},
      {"BRUNVALDER-UPDATE-0.2.ZIP", true},
      {"Brunvalder-Update-0.2.0.ZIP", true},
      {"brunvalder-update-Ü.zip", true},
      {"brunvalder_update-0.2.zip", false},
      {"update-0.2.zip", false},
      {"brunvalder-update-0.2.zip.part", false},
      {"brunvalder-update-0.2.zi", false},
      {"xbrunvalder-update.zip", false},
      {"brunvalder-update-\xFF.zip", false},  // not UTF-8: counts as no name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_package_file_name(c.name), c.package);
  }
}

TEST(PackageScan, ListsAcceptablePackagesNewestFirst) {
  TempDir t;
  const fs::path a = t.path() / "prog" / "updates";
  const fs::path b = t.path() / "home" / "Downloads";
  // First folder: two good packages and every way to be left out.
  make_package(a / "brunvalder-update-a.zip", describe("0.2.0") + "hinweise=Neue Karten\n");
  // Expected at the top of the list: 10 is compared as a number, so 0.10.0 stands above 0.3.0. The
  // synonym key and the capitals in LINUX must not keep it out.
  make_package(a / "BRUNVALDER-UPDATE-B.ZIP", "version=0.10.0\nplattform=LINUX\n");
  // Equal to the running version, which is not newer, so it is left out just like the older one
  // below.
  make_package(a / "brunvalder-update-equal.zip", describe("0.1.0"));
  make_package(a / "brunvalder-update-older.zip", describe("0.0.9"));
  make_package(a / "brunvalder-update-windows.zip", describe("0.3.1", "windows"));
  // Without a platform line the platform stays empty, which does not count as a match for this
  // system.
  make_package(a / "brunvalder-update-noplatform.zip", "version=0.4.0\n");
  make_package(a / "brunvalder-update-capital.zip", "Version=0.6.0\nplatform=linux\n");
  // The value is trimmed to an empty text, and an empty version is not newer than 0.1.0.
  make_package(a / "brunvalder-update-novalue.zip", "version=  \nplatform=linux\n");
  // These carry linux and versions from 0.5.0 to 0.9.1, so one accepted by mistake would show up
  // in the list.
  make_unreadable_packages(a);
  make_package(a / "update-0.9.2.zip", describe("0.9.2"));
  make_package(a / "brunvalder-update-0.9.3.zip.part", describe("0.9.3"));
  // Lies one folder deeper: the scan looks at the folder itself and does not descend.
  make_package(a / "unter" / "brunvalder-update-deep.zip", describe("0.9.4"));
  // The name fits but it is a folder, so it is neither listed nor, as the next test shows,
  // reported as damaged.
  fs::create_directories(a / "brunvalder-update-folder.zip");
  // Second folder: a repeated version text, the same triple in another text, two more.
  make_package(b / "brunvalder-update-dup.zip", describe("0.2.0") + "hinweise=Kopie\n");
  // 0.2 and 0.2.0 are the same triple but different texts. Duplicates are recognised by text, so
  // this one is listed, while the second 0.2.0 in the line above is dropped.
  make_package(b / "brunvalder-update-short.zip", describe("0.2"));
  make_package(b / "brunvalder-update-c.zip", describe("0.3.0"));
  make_package(b / "brunvalder-update-d.zip", describe("0.2.5"));

  // The missing folder stands in the middle on purpose: it must be passed over without ending the
  // search before b.
  const auto found = scan_update_packages({a, t.path() / "fehlt", b});
  // Newest first across both folders. For the equal triples 0.2.0 and 0.2 the order of discovery
  // holds, so the package from a comes before the one from b.
  const std::vector<UpdatePackage> expected = {
      {a / "BRUNVALDER-UPDATE-B.ZIP", "0.10.0", "", "linux"},
      {b / "brunvalder-update-c.zip", "0.3.0", "", "linux"},
      {b / "brunvalder-update-d.zip", "0.2.5", "", "linux"},
      {a / "brunvalder-update-a.zip", "0.2.0", "Neue Karten", "linux"},
      {b / "brunvalder-update-short.zip", "0.2", "", "linux"},
  };
  EXPECT_EQ(found, expected);
}

// A package file that cannot be read is named with its error: a truncated
// download was left out, and the player read only that nothing was found.
// Packages that are whole but not for here stay silent.
TEST(PackageScan, DamagedPackageFilesAreNamedWithTheirError) {
  TempDir t;
  const fs::path a = t.path() / "updates";
  make_package(a / "brunvalder-update-0.4.0.zip", describe("0.4.0"), {{"daten.bin", std::string(4000, 'x')}});
  std::string whole = bvtest::read_bytes(a / "brunvalder-update-0.4.0.zip");
  // A ZIP keeps its central directory at the end, so the first half of the file has none and
  // cannot be opened as an archive.
  bvtest::write_bytes(a / "brunvalder-update-0.4.0.zip", whole.substr(0, whole.size() / 2));  // cut off
  make_unreadable_packages(a);
  fs::create_directories(a / "brunvalder-update-folder.zip");  // no package at all
  make_package(a / "brunvalder-update-windows.zip", describe("0.3.1", "windows"));
  make_package(a / "brunvalder-update-older.zip", describe("0.0.9"));
  make_package(a / "brunvalder-update-capital.zip", "Version=0.6.0\nplatform=linux\n");
  make_package(a / "brunvalder-update-good.zip", describe("0.3.0"));

  // The folder twice, as with HOME and USERPROFILE alike: each file once.
  PackageScan scan = scan_package_folders({a, a});
  // Stops here if the count is wrong, because the next line reads the first element.
  ASSERT_EQ(scan.packages.size(), 1u);
  EXPECT_EQ(scan.packages[0].version, "0.3.0");
  // A folder is iterated in no specified order, so the list is sorted by path before it is
  // compared with the expected one, which is written in that order.
  std::sort(scan.damaged.begin(), scan.damaged.end(),
            [](const DamagedPackage& x, const DamagedPackage& y) { return x.path < y.path; });
  // The texts tell how far reading got: the archive did not open, it opened without an update.txt
  // at the top level, or update.txt was there and its contents were refused.
  const std::vector<DamagedPackage> expected = {
      {a / "brunvalder-update-0.4.0.zip", "Kein gültiges ZIP: Not a zip archive"},
      {a / "brunvalder-update-crc.zip", "update.txt: Invalid checksum"},
      {a / "brunvalder-update-huge.zip", "update.txt: Datei zu groß"},
      {a / "brunvalder-update-latin1.zip", "update.txt: kein UTF-8-Text"},
      {a / "brunvalder-update-nested.zip", "update.txt fehlt"},
      {a / "brunvalder-update-text.zip", "Kein gültiges ZIP: Not a zip archive"},
  };
  EXPECT_EQ(scan.damaged, expected);
  // The shorter call gives the same packages without the damaged ones, and searching the folder
  // once gives the same list as searching it twice.
  EXPECT_EQ(scan_update_packages({a}), scan.packages);
  EXPECT_EQ(damaged_text("brunvalder-update-0.4.0.zip", "Kein gültiges ZIP: Not a zip archive"),
            "Beschädigtes Paket „brunvalder-update-0.4.0.zip“: Kein gültiges ZIP: Not a zip archive");
}

TEST(PackageScan, ReadsOnePackage) {
  TempDir t;
  // The name does not fit the package pattern. Reading a single package does not look at the name;
  // that check belongs to the folder scan.
  const fs::path p = t.path() / "x.zip";
  make_package(p, "version = 0.2.0 \r\nnotes=eins\r\nplattform=Linux\r\n");
  auto pkg = read_update_package(p);
  // The next line dereferences the optional, so an empty one has to end the test here.
  ASSERT_TRUE(pkg);
  EXPECT_EQ(*pkg, (UpdatePackage{p, "0.2.0", "eins", "linux"}));
  // A missing file and, below, a folder both give an empty result instead of an exception.
  EXPECT_FALSE(read_update_package(t.path() / "fehlt.zip"));
  EXPECT_FALSE(read_update_package(t.path()));
}

TEST(PackageScan, SearchFolders) {
  TempDir t;
  const fs::path prog = t.path() / "prog", assets = t.path() / "res";
  const fs::path home = t.path() / "home", profile = t.path() / "profile";
  const fs::path appdata_updates = t.path() / "appdata" / "Brunvalder" / "updates";
  // Set once for the whole test, as the APPDATA folder is expected in each of the cases.
  EnvVar appdata("APPDATA", (t.path() / "appdata").string());
  using L = std::vector<fs::path>;
  struct Case {
    const char* what;
    fs::path asset_root;
    // nullopt stands for a variable that is not set, which differs from an empty one: unset adds
    // no folders, empty adds two.
    std::optional<std::string> userprofile, home;
    L folders;
  };
  // The asset folder is dropped when it equals the program folder, but equal home folders are both
  // kept; the scan itself takes care of files met twice. An empty home joined with Downloads is
  // just the relative path Downloads.
  const Case cases[] = {
      {"home only", assets, std::nullopt, home.string(),
       L{prog / "updates", assets / "updates", appdata_updates, home / "Downloads", home / "Download"}},
      {"asset root is the program folder", prog, std::nullopt, home.string(),
       L{prog / "updates", appdata_updates, home / "Downloads", home / "Download"}},
      {"profile before home", assets, profile.string(), home.string(),
       L{prog / "updates", assets / "updates", appdata_updates, profile / "Downloads",
         profile / "Download", home / "Downloads", home / "Download"}},
      {"same folder twice is searched twice", assets, home.string(), home.string(),
       L{prog / "updates", assets / "updates", appdata_updates, home / "Downloads", home / "Download",
         home / "Downloads", home / "Download"}},
      {"empty value means relative folders", assets, std::nullopt, "",
       L{prog / "updates", assets / "updates", appdata_updates, "Downloads", "Download"}},
      {"neither set", assets, std::nullopt, std::nullopt,
       L{prog / "updates", assets / "updates", appdata_updates}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both variables have to be in place before the call below, and they are set anew for each
    // case so that none inherits the values of the one before.
    EnvVar u("USERPROFILE", c.userprofile), h("HOME", c.home);
    EXPECT_EQ(update_search_folders(prog, c.asset_root), c.folders);
  }
}

TEST(PackageScan, SameVersionInTwoFoldersListsTheFirst) {
  TempDir t;
  const fs::path prog = t.path() / "prog" / "updates", downloads = t.path() / "Downloads";
  make_package(prog / "brunvalder-update.zip", describe("0.2.0") + "hinweise=Programm\n");
  make_package(downloads / "brunvalder-update.zip", describe("0.2.0") + "hinweise=Download\n");
  // Runs both orders, so that a choice made by path or by file name instead of by folder order
  // would fail in one of them.
  for (const auto& order : {std::vector<fs::path>{prog, downloads}, {downloads, prog}}) {
    auto found = scan_update_packages(order);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path.parent_path(), order[0]);
  }
}
