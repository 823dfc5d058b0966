#pragma once
// Shared pieces of the thicken feature: its parameter classes, the working
// data of one body creation, the failed-entity list and the diagnostics.

#include <map>
#include <vector>

#include "featurebase/feature_record.h"
#include "sheets/thicken/thicken_sheet.h"
#include "vorn/THICKEN_SHEET_feature_parms.h"
#include "vorn/THICKEN_SHEET_new_parms.h"

namespace Vorn {
class OM_int_object_map;
}

namespace thicken {

using Parms = Vorn::THICKEN_SHEET_feature_parms;
using NewParms = Vorn::THICKEN_SHEET_new_parms;

// The parameters as either class, null for another or none.
Parms* ParmsOf(Vorn::FEATURE_PARMS* parms);
Parms* ParmsOf(Vorn::FEATURE_RECORD* record);
NewParms* NewParmsOf(Vorn::FEATURE_PARMS* parms);

// The label generation: the last two digits of label_version, 0 for the
// older class.
int LabelGeneration(Vorn::FEATURE_PARMS* parms);

// Input entities and their copies, in the same order.
struct EntityPairs {
  std::vector<int> input_edges, copy_edges;
  std::vector<int> input_faces, copy_faces;
  std::vector<int> input_vertices, copy_vertices;
  // The input of a copy face, then of a copy edge; 0 when it is neither.
  int InputOf(int copy) const;
  int InputFace(int copy) const;
  int InputEdge(int copy) const;
  int CopyEdge(int input) const;
};

// Relations between input and copy entities that sewing and repairs add.
struct EntityMultimaps {
  std::multimap<int, int> faces, edges, vertices;
};

// The session's failed-entity list (a kernel-interface list, 0 for none).
int FailedEntities();
void SetFailedEntities(int list);
void ClearFailedEntities();

// The input entities of blamed copies become the session's failed-entity
// list (cleared when none maps), logged as a diagnostic of the code and
// stored into the request as asked.
void BlameInputs(const std::vector<int>& copies, const EntityPairs& pairs, int code, bool log, bool store,
                 THICKEN_SHEET_s* request);

// Copies a kernel-interface list into a new persistent array.
void StoreEntityList(int list, int* count, int** entities);

// The debug flag and the debug print (both need the checking level).
bool Debugging();
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A private folder made for the session's debug files, made once.
const char* DebugFolder();

}  // namespace thicken
