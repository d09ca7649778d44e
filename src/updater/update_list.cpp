// The UPDATES panel's package list.
#include "updater/updater.h"

namespace brunvalder::updater {

// Fills the panel's package list and status line from a scan, and words the result of an
// installation. The status starts with the number of packages and grows by lines for damaged
// files; the overload without folders searches the usual ones.
void refresh_update_list(UpdateUi& ui, const std::vector<std::filesystem::path>& folders) {
  constexpr size_t kDamagedShown = 3;
  PackageScan scan = scan_package_folders(folders);
  ui.open = true;
  ui.packages = std::move(scan.packages);
  ui.status = ui.packages.empty() ? "Keine neueren Update-Pakete gefunden."
                                  : std::to_string(ui.packages.size()) + " Update(s) gefunden.";
  for (size_t i = 0; i < scan.damaged.size() && i < kDamagedShown; ++i)
    ui.status += "\n" + damaged_text(scan.damaged[i].path.filename(), scan.damaged[i].error);
  // With five damaged files three are named and this adds "… und 2 weitere"; with exactly three
  // nothing is added.
  if (scan.damaged.size() > kDamagedShown)
    ui.status += "\n… und " + std::to_string(scan.damaged.size() - kDamagedShown) + " weitere";
  // One damaged file is enough to mark the status as a failure, even when usable packages were
  // found.
  ui.status_failed = !scan.damaged.empty();
}

std::string installed_text(std::string_view version, const InstallResult& r) {
  std::string text = "Version " + std::string(version) + (r.skipped > 0 ? " unvollständig" : "") + " installiert (" +
                     std::to_string(r.files) + " Dateien";
  // Singular and plural are worded apart, and both go in before the closing bracket; with nothing
  // skipped neither is added.
  if (r.skipped == 1) text += ", 1 unsicherer Eintrag übersprungen";
  if (r.skipped > 1) text += ", " + std::to_string(r.skipped) + " unsichere Einträge übersprungen";
  return text + ")";
}

void refresh_update_list(UpdateUi& ui) { refresh_update_list(ui, update_search_folders()); }

}  // namespace brunvalder::updater
