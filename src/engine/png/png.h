// PNG files of 8-bit RGBA pixels (screenshots, interface images, test pictures).
// Headless: used by the window layer and the interface layer alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brunvalder::engine {

struct PngImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the top, 4 bytes a pixel
};

// Writes through a temporary file in the same folder that is renamed into
// place, so a failed write never leaves a truncated picture. Returns an empty
// string on success, else the reason.
std::string write_png(const std::string& path, uint32_t width, uint32_t height,
                      const uint8_t* rgba);

// Pictures larger than this are refused before any pixel memory is taken
// ("Bild zu groß"): far above any game asset or screenshot.
inline constexpr uint32_t kMaxPngSide = 8192;
inline constexpr uint64_t kMaxPngPixels = uint64_t{4096} * 4096;
inline constexpr uint64_t kMaxPngFileBytes = uint64_t{128} << 20;

// Reads any 8-bit or 16-bit PNG as RGBA8. nullopt with `error` set on failure
// ("<path>: <reason>"). Only regular files up to kMaxPngFileBytes are read.
std::optional<PngImage> read_png(const std::string& path, std::string* error = nullptr);
// The same from bytes in memory; `name` (may be empty) leads the error text.
std::optional<PngImage> decode_png(std::string_view bytes, std::string* error = nullptr,
                                   const std::string& name = {});

}  // namespace brunvalder::engine
