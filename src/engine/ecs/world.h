// The ECS world: resources (one value per type), entities with components,
// queries, deferred commands, a parent/child hierarchy and events.
//
// Invariants:
// - Queries visit entities in ascending entity index, so iteration is reproducible.
// - Queries iterate over a snapshot of matching entities: structural changes made
//   from inside a query callback are safe, but references handed to the callback
//   are only valid until the next structural change of that component type.
// - Deferred commands (World::commands) are applied by the schedule after each
//   system, so systems ordered after it see the changes in the same frame.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <numeric>
#include <utility>
#include <vector>

#include "util/check.h"

namespace brunvalder::ecs {

struct Entity {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;

  static constexpr Entity null() { return Entity{}; }
  constexpr bool is_null() const { return index == UINT32_MAX; }
  constexpr uint64_t bits() const { return (uint64_t(generation) << 32) | index; }
  friend constexpr bool operator==(Entity a, Entity b) {
    return a.index == b.index && a.generation == b.generation;
  }
  friend constexpr bool operator<(Entity a, Entity b) { return a.bits() < b.bits(); }
};

namespace detail {

inline size_t next_type_id() {
  static size_t counter = 0;
  return counter++;
}
template <class T>
size_t type_id() {
  static const size_t id = next_type_id();
  return id;
}

struct PoolBase {
  virtual ~PoolBase() = default;
  virtual void erase(uint32_t index) = 0;
  virtual bool contains(uint32_t index) const = 0;
};

// Sparse set: dense arrays of (entity index, value), sorted lazily.
//
// Removal moves the last element into the hole, and entities spawned into
// reused indices land behind larger ones; both mark the element as moved.
// The elements never marked stay in ascending order among themselves, so a
// sort with few moved elements takes them out, sorts just those and merges
// them back in one pass: a frame in which a few models come and go does not
// sort tens of thousands of elements.
template <class T>
class Pool final : public PoolBase {
 public:
  bool contains(uint32_t index) const override {
    return index < sparse_.size() && sparse_[index] != 0;
  }
  T* get(uint32_t index) {
    if (!contains(index)) return nullptr;
    return &data_[sparse_[index] - 1];
  }
  T& put(uint32_t index, T value) {
    if (index >= sparse_.size()) sparse_.resize(index + 1, 0);
    if (sparse_[index] != 0) {
      data_[sparse_[index] - 1] = std::move(value);
      return data_[sparse_[index] - 1];
    }
    // In order when above every element not marked moved (bound_ is at least their largest).
    const bool in_order = !has_bound_ || index > bound_;
    if (in_order) {
      bound_ = index;
      has_bound_ = true;
    } else {
      ++moved_count_;
      sorted_ = false;
    }
    dense_.push_back(index);
    data_.push_back(std::move(value));
    moved_.push_back(in_order ? 0 : 1);
    sparse_[index] = static_cast<uint32_t>(dense_.size());
    return data_.back();
  }
  void erase(uint32_t index) override {
    if (!contains(index)) return;
    const uint32_t pos = sparse_[index] - 1;
    const uint32_t last = static_cast<uint32_t>(dense_.size() - 1);
    moved_count_ -= moved_[pos];
    if (pos != last) {
      moved_count_ += 1 - moved_[last];
      dense_[pos] = dense_[last];
      data_[pos] = std::move(data_[last]);
      moved_[pos] = 1;
      sparse_[dense_[pos]] = pos + 1;
      sorted_ = false;
    }
    dense_.pop_back();
    data_.pop_back();
    moved_.pop_back();
    sparse_[index] = 0;
  }
  size_t size() const { return dense_.size(); }
  // Entity indices in ascending order.
  const std::vector<uint32_t>& indices() {
    if (!sorted_) sort();
    return dense_;
  }

 private:
  void sort() {
    if (moved_count_ * 8 <= dense_.size())
      merge_moved();
    else
      sort_all();
    for (uint32_t i = 0; i < dense_.size(); ++i) sparse_[dense_[i]] = i + 1;
    std::fill(moved_.begin(), moved_.end(), uint8_t{0});
    moved_count_ = 0;
    has_bound_ = !dense_.empty();
    bound_ = has_bound_ ? dense_.back() : 0;
    sorted_ = true;
  }

