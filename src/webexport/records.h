// Pieces the record writers share.
#pragma once

#include <string>
#include <string_view>

#include "settings/keys.h"
#include "sim/types.h"

namespace brunvalder::webexport {

// "menschen", "orks", "elfen".
std::string_view faction_key(Faction f);
// The letter a key action is bound to, as UTF-8 text.
std::string key_letter(settings::KeyAction action);

}  // namespace brunvalder::webexport
