// Asset stores with reference-counted handles (meshes, images, materials).
//
// Invariants:
// - An asset lives while at least one Handle to it exists; the last handle
//   going releases it at once. The store never holds a handle itself, so a
//   store only keeps what somebody uses.
// - Every asset gets a unique, increasing id (never reused within the run);
//   the renderer keys its GPU copies by id and learns released ids from
//   take_released().
// - get_mut() bumps the asset's version, which makes the renderer upload it
//   again (a changed fog or minimap image, a recoloured material).
// - A handle may outlive its store; the store's bookkeeping is shared.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace brunvalder::engine::render {

namespace detail {

// Bookkeeping shared by a store and the assets it made.
struct AssetBook {
  std::mutex mutex;
  uint64_t next_id = 1;
  size_t live = 0;
  std::vector<uint64_t> released;
};

template <class T>
struct AssetCell {
  AssetCell(uint64_t i, T v, std::shared_ptr<AssetBook> b)
      : id(i), value(std::move(v)), book(std::move(b)) {}
  AssetCell(const AssetCell&) = delete;
  AssetCell& operator=(const AssetCell&) = delete;
  ~AssetCell() {
    std::lock_guard lock(book->mutex);
    --book->live;
    book->released.push_back(id);
  }
  const uint64_t id;
  uint64_t version = 1;
  T value;
  std::shared_ptr<AssetBook> book;
};

}  // namespace detail

// A strong reference to an asset, or empty. Copying shares the asset.
template <class T>
class Handle {
 public:
  Handle() = default;
  bool valid() const { return cell_ != nullptr; }
  explicit operator bool() const { return valid(); }
  // 0 for an empty handle.
  uint64_t id() const { return cell_ ? cell_->id : 0; }
  // Changes whenever the asset was taken for writing.
  uint64_t version() const { return cell_ ? cell_->version : 0; }
  // Number of handles sharing the asset (0 for an empty handle).
  long use_count() const { return cell_.use_count(); }
  void reset() { cell_.reset(); }
  friend bool operator==(const Handle& a, const Handle& b) { return a.cell_ == b.cell_; }

  // Read access without the store (the asset is alive while the handle is).
  const T* get() const { return cell_ ? &cell_->value : nullptr; }

 private:
  template <class U>
  friend class Assets;
  explicit Handle(std::shared_ptr<detail::AssetCell<T>> c) : cell_(std::move(c)) {}
  std::shared_ptr<detail::AssetCell<T>> cell_;
};

template <class T>
class Assets {
 public:
  Assets() : book_(std::make_shared<detail::AssetBook>()) {}
  Assets(Assets&&) noexcept = default;
  Assets& operator=(Assets&&) noexcept = default;

  Handle<T> add(T value) {
    uint64_t id;
    {
      std::lock_guard lock(book_->mutex);
      id = book_->next_id++;
      ++book_->live;
    }
    return Handle<T>(std::make_shared<detail::AssetCell<T>>(id, std::move(value), book_));
  }
  // nullptr for an empty handle.
  const T* get(const Handle<T>& h) const { return h.get(); }
  // Write access; the renderer picks the change up before the next draw.
  T* get_mut(const Handle<T>& h) {
    if (!h.cell_) return nullptr;
    ++h.cell_->version;
    return &h.cell_->value;
  }
  // Assets alive now.
  size_t len() const {
    std::lock_guard lock(book_->mutex);
    return book_->live;
  }
  // Ids released since the last call.
  std::vector<uint64_t> take_released() {
    std::lock_guard lock(book_->mutex);
    return std::exchange(book_->released, {});
  }

 private:
  std::shared_ptr<detail::AssetBook> book_;
};

}  // namespace brunvalder::engine::render
