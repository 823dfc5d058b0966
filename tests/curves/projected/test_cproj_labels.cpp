// The label table of a projected curve feature: outputs ordered into one
// chain, joined per the join type or labelled one by one, labels and tags
// kept over updates, sleeping targets merged, directions matched, the
// queries that read the table, the single spline of older features and the
// removal of the parameters.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "cproj_feature_fixture.h"
#include "curves/projected/cproj_feature.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "featurebase/track_label.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "numerics/scale.h"
#include "shapes/crv_lst.h"
#include "vorn/CPROJ_feature_parms.h"
#include "vorn/CPROJ_lookup_table.h"

using Vorn::CPROJ_feature_parms;
using Vorn::FEATURE_RECORD;
using Vorn::TRACK_label_table;
using Vorn::TRACK_target_entity;

namespace {

using cproj_test::FeatureOrigins;
using cproj_test::FeatureOutputs;
using cproj_test::FeatureParentsOf;
using cproj_test::FeatureParms;

TRACK_label_table* LabelsOf(FEATURE_RECORD* f) {
  return static_cast<TRACK_label_table*>(FeatureParms(f)->get_curve_track_label_table());
}

// The first derivative at the middle of the curve.
std::vector<double> MidTangent(tag_t curve) {
  Vorn::CurveRecord c(evcrvu(curve));
  double lim[2], out[6];
  if (!c || evcrvp(c.get(), lim) != 0 || evcrve(c.get(), 1, 0.5 * (lim[0] + lim[1]), out) != 0) return {};
  return {out[3], out[4], out[5]};
}

// The curve's length; -1 when it cannot be measured.
double LengthOf(tag_t curve) {
  Vorn::CurveRecord c(evcrvu(curve));
  double lim[2], length = -1;
  if (!c || evcrvp(c.get(), lim) != 0 || ev_crv_length(c.get(), lim, &length) != 0) return -1;
  return length;
}

// The output curves the feature's lookup entries hold, entry after entry.
std::vector<tag_t> LookupOutputs(FEATURE_RECORD* f) {
  int n = 0;
  Vorn::PoolArray<tag_t> outputs;
  CPROJ_ask_lookup_output_curves(f, &n, outputs.out());
  return std::vector<tag_t>(outputs.get(), outputs.get() + n);
}

std::vector<tag_t> Sorted(int n, const tag_t* curves) {
  return std::vector<tag_t>(curves, curves + n);
}

class CprojLabels : public cproj_test::FeatureFixture {
 protected:
  // A vector projection straight down onto z = 0 with the join type given.
  FEATURE_RECORD* Projection(std::vector<tag_t> curves, int join_type) {
    CPROJ_data_s data = Along(0, 0, -1);
    data.join_type = join_type;
    return Create(curves, {PlaneZ(0)}, data);
  }
};

// No curves, one curve, two chains and one chain out of order.
TEST_F(CprojLabels, SortIntoOneChain) {
  int error = -1, n = 0;
  tag_t* none = nullptr;
  CPROJ_sort_proj_curves(0.01, &n, &none, &error);
  EXPECT_EQ(error, CPROJ_ERR_no_chain);

  const tag_t a = Line(0, 0, 0, 10, 0, 0), b = Line(10, 0, 0, 20, 0, 0), c = Line(20, 0, 0, 30, 0, 0);
  const tag_t far = Line(0, 50, 0, 10, 50, 0);
  const struct {
    std::vector<tag_t> in, out;
    const char* what;
  } cases[] = {{{b}, {b}, "one curve"},
               {{a, far, c}, {a, far, c}, "three curves in two chains stay as they came"},
               {{c, a, b}, {a, b, c}, "one chain, ordered"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    n = static_cast<int>(k.in.size());
    auto* curves = static_cast<tag_t*>(SM_alloc(k.in.size() * sizeof(tag_t)));
    std::copy(k.in.begin(), k.in.end(), curves);
    error = -1;
    CPROJ_sort_proj_curves(0.01, &n, &curves, &error);
    EXPECT_EQ(error, 0);
    std::vector<tag_t> got = Sorted(n, curves);
    if (k.out.size() == 3 && got.size() == 3 && got[0] == c) std::reverse(got.begin(), got.end());
    EXPECT_EQ(got, k.out);
    SM_free(curves);
  }
}

// Without a join type every output is a target of its own; with one, the
// touching outputs become one joined curve with an origination per piece,
// and the pieces go at the end of the update.
TEST_F(CprojLabels, JoinTypeJoinsChainsIntoOneTarget) {
  const tag_t a = Line(0, 0, 10, 10, 0, 10), b = Line(10, 0, 10, 25, 0, 10);
  FEATURE_RECORD* plain = Projection({a, b}, 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(FeatureOutputs(plain).size(), 2u);
  EXPECT_EQ(OM_vask_array_length(FeatureParms(plain), CPROJ_feature_parms::lookup_tableAttId), 0);

  FEATURE_RECORD* joined = Projection({a, b}, 1);
  ASSERT_NE(joined, nullptr);
  const std::vector<tag_t> one = FeatureOutputs(joined);
  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(LabelsOf(joined)->Count(), 1);
  EXPECT_EQ(LabelsOf(joined)->Target(0)->OriginationCount(), 2);
  EXPECT_EQ(es_dcurve_ask_num_links(one[0]), 1);
  EXPECT_NEAR(LengthOf(one[0]), 25.0, 1e-6);
  // The joined curve's input objects are both lines and the plane.
  int nc = 0, nf = 0;
  Vorn::PoolArray<tag_t> curves, faces;
  CPROJ_ask_input_objects(joined, &nc, curves.out(), &nf, faces.out());
  EXPECT_EQ(nc, 2);
  EXPECT_EQ(nf, 1);

  // A second update keeps the label and the tag.
  const int label = LabelsOf(joined)->Target(0)->Label();
  UPDATE_log_object_to_update(joined);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(FeatureOutputs(joined), one);
  EXPECT_EQ(LabelsOf(joined)->Target(0)->Label(), label);
}

// Labels and tags over updates: an input moved, a second input added (a
// new label), the first removed (its output goes, the other keeps its tag).
TEST_F(CprojLabels, UpdatesKeepLabelsAndTags) {
  const tag_t a = LineAt(0), b = LineAt(5);
  FEATURE_RECORD* f = Projection({a}, 0);
  ASSERT_NE(f, nullptr);
  const std::vector<tag_t> first = FeatureOutputs(f);
  ASSERT_EQ(first.size(), 1u);
  const int label = LabelsOf(f)->Target(0)->Label();
  CPROJ_feature_parms* p = FeatureParms(f);

  OM_set_array_length(p, CPROJ_feature_parms::curvesAttId, 2);
  OM_set_tag_elem(p, CPROJ_feature_parms::curvesAttId, 1, b);
  UPDATE_log_object_to_update(f);
  ASSERT_EQ(UPDATE_do_update(), 0);
  const std::vector<tag_t> two = FeatureOutputs(f);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], first[0]);
  EXPECT_EQ(LabelsOf(f)->Target(0)->Label(), label);
  EXPECT_NE(LabelsOf(f)->Target(1)->Label(), label);
  EXPECT_EQ(FeatureParentsOf(f, two[1]).second, b);

  OM_set_array_length(p, CPROJ_feature_parms::curvesAttId, 1);
  OM_set_tag_elem(p, CPROJ_feature_parms::curvesAttId, 0, b);
  UPDATE_log_object_to_update(f);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(FeatureOutputs(f), std::vector<tag_t>{two[1]});
  EXPECT_FALSE(RM_is_entity(first[0])) << "the removed input's output went with the update";

  // The origins read back: position 0, the input and the plane.
  const std::vector<CPROJ_origination_s> origins = FeatureOrigins(f);
  ASSERT_EQ(origins.size(), 1u);
  EXPECT_EQ(origins[0].output_curve, two[1]);
  EXPECT_EQ(origins[0].input_curve, b);
  EXPECT_EQ(origins[0].origin_index, 0u);
  EXPECT_EQ(FeatureParentsOf(f, two[1]).first, origins[0].input_face);
  // Without lookup entries the parent curve query finds nothing.
  tag_t input = 0, third = 0;
  EXPECT_EQ(CPROJ_ask_proj_curve_parent_curve(f, two[1], &input, &third), 2);
  EXPECT_EQ(CPROJ_ask_proj_curve_parents(f, Line(0, 0, 0, 1, 1, 1), nullptr, &input, &third), 2);
}

// A sleeping target and a live one with the same inputs: the live target
// takes the sleeping output's tag (with the live geometry) and the sleeping
// target goes; targets of other inputs stay.
TEST_F(CprojLabels, SleepingTargetsMerge) {
  const tag_t input = LineAt(0), face = PlaneZ(0), other = LineAt(9);
  const tag_t old = Line(0, 0, 0, 5, 0, 0), fresh = Line(0, 0, 0, 50, 0, 0), elsewhere = Line(0, 9, 0, 50, 9, 0);
  RM_set_sleep_state(old, true);
  Vorn::ObjectHolder<OM_object_t> made(OM_create_object(Vorn::TRACK_label_tableClassId));
  auto* table = static_cast<TRACK_label_table*>(made.get());
  auto add = [&](tag_t curve, tag_t in) {
    auto* o = static_cast<Vorn::TRACK_origination*>(OM_create_object(Vorn::TRACK_originationClassId));
    o->AddIntSource(0);
    o->AddTagSource(in);
    o->AddTagSource(face);
    table->Append(Vorn::TRACK_curve_target_entityFactory::object(curve, o));
  };
  add(old, input);
  add(fresh, input);
  add(elsewhere, other);
  const std::vector<TRACK_target_entity*> targets = table->Targets();
  EXPECT_TRUE(CPROJ_label_table_has_sleeping_target(3, targets.data()));
  EXPECT_FALSE(CPROJ_label_table_has_sleeping_target(2, targets.data() + 1));
  int index = -1;
  EXPECT_TRUE(CPROJ_find_target_with_same_inputs(targets[1], 3, targets.data(), &index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(CPROJ_find_target_with_same_inputs(targets[2], 3, targets.data(), &index));

  CPROJ_merge_sleeping_targets(table);
  ASSERT_EQ(table->Count(), 2);
  EXPECT_EQ(table->Target(0)->OutputTag(), old);
  EXPECT_EQ(table->Target(1)->OutputTag(), elsewhere);
  EXPECT_EQ(RM_ask_sleep_state(old), 0);
  Vorn::CurveRecord c(evcrvu(old));
  double lim[2], end[3];
  ASSERT_EQ(evcrvp(c.get(), lim), 0);
  ASSERT_EQ(evcrve(c.get(), 0, lim[1], end), 0);
  EXPECT_NEAR(end[0], 50.0, 1e-12) << "the kept tag has the live geometry";
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(fresh));
}

// An opposing output is reversed, a perpendicular one is not.
TEST_F(CprojLabels, DirectionsMatchTheInput) {
  tag_t input = Line(0, 0, 0, 10, 0, 0);
  tag_t opposed = Line(10, 0, 0, 0, 0, 0), across = Line(0, 0, 0, 0, 10, 0);
  CPROJ_match_curve_directions(nullptr, &input, &opposed);
  CPROJ_match_curve_directions(nullptr, &input, &across);
  EXPECT_GT(MidTangent(opposed)[0], 0.0);
  EXPECT_GT(MidTangent(across)[1], 0.0);
  tag_t none = 0;
  CPROJ_match_curve_directions(nullptr, &input, &none);
}

// An older feature (below version 60) joins its single curve through the
// evaluator's join; the entry's output becomes the joined spline.
TEST_F(CprojLabels, SingleSplineOfAnOlderFeature) {
  FEATURE_RECORD* f = Projection({LineAt(0)}, 0);
  ASSERT_NE(f, nullptr);
  CPROJ_feature_parms* p = FeatureParms(f);
  OM_set_byte(p, CPROJ_feature_parms::algorithm_versionAttId, 50);
  const tag_t piece = Line(0, 0, 0, 50, 0, 0);
  int code = -1;
  CPROJ_create_lookup_entry(f, p, LineAt(0), PlaneZ(0), {piece}, nullptr, &code);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(CPROJ_create_in_single_spline(f), 0);
  const std::vector<tag_t> outputs = LookupOutputs(f);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_NE(outputs[0], piece);
  EXPECT_EQ(RM_ask_entity_type(outputs[0]), 9);
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(piece));
}

// Every output the single spline consumed goes, not only each entry's
// first; both entries then hold the joined curve alone.
TEST_F(CprojLabels, SingleSplineConsumesEveryOutput) {
  FEATURE_RECORD* f = Projection({LineAt(0)}, 0);
  ASSERT_NE(f, nullptr);
  CPROJ_feature_parms* p = FeatureParms(f);
  const tag_t a = Line(0, 0, 0, 10, 0, 0), b = Line(10, 0, 0, 20, 0, 0), c = Line(20, 0, 0, 35, 0, 0);
  const tag_t plane = PlaneZ(0);
  int code = -1;
  CPROJ_create_lookup_entry(f, p, LineAt(0), plane, {a, b}, nullptr, &code);
  ASSERT_EQ(code, 0);
  CPROJ_create_lookup_entry(f, p, LineAt(1), plane, {c}, nullptr, &code);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(CPROJ_create_in_single_spline(f), 0);
  const std::vector<tag_t> outputs = LookupOutputs(f);
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_EQ(outputs[0], outputs[1]);
  for (tag_t piece : {a, b, c}) EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(piece));
  EXPECT_EQ(es_dcurve_ask_num_links(outputs[0]), 1);
  EXPECT_NEAR(LengthOf(outputs[0]), 35.0, 1e-6);
}

