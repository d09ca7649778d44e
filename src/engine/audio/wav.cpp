// RIFF/WAVE reading: every chunk length is checked against the bytes present.
#include <cstring>
#include <fstream>

#include "engine/audio/audio.h"

namespace brunvalder::engine::audio {

namespace {

constexpr uint64_t kMaxFileBytes = 256ull << 20;

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

}  // namespace

std::optional<Clip> decode_wav(std::span<const uint8_t> b, std::string& error) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  bool have_fmt = false;
  uint16_t format = 0, channels = 0, bits = 0, block_align = 0;
  uint32_t rate = 0;
  const uint8_t* data = nullptr;
  size_t data_len = 0;

  // The chunks end where the RIFF size says: anything after it (an ID3 tag,
  // say) is not ours. A size beyond the file (a streamed file's placeholder)
  // or too small to hold "WAVE" means the file's end.
  const uint64_t riff_end = uint64_t{le32(b.data() + 4)} + 8;
  const size_t end = riff_end >= 12 && riff_end < b.size() ? static_cast<size_t>(riff_end) : b.size();

  size_t pos = 12;
  while (pos + 8 <= end) {
    const uint8_t* h = b.data() + pos;
    uint32_t len = le32(h + 4);
    const size_t body = pos + 8;
    if (len > end - body) {
      // A streamed file's data chunk carries a placeholder length: take the
      // samples that are there.
      if (std::memcmp(h, "data", 4) == 0 && !data) {
        len = static_cast<uint32_t>(end - body);
      } else {
        error = "chunk '" + std::string(reinterpret_cast<const char*>(h), 4) + "' runs past the end of the file";
        return std::nullopt;
      }
    }
    if (std::memcmp(h, "fmt ", 4) == 0) {
      if (len < 16) {
        error = "fmt chunk too short";
        return std::nullopt;
      }
      const uint8_t* f = b.data() + body;
      format = le16(f);
      channels = le16(f + 2);
      rate = le32(f + 4);
      block_align = le16(f + 12);
      bits = le16(f + 14);
      if (format == 0xFFFE) {  // extensible: the sub-format's first two bytes are the real tag
        if (len < 40) {
          error = "extensible fmt chunk too short";
          return std::nullopt;
        }
        format = le16(f + 24);
      }
      have_fmt = true;
    } else if (std::memcmp(h, "data", 4) == 0 && !data) {
      data = b.data() + body;
      data_len = len;
    }
    pos = body + len + (len & 1u);  // chunks are padded to even lengths
  }
  if (!have_fmt) {
    error = "no fmt chunk";
    return std::nullopt;
  }
  if (format != 1) {
    error = "unsupported sample format " + std::to_string(format) + " (only PCM)";
    return std::nullopt;
  }
  if (bits != 16) {
    error = "unsupported sample size of " + std::to_string(bits) + " bits (only 16)";
    return std::nullopt;
  }
  if (channels != 1 && channels != 2) {
    error = "unsupported channel count " + std::to_string(channels) + " (only mono or stereo)";
    return std::nullopt;
  }
  if (rate < 1000 || rate > 384000) {
    error = "unsupported sample rate " + std::to_string(rate);
    return std::nullopt;
  }
  if (block_align != channels * 2) {
    error = "inconsistent block alignment";
    return std::nullopt;
  }
  if (!data) {
    error = "no data chunk";
    return std::nullopt;
  }
  const size_t frames = data_len / block_align;  // a trailing partial frame is dropped
  if (frames == 0) {
    error = "no samples";
    return std::nullopt;
  }
  Clip c;
  c.sample_rate = rate;
  c.channels = channels;
  c.samples.resize(frames * channels);
  for (size_t i = 0; i < c.samples.size(); ++i) c.samples[i] = int16_t(le16(data + 2 * i));
  return c;
}

std::optional<Clip> load_wav(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = path.string() + ": " + ec.message();
    return std::nullopt;
  }
  if (size > kMaxFileBytes) {
    error = path.string() + ": file too large";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(size);
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
    error = path.string() + ": cannot be read";
    return std::nullopt;
  }
  auto clip = decode_wav(bytes, error);
  if (!clip) error = path.string() + ": " + error;
  return clip;
}

}  // namespace brunvalder::engine::audio
