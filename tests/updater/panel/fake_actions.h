// Update actions that record what the panel asked for.
#pragma once

#include <string>
#include <vector>

#include "updater/system/update_panel.h"

namespace bvtest {

// Stands in for the real actions: each call is noted in order and nothing is installed, restarted
// or fetched. Tests set the two results beforehand to steer what the panel sees.
struct FakeUpdateActions final : brunvalder::updater::UpdateActions {
  std::vector<std::string> calls;
  // Success with three files written, no entries skipped and no error text.
  brunvalder::updater::InstallResult install_result{true, 3, 0, ""};
  std::optional<std::string> restart_result;  // nothing: the successor runs

  brunvalder::updater::InstallResult install(const std::filesystem::path& p) override {
    calls.push_back("install " + p.string());
    return install_result;
  }
  std::optional<std::string> restart() override {
    calls.push_back("restart");
    return restart_result;
  }
  // Opens the panel but leaves the packages as they are, so row numbers stay valid.
  void refresh(brunvalder::updater::UpdateUi& ui) override {
    calls.push_back("refresh");
    ui.open = true;
  }
  void start_check(brunvalder::online::OnlineState&) override { calls.push_back("check"); }
  void start_download(brunvalder::online::OnlineState&) override { calls.push_back("download"); }
};

}  // namespace bvtest
