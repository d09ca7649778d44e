// The unit entry of a snapshot: its size, its writing and its reading, each a
// walk over the rows of unit_wire.h. Plain rows share one rule per form; the
// five parts with rules of their own (order, queue, research, hero, rally)
// keep their three directions together below.
#include "net_proto/unit_wire.h"

#include <array>
#include <utility>

#include "net_proto/snapshot.h"

namespace brunvalder::net {

namespace {

inline constexpr uint8_t kNoResearch = 255;

// ---- Walking the rows ----------------------------------------------------

// Row I of record R as a constant, so that the code for each row is chosen
// when it is compiled and nothing is looked up per field at run time.
template <class R, size_t I>
struct Row {
  static constexpr WireField<R> value = kFieldsOf<R>[I];
};

// Calls fn(Row<R, I>{}) for the rows from `First` on, in order.
template <class R, size_t First = 0, class Fn>
void each_row(Fn&& fn) {
  [&]<size_t... I>(std::index_sequence<I...>) {
    (fn(Row<R, First + I>{}), ...);
  }(std::make_index_sequence<kFieldsOf<R>.size() - First>{});
}

// The row's member of `rec`; a member of another type than T does not compile.
template <class T, class RowT, class R>
const T& field(const R& rec, RowT) {
  constexpr T R::*m = std::get<T R::*>(RowT::value.member);
  return rec.*m;
}
template <class T, class RowT, class R>
T& field(R& rec, RowT) {
  constexpr T R::*m = std::get<T R::*>(RowT::value.member);
  return rec.*m;
}

// ---- Plain rows: one rule per form ---------------------------------------

template <class R, class RowT>
size_t plain_bytes(const R& rec, RowT row) {
  constexpr Form form = RowT::value.form;
  static_assert(is_plain(form));
  if constexpr (form == Form::OptIndex)
    return field<std::optional<Index>>(rec, row) ? 5 : 1;
  else if constexpr (form == Form::IdList)
    return 4 + 4 * field<std::vector<Index>>(rec, row).size();
  else
    return fixed_bytes(form);
}

template <class R, class RowT>
void push_plain(Bytes& out, const R& rec, RowT row) {
  constexpr Form form = RowT::value.form;
  static_assert(is_plain(form));
  if constexpr (form == Form::Flag) {
    push_flag(out, field<uint8_t>(rec, row));
  } else if constexpr (form == Form::Faction || form == Form::Kind || form == Form::Step) {
    push_u8(out, field<uint8_t>(rec, row));
  } else if constexpr (form == Form::F32) {
    push_f32(out, field<float>(rec, row));
  } else if constexpr (form == Form::Vec2) {
    const Vec2& v = field<Vec2>(rec, row);
    push_vec2(out, v.x, v.z);
  } else if constexpr (form == Form::Index) {
    push_index(out, field<Index>(rec, row));
  } else if constexpr (form == Form::OptIndex) {
    push_opt_index(out, field<std::optional<Index>>(rec, row));
  } else {
    push_id_list(out, field<std::vector<Index>>(rec, row));
  }
}

// A failure stays in the reader, which then fails every later read.
template <class R, class RowT>
void read_plain(MsgReader& r, R& rec, RowT row) {
  constexpr Form form = RowT::value.form;
  static_assert(is_plain(form));
  if constexpr (form == Form::Flag) {
    field<uint8_t>(rec, row) = val(r.read_bool());
  } else if constexpr (form == Form::Faction) {
    field<uint8_t>(rec, row) = val(r.read_faction());
  } else if constexpr (form == Form::Kind) {
    field<uint8_t>(rec, row) = val(r.read_unit_kind());
  } else if constexpr (form == Form::Step) {
    field<uint8_t>(rec, row) = std::min<uint8_t>(val(r.read_u8()), 2);
  } else if constexpr (form == Form::F32) {
    field<float>(rec, row) = val(r.read_f32());
  } else if constexpr (form == Form::Vec2) {
    field<Vec2>(rec, row) = val(r.read_vec2());
  } else if constexpr (form == Form::Index) {
    field<Index>(rec, row) = val(r.read_index());
  } else if constexpr (form == Form::OptIndex) {
    field<std::optional<Index>>(rec, row) = val(r.read_opt_u32());
  } else {
    if (auto ids = r.read_id_list()) field<std::vector<Index>>(rec, row) = std::move(*ids);
  }
}

// Records of plain rows only: an order's payload, a queue entry.
template <class R>
size_t record_bytes(const R& rec) {
  size_t n = 0;
  each_row<R>([&](auto row) { n += plain_bytes(rec, row); });
  return n;
}
template <class R>
void push_record(Bytes& out, const R& rec) {
  each_row<R>([&](auto row) { push_plain(out, rec, row); });
}
template <class R>
void read_record(MsgReader& r, R& rec) {
  each_row<R>([&](auto row) { read_plain(r, rec, row); });
}

// ---- Order: the tag byte is the variant number ---------------------------

size_t order_bytes(const Order& o) {
  return 1 + std::visit([](const auto& v) { return record_bytes(v); }, o);
}

void push_order(Bytes& out, const Order& o) {
  push_u8(out, static_cast<uint8_t>(o.index()));
  std::visit([&](const auto& v) { push_record(out, v); }, o);
}

template <size_t I>
Order read_order_as(MsgReader& r) {
  std::variant_alternative_t<I, Order> o{};
  read_record(r, o);
  return o;
}

// The reader of each order variant, by its tag.
constexpr auto kOrderReaders = []<size_t... I>(std::index_sequence<I...>) {
  return std::array<Order (*)(MsgReader&), sizeof...(I)>{&read_order_as<I>...};
}(std::make_index_sequence<std::variant_size_v<Order>>{});

// ---- Queue: a count, then the entries ------------------------------------

size_t queue_bytes(const Unit& u) { return 4 + kQueueEntryBytes * u.queue.size(); }

void push_queue(Bytes& out, const Unit& u) {
  push_count(out, u.queue.size());
  for (const QueueEntry& q : u.queue) push_record(out, q);
}

void read_queue(MsgReader& r, Unit& u) {
  const uint32_t queued = val(r.read_count());
  // The entries must all be there before the queue is made.
  if (!r.need(size_t{queued} * kQueueEntryBytes)) return;
  u.queue.reserve(queued);
  for (uint32_t k = 0; k < queued && r.ok(); ++k) {
    QueueEntry q;
    read_record(r, q);
    u.queue.push_back(q);
  }
}

// ---- Research: the kind running, or 255 for none -------------------------

void push_research(Bytes& out, const Unit& u) {
  push_u8(out, u.researching ? u.research_kind : kNoResearch);
}

void read_research(MsgReader& r, Unit& u) {
  const uint8_t research = val(r.read_u8());
  if (research != kNoResearch) {
    u.researching = 1;
    u.research_kind = research;
  }
}

// ---- Hero: two cooldowns, for the hero kind only -------------------------

size_t hero_bytes(const Unit& u) { return u.kind == kind::Hero ? 8 : 0; }

void push_hero(Bytes& out, const Unit& u) {
  if (u.kind == kind::Hero) push_vec2(out, u.ability_cooldown[0], u.ability_cooldown[1]);
}

// The kind is read before (unit_wire.h checks the rows' order).
void read_hero(MsgReader& r, Unit& u) {
  if (u.kind != kind::Hero) return;
  const Vec2 cd = val(r.read_vec2());
  u.ability_cooldown[0] = cd.x;
  u.ability_cooldown[1] = cd.z;
}

// ---- Rally: byte 0; or byte 1, the point and the optional node -----------

bool has_rally(const Unit& u) { return u.rally_kind == 0 || u.rally_kind == 1; }

size_t rally_bytes(const Unit& u) {
  if (!has_rally(u)) return 1;
  return 1 + 8 + (u.rally_kind == 1 ? 5 : 1);
}

void push_rally(Bytes& out, const Unit& u) {
  if (!has_rally(u)) {
    push_u8(out, 0);
    return;
  }
  push_u8(out, 1);
  push_vec2(out, u.rally_point.x, u.rally_point.z);
  push_opt_index(out, u.rally_kind == 1 ? std::optional<Index>(u.rally_node) : std::nullopt);
}

void read_rally(MsgReader& r, Unit& u) {
  if (val(r.read_u8()) != 1) return;
  u.rally_point = val(r.read_vec2());
  const auto node = val(r.read_opt_u32());
  u.rally_kind = node ? 1 : 0;
  u.rally_node = node.value_or(0);
}

// A unit as a receiver starts it: every field zero or empty, not alive,
// idle, no target and no rally point.
Unit blank_unit() {
  Unit u;
  u.rally_kind = 2;
  u.last_hit_time = 0.0f;
  u.build_progress = 0.0f;
  u.alive = 0;
  u.complete = 0;
  return u;
}

}  // namespace

namespace detail {

size_t unit_bytes(const Unit& u) {
  if (!u.alive) return 1;
  size_t n = 0;
  each_row<Unit>([&](auto row) {
    constexpr Form form = decltype(row)::value.form;
    if constexpr (form == Form::Order) n += order_bytes(u.order);
    else if constexpr (form == Form::Queue) n += queue_bytes(u);
    else if constexpr (form == Form::Research) n += 1;
    else if constexpr (form == Form::Hero) n += hero_bytes(u);
    else if constexpr (form == Form::Rally) n += rally_bytes(u);
    else n += plain_bytes(u, row);
  });
  return n;
}

void push_unit(Bytes& out, const Unit& u) {
  if (!u.alive) {
    push_u8(out, 0);
    return;
  }
  each_row<Unit>([&](auto row) {
    constexpr Form form = decltype(row)::value.form;
    if constexpr (form == Form::Order) push_order(out, u.order);
    else if constexpr (form == Form::Queue) push_queue(out, u);
    else if constexpr (form == Form::Research) push_research(out, u);
    else if constexpr (form == Form::Hero) push_hero(out, u);
    else if constexpr (form == Form::Rally) push_rally(out, u);
    else push_plain(out, u, row);
  });
}

bool read_unit(MsgReader& r, Unit& u) {
  u = blank_unit();
  read_plain(r, u, Row<Unit, 0>{});  // the alive flag: a dead unit's entry ends with it
  if (!u.alive) return r.ok();
  each_row<Unit, 1>([&](auto row) {
    constexpr Form form = decltype(row)::value.form;
    if constexpr (form == Form::Order) {
      if (auto o = decode_unit_order(r)) u.order = std::move(*o);
    } else if constexpr (form == Form::Queue) {
      read_queue(r, u);
    } else if constexpr (form == Form::Research) {
      read_research(r, u);
    } else if constexpr (form == Form::Hero) {
      read_hero(r, u);
    } else if constexpr (form == Form::Rally) {
      read_rally(r, u);
    } else {
      read_plain(r, u, row);
    }
  });
  return r.ok();
}

}  // namespace detail

std::optional<Order> decode_unit_order(MsgReader& r) {
  const auto tag = r.read_u8();
  if (!tag) return std::nullopt;
  if (*tag >= kOrderReaders.size()) {
    r.fail();
    return std::nullopt;
  }
  Order o = kOrderReaders[*tag](r);
  if (!r.ok()) return std::nullopt;
  return o;
}

}  // namespace brunvalder::net
