// Curve snapshots of constraint datums: made, taken and turned to the sense
// of their edges before a plane is solved.
#include <gtest/gtest.h>

#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_constr_solver.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "fixtures/constr_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vxengine/vx.h"

namespace {

using Vorn::EDGE_REFERENCE;
using Vorn::FEATURE_RECORD;

// Start point and start derivative of a curve tag.
void StartOf(tag_t curve, double point[3], double tangent[3]) {
  OZ_CURVE_struct_s* c = evcrvu(curve);
  ASSERT_NE(c, nullptr);
  double out[6];
  EXPECT_EQ(evcrve(c, 1, c->range[0], out), 0);
  evcrvf(c);
  for (int i = 0; i < 3; ++i) point[i] = out[i], tangent[i] = out[3 + i];
}

class ConstraintSnapshots : public fixtures::ConstraintBlockPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ConstraintBlockPart::SetUp());
    cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
    ASSERT_EQ(FREC_create_frec(0, &record), 0);
    CONSTR_MNGMT_init_data(&data);
    data.wb_version = 65536;
    data.method_type = 0;
  }

  int Check(EDGE_REFERENCE* eref, tag_t* snapshot) {
    return CONSTR_MNGMT_create_snapshot_with_dir_check(&data, record, OM_ask_object_tag(eref), snapshot);
  }

  fixtures::ReferencedBody cyl;
  FEATURE_RECORD* record = nullptr;
  CONSTR_MNGMT_data_t data;
};

TEST_F(ConstraintSnapshots, ASnapshotIsMadeOnceAndKeepsTheSenseItWasGiven) {
  struct Case {
    const char* what;
    EDGE_REFERENCE* eref;
  } cases[] = {{"a line", block.edge("top front")}, {"a circle", cyl.edge("top circle")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tag_t snapshot = 7;
    ASSERT_EQ(Check(c.eref, &snapshot), 0);
    ASSERT_NE(snapshot, 0u);
    EXPECT_EQ(snapshot, EREF_find_curve_snapshot(c.eref, record));
    double p0[3], t0[3];
    StartOf(snapshot, p0, t0);
    // Asked again: the same snapshot, turned no further.
    tag_t again = 0;
    ASSERT_EQ(Check(c.eref, &again), 0);
    EXPECT_EQ(again, snapshot);
    double p1[3], t1[3];
    StartOf(snapshot, p1, t1);
    EXPECT_VEC_NEAR(p1, p0, 1e-9);
    EXPECT_VEC_NEAR(t1, t0, 1e-9);
  }
}

TEST_F(ConstraintSnapshots, ACurvedSnapshotTurnedAwayFromItsEdgeIsTurnedBack) {
  EDGE_REFERENCE* circle = cyl.edge("top circle");
  tag_t snapshot = 0;
  ASSERT_EQ(Check(circle, &snapshot), 0);
  double p0[3], t0[3];
  StartOf(snapshot, p0, t0);
  ASSERT_EQ(EREF_reverse_snapshot_curve(circle, record), 0);
  double pr[3], tr[3];
  StartOf(snapshot, pr, tr);
  EXPECT_LT(fixtures::dot(tr, t0), 0);
  ASSERT_EQ(Check(circle, &snapshot), 0);
  double p1[3], t1[3];
  StartOf(snapshot, p1, t1);
  EXPECT_GT(fixtures::dot(t1, t0), 0);
}

TEST_F(ConstraintSnapshots, VersionsMethodsAndReferencesThatTakeNoSnapshot) {
  EDGE_REFERENCE* edge = block.edge("top front");
  tag_t snapshot = 7;
  data.wb_version = 512;
  EXPECT_EQ(Check(edge, &snapshot), 0);
  EXPECT_EQ(snapshot, 0u);
  EXPECT_EQ(EREF_find_curve_snapshot(edge, record), 0u);
  data.wb_version = 65536;
  // A face reference, a datum axis reference and no reference take none.
  EXPECT_EQ(CONSTR_MNGMT_create_snapshot_with_dir_check(&data, record, Face("top"), &snapshot), 0);
  EXPECT_EQ(CONSTR_MNGMT_create_snapshot_with_dir_check(&data, record, 0, &snapshot), 0);
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 10};
  EDGE_REFERENCE* axis = fixtures::datum_axis_reference(Vorn::DATUM_AXIS_PARMS::ThisClassId, s, e);
  EXPECT_EQ(Check(axis, &snapshot), 0);
  EXPECT_EQ(EREF_find_curve_snapshot(axis, record), 0u);
  // Methods that use no snapshot delete the one there is.
  ASSERT_EQ(Check(edge, &snapshot), 0);
  ASSERT_NE(snapshot, 0u);
  for (int method : {5, 9, 20}) {
    SCOPED_TRACE(method);
    ASSERT_EQ(CMP_create_snapshot(edge, record, false), 0);
    data.method_type = method;
    EXPECT_EQ(Check(edge, &snapshot), 0);
    EXPECT_EQ(snapshot, 0u);
    EXPECT_EQ(EREF_find_curve_snapshot(edge, record), 0u);
  }
}

