// The wrap feature's record: reading back, edits and updates that keep the
// output tags, removal of the parameters, the feature methods (deleted
// parents, parents, dialog parents, post load, copy, part conversion), the
// parents of an output, splicing inputs, the builder exchange, kernel
// failures during creation and update, and the read-back in a new process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "curves/derived/remove_parms/remove_parms.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/cmcp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "featurebase/select_object_list.h"
#include "foundry/check.h"
#include "kernel_faults.h"
#include "second_process.h"
#include "vorn/ModlFeatureJA/WrapBuilder.h"
#include "vorn/WRAP_feature_parms.h"
#include "wrap_feature_fixture.h"

namespace wrap_test {
namespace {

using Vorn::FEATURE_RECORD;
using P = Vorn::WRAP_UNWRAP_feature_parms;

const char* const kWrapReadBackFile = "WRAP_READ_BACK_FILE";

P* ParmsOf(FEATURE_RECORD* r) { return static_cast<P*>(FREC_ask_parms(r)); }

double LengthOf(const double* a, const double* b) {
  return std::sqrt(std::pow(a[0] - b[0], 2) + std::pow(a[1] - b[1], 2) + std::pow(a[2] - b[2], 2));
}

class WrapRecord : public WrapPart {
 protected:
  // A feature wrapping the lines onto the side from the datum plane.
  FEATURE_RECORD* Wrap(std::vector<tag_t> curves, std::vector<tag_t> faces = {}) {
    if (faces.empty()) faces = {Side()};
    WRAP_data_t d = Data(faces, tangent, curves, 0);
    EXPECT_EQ(WRAP_create_frec(&d), 0);
    return d.feature;
  }
  // A record read from the feature; free its arrays with Free.
  WRAP_data_t Read(FEATURE_RECORD* r) {
    WRAP_data_t d{};
    d.feature = r;
    EXPECT_EQ(WRAP_read_frec(&d), 0);
    return d;
  }
  static void Free(WRAP_data_t& d) {
    SM_free(d.wrap_faces);
    SM_free(d.curves);
    SM_free(d.curve_snapshots);
    SM_free(d.edge_entities);
  }
};

TEST_F(WrapRecord, ReadBackWhatWasStored) {
  const tag_t line = Line(kRadius, 2, 4, kRadius, 14, 20);
  FEATURE_RECORD* r = Wrap({line});
  ASSERT_NE(r, nullptr);
  WRAP_data_t d = Read(r);
  EXPECT_EQ(d.type, 0);
  EXPECT_STREQ(d.cut_line_angle, "180");
  EXPECT_EQ(d.distance_tolerance, 0.001);
  EXPECT_EQ(d.angle_tolerance, 0.05);
  EXPECT_EQ(d.algorithm_version, 3);
  ASSERT_EQ(d.wrap_face_count, 1);
  EXPECT_EQ(d.wrap_faces[0], Side());
  EXPECT_EQ(d.tangent, tangent);
  ASSERT_EQ(d.curve_count, 1);
  EXPECT_EQ(d.curves[0], line);
  EXPECT_EQ(d.edge_reference_count, 0);
  EXPECT_EQ(d.curve_snapshots, nullptr);
  EXPECT_EQ(d.edge_entities, nullptr);
  Free(d);

  // An unwrap reads as type 1; a face given as a curve stands for its edges
  // (the top face's one rim) in its place.
  const tag_t top = cylinder_faces.at("top");
  const double centre[3] = {0, 0, 5};
  const tag_t first = fixtures::arc_entity(part, centre, kRadius, 0.2, 1.7);
  const tag_t last = fixtures::arc_entity(part, centre, kRadius, 2.2, 2.9);
  std::vector<tag_t> faces = {Side()};
  std::vector<tag_t> curves = {first, top, last};
  WRAP_data_t u = Data(faces, tangent, curves, 1);
  ASSERT_EQ(WRAP_create_frec(&u), 0);
  WRAP_data_t e = Read(u.feature);
  EXPECT_EQ(e.type, 1);
  ASSERT_EQ(e.curve_count, 3);
  EXPECT_EQ(e.curves[0], first);
  EXPECT_TRUE(RM_is_entity_an_edge(e.curves[1]));
  EXPECT_EQ(e.curves[2], last);
  EXPECT_EQ(e.edge_reference_count, 0);
  EXPECT_EQ(static_cast<int>(Outputs(u.feature).size()), e.curve_count);
  Free(e);
}

// An update yielding the same (face, curve) pairs keeps every tag; a new
// input takes over the old curve left unmatched; a dropped input's curve
// goes; with two old curves unmatched and one new output, the first takes it.
TEST_F(WrapRecord, UpdatesKeepTheOutputTags) {
  const tag_t l1 = Line(kRadius, 2, 4, kRadius, 14, 20), l2 = Line(kRadius, 3, 25, kRadius, 18, 25);
  FEATURE_RECORD* r = Wrap({l1, l2});
  ASSERT_NE(r, nullptr);
  const std::vector<tag_t> first = Outputs(r);
  ASSERT_EQ(first.size(), 2u);

  auto update = [&](std::vector<tag_t> curves) {
    std::vector<tag_t> faces = {Side()};
    WRAP_data_t d = Data(faces, tangent, curves, 0);
    d.feature = r;
    EXPECT_EQ(WRAP_update_frec(&d), 0);
    EXPECT_EQ(UPDATE_do_update(), 0);
  };
  update({l1, l2});
  EXPECT_EQ(Outputs(r), first);

  const tag_t l3 = Line(kRadius, 5, 2, kRadius, 5, 12);
  update({l3, l2});
  EXPECT_EQ(Outputs(r), (std::vector<tag_t>{first[1], first[0]})) << "matched first, then the old left over";
  EXPECT_NEAR(TotalLength(Outputs(r)), 10 + 15, 0.02);
  EXPECT_EQ(ParmsOf(r)->GetWhichCurve(0), l2);
  EXPECT_EQ(ParmsOf(r)->GetWhichCurve(1), l3);

  update({l2});
  EXPECT_EQ(Outputs(r), std::vector<tag_t>{first[1]});
  EXPECT_FALSE(RM_is_entity(first[0]));

  update({l1, l2});
  const std::vector<tag_t> two = Outputs(r);
  ASSERT_EQ(two.size(), 2u);
  update({l3});
  EXPECT_EQ(Outputs(r), std::vector<tag_t>{two[0]});
  EXPECT_FALSE(RM_is_entity(two[1]));
  EXPECT_NEAR(fixtures::curve_length(two[0]), 10, 0.01);

  // A refused edit leaves the feature as it was.
  std::vector<tag_t> faces = {Side()}, curves = {l1};
  WRAP_data_t bad = Data(faces, tangent, curves, 0, "1 +");
  bad.feature = r;
  EXPECT_NE(WRAP_update_frec(&bad), 0);
  EXPECT_EQ(ParmsOf(r)->GetInputCurvesLength(), 1);
  EXPECT_EQ(Outputs(r), std::vector<tag_t>{two[0]});
}

// The wrap row of the remove-parameters dispatch: the outputs stay as plain
// curves, the record goes.
TEST_F(WrapRecord, RemovedParametersLeavePlainCurves) {
  FEATURE_RECORD* r = Wrap({Line(kRadius, 2, 4, kRadius, 14, 20)});
  ASSERT_NE(r, nullptr);
  const std::vector<tag_t> out = Outputs(r);
  ASSERT_EQ(out.size(), 1u);
  const int features = WrapFeatureCount(part);
  ASSERT_EQ(ECP_remove_parms(1, &r), 0);
  EXPECT_EQ(WrapFeatureCount(part), features - 1);
  EXPECT_TRUE(RM_is_entity(out[0]));
  EXPECT_EQ(es_dcurve_ask_num_links(out[0]), 0);
  UPDATE_log_entity_to_delete(out[0]);
  UPDATE_do_delete_no_update();
}

// Two faces of one cylinder: removing one face with removal allowed drops
// its outputs and keeps the feature; removing both, or one without removal,
// claims the feature.
TEST_F(WrapRecord, DeletedParents) {
  fixtures::Placement above;
  above.origin[2] = kHeight;
  const fixtures::ReferencedBody upper = fixtures::reference_body(fixtures::make_cylinder(kRadius, kHeight, fixtures::kMillimetre, above));
  const tag_t upper_side = OwnFaces(upper.kernel).at("side");
  FEATURE_RECORD* r = Wrap({Line(kRadius, 2, 10, kRadius, 20, 50)}, {Side(), upper_side});
  ASSERT_NE(r, nullptr);
  P* p = ParmsOf(r);
  ASSERT_EQ(p->GetWrapFaceCount(), 2);
  const tag_t lower_ref = p->GetWrapFace(0)->GetTag(), upper_ref = p->GetWrapFace(1)->GetTag();
  std::vector<tag_t> on_upper;
  for (int i = 0; i < p->GetOutputCurveCount(); ++i)
    if (p->GetWhichFace(i) == upper_ref) on_upper.push_back(p->GetOutputCurve(i));
  ASSERT_FALSE(on_upper.empty());
  ASSERT_LT(on_upper.size(), Outputs(r).size());
  {
    Vorn::TagSetHolder set(OM_create_tag_set());
    OM_insert_into_tag_set(set.get(), lower_ref);
    OM_insert_into_tag_set(set.get(), upper_ref);
    ASSERT_EQ(FMI_invoke_process_delete_links(r, true, set.get()), 0);
    EXPECT_TRUE(OM_is_member_of_set(set.get(), r->GetTag()));
  }
  {
    Vorn::TagSetHolder set(OM_create_tag_set());
    OM_insert_into_tag_set(set.get(), lower_ref);
    ASSERT_EQ(FMI_invoke_process_delete_links(r, false, set.get()), 0);
    EXPECT_TRUE(OM_is_member_of_set(set.get(), r->GetTag()));
  }
  Vorn::TagSetHolder set(OM_create_tag_set());
  OM_insert_into_tag_set(set.get(), lower_ref);
  ASSERT_EQ(FMI_invoke_process_delete_links(r, true, set.get()), 0);
  EXPECT_FALSE(OM_is_member_of_set(set.get(), r->GetTag()));
  EXPECT_EQ(p->GetWrapFaceCount(), 1);
  EXPECT_EQ(Outputs(r), on_upper);
  EXPECT_EQ(p->GetWhichFaceCount(), static_cast<int>(on_upper.size()));
  Vorn::OM::OM_check_control_s control;
  EXPECT_EQ(FMI_invoke_check(r, &control), 0);
}

// Parents, dialog parents, the parents of an output, post load and the
// splicing of inputs.
TEST_F(WrapRecord, ParentsAndInputs) {
  // A block whose left face touches the cylinder along x = 10.
  fixtures::Placement at;
  at.origin[0] = kRadius;
  at.origin[1] = -20;
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(20, 40, 30, fixtures::kMillimetre, at));
  const tag_t left = OwnFaces(block.kernel).at("left");
  const tag_t line = Line(kRadius, 2, 4, kRadius, 14, 20);
  std::vector<tag_t> faces = {Side()}, curves = {line};
  WRAP_data_t d = Data(faces, left, curves, 0);
  ASSERT_EQ(WRAP_create_frec(&d), 0);
  FEATURE_RECORD* r = d.feature;
  P* p = ParmsOf(r);
  ASSERT_NE(p->GetTangentFace(), nullptr);
  EXPECT_EQ(p->GetTangentDatumPlane(), 0u);
  const std::vector<tag_t> out = Outputs(r);
  ASSERT_EQ(out.size(), 1u);