// Outputs live in the views their input curve lives in, the single spline
// too.
TEST_F(CprojLabels, OutputsFollowTheInputsViews) {
  const tag_t input = LineAt(0);
  const tag_t views[2] = {7001, 7002};
  for (tag_t v : views) ASSERT_EQ(ES_VDG_make_dependent(input, v), 0);
  FEATURE_RECORD* f = Projection({input}, 0);
  ASSERT_NE(f, nullptr);
  const std::vector<tag_t> outputs = FeatureOutputs(f);
  ASSERT_EQ(outputs.size(), 1u);
  for (tag_t v : views) EXPECT_TRUE(ES_VDG_is_dependent_in_view(outputs[0], v));

  CPROJ_feature_parms* p = FeatureParms(f);
  int code = -1;
  CPROJ_create_lookup_entry(f, p, input, PlaneZ(0), {Line(0, 0, 0, 10, 0, 0)}, nullptr, &code);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(CPROJ_create_in_single_spline(f), 0);
  const std::vector<tag_t> joined = LookupOutputs(f);
  ASSERT_EQ(joined.size(), 1u);
  for (tag_t v : views) EXPECT_TRUE(ES_VDG_is_dependent_in_view(joined[0], v));
}

// The outputs of one feature map to those of another by the origins their
// labels record; the faces under an output come from its label.
TEST_F(CprojLabels, OutputMapAndUnderlyingFacesFollowTheLabels) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 50, 20));
  Vorn::FACE_REFERENCE* top = block.face("top");
  ASSERT_NE(top, nullptr);
  const tag_t a = Line(10, 10, 40, 90, 40, 40), b = LineAt(20);
  CPROJ_data_s down = Along(0, 0, -1);
  FEATURE_RECORD* source = Create({a}, {top->GetTag()}, down);
  const tag_t plane = PlaneZ(0);
  FEATURE_RECORD* target = Create({b}, {plane}, down);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(target, nullptr);
  const tag_t from = FeatureOutputs(source).at(0), to = FeatureOutputs(target).at(0);

  std::vector<tag_t> faces;
  FeatureParms(source)->GetUnderlyingFacesOfCurve(from, faces);
  EXPECT_EQ(faces, std::vector<tag_t>{FREF_ask_wb_eid_of_fref(top)});
  faces.clear();
  FeatureParms(target)->GetUnderlyingFacesOfCurve(to, faces);
  EXPECT_TRUE(faces.empty()) << "a plane is an object, not a face reference";

  Vorn::ObjectHolder<Vorn::OM_tag_map> forward(OM_create_tag_map()), reverse(OM_create_tag_map());
  OM_insert_into_tag_map(forward.get(), a, b);
  OM_insert_into_tag_map(forward.get(), top->GetTag(), plane);
  OM_insert_into_tag_map(forward.get(), from, 0);
  FeatureParms(source)->SetOutputCurveMap(source, forward.get(), reverse.get(), target);
  EXPECT_EQ(OM_lookup_in_tag_map(forward.get(), from), to);
  EXPECT_EQ(OM_lookup_in_tag_map(reverse.get(), to), from);
  // Without the target's image nothing maps.
  Vorn::ObjectHolder<Vorn::OM_tag_map> partial(OM_create_tag_map());
  OM_insert_into_tag_map(partial.get(), a, b);
  FeatureParms(source)->SetOutputCurveMap(source, partial.get(), nullptr, target);
  EXPECT_EQ(OM_lookup_in_tag_map(partial.get(), from), 0u);
}

