/*
 * Builds the part, datums, parameter objects and feature records that linked-datum tests work on.
 * SetUp creates the part, makes it the work part and then sets an undo mark; TearDown rolls back
 * to that mark before the parts close. The part tag is file-wide because the datum builders are
 * static, so they need SetUp to have run. A source from Plane or Axis goes through LinkedCopy, and
 * ParmsOf reaches the parameters of a feature made from the copy.
 */
#include "linked_fixture.h"

#include <cmath>

#include "datums/datum_extract_features.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/xform.h"
#include "vorn/DATUM_extract_parms.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

namespace linkedtest {

namespace {
tag_t g_part = NULL_TAG;  // the running test's
}

void LinkedTest::SetUp() {
  KI_install_error_handler();  // as the host does at start-up
  ASSERT_EQ(PART_create("linked", PART_units_millimetres, &g_part), 0);
  ASSERT_EQ(CONTEXT_set_work_part(g_part), 0);
  int error = 0;
  m_mark = UNDO_WB_set_mark(1, "linked test", &error);
  ASSERT_EQ(error, 0);
}

void LinkedTest::TearDown() {
  m_check.expect_back(false);
  // The mark stays 0 when SetUp stops at a failed assertion before setting it; gtest still runs
  // TearDown then, and there is nothing to roll back.
  if (m_mark != 0) {
    UNDO_WB_undo_to_mark(m_mark, "linked test");
    UNDO_WB_delete_mark(m_mark, "linked test");
  }
  m_check.close_parts();
}

tag_t LinkedTest::Plane(const double o[3], const double n[3]) {
  // X perpendicular to the normal, Y = Z x X.
  double a[3] = {1, 0, 0};
  // An X seed nearly parallel to the normal would leave almost nothing to normalise, so beyond 0.9
  // the seed becomes Y. Normal (0,0,1) gives x = (1,0,0), y = (0,1,0); normal (1,0,0) gives x =
  // (0,1,0), y = (0,0,1).
  if (std::fabs(n[0]) > 0.9) a[0] = 0, a[1] = 1;
  double d = a[0] * n[0] + a[1] * n[1] + a[2] * n[2];
  double x[3] = {a[0] - d * n[0], a[1] - d * n[1], a[2] - d * n[2]};
  double l = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  for (double& v : x) v /= l;
  double y[3] = {n[1] * x[2] - n[2] * x[1], n[2] * x[0] - n[0] * x[2], n[0] * x[1] - n[1] * x[0]};
  const double m[9] = {x[0], x[1], x[2], y[0], y[1], y[2], n[0], n[1], n[2]};
  return DPLANE_create_doubles(g_part, 1, o, m);
}

tag_t LinkedTest::Axis(const double s[3], const double e[3]) { return DAXIS_create_doubles(g_part, 1, s, e); }

tag_t LinkedTest::Translation(const double offset[3]) {
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  return XFORM_create_doubles(NULL_TAG, 1, offset, x, y, 1.0);
}

tag_t LinkedTest::LinkedCopy(tag_t source, tag_t xform) {
  double p[3], q[3], m[9];
  if (DPLANE_is_dplane(source)) {
    DPLANE_ask_point(source, p);
    DPLANE_ask_matrix(source, m);
    // The copy is created with the source's own coordinates; xform enters only through the
    // definition set next.
    tag_t copy = DPLANE_create_doubles(g_part, 1, p, m);
    EXPECT_EQ(DPLANE_extract_set_definition(copy, 3, source, xform, 0), 0);
    return copy;
  }
  DAXIS_ask_end_points(source, p, q);
  tag_t copy = DAXIS_create_doubles(g_part, 1, p, q);
  EXPECT_EQ(DAXIS_extract_set_definition(copy, 3, source, xform, 0), 0);
  return copy;
}

Vorn::DATUM_extract_parms* LinkedTest::Parms(int classId, tag_t datum) {
  auto* p = static_cast<Vorn::DATUM_extract_parms*>(OM_create_object(classId));
  // ASSERT_NE needs a function returning void, so a failure is recorded here and the null goes
  // back to the caller.
  EXPECT_NE(p, nullptr);
  if (p) OM_set_tag(p, Vorn::DATUM_extract_parms::datumAttId, datum);
  return p;
}

void LinkedTest::Delete(Vorn::DATUM_extract_parms* parms) { OM_delete_object(parms); }

unsigned LinkedTest::State(const Vorn::DATUM_extract_parms* parms) {
  return static_cast<unsigned>(OM_ask_int(parms, Vorn::DATUM_extract_parms::extract_stateAttId));
}

void LinkedFeatureTest::SetUpTestSuite() { DATUM_extract_init_method(); }

Vorn::DATUM_extract_parms* LinkedFeatureTest::ParmsOf(Vorn::FEATURE_RECORD* record) {
  return static_cast<Vorn::DATUM_extract_parms*>(static_cast<OM_object_t*>(FREC_ask_parms(record)));
}

Vorn::FEATURE_RECORD* LinkedFeatureTest::ConstraintPlane(tag_t entity) {
  Vorn::FEATURE_RECORD* r = nullptr;
  EXPECT_EQ(CM_create_frec(Vorn::DPLANE_CONSTR_PARMSClassId, &r), 0);
  if (!r) return nullptr;
  FREC_set_type(r, "DATUM_PLANE");
  FREC_set_body_eid(r, entity);
  EXPECT_EQ(CM_include_frec(r, false), 0);
  return r;
}

}  // namespace linkedtest
