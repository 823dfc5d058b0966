// Curve snapshots of an on-curve axis's edge: the copy the feature keeps of
// the edge, through edits of its parent, undo, the part file, re-owning,
// reversal and deletion.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "bymethod_fixture.h"
#include "datums/datum_create_by_method.h"
#include "datums/datum_update_by_method.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/rm.h"
#include "featurebase/cmp.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "ledger/undo.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vorn/FRENET_DAXIS_XFORM_PARMS.h"
#include "vxengine/vx.h"

namespace {

using namespace bymethod;
using Vorn::EDGE_REFERENCE;
using Vorn::FEATURE_RECORD;

struct Ends {
  double start[3], end[3];
};

// End points of a curve tag over its parameter range (part units).
Ends CurveEnds(tag_t curve) {
  Ends e{};
  OZ_CURVE_struct_s* c = evcrvu(curve);
  EXPECT_NE(c, nullptr);
  if (!c) return e;
  double out[3];
  EXPECT_EQ(evcrve(c, 0, c->range[0], out), 0);
  for (int i = 0; i < 3; ++i) e.start[i] = out[i];
  EXPECT_EQ(evcrve(c, 0, c->range[1], out), 0);
  for (int i = 0; i < 3; ++i) e.end[i] = out[i];
  evcrvf(c);
  return e;
}

class Snapshots : public ByMethodTest {
 protected:
  // On-curve axis at the middle of the block's top front edge (0,0,40)-(100,0,40).
  FEATURE_RECORD* FrenetAxis(EDGE_REFERENCE* curve) {
    using F = Vorn::FRENET_DAXIS_XFORM_PARMS;
    FEATURE_RECORD* record = NewRecord("DATUM_AXIS", 5);
    auto* parms = NewParms<Vorn::DATUM_AXIS_PARMS>();
    auto* method = static_cast<F*>(OM_create_object(F::ThisClassId));
    OM_set_tag(method, F::grefAttId, OM_ask_object_tag(curve));
    OM_set_pointer(method, F::curve_parameterAttId, Exp("50"));
    method->frenet_type = 1;
    method->point_method = 1;
    OM_set_pointer(parms, Vorn::DATUM_AXIS_PARMS::datum_axis_parmsAttId, method);
    int completion = 1, failure = -1;
    create_daxis_feature(0, parms, &record, &completion, &failure);
    EXPECT_EQ(failure, 0);
    return record;
  }

  static Ends AxisEnds(FEATURE_RECORD* record) {
    Ends e{};
    EXPECT_EQ(DAXIS_ask_end_points(FREC_ask_body_eid_p(record), e.start, e.end), 0);
    return e;
  }

  // The parent loses the edge: the block's body goes.
  void DeleteBlock() {
    int body = block.kernel.body;
    ASSERT_EQ(VX_ENTITY_delete(1, &body), 0);
    ASSERT_EQ(ASSO_ask_kv_tag_of_eref(block.edge("top front")), 0);
  }

  const double a[3] = {0, 0, 40}, b[3] = {100, 0, 40};
};

TEST_F(Snapshots, TheAxisKeepsTheOldCurveWhenItsParentLosesTheEdge) {
  EDGE_REFERENCE* edge = block.edge("top front");
  FEATURE_RECORD* record = FrenetAxis(edge);
  ASSERT_TRUE(EREF_is_snapshot_alive(edge, record));
  const tag_t snapshot = EREF_find_curve_snapshot(edge, record);
  ASSERT_NE(snapshot, 0u);
  // A copy of its own, an entity of the part, not the edge.
  EXPECT_EQ(RM_ask_entity_type(snapshot), RM_type_spline);
  EXPECT_NE(snapshot, static_cast<tag_t>(ASSO_ask_kv_tag_of_eref(edge)));
  int error = -1;
  EXPECT_EQ(CMP_ask_curve_snapshot(OM_ask_object_tag(edge), record, false, -1.0, &error), snapshot);
  EXPECT_EQ(error, 0);
  Ends s = CurveEnds(snapshot);
  EXPECT_VEC_NEAR(s.start, a, 1e-9);
  EXPECT_VEC_NEAR(s.end, b, 1e-9);
  const Ends before = AxisEnds(record);

  int mark_error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, "edge gone", &mark_error);
  ASSERT_NE(mark, 0);
  ASSERT_NO_FATAL_FAILURE(DeleteBlock());
  int failure = -1;
  edit_daxis_feature(record, &failure);
  EXPECT_EQ(failure, 0);
  EXPECT_TRUE(EREF_is_snapshot_alive(edge, record));
  EXPECT_EQ(CMP_ask_curve_snapshot(OM_ask_object_tag(edge), record, false, -1.0, &error), snapshot);
  s = CurveEnds(snapshot);
  EXPECT_VEC_NEAR(s.start, a, 1e-9);
  EXPECT_VEC_NEAR(s.end, b, 1e-9);
  // Still along the old edge (its size follows what is left of the part).
  const Ends after = AxisEnds(record);
  for (const double* p : {before.start, before.end, after.start, after.end}) {
    EXPECT_NEAR(p[1], 0, 1e-9);
    EXPECT_NEAR(p[2], 40, 1e-9);
  }
  EXPECT_GT((after.end[0] - after.start[0]) * (before.end[0] - before.start[0]), 0);

