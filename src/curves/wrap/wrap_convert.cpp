// Part conversion of a wrap feature: an older record's tangent datum plane
// that is no smart object is replaced by a hidden plane object at the same
// point and normal, which follows the part from then on.

#include "curves/wrap/wrap_internal.h"
#include "docshape/gen_vxtpad.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "featurebase/feature_record.h"
#include "scribe/interfaces.h"
#include "visual/display.h"
#include "vorn/WRAP_UNWRAP_feature_parms.h"

using P = Vorn::WRAP_UNWRAP_feature_parms;

int WRAP_convert_tangent_plane(Vorn::FEATURE_RECORD* record) {
  P* p = Vorn::WrapFeature::ParmsOf(record);
  if (!p) return 0;
  // The datum plane entity stands for itself here: the tag stays.
  if (p->algorithm_version < 3 && p->tangent_datum_plane) p->SetAlgorithmVersion(3);
  const tag_t plane = p->tangent_datum_plane;
  if (!plane || !RM_is_entity(plane) || !Vorn::WrapFeature::IsDatumPlane(plane) || SO_is_so(plane)) return 0;
  double point[3], direction[3];
  if (GEN_VXTPAD_get_pt_and_dir(plane, point, direction) != 0) return 0;
  auto* planes = static_cast<Vorn::JAM::PlaneCollection_Interface*>(
      Vorn::JAM::ClassInitializer::GetUnjournalledInterface("PlaneCollection"));
  tag_t made = 0;
  if (planes->CreatePlane(PART_ask_part_of_object(plane), point, direction, 0, &made) != 0 || !made) return 0;
  DSS_ATTR_blank_objects(1, &made);
  p->SetTangentDatumPlane(made);
  return 0;
}
