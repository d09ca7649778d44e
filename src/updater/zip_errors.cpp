// Error texts of the zip reader.
#include "updater/detail.h"

namespace brunvalder::updater::detail {

std::string zip_code_text(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

std::string zip_archive_text(zip_t* archive) { return zip_strerror(archive); }

std::string zip_entry_text(zip_file_t* entry) {
  zip_error_t* e = zip_file_get_error(entry);
  if (zip_error_code_zip(e) == ZIP_ER_CRC) return "Invalid checksum";
  return zip_error_strerror(e);
}

}  // namespace brunvalder::updater::detail