// With the record's bit 0x4000 a joined curve runs along the first curve of
// its chain; without it, the way the join made it (here along the chain,
// against its first curve).
TEST_F(CprojLabels, JoinedCurvesFollowTheirChainWithTheRecordBit) {
  for (const bool bit : {true, false}) {
    SCOPED_TRACE(bit);
    FEATURE_RECORD* f = Projection({LineAt(0)}, 1);
    ASSERT_NE(f, nullptr);
    CPROJ_feature_parms* p = FeatureParms(f);
    const tag_t plane = PlaneZ(0);
    // The first piece runs against the chain the two make.
    const tag_t a = Line(10, 0, 0, 0, 0, 0), b = Line(10, 0, 0, 25, 0, 0);
    int code = -1;
    CPROJ_create_lookup_entry(f, p, Line(10, 0, 5, 0, 0, 5), plane, {a}, nullptr, &code);
    CPROJ_create_lookup_entry(f, p, Line(10, 0, 5, 25, 0, 5), plane, {b}, nullptr, &code);
    ASSERT_EQ(code, 0);
    // The chain the join is handed, as the chaining gives it.
    const tag_t list[2] = {a, b};
    int n1 = 0, n2 = 0;
    CRV_LST_loop_t *first = nullptr, *second = nullptr;
    ASSERT_EQ(CRV_LST_make_loops(list, 2, 1, p->tol * pxsfac[1], &n1, &first, &n2, &second), 0);
    ASSERT_EQ(n1 + n2, 1);
    const tag_t lead = (n1 ? first : second)->curves[0];
    CRV_LST_free_curve_list(first);
    CRV_LST_free_curve_list(second);
    if (bit) FREC_set_frec_version(f, 0x4000);
    CPROJ_join_output_curves(f);
    const std::vector<tag_t> outputs = FeatureOutputs(f);
    ASSERT_EQ(outputs.size(), 1u);
    // The joined curve's tangent at the lead's middle against the lead's.
    const std::vector<double> along = MidTangent(lead);
    Vorn::CurveRecord joined(evcrvu(outputs[0]));
    const double middle[3] = {lead == a ? 5.0 : 17.5, 0, 0};
    double t = 0, closest[3], d[6];
    ASSERT_EQ(EVC_ask_closest_point(joined.get(), middle, 1, &t, closest), 0);
    ASSERT_EQ(evcrve(joined.get(), 1, t, d), 0);
    EXPECT_EQ(d[3] * along[0] > 0.0, bit);
  }
}