  // The moved elements out, the rest closed up, the moved ones sorted and merged back from the end.
  void merge_moved() {
    const auto n = static_cast<uint32_t>(dense_.size());
    side_index_.clear();
    side_data_.clear();
    uint32_t kept = 0;
    for (uint32_t i = 0; i < n; ++i) {
      if (moved_[i]) {
        side_index_.push_back(dense_[i]);
        side_data_.push_back(std::move(data_[i]));
      } else {
        if (kept != i) {
          dense_[kept] = dense_[i];
          data_[kept] = std::move(data_[i]);
        }
        ++kept;
      }
    }
    const auto k = static_cast<uint32_t>(side_index_.size());
    order_.resize(k);
    std::iota(order_.begin(), order_.end(), 0u);
    std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) { return side_index_[a] < side_index_[b]; });
    int64_t i = static_cast<int64_t>(kept) - 1, j = static_cast<int64_t>(k) - 1;
    for (int64_t out = static_cast<int64_t>(n) - 1; j >= 0; --out) {
      const uint32_t s = order_[static_cast<size_t>(j)];
      if (i >= 0 && dense_[static_cast<size_t>(i)] > side_index_[s]) {
        dense_[static_cast<size_t>(out)] = dense_[static_cast<size_t>(i)];
        data_[static_cast<size_t>(out)] = std::move(data_[static_cast<size_t>(i)]);
        --i;
      } else {
        dense_[static_cast<size_t>(out)] = side_index_[s];
        data_[static_cast<size_t>(out)] = std::move(side_data_[s]);
        --j;
      }
    }
    side_data_.clear();
  }

  // In place, through a permutation kept between calls: no allocation once
  // the pool has reached its size.
  void sort_all() {
    const auto n = static_cast<uint32_t>(dense_.size());
    order_.resize(n);
    std::iota(order_.begin(), order_.end(), 0u);
    std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) { return dense_[a] < dense_[b]; });
    // order_[k] is the old position of the element that belongs at k; walk each cycle once.
    for (uint32_t start = 0; start < n; ++start) {
      if (order_[start] == start) continue;
      T held = std::move(data_[start]);
      const uint32_t held_index = dense_[start];
      uint32_t at = start;
      for (;;) {
        const uint32_t from = order_[at];
        order_[at] = at;
        if (from == start) {
          data_[at] = std::move(held);
          dense_[at] = held_index;
          break;
        }
        data_[at] = std::move(data_[from]);
        dense_[at] = dense_[from];
        at = from;
      }
    }
  }

  std::vector<uint32_t> sparse_;
  std::vector<uint32_t> dense_;
  std::vector<T> data_;
  std::vector<uint8_t> moved_;  // per dense slot: 1 when out of place since the last sort
  size_t moved_count_ = 0;
  uint32_t bound_ = 0;          // at least the largest index not marked moved
  bool has_bound_ = false;
  // sort() scratch
  std::vector<uint32_t> order_, side_index_;
  std::vector<T> side_data_;
  bool sorted_ = true;
};

struct ResourceBase {
  virtual ~ResourceBase() = default;
};

// The loud end of World::resource: names the type ("brunvalder::GameRes")
// and the call's place, through the same path as a failed BV_CHECK.
[[noreturn]] void missing_resource(const std::type_info& type, const char* file, int line);
template <class T>
struct ResourceBox final : ResourceBase {
  explicit ResourceBox(T v) : value(std::move(v)) {}
  T value;
};

}  // namespace detail

// Hierarchy components, kept in step by World::set_parent and despawn_recursive.
struct Parent {
  Entity entity;
};
struct Children {
  std::vector<Entity> list;
};

class World;

namespace detail {

// Records of deferred commands, packed into blocks that are kept and reused:
// once the blocks have grown to a frame's needs, recording allocates nothing
// (a component that owns memory still copies it). Records never move.
class CommandArena {
 public:
  CommandArena() = default;
  CommandArena(const CommandArena&) = delete;
  CommandArena& operator=(const CommandArena&) = delete;
  ~CommandArena() { clear(); }

