#include "engine/ecs/world.h"

#include <gtest/gtest.h>

using namespace brunvalder::ecs;

namespace {
struct Pos {
  int x;
};
struct Vel {
  int v;
};
struct Tag {};
struct Counter {
  int n = 0;
};
}  // namespace

TEST(World, ResourcesHoldOneValuePerType) {
  World w;
  EXPECT_EQ(w.try_resource<Counter>(), nullptr);
  w.insert_resource(Counter{3});
  EXPECT_EQ(w.resource<Counter>().n, 3);
  w.insert_resource(Counter{5});  // replaces
  EXPECT_EQ(w.resource<Counter>().n, 5);
  w.remove_resource<Counter>();
  EXPECT_FALSE(w.has_resource<Counter>());
}

// A resource that must be there and is not: the type by its readable name
// and the caller's place, then the same abort as a failed check.
TEST(WorldDeathTest, AMissingResourceNamesItsTypeAndTheCaller) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  World w;
  EXPECT_DEATH(w.resource<Counter>(),
               "check failed at tests/engine/ecs/world_test.cpp:[0-9]+: "
               "has_resource<\\(anonymous namespace\\)::Counter>\\(\\) "
               "\\(missing resource \\(anonymous namespace\\)::Counter\\)");
  EXPECT_DEATH(w.resource<std::vector<int>>(), "missing resource std::vector<int");
}

// Internal misuse of the world stops at the call in every build type.
TEST(WorldDeathTest, MisuseOfTheWorldIsCaughtInEveryBuild) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  World w;
  const Entity gone = w.spawn();
  w.despawn(gone);
  EXPECT_DEATH(w.insert(gone, Pos{1}), "alive\\(e\\) \\(insert on a dead entity\\)");
  EXPECT_DEATH(w.release_entity_list(), "entity list released twice");
  EXPECT_DEATH(w.entity_at(5), "entity index of an entity never spawned");
  EXPECT_DEATH(w.query<Pos>().with<Vel>().with<Tag>().with<Counter>().with<Entity>().with<int>(),
               "at most four with / without filters");
}

TEST(World, QueriesFilterAndVisitInEntityOrder) {
  World w;
  std::vector<Entity> es;
  for (int i = 0; i < 6; ++i) es.push_back(w.spawn());
  // insert out of order so the dense arrays are unsorted
  for (int i : {5, 1, 3, 0, 4, 2}) w.insert(es[i], Pos{i});
  for (int i : {4, 3, 0}) w.insert(es[i], Vel{10 * i});
  w.insert(es[3], Tag{});

  std::vector<int> seen;
  w.each<Pos>([&](Entity, Pos& p) { seen.push_back(p.x); });
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));

  seen.clear();
  w.query<Pos, Vel>().without<Tag>().each([&](Entity, Pos& p, Vel& v) { seen.push_back(p.x + v.v); });
  EXPECT_EQ(seen, (std::vector<int>{0, 44}));

  EXPECT_EQ(w.query<Pos>().with<Tag>().single(), es[3]);
  EXPECT_FALSE(w.query<Pos>().single().has_value());
}

TEST(World, DespawnInvalidatesHandlesAndReusesIndices) {
  World w;
  Entity a = w.spawn_with(Pos{1});
  w.despawn(a);
  EXPECT_FALSE(w.alive(a));
  EXPECT_EQ(w.get<Pos>(a), nullptr);
  Entity b = w.spawn();
  EXPECT_EQ(b.index, a.index);
  EXPECT_NE(b.generation, a.generation);
  EXPECT_FALSE(w.has<Pos>(b));
}

TEST(World, StructuralChangesInsideAQueryAreSafe) {
  World w;
  for (int i = 0; i < 100; ++i) w.spawn_with(Pos{i});
  int visits = 0;
  w.each<Pos>([&](Entity e, Pos& p) {
    ++visits;
    if (p.x % 2 == 0) w.despawn(w.entity_at(e.index + 1));  // despawn a later one
    w.spawn_with(Pos{1000});                              // and grow the pool
  });
  EXPECT_EQ(visits, 50);
  EXPECT_EQ(w.query<Pos>().count(), 100u);  // 100 - 50 despawned + 50 spawned
}

