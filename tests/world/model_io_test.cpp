// The model export and import system, frame by frame without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "designs/buildup.h"
#include "designs/design_library.h"
#include "sim/tables.h"
#include "stl/stl_format.h"
#include "stl/stl_writer.h"
#include "test_support/edge_check.h"
#include "world/model_io_test_util.h"
#include "world/open_folder.h"

using namespace brunvalder;
using namespace brunvalder::world;
using brunvalder::world::testing::FrameBench;
namespace fs = std::filesystem;

namespace {

// The value the request byte rests at. A frame with this byte asks for nothing, and tests expect
// it back once a request has been dealt with, whether it worked or failed.
constexpr uint8_t kNone = settings::SettingsUi::kNoModelRequest;

// The built-in designs flattened, as the export sees them.
struct BuiltIns {
  // Must stay above built: members are initialised in the order they are declared, and the
  // initialiser of built is handed this library. flat() needs both later, as the parts of a design
  // are flattened together with the library.
  geom::MeshLibrary library;
  designs::DesignLibrary built = designs::build_model_library(library, {});
  // Looks the pair up with at(), so a faction or kind without a design throws and fails the test
  // instead of giving an empty list that would pass for a model without triangles.
  std::vector<designs::FlatTriangle> flat(uint8_t f, uint8_t k) {
    return designs::flatten_parts(built.designs.at({f, k}), library);
  }
};

// Built on first use and shared by the tests after that, since the designs are the same for each
// of them. Callers get a reference to the one copy and must not change it.
BuiltIns& builtins() {
  static BuiltIns b;
  return b;
}

std::string model_name(uint8_t f, uint8_t k) {
  return std::string(faction_name(f)) + " " + std::string(unit_name(f, k));
}

// Keeps the order of the triangles and of their corners. The export tests compare whole files byte
// by byte, so a reordered list would fail even if it drew the same shape.
std::vector<stl::StlTriangle> as_stl(const std::vector<designs::FlatTriangle>& flat) {
  std::vector<stl::StlTriangle> out;
  for (const auto& t : flat) out.push_back({t.corners[0], t.corners[1], t.corners[2], t.material});
  return out;
}

// The smallest file with something to import: 80 bytes of header, 4 of count and 50 for the
// triangle, 134 in all. The slot is 3 and the faction 1. Tests store the same bytes under file
// names of other factions as well, because the name decides which model is replaced.
std::string one_triangle_file() {
  const stl::StlTriangle t{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 3};
  return stl::stl_file_bytes({&t, 1}, 1, "x");
}

}  // namespace