  // `command(world)` runs it.
  template <class P>
  void push(P command) {
    static_assert(alignof(P) <= kAlign, "command too strictly aligned");
    constexpr size_t need = round_up(sizeof(Record)) + round_up(sizeof(P));
    std::byte* at = reserve(need);
    new (at + round_up(sizeof(Record))) P(std::move(command));
    new (at) Record{need, [](void* p, World& w) { (*static_cast<P*>(p))(w); },
                    [](void* p) { static_cast<P*>(p)->~P(); }};
    ++count_;
  }
  bool empty() const { return count_ == 0; }
  // Runs every record in order, then drops them (the blocks stay), also when one throws.
  void run_all(World& w) {
    struct Drop {
      CommandArena& arena;
      ~Drop() { arena.clear(); }
    } drop{*this};
    for_each([&](Record& r, std::byte* command) { r.run(command, w); });
  }
  void clear() {
    for_each([](Record& r, std::byte* payload) { r.destroy(payload); });
    for (Block& b : blocks_) b.used = 0;
    current_ = 0;
    count_ = 0;
  }
  void swap(CommandArena& other) noexcept {
    blocks_.swap(other.blocks_);
    std::swap(current_, other.current_);
    std::swap(count_, other.count_);
  }

 private:
  static constexpr size_t kAlign = alignof(std::max_align_t);
  static_assert(kAlign <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks from new[] must hold any record");
  static constexpr size_t kBlockSize = 64 * 1024;
  static constexpr size_t round_up(size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }
  struct Record {
    size_t size = 0;  // header and command
    void (*run)(void*, World&) = nullptr;
    void (*destroy)(void*) = nullptr;
  };
  struct Block {
    std::unique_ptr<std::byte[]> bytes;
    size_t capacity = 0, used = 0;
  };
  std::byte* reserve(size_t n) {
    while (current_ < blocks_.size() && blocks_[current_].capacity - blocks_[current_].used < n) ++current_;
    if (current_ == blocks_.size()) {
      const size_t cap = std::max(kBlockSize, n);
      blocks_.push_back({std::unique_ptr<std::byte[]>(new std::byte[cap]), cap, 0});  // aligned to kAlign
    }
    Block& b = blocks_[current_];
    std::byte* at = b.bytes.get() + b.used;
    b.used += n;
    return at;
  }
  template <class F>
  void for_each(F&& f) {
    for (Block& b : blocks_)
      for (size_t off = 0; off < b.used;) {
        auto* r = reinterpret_cast<Record*>(b.bytes.get() + off);
        f(*r, b.bytes.get() + off + round_up(sizeof(Record)));
        off += r->size;
      }
  }

  std::vector<Block> blocks_;
  size_t current_ = 0;  // first block that may still have room
  size_t count_ = 0;
};

}  // namespace detail

// Deferred structural changes, applied in the order they were recorded.
class Commands {
 public:
  explicit Commands(World& w) : world_(w) {}
  // The entity exists at once (without components); its components arrive on apply.
  Entity spawn();
  template <class... C>
  Entity spawn_with(C... components);
  template <class C>
  void insert(Entity e, C component);
  template <class C>
  void remove(Entity e);
  void despawn(Entity e);
  void despawn_recursive(Entity e);
  void set_parent(Entity child, Entity parent);
  // Any change to the world, run on apply.
  void add(std::function<void(World&)> f) { queue_.push(std::move(f)); }

  bool empty() const { return queue_.empty(); }
  // Applies what was recorded so far; commands recorded meanwhile wait for the next call.
  void apply();

 private:
  World& world_;
  detail::CommandArena queue_, running_;
  bool applying_ = false;
};

// Double-buffered event queue, a resource of the world. Events live for two
// frame updates, so a reader that runs once per frame sees each event once.
template <class T>
class Events {
 public:
  void send(T e) { current_.push_back({next_id_++, std::move(e)}); }
  // Called once per frame by the application.
  void update() {
    previous_ = std::move(current_);
    current_.clear();
  }
  void clear() {
    previous_.clear();
    current_.clear();
  }
  // Visits events with id >= cursor in send order and moves the cursor past them.
  template <class F>
  void read(uint64_t& cursor, F&& f) const {
    for (const auto* buf : {&previous_, &current_})
      for (const auto& [id, ev] : *buf)
        if (id >= cursor) {
          f(ev);
          cursor = id + 1;
        }
  }
  std::vector<T> drain() {
    std::vector<T> out;
    for (auto* buf : {&previous_, &current_})
      for (auto& [id, ev] : *buf) out.push_back(std::move(ev));
    clear();
    return out;
  }

