// The identity of this build: the program's version text and platform word,
// stated wherever the program names itself (user agent, menu, exports, the
// update check).
#pragma once

#include <string_view>

namespace brunvalder {

inline constexpr std::string_view VERSION = "0.1.0";
// Update packages and manifest downloads are accepted only for this platform.
inline constexpr std::string_view PLATFORM = "linux";

}  // namespace brunvalder