TEST(ModelExport, WritesEveryBuiltInModel) {
  FrameBench bench;
  // A status no export writes, so the next check proves that the line was replaced and not just
  // left as it was.
  bench.ui().status = "vorher";
  bench.frame(kRequestExport);
  // 63 is 3 factions times 21 kinds. Models without triangles count too, as they also get a file.
  EXPECT_EQ(bench.ui().status, "63 Modelle exportiert nach\n" + bench.export_dir().string());
  EXPECT_EQ(bench.ui().model_request, kNone);
  EXPECT_TRUE(fs::is_regular_file(bench.models_dir() / "LIESMICH.txt"));
  EXPECT_TRUE(fs::is_directory(bench.import_dir()));
  EXPECT_TRUE(bench.rebuilt_with.empty());  // exporting changes nothing in use

  size_t files = 0;
  // The bool adds 1 for a regular file and 0 for anything else. Together with the 63 names read
  // below, this shows that no extra file lies in the folder.
  for (const auto& e : fs::directory_iterator(bench.export_dir())) files += e.is_regular_file();
  EXPECT_EQ(files, 63u);
  for (uint8_t f = 0; f < 3; ++f) {
    for (uint8_t k = 0; k < 21; ++k) {
      SCOPED_TRACE(model_name(f, k));
      const std::string bytes = bvtest::read_bytes(bench.export_dir() / stl::model_file_name(f, k));
      const auto flat = builtins().flat(f, k);
      // A binary STL file is an 80-byte header, a 4-byte count and 50 bytes per triangle, so a
      // model of 2 triangles takes 184 bytes. A wrong size stops the test here, before the longer
      // comparisons print whole files.
      ASSERT_EQ(bytes.size(), 84 + 50 * flat.size());
      EXPECT_EQ(bytes.substr(0, 80), stl::stl_header(model_name(f, k)));
      EXPECT_EQ(bytes, stl::stl_file_bytes(as_stl(flat), f, model_name(f, k)));
    }
  }
  // Two spot checks of the header and the colour words.
  const std::string castle = bvtest::read_bytes(bench.export_dir() / "menschen_hauptgebaeude.stl");
  EXPECT_EQ(castle.substr(0, 80).find("Brunvalder Menschen "), 0u);
  const std::string worker = bvtest::read_bytes(bench.export_dir() / "menschen_arbeiter.stl");
  // The text is 31 characters long, and 49 spaces fill the header up to its 80 bytes. The umlaut
  // is spelled out as oe.
  EXPECT_EQ(worker.substr(0, 80), "Brunvalder Menschen Tageloehner" + std::string(49, ' '));
  const auto flat = builtins().flat(0, 10);
  // flat[0] is read below, which an empty list would not allow.
  ASSERT_FALSE(flat.empty());
  uint16_t word = 0;
  // The first triangle starts at byte 84. Its normal and three corners are twelve floats, 48
  // bytes, so the colour word lies at byte 132. It is copied out because the string gives no
  // promise of alignment for a uint16_t.
  std::memcpy(&word, castle.data() + 84 + 48, 2);
  EXPECT_EQ(word, stl::stl_attribute_word(0, flat[0].material));
}

TEST(ModelExport, ReimportingEveryFileGivesBackTheModels) {
  FrameBench bench;
  bench.frame(kRequestExport);
  // The export already made the import folder, so the files can be copied in directly. Their names
  // stay as they are, since the import finds the model by the file name.
  for (const auto& e : fs::directory_iterator(bench.export_dir()))
    fs::copy_file(e.path(), bench.import_dir() / e.path().filename());
  // Taken after the export, so that the difference below belongs to the import alone.
  const uint32_t before = bench.counter();
  bench.frame(kRequestImport);

  // One rebuild for the whole folder, not one for each file. The check also guards the access to
  // rebuilt_with[0] below.
  ASSERT_EQ(bench.rebuilt_with.size(), 1u);
  EXPECT_EQ(bench.counter(), before + 1);
  const stl::ModelImports& imports = bench.imports().models;
  EXPECT_EQ(bench.rebuilt_with[0], imports);
  // The skip messages expected for models without triangles. They are gathered from the designs
  // themselves, so the test still holds when a design gains or loses its last triangle.
  std::vector<std::string> empty_files;
  size_t imported = 0;
  for (uint8_t f = 0; f < 3; ++f) {
    for (uint8_t k = 0; k < 21; ++k) {
      SCOPED_TRACE(model_name(f, k));
      const auto flat = builtins().flat(f, k);
      const auto it = imports.find({f, k});
      if (flat.empty()) {  // a model without triangles is skipped
        EXPECT_EQ(it, imports.end());
        empty_files.push_back(stl::model_file_name(f, k) + " (keine Dreiecke gefunden)");
        continue;
      }
      ++imported;
      ASSERT_NE(it, imports.end());
      ASSERT_EQ(it->second.size(), flat.size());
      for (size_t i = 0; i < flat.size(); ++i) {
        const stl::StlTriangle& t = it->second[i];
        EXPECT_EQ(t.a, flat[i].corners[0]);
        EXPECT_EQ(t.b, flat[i].corners[1]);
        EXPECT_EQ(t.c, flat[i].corners[2]);
        // The file holds a colour word in place of the material number, so two materials with one
        // colour cannot be told apart on the way back. Material 10 is expected as slot 9, while 3
        // stays 3.
        EXPECT_EQ(t.slot, flat[i].material == 10 ? 9 : flat[i].material);  // 9 and 10 look alike
      }
    }
  }
  EXPECT_GE(imported, 21u);  // at least every building
  const std::string& status = bench.ui().status;
  EXPECT_EQ(status.find(std::to_string(imported) + " Modell(e) importiert: "), 0u) << status;
  // The loops gathered the names by faction and kind, but the status lists skipped files by name.
  // Sorting brings both into the same order before they are joined.
  std::sort(empty_files.begin(), empty_files.end());
  if (!empty_files.empty()) {
    std::string skipped = "\nÜbersprungen: ";
    for (size_t i = 0; i < empty_files.size(); ++i) skipped += (i ? ", " : "") + empty_files[i];
    EXPECT_NE(status.find(skipped), std::string::npos) << status;
  }
}