 private:
  std::vector<std::pair<uint64_t, T>> previous_, current_;
  uint64_t next_id_ = 0;
};

// A system's read position in one event queue (keep it as system state).
template <class T>
struct EventReader {
  uint64_t cursor = 0;
  template <class F>
  void read(const Events<T>& events, F&& f) {
    events.read(cursor, std::forward<F>(f));
  }
};

template <class... Ts>
class Query;

class World {
 public:
  World() : commands_(*this) {}
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- resources ---
  template <class T>
  T& insert_resource(T value) {
    auto& slot = resources_[std::type_index(typeid(T))];
    slot = std::make_unique<detail::ResourceBox<T>>(std::move(value));
    return static_cast<detail::ResourceBox<T>*>(slot.get())->value;
  }
  template <class T>
  T* try_resource() {
    auto it = resources_.find(std::type_index(typeid(T)));
    if (it == resources_.end()) return nullptr;
    return &static_cast<detail::ResourceBox<T>*>(it->second.get())->value;
  }
  // A resource that must be there (set up at start-up): its absence is a
  // wiring bug, which aborts with the type's name and the caller's place.
  // Where absence is a normal state, use try_resource.
  template <class T>
  T& resource(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    T* r = try_resource<T>();
    if (!r) detail::missing_resource(typeid(T), file, line);
    return *r;
  }
  template <class T>
  bool has_resource() {
    return try_resource<T>() != nullptr;
  }
  template <class T>
  void remove_resource() {
    resources_.erase(std::type_index(typeid(T)));
  }

  // --- events ---
  // Registers Events<T> as a resource that the application updates every frame.
  template <class T>
  Events<T>& add_event() {
    if (auto* e = try_resource<Events<T>>()) return *e;
    event_updaters_.push_back([](World& w) { w.resource<Events<T>>().update(); });
    return insert_resource(Events<T>{});
  }
  template <class T>
  void send_event(T e) {
    resource<Events<T>>().send(std::move(e));
  }
  void update_events() {
    for (auto& f : event_updaters_) f(*this);
  }

  // --- entities ---
  Entity spawn() {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(generations_.size());
      generations_.push_back(0);
      alive_.push_back(false);
    }
    alive_[index] = true;
    ++alive_count_;
    return Entity{index, generations_[index]};
  }
  template <class... C>
  Entity spawn_with(C... components) {
    Entity e = spawn();
    (insert(e, std::move(components)), ...);
    return e;
  }
  bool alive(Entity e) const {
    return !e.is_null() && e.index < alive_.size() && alive_[e.index] &&
           generations_[e.index] == e.generation;
  }
  size_t entity_count() const { return alive_count_; }

  // Removes the entity and its components; unlinks it from its parent.
  void despawn(Entity e) {
    if (!alive(e)) return;
    if (auto* p = get<Parent>(e)) {
      if (auto* ch = get<Children>(p->entity)) {
        auto& l = ch->list;
        l.erase(std::remove(l.begin(), l.end(), e), l.end());
      }
    }
    if (auto* ch = get<Children>(e)) {
      for (Entity c : ch->list)
        if (alive(c)) pool<Parent>().erase(c.index);
    }
    for (auto& p : pools_)
      if (p) p->erase(e.index);
    alive_[e.index] = false;
    ++generations_[e.index];
    free_.push_back(e.index);
    --alive_count_;
  }
  // Removes the entity and all its descendants.
  void despawn_recursive(Entity e) {
    if (!alive(e)) return;
    auto& stack = borrow_entity_list();
    auto& order = borrow_entity_list();
    stack.push_back(e);
    while (!stack.empty()) {
      Entity x = stack.back();
      stack.pop_back();
      if (!alive(x)) continue;
      order.push_back(x);
      if (auto* ch = get<Children>(x))
        for (Entity c : ch->list) stack.push_back(c);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) despawn(*it);
    release_entity_list();
    release_entity_list();
  }
  void despawn_descendants(Entity e) {
    if (auto* ch = get<Children>(e)) {
      auto list = ch->list;
      for (Entity c : list) despawn_recursive(c);
    }
  }
  // Makes child a child of parent (appended last), detaching it from an old parent.
  void set_parent(Entity child, Entity parent) {
    if (!alive(child) || !alive(parent) || child == parent) return;
    if (auto* old = get<Parent>(child)) {
      if (old->entity == parent) return;
      if (auto* ch = get<Children>(old->entity)) {
        auto& l = ch->list;
        l.erase(std::remove(l.begin(), l.end(), child), l.end());
      }
    }
    insert(child, Parent{parent});
    if (auto* ch = get<Children>(parent))
      ch->list.push_back(child);
    else
      insert(parent, Children{{child}});
  }

