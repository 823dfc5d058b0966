// The styled corner's sewing of its results: the bodies of faces, the
// sewing itself and the preview sew list.


#include "surfaces/styled/corner/stycorner_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "docutil/mesh_bsurf.h"
#include "docutil/px.h"
#include "docutil/shortest_path_curves.h"
#include "document/update.h"
#include "docshape/refit.h"
#include "document/es.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "ledger/undo.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "laws/modl_refit.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/curve_chain.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"
#include "reckon/law_fit.h"
#include "reckon/reint.h"
#include "reckon/surface.h"
#include "reckon/tracer.h"
#include "shapes/ffu_records.h"
#include "surfaces/styled/corner/stycorner_curves.h"
#include "surfaces/styled/corner/stycorner_internal.h"
#include "surfaces/styled/network/styled_surf.h"
#include "visual/display.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint_curves.h"
#include "vxengine/vx_owners.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;
using namespace stycorner;

namespace {

// The preview sew list; it grows as bodies are added.
std::vector<int>& PreviewSewList() {
  // One list for the whole process, kept between calls. Bodies stay in it until they are removed
  // or the list is deleted.
  static std::vector<int> list;
  return list;
}

}  // namespace

extern "C" {

// Takes kernel faces and lists their bodies in the order first met; the array comes from SM_alloc
// and belongs to the caller. Two faces of one body give a count of 1.
int STYCORNER_find_unique_body_from_faces(int count, int* faces, int* count_out, int** bodies) {
  *count_out = 0;
  *bodies = nullptr;
  if (count <= 0 || !faces) return STYCORNER_LOCAL_no_body;
  std::vector<int> found;
  for (int i = 0; i < count; ++i) {
    if (faces[i] == 0) continue;
    int body = 0;
    // Nothing has been allocated yet, so one failing face ends the call with the outputs still
    // cleared.
    if (KernelCode([&] { return VX_FACE_ask_body(faces[i], &body); }) != 0) return STYCORNER_LOCAL_no_body;
    if (std::find(found.begin(), found.end(), body) == found.end()) found.push_back(body);
  }
  // At least one element is allocated: when all faces are 0 the call succeeds with a count of 0
  // and an array that still has to be freed.
  auto* out = static_cast<int*>(SM_alloc(sizeof(int) * std::max<size_t>(found.size(), 1)));
  std::copy(found.begin(), found.end(), out);
  *bodies = out;
  *count_out = static_cast<int>(found.size());
  return 0;
}

// Removes duplicates but, unlike the face versions, keeps a tag of 0 as a value. An empty or null
// input returns 1 and allocates nothing.
int STYCORNER_find_unique_bodies(int count, int* tags, int* count_out, int** unique) {
  *count_out = 0;
  *unique = nullptr;
  std::vector<int> found;
  for (int i = 0; i < count && tags; ++i)
    if (std::find(found.begin(), found.end(), tags[i]) == found.end()) found.push_back(tags[i]);
  if (found.empty()) return 1;
  auto* out = static_cast<int*>(SM_alloc(sizeof(int) * found.size()));
  std::copy(found.begin(), found.end(), out);
  *unique = out;
  *count_out = static_cast<int>(found.size());
  return 0;
}

// Works on face entities, not kernel faces, and skips those without a body. There is no return
// code; a null array with a count of 0 means none was found.
void STYCORNER_find_unique_face_bodies(int count, unsigned* faces, int* count_out, unsigned** bodies) {
  *count_out = 0;
  *bodies = nullptr;
  std::vector<unsigned> found;
  for (int i = 0; i < count && faces; ++i) {
    const auto body = static_cast<unsigned>(PX_face_ask_body_sm(static_cast<tag_t>(faces[i])));
    if (body != 0 && std::find(found.begin(), found.end(), body) == found.end()) found.push_back(body);
  }
  if (found.empty()) return;
  auto* out = static_cast<unsigned*>(SM_alloc(sizeof(unsigned) * found.size()));
  std::copy(found.begin(), found.end(), out);
  *bodies = out;
  *count_out = static_cast<int>(found.size());
}

// Succeeds only when everything joins into one body, returned in an array of one that the caller
// frees. With copy the inputs survive and the result goes on the preview list; without it the
// kernel works on the caller's bodies themselves. A count of 0 or less succeeds with a null array.
int STYCORNER_sew_bodies(int count, int* bodies, bool copy, int** sewn, STYCORNER_data_t* data) {
  (void)data;
  *sewn = nullptr;
  if (count <= 0) return 0;
  // A single body needs no sewing: its own tag is returned, never a copy, and it is not put on the
  // preview list.
  if (count == 1) {
    *sewn = static_cast<int*>(SM_alloc(sizeof(int)));
    (*sewn)[0] = bodies[0];
    return 0;
  }
  // Holds the copies until the kernel has taken them, so a copy that fails halfway leaves none of
  // the earlier ones behind.
  Vorn::ScratchEntities copies;
  std::vector<int> inputs(bodies, bodies + count);
  if (copy) {
    for (int& b : inputs) {
      int made = 0;
      if (KernelCode([&] { return VX_ENTITY_copy(b, &made); }) != 0 || made == 0) return STYCORNER_ERR_sew;
      b = copies.add(made);
    }
  }
  const VX_BODY_sew_bodies_o_s options = VX_BODY_sew_bodies_o_m;
  int n_sewn = 0, n_unsewn = 0, n_problems = 0;
  Vorn::KernelArray<int> sewn_bodies, unsewn;
  Vorn::KernelArray<VX_TOPOL_array_s> problems;
  const int code = KernelCode([&] {
    // The sewing gap is 0.025 in part units, converted to kernel units.
    return VX_BODY_sew_bodies(count, inputs.data(), 0.025 * pxsfac[0], &options, &n_sewn, sewn_bodies.out(), &n_unsewn,
                              unsewn.out(), &n_problems, problems.out());
  });
  // A kernel call without error may still have joined only some of the bodies, so two sewn bodies,
  // or one with a body left over, count as failure too.
  if (code != 0 || n_sewn > 1 || n_unsewn != 0 || n_sewn == 0) {
    // The copies are deleted; the kernel consumed them into what it sewed.
    if (code == 0) {
      // Ownership passes from the copies to the result lists. Without the release the holder would
      // delete tags the sewing has already used up.
      copies.release();
      // Without copy these bodies are made from the caller's own, so they are left alone.
      if (copy) {
        for (int i = 0; i < n_sewn; ++i) Vorn::DeleteScratchEntity(sewn_bodies[i]);
        for (int i = 0; i < n_unsewn; ++i) Vorn::DeleteScratchEntity(unsewn[i]);
      }
    }
    return STYCORNER_ERR_sew;
  }
  copies.release();
  *sewn = static_cast<int*>(SM_alloc(sizeof(int)));
  (*sewn)[0] = sewn_bodies[0];
  // From here delete_preview_sew_bodies deletes the body, unless remove_a_sew_body takes it off
  // the list first.
  if (copy) add_preview_sew_body(sewn_bodies[0]);
  return 0;
}

// The faces only select bodies: each body is sewn whole and once. Faces of a single body therefore
// return that body unsewn.
int STYCORNER_sew_faces(int count, int* faces, bool copy, int** sewn, STYCORNER_data_t* data) {
  *sewn = nullptr;
  if (count <= 0 || !faces) return STYCORNER_ERR_sew;
  int n = 0;
  int* raw = nullptr;
  if (const int code = STYCORNER_find_unique_body_from_faces(count, faces, &n, &raw)) return code;
  const Vorn::PoolArray<int> bodies(raw);
  return STYCORNER_sew_bodies(n, bodies.get(), copy, sewn, data);
}

void add_preview_sew_body(int body) { PreviewSewList().push_back(body); }

// Takes the body off the list without deleting it, so whoever calls this keeps it alive. The last
// entry fills the gap, which changes the order of the list; an unknown body is ignored.
void remove_a_sew_body(int body) {
  std::vector<int>& list = PreviewSewList();
  const auto it = std::find(list.begin(), list.end(), body);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

void delete_preview_sew_bodies(void) {
  std::vector<int>& list = PreviewSewList();
  // The entities are deleted first and the list emptied after, so a second call finds nothing to
  // delete twice.
  for (const int body : list) Vorn::DeleteScratchEntity(body);
  list.clear();
}

}  // extern "C"
