// Raw deflate with preset dictionaries, and the delta snapshots built on it.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "relay/detail.h"
#include "relay/relay.h"

namespace brunvalder::relay {

namespace {

// Packs and unpacks raw deflate streams, and uses them to send a snapshot as its difference from
// an earlier one. encode_delta hands the base snapshot to deflate_raw as dictionary and puts an
// eight-byte header before the stream; decode_delta reads that header, looks the base up in
// KeptFrames and gives it to inflate_raw. Both ends must therefore hold the same base bytes under
// the same number. A raw stream has no checksum, so a differing dictionary can yield wrong bytes
// without an error.
constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;
// The first output buffer of an inflation; it doubles while output comes.
constexpr size_t kFirstOutCap = size_t{4} << 20;

// Both directions cut the dictionary here, so they preset the same bytes. A deflate match reaches
// back at most 32 KiB, so earlier bytes would bring nothing.
ByteView dictionary_tail(ByteView d) { return d.size() > kDictionaryBytes ? d.last(kDictionaryBytes) : d; }



// Ties zlib's state to a scope, so the early returns in deflate_raw release it too. ok records
// whether the init worked; deflateEnd runs only then.
struct Deflater {
  z_stream z{};
  bool ok = false;
  explicit Deflater(int level) { ok = deflateInit2(&z, level, Z_DEFLATED, -kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) == Z_OK; }
  ~Deflater() {
    if (ok) deflateEnd(&z);
  }
};

struct Inflater {
  z_stream z{};
  bool ok = false;
  Inflater() { ok = inflateInit2(&z, -kWindowBits) == Z_OK; }
  ~Inflater() {
    if (ok) inflateEnd(&z);
  }
};

}  // namespace

std::optional<Bytes> deflate_raw(ByteView data, int level, ByteView dictionary) {
  Deflater d(level);
  if (!d.ok) return std::nullopt;
  const ByteView dict = dictionary_tail(dictionary);
  if (!dict.empty() && deflateSetDictionary(&d.z, dict.data(), static_cast<uInt>(dict.size())) != Z_OK)
    return std::nullopt;
  // deflateBound depends on the level and window set up in z, so it is asked after the init.
  Bytes out(deflateBound(&d.z, static_cast<uLong>(data.size())));
  d.z.next_in = const_cast<Bytef*>(data.data());
  d.z.avail_in = static_cast<uInt>(data.size());
  d.z.next_out = out.data();
  d.z.avail_out = static_cast<uInt>(out.size());
  // The bound holds for one call with Z_FINISH; loop anyway should it not.
  for (;;) {
    const int rc = deflate(&d.z, Z_FINISH);
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) return std::nullopt;
    const size_t used = out.size() - d.z.avail_out;
    out.resize(out.size() * 2 + 1024);
    d.z.next_out = out.data() + used;
    d.z.avail_out = static_cast<uInt>(out.size() - used);
  }
  out.resize(out.size() - d.z.avail_out);
  return out;
}

std::optional<Bytes> inflate_raw(ByteView data, const Inflate& how) {
  Inflater inf;
  if (!inf.ok) return std::nullopt;
  const ByteView dict = dictionary_tail(how.dictionary);
  if (!dict.empty() && inflateSetDictionary(&inf.z, dict.data(), static_cast<uInt>(dict.size())) != Z_OK)
    return std::nullopt;
  // One byte beyond the limit tells a stream that fits from one that does not.
  const size_t hard_cap = how.max_out + 1;
  // The guess is four times the input plus 1024, held under both caps: 100 bytes with max_out 1000
  // give min(1424, 4 MiB, 1001) = 1001.
  Bytes out(std::min({data.size() * 4 + 1024, kFirstOutCap, hard_cap}));
  size_t produced = 0;
  inf.z.next_in = const_cast<Bytef*>(data.data());
  inf.z.avail_in = static_cast<uInt>(data.size());
  for (;;) {
    // Growing comes before the call, so inflate gets room to write. A buffer already full at
    // hard_cap holds max_out + 1 bytes, which proves the output too long.
    if (produced == out.size()) {
      if (out.size() >= hard_cap) {
        if (!how.cut_over_max) return std::nullopt;
        out.resize(how.max_out);
        return out;
      }
      out.resize(std::min(out.size() * 2, hard_cap));
    }
    inf.z.next_out = out.data() + produced;
    inf.z.avail_out = static_cast<uInt>(out.size() - produced);
    const int rc = inflate(&inf.z, Z_SYNC_FLUSH);
    produced = out.size() - inf.z.avail_out;
    if (rc == Z_STREAM_END) break;
    // A full buffer may hide more output, so go round again even with all input taken. If nothing
    // was left, the next call gives Z_BUF_ERROR and ends the loop below.
    if (rc == Z_OK && inf.z.avail_out == 0) continue;
    if (rc == Z_OK || rc == Z_BUF_ERROR) {
      // All input taken and room left: the stream ended before its final block.
      if (how.need_end) return std::nullopt;
      break;
    }
    return std::nullopt;  // corrupt data, a dictionary asked for, no memory
  }
  // A stream can end just on the extra byte and leave the loop before the check at its top, so the
  // limit is tested again.
  if (produced > how.max_out) {
    if (!how.cut_over_max) return std::nullopt;
    produced = how.max_out;
  }
  out.resize(produced);
  return out;
}

// The 65th frame pushes out the first. A pointer from find, or a view into its snapshot, must not
// be used once its frame has been dropped.
void KeptFrames::keep(uint32_t seq, Bytes snapshot) {
  frames_.push_back({seq, std::move(snapshot)});
  while (frames_.size() > kMaxKeptFrames) frames_.pop_front();
}

const KeptFrame* KeptFrames::find(uint32_t seq) const {
  for (const KeptFrame& f : frames_)
    if (f.seq == seq) return &f;
  return nullptr;
}

// With base 0 the base_snapshot must be empty, as decode_delta then sets no dictionary. For seq 5
// and base 3 the payload begins 05 00 00 00 03 00 00 00.
std::optional<Bytes> encode_delta(uint32_t seq, uint32_t base, ByteView snapshot, ByteView base_snapshot) {
  std::optional<Bytes> packed = deflate_raw(snapshot, 9, base_snapshot);
  if (!packed) return std::nullopt;
  Bytes payload;
  payload.reserve(8 + packed->size());
  detail::put_u32(payload, seq);
  detail::put_u32(payload, base);
  payload.insert(payload.end(), packed->begin(), packed->end());
  return payload;
}

std::optional<DecodedDelta> decode_delta(ByteView payload, const KeptFrames& kept, size_t max_out) {
  if (payload.size() < 8) return std::nullopt;
  const uint32_t seq = detail::get_u32(payload, 0);
  const uint32_t base = detail::get_u32(payload, 4);
  Inflate how;
  how.max_out = std::min(max_out, kMaxInflatedBytes);
  // A snapshot cut short must fail as a whole: the joiner would otherwise keep it as a base that
  // differs from the host's.
  how.need_end = true;
  how.cut_over_max = false;
  if (base != 0) {
    const KeptFrame* b = kept.find(base);
    if (!b) return std::nullopt;
    how.dictionary = b->snapshot;
  }
  std::optional<Bytes> snapshot = inflate_raw(payload.subspan(8), how);
  if (!snapshot) return std::nullopt;
  return DecodedDelta{seq, std::move(*snapshot)};
}

}  // namespace brunvalder::relay
