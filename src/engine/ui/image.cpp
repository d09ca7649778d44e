// Image store and PNG files through the shared PNG codec.
#include "engine/ui/image.h"

#include <cstdio>
#include <cstring>

#include "engine/png/png.h"

namespace brunvalder::engine::ui {

// Keeps RGBA images in memory under small numeric handles and moves them to and from PNG files.
// Images maps a path to a handle once, and later access goes through the handle. A revision per
// entry tells users such as the renderer's texture cache when the pixels changed.
ImageData ImageData::filled(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  ImageData d;
  d.width = w;
  d.height = h;
  // Widening before multiplying matters: 65536 x 65536 in 32 bits would wrap to 0.
  d.rgba.resize(size_t(w) * h * 4);
  for (size_t i = 0; i < d.rgba.size(); i += 4) {
    d.rgba[i] = r;
    d.rgba[i + 1] = g;
    d.rgba[i + 2] = b;
    d.rgba[i + 3] = a;
  }
  return d;
}

// On failure, out is left as it was.
bool read_png(const std::filesystem::path& path, ImageData& out, std::string& error) {
  auto img = engine::read_png(path.string(), &error);
  if (!img) return false;
  out.width = img->width;
  out.height = img->height;
  out.rgba = std::move(img->rgba);
  return true;
}

bool write_png(const std::filesystem::path& path, const ImageData& image, std::string& error) {
  if (!image.valid()) {
    error = path.string() + ": no image to write";
    return false;
  }
  // The codec returns an error text, and an empty one means success.
  error = engine::write_png(path.string(), image.width, image.height, image.rgba.data());
  return error.empty();
}

Images::Images(std::filesystem::path asset_root) : root_(std::move(asset_root)) {}

// Handles are the index plus one, leaving 0 for no image. An invalid image still takes a slot with
// empty data, so get returns null until set fills it.
ImageHandle Images::add(ImageData image) {
  Entry e;
  if (image.valid()) e.data = std::move(image);
  entries_.push_back(std::move(e));
  return ImageHandle{static_cast<uint32_t>(entries_.size())};
}

ImageHandle Images::load(std::string_view path) {
  const std::string key(path);
  if (auto it = by_path_.find(key); it != by_path_.end()) return ImageHandle{it->second};
  ImageData data;
  std::string err;
  const std::filesystem::path full = root_.empty() ? std::filesystem::path(key) : root_ / key;
  if (!read_png(full, data, err)) {
    std::fprintf(stderr, "ui: image %s skipped: %s\n", key.c_str(), err.c_str());
    data = {};
  }
  const ImageHandle h = add(std::move(data));
  // Failed loads are remembered too, so the file is not retried and the message is printed once
  // per path.
  by_path_.emplace(key, h.id);
  return h;
}

bool Images::set(ImageHandle h, ImageData image) {
  if (h.id == 0 || h.id > entries_.size() || !image.valid()) return false;
  Entry& e = entries_[h.id - 1];
  e.data = std::move(image);
  // The new revision is what makes the renderer upload the pixels again.
  ++e.revision;
  return true;
}

// Changes made through this pointer do not raise the revision, so call touch afterwards.
ImageData* Images::get_mut(ImageHandle h) {
  if (h.id == 0 || h.id > entries_.size()) return nullptr;
  return &entries_[h.id - 1].data;
}

void Images::touch(ImageHandle h) {
  if (h.id != 0 && h.id <= entries_.size()) ++entries_[h.id - 1].revision;
}

const ImageData* Images::get(ImageHandle h) const {
  if (h.id == 0 || h.id > entries_.size()) return nullptr;
  const ImageData& d = entries_[h.id - 1].data;
  return d.valid() ? &d : nullptr;
}

uint64_t Images::revision(ImageHandle h) const {
  if (h.id == 0 || h.id > entries_.size()) return 0;
  return entries_[h.id - 1].revision;
}

}  // namespace brunvalder::engine::ui
