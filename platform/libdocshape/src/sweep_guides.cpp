// The swept engine along several guides: the split sweep's surface, which
// passes through every guide, as a kernel sheet.

#include "sweep_guides.h"

#include "docshape/skin_split_sweep.h"
#include "docutil/bsurface.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/owned.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::DocShape {

namespace {

// Builds the split sweep's surface from the skin input and turns it into a sheet body.
// sweep_along_guides prepares the work record, has the surface made and passes it to
// sheet_from_surface, which fills the output only after the kernel calls have succeeded. Statuses
// from the skin routines are passed on unchanged; these two are added here.
enum { kNotBuilt = 4, kKernel = 9 };

template <class Call>
int Kernel(Call&& call) {
  const int code = Vorn::Error::KernelCode(std::forward<Call>(call));
  if (code != 0) k43_error_write_ifail(code);
  return code;
}

}  // namespace

int sweep_along_guides(SKIN_IN* input, SKIN_OUT* output) {
  Vorn::Owned<SKIN_WORK, free_skin_work> work;
  int status = 0;
  k43skin_process_input(input, work.out(), &status);
  if (status != 0) return status;
  // Sections of their own along several guides, and caps, are not made.
  if (work->num_sections != 1 || input->closed == 1) return kNotBuilt;
  int n = 0;
  BSURF_DATA** made = nullptr;
  k43skin_surf(work.get(), &n, &made, &status);
  Vorn::Owned<BSURF_DATA, ev4350> surface(n > 0 ? made[0] : nullptr);
  // Only the first surface is used. The rest, and the array itself, are freed before status is
  // looked at, so a failed call leaks nothing it returned.
  for (int i = 1; i < n; ++i) ev4350(made[i]);
  SM_free(made);
  if (status != 0) return status;
  if (!surface) return kNotBuilt;
  return sheet_from_surface(*surface, output) ? 0 : kKernel;
}

bool sheet_from_surface(const BSURF_DATA& s, SKIN_OUT* output) {
  Vorn::ScratchEntity kernel_surface;
  int errors = 0;
  if (Kernel([&] { return pxbss1(&s, kernel_surface.out(), &errors); }) != 0 || !kernel_surface) return false;
  // The valid range of a B-surface runs from knot order - 1 to knot num_poles: with order 4 and 6
  // poles, from knots[3] to knots[6].
  const VX_UVBOX_s box{{s.knots_u[s.order_u - 1], s.knots_v[s.order_v - 1], s.knots_u[s.num_poles_u],
                        s.knots_v[s.num_poles_v]}};
  Vorn::ScratchEntity sheet;
  if (Kernel([&] { return VX_SURF_make_sheet_body(kernel_surface.get(), box, sheet.out()); }) != 0) return false;
  int faces = 0;
  Vorn::KernelArray<int> face;
  if (Kernel([&] { return VX_BODY_ask_faces(sheet.get(), &faces, face.out()); }) != 0) return false;
  // Ownership passes to the output here, after the last kernel call that can fail.
  output->body = sheet.release();
  output->num_rows = 1;
  output->row_counts = static_cast<int*>(SM_alloc(sizeof(int)));
  output->row_counts[0] = faces;
  output->num_faces = faces;
  output->faces = static_cast<int*>(SM_alloc(sizeof(int) * (faces > 0 ? faces : 1)));
  for (int i = 0; i < faces; ++i) output->faces[i] = face[i];
  return true;
}

}  // namespace Vorn::DocShape
