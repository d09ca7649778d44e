// stl — the player's own models as STL files, headless (Parts 4.106 to 4.108).
//
//   model_imports.h  StlTriangle and the ModelImports map (4.108)
//   model_files.h    the "Modelle" folders, model file names, LIESMICH.txt (4.107)
//   stl_format.h     binary/ASCII parsing, axis change, STL slot colours (4.106, 4.261)
//   import.h         the folder scan and import_models with its report (4.106)
//
// STL files are Z up with −Y forward: file (x, y, z) is game (x, z, −y).
#pragma once

#include "stl/import.h"
#include "stl/model_files.h"
#include "stl/model_imports.h"
#include "stl/stl_format.h"