  Vorn::TagSetHolder parents(OM_create_tag_set());
  ASSERT_EQ(FMI_invoke_ask_parents(r, 1, parents.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), p->GetWrapFace(0)->GetTag()));
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), p->GetTangentFace()->GetTag()));

  CMCP_parent_select_c* ui = nullptr;
  int n = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(r, &ui, &n), 0);
  ASSERT_EQ(n, 3);
  EXPECT_STREQ(ui[0].label, "Wrap Curve");
  EXPECT_EQ(ui[0].tag, line);
  EXPECT_STREQ(ui[1].label, "Wrap Face");
  EXPECT_STREQ(ui[2].label, "Plane");
  CMCP_free_cmcp_parent_select_array(ui, n);

  tag_t face = 0, plane = 0, input = 0;
  FEATURE_RECORD* feature = nullptr;
  ASSERT_EQ(WRAP_ask_wrap_curve_parents(out[0], &face, &plane, &input, &feature), 0);
  EXPECT_EQ(face, Side());
  EXPECT_EQ(plane, left);
  EXPECT_EQ(input, line);
  EXPECT_EQ(feature, r);
  EXPECT_EQ(WRAP_ask_wrap_curve_parents(line, &face, &plane, &input, &feature), 1);
  EXPECT_EQ(WRAP_ask_wrap_curve_parents(0, &face, &plane, &input, &feature), 1);

  es_dcurve_delete_link_rec(out[0]);
  const auto post_load =
      reinterpret_cast<FMI_post_load_f>(FMI_ask_callback("post_load", P::ThisClassId, nullptr));
  ASSERT_NE(post_load, nullptr);
  ASSERT_EQ(post_load(r, 0), 0);
  EXPECT_EQ(es_dcurve_ask_num_links(out[0]), 1);

  const tag_t other = Line(kRadius, 3, 25, kRadius, 18, 25);
  bool changed = false;
  ASSERT_EQ(WRAP_connect_curves(r, other, line, &changed), 0);
  EXPECT_TRUE(changed);
  EXPECT_EQ(p->GetInputCurvesLength(), 2);
  ASSERT_EQ(UPDATE_do_update(), 0);
  changed = false;
  ASSERT_EQ(WRAP_disconnect_curves(r, line, &changed), 0);
  EXPECT_TRUE(changed);
  ASSERT_EQ(p->GetInputCurvesLength(), 1);
  changed = false;
  ASSERT_EQ(WRAP_disconnect_curves(r, line, &changed), 0);
  EXPECT_FALSE(changed);

  // The derived curves' dispatch reaches the wrap's own splicing.
  const tag_t third = Line(kRadius, 4, 26, kRadius, 19, 26);
  const int before = p->GetInputCurvesLength();
  ASSERT_EQ(ECP_connect_curves(third, other), 0);
  EXPECT_EQ(p->GetInputCurvesLength(), before + 1);
  ASSERT_EQ(ECP_disconnect_curves(third), 0);
  EXPECT_EQ(p->GetInputCurvesLength(), before);
}

