// Encoding and decoding of the eight message kinds and the sixteen commands.
#include "net_proto/messages.h"

namespace brunvalder::net {

namespace {

// Translates between `NetMsg` values and frame bodies; fields are read in the order in which they
// are pushed. Encoding writes the wire kind and lets a visitor pick the fields by variant
// alternative, while decoding switches on the first byte and walks the rest with one `MsgReader`.
// Reads are not checked one by one: `val` hands on a value, and the reader's `ok()` decides later
// whether the message is kept. Commands nest the same scheme, with their variant index as
// sub-kind. Snapshots go through their own encoder and decoder.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// ---- Commands ---------------------------------------------------------

void push_command_payload(Bytes& out, const Command& c) {
  // The order of the lambdas has no effect, since the type picks one. The order of the pushes
  // inside a lambda is the wire layout and has to match the case in `decode_command`. An
  // alternative of `Command` without a lambda stops the visit from compiling.
  std::visit(
      Overloaded{
          [&](const cmd::Move& m) {
            push_id_list(out, m.units);
            push_vec2(out, m.x, m.z);
            push_flag(out, m.attack_move);
          },
          [&](const cmd::Attack& m) {
            push_id_list(out, m.units);
            push_index(out, m.target);
          },
          [&](const cmd::Gather& m) {
            push_id_list(out, m.units);
            push_index(out, m.node);
          },
          [&](const cmd::GatherNearest& m) { push_id_list(out, m.units); },
          [&](const cmd::ResumeGathering& m) {
            push_id_list(out, m.units);
            push_vec2(out, m.x, m.z);
          },
          [&](const cmd::Stop& m) { push_id_list(out, m.units); },
          [&](const cmd::Hold& m) { push_id_list(out, m.units); },
          [&](const cmd::Build& m) {
            push_id_list(out, m.units);
            push_u8(out, m.kind);
            push_vec2(out, m.x, m.z);
          },
          [&](const cmd::Train& m) {
            push_id_list(out, m.units);
            push_u8(out, m.kind);
          },
          [&](const cmd::Cancel& m) { push_id_list(out, m.units); },
          [&](const cmd::AbortConstruction& m) { push_id_list(out, m.units); },
          [&](const cmd::Rally& m) {
            push_id_list(out, m.units);
            push_vec2(out, m.x, m.z);
            push_opt_index(out, m.node);
          },
          [&](const cmd::HelpBuild& m) {
            push_id_list(out, m.units);
            push_index(out, m.site);
          },
          [&](const cmd::Research& m) {
            push_id_list(out, m.units);
            push_u8(out, m.research);
          },
          [&](const cmd::Patrol& m) {
            push_id_list(out, m.units);
            push_vec2(out, m.x, m.z);
          },
          [&](const cmd::HeroAbility& m) {  // the one command without a unit list
            push_index(out, m.hero);
            push_u8(out, m.ability);
          },
      },
      c);
}

// Reads the fields of a command after its unit list into `c`.
template <class C>
std::optional<Command> finish(MsgReader& r, C c) {
  // The callers have already read every field into `c`; this one check covers all those reads, so
  // a command with a failed field is dropped whole.
  if (!r.ok()) return std::nullopt;
  return Command{std::move(c)};
}

// Gives an empty list when the read fails. Callers go on reading regardless and leave it to
// `finish` to reject the command through the reader's state.
std::vector<Index> ids(MsgReader& r) {
  auto list = r.read_id_list();
  return list ? std::move(*list) : std::vector<Index>{};
}

// ---- Lobby entries ----------------------------------------------------

void push_lobby_player(Bytes& out, const LobbyPlayer& p) {
  push_u8(out, p.faction);
  push_u8(out, p.team);
  push_flag(out, p.computer);
  push_string(out, p.name);
}

// The random flag follows the name here, while `push_lobby_player` puts the computer flag before
// it, so the two entry layouts are not interchangeable.
void push_lobby_slot(Bytes& out, const LobbySlot& s) {
  push_u8(out, s.state);
  push_u8(out, s.faction);
  push_u8(out, s.team);
  push_string(out, s.name);
  push_flag(out, s.random_faction);
}

bool read_lobby_player(MsgReader& r, LobbyPlayer& p) {
  p.faction = val(r.read_faction());
  p.team = val(r.read_u8());
  p.computer = val(r.read_bool());
  p.name = val(r.read_string());
  return r.ok();
}

bool read_lobby_slot(MsgReader& r, LobbySlot& s) {
  const uint8_t state = val(r.read_u8());
  // An unknown state does not fail the message: 3 stays Closed, 4 to 255 become Open.
  s.state = state < slot_state::Count ? state : slot_state::Open;
  s.faction = val(r.read_faction());
  s.team = val(r.read_u8());
  s.name = val(r.read_string());
  s.random_faction = val(r.read_bool());
  s.connection.reset();  // clients never learn connection ids
  return r.ok();
}

// START and LOBBY lists: a count (at most kMaxCount), then at most the first
// eight entries; whatever follows is read as the next field.
template <class T, class ReadOne>
bool read_lobby_list(MsgReader& r, std::vector<T>& out, ReadOne read_one) {
  const auto n = r.read_count();
  if (!n) return false;
  // The count comes from the sender: 200 announced entries still give 8 loop turns at most. A
  // count of 0 succeeds with an empty list.
  const size_t take = std::min<size_t>(*n, kMaxLobbyEntries);
  for (size_t k = 0; k < take; ++k) {
    T item{};
    if (!read_one(r, item)) return false;
    out.push_back(std::move(item));
  }
  return true;
}

std::optional<NetMsg> decode_join(MsgReader& r) {
  msg::Join j;
  j.version = val(r.read_u8());
  // Checked before the comparison below, so that a JOIN without a version byte is dropped and not
  // handed on as one of another version.
  if (!r.ok()) return std::nullopt;
  // Another version: the host refuses the client without reading on.
  if (j.version != PROTOCOL_VERSION) return NetMsg{std::move(j)};
  j.faction = val(r.read_faction());
  j.name = val(r.read_string());
  if (!r.ok()) return std::nullopt;
  return NetMsg{std::move(j)};
}

std::optional<NetMsg> decode_start(MsgReader& r) {
  msg::Start s;
  s.player = val(r.read_u8());
  if (!read_lobby_list(r, s.players, read_lobby_player)) return std::nullopt;
  s.map_text = val(r.read_string());
  // `read_lobby_list` accepts a count of 0, so the empty list has to be caught here;
  // `decode_lobby` lets it pass.
  if (!r.ok() || s.players.empty()) return std::nullopt;
  return NetMsg{std::move(s)};
}

std::optional<NetMsg> decode_lobby(MsgReader& r) {
  msg::Lobby l;
  l.own_slot = val(r.read_u8());
  if (!read_lobby_list(r, l.slots, read_lobby_slot)) return std::nullopt;
  l.map_text = val(r.read_string());
  if (!r.ok()) return std::nullopt;
  return NetMsg{std::move(l)};
}

}  // namespace

void push_command(Bytes& out, const Command& c) {
  // The sub-kind is the alternative's place in the `Command` variant, which makes that order part
  // of the protocol: Move goes out as 0, Rally as 11, HeroAbility as 15. Moving or inserting an
  // alternative changes the bytes and calls for the same change in the cases of `decode_command`.
  push_u8(out, static_cast<uint8_t>(c.index()));
  push_command_payload(out, c);
}

std::optional<Command> decode_command(MsgReader& r) {
  const auto sub = r.read_u8();
  if (!sub) return std::nullopt;
  // Each read advances the reader, so reads stand in separate statements, in the order of the
  // pushes in `push_command_payload`. Where a command has units, `ids(r)` fills them before the
  // other fields are read.
  switch (*sub) {
    case 0: {
      cmd::Move c{ids(r)};
      const Vec2 p = val(r.read_vec2());
      c.x = p.x, c.z = p.z;
      c.attack_move = val(r.read_bool());
      return finish(r, std::move(c));
    }
    case 1: {
      cmd::Attack c{ids(r)};
      c.target = val(r.read_index());
      return finish(r, std::move(c));
    }
    case 2: {
      cmd::Gather c{ids(r)};
      c.node = val(r.read_index());
      return finish(r, std::move(c));
    }
    case 3: return finish(r, cmd::GatherNearest{ids(r)});
    case 4: {
      cmd::ResumeGathering c{ids(r)};
      const Vec2 p = val(r.read_vec2());
      c.x = p.x, c.z = p.z;
      return finish(r, std::move(c));
    }
    case 5: return finish(r, cmd::Stop{ids(r)});
    case 6: return finish(r, cmd::Hold{ids(r)});
    case 7: {
      cmd::Build c{ids(r)};
      c.kind = val(r.read_unit_kind());
      const Vec2 p = val(r.read_vec2());
      c.x = p.x, c.z = p.z;
      return finish(r, std::move(c));
    }
    case 8: {
      cmd::Train c{ids(r)};
      c.kind = val(r.read_unit_kind());
      return finish(r, std::move(c));
    }
    case 9: return finish(r, cmd::Cancel{ids(r)});
    case 10: return finish(r, cmd::AbortConstruction{ids(r)});
    case 11: {
      cmd::Rally c;
      c.units = ids(r);
      const Vec2 p = val(r.read_vec2());
      c.x = p.x, c.z = p.z;
      c.node = val(r.read_opt_u32());
      return finish(r, std::move(c));
    }
    case 12: {
      cmd::HelpBuild c{ids(r)};
      c.site = val(r.read_index());
      return finish(r, std::move(c));
    }
    case 13: {
      cmd::Research c{ids(r)};
      c.research = val(r.read_u8());  // checked where it is applied
      return finish(r, std::move(c));
    }
    case 14: {
      cmd::Patrol c{ids(r)};
      const Vec2 p = val(r.read_vec2());
      c.x = p.x, c.z = p.z;
      return finish(r, std::move(c));
    }
    case 15: {
      cmd::HeroAbility c;
      c.hero = val(r.read_index());
      c.ability = val(r.read_u8());
      return finish(r, std::move(c));
    }
    default: r.fail(); return std::nullopt;
  }
}

Bytes encode_message(const NetMsg& m) {
  Bytes out;
  // `encode_snapshot` writes the kind byte itself, so snapshots leave before the push below, which
  // would put it in twice. The box must hold a snapshot, as one that was moved from cannot be
  // dereferenced.
  if (const auto* s = std::get_if<msg::SnapshotBox>(&m)) return encode_snapshot(view_of(**s));
  // The table is needed because the two orders differ: a Lobby is alternative 2 but wire kind 7, a
  // Command alternative 5 but wire kind 4.
  push_u8(out, kWireKind[m.index()]);
  // Snapshots have returned already; their empty lambda is there only because the visit must
  // accept that alternative. The one for Leave is empty because the kind byte is the whole
  // message.
  std::visit(Overloaded{
                 [&](const msg::Join& j) {
                   push_u8(out, j.version);
                   push_u8(out, j.faction);
                   push_string(out, j.name);
                 },
                 [&](const msg::Start& s) {
                   push_u8(out, s.player);
                   // The list has to keep to `kMaxLobbyEntries`: the reader stops after eight
                   // entries and takes the next bytes as the map text.
                   push_count(out, s.players.size());
                   for (const LobbyPlayer& p : s.players) push_lobby_player(out, p);
                   push_string(out, s.map_text);
                 },
                 [&](const msg::Lobby& l) {
                   push_u8(out, l.own_slot);
                   push_count(out, l.slots.size());
                   for (const LobbySlot& s : l.slots) push_lobby_slot(out, s);
                   push_string(out, l.map_text);
                 },
                 [&](const msg::LobbyChoice& c) {
                   push_u8(out, c.faction);
                   push_u8(out, c.team);
                 },
                 [&](const msg::SnapshotBox&) {},
                 [&](const Command& c) { push_command(out, c); },
                 [&](const msg::Leave&) {},
                 [&](const msg::Chat& c) {
                   push_string(out, c.sender);
                   push_string(out, c.text);
                 },
             },
             m);
  return out;
}

std::optional<NetMsg> decode_message(std::span<const uint8_t> body) {
  if (body.empty()) return std::nullopt;
  MsgReader r(body);
  // The kind is taken from the span and not through `r`; the decoders below begin with the first
  // field after it.
  switch (body[0]) {
    case wire::Join: return decode_join(r);
    case wire::Start: return decode_start(r);
    case wire::Snapshot: {
      auto s = decode_snapshot(r);
      if (!s) return std::nullopt;
      return NetMsg{msg::SnapshotBox(std::move(*s))};
    }
    case wire::Command: {
      auto c = decode_command(r);
      if (!c) return std::nullopt;
      return NetMsg{std::move(*c)};
    }
    case wire::Leave: return NetMsg{msg::Leave{}};
    case wire::Chat: {
      msg::Chat c;
      c.sender = val(r.read_string());
      c.text = val(r.read_string());
      if (!r.ok()) return std::nullopt;
      return NetMsg{std::move(c)};
    }
    case wire::Lobby: return decode_lobby(r);
    case wire::LobbyChoice: {
      msg::LobbyChoice c;
      c.faction = val(r.read_faction());
      c.team = val(r.read_u8());
      if (!r.ok()) return std::nullopt;
      return NetMsg{c};
    }
    default: return std::nullopt;
  }
}

}  // namespace brunvalder::net
