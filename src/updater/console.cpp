// The window-less update mode: list the packages found, install the newest.
#include <algorithm>

#include "updater/updater.h"

namespace brunvalder::updater {

namespace {

// Runs the update mode as one pass: scan the folders, list the packages on the output stream and
// the damaged ones on the error stream, then install if that option was given. Searching and
// installing share the listing. The status becomes 1 only when an installation was asked for and
// did not complete, or found nothing but damaged packages.
bool has_arg(const std::vector<std::string>& args, std::string_view option) {
  return std::find(args.begin(), args.end(), option) != args.end();
}

}  // namespace

bool wants_update_mode(const std::vector<std::string>& args) {
  return has_arg(args, kSearchOption) || has_arg(args, kInstallOption);
}

UpdatePlaces UpdatePlaces::running() { return {update_search_folders(), InstallTarget::running()}; }

int run_update_mode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return run_update_mode(args, out, err, UpdatePlaces::running());
}

int run_update_mode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const UpdatePlaces& places) {
  const PackageScan scan = scan_package_folders(places.search_folders);
  const std::vector<UpdatePackage>& packages = scan.packages;
  out << "Installiert: " << VERSION << " (" << PLATFORM << ")\n";
  for (const UpdatePackage& p : packages) {
    out << "Gefunden: " << p.version << " \u2013 " << p.path.string() << '\n';
  }
  for (const DamagedPackage& d : scan.damaged) err << "Fehler: " << damaged_text(d.path, d.error) << '\n';
  int status = 0;
  if (has_arg(args, kInstallOption)) {
    if (packages.empty()) {
      out << "Kein neueres Update gefunden.\n";
      // The package meant to be installed may be the damaged one.
      if (!scan.damaged.empty()) status = 1;
    } else {
      // Takes the first entry as the newest, so it relies on the order the scan returns.
      const UpdatePackage& newest = packages.front();
      InstallResult r = install_update_package(newest.path, places.target);
      if (r.complete()) {
        out << installed_text(newest.version, r) << ".\n";
      } else {
        // A result can be ok yet not complete: the files are in place then, but the installed text
        // goes to the error stream and the status is still 1.
        err << "Fehler: " << (r.ok ? installed_text(newest.version, r) + "." : r.error) << '\n';
        status = 1;
      }
    }
  }
  out.flush();
  err.flush();
  return status;
}

}  // namespace brunvalder::updater
