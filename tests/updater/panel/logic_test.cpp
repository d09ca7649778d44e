// The UPDATES panel's rules as pure steps: presses, the restart countdown,
// texts and the buttons that can be used.
#include <gtest/gtest.h>

#include <algorithm>

#include "updater/panel/fake_actions.h"
#include "updater/system/update_panel.h"

namespace brunvalder::updater {
namespace {

using Calls = std::vector<std::string>;

// An empty file name is derived from the version, which has to happen before the version is moved
// into the result.
UpdatePackage package(std::string version, std::string notes = "", std::string file = "") {
  if (file.empty()) file = "brunvalder-update-" + version + ".zip";
  return {"/spiel/updates/" + file, std::move(version), std::move(notes), "linux"};
}

struct PanelFixture : ::testing::Test {
  UpdateUi ui;
  online::OnlineState online;
  bvtest::FakeUpdateActions actions;

  // One call is one frame. The state lives in the fixture and carries over to the next call; the
  // result is true when the program should exit.
  bool frame(std::vector<UBtn> presses = {}, float dt = 0.1f, Phase phase = Phase::Menu) {
    return update_panel_frame(ui, online, phase, dt, presses, actions);
  }
  void SetUp() override {
    ui.open = true;
    // Presses name a row by its index: 0 is version 0.3.0 and 1 is 0.2.0.
    ui.packages = {package("0.3.0"), package("0.2.0", "Neue Karten")};
  }
};

TEST_F(PanelFixture, InstallingStartsTheRestartCountdown) {
  EXPECT_FALSE(frame({{kInstall, 1}}));
  EXPECT_EQ(actions.calls, (Calls{"install /spiel/updates/brunvalder-update-0.2.0.zip"}));
  EXPECT_EQ(ui.status, "Version 0.2.0 installiert (3 Dateien). Das Spiel startet neu …");
  // The full time: the frame that installs does not yet count its own 0.1 s.
  EXPECT_EQ(ui.restart_in, 1.5f);
  EXPECT_EQ(ui.packages.size(), 2u);  // no rescan
  EXPECT_FALSE(install_shown(ui, 0));

  // SCHLIESSEN does not cancel it.
  frame({{kClose, 0}}, 0.25f);
  EXPECT_FALSE(ui.open);
  bool exit = false;
  int frames = 0;
  // The limit keeps a countdown that never ends from hanging the test.
  while (!exit && frames < 100) {
    exit = frame({}, 0.25f);
    ++frames;
  }
  EXPECT_TRUE(exit);
  // 1.25 s are left, which is five steps of 0.25 s. Quarters are exact in binary floating point,
  // so rounding cannot add a frame.
  EXPECT_EQ(frames, 5);  // 1.5 s less the quarter second of the closing frame
  EXPECT_EQ(actions.calls.back(), "restart");
  EXPECT_FALSE(ui.restart_in);
}

// Entries left out for safety leave the new version incomplete: said in the
// error colour, and no restart into it.
TEST_F(PanelFixture, SkippedEntriesAreAnIncompleteInstallation) {
  // In order: success, files written, entries skipped, error text. Success together with skipped
  // entries is the case that must not restart.
  actions.install_result = {true, 1, 3, ""};
  frame({{kInstall, 0}});
  EXPECT_EQ(ui.status, "Version 0.3.0 unvollständig installiert (1 Dateien, 3 unsichere Einträge übersprungen) – "
                       "bitte das Spiel von Hand neu starten.");
  EXPECT_TRUE(ui.status_failed);
  EXPECT_FALSE(ui.restart_in);
  EXPECT_TRUE(install_shown(ui, 0));
  // A single skipped entry needs the German singular in the message.
  actions.install_result = {true, 2, 1, ""};
  frame({{kInstall, 1}});
  EXPECT_EQ(ui.status, "Version 0.2.0 unvollständig installiert (2 Dateien, 1 unsicherer Eintrag übersprungen) – "
                       "bitte das Spiel von Hand neu starten.");
  // Forty frames of 0.1 s are 4 s, well beyond the 1.5 s after which a restart would come.
  for (int i = 0; i < 40; ++i) EXPECT_FALSE(frame({}, 0.1f));
  EXPECT_EQ(std::count(actions.calls.begin(), actions.calls.end(), "restart"), 0);
}

TEST_F(PanelFixture, AFailedRestartAsksForAManualStart) {
  actions.restart_result = "Neustart fehlgeschlagen: nicht gefunden";
  frame({{kInstall, 0}});
  // One frame longer than the whole countdown triggers the restart. As that fails, the result is
  // false and the program keeps running.
  EXPECT_FALSE(frame({}, 1.6f));
  EXPECT_EQ(ui.status, "Neustart fehlgeschlagen: nicht gefunden – bitte das Spiel von Hand neu starten.");
  EXPECT_TRUE(ui.status_failed);
  EXPECT_FALSE(ui.restart_in);
  EXPECT_TRUE(install_shown(ui, 0));  // the buttons are back
  EXPECT_EQ(row_text(ui, 0), "Version 0.3.0\nbrunvalder-update-0.3.0.zip");
}

TEST_F(PanelFixture, InstallFailuresAndEmptyRows) {
  actions.install_result = {false, 0, 0, "/spiel/daten/x.bin: keine Berechtigung"};
  frame({{kInstall, 0}});
  EXPECT_EQ(ui.status, "Installation fehlgeschlagen: /spiel/daten/x.bin: keine Berechtigung");
  EXPECT_TRUE(ui.status_failed) << "drawn in the error colour";
  EXPECT_FALSE(ui.restart_in);
  actions.install_result = {true, 2, 0, ""};
  frame({{kInstall, 0}});
  EXPECT_FALSE(ui.status_failed) << "a success after a failure";
  actions.calls.clear();
  // Only rows 0 and 1 exist. Presses on 2, the first index past the end, and on 3 must be dropped
  // before the list is accessed.
  frame({{kInstall, 2}, {kInstall, 3}});
  EXPECT_TRUE(actions.calls.empty());
}

TEST_F(PanelFixture, OtherButtonsAndPressesWhileClosed) {
  frame({{kRescan, 0}, {kCheckOnline, 0}, {kDownload, 0}});
  // Three presses make four calls, because a rescan refreshes the folders and also starts an
  // online check.
  EXPECT_EQ(actions.calls, (Calls{"refresh", "check", "check", "download"}));
  actions.calls.clear();
  // Presses are handled in order, so closing first discards the rest of the same frame. The next
  // frame shows that a closed panel ignores presses as well.
  frame({{kClose, 0}, {kCheckOnline, 0}, {kInstall, 0}});  // after SCHLIESSEN nothing counts
  EXPECT_TRUE(actions.calls.empty());
  frame({{kCheckOnline, 0}});
  EXPECT_TRUE(actions.calls.empty());
}

TEST_F(PanelFixture, AMatchClosesThePanel) {
  // The phase alone closes the panel, without a press.
  frame({}, 0.1f, Phase::Playing);
  EXPECT_FALSE(ui.open);
  frame({}, 0.1f, Phase::Menu);
  EXPECT_FALSE(ui.open);  // stays closed until opened again
}

TEST_F(PanelFixture, TextsAndButtons) {
  EXPECT_EQ(version_line(),
            "Installierte Version: 0.1.0 (linux)\nUpdate-Pakete „brunvalder-update-…zip“ in den Ordner „updates“ "
            "neben dem Spiel oder in „Downloads“ legen.");
  EXPECT_EQ(row_text(ui, 1), "Version 0.2.0 – Neue Karten\nbrunvalder-update-0.2.0.zip");
  EXPECT_EQ(row_text(ui, 2), "");
  // The byte FF cannot occur in UTF-8, so the file name is left blank while the line feed in front
  // of it stays.
  ui.packages.push_back(package("0.1.5", "", "brunvalder-update-\xff.zip"));
  EXPECT_EQ(row_text(ui, 2), "Version 0.1.5\n");

  EXPECT_EQ(online_line(online, "https://brunvalder.example"), "Online-Updates: https://brunvalder.example");
  // A status text takes the place of the address line.
  online.status = "Suche online nach Updates …";
  EXPECT_EQ(online_line(online, "x"), "Suche online nach Updates …");

  EXPECT_TRUE(install_shown(ui, 0));
  // There are three rows by now, so 3 is the first index past the end.
  EXPECT_FALSE(install_shown(ui, 3));
  EXPECT_FALSE(download_shown(ui, online));
  online.update = online::OnlineUpdate{"0.4.0", "", "a.zip", std::string(64, 'a'), 1};
  EXPECT_TRUE(download_shown(ui, online));
  // An update is still on offer, but a download under way hides the button.
  online.download = online::DownloadHandle{std::make_shared<std::atomic<uint32_t>>(0), {}};
  EXPECT_FALSE(download_shown(ui, online));
  // Cleared so that only the countdown set next can be what hides the button.
  online.download.reset();
  ui.restart_in = 1.0f;
  EXPECT_FALSE(download_shown(ui, online));
}

}  // namespace
}  // namespace brunvalder::updater
