// WAV decoding of outside bytes: no crash, and a decoded clip is consistent.
#include <span>
#include <string>

#include "engine/audio/audio.h"
#include "fuzz_check.h"

using namespace brunvalder::engine::audio;

// Refusals must carry a reason, and accepted clips must pass the channel and sample checks; any
// breach aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto clip = decode_wav(std::span<const uint8_t>(data, size), error);
  if (!clip) {
    BV_FUZZ_CHECK(!error.empty(), "a refusal has a reason");
    return 0;
  }
  BV_FUZZ_CHECK(clip->channels == 1 || clip->channels == 2, "mono or stereo");
  // The channel check comes first, so this remainder never divides by zero.
  BV_FUZZ_CHECK(!clip->samples.empty() && clip->samples.size() % clip->channels == 0, "whole frames");
  // Counted across both channels at two bytes each: 100 input bytes allow at most 50 samples.
  BV_FUZZ_CHECK(clip->samples.size() * 2 <= size, "no more samples than bytes");
  return 0;
}