TEST(ModelExport, EveryFileIsAClosedSolidButWhereItsModelIsOpen) {
  // A 3D printer's checker matches the edges of the whole file exactly. The
  // only openings are the ends of crescent blades (bows, sickles, moons),
  // which their shape leaves open: two loops of four edges per blade.
  const std::map<std::string, std::vector<size_t>> open = {
      {"menschen_fernkaempfer.stl", {4, 4}},   {"menschen_turm.stl", {4, 4}},
      {"menschen_riesentoeter.stl", {4, 4}},   {"elfen_arbeiter.stl", {4, 4}},
      {"elfen_spaeher.stl", {4, 4}},           {"elfen_fernkaempfer.stl", {4, 4}},
      {"elfen_belagerungsgeraet.stl", {4, 4}}, {"elfen_heiler.stl", {4, 4}},
      {"elfen_bestienfuehrer.stl", {4, 4}},    {"elfen_hauptgebaeude.stl", {4, 4}},
      {"elfen_kaserne.stl", {4, 4, 4, 4}},     {"elfen_schutztraeger.stl", {4, 4}},
      {"elfen_geschuetz.stl", {4, 4}},         {"elfen_held.stl", {4, 4}}};
  FrameBench bench;
  bench.frame(kRequestExport);
  size_t files = 0;
  for (uint8_t f = 0; f < 3; ++f) {
    for (uint8_t k = 0; k < 21; ++k) {
      const std::string name = stl::model_file_name(f, k);
      const auto parsed = stl::parse_stl(bvtest::read_bytes(bench.export_dir() / name));
      // Has to hold before the result is dereferenced on the next line.
      ASSERT_TRUE(parsed) << name;
      const stl::ParsedStl* file = &*parsed;
      std::vector<bvtest::Corners> corners;
      for (const stl::StlTriangle& t : file->triangles) corners.push_back({t.a, t.b, t.c});
      const bvtest::EdgeCheck c = bvtest::check_edges(corners);
      EXPECT_EQ(c.triangles, file->triangles.size()) << name;
      EXPECT_EQ(c.backward_pairs, 0u) << name << ": " << c;
      const auto it = open.find(name);
      // A file missing from the table must have no opening at all. For elfen_kaserne.stl the table
      // asks for four loops of four edges, which is two blades. The loops are compared as a list,
      // so a loop too many or one of another length fails as well.
      EXPECT_EQ(c.open_loops, it == open.end() ? std::vector<size_t>{} : it->second) << name << ": " << c;
      ++files;
    }
  }
  EXPECT_EQ(files, 63u);
}

TEST(ModelExport, WritesTheBuiltInModelsWhileImportsAreInUse) {
  FrameBench bench;
  fs::create_directories(bench.import_dir());
  bvtest::write_bytes(bench.import_dir() / "orks_hauptgebaeude.stl", one_triangle_file());
  bench.frame(kRequestImport);
  // Proves that the import really replaced the model. Without this, the export below would match
  // the built-in design even if nothing had been imported.
  ASSERT_EQ(bench.imports().models.count({1, 10}), 1u);
  bench.frame(kRequestExport);
  // The bench's rebuild leaves a set of blank meshes without models, so the expected bytes cannot
  // come from the set in use. The export has to take them from the built-in designs.
  const auto flat = builtins().flat(1, 10);
  EXPECT_EQ(bvtest::read_bytes(bench.export_dir() / "orks_hauptgebaeude.stl"),
            stl::stl_file_bytes(as_stl(flat), 1, model_name(1, 10)));
  EXPECT_EQ(bench.imports().models.count({1, 10}), 1u);  // the set in use is untouched
}