  // --- components ---
  template <class C>
  C& insert(Entity e, C component) {
    BV_CHECK(alive(e), "insert on a dead entity");
    return pool<C>().put(e.index, std::move(component));
  }
  template <class C>
  void remove(Entity e) {
    if (alive(e)) pool<C>().erase(e.index);
  }
  template <class C>
  C* get(Entity e) {
    if (!alive(e)) return nullptr;
    return pool<C>().get(e.index);
  }
  template <class C>
  bool has(Entity e) {
    return alive(e) && pool<C>().contains(e.index);
  }
  // The live entity handle for an index (for pools, which store indices).
  Entity entity_at(uint32_t index) const {
    BV_CHECK(index < generations_.size(), "entity index of an entity never spawned");
    return Entity{index, generations_[index]};
  }

  // --- queries ---
  template <class... Ts>
  Query<Ts...> query() {
    return Query<Ts...>(*this);
  }
  // Calls f(Entity, Ts&...) for every entity holding all Ts, in entity order.
  template <class... Ts, class F>
  void each(F&& f) {
    query<Ts...>().each(std::forward<F>(f));
  }

  // --- deferred commands ---
  Commands& commands() { return commands_; }
  void apply_commands() {
    // Commands recorded while applying are applied too, in order.
    while (!commands_.empty()) commands_.apply();
  }

  template <class C>
  detail::Pool<C>& pool() {
    const size_t id = detail::type_id<C>();
    if (id >= pools_.size()) pools_.resize(id + 1);
    if (!pools_[id]) pools_[id] = std::make_unique<detail::Pool<C>>();
    return static_cast<detail::Pool<C>&>(*pools_[id]);
  }
  bool has_component_id(size_t id, uint32_t index) const {
    return id < pools_.size() && pools_[id] && pools_[id]->contains(index);
  }

  // An empty entity list for a query's snapshot, kept for reuse so that a
  // steady frame allocates nothing; one per nesting level of query callbacks.
  // Give it back with release_entity_list, innermost first.
  std::vector<Entity>& borrow_entity_list() {
    if (lists_in_use_ == entity_lists_.size()) entity_lists_.emplace_back();
    auto& list = entity_lists_[lists_in_use_++];
    list.clear();
    return list;
  }
  void release_entity_list() {
    BV_CHECK(lists_in_use_ > 0, "entity list released twice");
    --lists_in_use_;
  }

 private:
  std::unordered_map<std::type_index, std::unique_ptr<detail::ResourceBase>> resources_;
  std::vector<std::function<void(World&)>> event_updaters_;
  std::vector<std::unique_ptr<detail::PoolBase>> pools_;
  std::vector<uint32_t> generations_;
  std::vector<bool> alive_;
  std::vector<uint32_t> free_;
  size_t alive_count_ = 0;
  std::deque<std::vector<Entity>> entity_lists_;  // a deque: growing it keeps lent lists in place
  size_t lists_in_use_ = 0;
  Commands commands_;
};

// A query over entities holding every T in Ts, with extra with/without filters.
template <class... Ts>
class Query {
  static_assert(sizeof...(Ts) >= 1, "a query needs at least one component type");

