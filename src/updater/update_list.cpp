// The UPDATES panel's package list.
#include "updater/updater.h"

namespace brunvalder::updater {

void refresh_update_list(UpdateUi& ui, const std::vector<std::filesystem::path>& folders) {
  ui.open = true;
  ui.packages = scan_update_packages(folders);
  ui.status_failed = false;
  ui.status = ui.packages.empty() ? "Keine neueren Update-Pakete gefunden."
                                  : std::to_string(ui.packages.size()) + " Update(s) gefunden.";
}

std::string installed_text(std::string_view version, const InstallResult& r) {
  std::string text = "Version " + std::string(version) + " installiert (" + std::to_string(r.files) + " Dateien";
  if (r.skipped == 1) text += ", 1 unsicherer Eintrag übersprungen";
  if (r.skipped > 1) text += ", " + std::to_string(r.skipped) + " unsichere Einträge übersprungen";
  return text + ")";
}

void refresh_update_list(UpdateUi& ui) { refresh_update_list(ui, update_search_folders()); }

}  // namespace brunvalder::updater
