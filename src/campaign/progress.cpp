// The progress file "kampagne.txt": which missions the player has won, the
// unlock rule, and the writer that never throws away progress it could not read.
#include <cerrno>
#include <system_error>

#include "campaign/campaign.h"
#include "settings/paths.h"
#include "util/atomic_file.h"
#include "util/log.h"
#include "util/utf8.h"

namespace brunvalder::campaign {

namespace fs = std::filesystem;

namespace {

// Far above any real progress file; a bigger file is not ours and is left alone.
constexpr uintmax_t kMaxProgressBytes = 1u << 20;

ProgressFile failed(std::string error) {
  ProgressFile f;
  f.state = ProgressRead::Failed;
  f.error = std::move(error);
  return f;
}

}  // namespace

CompletedSet parse_progress(std::string_view text) {
  CompletedSet out;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    const std::string_view line = utf8::trim(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    // A line that is not UTF-8 names no mission; the others still count.
    if (line.empty() || line.front() == '#' || !utf8::valid(line)) continue;
    out.emplace(line);
  }
  return out;
}

namespace {

// An id the file format can hold as one line that reads back unchanged.
bool storable_id(std::string_view id) {
  return utf8::valid(id) && !id.empty() && utf8::trim(id) == id && id.front() != '#' &&
         id.find_first_of("\r\n") == std::string_view::npos;
}

ProgressSave save_failed(const fs::path& path, const std::string& reason) {
  log_warn(kLogTarget, "Kampagnenfortschritt nicht gespeichert (" + path.string() + "): " + reason);
  return {SaveOutcome::Failed, "Fortschritt nicht gespeichert: " + reason};
}

}  // namespace

ProgressFile read_progress_file(const fs::path& path) {
  std::string error;
  int code = 0;
  const std::optional<std::string> bytes = read_user_file(path, kMaxProgressBytes, &error, &code);
  if (!bytes) {
    // Nothing there (a dangling link included): nothing to keep.
    if (code == ENOENT) return {};
    return failed(error);
  }
  if (!utf8::valid(*bytes)) {
    // Never rewritten, but every valid line still counts.
    ProgressFile f = failed("kein gültiges UTF-8");
    f.completed = parse_progress(*bytes);
    return f;
  }
  ProgressFile f;
  f.state = ProgressRead::Read;
  f.completed = parse_progress(*bytes);
  return f;
}

CompletedSet load_campaign_progress(const fs::path& path) {
  return read_progress_file(path).completed;
}

CompletedSet load_campaign_progress() { return load_campaign_progress(settings::campaign_progress_path()); }

std::string progress_text(const CompletedSet& completed) {
  // std::set<std::string> orders by char_traits<char>::compare, which compares
  // as unsigned char: ascending byte order.
  std::string out(kProgressHeader);
  out += '\n';
  for (const std::string& id : completed) {
    out += id;
    out += '\n';
  }
  return out;
}

bool mission_unlocked(const Campaign& c, uint64_t index, const CompletedSet& completed) {
  if (index == 0) return true;
  return completed.contains(mission_id(c.key, index));
}

std::optional<uint64_t> next_open_mission(const Campaign& c, const CompletedSet& completed) {
  for (uint64_t i = 0; i < c.missions.size(); ++i) {
    if (mission_unlocked(c, i, completed) && !completed.contains(mission_id(c.key, c.missions[i].number)))
      return i;
  }
  return std::nullopt;
}

ProgressSave record_mission_won(std::string_view id, const fs::path& path) {
  if (!storable_id(id)) return save_failed(path, "ungültige Missionskennung");
  ProgressFile file = read_progress_file(path);
  if (file.state == ProgressRead::Failed)
    return save_failed(path, "kampagne.txt ist nicht lesbar (" + file.error + ")");
  if (!file.completed.emplace(id).second) return {SaveOutcome::AlreadyKnown, {}};
  if (path.has_parent_path()) {
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
  }
  std::string error;
  if (!write_file_atomic(path, progress_text(file.completed), &error)) return save_failed(path, error);
  return {SaveOutcome::Saved, {}};
}

ProgressSave record_mission_won(std::string_view id) {
  return record_mission_won(id, settings::campaign_progress_path());
}

}  // namespace brunvalder::campaign
