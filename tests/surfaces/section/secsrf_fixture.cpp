/*
 * Puts section surface parameters straight onto bare feature records, so a test can set just the
 * inputs it needs without running a feature's creation. Record comes first, since it attaches the
 * parameter object that the setters reach through Parms and write into. Records and the sheets
 * made by Square are listed as they are made, and TearDown deletes what is listed. The block is
 * built on first need and then shared by later calls.
 */
#include "secsrf_fixture.h"

#include <gtest/gtest.h>

#include "document/exp.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "vorn/MODL_law.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::FEATURE_RECORD;
using Vorn::SECSRF_feature_parms;

namespace secsrf_test {

void SectionPart::TearDown() {
  for (FEATURE_RECORD* r : records) CM_delete_frec(r);
  records.clear();
  for (int b : bodies) Vorn::DeleteScratchEntity(b);
  bodies.clear();
  fixtures::MillimetrePart::TearDown();
}

FEATURE_RECORD* SectionPart::Record(int kind, const char* type) {
  FEATURE_RECORD* record = nullptr;
  EXPECT_EQ(FREC_create_frec(part, &record), 0);
  // EXPECT does not stop the test, so a failed creation ends here with null and nothing is listed
  // for deletion.
  if (!record) return nullptr;
  FREC_set_type(record, type);
  auto* p = static_cast<SECSRF_feature_parms*>(CM_create_object(SECSRF_feature_parms::ThisClassId));
  Vorn::OM::SetReferencedSubObject(record, FEATURE_RECORD::parmsAttId, p);
  OM_set_int(p, SECSRF_feature_parms::create_methodAttId, kind);
  records.push_back(record);
  return record;
}

// The cast is unchecked: the record must already carry section surface parameters, as one from
// Record does.
SECSRF_feature_parms* SectionPart::Parms(FEATURE_RECORD* record) {
  return static_cast<SECSRF_feature_parms*>(FREC_ask_parms(record));
}

void SectionPart::SetCurves(FEATURE_RECORD* record, int n) {
  SECSRF_feature_parms* p = Parms(record);
  OM_vset_array_length(p, SECSRF_feature_parms::control_curvesAttId, n, 0);
  for (int i = 0; i < n; ++i)
    OM_set_pointer_elem(p, SECSRF_feature_parms::control_curvesAttId, i, CM_create_object(Vorn::CM_profileClassId));
}

void SectionPart::SetSpine(FEATURE_RECORD* record) {
  Vorn::OM::SetReferencedSubObject(Parms(record), SECSRF_feature_parms::spine_curveAttId,
                                   CM_create_object(Vorn::CM_profileClassId));
}

void SectionPart::SetInts(FEATURE_RECORD* record, std::vector<int> values) {
  SECSRF_feature_parms* p = Parms(record);
  // The length follows the new values, so a shorter list leaves no tail of an earlier one.
  OM_vset_array_length(p, SECSRF_feature_parms::i_valuesAttId, static_cast<int>(values.size()), 0);
  for (size_t i = 0; i < values.size(); ++i)
    OM_set_int_elem(p, SECSRF_feature_parms::i_valuesAttId, static_cast<int>(i), values[i]);
}

void SectionPart::SetLaw(FEATURE_RECORD* record, const Vorn::OM::AttributeId& attribute, double start, double end) {
  double v[4] = {start, end, 0.0, 0.0};
  int error = -1;
  // Equal ends give a type 1 law, others type 2: 10 and 10 is type 1, 10 and 20 is type 2. The
  // comparison is exact.
  Vorn::MODL_law* law = MODL_law_mk_smp_pm(start == end ? 1 : 2, nullptr, v, &error);
  EXPECT_EQ(error, 0);
  Vorn::OM::SetReferencedSubObject(Parms(record), attribute, law);
}

void SectionPart::SetRho(FEATURE_RECORD* record, const char* text) {
  Vorn::OM::SetReferencedObject(Parms(record), SECSRF_feature_parms::const_rho_expAttId, Exp(text));
}

void SectionPart::Block() {
  // A second call must not replace the block, because face references already handed out belong to
  // the first.
  if (has_block) return;
  block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  has_block = true;
}

void SectionPart::SetFaces(FEATURE_RECORD* record, int set, const std::vector<const char*>& names) {
  Block();
  SECSRF_feature_parms* p = Parms(record);
  // Any set number other than 1 selects the second set.
  const Vorn::OM::AttributeId& a =
      set == 1 ? SECSRF_feature_parms::tangent_faces_1AttId : SECSRF_feature_parms::tangent_faces_2AttId;
  // Emptied first, so a shorter list of names keeps no faces from an earlier call.
  OM_vset_array_length(p, a, 0, 0);
  std::vector<Vorn::OM::Object*> refs;
  for (const char* n : names) refs.push_back(block.face(n));
  OM_set_pointers(p, a, 0, static_cast<int>(refs.size()), refs.data());
}

Vorn::CM_profile* SectionPart::Profile(const std::vector<tag_t>& curves) { return fixtures::curve_profile(curves); }

int SectionPart::Square(double x0, double x1, double y0, double y1, double z) {
  // Part lengths become kernel metres: 100 in a millimetre part becomes 0.1. The corners lie in
  // the frame's own plane, and the height enters only through its origin.
  const double s = pxsfac[0];
  const VX_VECTOR_s pts[4] = {{x0 * s, y0 * s, 0}, {x1 * s, y0 * s, 0}, {x1 * s, y1 * s, 0}, {x0 * s, y1 * s, 0}};
  const VX_AXIS2_sf_s frame{{0, 0, z * s}, {0, 0, 1}, {1, 0, 0}};
  int body = 0;
  EXPECT_EQ(VX_BODY_create_sheet_planar(4, pts, &frame, &body), 0);
  bodies.push_back(body);
  int n = 0;
  Vorn::KernelArray<int> faces;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, faces.out()), 0);
  // Zero tells the caller there was not exactly one face; the body stays listed for tear-down
  // either way.
  return n == 1 ? faces[0] : 0;
}

}  // namespace secsrf_test
