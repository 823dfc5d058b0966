// Pieces of a computed face pair's midsheet constructions: its defining
// kernel faces, a sheet's size and the extension of a finished sheet.

#include "sheets/midsurface/facepair_midsheet.h"

#include <algorithm>

#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "sheets/midsurface/facepair_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_body_parts.h"
#include "vxengine/vx_owners.h"

using Vorn::Error::KernelCode;

namespace {

// Zero stands for no kernel face, so an object that is not a face reference and a reference
// without a face look the same to callers.
int KernelFace(Vorn::OM::Object* object) {
  Vorn::FACE_REFERENCE* fref = Vorn::OM::ObjectAs<Vorn::FACE_REFERENCE>(object);
  return fref ? ASSO_ask_kv_tag_of_fref(fref) : 0;
}

// The first reference of the side that has a kernel face.
int FirstSideKernelFace(Vorn::FACEPAIR_parms* parms, Vorn::OM::AttributeId side, int* face) {
  // The first reference with a nonzero tag wins, in the order SideRefs gives them.
  for (Vorn::OM::Object* ref : Vorn::Midsurface::SideRefs(parms, side))
    if ((*face = KernelFace(ref)) != 0) return 0;
  return FACEPAIR_ERR_no_kernel_face;
}

}  // namespace

extern "C" {

// Each side tries its defining reference first and searches the side's references only when that
// one has no kernel face. A nonzero return means a side found none; if it was side 2, *face1 is
// already filled.
int FACEPAIR_DEF_ask_defining_kernel_faces(Vorn::FACEPAIR_DEF_parms* parms, int* face1, int* face2) {
  *face1 = *face2 = 0;
  if (!parms) return FACEPAIR_ERR_no_kernel_face;
  *face1 = KernelFace(parms->defining_face1);
  if (!*face1)
    if (const int code = FirstSideKernelFace(parms, Vorn::FACEPAIR_parms::side1AttId, face1)) return code;
  *face2 = KernelFace(parms->defining_face2);
  if (!*face2)
    if (const int code = FirstSideKernelFace(parms, Vorn::FACEPAIR_parms::side2AttId, face2)) return code;
  return 0;
}

// Note the output order, perimeter before area. Both are written only after the evaluation
// succeeds, so a failure leaves the pair at 0 and callers must guard a division by the perimeter.
void FACEPAIR_DEF_area_and_perimeter(int sheet, double* perimeter, double* area) {
  *perimeter = *area = 0.0;
  // A sheet the kernel cannot measure is reported and measures 0.
  Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
    options.mass = 14004;
    options.c_of_g = 14006;
    options.inertia = 14007;
    VX_mass_props_r_s props{};
    if (const int code = KernelCode([&] { return VX_TOPOL_eval_mass_props(1, &sheet, 0.1, &options, &props); }))
      return code;
    *perimeter = props.periphery;
    *area = props.amount;
    return 0;
  });
}

// Builds a new sheet on the surface of the sheet's first face, over an enlarged parameter box. The
// input sheet is neither changed nor deleted, so the caller still owns it as well as the result.
void FACEPAIR_DEF_extend_sheet(int sheet, int* result) {
  *result = 0;
  // A sheet that cannot be extended gives none.
  Vorn::Error::report_and_continue(
      __FILE__, __LINE__,
      [&] {
        int face = 0, surf = 0;
        logical agrees = true;
        VX_UVBOX_s box{};
        VX_PARAM_sf_s params[2] = {};
        if (KernelCode([&] { return VX_BODY_ask_first_face(sheet, &face); }) || !face ||
            KernelCode([&] { return VX_FACE_find_uvbox(face, &box); }) ||
            KernelCode([&] { return VX_FACE_ask_oriented_surf(face, &surf, &agrees); }) ||
            KernelCode([&] { return VX_SURF_ask_params(surf, params); }))
          return 0;
        // The box holds both low limits first, then both high ones, so d and d + 2 are one
        // direction's ends. The half length is taken before either end moves: 2 to 6 gives 2, and
        // an unbounded direction becomes 0 to 8.
        for (int d = 0; d < 2; ++d) {
          const double half = 0.5 * (box.param[d + 2] - box.param[d]);
          const VX_PARAM_sf_s& p = params[d];
          // An unbounded end grows by the half length, a bounded end goes out to the surface's own
          // limit, and a bounded end of a periodic direction keeps the face's limit.
          if (p.s_bound == VX_PARAM_bound_unbounded_c)
            box.param[d] -= half;
          else if (p.periodic != VX_PARAM_periodic_yes_c)
            box.param[d] = p.range.low;
          if (p.e_bound == VX_PARAM_bound_unbounded_c)
            box.param[d + 2] += half;
          else if (p.periodic != VX_PARAM_periodic_yes_c)
            box.param[d + 2] = p.range.high;
        }
        return KernelCode([&] { return VX_SURF_make_sheet_body(surf, box, result); });
      },
      Vorn::Error::CatchPolicy{Vorn::Error::passes_house, Vorn::Error::reports_none});
}

}  // extern "C"
