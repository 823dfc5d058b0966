// The join face tweak: the faces' B-surfaces joined into one, the faces
// merged under it, the body mended and checked (once more with the other
// sense after a sense fault), all inside its own mark.

#include <algorithm>
#include <vector>

#include "docutil/bsurface.h"
#include "docutil/bsurface_join.h"
#include "featurebase/cmerr.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "ledger/ki_geometry.h"
#include "ledger/undo.h"
#include "reckon/bsurface_face.h"
#include "reckon/bsurface_ops.h"
#include "sheets/midsurface/joinsrf.h"

namespace joinsrf_tweak {

constexpr const char* kMark = "joinsrf tweak a body";
constexpr int kFaceClass = 5004;

// B-surface data freed with its owner.
struct Bsurf {
  BSURF_DATA* data = nullptr;
  explicit Bsurf(BSURF_DATA* d = nullptr) : data(d) {}
  ~Bsurf() { ev4350(data); }
  Bsurf(const Bsurf&) = delete;
  Bsurf& operator=(const Bsurf&) = delete;
  void reset(BSURF_DATA* d) {
    ev4350(data);
    data = d;
  }
};

// The joined surface as a kernel surface: deleted at the end unless a face
// keeps it.
struct KernelSurface {
  int tag = 0;
  bool kept = false;
  ~KernelSurface() {
    if (tag && !kept) KI_delent(tag);
  }
};

// One attempt's mark: rolled back and deleted unless kept.
struct AttemptMark {
  int mark = 0;
  int code = 0;  // the ledger's code when no mark could be set
  bool kept = false;
  AttemptMark() { code = CMERR_set_temp_undo_mark(&mark, kMark); }
  ~AttemptMark() {
    if (!mark) return;
    if (kept) UNDO_WB_delete_to_mark(mark, kMark);
    else CMERR_undo_and_delete_mark(&mark, kMark);
  }
  AttemptMark(const AttemptMark&) = delete;
  AttemptMark& operator=(const AttemptMark&) = delete;
};

struct Lists {
  std::vector<int> handles;
  ~Lists() {
    for (int h : handles)
      if (h) KI_delist(h);
  }
};

int JoinStatusCode(int status) {
  switch (status) {
    case 0: return 0;
    case JOIN_BSURF_no_common_boundary: return JOINSRF_ERR_no_reference;
    case JOIN_BSURF_boundary_apart: return JOINSRF_ERR_boundary_apart;
    case JOIN_BSURF_tangent_break: return JOINSRF_ERR_tangent_break;
    case JOIN_BSURF_not_made: return JOINSRF_ERR_no_bsurface;
    default: return JOINSRF_ERR_join_failed;
  }
}

// The body's faces in its own order (a new list read and deleted here);
// *code the kernel's code of a refused call.
std::vector<int> FacesOf(int body, int* code) {
  int list = 0, n = 0;
  *code = KI_idcoen(body, kFaceClass, &list);
  Lists held{{list}};
  if (*code == 0) *code = KI_colist(list, &n);
  std::vector<int> faces(static_cast<size_t>(*code == 0 ? n : 0));
  if (*code == 0 && n) *code = KI_gttgli(list, 1, n, faces.data());
  return faces;
}

bool SenseFault(int n, int codes, int* code) {
  std::vector<int> c(static_cast<size_t>(n));
  if (n) *code = KI_gtinli(codes, 1, n, c.data());
  return std::any_of(c.begin(), c.end(),
                     [](int f) { return f == KI_CHECK_body_sense_c || f == KI_CHECK_face_sense_c; });
}

enum class Outcome { ok, sense_fault, faults, kernel };

// One attempt inside its mark: detach, merge, attach to the first joined
// face left, mend, check. *code the kernel's code of a refused call.
Outcome Attempt(const std::vector<int>& faces, int body, int surface, bool reversed, int level, AttemptMark& mark,
                int* code) {
  if ((*code = mark.code)) return Outcome::kernel;
  for (int f : faces)
    if ((*code = KI_detgeo(f))) return Outcome::kernel;
  int merge_error = 0;
  mergen(body, &merge_error);
  if (merge_error != 0 && merge_error != KI_MERGE_nothing_c) {
    *code = merge_error;
    return Outcome::kernel;
  }
  const std::vector<int> now = FacesOf(body, code);
  if (*code) return Outcome::kernel;
  auto first = std::find_if(now.begin(), now.end(),
                            [&](int f) { return std::find(faces.begin(), faces.end(), f) != faces.end(); });
  if (merge_error != 0 || first == now.end()) return Outcome::faults;
  if ((*code = KI_attgeo(*first, surface, reversed ? 1 : 0))) return Outcome::kernel;
  Lists mended{{0, 0}};
  if ((*code = KI_menden(body, 1, mended.handles.data()))) return Outcome::kernel;
  int n = 0;
  Lists faults{{0, 0}};
  if ((*code = KI_chcken(body, level, &n, &faults.handles[0], &faults.handles[1]))) return Outcome::kernel;
  if (n == 0) {
    mark.kept = true;
    return Outcome::ok;
  }
  const bool sense = SenseFault(n, faults.handles[0], code);
  if (*code) return Outcome::kernel;
  return sense ? Outcome::sense_fault : Outcome::faults;
}

}  // namespace joinsrf_tweak

