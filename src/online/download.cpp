// The download of a release: into a ".part" file, hashed while it arrives,
// renamed only when the SHA-256 digest matches.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "online/online.h"
#include "util/atomic_file.h"
#include "util/error_text.h"
#include "util/numeric.h"
#include "web/digest.h"
#include "web/web.h"

namespace brunvalder::online {

namespace {



// Writes the body into the temporary file and the digest.
class PartFile final : public web::BodySink {
 public:
  PartFile(const DownloadJob& job, std::filesystem::path temp) : job_(job), temp_(std::move(temp)) {
    allowance_ = job.max_bytes;
  }
  ~PartFile() override { close(); }

  bool begin(const web::ReplyHead& head) override {
    total_ = job_.release.size;
    if (head.content_length)
      if (auto n = parse_plus_u64(*head.content_length)) total_ = *n;
    if (total_ == 0) total_ = 1;
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      error = system_error_text(errno);
      return false;
    }
    return true;
  }

  bool data(std::string_view bytes) override {
    const std::string_view take = bytes.substr(0, static_cast<size_t>(std::min<uint64_t>(bytes.size(), allowance_)));
    allowance_ -= take.size();
    hash.update(take);
    if (!write_all(fd_, take)) {
      error = system_error_text(errno);
      return false;
    }
    received_ += take.size();
    const uint64_t p = received_ >= total_ ? 1000 : received_ * 1000 / total_;
    job_.progress->store(static_cast<uint32_t>(std::min<uint64_t>(p, 1000)), std::memory_order_relaxed);
    return allowance_ > 0;  // the cap reached: the rest is not read
  }

  bool opened() const { return fd_ >= 0; }
  // Flushes to disk and closes; an error text when that failed.
  std::optional<std::string> finish() {
    if (fd_ < 0) return std::nullopt;
    std::optional<std::string> failed;
    if (::fsync(fd_) != 0) failed = system_error_text(errno);
    if (::close(fd_) != 0 && !failed) failed = system_error_text(errno);
    fd_ = -1;
    return failed;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  web::Sha256 hash;
  std::optional<std::string> error;  // why the sink ended the transfer

 private:
  const DownloadJob& job_;
  std::filesystem::path temp_;
  uint64_t allowance_ = 0, total_ = 1, received_ = 0;
  int fd_ = -1;
};

DownloadResult run(const DownloadJob& job) {
  std::error_code ec;
  std::filesystem::create_directories(job.folder, ec);
  if (ec) return DownloadFailed{system_error_text(ec)};
  const std::filesystem::path final_path = job.folder / job.release.file;
  const std::filesystem::path temp_path = job.folder / (job.release.file + ".part");

  web::HttpAgent agent(job.limits);
  PartFile part(job, temp_path);
  const web::StreamResult s =
      agent.stream(web::HttpRequest::get(web::server_base_url() + "/updates/" + job.release.file), part);
  // A body shorter than its announced length is judged by its digest like any other.
  if (s.end == web::StreamEnd::Failed && !s.failure->cut_short)
    return DownloadFailed{s.failure->text};  // a part file keeps its bytes
  if (part.error) return DownloadFailed{*part.error};
  if (auto failed = part.finish()) return DownloadFailed{*failed};

  if (part.hash.hex() != job.release.sha256) {
    std::filesystem::remove(temp_path, ec);
    return DownloadFailed{std::string(kChecksumMismatch)};
  }
  std::filesystem::remove(final_path, ec);
  std::filesystem::rename(temp_path, final_path, ec);
  if (ec) return DownloadFailed{system_error_text(ec)};
  return DownloadDone{final_path};
}

}  // namespace

void download_update(Sender<DownloadResult> tx, DownloadJob job) {
  if (!job.progress) job.progress = std::make_shared<std::atomic<uint32_t>>(0);
  tx.send(run(job));
}

}  // namespace brunvalder::online