  // Without its snapshot the axis has no curve left to follow.
  EREF_delete_snapshot(edge, record);
  EXPECT_FALSE(EREF_is_snapshot_alive(edge, record));
  EXPECT_EQ(EREF_find_curve_snapshot(edge, record), 0u);
  EXPECT_FALSE(RM_is_entity(snapshot));
  EXPECT_EQ(CMP_ask_curve_snapshot(OM_ask_object_tag(edge), record, false, -1.0, &error), 0u);
  edit_daxis_feature(record, &failure);
  EXPECT_EQ(failure, 670305);

  // Undo brings back the edge and the snapshot with its curve.
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, nullptr), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, nullptr), 0);
  EXPECT_NE(ASSO_ask_kv_tag_of_eref(edge), 0);
  EXPECT_TRUE(EREF_is_snapshot_alive(edge, record));
  EXPECT_EQ(EREF_find_curve_snapshot(edge, record), snapshot);
  s = CurveEnds(snapshot);
  EXPECT_VEC_NEAR(s.start, a, 1e-9);
  EXPECT_VEC_NEAR(s.end, b, 1e-9);
}

TEST_F(Snapshots, TheUpdateRefreshesASnapshotFromItsEdgeAndSleepFollowsSuppression) {
  EDGE_REFERENCE* edge = block.edge("top front");
  FEATURE_RECORD* record = FrenetAxis(edge);
  const tag_t snapshot = EREF_find_curve_snapshot(edge, record);
  ASSERT_NE(snapshot, 0u);
  // A snapshot that no longer matches its edge takes the edge's curve again.
  int count = 0;
  double* data = nullptr;
  ASSERT_EQ(ES_ask_entity_data(snapshot, &count, &data), 0);
  std::vector<double> moved(data, data + count);
  SM_free(data);
  const int poles = static_cast<int>(moved[1]), order = static_cast<int>(moved[0]);
  for (int i = 0; i < poles; ++i) moved[3 + poles + order + 4 * i + 2] += 5 * moved[3 + poles + order + 4 * i + 3];
  ASSERT_EQ(ES_edit_entity_data(snapshot, moved.data(), count), 0);
  EXPECT_NEAR(CurveEnds(snapshot).start[2], 45, 1e-9);
  EXPECT_EQ(CMP_fix_up_frec_snapshot(record), 1);
  Ends s = CurveEnds(snapshot);
  EXPECT_VEC_NEAR(s.start, a, 1e-9);
  EXPECT_VEC_NEAR(s.end, b, 1e-9);
  // Nothing changed: nothing is written.
  EXPECT_EQ(CMP_fix_up_frec_snapshot(record), 0);
  // A reversed snapshot stays reversed.
  ASSERT_EQ(EREF_reverse_snapshot_curve(edge, record), 0);
  CMP_fix_up_frec_snapshot(record);
  s = CurveEnds(snapshot);
  EXPECT_VEC_NEAR(s.start, b, 1e-9);
  EXPECT_VEC_NEAR(s.end, a, 1e-9);
  EXPECT_EQ(CMP_fix_up_frec_snapshot(record), 0);

  SUP_set_suppress_frec(record, 1);
  EXPECT_NE(RM_ask_sleep_state(snapshot), 0);
  EXPECT_FALSE(EREF_is_snapshot_alive(edge, record));
  EXPECT_EQ(EREF_find_curve_snapshot(edge, record), snapshot);
  SUP_set_suppress_frec(record, 0);
  EXPECT_TRUE(EREF_is_snapshot_alive(edge, record));

  // An asleep snapshot is made again by creation: refreshed and woken, same entity.
  RM_set_sleep_state(snapshot, true);
  EXPECT_EQ(CMP_create_snapshot(edge, record, true), 0);
  EXPECT_EQ(EREF_find_curve_snapshot(edge, record), snapshot);
  EXPECT_TRUE(EREF_is_snapshot_alive(edge, record));
}

