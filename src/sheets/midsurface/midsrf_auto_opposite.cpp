// The faces opposite a selection of faces, and the distance between two face
// sets, from the opposite-face search.

#include <algorithm>
#include <vector>

#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "sheets/midsurface/facepair_def_utils.h"
#include "sheets/midsurface/midsrf_auto.h"
#include "sheets/midsurface/midsrf_auto_internal.h"
#include "toolbox/toolbox.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using namespace Vorn::Midsurface;
using Vorn::Error::KernelCode;

namespace {

bool In(const std::vector<int>& faces, int face) { return std::find(faces.begin(), faces.end(), face) != faces.end(); }

// On a kernel error the box is left unwritten, so it must not be read after a false answer.
bool Box(int face, double box[6]) {
  VX_BOX_s b{};
  if (KernelCode([&] { return VX_TOPOL_find_box(face, &b); })) return false;
  std::copy(b.coord, b.coord + 6, box);
  return true;
}

}  // namespace

extern "C" {

// last is the index of the last entry, not a count: with last 2, three entries are compared. A
// null array or a last of -1 gives 1, meaning not found.
int midsrf_key_not_in_array(const int* array, int key, int last) {
  for (int i = 0; array && i <= last; ++i)
    if (array[i] == key) return 0;
  return 1;
}

void MIDSRF_find_opposite_faces(int n, const int* given, int, double max_thickness, Vorn::OM::Set* ignored,
                                int* count, int** faces, double* thickness) {
  *count = 0;
  *faces = nullptr;
  *thickness = 0.0;
  int body = 0;
  if (n <= 0 || !given || KernelCode([&] { return VX_FACE_ask_body(given[0], &body); }) || !body ||
      ABORT_ask_flag_status()) {
    // An abort already raised is used up here: the flag is cleared and the outputs keep their
    // empty values.
    ABORT_clear_abort();
    return;
  }
  const std::vector<int> selected(given, given + n);
  double united[6];
  FACEPAIR_DEF_init_box(united);
  // One box around the whole selection, so that each other face needs a single overlap test before
  // the ray search.
  for (int f : selected) {
    double b[6];
    if (Box(f, b)) FACEPAIR_DEF_extend_box(b, united);
  }
  int n_all = 0;
  Vorn::KernelArray<int> all;
  if (KernelCode([&] { return VX_BODY_ask_faces(body, &n_all, all.out()); })) return;
  std::vector<int> candidates;
  for (int i = 0; i < n_all; ++i) {
    const int f = all.get()[i];
    double b[6];
    // Selected faces get their records separately below; letting them through here would give the
    // same face two records.
    if (In(selected, f) || (ignored && OM_is_member_of_set(ignored, static_cast<tag_t>(f)))) continue;
    if (Box(f, b) && FACEPAIR_DEF_boxes_overlap(united, b, max_thickness)) candidates.push_back(f);
  }
  FaceTable table;
  for (int f : selected) table.records.push_back(InitFaceInfo(f));
  for (int f : candidates) table.records.push_back(InitFaceInfo(f));
  FillFaceInfo(1, max_thickness, table.records);
  table.Index();
  std::vector<int> result;
  double sum = 0.0;
  const size_t records = table.records.size();
  // An abort ends the loop early, and the faces found so far are still returned.
  for (size_t r = 0; r < records && !ABORT_ask_flag_status(); ++r) {
    const int face = table.records[r].face;
    if (In(result, face)) continue;
    Candidates found;
    if (!FindOppositeFaceCandidates(false, true, body, face, table, ignored, -1.0, &found)) continue;
    const bool chosen = In(selected, face);
    for (int k = 0; k < found.count; ++k) {
      const int f = found.face[k];
      // The search runs both ways. A selected face contributes the faces it finds; an unselected
      // one contributes itself when it finds a selected face. With face 5 selected, either 5
      // finding 9 or 9 finding 5 puts 9 in the result, so a hit missed from one side can still
      // come from the other.
      if (chosen) {
        if (!In(selected, f) || !In(result, f)) {
          sum += found.distance[k];
          if (!In(result, f)) result.push_back(f);
        }
      } else if (In(selected, f) || In(result, face)) {
        sum += found.distance[k];
        if (!In(result, face)) result.push_back(face);
      }
    }
  }
  ABORT_clear_abort();
  if (result.empty()) return;
  *count = static_cast<int>(result.size());
  *faces = static_cast<int*>(SM_alloc(result.size() * sizeof(int)));
  std::copy(result.begin(), result.end(), *faces);
  *thickness = sum / static_cast<double>(result.size());
}

void MIDSRF_measure_face_set_distance(int count1, const int* faces1, int count2, const int* faces2, double* mean) {
  *mean = 0.0;
  if (count1 <= 0 || !faces1 || count2 <= 0 || !faces2) return;
  int body = 0;
  // The body is asked of the first face only, so the first set is expected to lie on one body.
  if (KernelCode([&] { return VX_FACE_ask_body(faces1[0], &body); }) || !body) return;
  const std::vector<int> second(faces2, faces2 + count2);
  FaceTable table;
  for (int i = 0; i < count1; ++i) table.records.push_back(InitFaceInfo(faces1[i]));
  FillFaceInfo(1, 0.5, table.records);
  table.Index();
  double sum = 0.0;
  int n = 0;
  for (int i = 0; i < count1; ++i) {
    Candidates found;
    if (!FindOppositeFaceCandidates(false, true, body, faces1[i], table, nullptr, -1.0, &found)) continue;
    // Hits outside the second set are ignored, and each hit inside it weighs the same: distances
    // 2.0, 2.2 and 2.4 give 6.6 / 3 = 2.2.
    for (int k = 0; k < found.count; ++k)
      if (In(second, found.face[k])) {
        sum += found.distance[k];
        ++n;
      }
  }
  // Without a hit the mean stays at the 0.0 set on entry, which also avoids dividing by zero.
  if (n) *mean = sum / n;
}

}  // extern "C"
