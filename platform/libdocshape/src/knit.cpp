// Sheets of single faces, knitting of sheets into one body and the breaking
// of B-surfaces into sheets, on the kernel's face copies and sewing.

#include "docshape/knit.h"

#include <vector>

#include "docutil/bsurface.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

extern "C" {

// Builds sheet bodies from faces, surfaces and B-surface data, and sews sheets together, all
// through the kernel. Results are zeroed or left at 0 on early failure, and the outcome comes back
// in a status where 0 means success. Part lengths, such as the sewing and break tolerances, are
// multiplied by pxsfac[0] on their way to the kernel. Where a function can yield several bodies, a
// single one goes straight to the caller and more travel in KI lists.
void k4355(const int* face, const int* option, const double* tolerance, int* sheet, int* status) {
  (void)option;
  (void)tolerance;
  int made = 0, code = 0;
  int cls = 0;
  if (!face || *face == 0) {
    code = VX_ERROR_bad_value;
  } else if ((code = VX_ENTITY_ask_class(*face, &cls)) == 0) {
    if (cls == VX_CLASS_face) {
      code = VX_FACE_make_sheet_body(1, face, &made);
    } else {
      // Anything that is not a face is handled as a surface and bounded by its whole uv box.
      VX_UVBOX_s box{};
      code = VX_SURF_ask_uvbox(*face, &box);
      if (code == 0) code = VX_SURF_make_sheet_body(*face, box, &made);
    }
  }
  if (code != 0) made = 0;
  if (sheet) *sheet = made;
  if (status) *status = code;
}

void knit_sheets(int list, double tolerance, int solid, int option, int* sheet, int* further, int* n_further,
                 int* unused, int* status) {
  // The kernel's sewing makes a closed shell a solid whatever is asked.
  (void)solid;
  (void)option;
  *sheet = 0;
  if (further) *further = 0;
  if (n_further) *n_further = 0;
  if (unused) *unused = 0;
  *status = 0;
  int n = 0;
  if ((*status = KI_colist(list, &n)) != 0) return;
  std::vector<int> bodies(static_cast<size_t>(n));
  // An empty list skips the read and leaves the status at 0, which the next line turns into
  // VX_ERROR_bad_value.
  if (n < 1 || (*status = KI_gttgli(list, 1, n, bodies.data())) != 0) {
    if (*status == 0) *status = VX_ERROR_bad_value;
    return;
  }
  VX_BODY_sew_bodies_o_s options = VX_BODY_sew_bodies_o_m;
  int n_sewn = 0, n_unsewn = 0, n_problems = 0;
  Vorn::KernelArray<int> sewn, unsewn;
  Vorn::KernelArray<VX_TOPOL_array_s> problems;
  *status = VX_BODY_sew_bodies(n, bodies.data(), tolerance * pxsfac[0], &options, &n_sewn, sewn.out(), &n_unsewn,
                               unsewn.out(), &n_problems, problems.out());
  // Each problem record carries its own topols array. It is released before the status test, so a
  // failed sew gives it back too.
  for (int i = 0; problems && i < n_problems; ++i) VX_MEMORY_free(problems[i].topols);
  if (*status != 0) return;
  std::vector<int> rest;
  // The first sewn body becomes the sheet, and an unsewn one takes that place only when nothing
  // was sewn. With two sewn and one unsewn body, sheet is sewn[0] and the other two go to rest.
  for (int i = 0; i < n_sewn; ++i) {
    const int b = sewn[i];
    if (*sheet == 0)
      *sheet = b;
    else
      rest.push_back(b);
  }
  for (int i = 0; i < n_unsewn; ++i) {
    if (*sheet == 0)
      *sheet = unsewn[i];
    else
      rest.push_back(unsewn[i]);
  }
  // A caller that passes no further still gets the count of the remaining bodies.
  if (!rest.empty() && further) {
    int l = 0;
    if ((*status = KI_crlist(10003, &l)) != 0) return;
    if ((*status = KI_pttgli(l, 0, static_cast<int>(rest.size()), rest.data())) != 0) {
      KI_delist(l);
      return;
    }
    *further = l;
  }
  if (n_further) *n_further = static_cast<int>(rest.size());
}

void skin_break_bs_to_face(const BSURF_DATA* surface, int option_1, int option_2, SKIN_OUT* out, int sheets,
                           int labels, int version, double tolerance, int* status) {
  (void)option_1;
  (void)option_2;
  (void)version;
  *status = 0;
  if (out) out->body = 0;
  if (!surface) {
    *status = VX_ERROR_bad_value;
    return;
  }
  int surf = 0, refused = 0;
  if ((*status = pxbss1(surface, &surf, &refused)) != 0 || !surf) {
    if (*status == 0) *status = VX_ERROR_general_failure;
    return;
  }
  Vorn::ScratchEntity owned_surface(surf);
  VX_UVBOX_s box{};
  int n = 0;
  Vorn::KernelArray<int> made;
  if ((*status = VX_SURF_ask_uvbox(surf, &box)) != 0) return;
  if ((*status = VX_SURF_make_sheets_at_breaks(surf, box, tolerance * pxsfac[0], &n, made.out())) != 0) return;
  // The pieces stay owned here until the lists have taken them, so the early returns below do not
  // hand them out.
  Vorn::ScratchEntities pieces;
  for (int i = 0; i < n; ++i) pieces.add(made[i]);
  if (n == 1 && out) {
    out->body = pieces.release().front();
    return;
  }
  std::vector<int> index;
  // Labels count from 1: three pieces are labelled 1, 2 and 3.
  for (int i = 0; i < n; ++i) index.push_back(i + 1);
  if ((*status = KI_pttgli(sheets, 0, n, made.get())) != 0) return;
  if (labels && (*status = KI_ptinli(labels, 0, n, index.data())) != 0) return;
  pieces.release();
}

}  // extern "C"