TEST_F(Snapshots, ReOwningMovesTheSnapshotToTheNewRecord) {
  EDGE_REFERENCE* edge = block.edge("top front");
  FEATURE_RECORD* first = FrenetAxis(edge);
  FEATURE_RECORD* second = FrenetAxis(block.edge("front right"));
  const tag_t snapshot = EREF_find_curve_snapshot(edge, first);
  ASSERT_NE(snapshot, 0u);
  EREF_change_referencer_of_snap(edge, second, first);
  EXPECT_EQ(EREF_find_curve_snapshot(edge, first), 0u);
  EXPECT_EQ(EREF_find_curve_snapshot(edge, second), snapshot);

  // A snapshot made for no record (a dialog's) goes to the record that takes it.
  ASSERT_EQ(CMP_create_snapshot(edge, nullptr, false), 0);
  const tag_t pending = EREF_find_curve_snapshot(edge, nullptr);
  ASSERT_NE(pending, 0u);
  EREF_change_referencer_of_snap(edge, first, nullptr);
  EXPECT_EQ(EREF_find_curve_snapshot(edge, nullptr), 0u);
  EXPECT_EQ(EREF_find_curve_snapshot(edge, first), pending);

  // Taking over a snapshot replaces the one the record had.
  EREF_change_referencer_of_snap(edge, second, first);
  EXPECT_EQ(EREF_find_curve_snapshot(edge, second), pending);
  EXPECT_FALSE(RM_is_entity(snapshot));
  // Nothing to take over: nothing changes.
  EREF_change_referencer_of_snap(edge, first, nullptr);
  EXPECT_EQ(EREF_find_curve_snapshot(edge, second), pending);
  EXPECT_EQ(EREF_find_curve_snapshot(edge, first), 0u);
}

TEST_F(Snapshots, DeletingTheRecordOrTheReferenceDeletesItsSnapshots) {
  EDGE_REFERENCE* edge = block.edge("top front");
  FEATURE_RECORD* record = FrenetAxis(edge);
  const tag_t kept = EREF_find_curve_snapshot(edge, record);
  ASSERT_NE(kept, 0u);
  ASSERT_EQ(CMP_create_snapshot(edge, nullptr, false), 0);
  const tag_t pending = EREF_find_curve_snapshot(edge, nullptr);
  ASSERT_NE(pending, 0u);

  // The reference goes: its snapshots for every record and its pending one go too.
  EREF_delete_eref(edge);
  EXPECT_FALSE(RM_is_entity(kept));
  EXPECT_FALSE(RM_is_entity(pending));
  EXPECT_EQ(OM_vask_array_length(record, FEATURE_RECORD::snapshot_curvesAttId), 0);
  EXPECT_EQ(OM_vask_array_length(record, FEATURE_RECORD::snapshot_referencesAttId), 0);

  // The record goes: its snapshots go.
  EDGE_REFERENCE* other = block.edge("front right");
  FEATURE_RECORD* axis = FrenetAxis(other);
  const tag_t snapshot = EREF_find_curve_snapshot(other, axis);
  ASSERT_NE(snapshot, 0u);
  OM_delete_object(axis);
  EXPECT_FALSE(RM_is_entity(snapshot));
  EXPECT_EQ(EREF_find_curve_snapshot(other, nullptr), 0u);
}