// A copy holds the inputs; a suppressed record only cleans its outputs;
// deletion takes the outputs with it.
TEST_F(WrapRecord, CopySuppressAndDelete) {
  FEATURE_RECORD* r = Wrap({Line(kRadius, 2, 4, kRadius, 14, 20)});
  ASSERT_NE(r, nullptr);
  Vorn::CMCP_closure closure;
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(r, &closure, &copy), 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(ParmsOf(copy)->GetInputCurvesLength(), 1);
  EXPECT_EQ(ParmsOf(copy)->GetWrapFaceCount(), 1);
  // The copy lets go of the outputs it shares before it goes.
  ASSERT_EQ(WRAP_remove_parms(copy), 0);
  CM_delete_frec(copy);

  const std::vector<tag_t> out = Outputs(r);
  ASSERT_EQ(out.size(), 1u);
  const int features = WrapFeatureCount(part);
  CM_delete_frec(r);
  UPDATE_do_delete_no_update();
  EXPECT_EQ(WrapFeatureCount(part), features - 1);
  EXPECT_FALSE(RM_is_entity(out[0]));
}

// Part conversion: an older record's plain datum plane gives way to a
// hidden plane object at the same place.
TEST_F(WrapRecord, PartConversionReplacesAPlainDatumPlane) {
  FEATURE_RECORD* r = Wrap({Line(kRadius, 2, 4, kRadius, 14, 20)});
  ASSERT_NE(r, nullptr);
  P* p = ParmsOf(r);
  p->SetAlgorithmVersion(2);
  ASSERT_EQ(FMI_invoke_part_convert(r, 1), 0);
  EXPECT_EQ(p->GetAlgorithmVersion(), 3);
  const tag_t plane = p->GetTangentDatumPlane();
  ASSERT_NE(plane, 0u);
  EXPECT_NE(plane, tangent);
  double origin[3], normal[3];
  ASSERT_EQ(ES_ask_plane_data(plane, origin, normal), 0);
  EXPECT_NEAR(origin[0], kRadius, 1e-9);
  EXPECT_NEAR(std::fabs(normal[0]), 1.0, 1e-9);
  // The update reads the plane object as its tangent plane.
  UPDATE_log_object_to_update(p);
  EXPECT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(Outputs(r).size(), 1u);
}

