// The network step's parts, shared by its files: the host's side
// (host.cpp), the client's side (client.cpp) and snapshot playback
// (playback.cpp). Not part of the module's interface.
#pragma once

#include <cstdint>

#include "match/match.h"
#include "net/frame.h"

namespace brunvalder::net::detail {

// Frame values of one step.
struct Clock {
  float dt = 0.0f;      // frame time, at most 0.1 s
  float now32 = 0.0f;   // frame clock, f32
  double now64 = 0.0;   // frame clock, f64
};

// Host.
void host_connected(NetFrame& f, event::Connected& e);
// A player whose name the host has taken up since joining gets a
// distinguishing form, as a joiner would.
void host_keep_names_distinct(NetFrame& f);
// Closes the LAN connections that have not joined in time.
void host_close_unjoined(NetFrame& f);
void host_message(NetFrame& f, uint32_t id, NetMsg& m);
void host_lobby(NetFrame& f);
void host_start(NetFrame& f);
void host_snapshots(NetFrame& f, const Clock& c);

// Client.
void client_connected(NetFrame& f);
void client_message(NetFrame& f, NetMsg& m, const Clock& c);
// A START that does not decode (in the lobby).
void client_unreadable_start(NetFrame& f);
void client_playback(NetFrame& f, const Clock& c);
// Takes one arriving snapshot into the playback queue.
void queue_snapshot(Playback& p, Snapshot s, double now64);

// Both.
void show_chat(NetFrame& f, const msg::Chat& c);
// The records a match's start changes.
match::MatchRecords match_records(NetFrame& f);
// The frame clock in microseconds, saturated: the seed source of a start.
uint64_t start_micros(double elapsed);

}  // namespace brunvalder::net::detail