TEST_F(Snapshots, RefusalsLeaveEverythingAsItWas) {
  EDGE_REFERENCE* edge = block.edge("top front");
  FEATURE_RECORD* record = FrenetAxis(edge);
  const tag_t snapshot = EREF_find_curve_snapshot(edge, record);
  FEATURE_RECORD* bare = NewRecord("DATUM_AXIS", 5);
  const int objects = OM_ask_live_object_count();

  // No snapshot for the record.
  EXPECT_EQ(EREF_find_curve_snapshot(edge, bare), 0u);
  EXPECT_FALSE(EREF_is_snapshot_alive(edge, bare));
  EXPECT_EQ(EREF_reverse_snapshot_curve(edge, bare), FEATBASE_ERR_no_snapshot);
  EXPECT_EQ(fixtures::raised_code([&] { EREF_ask_curve_snapshot(edge, bare); }), FEATBASE_ERR_no_snapshot);
  EREF_delete_snapshot(edge, bare);
  EREF_change_referencer_of_snap(edge, record, bare);
  // Creation needs an edge reference with an edge.
  const EREF_edge_label_s_t nowhere = {nullptr, nullptr, 5, 5, 0};
  EDGE_REFERENCE* lost = EREF_create_eref(&nowhere);
  const int with_lost = OM_ask_live_object_count();
  EXPECT_EQ(CMP_create_snapshot(lost, record, false), FEATBASE_ERR_no_edge);
  EXPECT_EQ(CMP_create_snapshot(block.face("top"), record, false), FEATBASE_ERR_no_edge);
  EXPECT_EQ(CMP_create_snapshot(nullptr, record, false), FEATBASE_ERR_no_edge);
  int error = 0;
  EXPECT_EQ(CMP_ask_curve_snapshot(OM_ask_object_tag(lost), bare, true, -1.0, &error), 0u);
  EXPECT_EQ(error, FEATBASE_ERR_no_edge);
  EXPECT_EQ(CMP_ask_curve_snapshot(0, record, true, -1.0, &error), 0u);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(OM_ask_live_object_count(), with_lost);
  EXPECT_EQ(OM_ask_live_object_count(), objects + 1);
  EXPECT_EQ(EREF_find_curve_snapshot(edge, record), snapshot);

  // Asked with create, a reference without a snapshot for the record gets one.
  const tag_t made = CMP_ask_curve_snapshot(OM_ask_object_tag(edge), bare, true, -1.0, &error);
  EXPECT_EQ(error, 0);
  EXPECT_NE(made, 0u);
  EXPECT_NE(made, snapshot);
  EXPECT_EQ(EREF_find_curve_snapshot(edge, bare), made);
  // Without create, the live edge stands in.
  EDGE_REFERENCE* right = block.edge("front right");
  EXPECT_EQ(CMP_ask_curve_snapshot(OM_ask_object_tag(right), bare, false, -1.0, &error),
            static_cast<tag_t>(ASSO_ask_kv_tag_of_eref(right)));
}

TEST_F(Snapshots, ASnapshotIsReadBackFromThePartFile) {
  EDGE_REFERENCE* edge = block.edge("top front");
  FEATURE_RECORD* record = FrenetAxis(edge);
  ASSERT_EQ(EREF_reverse_snapshot_curve(edge, record), 0);
  const std::string path = ::testing::TempDir() + "/snapshots-" + std::to_string(::getpid()) + ".prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &file), 0);
  std::remove(path.c_str());
  FEATURE_RECORD* read = nullptr;
  std::vector<int> bodies;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    if (OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORDClassId) &&
        OM_vask_array_length(o, FEATURE_RECORD::snapshot_curvesAttId) > 0)
      read = static_cast<FEATURE_RECORD*>(o);
    const tag_t t = OM_ask_object_tag(o);
    int body = 0;
    if (RM_is_entity(t) && RM_ask_entity_type(t) == RM_type_solid && ES_solid_is_a_body(t))
      body = static_cast<int>(ES_solid_ask_kernvex_tag(t));
    if (body) bodies.push_back(body);
  }
  ASSERT_NE(read, nullptr);
  auto* eref = static_cast<EDGE_REFERENCE*>(
      TAG_ask_pointer_of_tag(OM_ask_tag_elem(read, FEATURE_RECORD::snapshot_referencesAttId, 0)));
  ASSERT_NE(eref, nullptr);
  const tag_t snapshot = EREF_find_curve_snapshot(eref, read);
  ASSERT_NE(snapshot, 0u);
  EXPECT_NE(snapshot, EREF_find_curve_snapshot(edge, record));
  EXPECT_TRUE(EREF_is_snapshot_alive(eref, read));
  // The curve as it was stored, reversed.
  const Ends s = CurveEnds(snapshot);
  EXPECT_VEC_NEAR(s.start, b, 1e-9);
  EXPECT_VEC_NEAR(s.end, a, 1e-9);
  if (!bodies.empty()) VX_ENTITY_delete(static_cast<int>(bodies.size()), bodies.data());
}

}  // namespace