// The builder's curves without a feature, and a feature kept in the
// builder's collectors.
TEST_F(WrapRecord, TheBuilderExchange) {
  const tag_t line = Line(kRadius, 2, 4, kRadius, 14, 20);
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_add_input(section, line), 0);
  Vorn::SC_collector* collector = Vorn::SC_collectorFactory::object(part);
  ASSERT_EQ(SC_collector_add_input(collector, cylinder.face("side")->GetTag()), 0);
  auto* cm_part = reinterpret_cast<Vorn::CM_part*>(TAG_ask_pointer_of_tag(part));
  Vorn::ModlFeatureJA::WrapBuilder* builder = Vorn::ModlFeatureJA::WrapBuilderFactory::Create(cm_part, nullptr);
  ASSERT_NE(builder, nullptr);
  // The builder's own plane selection.
  auto* plane = dynamic_cast<Vorn::SELECT_OBJECT_list*>(builder->GetPlane());
  ASSERT_NE(plane, nullptr);
  plane->SetValue(tangent);
  EXP_expression_t* angle = nullptr;
  ASSERT_EQ(EXP_create_system_exp(part, "180", &angle), 0);
  builder->SetCurves(section);
  builder->SetFaces(collector);
  builder->SetCutLineAngle(angle);
  OM_set_real(builder, Vorn::ModlFeatureJA::WrapBuilder::m_distanceToleranceAttId, 0.001);
  OM_set_real(builder, Vorn::ModlFeatureJA::WrapBuilder::m_angleToleranceAttId, 0.05);

  int count = 0;
  Vorn::PoolArray<tag_t> made;
  ASSERT_TRUE(WRAP_BuildCurves(builder, &count, made.out()));
  ASSERT_EQ(count, 1);
  EXPECT_NEAR(fixtures::curve_length(made[0]), std::hypot(12.0, 16.0), 0.01);
  EXPECT_LT(Deviation({made[0]}, [](const double* q) { return std::fabs(std::hypot(q[0], q[1]) - kRadius); }), 0.002);
  UPDATE_log_entity_to_delete(made[0]);

  // Nothing selected and no plane: nothing made.
  plane->SetValue(0);
  Vorn::PoolArray<tag_t> none;
  EXPECT_FALSE(WRAP_BuildCurves(builder, &count, none.out()));
  EXPECT_EQ(count, 0);
  builder->SetSpecifyPlane(tangent);

  // A feature from the builder: it reads its collectors.
  FEATURE_RECORD* r = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::WRAP_feature_parms::ThisClassId, &r), 0);
  FREC_set_type(r, "WRAP");
  P* p = ParmsOf(r);
  ASSERT_EQ(p->FromBuilder(builder), 0);
  EXPECT_EQ(p->GetCurveCollector(), section->GetTag());
  EXPECT_EQ(p->GetFaceCollector(), collector->GetTag());
  EXPECT_EQ(p->GetTangentDatumPlane(), tangent);
  EXPECT_EQ(p->GetAlgorithmVersion(), 3);
  ASSERT_EQ(CM_apply_frec(r, true), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  ASSERT_EQ(Outputs(r).size(), 1u);
  WRAP_data_t d = Read(r);
  ASSERT_EQ(d.curve_count, 1);
  EXPECT_EQ(d.curves[0], line);
  ASSERT_EQ(d.wrap_face_count, 1);
  EXPECT_EQ(d.wrap_faces[0], Side());
  Free(d);

  // Back into a fresh builder.
  Vorn::ModlFeatureJA::WrapBuilder* editor = Vorn::ModlFeatureJA::WrapBuilderFactory::Create(cm_part, r);
  ASSERT_EQ(p->ToBuilder(editor), 0);
  EXPECT_EQ(editor->m_curves, section);
  EXPECT_EQ(editor->m_faces, collector);
  EXPECT_TRUE(editor->m_associative);
  EXPECT_EQ(editor->m_distanceTolerance, 0.001);
  EXPECT_EQ(editor->m_type, 0);
  EXPECT_EQ(editor->m_specifyPlane, 0u) << "a datum plane goes to the plane selection";
  auto* editor_plane = dynamic_cast<Vorn::SELECT_OBJECT_list*>(editor->GetPlane());
  ASSERT_NE(editor_plane, nullptr);
  EXPECT_EQ(editor_plane->GetValue(), tangent);

  // A curve that left the section takes its output with it.
  ASSERT_EQ(SC_section_set_inputs(section, 0, nullptr), 0);
  p->CleanupCurveCollector();
  EXPECT_TRUE(Outputs(r).empty());

  // A copy of a record kept in a curve section starts with no outputs.
  ASSERT_EQ(SC_section_set_inputs(section, 1, &line), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  Vorn::CMCP_closure closure;
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(r, &closure, &copy), 0);
  EXPECT_EQ(ParmsOf(copy)->GetOutputCurveCount(), 0);
  EXPECT_EQ(ParmsOf(copy)->GetWhichFaceCount(), 0);
  EXPECT_EQ(ParmsOf(copy)->GetWhichCurveCount(), 0);
  // Deleting the copy leaves the section the source still holds.
  CM_delete_frec(copy);
  UPDATE_do_delete_no_update();
  EXPECT_TRUE(RM_is_entity(section->GetTag()));
  EXPECT_EQ(p->GetCurveCollector(), section->GetTag());

  // Each builder's plane selection goes with it.
  OM_delete_object(editor);
  OM_delete_object(builder);
}