 public:
  explicit Query(World& w) : world_(w) {}
  template <class C>
  Query& with() {
    add_filter(with_, detail::type_id<C>());
    world_.pool<C>();
    return *this;
  }
  template <class C>
  Query& without() {
    add_filter(without_, detail::type_id<C>());
    world_.pool<C>();
    return *this;
  }
  // Matching entities in ascending index order.
  std::vector<Entity> entities() {
    std::vector<Entity> out;
    collect(out);
    return out;
  }
  template <class F>
  void each(F&& f) {
    struct Lease {
      World& w;
      std::vector<Entity>& list;
      ~Lease() { w.release_entity_list(); }
    } lease{world_, world_.borrow_entity_list()};
    collect(lease.list);
    for (Entity e : lease.list) {
      if (!world_.alive(e)) continue;
      auto ptrs = std::make_tuple(world_.pool<Ts>().get(e.index)...);
      if (!all_present(ptrs)) continue;
      std::apply([&](auto*... p) { f(e, *p...); }, ptrs);
    }
  }
  size_t count() { return entities().size(); }
  // The only match; nullopt when there are none or several.
  std::optional<Entity> single() {
    auto es = entities();
    if (es.size() != 1) return std::nullopt;
    return es.front();
  }

 private:
  // At most this many with / without filters per query.
  static constexpr size_t kMaxFilters = 4;
  struct Filters {
    std::array<size_t, kMaxFilters> ids{};
    size_t count = 0;
  };
  static void add_filter(Filters& f, size_t id) {
    BV_CHECK(f.count < kMaxFilters, "a query takes at most four with / without filters");
    f.ids[f.count++] = id;
  }
  void collect(std::vector<Entity>& out) {
    (world_.pool<Ts>(), ...);
    using First = std::tuple_element_t<0, std::tuple<Ts...>>;
    for (uint32_t idx : world_.pool<First>().indices())
      if (matches(idx)) out.push_back(world_.entity_at(idx));
  }
  template <class Tuple>
  static bool all_present(const Tuple& t) {
    return std::apply([](auto*... p) { return ((p != nullptr) && ...); }, t);
  }
  bool matches(uint32_t idx) {
    if (!(world_.pool<Ts>().contains(idx) && ...)) return false;
    for (size_t i = 0; i < with_.count; ++i)
      if (!world_.has_component_id(with_.ids[i], idx)) return false;
    for (size_t i = 0; i < without_.count; ++i)
      if (world_.has_component_id(without_.ids[i], idx)) return false;
    return true;
  }

  World& world_;
  Filters with_, without_;
};

// --- Commands templates ---
inline Entity Commands::spawn() { return world_.spawn(); }

template <class... C>
Entity Commands::spawn_with(C... components) {
  Entity e = world_.spawn();
  (insert(e, std::move(components)), ...);
  return e;
}

namespace detail {

template <class C>
struct InsertCommand {
  Entity e;
  C component;
  void operator()(World& w) {
    if (w.alive(e)) w.insert(e, std::move(component));
  }
};
template <class C>
struct RemoveCommand {
  Entity e;
  void operator()(World& w) { w.remove<C>(e); }
};
struct DespawnCommand {
  Entity e;
  bool recursive;
  void operator()(World& w) {
    if (recursive)
      w.despawn_recursive(e);
    else
      w.despawn(e);
  }
};
struct SetParentCommand {
  Entity child, parent;
  void operator()(World& w) { w.set_parent(child, parent); }
};

}  // namespace detail

template <class C>
void Commands::insert(Entity e, C component) {
  queue_.push(detail::InsertCommand<C>{e, std::move(component)});
}

template <class C>
void Commands::remove(Entity e) {
  queue_.push(detail::RemoveCommand<C>{e});
}

inline void Commands::despawn(Entity e) { queue_.push(detail::DespawnCommand{e, false}); }
inline void Commands::despawn_recursive(Entity e) { queue_.push(detail::DespawnCommand{e, true}); }
inline void Commands::set_parent(Entity child, Entity parent) {
  queue_.push(detail::SetParentCommand{child, parent});
}
inline void Commands::apply() {
  // Commands recorded while these run go to the (now empty) queue.
  if (applying_) {
    // Applied from inside a command: the running records stay where they are.
    detail::CommandArena nested;
    nested.swap(queue_);
    nested.run_all(world_);
    return;
  }
  applying_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{applying_};
  running_.swap(queue_);
  running_.run_all(world_);
}

}  // namespace brunvalder::ecs
