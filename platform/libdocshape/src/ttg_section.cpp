// The text engine's base curve of a section.

#include "docshape/ttg_section.h"

#include "docshape/section.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/law_fit.h"

// Joins the output curves of a section into a single B-curve and hands it back as a curve record.
// The tag must name an SC_section or a subclass of it, and the section must yield at least one
// curve. *curve is set to null first, so it stays null on every failure.
extern "C" int TTG_create_curve_from_section(tag_t tag, OZ_CURVE_struct_s** curve) {
  if (curve) *curve = nullptr;
  OM_object_t* object = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  if (!curve || !object || !OM_is_subclass(OM_ask_object_class(object), Vorn::SC_section::ThisClassId))
    return DOCSHAPE_ERR_bad_input;
  auto* section = static_cast<Vorn::SC_section*>(object);
  int n = 0;
  Vorn::PoolArray<tag_t> members;
  Vorn::PoolArray<logical> reversed;
  if (const int code = SC_section_ask_output_curves(section, &n, members.out(), reversed.out())) return code;
  if (n < 1) return DOCSHAPE_ERR_bad_input;
  double distance = 0.0, chaining = 0.0, angle = 0.0;
  SC_section_ask_tolerances(section, &distance, &chaining, &angle);
  PROFILE_CURVES profile{};
  profile.num_curves = n;
  profile.curves = members.get();
  profile.direction = 1;
  int error = 0;
  // A section without a positive distance tolerance is chained with 1e-6.
  BCURVE_DATA* data = create_bc_from_profile(&profile, distance > 0.0 ? distance : 1e-6, 1, nullptr, &error);
  if (!data || error != 0) {
    ev0952(data);
    return DOCSHAPE_ERR_bad_input;
  }
  // A chain runs in loop order already; a single member as the section runs it.
  if (n == 1 && reversed && reversed[0]) bc_rev_dir(data);
  *curve = ev09p1(data);
  // The data is freed here only when no record could be made from it; on success it goes on with
  // the record.
  if (!*curve) {
    ev0952(data);
    return DOCSHAPE_ERR_bad_input;
  }
  return 0;
}
