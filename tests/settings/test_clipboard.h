// A clipboard of the test's own for the text fields and the chat line: what
// a paste reads, whether a copy succeeds, and what was copied.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/text_field.h"

namespace bvtest {

struct TestClipboard {
  std::optional<std::string> text;  // what a paste reads; none: no text there
  bool writable = true;             // whether a copy succeeds
  std::vector<std::string> copied;

  // Reads and writes this object, which must outlive the clipboard.
  brunvalder::settings::Clipboard board() {
    return {[this] { return text; },
            [this](std::string_view t) {
              if (!writable) return false;
              copied.emplace_back(t);
              return true;
            }};
  }
};

}  // namespace bvtest
