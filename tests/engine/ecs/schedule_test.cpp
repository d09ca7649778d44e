/*
 * Checks how systems are put in order and run, from single constraints up to a whole app. The
 * ordering tests compare the resolved names and never run a system; the running tests let systems
 * write into a Log resource and compare what it holds afterwards. All the expected orders fit one
 * rule: among the systems that wait for nothing more, the one added first goes next. A Log must be
 * in the world before a logging system runs.
 */
#include "engine/ecs/schedule.h"

#include <gtest/gtest.h>

#include "engine/ecs/app.h"

using namespace brunvalder::ecs;

namespace {
struct Log {
  std::vector<std::string> names;
};
// The system's name and the text it logs are the same string, captured by copy because the system
// outlives the call.
System logging(const std::string& name) {
  return System{name, [name](World& w) { w.resource<Log>().names.push_back(name); }};
}
}  // namespace

TEST(Schedule, ChainsNestedChainsAndConstraintsResolveDeterministically) {
  Schedule s;
  s.add(Group::single(logging("u1")).before("c2"));
  s.add(Group::set({logging("x"), logging("y")}).after("c3"));
  s.add(Group::chain({Steps{logging("n1"), logging("n2")}, logging("c2"), logging("c3")}));
  s.add(Group::single(logging("snd")).after("c2").before("c3"));
  // u1 was added first and waits for nothing; x and y were added next but wait for c3, so the
  // chain goes ahead, with snd squeezed between c2 and c3.
  EXPECT_EQ(s.order(), (std::vector<std::string>{"u1", "n1", "n2", "c2", "snd", "c3", "x", "y"}));
}

TEST(Schedule, ConstraintsOnMissingSystemsAreIgnored) {
  Schedule s;
  s.add(Group::single(logging("a")).after("not::there").before("also::missing"));
  s.add(Group::single(logging("b")));
  EXPECT_EQ(s.order(), (std::vector<std::string>{"a", "b"}));
}

TEST(Schedule, PairOrdersBindSingleMembersOfAChain) {
  Schedule s;
  s.add(Group::chain({logging("c1"), logging("c2"), logging("c3")}));
  s.add(Group::single(logging("late")));
  s.add(Group::single(logging("mid")).after("c1"));
  // Only c3 waits for "mid"; c2 stays free to run before it.
  s.add_order("mid", "c3");
  s.add_order("late", "c2");
  s.add_order("missing", "c1");
  // After c1 both late and mid are free, and late was added earlier. That frees c2, which was
  // added before mid, and c3 comes last.
  EXPECT_EQ(s.order(), (std::vector<std::string>{"c1", "late", "c2", "mid", "c3"}));

  // Added after order() has already resolved once, so build() must take the new constraint into
  // account.
  s.add_order("c3", "late");  // c3 -> late -> c2 -> c3
  EXPECT_THROW(s.build(), std::runtime_error);
}

TEST(Schedule, CyclesAndDuplicatesAreAssemblyErrors) {
  Schedule cyc;
  cyc.add(Group::chain({logging("a"), logging("b")}));
  // Closes the ring a, b, c, a.
  cyc.add(Group::single(logging("c")).after("b").before("a"));
  try {
    cyc.build();
    FAIL() << "cycle not detected";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cycle"), std::string::npos);
  }
  Schedule dup;
  dup.add(Group::single(logging("a")));
  // Constraints refer to systems by name, so a name may occur once.
  dup.add(Group::single(logging("a")));
  EXPECT_THROW(dup.build(), std::runtime_error);
}

TEST(Schedule, CommandsOfASystemAreVisibleToLaterSystemsInTheSameFrame) {
  struct Marker {};
  World w;
  w.insert_resource(Log{});
  Schedule s;
  s.add(Group::chain({System{"spawn", [](World& w) { w.commands().spawn_with(Marker{}); }},
                      System{"count", [](World& w) {
                               w.resource<Log>().names.push_back(
                                   std::to_string(w.query<Marker>().count()));
                             }}}));
  s.run(w);
  s.run(w);
  // If the spawns were applied at the end of the frame, the counts would be 0 and 1.
  EXPECT_EQ(w.resource<Log>().names, (std::vector<std::string>{"1", "2"}));
}

TEST(App, StartupRunsOnceThenFramesUntilExit) {
  App app;
  app.insert_resource(Log{});
  app.add_startup(Group::single(logging("start")));
  app.add_update(Group::single(System{"tick", [](World& w) {
    w.resource<Log>().names.push_back("tick");
    // Frames count from 0, so the request comes in the third tick; that frame still finishes and
    // leaves the counter at 3.
    if (w.resource<Time>().frame == 2) w.resource<AppExit>().requested = true;
  }}));
  EXPECT_EQ(app.run(), 0);
  EXPECT_EQ(app.world().resource<Log>().names,
            (std::vector<std::string>{"start", "tick", "tick", "tick"}));
  EXPECT_EQ(app.world().resource<Time>().frame, 3u);
}