// Each kernel call of a creation and of an update fails in turn: a code
// comes back and the part is as it was.
TEST_F(WrapRecord, KernelFailuresLeaveThePartAsItWas) {
  const tag_t line = Line(kRadius, 2, 4, kRadius, 14, 20);
  const double centre[3] = {0, 0, 5};
  const tag_t arc = fixtures::arc_entity(part, centre, kRadius, 0.2, 1.7);
  for (const auto& [what, curve, type] : {std::tuple{"a wrap", line, 0}, std::tuple{"an unwrap", arc, 1}}) {
    SCOPED_TRACE(what);
    const auto create = [&, curve = curve, type = type] {
      std::vector<tag_t> faces = {Side()}, curves = {curve};
      WRAP_data_t d = Data(faces, tangent, curves, type);
      const int code = WRAP_create_frec(&d);
      return fixtures::Creation{code, d.feature};
    };
    const long calls = fixtures::count_kernel_calls([&] {
      const fixtures::Creation made = create();
      ASSERT_EQ(made.code, 0);
      CM_delete_frec(made.feature);
      UPDATE_do_delete_no_update();
    });
    ASSERT_GT(calls, 0);
    EXPECT_GT(fixtures::failed_creations_leave_nothing(calls, create, [&] { return WrapFeatureCount(part); }), 0);
  }

  FEATURE_RECORD* r = Wrap({line});
  ASSERT_NE(r, nullptr);
  const std::vector<tag_t> out = Outputs(r);
  const tag_t moved = Line(kRadius, 5, 2, kRadius, 25, 12);
  const int failed = fixtures::fail_each_kernel_call([&] {
    std::vector<tag_t> faces = {Side()}, curves = {moved};
    WRAP_data_t d = Data(faces, tangent, curves, 0);
    d.feature = r;
    if (const int code = WRAP_update_frec(&d)) return code;
    return UPDATE_do_update();
  });
  EXPECT_GT(failed, 0);
  EXPECT_EQ(Outputs(r), out);
  EXPECT_NEAR(TotalLength(out), std::hypot(20.0, 10.0), 0.02);
}

