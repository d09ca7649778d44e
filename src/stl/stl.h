// stl — the player's own models as STL files, headless.
//
//   model_imports.h  StlTriangle and the ModelImports map
//   model_files.h    the "Modelle" folders, model file names, LIESMICH.txt
//   stl_format.h     binary/ASCII parsing, axis change, STL slot colours
//   import.h         the folder scan and import_models with its report
//   stl_writer.h     the binary writer of exported models
//
// STL files are Z up with −Y forward: file (x, y, z) is game (x, z, −y).
#pragma once

#include "stl/import.h"
#include "stl/model_files.h"
#include "stl/model_imports.h"
#include "stl/stl_format.h"
#include "stl/stl_writer.h"
