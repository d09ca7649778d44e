// ui_pictures ASSETS_DIR [--fonts ROOT] [--check]: draws the menu card's
// pictures (the logo and the four drifting pictures) into ASSETS_DIR/ui/ as
// PNG files. The lettering uses ROOT/fonts/DejaVuSans-Bold.ttf (ROOT is
// ASSETS_DIR unless given). With --check it reads every file back and exits
// non-zero unless each has its size and a visible, partly transparent picture.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/png/png.h"
#include "pictures.h"

namespace fs = std::filesystem;
using namespace brunvalder;

namespace {

bool check(const fs::path& file, const pictures::Picture& drawn) {
  std::string error;
  const auto read = engine::read_png(file.string(), &error);
  if (!read) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  size_t opaque = 0, clear = 0;
  for (size_t i = 3; i < read->rgba.size(); i += 4) {
    opaque += read->rgba[i] == 255;
    clear += read->rgba[i] == 0;
  }
  const size_t pixels = size_t(read->width) * read->height;
  const bool ok = read->width == drawn.width && read->height == drawn.height && read->rgba == drawn.rgba &&
                  opaque > pixels / 8 && clear > pixels / 8;
  if (!ok)
    std::fprintf(stderr, "%s: %ux%u, %zu opaque and %zu clear pixels\n", file.c_str(), read->width,
                 read->height, opaque, clear);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ui_pictures ASSETS_DIR [--fonts ROOT] [--check]\n");
    return 2;
  }
  const fs::path assets = argv[1];
  fs::path font_root = assets;
  bool verify = false;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--check")
      verify = true;
    else if (a == "--fonts" && i + 1 < argc)
      font_root = argv[++i];
  }
  engine::ui::Fonts fonts(font_root);
  const engine::ui::FontHandle bold = fonts.load("fonts/DejaVuSans-Bold.ttf");
  if (!fonts.loaded(bold)) {
    std::fprintf(stderr, "ui_pictures: %s has no fonts/DejaVuSans-Bold.ttf\n", font_root.c_str());
    return 1;
  }
  std::vector<pictures::Picture> all = {pictures::draw_logo(fonts, bold)};
  for (int i = 0; i < 4; ++i) all.push_back(pictures::draw_pommes(i));

  std::error_code ec;
  fs::create_directories(assets / "ui", ec);
  bool ok = true;
  for (const auto& p : all) {
    const fs::path file = assets / p.path;
    const std::string error = engine::write_png(file.string(), p.width, p.height, p.rgba.data());
    if (!error.empty()) {
      std::fprintf(stderr, "ui_pictures: %s\n", error.c_str());
      ok = false;
    } else if (verify) {
      ok = check(file, p) && ok;
    }
  }
  return ok ? 0 : 1;
}
