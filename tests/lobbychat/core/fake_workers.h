// Chat workers that record their starts instead of making requests.
#pragma once

#include <string>
#include <vector>

#include "lobbychat/lobbychat.h"

namespace bvtest {

// Nothing is answered here: a start only stores its arguments and sender, so a request stays
// pending until the test sends an event itself.
struct FakeChatWorkers final : brunvalder::lobbychat::ChatWorkers {
  using Tx = brunvalder::Sender<brunvalder::lobbychat::LobbyChatEvent>;
  struct Start {
    std::string what;  // "say", "ping", "read", "who"
    std::vector<std::string> args;
    // Set by read alone; the other kinds leave it at 0.
    uint64_t seit = 0;
    Tx tx;
  };
  std::vector<Start> starts;

  void say(Tx tx, std::string id, std::string name, std::string text) override {
    starts.push_back({"say", {id, name, text}, 0, std::move(tx)});
  }
  void ping(Tx tx, std::string id, std::string name, std::string ort) override {
    starts.push_back({"ping", {id, name, ort}, 0, std::move(tx)});
  }
  void read(Tx tx, uint64_t seit) override { starts.push_back({"read", {}, seit, std::move(tx)}); }
  void who(Tx tx) override { starts.push_back({"who", {}, 0, std::move(tx)}); }

  // The kinds started since the last call, in order.
  std::vector<std::string> take() {
    std::vector<std::string> kinds;
    for (size_t i = seen_; i < starts.size(); ++i) kinds.push_back(starts[i].what);
    seen_ = starts.size();
    return kinds;
  }
  // Searches from the newest start backwards. The reference points into starts, so a later start
  // may invalidate it.
  const Start& last(const std::string& what) const {
    for (auto it = starts.rbegin(); it != starts.rend(); ++it)
      if (it->what == what) return *it;
    throw std::runtime_error("no start of " + what);
  }

 private:
  // Index of the first start not yet taken. After clearing starts, call take() once to bring it
  // back to 0, or new entries below the old index are skipped.
  size_t seen_ = 0;
};

}  // namespace bvtest