// A joined projection onto a face with every kernel call failing in turn:
// no half-made feature, no stray entity or pool block, no open mark.
TEST_F(CprojLabels, JoinedCreationWithItsKernelCallsFailing) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 50, 20));
  const tag_t top = block.face("top")->GetTag();
  const tag_t a = Line(10, 10, 40, 40, 10, 40), b = Line(40, 10, 40, 70, 30, 40);
  CPROJ_data_s data = Along(0, 0, -1);
  data.join_type = 1;
  auto create = [&](int* code) {
    double tolerance = 0.01;
    FEATURE_RECORD* made = nullptr;
    std::vector<tag_t> curves{a, b}, targets{top};
    CPROJ_create_feature(2, curves.data(), 0, 1, targets.data(), 0, 0, &tolerance, &data, &made, code);
    return made;
  };
  const long calls = fixtures::count_kernel_calls([&] {
    int code = -1;
    FEATURE_RECORD* f = create(&code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(FeatureOutputs(f).size(), 1u) << "the two pieces joined";
    CM_delete_frec(f);
    UPDATE_do_delete_no_update();
  });
  ASSERT_GT(calls, 0);
  const int failed = fixtures::failed_creations_leave_nothing(
      calls,
      [&] {
        int code = -1;
        FEATURE_RECORD* f = create(&code);
        return fixtures::Creation{code, f};
      },
      [&] { return cproj_test::FeatureCount(part); });
  EXPECT_GT(failed, 0);
}