TEST(ModelExport, Failures) {
  {  // The folders cannot be made: the read-me's error, nothing written.
    FrameBench bench;
    fs::create_directories(bench.models_dir().parent_path());
    // A plain file now sits where the models folder should be, so no folder can be made at that
    // path or below it. The parent is made first because the file could not be written without it.
    bvtest::write_bytes(bench.models_dir(), "kein Ordner");
    bench.frame(kRequestExport);
    // rfind with position 0 tests for a prefix. The reason behind it comes from the system and may
    // differ, so the next check asks only that some text follows.
    EXPECT_EQ(bench.ui().status.rfind("Export fehlgeschlagen: ", 0), 0u) << bench.ui().status;
    EXPECT_GT(bench.ui().status.size(), std::string("Export fehlgeschlagen: ").size());
    EXPECT_TRUE(bench.ui().status_failed) << "drawn in the error colour";
    EXPECT_FALSE(fs::exists(bench.export_dir()));
  }
  {  // One file cannot be written: the export stops there, earlier files stay.
    FrameBench bench;
    const fs::path blocked = bench.export_dir() / "menschen_nahkaempfer.stl";
    // A folder takes the place of the file to be written. It has something inside, so it can be
    // neither opened as a file nor quietly removed to make room.
    fs::create_directories(blocked / "inhalt");
    bench.frame(kRequestExport);
    const std::string prefix = "Export fehlgeschlagen: " + blocked.string() + ": ";
    EXPECT_EQ(bench.ui().status.rfind(prefix, 0), 0u) << bench.ui().status;
    EXPECT_GT(bench.ui().status.size(), prefix.size());
    // Files are written in the order of the kinds. The two before the blocked one exist, and the
    // one after it does not, which shows that the export stopped and did not just skip a file.
    EXPECT_TRUE(fs::is_regular_file(bench.export_dir() / "menschen_arbeiter.stl"));
    EXPECT_TRUE(fs::is_regular_file(bench.export_dir() / "menschen_spaeher.stl"));
    EXPECT_FALSE(fs::exists(bench.export_dir() / "menschen_fernkaempfer.stl"));
    // The failed export must not clear away what stood in its path.
    EXPECT_TRUE(fs::is_directory(blocked / "inhalt"));
    // The byte is cleared after a failure too. If it stayed, the export would be tried again in
    // every following frame.
    EXPECT_EQ(bench.ui().model_request, kNone);
  }
}

TEST(ModelImport, MalformedFilesAreListedWithTheirReasons) {
  FrameBench bench;
  fs::create_directories(bench.import_dir());
  const std::string good = one_triangle_file();
  std::string too_many = good.substr(0, 84);
  // That many triangles would need about 100 MB, while the file ends right after the count, at 84
  // bytes. The count must therefore be checked against the size before it is relied on.
  const uint32_t n = 2000001;
  std::memcpy(too_many.data() + 80, &n, 4);
  struct Case {
    std::string file, bytes;
  };
  // One file per outcome. 83 bytes is one short of header and count. orks_held.stl announces 2
  // triangles, 184 bytes, but ends at 100; its count is built with an explicit length, as the zero
  // bytes would otherwise end the string. boot.stl has good content and fails by its name alone.
  const Case cases[] = {
      {"menschen_arbeiter.stl", good.substr(0, 83)},
      {"menschen_kaserne.stl", good + std::string(40, 'z')},  // bytes after the triangles are ignored
      {"orks_held.stl", good.substr(0, 80) + std::string("\x02\0\0\0", 4) + std::string(16, '\0')},
      {"elfen_turm.stl", too_many},
      {"elfen_forschung.stl", "solid leer\nendsolid leer\n"},
      {"boot.stl", good},
      {"orks_turm.stl", good},
  };
  for (const Case& c : cases) bvtest::write_bytes(bench.import_dir() / c.file, c.bytes);
  bench.frame(kRequestImport);
  EXPECT_EQ(bench.ui().status,
            "2 Modell(e) importiert: Menschen " + std::string(unit_name(0, 12)) + ", Orks " +
                std::string(unit_name(1, 14)) +
                "\nÜbersprungen: boot.stl (unbekannter Name), "
                "elfen_forschung.stl (keine Dreiecke gefunden), "
                "elfen_turm.stl (keine STL-Datei), "  // a count the file cannot hold
                "menschen_arbeiter.stl (Datei zu kurz), "
                "orks_held.stl (Datei unvollständig)");
  // The bad files do not hold back the good ones: menschen_kaserne.stl and orks_turm.stl are in
  // use.
  EXPECT_EQ(bench.imports().models.size(), 2u);
  EXPECT_EQ(bench.rebuilt_with.size(), 1u);  // rebuilt with whatever came in
}

