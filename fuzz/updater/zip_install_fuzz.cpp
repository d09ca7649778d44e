// Update packages: the input is the package file. Whatever it holds, the
// installation writes nothing outside the program folder and creates no
// links; a failed installation leaves the folder as it was.
#include <stdlib.h>

#include <filesystem>
#include <iterator>
#include <fstream>
#include <map>
#include <string>

#include "fuzz_check.h"
#include "updater/updater.h"

namespace fs = std::filesystem;
using namespace brunvalder::updater;

namespace {

// Every path below the folder with its bytes (folders and links marked).
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  // A folder that cannot be opened gives an empty map, and an error on the way ends the walk with
  // what was gathered so far.
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), folder).string();
    // Links are tested first because is_directory follows them: a link to a folder would otherwise
    // be recorded as "<folder>".
    if (it->is_symlink()) {
      out[rel] = "<link>";
    } else if (it->is_directory()) {
      out[rel] = "<folder>";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      out[rel] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return out;
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next step reads it.
void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

struct Sandbox {
  fs::path root;
  Sandbox() {
    // mkdtemp replaces the six X in place, so the template needs a writable string, which
    // afterwards holds the real folder name.
    std::string tmpl = (fs::temp_directory_path() / "bv_zip_fuzz_XXXXXX").string();
    BV_FUZZ_CHECK(::mkdtemp(tmpl.data()) != nullptr, "sandbox folder");
    root = tmpl;
    fs::create_directories(root / "aussen");
    put(root / "aussen" / "wache.txt", "bleibt");
  }
  ~Sandbox() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One sandbox serves every input of the process; only prog and the package are made anew per
  // run, so no input sees the program folder an earlier one left.
  static Sandbox box;
  const fs::path prog = box.root / "prog", package = box.root / "brunvalder-update.zip";
  std::error_code ec;
  fs::remove_all(prog, ec);
  fs::create_directories(prog / "daten");
  put(prog / "brunvalder", "altes Programm");
  put(prog / "daten" / "karte.txt", "alt");
  put(package, std::string(reinterpret_cast<const char*>(data), size));
  // Both snapshots come after the set-up and before the installation, so any difference is the
  // installer's doing.
  const auto outside_before = snapshot(box.root / "aussen");
  const auto prog_before = snapshot(prog);

  const InstallResult r = install_update_package(package, {prog, prog / "brunvalder"});

  BV_FUZZ_CHECK(snapshot(box.root / "aussen") == outside_before, "nothing written outside the program folder");
  const auto beside = std::distance(fs::directory_iterator(box.root), fs::directory_iterator());
  // The three entries are aussen, prog and the package itself, so a leftover temporary file beside
  // them gives 4 and fails.
  BV_FUZZ_CHECK(beside == 3, "nothing new beside the program folder");
  const auto prog_after = snapshot(prog);
  for (const auto& [path, bytes] : prog_after) BV_FUZZ_CHECK(bytes != "<link>", "no links created");
  if (!r.ok) {
    BV_FUZZ_CHECK(!r.error.empty(), "a failure has a reason");
    // Equal maps mean the same paths with the same bytes, so a half-replaced file or a stray new
    // folder counts as a change.
    BV_FUZZ_CHECK(prog_after == prog_before, "a failed installation leaves the folder as it was");
  }
  return 0;
}
