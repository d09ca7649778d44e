// The folder scan, file reading and the report of `import_models`.
#include "stl/import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "stl/model_files.h"
#include "stl/names.h"
#include "util/error_text.h"
#include "util/utf8.h"

namespace brunvalder::stl {

namespace fs = std::filesystem;

namespace {

constexpr size_t kReadChunk = size_t{1} << 20;


// Closes the descriptor on every path out.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Appends bytes until `limit` bytes are held or the file ends; buffers grow
// only as bytes arrive. Returns the errno of a failed read, else 0.
int read_until(int fd, std::vector<uint8_t>& buf, uint64_t limit) {
  while (buf.size() < limit) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(limit - buf.size(), kReadChunk));
    const size_t old = buf.size();
    buf.resize(old + want);
    const ssize_t got = ::read(fd, buf.data() + old, want);
    if (got < 0) {
      buf.resize(old);
      if (errno == EINTR) continue;
      if (errno == EAGAIN) return 0;  // a pipe without data: nothing more to read
      return errno;
    }
    buf.resize(old + static_cast<size_t>(got));
    if (got == 0) return 0;
  }
  return 0;
}

// The lower-case form used to match file names. Beyond the letter table of
// util, only the Kelvin sign lower-cases into ASCII ('k'), so it alone is added.
std::string lower_name(std::string_view text) {
  std::u32string cps = utf8::decode(text);
  for (char32_t& c : cps) c = c == U'\u212A' ? U'k' : utf8::to_lower(c);
  return utf8::encode(cps);
}

std::string join(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += items[i];
  }
  return out;
}

}  // namespace

std::string dropped_triangles(size_t n) {
  return std::to_string(n) + " Dreieck(e) mit ungültigen Zahlen ausgelassen";
}

bool has_stl_extension(std::string_view name) {
  if (name == "..") return false;
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view ext = name.substr(dot + 1);
  if (ext.size() != 3) return false;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return lower(ext[0]) == 's' && lower(ext[1]) == 't' && lower(ext[2]) == 'l';
}

std::optional<fs::path> next_stl_file(fs::directory_iterator& it) {
  while (it != fs::directory_iterator()) {
    const fs::path p = it->path();
    std::error_code ec;
    it.increment(ec);
    if (ec) it = fs::directory_iterator();  // an unreadable listing ends here
    if (has_stl_extension(p.filename().native())) return p;
  }
  return std::nullopt;
}

util::Result<ParsedStl> read_stl_file(const fs::path& path) {
  using Parsed = util::Result<ParsedStl>;
  // Non-blocking, so a pipe in the folder cannot stall the frame.
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (f.fd < 0) return Parsed::fail(system_error_text(errno));
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) return Parsed::fail(system_error_text(errno));

  std::vector<uint8_t> bytes;
  if (int e = read_until(f.fd, bytes, kHeaderBytes)) return Parsed::fail(system_error_text(e));
  const uint64_t reported = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  const uint64_t size = bytes.size() < kHeaderBytes ? bytes.size() : std::max<uint64_t>(reported, kHeaderBytes);

  // Decide from size and head before reading the body, so a count that the
  // file cannot hold is rejected before any allocation.
  uint64_t limit = 0;
  switch (stl_kind(bytes, size)) {
    case StlKind::TooShort:
      return parse_stl(bytes);
    case StlKind::Binary:
      if (auto error = binary_count_error(bytes, size)) return Parsed::fail(std::move(*error));
      limit = kHeaderBytes + kTriangleBytes * uint64_t{stl_count(bytes)};  // trailing bytes are ignored
      break;
    case StlKind::Ascii:
      if (size > kMaxTextFileBytes) return Parsed::fail(std::string(kTooLarge));
      limit = kMaxTextFileBytes + 1;
      break;
  }
  // The whole file in one block: growing by doubling could take twice its size.
  bytes.reserve(static_cast<size_t>(std::min(size, limit)));
  if (int e = read_until(f.fd, bytes, limit)) return Parsed::fail(system_error_text(e));
  if (bytes.size() > kMaxTextFileBytes) return Parsed::fail(std::string(kTooLarge));
  return parse_stl(bytes);
}

ImportResult import_models_from(const fs::path& import_dir) {
  ImportResult result;
  std::error_code ec;
  fs::directory_iterator it(import_dir, ec);
  if (ec) {
    result.report = "Importordner leer: " + import_dir.string();
    return result;
  }
  std::vector<fs::path> paths;
  while (auto p = next_stl_file(it)) paths.push_back(std::move(*p));
  std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) {
    return a.filename().native() < b.filename().native();  // byte order
  });

  std::vector<std::string> imported, skipped;
  for (const fs::path& path : paths) {
    const std::string name = utf8::encode(utf8::decode(path.filename().native()));
    const std::string lower = lower_name(name);
    std::optional<geom::ModelKey> key;
    for (uint8_t f = 0; f < detail::kFactionCount && !key; ++f)
      for (uint8_t k = 0; k < detail::kKindCount && !key; ++k)
        if (lower == model_file_name(f, k)) key = geom::ModelKey{f, k};
    if (!key) {
      skipped.push_back(name + " (unbekannter Name)");
      continue;
    }
    util::Result<ParsedStl> parsed = read_stl_file(path);
    if (!parsed) {
      skipped.push_back(name + " (" + parsed.error + ")");
      continue;
    }
    ParsedStl& file = *parsed;
    map_colours(file.triangles, key->faction);
    std::string entry = std::string(detail::faction_display_name(key->faction)) + " " +
                        std::string(detail::unit_name(key->faction, key->kind));
    if (file.dropped > 0) entry += " (" + dropped_triangles(file.dropped) + ")";
    imported.push_back(std::move(entry));
    result.imports[*key] = std::move(file.triangles);
  }

  if (!imported.empty())
    result.report = std::to_string(imported.size()) + " Modell(e) importiert: " + join(imported);
  else
    result.report = "Keine Modelle importiert.";
  if (!skipped.empty()) result.report += "\nÜbersprungen: " + join(skipped);
  return result;
}

ImportResult import_models(const fs::path& settings_file) {
  return import_models_from(models_import_dir(settings_file));
}

ImportResult import_models() { return import_models(fallback_settings_path()); }

}  // namespace brunvalder::stl
