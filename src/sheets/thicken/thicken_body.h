#pragma once
// The working data of one body creation and the steps of it that the
// labels, gash and diagnostics modules provide.

#include <map>
#include <vector>

#include "sheets/thicken/thicken_internal.h"
#include "vxengine/vx_types.h"

namespace Vorn {
class CM_reference;
}

namespace thicken {

// One body creation: the sheet copy (deleted at the end unless handed on),
// its entity pairs and multimaps, and the copy reference map (copy entity
// -> face or edge reference).
struct Work {
  int sheet = 0;
  bool owns_sheet = false;
  EntityPairs pairs;
  EntityMultimaps maps;
  std::map<int, Vorn::CM_reference*> references;
  Work() = default;
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;
  ~Work();
};

// Groups the collector's faces by body, copies each group into a sheet and
// sews them into one; 0, 670051 (no face) or 671664 (copy or sewing failed).
int MakeSheetToThicken(Parms* p, int record_version, double scale, EntityPairs* pairs, int* sheet);

// Labels on the copy before thickening, and on the thickened body from the
// kernel's tracking.
void TransferFaceLabels(Vorn::FEATURE_RECORD* record, int sheet, const EntityPairs& pairs,
                        std::map<int, Vorn::CM_reference*>* references);
void LabelFromTracking(Vorn::FEATURE_RECORD* record, const VX_TOPOL_track_r_s& tracking, const Work& work);
// The reference related to an input or copy entity through the multimap
// (class 5004 or 5002), or null.
Vorn::CM_reference* FindRelatedReference(int entity, int cls, const std::multimap<int, int>& multimap,
                                         const std::map<int, Vorn::CM_reference*>* map);
// Labels of the legacy path from its face list and side list.
void LabelLegacy(Vorn::FEATURE_RECORD* record, Parms* p, bool reference_labels, const std::vector<int>& kept,
                 const std::vector<int>& sides, const std::vector<int>& sources, const Work& work);

// The debug outputs around the kernel call: the replay script (for the
// session's debug boolean record), the session transmit and the kernel's
// debug log under the path's name (debug flag or debug XML record).
void WriteReplayScript(int sheet, double front, double back, double tolerance, bool kernel_path);
void DebugTransmit(Vorn::FEATURE_RECORD* record, const char* path_name);
void StopDebugLog();

}  // namespace thicken

extern "C" {
void THICKEN_SHEET_FindAndRemoveGashes(bool remove, double tolerance, bool store, bool log, int body,
                                       THICKEN_SHEET_s* request, thicken::Work* work);
int THICKEN_SHEET_create_body(Vorn::FEATURE_RECORD* record, int record_version, Vorn::FEATURE_PARMS* parms,
                              double scale, int create_mode, bool associative, bool store, bool log, int* body,
                              THICKEN_SHEET_s* request);
int THICKEN_SHEET_create_body_legacy(Vorn::FEATURE_RECORD* record, int record_version, Vorn::FEATURE_PARMS* parms,
                                     double scale, int create_mode, bool associative, bool store, bool log,
                                     int* body, THICKEN_SHEET_s* request);
bool THICKEN_SHEET_has_reference_labels(Vorn::FEATURE_RECORD* record);
}
