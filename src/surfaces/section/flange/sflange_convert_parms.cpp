// Kind-26 section surfaces become silhouette flanges: the same inputs moved
// into a new parameter object.

#include "document/exp.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "featurebase/help_direction.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "surfaces/section/secsrf_internal.h"
#include "surfaces/section/flange/sflange_convert.h"
#include "vorn/SECSRF_feature_parms.h"
#include "vorn/SFLANGE_feature_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::SECSRF_feature_parms;
using Vorn::SFLANGE_feature_parms;

namespace {

// Moves the inputs of one feature record from its old parameter object into a new one, then swaps
// the two. Plain numbers, tags and deep copies go straight across, while numbers that the new
// object holds as expressions become new constant expressions in the work part; a constant that
// cannot be created gives null. Arrays of the old object are read first and emptied afterwards, so
// the order of reading and clearing matters. The old object is deleted near the end, when nothing
// more is needed from it.
Vorn::OM::Object* Constant(double value) {
  EXP_expression_t* e = nullptr;
  return EXP_create_const(CONTEXT_ask_work_part(), EXP_format_value(value), &e) == 0 ? e : nullptr;
}

}  // namespace

extern "C" {

void SFLANGE_convert_parms(FEATURE_RECORD* record) {
  // A record without the expected parameters is left as it is.
  SECSRF_feature_parms* old = secsrf::ParmsOf(record);
  if (!old) return;
  auto* p = static_cast<SFLANGE_feature_parms*>(CM_create_object(SFLANGE_feature_parms::ThisClassId));
  const int directions = old->ask_direction_reference_count();
  OM_vset_array_length(p, Vorn::FEATURE_PARMS::direction_referenceAttId, directions, 0);
  for (int k = 0; k < directions; ++k)
    if (Vorn::HELPDIR* h = old->ask_direction_reference(k))
      OM_set_pointer_elem(p, Vorn::FEATURE_PARMS::direction_referenceAttId, k, OM_deep_copy_object(h, p));
  int i[19];
  for (int k = 0; k < 19; ++k) i[k] = secsrf::IntValue(old, k);
  double r[9];
  for (int k = 0; k < 9; ++k) r[k] = secsrf::RealValue(old, k);

  OM_set_int(p, SFLANGE_feature_parms::algorithm_versionAttId, old->algorithm_version);
  Vorn::OM::SetReferencedObject(p, SFLANGE_feature_parms::radius_expAttId, Constant(r[1]));
  Vorn::OM::SetReferencedObject(p, SFLANGE_feature_parms::gap_expAttId, Constant(r[2]));
  Vorn::OM::Object* tolerance = old->tolerance_exp;
  // The tolerance expression is moved, not rebuilt: the old object lets go of it first, so it is
  // no longer attached there when the old parameters are deleted.
  Vorn::OM::SetReferencedObject(old, SECSRF_feature_parms::tolerance_expAttId, nullptr);
  Vorn::OM::SetReferencedObject(p, SFLANGE_feature_parms::distance_tol_expAttId, tolerance);
  Vorn::OM::SetReferencedObject(p, SFLANGE_feature_parms::angle_tol_expAttId, Constant(r[0]));

  const int curves = secsrf::ControlCount(old);
  OM_vset_array_length(p, SFLANGE_feature_parms::control_curvesAttId, curves, 0);
  if (curves > 0)
    if (Vorn::CM_profile* first = secsrf::Control(old, 0))
      OM_set_pointer_elem(p, SFLANGE_feature_parms::control_curvesAttId, 0, OM_deep_copy_object(first, p));

  // The radius travels only as the constant made from r[1]. SFLANGE_check reports a missing radius
  // law only from algorithm version 40 on.
  Vorn::OM::SetReferencedSubObject(p, SFLANGE_feature_parms::radius_lawAttId, nullptr);
  if (old->radius_law_parm)
    Vorn::OM::SetReferencedSubObject(p, SFLANGE_feature_parms::length_lawAttId,
                                     OM_deep_copy_object(old->radius_law_parm, p));
  if (old->angle_law_parm)
    Vorn::OM::SetReferencedSubObject(p, SFLANGE_feature_parms::angle_lawAttId,
                                     OM_deep_copy_object(old->angle_law_parm, p));

  // The collector has to be read before the next statement empties the old object's face array.
  OM_set_tag(p, SFLANGE_feature_parms::base_collectorAttId, secsrf::Collector(old, 1, 0));
  OM_vset_array_length(old, SECSRF_feature_parms::tangent_faces_1AttId, 0, 0);
  OM_set_tag(p, SFLANGE_feature_parms::ref_collectorAttId, 0);
  if (secsrf::FaceCount(old, 2) > 0)
    if (auto* f = dynamic_cast<Vorn::FACE_REFERENCE*>(secsrf::Face(old, 2, 0)))
      Vorn::OM::SetReferencedObject(p, SFLANGE_feature_parms::parent_frecAttId, FREF_ask_frec_of_fref(f));

  OM_set_int(p, SFLANGE_feature_parms::flange_typeAttId, i[0]);
  OM_set_int(p, SFLANGE_feature_parms::ref_dirAttId, i[3]);
  OM_set_int(p, SFLANGE_feature_parms::flip_dirAttId, i[4]);
  OM_set_int(p, SFLANGE_feature_parms::flip_sideAttId, i[5]);
  OM_set_int(p, SFLANGE_feature_parms::output_typeAttId, i[6]);
  OM_set_int(p, SFLANGE_feature_parms::mergeAttId, i[7]);
  OM_set_int(p, SFLANGE_feature_parms::loft_methodAttId, old->polynomial_cubic_status);
  OM_set_tag(p, SFLANGE_feature_parms::smart_dirAttId, old->smart_dir);
  OM_set_int(p, SFLANGE_feature_parms::extendAttId, 0);
  OM_set_int(p, SFLANGE_feature_parms::trimAttId, 0);
  OM_set_int(p, SFLANGE_feature_parms::flange_contAttId, i[3] == 2 ? 0 : 1);
  OM_set_int(p, SFLANGE_feature_parms::base_contAttId, 1);
  OM_set_int(p, SFLANGE_feature_parms::base_scaleAttId, 0);
  OM_set_int(p, SFLANGE_feature_parms::flange_scaleAttId, 0);

  // Old slots 8 to 17 land six places lower, at 2 to 11, behind old slots 1 and 18; five zeros
  // fill the array up to 17.
  const int i_data[17] = {i[1], i[18], i[8], i[9], i[10], i[11], i[12], i[13], i[14], i[15], i[16], i[17], 0, 0, 0, 0, 0};
  OM_vset_array_length(p, SFLANGE_feature_parms::i_dataAttId, 17, 0);
  for (int k = 0; k < 17; ++k) OM_set_int_elem(p, SFLANGE_feature_parms::i_dataAttId, k, i_data[k]);
  OM_vset_array_length(old, SECSRF_feature_parms::i_valuesAttId, 0, 0);
  // The first three reals have already become expressions, so the rest shift down by three: with 8
  // stored, slots 3 to 7 become 0 to 4. With three or fewer the new array is empty.
  const int n_real = secsrf::RealCount(old) > 3 ? secsrf::RealCount(old) - 3 : 0;
  OM_vset_array_length(p, SFLANGE_feature_parms::r_dataAttId, n_real, 0);
  for (int k = 0; k < n_real; ++k)
    OM_set_real_elem(p, SFLANGE_feature_parms::r_dataAttId, k, secsrf::RealValue(old, k + 3));
  OM_vset_array_length(old, SECSRF_feature_parms::r_valuesAttId, 0, 0);

  // The deletion is given only the record, so it has to run while the record still holds the old
  // object; p is attached after it.
  FREC_delete_parms_of_frec(record);
  Vorn::OM::SetReferencedSubObject(record, FEATURE_RECORD::parmsAttId, p);
}

}  // extern "C"
