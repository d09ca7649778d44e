// util::Result<T>: a value, or the German text that says why there is none.
// The one way a decoder of outside data (map text, STL files, update
// packages, relay replies, ...) hands back what it made of the bytes:
//
//   util::Result<MapDef> read = parse_map(text);
//   if (!read) return show(read.error);   // "Zeile 3: zu wenige Werte"
//   use(*read);
//
// The error text is what the player reads, so it is already complete: a
// map error keeps its line number in the text. Reading the value of a failed
// result is a bug in the caller and stops at a check (util/check.h).
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "util/check.h"

namespace brunvalder::util {

template <class T>
struct [[nodiscard]] Result {
  std::optional<T> value;  // set on success
  std::string error;       // on failure: why, as the player reads it

  static Result ok(T v) { return {std::optional<T>(std::in_place, std::move(v)), {}}; }
  static Result fail(std::string why) { return {std::nullopt, std::move(why)}; }

  explicit operator bool() const { return value.has_value(); }

  T& operator*() & { return checked(*this); }
  const T& operator*() const& { return checked(*this); }
  T&& operator*() && { return std::move(checked(*this)); }
  T* operator->() { return &checked(*this); }
  const T* operator->() const { return &checked(*this); }

 private:
  template <class Self>
  static auto& checked(Self& self) {
    BV_CHECK(self.value.has_value(), "value of a failed result: " + self.error);
    return *self.value;
  }
};

}  // namespace brunvalder::util