TEST(ModelImport, WithTheSwitchOff) {
  FrameBench bench(false);
  fs::create_directories(bench.import_dir());
  bvtest::write_bytes(bench.import_dir() / "orks_turm.stl", one_triangle_file());
  // Read before the request, so that the last check can tell that the rebuild moved the counter by
  // exactly one.
  const uint32_t before = bench.counter();
  bench.frame(kRequestImport);
  EXPECT_EQ(bench.ui().status, "1 Modell(e) importiert: Orks " + std::string(unit_name(1, 14)) +
                                   "\n(„Eigene Modelle verwenden“ ist aus – die Modelle werden "
                                   "erst beim Einschalten verwendet.)");
  // The file was read and counted in the status, yet its model is not kept for use while the
  // switch is off.
  EXPECT_TRUE(bench.imports().models.empty());
  ASSERT_EQ(bench.rebuilt_with.size(), 1u);  // still rebuilt, with nothing imported
  EXPECT_TRUE(bench.rebuilt_with[0].empty());
  EXPECT_EQ(bench.counter(), before + 1);
}

TEST(ModelImport, SwitchTurnedOffInTheFrameOfAnImport) {
  FrameBench bench;
  fs::create_directories(bench.import_dir());
  bvtest::write_bytes(bench.import_dir() / "orks_turm.stl", one_triangle_file());
  // The first frame takes the switch as it finds it. Without this frame, the change below would
  // count as the starting value and not as a change.
  bench.frame();
  bench.settings().modelle_import = false;
  const uint32_t before = bench.counter();
  bench.frame(kRequestImport);
  // The switch wins over the import: the status speaks of the built-in models and does not mention
  // the file in the folder.
  EXPECT_EQ(bench.ui().status, "Originalmodelle werden verwendet.");
  EXPECT_TRUE(bench.imports().models.empty());
  // The request and the changed switch both call for a rebuild in this frame, and one has to serve
  // for both. The counter below moves by one for the same reason.
  ASSERT_EQ(bench.rebuilt_with.size(), 1u);  // once
  EXPECT_TRUE(bench.rebuilt_with[0].empty());
  EXPECT_EQ(bench.counter(), before + 1);
}

TEST(ModelImport, SwitchTurnedOnInTheFrameOfAnImportRebuildsOnce) {
  FrameBench bench(false);
  fs::create_directories(bench.import_dir());
  bvtest::write_bytes(bench.import_dir() / "orks_turm.stl", one_triangle_file());
  // Lets the system see the switch off, so that turning it on is a change. The import request of
  // the next frame then meets that change, and the folder must still lead to a single rebuild.
  bench.frame();
  bench.settings().modelle_import = true;
  bench.frame(kRequestImport);
  EXPECT_EQ(bench.ui().status, "1 Modell(e) importiert: Orks " + std::string(unit_name(1, 14)));
  ASSERT_EQ(bench.rebuilt_with.size(), 1u);
  EXPECT_EQ(bench.rebuilt_with[0].size(), 1u);
  EXPECT_EQ(bench.imports().models.size(), 1u);
}