TEST_F(ConstraintSnapshots, AnAsleepSnapshotWhoseEdgeIsGoneKeepsItsCurve) {
  EDGE_REFERENCE* edge = block.edge("top front");
  tag_t snapshot = 0;
  ASSERT_EQ(Check(edge, &snapshot), 0);
  double p0[3], t0[3];
  StartOf(snapshot, p0, t0);
  RM_set_sleep_state(snapshot, true);
  int body = block.kernel.body;
  ASSERT_EQ(VX_ENTITY_delete(1, &body), 0);
  tag_t again = 0;
  EXPECT_EQ(Check(edge, &again), 0);
  EXPECT_EQ(again, snapshot);
  double p1[3], t1[3];
  StartOf(snapshot, p1, t1);
  EXPECT_VEC_NEAR(p1, p0, 1e-9);
  // Nothing could wake it from the edge: it stays as it was, asleep.
  EXPECT_FALSE(EREF_is_snapshot_alive(edge, record));
}

TEST_F(ConstraintSnapshots, ABuilderCommitPutsTheLiveSnapshotsToSleep) {
  EDGE_REFERENCE* line = block.edge("top front");
  EDGE_REFERENCE* circle = cyl.edge("top circle");
  EDGE_REFERENCE* bare = block.edge("front right");
  ASSERT_EQ(CMP_create_snapshot(line, record, false), 0);
  ASSERT_EQ(CMP_create_snapshot(circle, record, false), 0);
  EDGE_REFERENCE* refs[3] = {line, bare, circle};
  DATUM_CONSTR__sleep_snapshots(record, 3, refs);
  for (EDGE_REFERENCE* e : {line, circle}) {
    EXPECT_NE(EREF_find_curve_snapshot(e, record), 0u);
    EXPECT_FALSE(EREF_is_snapshot_alive(e, record));
  }
  // A reference without a snapshot gets none.
  EXPECT_EQ(EREF_find_curve_snapshot(bare, record), 0u);
}

TEST_F(ConstraintSnapshots, AnOnCurveAxisTurnsItsSnapshotToItsEdgeAtEachUpdate) {
  EDGE_REFERENCE* circle = cyl.edge("top circle");
  CONSTR_MNGMT_data_t axis;
  CONSTR_MNGMT_init_data(&axis);
  axis.wb_version = 65536;
  axis.num_geom = axis.num_csts = 1;
  CONSTR_MNGMT_cst_data_t& slot = axis.cst_data[0];
  slot.geom_tag = OM_ask_object_tag(circle);
  slot.geom_type = CONSTR_MNGMT_GEOM_CURVE;
  slot.cst_type = CONSTR_MNGMT_CONSTR_FRENET;
  slot.frenet_parm_type = 1;
  slot.cst_value = 25;
  FEATURE_RECORD* feature = nullptr;
  int error = -1;
  CONSTR_MNGMT_data_t create = axis;
  DATUM_CONSTR_axis_create_feature(&create, 0, &feature, &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(feature, nullptr);
  const tag_t snapshot = EREF_find_curve_snapshot(circle, feature);
  ASSERT_NE(snapshot, 0u);
  double p0[3], t0[3];
  StartOf(snapshot, p0, t0);
  ASSERT_EQ(EREF_reverse_snapshot_curve(circle, feature), 0);
  FREC_set_algorithm_version(feature, 65536);  // orientation checks from 4096 on
  UPDATE_log_object_changed(feature);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(EREF_find_curve_snapshot(circle, feature), snapshot);
  double p1[3], t1[3];
  StartOf(snapshot, p1, t1);
  EXPECT_GT(fixtures::dot(t1, t0), 0);
}

}  // namespace