extern "C" {

int JOINSRF_join_faces(int count, int* faces, int body, double* tolerances, int version, int* kernel_error) {
  using namespace joinsrf_tweak;
  int local = 0;
  if (!kernel_error) kernel_error = &local;
  *kernel_error = 0;
  if (count < 2 || !faces || !tolerances) return JOINSRF_ERR_no_faces;
  int surf = 0, sense = 1;
  if ((*kernel_error = KI_idsoff(faces[0], &surf, &sense))) return JOINSRF_ERR_join_failed;
  bool reversed = sense == 0;
  const double distance = tolerances[0], angle = tolerances[1];
  int error = 0;
  Bsurf joined(bs_from_rec_face(static_cast<tag_t>(faces[0]), 1, distance, &error));
  if (!joined.data) return JOINSRF_ERR_no_bsurface;
  for (int i = 1; i < count; ++i) {
    Bsurf next(bs_from_rec_face(static_cast<tag_t>(faces[i]), 1, distance, &error));
    if (!next.data) return JOINSRF_ERR_no_bsurface;
    int status = 0;
    BSURF_DATA* both = join_bsurf(joined.data, next.data, distance, angle, &status);
    joined.reset(both);
    if (status) return JoinStatusCode(status);
    // A join that answers success without a surface joined nothing.
    if (!both) return JOINSRF_ERR_join_failed;
  }
  KernelSurface surface;
  int refused = 0;
  *kernel_error = pxbss1(joined.data, &surface.tag, &refused);
  if (*kernel_error || !surface.tag) return JOINSRF_ERR_bad_body;
  const std::vector<int> list(faces, faces + count);
  const int level = version >= 1 ? 3 : 2;
  for (int attempt = 0; attempt < 2; ++attempt) {
    AttemptMark mark;
    const Outcome outcome = Attempt(list, body, surface.tag, reversed, level, mark, kernel_error);
    if (outcome == Outcome::ok) {
      surface.kept = true;
      return 0;
    }
    if (outcome == Outcome::kernel) return JOINSRF_ERR_join_failed;
    if (outcome == Outcome::faults) return JOINSRF_ERR_bad_body;
    reversed = !reversed;
  }
  return JOINSRF_ERR_bad_body;
}

void JOINSRF_ask_first_face(int body, int* count, unsigned** faces, int* status) {
  *count = 0;
  *faces = nullptr;
  *status = 0;
  int list = 0;
  if (KI_idcoen(body, joinsrf_tweak::kFaceClass, &list) != 0) {
    *status = JOINSRF_ERR_no_reference;
    return;
  }
  joinsrf_tweak::Lists held{{list}};
  int n = 0, first = 0;
  if (KI_colist(list, &n) != 0 || n < 1 || KI_gttgli(list, 1, 1, &first) != 0 || !first) {
    *status = JOINSRF_ERR_no_reference;
    return;
  }
  *faces = static_cast<unsigned*>(SM_alloc(sizeof(unsigned)));
  (*faces)[0] = static_cast<unsigned>(first);
  *count = 1;
}

}  // extern "C"
