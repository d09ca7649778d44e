// The primitive encodings every game message is built from (little-endian,
// positional, no gaps) and `MsgReader`, the checked cursor that reads them
// back from one received frame body.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/spawn.h"  // Vec3
#include "sim/types.h"
#include "sim/unit.h"

namespace brunvalder::net {

using Bytes = std::vector<uint8_t>;

// Largest count of any list and largest text length a reader accepts.
inline constexpr uint32_t kMaxCount = 1'000'000;

// ---- Writing ------------------------------------------------------------

inline void push_u8(Bytes& out, uint8_t v) { out.push_back(v); }
inline void push_flag(Bytes& out, bool v) { out.push_back(v ? 1 : 0); }

inline void push_u32(Bytes& out, uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  out.insert(out.end(), b, b + 4);
}
inline void push_i32(Bytes& out, int32_t v) { push_u32(out, static_cast<uint32_t>(v)); }
inline void push_u64(Bytes& out, uint64_t v) {
  push_u32(out, static_cast<uint32_t>(v));
  push_u32(out, static_cast<uint32_t>(v >> 32));
}
inline void push_f32(Bytes& out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  push_u32(out, bits);
}
inline void push_vec2(Bytes& out, float x, float z) {
  push_f32(out, x);
  push_f32(out, z);
}
// Positions and other triples write the same bytes: x, y, z.
inline void push_vec3(Bytes& out, float x, float y, float z) {
  push_f32(out, x);
  push_f32(out, y);
  push_f32(out, z);
}
inline void push_f32x3(Bytes& out, float a, float b, float c) { push_vec3(out, a, b, c); }

// A unit, node, site or player index travels as its low 32 bits.
inline void push_index(Bytes& out, Index i) { push_u32(out, static_cast<uint32_t>(i)); }
inline void push_opt_index(Bytes& out, const std::optional<Index>& i) {
  if (i) {
    push_u8(out, 1);
    push_index(out, *i);
  } else {
    push_u8(out, 0);
  }
}
// Counts of lists are 32-bit; the callers' lists never come near that.
inline void push_count(Bytes& out, size_t n) { push_u32(out, static_cast<uint32_t>(n)); }
void push_string(Bytes& out, std::string_view s);
void push_id_list(Bytes& out, std::span<const Index> ids);

// ---- Reading ------------------------------------------------------------

// The decoding cursor over one frame body. Reading starts at byte 1 (the
// dispatcher has read the kind byte). Every read returns its value and moves
// on, or fails; after the first failure every further read fails too, so a
// decoder may check once after a group of reads. Nothing is read beyond the
// body. Floats that are not finite fail: nothing from outside becomes NaN or
// infinity in the game.
class MsgReader {
 public:
  explicit MsgReader(std::span<const uint8_t> body, size_t pos = 1)
      : data_(body.data()), len_(body.size()), pos_(pos) {
    if (pos_ > len_) fail();
  }

  bool ok() const { return !failed_; }
  size_t pos() const { return pos_; }
  size_t remaining() const { return failed_ ? 0 : len_ - pos_; }
  // True when n more bytes are there; a failure otherwise.
  bool need(size_t n) {
    if (failed_ || len_ - pos_ < n) return fail();
    return true;
  }

  std::optional<uint8_t> read_u8() {
    if (!need(1)) return std::nullopt;
    return data_[pos_++];
  }
  std::optional<bool> read_bool() {
    if (!need(1)) return std::nullopt;
    return data_[pos_++] != 0;
  }
  std::optional<uint32_t> read_u32() {
    if (!need(4)) return std::nullopt;
    return take_u32();
  }
  std::optional<int32_t> read_i32() {
    if (!need(4)) return std::nullopt;
    return static_cast<int32_t>(take_u32());
  }
  std::optional<uint64_t> read_u64() {
    if (!need(8)) return std::nullopt;
    const uint64_t lo = take_u32();
    return lo | (static_cast<uint64_t>(take_u32()) << 32);
  }
  std::optional<float> read_f32() {
    if (!need(4)) return std::nullopt;
    const float v = take_f32();
    if (!std::isfinite(v)) return fail_none<float>();
    return v;
  }
  std::optional<Vec2> read_vec2() {
    if (!need(8)) return std::nullopt;
    const Vec2 v{take_f32(), take_f32()};
    if (!std::isfinite(v.x) || !std::isfinite(v.z)) return fail_none<Vec2>();
    return v;
  }
  std::optional<Vec3> read_vec3() {
    if (!need(12)) return std::nullopt;
    const Vec3 v{take_f32(), take_f32(), take_f32()};
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      return fail_none<Vec3>();
    return v;
  }
  // A list count or text length: at most kMaxCount.
  std::optional<uint32_t> read_count() {
    const auto n = read_u32();
    if (n && *n > kMaxCount) return fail_none<uint32_t>();
    return n;
  }
  // Text; bytes that are not UTF-8 become U+FFFD, which is no failure.
  std::optional<std::string> read_string();
  // A count, then that many 32-bit indices, zero-extended.
  std::optional<std::vector<Index>> read_id_list();
  std::optional<Index> read_index() {
    if (!need(4)) return std::nullopt;
    return Index{take_u32()};
  }
  // Tag byte 1 and an index; any other tag is an absent index (no failure).
  std::optional<std::optional<Index>> read_opt_u32() {
    const auto tag = read_u8();
    if (!tag) return std::nullopt;
    if (*tag != 1) return std::optional<Index>{};
    const auto i = read_index();
    if (!i) return std::nullopt;
    return std::optional<Index>{*i};
  }
  std::optional<Faction> read_faction() { return read_below(faction::Count); }
  std::optional<UnitKind> read_unit_kind() { return read_below(kind::Count); }
  // The kind class of a shooter or attacker, 0..9.
  std::optional<uint8_t> read_effect_style() { return read_below(10); }

  // Marks the message as broken (a decoder's own check failed).
  bool fail() {
    failed_ = true;
    return false;
  }

 private:
  template <class T>
  std::optional<T> fail_none() {
    fail();
    return std::nullopt;
  }
  std::optional<uint8_t> read_below(int limit) {
    const auto v = read_u8();
    if (v && *v >= limit) return fail_none<uint8_t>();
    return v;
  }
  uint32_t take_u32() {
    const uint8_t* p = data_ + pos_;
    pos_ += 4;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
  float take_f32() {
    const uint32_t bits = take_u32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }

  const uint8_t* data_;
  size_t len_;
  size_t pos_;
  bool failed_ = false;
};

// The value of a read, or a zero value when it failed (the reader remembers
// the failure). Lets a decoder read a record's fields in a row and check
// `MsgReader::ok` once.
template <class T>
T val(const std::optional<T>& v) {
  return v ? *v : T{};
}

}  // namespace brunvalder::net
