// simrun — runs a computer-only match without a window and prints
//   t=<seconds> units=<alive units> digest=<16 hex digits>
// every 60 game-seconds, then one line
//   winner=<team or none> time=<game seconds> ticks=<n> max_units=<n>
//   wall_ms=<n> us_per_tick=<mean> worst_tick_us=<max>
// Bad options print a message and the usage and end with status 2.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "runner.h"

using namespace brunvalder;

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  auto options = simrun::parse_options(args);
  if (!options) {
    std::fprintf(stderr, "simrun: %s\n%.*s", options.error.c_str(),
                 static_cast<int>(simrun::kUsage.size()), simrun::kUsage.data());
    return 2;
  }
  if (options->help) {
    std::fwrite(simrun::kUsage.data(), 1, simrun::kUsage.size(), stdout);
    return 0;
  }
  auto match = simrun::setup_match(*options);
  if (!match) {
    std::fprintf(stderr, "simrun: %s\n", match.error.c_str());
    return 2;
  }
  const auto print = [](const std::string& line) {
    std::puts(line.c_str());
    std::fflush(stdout);
  };
  const simrun::Options& o = *options;
  const simrun::Summary s = o.steps ? simrun::run_steps(*match, o.steps, print)
                                    : simrun::run_match(*match, o.minutes, print);
  std::puts(simrun::end_line(s).c_str());
  return 0;
}
