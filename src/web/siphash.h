// SipHash with c compression and d finalization rounds over a byte string
// (little-endian words, as the reference implementation reads them).
#pragma once

#include <cstdint>
#include <string_view>

namespace brunvalder::web::detail {

uint64_t siphash(int c_rounds, int d_rounds, uint64_t k0, uint64_t k1, std::string_view bytes);

}  // namespace brunvalder::web::detail