TEST(ModelSwitch, FollowsTheSettingFrameByFrame) {
  // Runs the switch both ways, off and on again and then on and off again, so that neither
  // direction depends on the value at start-up.
  for (const bool start : {true, false}) {
    FrameBench bench(start);
    fs::create_directories(bench.import_dir());
    bvtest::write_bytes(bench.import_dir() / "elfen_held.stl", one_triangle_file());
    bench.ui().status = "vorher";
    const uint32_t c0 = bench.counter();
    bench.frame();  // the first frame never rebuilds: start-up built for this value
    bench.frame();
    EXPECT_TRUE(bench.rebuilt_with.empty());
    EXPECT_EQ(bench.counter(), c0);
    EXPECT_EQ(bench.ui().status, "vorher");

    bench.settings().modelle_import = !start;
    bench.frame();
    ASSERT_EQ(bench.rebuilt_with.size(), 1u);
    EXPECT_EQ(bench.counter(), c0 + 1);
    if (start) {
      EXPECT_EQ(bench.ui().status, "Originalmodelle werden verwendet.");
      EXPECT_TRUE(bench.imports().models.empty());
    } else {
      EXPECT_EQ(bench.ui().status, "1 Modell(e) importiert: Elfen " + std::string(unit_name(2, 20)));
      EXPECT_EQ(bench.imports().models.count({2, 20}), 1u);
    }
    // What the rebuild was given and what the resource holds must agree: empty after turning off,
    // one model after turning on.
    EXPECT_EQ(bench.rebuilt_with[0], bench.imports().models);
    // The bench's hook gives its result as many meshes as there have been rebuilds. A size of 1
    // here and 2 at the end therefore shows that the latest result was put in place, not an older
    // one.
    EXPECT_EQ(bench.models().meshes.size(), 1u);  // the rebuilt set is the one in use

    bench.frame();  // no change, nothing happens
    EXPECT_EQ(bench.rebuilt_with.size(), 1u);
    bench.settings().modelle_import = start;
    bench.frame();
    EXPECT_EQ(bench.rebuilt_with.size(), 2u);
    EXPECT_EQ(bench.counter(), c0 + 2);
    EXPECT_EQ(bench.models().meshes.size(), 2u);
  }
}

TEST(ModelSwitch, ImportFolderMissingWhenTurnedOn) {
  FrameBench bench(false);
  bench.frame();
  bench.settings().modelle_import = true;
  bench.frame();
  // A missing folder is reported like an empty one. The line names the path, so the player knows
  // where to put files.
  EXPECT_EQ(bench.ui().status, "Importordner leer: " + bench.import_dir().string());
  // The switch did change, so the models are rebuilt even though there was nothing to import.
  EXPECT_EQ(bench.rebuilt_with.size(), 1u);
}

TEST(ModelRequests, UnknownBytesAreClearedAndDoNothing) {
  for (const uint8_t request : {3, 7, 128, 254, 255}) {
    FrameBench bench;
    bench.ui().status = "vorher";
    bench.frame(request);
    EXPECT_EQ(bench.ui().model_request, kNone) << int(request);
    EXPECT_EQ(bench.ui().status, "vorher");
    EXPECT_TRUE(bench.rebuilt_with.empty());
    EXPECT_TRUE(bench.spawned.empty());
    // An unknown byte must be turned down before any folder is made. The temporary folder starts
    // out empty, so any trace of the models folder would show that work had begun.
    EXPECT_FALSE(fs::exists(bench.models_dir()));
  }
}