TEST(World, ValuesStayWithTheirEntitiesThroughRemovalsAndReuse) {
  // Swap-removal, reused indices and component values that own memory: the
  // pool must come back into entity order with every value on its entity.
  struct Named {
    std::vector<int> owner;
  };
  World w;
  std::vector<Entity> es;
  for (int i = 0; i < 300; ++i) es.push_back(w.spawn_with(Named{{i}}));
  for (int round = 0; round < 3; ++round) {
    for (size_t i = (round * 7) % 5; i < es.size(); i += 3 + round) w.despawn(es[i]);
    for (int k = 0; k < 40; ++k) {
      const Entity e = w.spawn();
      w.insert(e, Named{{static_cast<int>(e.index)}});
      es.push_back(e);
    }
    uint32_t last = 0;
    size_t visited = 0;
    w.each<Named>([&](Entity e, Named& n) {
      EXPECT_TRUE(visited == 0 || e.index > last) << "round " << round;
      ASSERT_EQ(n.owner.size(), 1u);
      EXPECT_EQ(static_cast<uint32_t>(n.owner[0]), e.index) << "round " << round;
      last = e.index;
      ++visited;
    });
    EXPECT_EQ(visited, w.entity_count());
  }
  // Few changes in a big pool (the merging sort) as well as many (the full one).
  for (int i = 0; i < 3000; ++i) es.push_back(w.spawn_with(Named{{static_cast<int>(w.entity_count())}}));
  w.each<Named>([&](Entity e, Named& n) { n.owner = {static_cast<int>(e.index)}; });
  for (int round = 0; round < 20; ++round) {
    for (int k = 0; k < 1 + round % 4; ++k) w.despawn(es[(static_cast<size_t>(round) * 151 + k * 977) % es.size()]);
    for (int k = 0; k < 2; ++k) {
      const Entity e = w.spawn();
      w.insert(e, Named{{static_cast<int>(e.index)}});
      es.push_back(e);
    }
    int64_t last = -1;
    size_t visited = 0;
    w.each<Named>([&](Entity e, Named& n) {
      EXPECT_GT(static_cast<int64_t>(e.index), last) << "round " << round;
      EXPECT_EQ(static_cast<uint32_t>(n.owner.at(0)), e.index) << "round " << round;
      last = e.index;
      ++visited;
    });
    EXPECT_EQ(visited, w.entity_count());
  }
}

