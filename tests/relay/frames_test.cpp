// Relay frames, text replies and delta snapshots, without a server.
#include <gtest/gtest.h>

#include <string>

#include "relay/relay.h"

namespace brunvalder::relay {
namespace {

Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A message of n bytes beginning with `first`, with text-like content that
// compresses.
Bytes message(size_t n, uint8_t first) {
  Bytes m(n);
  for (size_t i = 0; i < n; ++i) m[i] = static_cast<uint8_t>('a' + (i * 7 + i / 13) % 26);
  if (n) m[0] = first;
  return m;
}

uint32_t u32_at(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}

TEST(RelayFrames, DataFramesCarryMessagesPlainOrDeflated) {
  struct Case {
    size_t size;
    uint8_t first;
    uint8_t kind;
  };
  const Case cases[] = {
      {0, 0, 0},      // empty: a bare header
      {1, 6, 0},      // a chat line
      {200, 6, 0},    // the longest plain message
      {200, 3, 1},    // ... and as a snapshot
      {201, 6, 2},    // one byte more is deflated
      {201, 3, 3},
      {5000, 3, 3},
  };
  for (const Case& c : cases) {
    const Bytes m = message(c.size, c.first);
    Bytes body;
    push_data_frame(body, 0x1234, m);
    ASSERT_GE(body.size(), kFrameHeaderBytes) << c.size;
    EXPECT_EQ(body[0], c.kind) << c.size;
    EXPECT_EQ(body[1], 0x34);
    EXPECT_EQ(body[2], 0x12);
    EXPECT_EQ(u32_at(body, 3), body.size() - kFrameHeaderBytes);
    if (c.kind & kFrameDeflated) {
      EXPECT_LT(body.size(), c.size) << "compressible text shrinks";
    } else {
      EXPECT_EQ(Bytes(body.begin() + kFrameHeaderBytes, body.end()), m);
    }
    // Received, the record keeps the kind and holds the message itself.
    const std::vector<RelayFrame> got = split_frames(body);
    ASSERT_EQ(got.size(), 1u) << c.size;
    EXPECT_EQ(got[0].kind, c.kind);
    EXPECT_EQ(got[0].peer, 0x1234);
    EXPECT_EQ(got[0].data, m);
  }
}

TEST(RelayFrames, ReplyBodiesSplitUntilAFrameDoesNotFit) {
  Bytes good;
  push_frame(good, 0, 1, bytes_of("eins"));
  push_data_frame(good, 2, message(300, 6));
  const size_t two = good.size();
  push_frame(good, kFrameControl, 3, bytes_of("join"));

  EXPECT_EQ(split_frames(good).size(), 3u);
  EXPECT_TRUE(split_frames({}).empty()) << "an empty body is valid";
  EXPECT_TRUE(split_frames(ByteView(good).first(6)).empty()) << "shorter than a header";
  // The third frame cut anywhere: the first two stay.
  for (size_t cut : {two + 1, two + 6, two + 7, good.size() - 1})
    EXPECT_EQ(split_frames(ByteView(good).first(cut)).size(), 2u) << cut;
  // A length that runs past the body, even one near 4 GiB.
  Bytes huge = good;
  push_frame(huge, 0, 4, {});
  huge[huge.size() - 1] = huge[huge.size() - 2] = huge[huge.size() - 3] = huge[huge.size() - 4] = 0xff;
  EXPECT_EQ(split_frames(huge).size(), 3u);
}

TEST(RelayFrames, BrokenDeflatedPayloadsAreSkippedOrCut) {
  const Bytes m = message(4000, 6);
  Bytes packed;
  push_data_frame(packed, 0, m);
  const Bytes stream(packed.begin() + kFrameHeaderBytes, packed.end());

  Bytes body;
  push_frame(body, kFrameDeflated, 0, bytes_of("\xff\xff\xff garbage"));  // corrupt: skipped
  push_frame(body, kFrameDeflated, 0, ByteView(stream).first(stream.size() / 2));  // ends early
  push_frame(body, 0, 7, bytes_of("danach"));
  const std::vector<RelayFrame> got = split_frames(body);
  ASSERT_EQ(got.size(), 2u);
  ASSERT_FALSE(got[0].data.empty());
  EXPECT_LT(got[0].data.size(), m.size()) << "what the stream held up to its end";
  EXPECT_TRUE(std::equal(got[0].data.begin(), got[0].data.end(), m.begin()));
  EXPECT_EQ(got[1].data, bytes_of("danach"));

  // The inflated total of one reply is capped: a payload is cut at the
  // budget, and deflated payloads after it are dropped.
  Bytes two;
  push_data_frame(two, 0, m);
  push_data_frame(two, 1, m);
  push_frame(two, 0, 2, bytes_of("klar"));
  const std::vector<RelayFrame> capped = split_frames(two, 5000);
  ASSERT_EQ(capped.size(), 3u);
  EXPECT_EQ(capped[0].data, m);
  EXPECT_EQ(capped[1].data.size(), 1000u);
  EXPECT_EQ(capped[2].data, bytes_of("klar"));
  EXPECT_EQ(split_frames(two, 4000).size(), 2u);
}

TEST(RelayFrames, ABombInflatesNoFurtherThanItsCap) {
  const Bytes zeros(size_t{8} << 20, 0);
  const std::optional<Bytes> bomb = deflate_raw(zeros, 9);
  ASSERT_TRUE(bomb);
  EXPECT_LT(bomb->size(), 20000u);
  const std::optional<Bytes> cut = inflate_raw(*bomb, {.max_out = 1 << 20});
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size(), size_t{1} << 20);
  EXPECT_FALSE(inflate_raw(*bomb, {.max_out = 1 << 20, .cut_over_max = false}));
  EXPECT_EQ(inflate_raw(*bomb)->size(), zeros.size());
}

// One reply's frames as a joiner takes them: whatever mix of deflated data
// frames and deltas, their inflated bytes together stay within one cap.
TEST(RelayFrames, AJoinerInflatesOneReplyWithinOneCap) {
  constexpr size_t kMiB = size_t{1} << 20;
  // A snapshot message of n bytes that deflates to little.
  const auto snapshot = [](size_t n, uint8_t salt) {
    Bytes s(n, salt);
    s[0] = 3;
    return s;
  };
  const auto delta = [&](uint32_t seq, uint32_t base, const Bytes& s, const Bytes& against) {
    RelayFrame f{0, kFrameDelta | kFrameSnapshot, *encode_delta(seq, base, s, against)};
    return f;
  };
  struct Case {
    const char* what;
    std::vector<size_t> data_mib;   // deflated data frames first (inflated by the splitter)
    std::vector<size_t> delta_mib;  // then deltas without base, seq 1, 2, ...
    size_t taken;                   // messages handed on
  };
  const std::vector<Case> cases = {
      {"deltas alone", {}, {25, 25, 25}, 2},
      {"a data frame leaves room for one delta", {50}, {10, 10}, 2},
      {"a data frame fills the cap", {63}, {2, 2}, 1},
      {"small ones all fit", {1}, {1, 1, 1}, 4},
  };
  for (const Case& c : cases) {
    Bytes body;
    for (size_t n : c.data_mib) push_data_frame(body, 0, message(n * kMiB, 6));
    std::vector<RelayFrame> frames = split_frames(body);
    for (size_t i = 0; i < c.delta_mib.size(); ++i)
      frames.push_back(delta(uint32_t(i + 1), 0, snapshot(c.delta_mib[i] * kMiB, uint8_t(i)), {}));
    JoinFrames join;
    const JoinReply r = join.take(frames);
    size_t total = 0;
    for (const Bytes& m : r.messages) total += m.size();
    EXPECT_EQ(r.messages.size(), c.taken) << c.what;
    EXPECT_LE(total, kMaxInflatedBytes) << c.what;
    EXPECT_FALSE(r.host_left) << c.what;
  }

  // Deltas against bases kept from the same reply; the newest decoded is
  // acknowledged; the host's "leave" ends the reply.
  const Bytes s1 = snapshot(5000, 1), s2 = snapshot(5000, 2);
  std::vector<RelayFrame> frames = {delta(1, 0, s1, {}), delta(2, 1, s2, s1), delta(3, 9, s2, s1),
                                    {0, kFrameControl, bytes_of("leave")}, {0, 0, bytes_of("danach")}};
  JoinFrames join;
  const JoinReply r = join.take(frames);
  ASSERT_EQ(r.messages.size(), 2u);
  EXPECT_EQ(r.messages[0], s1);
  EXPECT_EQ(r.messages[1], s2);
  EXPECT_TRUE(r.host_left);
  EXPECT_EQ(join.take_ack(), 2u);
  EXPECT_EQ(join.take_ack(), std::nullopt);
  EXPECT_EQ(join.kept().size(), 2u);
}

TEST(RelayReplies, KeyValueLinesAndPeerNumbers) {
  const std::string text = "a\n  raum  =  abc  \r\nRaum=gross\nraum=zweite\ntoken=x=y\nohne\n";
  EXPECT_EQ(reply_value(text, "raum"), "abc");
  EXPECT_EQ(reply_value(text, "token"), "x=y");
  EXPECT_EQ(reply_value("Raum=gross\n", "raum"), std::nullopt);
  EXPECT_EQ(reply_value(text, "ohne"), std::nullopt);
  EXPECT_EQ(reply_value("", "raum"), std::nullopt);

  const std::pair<const char*, std::optional<uint16_t>> numbers[] = {
      {"5", 5}, {"+5", 5}, {"0", 0}, {"65535", 65535}, {"70000", std::nullopt}, {"-1", std::nullopt},
      {" ", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt}, {"1e3", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& [t, want] : numbers) EXPECT_EQ(parse_peer_number(t), want) << '"' << t << '"';

  EXPECT_EQ(exchange_query("abc", 0, 0), "a=io&raum=abc&peer=0");
  EXPECT_EQ(exchange_query("abc", 7, 700), "a=io&raum=abc&peer=7&wait=700");
  EXPECT_EQ(exchange_query("a&b=c", 1, 0), "a=io&raum=a%26b%3Dc&peer=1") << "the room id stays one value";
}

// n bytes of noise that deflate cannot shrink, beginning with 3.
Bytes noise(size_t n, uint32_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    b[i] = static_cast<uint8_t>(seed >> 24);
  }
  b[0] = 3;
  return b;
}

TEST(RelayDeltas, SnapshotsDecodeAgainstTheirBase) {
  const Bytes s1 = noise(20000, 1);
  Bytes s2 = s1;
  for (size_t i = 100; i < s2.size(); i += 997) s2[i] ^= 0x55;  // a few units moved

  KeptFrames kept;
  const std::optional<Bytes> first = encode_delta(1, 0, s1, {});
  ASSERT_TRUE(first);
  EXPECT_EQ(u32_at(*first, 0), 1u);
  EXPECT_EQ(u32_at(*first, 4), 0u);
  const auto d1 = decode_delta(*first, kept);
  ASSERT_TRUE(d1) << "base 0 needs no dictionary";
  EXPECT_EQ(d1->seq, 1u);
  EXPECT_EQ(d1->snapshot, s1);
  kept.keep(1, s1);

  const std::optional<Bytes> second = encode_delta(2, 1, s2, s1);
  ASSERT_TRUE(second);
  const std::optional<Bytes> alone = encode_delta(2, 0, s2, {});
  EXPECT_LT(second->size() * 3, alone->size()) << "the base makes the delta small";
  const auto d2 = decode_delta(*second, kept);
  ASSERT_TRUE(d2);
  EXPECT_EQ(d2->snapshot, s2);

  // Whatever cannot be decoded is dropped.
  EXPECT_FALSE(decode_delta(ByteView(*second).first(7), kept)) << "too short";
  const std::optional<Bytes> unknown = encode_delta(3, 9, s2, s1);
  EXPECT_FALSE(decode_delta(*unknown, kept)) << "base not held";
  EXPECT_FALSE(decode_delta(ByteView(*second).first(second->size() - 3), kept)) << "stream ends early";
  Bytes corrupt = *second;
  corrupt[8] ^= 0xff;
  corrupt[9] ^= 0xff;
  const auto c = decode_delta(corrupt, kept);
  EXPECT_TRUE(!c || c->snapshot != s2);
  KeptFrames wrong;
  wrong.keep(1, noise(20000, 9));
  const auto w = decode_delta(*second, wrong);
  EXPECT_TRUE(!w || w->snapshot != s2) << "another base gives no snapshot of ours";

  // Output past 64 MiB is refused, not cut.
  const std::optional<Bytes> bomb = encode_delta(4, 0, Bytes(kMaxInflatedBytes + 1, 3), {});
  ASSERT_TRUE(bomb);
  EXPECT_FALSE(decode_delta(*bomb, kept));
}

TEST(RelayDeltas, SixtyFourBasesAreKept) {
  KeptFrames kept;
  for (uint32_t s = 1; s <= 70; ++s) kept.keep(s, {uint8_t(s)});
  EXPECT_EQ(kept.size(), 64u);
  EXPECT_EQ(kept.find(6), nullptr);
  ASSERT_NE(kept.find(7), nullptr);
  EXPECT_EQ(kept.find(70)->snapshot, Bytes{70});
  // A base longer than 32 KiB presets only its tail: both sides agree.
  Bytes big = noise(100000, 2);
  kept.keep(71, big);
  big[99000] ^= 1;
  const auto d = decode_delta(*encode_delta(72, 71, big, kept.find(71)->snapshot), kept);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->snapshot, big);
}

}  // namespace
}  // namespace brunvalder::relay
