// The interface's image store: RGBA8 images (sRGB, straight alpha, rows from
// the top) loaded from PNG files under the asset root or made from CPU buffers,
// and replaceable at run time. Renderers re-upload an image when its revision
// changes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/components.h"

namespace brunvalder::engine::ui {

struct ImageData {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  static ImageData filled(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  bool valid() const { return width > 0 && height > 0 && rgba.size() == size_t(width) * height * 4; }
};

// PNG files. Errors come back as text naming the file and the fault.
bool read_png(const std::filesystem::path& path, ImageData& out, std::string& error);
bool write_png(const std::filesystem::path& path, const ImageData& image, std::string& error);

class Images {
 public:
  explicit Images(std::filesystem::path asset_root = {});

  // A new image from pixels (an invalid buffer gives an empty image).
  ImageHandle add(ImageData image);
  // A PNG under the asset root; the same path gives the same handle. A missing
  // or broken file is reported once and the image stays empty.
  ImageHandle load(std::string_view path);
  // Replaces the pixels (the size may change). False for an unknown handle or
  // an invalid buffer, which leaves the image as it was.
  bool set(ImageHandle h, ImageData image);
  // Pixels for in-place edits; call `touch` afterwards so renderers re-upload.
  ImageData* get_mut(ImageHandle h);
  void touch(ImageHandle h);

  const ImageData* get(ImageHandle h) const;  // nullptr for the default image or unknown handles
  uint64_t revision(ImageHandle h) const;     // 0 for unknown handles
  size_t count() const { return entries_.size(); }

 private:
  struct Entry {
    ImageData data;
    uint64_t revision = 1;
  };
  std::filesystem::path root_;
  std::vector<Entry> entries_;  // handle id - 1
  std::map<std::string, uint32_t> by_path_;
};

}  // namespace brunvalder::engine::ui
