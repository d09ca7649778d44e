// The game protocol that LAN and internet matches speak, without any
// transport: the message kinds and their byte layouts (messages.h), the
// primitive encodings and the checked reading cursor (wire.h), the snapshot
// of the whole replicated game state (snapshot.h, its unit entry as a field
// table in unit_wire.h) and the lobby's player slots with the start check and
// the random faction draw (lobby.h).
// Decoders trust nothing: every count and length is checked against the
// bytes that are there, every enumeration byte against its range, and no
// number from outside is NaN or infinite.
#pragma once

#include "net_proto/lobby.h"
#include "net_proto/messages.h"
#include "net_proto/snapshot.h"
#include "net_proto/wire.h"
