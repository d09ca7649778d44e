// The self-updater's package side: version numbers, finding and reading update
// packages (zip files named "brunvalder-update*.zip" holding "update.txt"),
// installing one into the program folder, the key/value line reader shared with
// the online manifest, and the window-less console mode behind the options
// "--updates-suchen" and "--update-installieren".
//
// Headless: no window, no engine. Everything here runs synchronously on the
// calling thread; only parse_version and the line reader are used from workers.
//
// Installation is safe against hostile packages: entry names that are absolute,
// hold ".." segments, a drive letter or a backslash are skipped, link entries
// are never created, each file is written to a temporary name and renamed into
// place, and a program file moved aside is moved back when its replacement fails.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "util/result.h"
#include "util/version.h"

namespace brunvalder::updater {

// ---- Version numbers ------------------------------------------------------

// major.minor.patch; ordered lexicographically, each part as unsigned 32 bits.
struct Version {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t patch = 0;
  friend auto operator<=>(const Version&, const Version&) = default;
};

// Never fails: each part that cannot be read (missing, empty, not plain digits
// after one optional '+', above 4294967295) is 0. The whole text and each part
// are trimmed of Unicode white space; parts after the third are ignored.
Version parse_version(std::string_view text);

// True when `candidate` parses to a strictly greater triple than `than`.
bool is_newer(std::string_view candidate, std::string_view than);

// ---- Key/value lines --------------------------------------------------------

// Hands out the lines of a text: cut at each line feed, a carriage return just
// before it belongs to the line ending, the last line needs no line feed, an
// empty text has no lines. The text must outlive the reader.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  std::optional<std::string_view> next_line();

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

struct KeyValue {
  std::string key;
  std::string value;
  friend bool operator==(const KeyValue&, const KeyValue&) = default;
};

// Advances past the next line holding '=' and returns its pair: key before the
// first '=', value after it, both trimmed of Unicode white space. Lines without
// '=' are passed over. Nothing when no such line is left.
std::optional<KeyValue> parse_key_value_line(LineReader& reader);

// ---- Update packages ------------------------------------------------------

inline constexpr std::string_view kDescriptionName = "update.txt";
// "update.txt" is read only up to this size; a larger one makes the package unreadable.
inline constexpr size_t kMaxDescriptionBytes = 64 * 1024;

// The fields of an "update.txt"; platform is lower-cased.
struct UpdateDescription {
  std::string version;
  std::string notes;
  std::string platform;
  friend bool operator==(const UpdateDescription&, const UpdateDescription&) = default;
};

// Reads the lines version, notes/hinweise and platform/plattform (keys exact,
// the last line of a field wins, other keys ignored).
UpdateDescription parse_update_description(std::string_view text);

// A package the scan accepted: for this platform, newer than VERSION, with a
// version text no earlier package had.
struct UpdatePackage {
  std::filesystem::path path;
  std::string version;   // never empty
  std::string notes;     // may be empty
  std::string platform;  // always PLATFORM
  friend bool operator==(const UpdatePackage&, const UpdatePackage&) = default;
};

// True for file names that are update packages: lower-cased, they begin with
// "brunvalder-update" and end with ".zip".
bool is_package_file_name(std::string_view name);

// What reading a package file gives: the package, or the error that makes
// the file unusable (it cannot be opened: "Paket nicht lesbar: {}"; it is no
// zip archive, a truncated one included: "Kein gültiges ZIP: {}"; its
// top-level "update.txt" is missing, damaged, too large or not UTF-8), or
// no package and no error when the description names no version.
// Platform and version are not judged.
using PackageRead = util::Result<std::optional<UpdatePackage>>;
PackageRead read_package_file(const std::filesystem::path& file);
// The package of read_package_file.
std::optional<UpdatePackage> read_update_package(const std::filesystem::path& file);

// A file named like a package that cannot be read, and why.
struct DamagedPackage {
  std::filesystem::path path;
  std::string error;
  friend bool operator==(const DamagedPackage&, const DamagedPackage&) = default;
};

// "Beschädigtes Paket „{file}“: {error}", the file as given.
std::string damaged_text(const std::filesystem::path& file, std::string_view error);

// Newest first by version triple; equal triples keep their order.
void sort_by_version(std::vector<UpdatePackage>& packages);

// The folders searched for packages, in order: "updates" in the program folder,
// in the asset root and beside the settings file, then "Downloads" and
// "Download" in $USERPROFILE and in $HOME (each when set; an empty value gives
// relative folders). A folder equal to the one right before it is dropped.
std::vector<std::filesystem::path> update_search_folders(const std::filesystem::path& program_dir,
                                                         const std::filesystem::path& asset_root);
// The same for the running program (exe_dir(), asset_root()).
std::vector<std::filesystem::path> update_search_folders();

struct PackageScan {
  std::vector<UpdatePackage> packages;  // newest first
  std::vector<DamagedPackage> damaged;  // in the order they were found
};

// Every acceptable package in the folders (subfolders not entered), newest
// first, and the package files that cannot be read. Never fails. Packages
// for another platform, not newer than VERSION or of a version found before
// are left out silently.
PackageScan scan_package_folders(const std::vector<std::filesystem::path>& folders);
// The packages of scan_package_folders.
std::vector<UpdatePackage> scan_update_packages(const std::vector<std::filesystem::path>& folders);

// ---- Installation ---------------------------------------------------------

// Where a package is installed: the folder its entries are unpacked into and the
// running program's file, which is moved aside to <program>.old when the
// package replaces it.
struct InstallTarget {
  std::filesystem::path program_dir;
  std::filesystem::path program_file;  // empty when unknown: installing fails