// Repairing after a deletion drops the labels of deleted outputs; a part of
// version 44 whose record has bit 0x800 keeps one link per output.
TEST_F(CprojLabels, DeletedOutputsAndExtraLinksOfOlderParts) {
  FEATURE_RECORD* f = Projection({LineAt(0), LineAt(4)}, 0);
  FEATURE_RECORD* other = Projection({LineAt(8)}, 0);
  ASSERT_NE(f, nullptr);
  ASSERT_NE(other, nullptr);
  const std::vector<tag_t> outputs = FeatureOutputs(f);
  ASSERT_EQ(outputs.size(), 2u);
  Vorn::ObjectHolder<Vorn::OM::Set> deleted(OM_create_tag_set());
  deleted->Insert(outputs[0]);
  ASSERT_EQ(FMI_invoke_process_delete_links(f, false, deleted.get()), 0);
  EXPECT_EQ(LabelsOf(f)->Count(), 2) << "outside repair the labels stay";
  ASSERT_EQ(FMI_invoke_process_delete_links(f, true, deleted.get()), 0);
  ASSERT_EQ(LabelsOf(f)->Count(), 1);
  EXPECT_EQ(LabelsOf(f)->Target(0)->OutputTag(), outputs[1]);

  ASSERT_EQ(es_dcurve_create_link_rec(outputs[1], other->GetTag()), 0);
  ASSERT_EQ(es_dcurve_ask_num_links(outputs[1]), 2);
  ASSERT_EQ(FMI_invoke_part_convert(f, 44), 0);
  EXPECT_EQ(es_dcurve_ask_num_links(outputs[1]), 2) << "without the record's bit";
  FREC_set_frec_version(f, 0x800);
  ASSERT_EQ(FMI_invoke_part_convert(f, 44), 0);
  EXPECT_EQ(es_dcurve_ask_num_links(outputs[1]), 1);
  EXPECT_EQ(es_dcurve_ask_link_rec(outputs[1], 0), f);
}

// Removal lets the labelled outputs go: unlinked in mode 0, also logged for
// delete in mode 1; every target leaves the table.
TEST_F(CprojLabels, RemovalEmptiesTheLabelTable) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    FEATURE_RECORD* f = Projection({LineAt(0), LineAt(4)}, 0);
    ASSERT_NE(f, nullptr);
    const std::vector<tag_t> outputs = FeatureOutputs(f);
    ASSERT_EQ(outputs.size(), 2u);
    CPROJ_remove_parms(mode, f);
    EXPECT_EQ(LabelsOf(f)->Count(), 0);
    for (tag_t c : outputs) {
      EXPECT_EQ(es_dcurve_ask_num_links(c), 0);
      EXPECT_EQ(UPDATE_is_entity_logged_to_delete(c) != 0, mode == 1);
    }
    if (mode == 0)
      for (tag_t c : outputs) UPDATE_log_entity_to_delete(c);
  }
}

}  // namespace
