// Finding update packages in the known folders and reading their "update.txt".
#include <algorithm>
#include <cstdlib>

#include "settings/paths.h"
#include "updater/updater.h"
#include "updater/detail.h"
#include "util/utf8.h"

namespace brunvalder::updater {

namespace fs = std::filesystem;

namespace {

// The whole description entry, or the error that stops reading it.
util::Result<std::string> read_description(zip_t* archive) {
  const std::string name(kDescriptionName);
  auto fail = [&](std::string_view why) { return util::Result<std::string>::fail(name + ": " + std::string(why)); };
  zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
  // A missing entry gets its own wording, apart from the errors below that go through fail.
  if (index < 0) return util::Result<std::string>::fail(name + " fehlt");
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) != 0)
    return fail(detail::zip_archive_text(archive));
  // The size is tested only when libzip marks it as known. It is what the archive states about
  // itself, so the loop below counts the bytes really unpacked as well.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaxDescriptionBytes) return fail("Datei zu groß");
  detail::ZipEntry entry(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
  if (!entry) return fail(detail::zip_archive_text(archive));
  std::string text;
  char buf[8192];
  // Read to the end even for a short entry: the CRC-32 is checked there.
  for (;;) {
    zip_int64_t n = zip_fread(entry.get(), buf, sizeof buf);
    if (n < 0) return fail(detail::zip_entry_text(entry.get()));
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    // Tested after each append, so the text never grows past 65536 + 8192 = 73728 bytes before
    // reading stops.
    if (text.size() > kMaxDescriptionBytes) return fail("Datei zu groß");
  }
  // The whole text is tested at once, since a character of several bytes may lie across the border
  // of two reads.
  if (!utf8::valid(text)) return fail("kein UTF-8-Text");
  return util::Result<std::string>::ok(std::move(text));
}

// Only neighbours are compared: the same folder further apart is searched twice.
void push_unless_repeated(std::vector<fs::path>& list, const fs::path& folder) {
  if (list.empty() || list.back() != folder) list.push_back(folder);
}

}  // namespace

bool is_package_file_name(std::string_view name) {
  if (!utf8::valid(name)) return false;
  std::string lower = utf8::lower(name);
  // Both "brunvalder-update.zip" and "Brunvalder-Update-1.2.ZIP" pass; whatever stands between the
  // two parts is not looked at.
  return lower.starts_with("brunvalder-update") && lower.ends_with(".zip");
}

// Opens the archive, reads its description and parses it; the first step that fails passes its
// error on. A success may still hold no package: a missing version is not damage, so the scan
// passes over such a file without reporting it.
PackageRead read_package_file(const fs::path& file) {
  const util::Result<detail::ZipArchive> archive = detail::open_package(file);
  if (!archive) return PackageRead::fail(archive.error);
  const util::Result<std::string> text = read_description(archive->get());
  if (!text) return PackageRead::fail(text.error);
  UpdateDescription d = parse_update_description(*text);
  if (d.version.empty()) return PackageRead::ok(std::nullopt);
  return PackageRead::ok(UpdatePackage{file, std::move(d.version), std::move(d.notes), std::move(d.platform)});
}

std::optional<UpdatePackage> read_update_package(const fs::path& file) {
  PackageRead read = read_package_file(file);
  // The error is dropped here, so a damaged file and one that names no version look the same to
  // the caller. Use read_package_file where the difference matters.
  return read ? *std::move(read) : std::nullopt;
}

std::string damaged_text(const fs::path& file, std::string_view error) {
  std::string name = file.string();
  // A file name on Linux may hold bytes that are not UTF-8; only such a name takes the way through
  // decode and encode.
  if (!utf8::valid(name)) name = utf8::encode(utf8::decode(name));
  return "Beschädigtes Paket „" + name + "“: " + std::string(error);
}

void sort_by_version(std::vector<UpdatePackage>& packages) {
  // The sort must be stable: "1.2" and "1.2.0" both parse to 1.2.0, and the one from the earlier
  // folder has to stay in front.
  std::stable_sort(packages.begin(), packages.end(),
                   [](const UpdatePackage& a, const UpdatePackage& b) {
                     return parse_version(a.version) > parse_version(b.version);
                   });
}

// The order of the list carries meaning: when two folders hold packages with the same version
// text, the scan keeps the one from the earlier folder.
std::vector<fs::path> update_search_folders(const fs::path& program_dir, const fs::path& asset_root) {
  std::vector<fs::path> folders;
  push_unless_repeated(folders, program_dir / "updates");
  push_unless_repeated(folders, asset_root / "updates");
  push_unless_repeated(folders, settings::updates_dir());
  // An empty value is still a value: it names the working folder.
  for (const char* var : {"USERPROFILE", "HOME"}) {
    const char* value = std::getenv(var);
    if (!value) continue;
    const fs::path base(value);
    push_unless_repeated(folders, base / "Downloads");
    push_unless_repeated(folders, base / "Download");
  }
  return folders;
}

std::vector<fs::path> update_search_folders() {
  return update_search_folders(settings::exe_dir(), settings::asset_root());
}

// Walks the folders in the given order and sorts each matching file into one of three outcomes:
// damaged, left out, or accepted. Errors are collected instead of returned, so one bad folder or
// file does not stop the others.
PackageScan scan_package_folders(const std::vector<fs::path>& folders) {
  PackageScan scan;
  std::vector<UpdatePackage>& found = scan.packages;
  for (const fs::path& folder : folders) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // A folder that is missing or cannot be opened sets ec at once and is passed over. An error
    // while stepping on ends this folder only; what was found in it so far is kept.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
      const fs::path& file = it->path();
      // The name is tested first, so files with other names are never opened.
      if (!is_package_file_name(file.filename().native())) continue;
      // A folder of such a name is no package, and not a damaged one.
      if (std::error_code dir_ec; it->is_directory(dir_ec)) continue;
      PackageRead read = read_package_file(file);
      if (!read) {
        // The same folder searched twice names its damaged file once.
        const DamagedPackage damaged{file, std::move(read.error)};
        // Path and error text must both be equal for an entry to count as a repeat.
        if (std::find(scan.damaged.begin(), scan.damaged.end(), damaged) == scan.damaged.end())
          scan.damaged.push_back(damaged);
        continue;
      }
      std::optional<UpdatePackage>& p = *read;
      // The test for an empty result must come first, because the others read through it. is_newer
      // is strict, so a package of the installed version itself is left out too.
      if (!p || p->platform != PLATFORM || !is_newer(p->version, VERSION)) continue;
      // Versions are compared as text, not as numbers: a second "1.2" is dropped, while "1.2" and
      // "1.2.0" are both kept.
      bool duplicate = std::any_of(found.begin(), found.end(), [&](const UpdatePackage& q) {
        return q.version == p->version;
      });
      if (!duplicate) found.push_back(std::move(*p));
    }
  }
  // found refers to scan.packages, so this sorts the list that is returned. The damaged files keep
  // the order in which they were met.
  sort_by_version(found);
  return scan;
}

std::vector<UpdatePackage> scan_update_packages(const std::vector<fs::path>& folders) {
  return scan_package_folders(folders).packages;
}

}  // namespace brunvalder::updater