TEST(World, NestedQueriesEachKeepTheirOwnSnapshot) {
  World w;
  for (int i = 0; i < 5; ++i) w.spawn_with(Pos{i});
  std::vector<int> outer;
  int inner_visits = 0;
  w.each<Pos>([&](Entity, Pos& p) {
    outer.push_back(p.x);
    // Deeper levels borrow further lists; a new level must not disturb this one.
    w.each<Pos>([&](Entity, Pos&) {
      ++inner_visits;
      w.query<Pos>().each([&](Entity, Pos&) {});
    });
  });
  EXPECT_EQ(outer, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(inner_visits, 25);
}

TEST(Commands, AreDeferredUntilApplied) {
  World w;
  auto& c = w.commands();
  Entity e = c.spawn_with(Pos{7});
  EXPECT_TRUE(w.alive(e));
  EXPECT_FALSE(w.has<Pos>(e));
  c.insert(e, Vel{2});
  c.remove<Vel>(e);
  c.insert(e, Tag{});
  w.apply_commands();
  EXPECT_EQ(w.get<Pos>(e)->x, 7);
  EXPECT_FALSE(w.has<Vel>(e));
  EXPECT_TRUE(w.has<Tag>(e));
  c.despawn(e);
  EXPECT_TRUE(w.alive(e));
  w.apply_commands();
  EXPECT_FALSE(w.alive(e));
}

// Counts its live copies, to see that queued commands release what they hold.
struct Tracked {
  static inline int live = 0;
  std::vector<int> payload;
  explicit Tracked(int v) : payload(100, v) { ++live; }
  Tracked(const Tracked& o) : payload(o.payload) { ++live; }
  Tracked(Tracked&& o) noexcept : payload(std::move(o.payload)) { ++live; }
  Tracked& operator=(const Tracked&) = default;
  Tracked& operator=(Tracked&&) noexcept = default;
  ~Tracked() { --live; }
};

TEST(Commands, ManyCommandsRunInRecordedOrderAndReleaseWhatTheyHold) {
  Tracked::live = 0;
  {
    World w;
    auto& c = w.commands();
    // Far more than one block of records, with owning payloads.
    std::vector<Entity> es;
    for (int i = 0; i < 3000; ++i) {
      const Entity e = c.spawn();
      es.push_back(e);
      c.insert(e, Tracked{i});
      c.insert(e, Pos{i});
      c.insert(e, Pos{i + 1});  // the later insert wins
      if (i % 3 == 0) c.despawn(e);
      if (i % 3 == 2) c.set_parent(e, es[static_cast<size_t>(i) - 1]);
    }
    c.add([&](World& world) {
      // Recorded while applying: runs in the same apply_commands, after the rest.
      world.commands().insert(es[1], Tag{});
    });
    w.apply_commands();
    EXPECT_TRUE(c.empty());
    for (int i = 0; i < 3000; ++i) {
      const Entity e = es[static_cast<size_t>(i)];
      if (i % 3 == 0) {
        EXPECT_FALSE(w.alive(e)) << i;
        continue;
      }
      ASSERT_TRUE(w.has<Pos>(e)) << i;
      EXPECT_EQ(w.get<Pos>(e)->x, i + 1);
      EXPECT_EQ(w.get<Tracked>(e)->payload.front(), i);
      if (i % 3 == 2) EXPECT_EQ(w.get<Parent>(e)->entity, es[static_cast<size_t>(i) - 1]);
    }
    EXPECT_TRUE(w.has<Tag>(es[1]));
    EXPECT_EQ(Tracked::live, 2000);  // the components of the entities still alive

    // Commands never applied are released with the world.
    for (int i = 0; i < 10; ++i) c.insert(es[1], Tracked{i});
  }
  EXPECT_EQ(Tracked::live, 0);
}

TEST(Hierarchy, DespawnRecursiveRemovesDescendantsAndUnlinks) {
  World w;
  Entity root = w.spawn(), a = w.spawn(), b = w.spawn(), c = w.spawn(), other = w.spawn();
  w.set_parent(a, root);
  w.set_parent(b, root);
  w.set_parent(c, a);
  ASSERT_EQ(w.get<Children>(root)->list, (std::vector<Entity>{a, b}));
  w.set_parent(b, other);  // reparent
  EXPECT_EQ(w.get<Children>(root)->list, (std::vector<Entity>{a}));
  w.despawn_recursive(a);
  EXPECT_FALSE(w.alive(a));
  EXPECT_FALSE(w.alive(c));
  EXPECT_TRUE(w.get<Children>(root)->list.empty());
  EXPECT_TRUE(w.alive(b));
}

TEST(Events, EachReaderSeesEveryEventOnceAcrossFrameUpdates) {
  World w;
  auto& ev = w.add_event<int>();
  EventReader<int> r;
  std::vector<int> got;
  ev.send(1);
  ev.send(2);
  r.read(ev, [&](int v) { got.push_back(v); });
  w.update_events();
  ev.send(3);
  r.read(ev, [&](int v) { got.push_back(v); });
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
  // An event survives one update for late readers, then is gone.
  EventReader<int> late;
  std::vector<int> late_got;
  late.read(ev, [&](int v) { late_got.push_back(v); });
  EXPECT_EQ(late_got, (std::vector<int>{1, 2, 3}));
  w.update_events();
  w.update_events();
  EventReader<int> later;
  int n = 0;
  later.read(ev, [&](int) { ++n; });
  EXPECT_EQ(n, 0);
}
