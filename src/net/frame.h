// The network step, once per frame and in every mode, after the simulation
// step and before world synchronisation: the player's orders (applied at
// once offline and on the host, sent to the host by a client), the chat
// waiting to go out, LAN discovery, every event the worker threads
// reported, and the host's lobby, game start and snapshots or the client's
// snapshot playback. It never waits for the network.
//
// The step works on plain records, handed in as a `NetFrame`; the engine
// system (system.h) fills one from the world's resources, and window-less
// programs fill their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "chat/chat.h"
#include "chat/submit.h"
#include "input/input.h"
#include "maps/map_def.h"
#include "maps/map_list.h"
#include "net/net.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "sim/sim.h"

namespace brunvalder::net {

// What a developer log line of the network step reports.
enum class NetLogKind : uint8_t {
  SnapshotSent,     // host: the state hash of the snapshots just sent
  SnapshotApplied,  // client: the state hash right after applying one
};
using NetLog = void (*)(NetLogKind kind, float time, uint64_t hash, void* context);

struct NetFrame {
  Net& net;
  GameRes& game;
  Phase& phase;
  Paused& paused;
  input::CamState& cam;
  input::InputState& input;
  std::vector<LobbySlot>& slots;     // the host's slot table (the set-up's)
  bool& start_request;               // set by the start button; read and cleared here
  Faction local_faction;             // chosen on the network page
  const maps::MapDef* selected_map;  // the set-up's map; needed while hosting a lobby
  const settings::Settings& settings;
  chat::ChatState& chat;
  chat::ChatOutbox& outbox;
  maps::MapList& maps;               // received maps are saved in its player's folder
  float frame_time = 0.0f;           // seconds since the previous frame
  double elapsed = 0.0;              // frame clock: seconds since start-up
  NetLog log = nullptr;              // developer log, off when null
  void* log_context = nullptr;
};

inline constexpr float kMaxFrameStep = 0.1f;
inline constexpr float kSnapshotInterval = 0.05f;

void net_frame(NetFrame& f);

// The acknowledgement cue after one more command: an attack order (or an
// attack-move) sets attack; a plain move, gather, build, help-build or
// patrol sets move while no cue is set; other commands leave it.
uint8_t order_cue_after(uint8_t cue, const Command& command);

// The hash of what a snapshot replicates of a `Sim` (time, result, players,
// units, nodes and projectiles, in wire form): equal on host and client
// when replication works.
uint64_t replicated_state_hash(const Sim& sim);

}  // namespace brunvalder::net