// Inputs made after the feature are refused by its update: a curve of a
// later feature, a datum plane made later.
TEST_F(WrapRecord, LaterInputsAreRefused) {
  FEATURE_RECORD* first = Wrap({Line(kRadius, 2, 4, kRadius, 14, 20)});
  FEATURE_RECORD* second = Wrap({Line(kRadius, 3, 25, kRadius, 18, 25)});
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const std::vector<tag_t> kept = Outputs(first);
  const std::vector<tag_t> later = Outputs(second);
  ASSERT_EQ(later.size(), 1u);
  std::vector<tag_t> faces = {Side()};
  std::vector<tag_t> curves = later;
  WRAP_data_t d = Data(faces, tangent, curves, 0);
  d.feature = first;
  ASSERT_EQ(WRAP_update_frec(&d), 0);
  EXPECT_EQ(UPDATE_do_update(), WRAP_ERR_newer_curve);
  EXPECT_EQ(FREC_ask_error(first), WRAP_ERR_newer_curve);
  EXPECT_EQ(Outputs(first), kept) << "a failed apply keeps the outputs";

  const double o[3] = {kRadius, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  FEATURE_RECORD* plane =
      fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
  ASSERT_NE(plane, nullptr);
  std::vector<tag_t> own = {Line(kRadius, 2, 4, kRadius, 14, 20)};
  WRAP_data_t e = Data(faces, FREC_ask_body_eid_p(plane), own, 0);
  e.feature = first;
  ASSERT_EQ(WRAP_update_frec(&e), 0);
  EXPECT_EQ(UPDATE_do_update(), WRAP_ERR_newer_tangent);
  CM_delete_frec(plane);
}

// Bad records: a curve tag 0 gives no profile, an empty angle text its
// expression's code; a long formula is stored and read back whole, and one
// longer than the record's field is refused by the read.
TEST_F(WrapRecord, BadAndLongInput) {
  std::vector<tag_t> faces = {Side()};
  std::vector<tag_t> none = {0};
  WRAP_data_t d = Data(faces, tangent, none, 0);
  const int features = WrapFeatureCount(part);
  EXPECT_EQ(WRAP_create_frec(&d), WRAP_ERR_no_profile);
  EXPECT_EQ(d.feature, nullptr);
  std::vector<tag_t> curves = {Line(kRadius, 2, 4, kRadius, 14, 20)};
  WRAP_data_t empty = Data(faces, tangent, curves, 0, "");
  EXPECT_NE(WRAP_create_frec(&empty), 0);
  EXPECT_EQ(empty.feature, nullptr);
  EXPECT_EQ(WrapFeatureCount(part), features);

  std::string formula = "180";
  while (formula.size() < 200) formula += " + 0";
  WRAP_data_t longer = Data(faces, tangent, curves, 0, formula.c_str());
  ASSERT_EQ(WRAP_create_frec(&longer), 0);
  WRAP_data_t read = Read(longer.feature);
  EXPECT_EQ(std::string(read.cut_line_angle), formula);
  Free(read);

  std::string huge = "180";
  while (huge.size() < WRAP_CUT_LINE_TEXT_SIZE + 10) huge += " + 0";
  auto* exp = static_cast<EXP_expression_t*>(ParmsOf(longer.feature)->ask_cut_line_angle());
  ASSERT_NE(exp, nullptr);
  ASSERT_EQ(EXP_edit_exp(part, exp, huge.c_str()), 0);
  WRAP_data_t bounded{};
  bounded.feature = longer.feature;
  EXPECT_EQ(WRAP_read_frec(&bounded), WRAP_ERR_cut_line_text_too_long);
  EXPECT_EQ(bounded.curves, nullptr) << "nothing handed out";
  EXPECT_EQ(bounded.wrap_faces, nullptr);
}

// A suppressed record's apply only drops the outputs whose curve left its
// section; the check passes it.
TEST_F(WrapRecord, ASuppressedRecordOnlyCleansItsOutputs) {
  FEATURE_RECORD* r = Wrap({Line(kRadius, 2, 4, kRadius, 14, 20)});
  ASSERT_NE(r, nullptr);
  const std::vector<tag_t> out = Outputs(r);
  SUP_set_suppress_frec(r, 1);
  ASSERT_TRUE(SUP_is_feature_suppressed(r));
  EXPECT_EQ(WRAP__apply(r), 0);
  EXPECT_EQ(Outputs(r), out);
  ParmsOf(r)->SetWhichCurveCount(0);
  Vorn::OM::OM_check_control_s control;
  EXPECT_EQ(FMI_invoke_check(r, &control), 0) << "a suppressed record is not checked";
  ParmsOf(r)->SetWhichCurveCount(1);
  SUP_set_suppress_frec(r, 0);
}

// The process that reads the part back (run by the test below): the feature
// and its curve came with the file; an edit to another line updates the
// same curve.
TEST(WrapRecordReadBack, InANewProcess) {
  const char* path = std::getenv(kWrapReadBackFile);
  if (!path) GTEST_SKIP() << "run by WrapRecord.SavedAndReadBackInANewProcess";
  WRAP_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, P::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  const std::vector<tag_t> out = Outputs(saved.feature);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(es_dcurve_ask_num_links(out[0]), 1);
  EXPECT_NEAR(fixtures::curve_length(out[0]), std::hypot(12.0, 16.0), 0.01);
  WRAP_data_t d{};
  d.feature = saved.feature;
  ASSERT_EQ(WRAP_read_frec(&d), 0);
  ASSERT_EQ(d.curve_count, 1);
  ASSERT_EQ(d.wrap_face_count, 1);
  const double a[3] = {kRadius, 5, 2}, b[3] = {kRadius, 25, 12};
  const tag_t line = fixtures::line_entity(saved.part, a, b);
  tag_t* old_curves = d.curves;
  d.curves = const_cast<tag_t*>(&line);
  ASSERT_EQ(WRAP_update_frec(&d), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(Outputs(saved.feature), out);
  EXPECT_NEAR(fixtures::curve_length(out[0]), LengthOf(a, b), 0.01);
  SM_free(old_curves);
  SM_free(d.wrap_faces);
}

TEST_F(WrapRecord, SavedAndReadBackInANewProcess) {
  FEATURE_RECORD* r = Wrap({Line(kRadius, 2, 4, kRadius, 14, 20)});
  ASSERT_NE(r, nullptr);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("wrap_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status =
      fixtures::run_tests_in_second_process("WrapRecordReadBack.InANewProcess", kWrapReadBackFile, path.string(), false);
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

}  // namespace
}  // namespace wrap_test