  // The running program: exe_dir() and exe_path().
  static InstallTarget running();
};

// The leftover of a self-update: "<program file>.old".
std::filesystem::path leftover_path(const std::filesystem::path& program_file);
// Deletes the leftover beside the program file (start-up passes exe_path());
// every failure is ignored, an empty path does nothing.
void remove_leftover(const std::filesystem::path& program_file);

// Total bytes one installation may unpack (guards against zip bombs).
inline constexpr uint64_t kMaxInstallBytes = uint64_t{1} << 30;

struct InstallResult {
  bool ok = false;
  size_t files = 0;    // files put in place (0 on failure: nothing stays)
  size_t skipped = 0;  // entries left out for safety: unsafe names, links, devices
  std::string error;   // the text that stopped the installation

  // Installed, and nothing of the package left out: a skipped entry is a
  // file of the new version that is missing.
  bool complete() const { return ok && skipped == 0; }
};

// Unpacks every file entry except the top-level "update.txt" into the target
// folder in two steps: first every entry is written and checked (CRC-32, size
// budget) into a temporary file beside its destination; only when all are good
// are they renamed into place, in archive order, the program file last. When a
// rename fails, those already made are undone, so a failed installation leaves
// the folder as it was (the program included). Folder entries are not counted;
// entries with unsafe names or of link type are skipped and counted in
// `skipped`. A replaced program file stays executable.
InstallResult install_update_package(const std::filesystem::path& package,
                                     const InstallTarget& target = InstallTarget::running());

// "Version {} installiert ({} Dateien)"; with skipped entries "Version {}
// unvollständig installiert ({} Dateien, 1 unsicherer Eintrag übersprungen)".
std::string installed_text(std::string_view version, const InstallResult& result);

// "Programmdatei kann nicht ersetzt werden: {}"
std::string exe_replace_error(const std::error_code& error);
// "{path}: {description}"
std::string path_error(const std::filesystem::path& path, const std::error_code& error);

// ---- The UPDATES panel's state --------------------------------------------------

// The resource behind the UPDATES panel (the panel itself: update_panel.h).
struct UpdateUi {
  std::vector<UpdatePackage> packages;  // newest first; the panel shows the first four
  std::string status;                   // the panel's status line
  bool status_failed = false;           // `status` tells of a failure
  std::optional<float> restart_in;      // seconds until the restart after an installation
  bool open = false;                    // the panel is shown
};

// Opens the panel and rescans the packages: sets `open`, replaces `packages`
// and writes "{n} Update(s) gefunden." or "Keine neueren Update-Pakete
// gefunden." into `status`, followed by a line per damaged package file
// (at most three), which makes it a failure. `restart_in` is left alone.
// The menu's UPDATES item, the panel's NEU SUCHEN and a finished download
// call it.
void refresh_update_list(UpdateUi& ui);
void refresh_update_list(UpdateUi& ui, const std::vector<std::filesystem::path>& folders);

// ---- Console mode -----------------------------------------------------------

inline constexpr std::string_view kSearchOption = "--updates-suchen";
inline constexpr std::string_view kInstallOption = "--update-installieren";

// True when some argument is exactly one of the two update options (whole
// argument, case-sensitive; args[0], the program path, is looked at too).
bool wants_update_mode(const std::vector<std::string>& args);

// Where the console mode looks and installs.
struct UpdatePlaces {
  std::vector<std::filesystem::path> search_folders;
  InstallTarget target;

  // update_search_folders() and InstallTarget::running().
  static UpdatePlaces running();
};

// Lists the packages found ("Installiert: ...", one "Gefunden: ..." line each,
// "Fehler: Beschädigtes Paket „{path}“: {error}" on `err` for each damaged
// one) and, with "--update-installieren", installs the newest. Returns the
// exit status: 0, or 1 when installing was asked and the installation failed
// or left entries out, or nothing was installed while a package was damaged
// ("Fehler: {}" on `err`).
int run_update_mode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int run_update_mode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const UpdatePlaces& places);

}  // namespace brunvalder::updater