TEST(ModelRequests, OpenFolder) {
  FrameBench bench;
  bench.ui().status = "vorher";
  bench.frame(kRequestOpenFolder);
  ASSERT_EQ(bench.spawned.size(), 1u);
  // The program and the folder are separate arguments, so a path needs no quoting.
  EXPECT_EQ(bench.spawned[0], (std::vector<std::string>{"xdg-open", bench.models_dir().string()}));
  EXPECT_EQ(bench.ui().status, "vorher");  // success leaves the line alone
  EXPECT_FALSE(bench.ui().status_failed);
  EXPECT_TRUE(fs::is_regular_file(bench.models_dir() / "LIESMICH.txt"));
  EXPECT_EQ(bench.ui().model_request, kNone);
  // The bench shares this child with the system. Setting its status plays the end of the program,
  // which the system notices in the next frame.
  bench.child->status = 0;  // the file manager opened it
  bench.frame();
  EXPECT_EQ(bench.ui().status, "vorher");
  EXPECT_FALSE(bench.ui().status_failed);

  FrameBench blocked;  // the folders cannot be made: nothing is started
  fs::create_directories(blocked.models_dir().parent_path());
  bvtest::write_bytes(blocked.models_dir(), "kein Ordner");
  blocked.frame(kRequestOpenFolder);
  EXPECT_TRUE(blocked.spawned.empty());
  EXPECT_EQ(blocked.ui().status.rfind("Ordner konnte nicht geöffnet werden: ", 0), 0u);
  EXPECT_GT(blocked.ui().status.size(), std::string("Ordner konnte nicht geöffnet werden: ").size());
}

