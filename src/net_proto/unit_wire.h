// The unit entry of a snapshot: its size, its writer and its reader.
#pragma once

#include "net_proto/wire.h"
#include "sim/unit.h"

namespace brunvalder::net::detail {

// Bytes of the unit's entry.
size_t unit_bytes(const Unit& u);
void push_unit(Bytes& out, const Unit& u);
// Reads one entry into `u`; false when the body is broken.
bool read_unit(MsgReader& r, Unit& u);

}  // namespace brunvalder::net::detail
