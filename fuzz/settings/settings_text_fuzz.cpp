// The settings file: any bytes are read without a crash, and the file written
// from what was read reads back to the same settings and the same text.
#include "fuzz_check.h"
#include "settings/settings.h"

using namespace brunvalder::settings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Settings s = Settings::defaults();
  KeyTable keys;
  set_default_keys(keys);
  apply_settings_text(bvfuzz::text_of(data, size), s, keys);

  const std::string text = settings_text(s, keys);
  Settings again = Settings::defaults();
  KeyTable again_keys;
  set_default_keys(again_keys);
  apply_settings_text(text, again, again_keys);
  BV_FUZZ_CHECK(again == s, "written settings read back the same");
  BV_FUZZ_CHECK(settings_text(again, again_keys) == text, "write -> read -> write is a fixed point");
  return 0;
}