// Where no program opens folders, the line says so and names the folder,
// whether xdg-open itself is missing or finds nothing to open the folder
// with; other failures give their reason and the folder too.
TEST(ModelRequests, WithoutAFolderProgramTheLineNamesTheFolder) {
  struct Case {
    const char* what;
    int spawn_error;  // errno of the start
    int exit;         // the opener's exit status, when it started
    std::string why;
  };
  // A failed start has an errno and no exit status, a program that ran has the reverse. The first
  // two rows expect the same words, because to the player both mean that nothing can open the
  // folder.
  const Case cases[] = {
      {"xdg-open missing", ENOENT, 0, "kein Programm zum Öffnen von Ordnern gefunden (xdg-open)"},
      {"xdg-open finds no program", 0, kOpenerFoundNoProgram,
       "kein Programm zum Öffnen von Ordnern gefunden (xdg-open)"},
      {"xdg-open fails", 0, 4, "xdg-open meldet einen Fehler (4)"},
      {"no right to start it", EACCES, 0, "keine Berechtigung"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameBench bench;
    // Set before the frame, since the hook reads it at the moment the system starts the program.
    bench.spawn_error = c.spawn_error;
    bench.frame(kRequestOpenFolder);
    // Only a started program can be waited for. With an errno the failure is already known in the
    // frame of the request, so the line is checked without running another.
    if (!c.spawn_error) {
      EXPECT_FALSE(bench.ui().status_failed) << "not before the opener has ended";
      bench.frame();
      EXPECT_FALSE(bench.ui().status_failed) << "still running";
      bench.child->status = c.exit;
      bench.frame();
    }
    EXPECT_EQ(bench.ui().status,
              "Ordner konnte nicht geöffnet werden: " + c.why + "\nDer Ordner liegt hier: " + bench.models_dir().string());
    EXPECT_TRUE(bench.ui().status_failed);
    EXPECT_TRUE(fs::is_directory(bench.models_dir())) << "the folder the line names is there";
    // Overwrites the message and runs one more frame. If the system still watched the ended
    // program, it would write its message again.
    bench.ui().status = "danach";
    bench.frame();
    EXPECT_EQ(bench.ui().status, "danach") << "said once";
  }
}

TEST(ModelRequests, OpenFolderArgumentsAreOneAbsolutePath) {
  EXPECT_EQ(open_folder_argv("/tmp/a b/Modelle"),
            (std::vector<std::string>{"xdg-open", "/tmp/a b/Modelle"}));
  // A relative path with a leading dash would look like an option to the program. Made absolute,
  // it begins with a slash, and the part with the dash follows the current folder.
  const auto argv = open_folder_argv("-x/Brunvalder/Modelle");  // never read as an option
  ASSERT_EQ(argv.size(), 2u);
  EXPECT_EQ(argv[1].front(), '/');
  EXPECT_EQ(argv[1], (fs::current_path() / "-x/Brunvalder/Modelle").string());
}

// The exit status of a started program, once it has ended.
int exit_of(const Started& s) {
  // Waits at most 2000 times 5 ms, about 10 seconds, and then returns kRunning, so a hanging
  // program fails the comparison and does not block the tests. The child must exist, which is why
  // callers check the error first.
  for (int i = 0; i < 2000 && s.child->status == Child::kRunning; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return s.child->status;
}

TEST(ModelRequests, SpawnStartsProgramsWithoutAShell) {
  const Started ok = spawn_detached({"true"});
  ASSERT_EQ(ok.error, 0);
  EXPECT_EQ(exit_of(ok), 0);
  const Started fails = spawn_detached({"false"});
  ASSERT_EQ(fails.error, 0);
  EXPECT_EQ(exit_of(fails), 1) << "the exit status is kept";
  // The failed start is reported by the start itself, as an errno, and not later as an exit
  // status.
  EXPECT_EQ(spawn_detached({"/nonexistent/brunvalder-no-such-program", "x"}).error, ENOENT);
  // A shell command line is a program name, not a command.
  EXPECT_EQ(spawn_detached({"true; false"}).error, ENOENT);
  // An empty list names no program. It must give an error and no child, so that nobody waits for
  // one.
  EXPECT_NE(spawn_detached({}).error, 0);
  EXPECT_EQ(spawn_detached({}).child, nullptr);
}

TEST(ModelIoSystem, DoesNothingWithoutItsResources) {
  ecs::App app;
  app.insert_resource(settings::SettingsUi{});
  app.insert_resource(settings::Settings{});
  app.add_update(model_io_group());
  // With all resources present, 7 is cleared as an unknown byte. Here it has to survive the frame,
  // which shows that the system did not run its work at all.
  app.world().resource<settings::SettingsUi>().model_request = 7;
  app.run_frame(1.0f / 60.0f);
  EXPECT_EQ(app.world().resource<settings::SettingsUi>().model_request, 7);
}

TEST(ModelIoSystem, DefaultRebuildPutsTheImportInPlace) {
  bvtest::TempDir appdata;
  // Declared after the folder and so destroyed before it: the variable is given up while the
  // folder it names still exists.
  bvtest::EnvVar env("APPDATA", appdata.path().string());
  ecs::App app;
  app.insert_resource(settings::SettingsUi{});
  app.insert_resource(settings::Settings{});
  app.insert_resource(ModelSet{});
  app.insert_resource(ModelImports{});
  app.insert_resource(GameRes{});
  // No hooks are inserted, unlike in the bench, so this frame runs the system's own rebuild with
  // real meshes.
  app.add_update(model_io_group());
  const fs::path import_dir = appdata.path() / "Brunvalder" / "Modelle" / "Import";
  fs::create_directories(import_dir);
  bvtest::write_bytes(import_dir / "orks_turm.stl", one_triangle_file());
  app.world().resource<settings::SettingsUi>().model_request = kRequestImport;
  app.run_frame(1.0f / 60.0f);
  const ModelSet& set = app.world().resource<ModelSet>();
  // The import replaces one model and leaves the set complete.
  EXPECT_EQ(set.models.size(), 63u);
  const auto& tower = set.models.at({1, 14});
  ASSERT_EQ(tower.parts.size(), 1u);  // one triangle, one material
  EXPECT_TRUE(tower.limbs.empty());
  // The slot given to one_triangle_file() comes back as the material, after the way through the
  // colour word in the file.
  EXPECT_EQ(tower.parts[0].material, 3);
  EXPECT_EQ(tower.parts[0].build_threshold, 1.0f);
  // The part refers to its mesh by index, so the index is checked before the next line uses it.
  ASSERT_LT(tower.parts[0].mesh, set.meshes.size());
  EXPECT_EQ(set.meshes[tower.parts[0].mesh].positions.size(), 3u);
  // Other buildings keep their built-in parts.
  EXPECT_EQ(set.models.at({0, 10}).parts.size(), 108u);
  // Compared with a fresh GameRes, so the test does not depend on the value the counter starts
  // from.
  EXPECT_EQ(app.world().resource<GameRes>().match_counter, GameRes{}.match_counter + 1);
}
