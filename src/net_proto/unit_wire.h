// The unit entry of a snapshot as data: one row per field in wire order, for
// the unit record and the records inside it (the orders' payloads and the
// production queue's entries). The entry's size, its writer and its reader
// all walk these rows, so each field's place and form is stated once.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "net_proto/wire.h"
#include "sim/unit.h"

namespace brunvalder::net {

// How one field travels (the primitives of wire.h).
enum class Form : uint8_t {
  Flag,      // 1 byte, written 0 or 1; any non-zero byte reads as 1
  Faction,   // 1 byte, 0..2
  Kind,      // 1 byte, a UnitKind 0..20
  Step,      // 1 byte, a gathering step as it is; 2 and above read as 2
  F32,       // 4 bytes
  Vec2,      // 8 bytes, x then z
  Index,     // 4 bytes, the low 32 bits
  OptIndex,  // 1 or 5 bytes
  IdList,    // 4 bytes, then 4 per index
  // Parts of the unit entry with rules of their own (unit_wire.cpp):
  Order,     // tag byte (the variant number), then the variant's payload rows
  Queue,     // 4 bytes, then one kQueueEntryFields record per entry
  Research,  // 1 byte: the research kind running, 255 when none
  Hero,      // 8 bytes, the two ability cooldowns, only when the kind is the hero
  Rally,     // byte 0 when there is none; else byte 1, vec2 point, optional node
};

// The member a row reads and writes; none for the parts with rules of their own.
template <class R>
using Member = std::variant<std::monostate, uint8_t R::*, float R::*, Vec2 R::*, Index R::*,
                            std::optional<Index> R::*, std::vector<Index> R::*>;

template <class R>
struct WireField {
  std::string_view name;
  Form form;
  Member<R> member = {};
};

// Bytes a row always takes; counts, optional indices and the special parts
// may add more (unit_wire.cpp).
constexpr size_t fixed_bytes(Form f) {
  switch (f) {
    case Form::F32:
    case Form::Index:
    case Form::IdList:
    case Form::Queue: return 4;
    case Form::Vec2: return 8;
    case Form::Hero: return 0;
    default: return 1;
  }
}

template <class R>
constexpr size_t fixed_bytes(std::span<const WireField<R>> rows) {
  size_t n = 0;
  for (const WireField<R>& f : rows) n += fixed_bytes(f.form);
  return n;
}

template <class T, class R>
constexpr bool holds(const WireField<R>& f) {
  return std::holds_alternative<T R::*>(f.member);
}

// True when the row's member has the type its form reads and writes.
template <class R>
constexpr bool fits(const WireField<R>& f) {
  switch (f.form) {
    case Form::Flag:
    case Form::Faction:
    case Form::Kind:
    case Form::Step: return holds<uint8_t>(f);
    case Form::F32: return holds<float>(f);
    case Form::Vec2: return holds<Vec2>(f);
    case Form::Index: return holds<Index>(f);
    case Form::OptIndex: return holds<std::optional<Index>>(f);
    case Form::IdList: return holds<std::vector<Index>>(f);
    default: return std::holds_alternative<std::monostate>(f.member);
  }
}

// The forms every record may use; the others belong to the unit entry alone.
constexpr bool is_plain(Form f) { return f <= Form::IdList; }

template <class R>
constexpr bool all_fit(std::span<const WireField<R>> rows) {
  return std::all_of(rows.begin(), rows.end(), [](const WireField<R>& f) { return fits(f); });
}
// Rows of a record inside the unit entry (an order's payload, a queue entry).
template <class R>
constexpr bool plain_record(std::span<const WireField<R>> rows) {
  return all_fit(rows) && std::all_of(rows.begin(), rows.end(),
                                      [](const WireField<R>& f) { return is_plain(f.form); });
}

// Place of the first row of form `f`.
template <class R>
constexpr size_t row_of(std::span<const WireField<R>> rows, Form f) {
  return static_cast<size_t>(std::find_if(rows.begin(), rows.end(),
                                          [&](const WireField<R>& row) { return row.form == f; }) -
                             rows.begin());
}

// ---- The unit entry ------------------------------------------------------

// A dead unit's entry is its alive byte alone; an alive unit's has every row.
inline constexpr WireField<Unit> kUnitFields[] = {
    {"alive",            Form::Flag,     &Unit::alive},
    {"owner",            Form::Index,    &Unit::owner},
    {"faction",          Form::Faction,  &Unit::faction},
    {"kind",             Form::Kind,     &Unit::kind},
    {"x",                Form::F32,      &Unit::x},
    {"z",                Form::F32,      &Unit::z},
    {"velocity",         Form::Vec2,     &Unit::velocity},
    {"facing",           Form::F32,      &Unit::facing},
    {"bank",             Form::F32,      &Unit::bank},
    {"height",           Form::F32,      &Unit::height},
    {"bob_phase",        Form::F32,      &Unit::bob_phase},
    {"hp",               Form::F32,      &Unit::hp},
    {"hp_max",           Form::F32,      &Unit::hp_max},
    {"shield",           Form::F32,      &Unit::shield},
    {"shield_max",       Form::F32,      &Unit::shield_max},
    {"speed",            Form::F32,      &Unit::speed},
    {"damage",           Form::F32,      &Unit::damage},
    {"range",            Form::F32,      &Unit::range},
    {"attack_interval",  Form::F32,      &Unit::attack_interval},
    {"sight",            Form::F32,      &Unit::sight},
    {"radius",           Form::F32,      &Unit::radius},
    {"order",            Form::Order},
    {"target",           Form::OptIndex, &Unit::target},
    {"carried",          Form::F32,      &Unit::carried},
    {"drones",           Form::IdList,   &Unit::drones},
    {"carrier_link",     Form::OptIndex, &Unit::carrier_link},
    {"docked",           Form::Flag,     &Unit::docked},
    {"moving",           Form::Flag,     &Unit::moving},
    {"last_attack_time", Form::F32,      &Unit::last_attack_time},
    {"shield_flash",     Form::F32,      &Unit::shield_flash},
    {"turret_yaw",       Form::F32,      &Unit::turret_yaw},
    {"complete",         Form::Flag,     &Unit::complete},
    {"build_progress",   Form::F32,      &Unit::build_progress},
    {"queue",            Form::Queue},
    {"progress",         Form::F32,      &Unit::progress},
    {"producing",        Form::Flag,     &Unit::producing},
    {"research",         Form::Research},
    {"ability_cooldown", Form::Hero},
    {"rally",            Form::Rally},
};
static_assert(std::size(kUnitFields) == 39);
static_assert(all_fit<Unit>(kUnitFields));
static_assert(kUnitFields[0].form == Form::Flag &&
                  std::get<uint8_t Unit::*>(kUnitFields[0].member) == &Unit::alive,
              "an entry starts with the alive flag");
static_assert(row_of<Unit>(kUnitFields, Form::Kind) < row_of<Unit>(kUnitFields, Form::Hero),
              "the hero's cooldowns follow on the kind, so the kind comes first");
// An alive unit that is idle, with no target, Drones, Carrier, queue or rally
// point and not a hero.
inline constexpr size_t kAliveUnitBytes = fixed_bytes<Unit>(kUnitFields);
static_assert(kAliveUnitBytes == 120);

inline constexpr WireField<QueueEntry> kQueueEntryFields[] = {
    {"kind",      Form::Kind, &QueueEntry::kind},
    {"paid_gold", Form::F32,  &QueueEntry::paid_gold},
};
static_assert(std::size(kQueueEntryFields) == 2);
static_assert(plain_record<QueueEntry>(kQueueEntryFields));
inline constexpr size_t kQueueEntryBytes = fixed_bytes<QueueEntry>(kQueueEntryFields);
static_assert(kQueueEntryBytes == 5);

// ---- The orders' payloads, by variant ------------------------------------

inline constexpr WireField<OrderMove> kMoveFields[] = {
    {"x", Form::F32, &OrderMove::x},
    {"z", Form::F32, &OrderMove::z},
};  // the move's own flag is not sent and arrives as 0
inline constexpr WireField<OrderAttackMove> kAttackMoveFields[] = {
    {"x",     Form::F32,  &OrderAttackMove::x},
    {"z",     Form::F32,  &OrderAttackMove::z},
    {"auto_", Form::Flag, &OrderAttackMove::auto_},
};
inline constexpr WireField<OrderAttackUnit> kAttackUnitFields[] = {
    {"target", Form::Index, &OrderAttackUnit::target},
};
inline constexpr WireField<OrderGather> kGatherFields[] = {
    {"node",  Form::Index, &OrderGather::node},
    {"state", Form::Step,  &OrderGather::state},
    {"timer", Form::F32,   &OrderGather::timer},
};
inline constexpr WireField<OrderBuild> kBuildFields[] = {
    {"kind",      Form::Kind,     &OrderBuild::kind},
    {"x",         Form::F32,      &OrderBuild::x},
    {"z",         Form::F32,      &OrderBuild::z},
    {"paid_gold", Form::F32,      &OrderBuild::paid_gold},
    {"node",      Form::OptIndex, &OrderBuild::node},
};
inline constexpr WireField<OrderConstruct> kConstructFields[] = {
    {"site", Form::Index,    &OrderConstruct::site},
    {"node", Form::OptIndex, &OrderConstruct::node},
};
inline constexpr WireField<OrderPatrol> kPatrolFields[] = {
    {"x0",        Form::F32,  &OrderPatrol::x0},
    {"z0",        Form::F32,  &OrderPatrol::z0},
    {"x1",        Form::F32,  &OrderPatrol::x1},
    {"z1",        Form::F32,  &OrderPatrol::z1},
    {"to_second", Form::Flag, &OrderPatrol::to_second},
};

// The rows of each record of a unit entry, by its type. Idle and hold orders
// carry no payload and keep the empty primary.
template <class R>
inline constexpr std::span<const WireField<R>> kFieldsOf{};
template <>
inline constexpr std::span<const WireField<Unit>> kFieldsOf<Unit> = kUnitFields;
template <>
inline constexpr std::span<const WireField<QueueEntry>> kFieldsOf<QueueEntry> = kQueueEntryFields;
template <>
inline constexpr std::span<const WireField<OrderMove>> kFieldsOf<OrderMove> = kMoveFields;
template <>
inline constexpr std::span<const WireField<OrderAttackMove>> kFieldsOf<OrderAttackMove> =
    kAttackMoveFields;
template <>
inline constexpr std::span<const WireField<OrderAttackUnit>> kFieldsOf<OrderAttackUnit> =
    kAttackUnitFields;
template <>
inline constexpr std::span<const WireField<OrderGather>> kFieldsOf<OrderGather> = kGatherFields;
template <>
inline constexpr std::span<const WireField<OrderBuild>> kFieldsOf<OrderBuild> = kBuildFields;
template <>
inline constexpr std::span<const WireField<OrderConstruct>> kFieldsOf<OrderConstruct> =
    kConstructFields;
template <>
inline constexpr std::span<const WireField<OrderPatrol>> kFieldsOf<OrderPatrol> = kPatrolFields;

// Fixed payload bytes of each order variant, by tag (the tag byte not counted).
template <size_t... I>
constexpr std::array<size_t, sizeof...(I)> order_payload_bytes(std::index_sequence<I...>) {
  static_assert((plain_record(kFieldsOf<std::variant_alternative_t<I, Order>>) && ...));
  return {fixed_bytes(kFieldsOf<std::variant_alternative_t<I, Order>>)...};
}
inline constexpr auto kOrderPayloadBytes =
    order_payload_bytes(std::make_index_sequence<std::variant_size_v<Order>>{});
static_assert(kOrderPayloadBytes == std::array<size_t, 9>{0, 8, 9, 4, 0, 9, 14, 5, 17});

namespace detail {

// Bytes of the unit's entry.
size_t unit_bytes(const Unit& u);
void push_unit(Bytes& out, const Unit& u);
// Reads one entry into `u`; false when the body is broken.
bool read_unit(MsgReader& r, Unit& u);

}  // namespace detail

}  // namespace brunvalder::net
