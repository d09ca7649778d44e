// A joiner's handling of exchange replies full of deltas: many per reply,
// against bases kept from earlier replies or from the same one, unknown
// bases, broken payloads, deflated frames that use up most of the reply's
// inflate cap, notices and frames of other peers. Against a model of the
// kept bases: a delta decodes exactly when its base is kept (or none) and
// its snapshot fits what the reply's cap has left; the newest decoded seq
// is acknowledged; nothing after the host's "leave" is handed on; at most
// 64 bases are kept and one reply never inflates more than the cap.
//
// Input: records of [op][a][b]: op bits 0-2 pick the frame (0-2 a delta
// with seq a and base b, 3 a raw delta payload of the next a bytes, 4 a
// plain message, 5 a deflated message, of 32 MiB and more when b is 255,
// 6 a notice, 7 the end of the reply); bit 3 sends it from another peer.
#include <algorithm>
#include <deque>
#include <map>

#include "fuzz_check.h"
#include "relay/relay.h"

using namespace brunvalder;

namespace {

constexpr size_t kMiB = size_t{1} << 20;

// A snapshot message for seq s: small, so only deflated frames reach the cap.
relay::Bytes snapshot_for(uint32_t s) {
  relay::Bytes b(200 + (s * 37) % 3000);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>((i * 7 + i / 90 + s) % 251);
  b[0] = 3;
  return b;
}

// A deflated message of n bytes, made once per size.
const relay::Bytes& deflated_bytes(size_t n) {
  static std::map<size_t, relay::Bytes> made;
  auto it = made.find(n);
  if (it == made.end()) {
    relay::Bytes m(n, 'x');
    m[0] = 6;
    it = made.emplace(n, *relay::deflate_raw(m, 1)).first;
  }
  return it->second;
}
const relay::Bytes& deflated(size_t mib) { return deflated_bytes(mib * kMiB); }
const relay::Bytes& deflated_small(uint8_t b) { return deflated_bytes(1 + b * size_t{1024}); }

// The joiner's kept bases as the rule has them: the last 64, oldest first,
// found from the oldest.
struct KeptModel {
  std::deque<std::pair<uint32_t, relay::Bytes>> frames;
  const relay::Bytes* find(uint32_t seq) const {
    for (const auto& f : frames)
      if (f.first == seq) return &f.second;
    return nullptr;
  }
  void keep(uint32_t seq, relay::Bytes s) {
    frames.emplace_back(seq, std::move(s));
    if (frames.size() > relay::kMaxKeptFrames) frames.pop_front();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  relay::JoinFrames join;
  KeptModel model;
  std::vector<relay::RelayFrame> frames;
  relay::Bytes body;  // the deflated frames go through the splitter like a reply
  struct Planned {
    bool delta_of_ours = false;  // a delta we encoded: its snapshot is known
    uint32_t seq = 0, base = 0;
  };
  std::vector<Planned> plan;

  const auto finish_reply = [&] {
    std::vector<relay::RelayFrame> reply = relay::split_frames(body);
    size_t budget = relay::kMaxInflatedBytes;
    for (const relay::RelayFrame& f : reply) budget -= std::min(budget, f.data.size());
    std::vector<relay::Bytes> want;
    for (const relay::RelayFrame& f : reply) want.push_back(f.data);
    bool left = false;
    std::optional<uint32_t> ack;
    for (size_t k = 0; k < frames.size(); ++k) {
      relay::RelayFrame& f = frames[k];
      if (left || f.peer != 0) continue;
      if (f.kind & relay::kFrameControl) {
        if (f.data == relay::Bytes{'l', 'e', 'a', 'v', 'e'}) left = true;
        continue;
      }
      if (!(f.kind & relay::kFrameDelta)) {
        want.push_back(f.data);
        continue;
      }
      if (!plan[k].delta_of_ours) continue;  // raw payloads: the model does not guess
      const relay::Bytes s = snapshot_for(plan[k].seq);
      // Encoded against the base as kept at this point of the reply; an
      // unknown base against another snapshot: it must not decode.
      const relay::Bytes* against = plan[k].base ? model.find(plan[k].base) : nullptr;
      const relay::Bytes other = snapshot_for(plan[k].base + 1000);
      frames[k].data = *relay::encode_delta(plan[k].seq, plan[k].base, s,
                                            plan[k].base ? (against ? *against : other) : relay::Bytes());
      if ((plan[k].base != 0 && !model.find(plan[k].base)) || s.size() > budget) continue;
      budget -= s.size();
      model.keep(plan[k].seq, s);
      ack = plan[k].seq;
      want.push_back(s);
    }
    for (relay::RelayFrame& f : frames) reply.push_back(std::move(f));
    frames.clear();
    plan.clear();
    body.clear();
    const bool had_raw = std::any_of(reply.begin(), reply.end(), [](const relay::RelayFrame& f) {
      return (f.kind & relay::kFrameDelta) && f.data.size() >= 8 && f.data[0] == 0xEE;
    });

    const relay::JoinReply got = join.take(reply);
    size_t inflated = 0;
    for (const relay::Bytes& m : got.messages) inflated += m.size();
    BV_FUZZ_CHECK(inflated <= relay::kMaxInflatedBytes + 64 * 1024, "one reply stays within the cap");
    BV_FUZZ_CHECK(got.host_left == left, "the host's leave is seen");
    BV_FUZZ_CHECK(join.kept().size() <= relay::kMaxKeptFrames, "at most 64 bases");
    const std::optional<uint32_t> acked = join.take_ack();
    if (!had_raw) {
      BV_FUZZ_CHECK(got.messages.size() == want.size(), "every message and fitting delta, nothing else");
      for (size_t k = 0; k < want.size() && k < got.messages.size(); ++k)
        BV_FUZZ_CHECK(got.messages[k] == want[k], "in order, as sent");
      BV_FUZZ_CHECK(acked == ack, "the newest decoded seq is acknowledged");
      for (const auto& [seq, s] : model.frames)
        BV_FUZZ_CHECK(join.kept().find(seq) && join.kept().find(seq)->snapshot == *model.find(seq),
                      "the bases kept are the model's");
    } else {
      // A raw payload may decode: the model loses track; start both afresh.
      BV_FUZZ_CHECK(got.messages.size() <= reply.size(), "no message without its frame");
      join = relay::JoinFrames();
      model = KeptModel();
    }
  };

  size_t i = 0;
  while (i + 3 <= size) {
    const uint8_t op = data[i], a = data[i + 1], b = data[i + 2];
    i += 3;
    const uint16_t peer = op & 8 ? 3 : 0;
    switch (op & 7) {
      case 0:
      case 1:
      case 2: {
        // Seqs and bases from a small range so that bases are often kept.
        const uint32_t seq = 1u + a % 80, base = b % 81;
        // The payload is made when the reply is complete; another peer's
        // keeps this stand-in, which is never looked at.
        frames.push_back({peer, relay::kFrameDelta | relay::kFrameSnapshot, relay::Bytes(8, 0)});
        plan.push_back({peer == 0, seq, base});
        break;
      }
      case 3: {
        const size_t n = std::min<size_t>(a, size - i);
        relay::Bytes raw(data + i, data + i + n);
        i += n;
        if (raw.size() >= 8) raw[0] = 0xEE;  // marks a payload the model cannot follow
        frames.push_back({peer, relay::kFrameDelta, std::move(raw)});
        plan.push_back({});
        break;
      }
      case 4:
        frames.push_back({peer, 0, relay::Bytes{6, a, b}});
        plan.push_back({});
        break;
      case 5:
        // Mostly small; b of 255: 32 to 60 MiB (by a), near the cap.
        if (peer == 0)
          relay::push_frame(body, relay::kFrameDeflated, 0, b == 255 ? deflated(32 + (a % 8) * 4) : deflated_small(b));
        break;
      case 6: {
        static const char* const kNotices[] = {"leave", "join", "leav", "leavex"};
        const std::string_view t = kNotices[a % 4];
        frames.push_back({peer, relay::kFrameControl, relay::Bytes(t.begin(), t.end())});
        plan.push_back({});
        break;
      }
      default: finish_reply(); break;
    }
  }
  finish_reply();
  return 0;
}
