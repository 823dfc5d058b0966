// Offset-in-face features against closed forms: the top face of a block
// offset inward from its boundary, a cylinder's seam offset round it by each
// distance method, corner fillets of the inward offset, the update keeping
// the curves' tags, the default offsets, an inch part; the codes of the
// failures and kernel faults during creation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curvefab/aocs.h"
#include "curves/offset/ocf/ModlCurve_FilletCurves.h"
#include "curves/derived/remove_parms/remove_parms.h"
#include "curves/offset/ocf/ocf.h"
#include "curve_entity_fixtures.h"
#include "datum_fixtures.h"
#include "foundry/services.h"
#include "ledger/ki.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "curvefabvx/ocf_engine.h"
#include "feature_fixtures.h"
#include "featurebase/cmcp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "featurebase/help_direction.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "featurebase/datum_services.h"
#include "foundry/error_kit.h"
#include "laws/modl_law_rd_ini.h"
#include "curves/offset/variable_distance_function.h"
#include "numerics/vec3.h"
#include "foundry/containers.h"
#include "teardown_check.h"
#include "numerics/scale.h"
#include "reckon/entity.h"
#include "vorn/OCF_feature_parms.h"
#include "vorn/OCF_strings.h"
#include "vorn/OCF_track.h"
#include "foundry/errors.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"
#include "vxengine/vx_surface_lines.h"

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::OCF_feature_parms;

constexpr double kPi = 3.14159265358979323846;

OCF_feature_parms* Parms(FEATURE_RECORD* r) { return static_cast<OCF_feature_parms*>(FREC_ask_parms_of_frec(r)); }

std::vector<tag_t> Outputs(FEATURE_RECORD* r) {
  std::vector<tag_t> out;
  OCF_feature_parms* p = Parms(r);
  for (int i = 0; p && i < p->GetOutputOffsetCurvesCount(); ++i) out.push_back(p->GetOutputOffsetCurve(i));
  return out;
}

// Length of a product curve (part units) and its points at fractions.
double Length(tag_t curve) {
  const Vorn::CurveRecord c(evcrvu(curve));
  double range[2] = {0, 1}, length = 0.0;
  if (!c || evcrvp(c.get(), range) != 0) return -1.0;
  ev_crv_length(c.get(), range, &length);
  return length;
}

void PointAt(tag_t curve, double f, double p[3]) {
  const Vorn::CurveRecord c(evcrvu(curve));
  double range[2] = {0, 1}, d[6];
  evcrvp(c.get(), range);
  evcrve(c.get(), 0, range[0] + (range[1] - range[0]) * f, d);
  for (int i = 0; i < 3; ++i) p[i] = d[i];
}

class OffsetInFace : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    OCF_init_method();
  }
  void TearDown() override {
    for (FEATURE_RECORD* r : made_)
      if (TAG_ask_pointer_of_tag(r->GetTag())) CM_delete_frec(r);
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }

  Vorn::SC_section* Section(std::initializer_list<tag_t> inputs) {
    Vorn::SC_section* s = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    for (tag_t t : inputs) EXPECT_EQ(SC_section_add_input(s, t), 0);
    return s;
  }
  Vorn::SC_collector* Faces(std::initializer_list<tag_t> faces) {
    Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(part);
    for (tag_t t : faces) EXPECT_EQ(SC_collector_add_input(c, t), 0);
    return c;
  }

  // A run record of one string and its distances (texts) on the faces.
  OCF_appl_data_s* Run(Vorn::SC_collector* faces, tag_t body, Vorn::SC_section* section, int side,
                       std::initializer_list<const char*> distances, int method = csf::AOCS_METHOD_ARC_LENGTH) {
    OCF_appl_data_s* d = OCF_create_appl_data();
    d->face_data = OCF_create_face_data();
    d->face_data->face_collector = faces;
    d->face_data->body = body;
    d->offset_method = method;
    d->options->m_offsetMethod = method;
    OCF_data_set_s* set = OCF_create_data_set();
    set->section = section;
    set->side = side;
    for (const char* text : distances) {
      OCF_result_curves_s* r = OCF_create_result_curves();
      r->expression_text = SM_string_copy(text);
      set->results.push_back(r);
    }
    d->data_sets->push_back(set);
    return d;
  }
  int Create(OCF_appl_data_s* d, FEATURE_RECORD** record) {
    int code = 0;
    try {
      code = OCF_create_frec(d);
    } catch (...) {  // the run record is the test's: freed, the error passed on
      OCF_free_appl_data(d);
      SM_free(d);
      throw;
    }
    *record = d->frec;
    if (code == 0 && d->frec) made_.push_back(d->frec);
    OCF_free_appl_data(d);
    SM_free(d);
    return code;
  }

  std::vector<FEATURE_RECORD*> made_;
};

// The top face's boundary offset 10 mm into the face: an 80 x 40 rectangle,
// one curve per edge, each tracked to its edge; the other side leaves the
// face and fails.
TEST_F(OffsetInFace, TopFaceBoundaryOffsetInward) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const tag_t edges[4] = {block.edge("top front")->GetTag(), block.edge("top right")->GetTag(),
                          block.edge("top back")->GetTag(), block.edge("top left")->GetTag()};
  FEATURE_RECORD* inward = nullptr;
  int code_in = -1, code_out = -1;
  for (int side : {1, -1}) {
    FEATURE_RECORD* r = nullptr;
    const int code = Create(Run(Faces({block.face("top")->GetTag()}), block.body_entity,
                                Section({edges[0], edges[1], edges[2], edges[3]}), side, {"10"}),
                            &r);
    if (code == 0 && !inward) {
      inward = r;
      code_in = code;
    } else {
      code_out = code;
    }
  }
  ASSERT_NE(inward, nullptr);
  EXPECT_EQ(code_in, 0);
  EXPECT_NE(code_out, 0);
  const std::vector<tag_t> out = Outputs(inward);
  ASSERT_EQ(out.size(), 4u);
  double perimeter = 0.0;
  for (tag_t c : out) perimeter += Length(c);
  EXPECT_NEAR(perimeter, 2 * (80.0 + 40.0), 1e-4);
  for (tag_t c : out) {
    double p[3];
    PointAt(c, 0.5, p);
    EXPECT_NEAR(p[2], 40.0, 1e-6);
    EXPECT_GE(p[0], 10.0 - 1e-6);
    EXPECT_LE(p[0], 90.0 + 1e-6);
    EXPECT_GE(p[1], 10.0 - 1e-6);
    EXPECT_LE(p[1], 50.0 + 1e-6);
  }
  OCF_feature_parms* p = Parms(inward);
  EXPECT_EQ(p->track_table ? OM_vask_array_length(p, OCF_feature_parms::track_tableAttId) : 0, 4);
  std::vector<tag_t> parents;
  for (int i = 0; i < 4; ++i) {
    auto* t = static_cast<Vorn::OCF_track*>(OM_ask_pointer_elem(p, OCF_feature_parms::track_tableAttId, i));
    parents.push_back(t->parent_curves[0]);
    EXPECT_EQ(t->output_curve, out[i]);
    EXPECT_EQ(t->index, 0);
    EXPECT_NE(t->offset_exp, nullptr);
  }
  for (tag_t e : edges) EXPECT_NE(std::find(parents.begin(), parents.end(), e), parents.end());
}

// The largest angle (degrees) at which two of the curves meet end to start,
// taking each curve the way that makes the ends meet.
double JointAngleDegrees(tag_t a, tag_t b) {
  double pa[2][3], pb[2][3], ta[2][3], tb[2][3];
  for (int e = 0; e < 2; ++e) {
    const Vorn::CurveRecord ca(evcrvu(a)), cb(evcrvu(b));
    double la[2], lb[2], d[6];
    evcrvp(ca.get(), la);
    evcrvp(cb.get(), lb);
    evcrve(ca.get(), 1, la[e], d);
    for (int k = 0; k < 3; ++k) pa[e][k] = d[k], ta[e][k] = d[3 + k];
    evcrve(cb.get(), 1, lb[e], d);
    for (int k = 0; k < 3; ++k) pb[e][k] = d[k], tb[e][k] = d[3 + k];
  }
  int ea = 0, eb = 0;
  double best = 1e300;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const double gap = std::hypot(pa[i][0] - pb[j][0], pa[i][1] - pb[j][1], pa[i][2] - pb[j][2]);
      if (gap < best) best = gap, ea = i, eb = j;
    }
  EXPECT_LT(best, 0.01) << "the curves meet";
  const double* u = ta[ea];
  const double* v = tb[eb];
  const double c = std::fabs(u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) /
                   (std::hypot(u[0], u[1], u[2]) * std::hypot(v[0], v[1], v[2]));
  return std::acos(std::min(1.0, c)) * 180.0 / kPi;
}

// Two splines on the top face meeting at a kink within the angle
// tolerance: their offsets 1 mm aside (which meet within half the distance
// tolerance) are made G1 at the joint, unless the fix-up is switched off.
// Offsets of two lines apart do not chain: the fix-up fails, a note says so
// and the curves stay.
TEST_F(OffsetInFace, JointsOfATangentStringAreMadeG1) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const double kink = 0.5 * TOLER_ask_angular_tol();
  // The first ends along (10, 2); the second starts turned by the kink.
  const double turn = kink * kPi / 180.0, c = std::cos(turn), sn = std::sin(turn);
  const double dx = 10 * c - 2 * sn, dy = 10 * sn + 2 * c;
  const tag_t first = fixtures::bezier_entity({{20, 30, 40}, {30, 25, 40}, {40, 28, 40}, {50, 30, 40}});
  const tag_t second = fixtures::bezier_entity({{50, 30, 40}, {50 + dx, 30 + dy, 40}, {70, 35, 40}, {80, 30, 40}});
  for (bool switched_off : {false, true}) {
    SCOPED_TRACE(switched_off ? "fix-up switched off" : "fix-up on");
    const int level = MACH__checking_level;
    if (switched_off) {
      MACH__checking_level = 1;
      RDEBUG_set_flag("OCF_postG1AdjustBeforeTQ75", 1);
    }
    OCF_appl_data_s* d =
        Run(Faces({block.face("top")->GetTag()}), block.body_entity, Section({first, second}), 1, {"1"});
    ASSERT_NE(first, 0u);
    d->join_type = 0;
    FEATURE_RECORD* r = nullptr;
    const int code = Create(d, &r);
    RDEBUG_set_flag("OCF_postG1AdjustBeforeTQ75", 0);
    MACH__checking_level = level;
    ASSERT_EQ(code, 0);
    const std::vector<tag_t> out = Outputs(r);
    ASSERT_EQ(out.size(), 2u);
    if (switched_off)
      EXPECT_GT(JointAngleDegrees(out[0], out[1]), 0.8 * kink);
    else
      EXPECT_LT(JointAngleDegrees(out[0], out[1]), 1e-5);
    for (tag_t c : out) {
      double p[3];
      PointAt(c, 0.5, p);
      EXPECT_NEAR(p[2], 40.0, 1e-6);
    }
  }
  // Joined: the chain of the two offsets is found and becomes one curve
  // from the start of the first to the end of the second.
  {
    OCF_appl_data_s* d =
        Run(Faces({block.face("top")->GetTag()}), block.body_entity, Section({first, second}), 1, {"1"});
    d->join_type = 2;
    FEATURE_RECORD* r = nullptr;
    ASSERT_EQ(Create(d, &r), 0);
    const std::vector<tag_t> out = Outputs(r);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(Length(out[0]), Length(first) + Length(second), 1.0);
  }
  // Apart: no chain to fix.
  const double c0[3] = {20, 15, 40}, c1[3] = {40, 15, 40}, d0[3] = {60, 45, 40}, d1[3] = {80, 45, 40};
  const tag_t left = fixtures::line_entity(part, c0, c1), right = fixtures::line_entity(part, d0, d1);
  ERROR_clear_log();
  OCF_appl_data_s* d = Run(Faces({block.face("top")->GetTag()}), block.body_entity, Section({left, right}), 1, {"5"});
  d->join_type = 0;
  FEATURE_RECORD* r = nullptr;
  ASSERT_EQ(Create(d, &r), 0);
  EXPECT_FALSE(Outputs(r).empty());
  bool noted = false;
  for (int i = 0; i < ERROR_ask_log_count(); ++i)
    noted = noted || std::string(ERROR_ask_log_line(i)).find("OPCS_fixup_data_for_cocvs fails to make curves G1!") !=
                         std::string::npos;
  EXPECT_TRUE(noted);
  for (tag_t t : {first, second, left, right}) UPDATE_log_entity_to_delete(t);
}

// The seam of a cylinder of radius 20 mm offset 10 mm round it: a generator
// at the angle the method gives.
TEST_F(OffsetInFace, CylinderSeamByEachMethod) {
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  struct Row {
    int method;
    double angle;
  };
  for (const Row row : {Row{csf::AOCS_METHOD_GEODESIC, 0.5}, Row{csf::AOCS_METHOD_ARC_LENGTH, 0.5},
                        Row{csf::AOCS_METHOD_CHORDAL, 2.0 * std::asin(0.25)},
                        Row{csf::AOCS_METHOD_TANGENTIAL, std::atan(0.5)}}) {
    SCOPED_TRACE(testing::Message() << "method " << row.method);
    FEATURE_RECORD* r = nullptr;
    ASSERT_EQ(Create(Run(Faces({cyl.face("side")->GetTag()}), cyl.body_entity, Section({cyl.edge("seam")->GetTag()}),
                         1, {"10"}, row.method),
                     &r),
              0);
    const std::vector<tag_t> out = Outputs(r);
    ASSERT_EQ(out.size(), 1u);
    for (double f : {0.0, 0.5, 1.0}) {
      double p[3];
      PointAt(out[0], f, p);
      EXPECT_NEAR(std::hypot(p[0], p[1]), 20.0, 1e-3);
      EXPECT_NEAR(std::fabs(std::atan2(p[1], p[0])), row.angle, 2e-4);
    }
    EXPECT_NEAR(Length(out[0]), 50.0, 1e-3);
  }
}

// The side arrow: made on the collector's face at its middle (sense +1),
// it names the collector's implied entity; turned to -1 it offsets every
// string to the other side, the curve keeping its tag.
TEST_F(OffsetInFace, SideArrowTurnsTheSide) {
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  Vorn::SC_collector* faces = Faces({cyl.face("side")->GetTag()});
  FEATURE_RECORD* r = nullptr;
  ASSERT_EQ(Create(Run(faces, cyl.body_entity, Section({cyl.edge("seam")->GetTag()}), 1, {"10"},
                       csf::AOCS_METHOD_GEODESIC),
                   &r),
            0);
  Vorn::HELPDIR* arrow = Parms(r)->ask_direction_reference(0);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(Parms(r)->ask_direction_reference_count(), 1);
  tag_t face = 0;
  double origin[3], direction[3];
  int flag = -1, sense = 0;
  arrow->ask_help_direction(&face, origin, direction, &flag, &sense);
  EXPECT_EQ(face, cyl.face("side")->GetTag());
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(sense, 1);
  EXPECT_NEAR(std::hypot(origin[0], origin[1]), 20.0, 1e-6);
  EXPECT_NEAR(std::hypot(direction[0], direction[1]), 1.0, 1e-6);

  // The collector's implied entity is the arrow's face.
  auto implied = reinterpret_cast<FMI_ask_imp_collector_entity_f>(
      FMI_ask_callback("ask_imp_collector_entity", OCF_feature_parms::ThisClassId, nullptr));
  ASSERT_NE(implied, nullptr);
  tag_t entity = 0;
  double point[3], normal[3];
  EXPECT_EQ(implied(r, OM_ask_object_tag(faces), &entity, point, normal), 0);
  EXPECT_EQ(entity, FREF_ask_wb_eid_of_fref(cyl.face("side")));
  EXPECT_NEAR(std::hypot(point[0], point[1]), 20.0, 1e-6);
  entity = 7;
  EXPECT_EQ(implied(r, 0, &entity, point, normal), 0);
  EXPECT_EQ(entity, 0u) << "only its own collector";

  const std::vector<tag_t> out = Outputs(r);
  ASSERT_EQ(out.size(), 1u);
  double p[3];
  PointAt(out[0], 0.5, p);
  const double before = std::atan2(p[1], p[0]);
  EXPECT_NEAR(std::fabs(before), 0.5, 2e-4);
  arrow->set_sense(-1);
  UPDATE_log_object_to_update(r);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(Outputs(r), out);
  PointAt(out[0], 0.5, p);
  EXPECT_NEAR(std::atan2(p[1], p[0]), -before, 2e-4);
  EXPECT_EQ(Parms(r)->ask_direction_reference(0), arrow) << "the arrow stays, its sense too";
  EXPECT_EQ(arrow->ask_sense(), -1);
}

// The inward offset of the top face, made once: the run's side is the
// one that gives curves.
struct TopFace {
  fixtures::ReferencedBody block;
  tag_t edges[4] = {0, 0, 0, 0};
  int side = 1;
};

class OffsetInTopFace : public OffsetInFace {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OffsetInFace::SetUp());
    top_.block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
    const char* names[4] = {"top front", "top right", "top back", "top left"};
    for (int i = 0; i < 4; ++i) top_.edges[i] = top_.block.edge(names[i])->GetTag();
    // The side of the string the face lies on.
    OCF_appl_data_s* d = Data(1, "10");
    OCF_data_set_s* set = (*d->data_sets)[0];
    ASSERT_TRUE(OCF_check_string_for_overlap(d, set, false, nullptr));
    top_.side = set->projection->faces[0][0] ? 1 : -1;
    OCF_free_appl_data(d);
    SM_free(d);
  }
  OCF_appl_data_s* Data(int side, const char* distance) {
    return Run(Faces({top_.block.face("top")->GetTag()}), top_.block.body_entity,
               Section({top_.edges[0], top_.edges[1], top_.edges[2], top_.edges[3]}), side, {distance});
  }
  double Perimeter(FEATURE_RECORD* r) {
    double total = 0.0;
    for (tag_t c : Outputs(r)) total += Length(c);
    return total;
  }
  TopFace top_;
};

// An edit of the distance updates the curves in place: the same tags, the
// new rectangle; the distance expression survives the update of the tracks.
TEST_F(OffsetInTopFace, UpdateKeepsTheCurvesTags) {
  FEATURE_RECORD* r = nullptr;
  ASSERT_EQ(Create(Data(top_.side, "10"), &r), 0);
  const std::vector<tag_t> before = Outputs(r);
  ASSERT_EQ(before.size(), 4u);
  auto* s = static_cast<Vorn::OCF_strings*>(OM_ask_pointer_elem(Parms(r), OCF_feature_parms::stringsAttId, 0));
  Vorn::EXP_expression* e = static_cast<Vorn::EXP_expression*>(OM_ask_pointer_elem(s, Vorn::OCF_strings::offset_distancesAttId, 0));
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(EXP_edit_exp(part, e, "5"), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(Outputs(r), before);
  EXPECT_NEAR(Perimeter(r), 2 * (90.0 + 50.0), 1e-4);
  // Again: the expression is still the string's.
  ASSERT_EQ(EXP_edit_exp(part, e, "15"), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(Outputs(r), before);
  EXPECT_NEAR(Perimeter(r), 2 * (70.0 + 30.0), 1e-4);
  for (tag_t c : before) EXPECT_EQ(es_dcurve_ask_num_links(c), 1);
}

// The library's remove-parameters dispatch leaves the curves as plain curves.
TEST_F(OffsetInTopFace, RemoveParametersKeepsTheCurves) {
  FEATURE_RECORD* r = nullptr;
  ASSERT_EQ(Create(Data(top_.side, "10"), &r), 0);
  const std::vector<tag_t> out = Outputs(r);
  ASSERT_EQ(out.size(), 4u);
  ASSERT_EQ(ECP_remove_parms(1, &r), 0);
  made_.clear();
  for (tag_t c : out) {
    EXPECT_NE(TAG_ask_pointer_of_tag(c), nullptr);
    EXPECT_EQ(es_dcurve_ask_num_links(c), 0);
    UPDATE_log_entity_to_delete(c);
  }
  UPDATE_do_delete_no_update();
}

// Corner fillets of radius 5 at the four corners of the inward offset: four
// cut sides and four quarter circles.
TEST_F(OffsetInTopFace, FilletedInnerLoop) {
  OCF_appl_data_s* d = Data(top_.side, "10");
  d->options->m_filletMethod = 2;
  d->fillet_radius = Exp("5");
  FEATURE_RECORD* r = nullptr;
  ASSERT_EQ(Create(d, &r), 0);
  const std::vector<tag_t> out = Outputs(r);
  EXPECT_EQ(out.size(), 8u);
  EXPECT_NEAR(Perimeter(r), 240.0 - 8 * 5.0 + 2 * kPi * 5.0, 1e-3);
  // Arcs stay within the rectangle's corners.
  for (tag_t c : out) {
    double p[3];
    PointAt(c, 0.5, p);
    EXPECT_NEAR(p[2], 40.0, 1e-6);
  }
  EXPECT_EQ(Parms(r)->GetFilletMethod(), 2);
  // The fillet radius is the feature's last expression.
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int n = 0;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(r, OCF_feature_parms::ThisClassId, &exps, &names, &n), 0);
  ASSERT_EQ(n, 2);
  EXPECT_STREQ(names[0], "Section1 Offset1");
  for (int i = 0; i < n; ++i) SM_free(names[i]);
  SM_free(names);
  SM_free(exps);
}

// One point of a cylinder's seam offset 10 mm round it: half a radian on,
// the direction unit and round the axis.
TEST_F(OffsetInFace, PointOffset) {
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  OCF_appl_data_s* d = Run(Faces({cyl.face("side")->GetTag()}), cyl.body_entity, Section({cyl.edge("seam")->GetTag()}),
                           1, {"10"}, csf::AOCS_METHOD_GEODESIC);
  OCF_data_set_s* set = (*d->data_sets)[0];
  Vorn::Math::Point3 at{0, 0, 0}, out{0, 0, 0};
  Vorn::Math::Vector3 dir{0, 0, 0};
  EXPECT_EQ(OCF_create_offpnt_on_surface(d, set, &at, 10.0, &out, &dir), OCF_ERR_projection);  // not projected yet
  ASSERT_TRUE(OCF_check_string_for_overlap(d, set, false, nullptr));
  double seam[3];
  {
    int c = 0, cls = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s iv{};
    logical sense = true;
    ASSERT_EQ(VX_EDGE_ask_geometry(cyl.kernel.edge("seam"), false, &c, &cls, ends, &iv, &sense), 0);
    seam[0] = 500.0 * (ends[0].x + ends[1].x);
    seam[1] = 500.0 * (ends[0].y + ends[1].y);
    seam[2] = 500.0 * (ends[0].z + ends[1].z);
  }
  at = Vorn::Math::Point3{seam[0], seam[1], seam[2]};
  ASSERT_EQ(OCF_create_offpnt_on_surface(d, set, &at, 10.0, &out, &dir), 0);
  EXPECT_NEAR(std::hypot(out.x, out.y), 20.0, 1e-4);
  const double turn = std::remainder(std::atan2(out.y, out.x) - std::atan2(seam[1], seam[0]), 2 * kPi);
  EXPECT_NEAR(std::fabs(turn), 0.5, 1e-4);
  EXPECT_NEAR(out.z, seam[2], 1e-6);
  EXPECT_NEAR(Vorn::Math::length(dir), 1.0, 1e-9);
  OCF_free_appl_data(d);
  SM_free(d);
}

// Deleting the face collector dooms the feature; deleting one of two
// strings' sections in delete mode drops only that string.
TEST_F(OffsetInFace, DeletedParents) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  Vorn::SC_collector* faces = Faces({block.face("top")->GetTag()});
  const char* names[4] = {"top front", "top right", "top back", "top left"};
  FEATURE_RECORD* r = nullptr;
  for (int side : {1, -1}) {
    Vorn::SC_section* s = Section({block.edge(names[0])->GetTag(), block.edge(names[1])->GetTag(),
                                   block.edge(names[2])->GetTag(), block.edge(names[3])->GetTag()});
    if (Create(Run(faces, block.body_entity, s, side, {"10"}), &r) == 0) break;
    r = nullptr;
  }
  ASSERT_NE(r, nullptr);
  OCF_feature_parms* p = Parms(r);
  {
    Vorn::OM::Set* set = OM_create_tag_set();
    OM_insert_into_tag_set(set, faces->GetTag());
    ASSERT_EQ(FMI_invoke_process_delete_links(r, false, set), 0);
    EXPECT_TRUE(OM_is_member_of_set(set, r->GetTag()));
    OM_delete_object(set);
  }
  {
    auto* string = static_cast<Vorn::OCF_strings*>(OM_ask_pointer_elem(p, OCF_feature_parms::stringsAttId, 0));
    Vorn::OM::Set* set = OM_create_tag_set();
    OM_insert_into_tag_set(set, string->curves_collector);
    ASSERT_EQ(FMI_invoke_process_delete_links(r, false, set), 0);
    EXPECT_TRUE(OM_is_member_of_set(set, r->GetTag()));  // without delete mode the feature goes
    OM_delete_object(set);
  }
  // Parents: the face collector's and the section's.
  Vorn::OM::Set* parents = OM_create_tag_set();
  ASSERT_EQ(FMI_invoke_ask_parents(r, 0, parents), 0);
  EXPECT_GT(OM_sizeof_set(parents), 0);
  OM_delete_object(parents);
  // The parameters removed: the curves stay, unlinked.
  const std::vector<tag_t> out = Outputs(r);
  ASSERT_EQ(OCF_remove_parms(r), 0);
  EXPECT_EQ(p->GetOutputOffsetCurvesCount(), 0);
  for (tag_t c : out) EXPECT_EQ(es_dcurve_ask_num_links(c), 0);
}

// The top-face offset in an inch part: a 10 x 6 x 4 inch block, 1 inch in.
TEST_F(OffsetInFace, InchPart) {
  tag_t inch = 0;
  ASSERT_EQ(PART_create("ocf_inch", PART_units_inches, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(inch)), 0);
  {
    const fixtures::ReferencedBody block =
        fixtures::reference_body(fixtures::make_block(10, 6, 4, fixtures::kInch));
    const char* names[4] = {"top front", "top right", "top back", "top left"};
    FEATURE_RECORD* r = nullptr;
    for (int side : {1, -1}) {
      Vorn::SC_collector* faces = Vorn::SC_collectorFactory::object(inch);
      ASSERT_EQ(SC_collector_add_input(faces, block.face("top")->GetTag()), 0);
      Vorn::SC_section* section = Vorn::SC_sectionFactory::object(inch, 0.0004, 0.0003, 0.5);
      for (const char* n : names) ASSERT_EQ(SC_section_add_input(section, block.edge(n)->GetTag()), 0);
      OCF_appl_data_s* d = Run(faces, block.body_entity, section, side, {"1"});
      d->distance_tol = 0.0004;
      if (Create(d, &r) == 0) break;
    }
    ASSERT_NE(r, nullptr);
    double perimeter = 0.0;
    for (tag_t c : Outputs(r)) perimeter += Length(c);
    EXPECT_NEAR(perimeter, 2 * (8.0 + 4.0), 1e-5);
    EXPECT_NEAR(OCF_ask_default_offset(), 1.0, 1e-12);
    UPDATE_do_delete_no_update();
  }
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(part)), 0);
}

// One inch: 25.4 mm in a millimetre part; the string's own default is a
// quarter of the face's width across it (60 mm), when below an inch.
// A replaced section takes the direction its pick point gives: picked from
// the other end, it is reversed; from the same end, kept.
TEST_F(OffsetInTopFace, ReplacedSectionsTurnByTheirPickPoints) {
  for (int side : {0, 1}) {
    SCOPED_TRACE(side);
    CMCP_clear_object_pick_points();
    FEATURE_RECORD* r = nullptr;
    ASSERT_EQ(Create(Data(top_.side, "10"), &r), 0);
    auto* s = static_cast<Vorn::OCF_strings*>(OM_ask_pointer_elem(Parms(r), OCF_feature_parms::stringsAttId, 0));
    const tag_t old_section = s->curves_collector;
    Vorn::SC_section* other = Section({top_.edges[0], top_.edges[1], top_.edges[2], top_.edges[3]});
    const double picked[3] = {0, 0, 40};
    CMCP_set_object_pick_point(old_section, other->GetTag(), picked, side, 0);
    Vorn::OM_tag_map* map = OM_create_tag_map();
    OM_insert_into_tag_map(map, old_section, other->GetTag());
    EXPECT_EQ(FMI_invoke_replace_parents_as_class(r, OCF_feature_parms::ThisClassId, map), 0);
    OM_delete_object(map);
    EXPECT_EQ(s->curves_collector, other->GetTag());
    EXPECT_EQ(SC_section_is_reversed(other), side == 1);
  }
  CMCP_clear_object_pick_points();
}

// A copy's section that stands for the source's picked from the other end
// runs the other way; from the same end it is kept.
TEST_F(OffsetInTopFace, CopiedSectionsTurnByTheirPickPoints) {
  for (int side : {0, 1}) {
    SCOPED_TRACE(side);
    CMCP_clear_object_pick_points();
    FEATURE_RECORD* r = nullptr;
    ASSERT_EQ(Create(Data(top_.side, "10"), &r), 0);
    auto* s = static_cast<Vorn::OCF_strings*>(OM_ask_pointer_elem(Parms(r), OCF_feature_parms::stringsAttId, 0));
    const tag_t old_section = s->curves_collector;
    Vorn::SC_section* other = Section({top_.edges[0], top_.edges[1], top_.edges[2], top_.edges[3]});
    const double picked[3] = {0, 0, 40};
    CMCP_set_object_pick_point(old_section, other->GetTag(), picked, side, 0);
    Vorn::CMCP_closure closure;
    OM_insert_into_tag_map(closure.TagMap(), old_section, other->GetTag());
    FEATURE_RECORD* copy = nullptr;
    ASSERT_EQ(CMCP_copy_feature(r, &closure, &copy), 0);
    ASSERT_NE(copy, nullptr);
    made_.push_back(copy);
    auto* t = static_cast<Vorn::OCF_strings*>(OM_ask_pointer_elem(Parms(copy), OCF_feature_parms::stringsAttId, 0));
    EXPECT_EQ(t->curves_collector, other->GetTag());
    EXPECT_EQ(SC_section_is_reversed(other), side == 1);
  }
  CMCP_clear_object_pick_points();
}

// A law without a spine runs along the first string: the distance function
// is made with the section's curve as its spine (2 to 5 mm, in metres); a
// string whose section has no curves cannot give the law its spine.
TEST_F(OffsetInTopFace, LawAlongTheFirstStringsSection) {
  const double values[4] = {2, 5, 0, 0};
  int error = -1;
  Vorn::MODL_law* law = MODL_law_mk_smp_pm(2, nullptr, values, &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(law, nullptr);
  struct Case {
    const char* what;
    std::vector<tag_t> inputs;
    int code;
  } cases[] = {
      {"the front edge", {top_.edges[0]}, 0},
      {"no curves", {}, OCF_ERR_no_profile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    for (tag_t t : c.inputs) ASSERT_EQ(SC_section_add_input(section, t), 0);
    OCF_appl_data_s* d = Run(Faces({top_.block.face("top")->GetTag()}), top_.block.body_entity, section, 1, {"5"});
    d->distance_tol = 0.01;
    d->angle_tol = 0.5;
    const fixtures::Holdings before = fixtures::holdings();
    const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
      OCF_update_law_function_with_parm(law, d);
      return 0;
    });
    EXPECT_EQ(code, c.code);
    auto* f = static_cast<Vorn::ModlCurve::VariableDistanceFunction*>(d->distance_function);
    if (c.code == 0) {
      ASSERT_NE(f, nullptr);
      EXPECT_NEAR(f->value(f->startParameter()), 0.002, 1e-9);
      EXPECT_NEAR(f->value(f->endParameter()), 0.005, 1e-9);
    } else {
      EXPECT_EQ(f, nullptr);
    }
    OCF_clean_up_law_function(true, d);
    EXPECT_EQ(fixtures::holdings().transient_objects, before.transient_objects) << "the profile goes again";
    OCF_free_appl_data(d);
    SM_free(d);
  }
  MODL_law_pm_free(law);
}

TEST_F(OffsetInTopFace, DefaultOffsets) {
  EXPECT_NEAR(OCF_ask_default_offset(), 25.4, 1e-12);
  OCF_appl_data_s* d = Run(Faces({top_.block.face("top")->GetTag()}), top_.block.body_entity,
                           Section({top_.edges[0]}), top_.side, {"10"});
  OCF_data_set_s* set = (*d->data_sets)[0];
  EXPECT_NEAR(OCF_ask_default_offset_1(set), 25.4, 1e-12);  // not projected yet
  ASSERT_TRUE(OCF_check_string_for_overlap(d, set, false, nullptr));
  set->side = set->projection->faces[0][0] ? 1 : -1;
  EXPECT_NEAR(OCF_ask_default_offset_1(set), 15.0, 1e-6);
  OCF_free_appl_data(d);
  SM_free(d);
}

// The codes of a run that cannot be made; the part is as it was.
TEST_F(OffsetInTopFace, FailuresAnswerTheirCodes) {
  struct Row {
    const char* what;
    int code;
  };
  FEATURE_RECORD* r = nullptr;
  // No faces.
  EXPECT_EQ(Create(Run(Faces({}), 0, Section({top_.edges[0]}), 1, {"10"}), &r), OCF_ERR_no_faces);
  // A string without curves.
  EXPECT_EQ(Create(Run(Faces({top_.block.face("top")->GetTag()}), 0, Section({}), 1, {"10"}), &r), OCF_ERR_no_curves);
  // A fillet without a radius: the options cannot be completed.
  OCF_appl_data_s* d = Data(top_.side, "10");
  d->options->m_filletMethod = 2;
  EXPECT_EQ(Create(d, &r), OCF_ERR_options);
  // Outward, held to the face: no face on that side of the string.
  EXPECT_EQ(Create(Data(-top_.side, "10"), &r), OCF_ERR_no_face_side);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(fixtures::feature_count(part, OCF_feature_parms::ThisClassId), 0);
}

// A line lying across the face (no edge of it) is imprinted on the sheet and
// offset beside itself; without the repair add-on the curves stay splines.
TEST_F(OffsetInTopFace, ImprintedStringAndNoRepairTable) {
  const double a[3] = {20, 30, 40}, b[3] = {80, 30, 40};
  const tag_t line = fixtures::line_entity(part, a, b);
  for (bool table : {true, false}) {
    SCOPED_TRACE(table ? "with the repair table" : "without it");
    void* saved = Vorn::System::LibraryCallbackRegistrant::GetInterfaceInternal("vxrepair", "pvtbl");
    if (!table) Vorn::System::LibraryCallbackRegistrant::UnregisterInterface("vxrepair", "pvtbl");
    FEATURE_RECORD* r = nullptr;
    const int code = Create(Run(Faces({top_.block.face("top")->GetTag()}), top_.block.body_entity, Section({line}), 1,
                                {"5"}),
                            &r);
    if (!table) Vorn::System::LibraryCallbackRegistrant::RegisterInterface("vxrepair", "pvtbl", saved);
    ASSERT_EQ(code, 0);
    const std::vector<tag_t> out = Outputs(r);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(Length(out[0]), 60.0, 1e-3);
    double p[3];
    PointAt(out[0], 0.5, p);
    EXPECT_NEAR(std::fabs(p[1] - 30.0), 5.0, 1e-4);
    EXPECT_NEAR(p[2], 40.0, 1e-6);
  }
  for (FEATURE_RECORD* f : made_) CM_delete_frec(f);
  made_.clear();
  UPDATE_do_delete_no_update();
}

// A failure raised without a code at each kernel call in turn never gives a
// feature without curves: inside the engine it ends as the engine's code,
// elsewhere it passes on as the house passes internal errors; the part is
// as it was after each failure. (Raised kernel codes are the fault test's.)
TEST_F(OffsetInTopFace, RaisedFailuresNeverGiveAnEmptyFeature) {
  const long calls = fixtures::count_kernel_calls([&] {
    FEATURE_RECORD* r = nullptr;
    ASSERT_EQ(Create(Data(top_.side, "10"), &r), 0);
    CM_delete_frec(r);
    made_.clear();
    UPDATE_do_delete_no_update();
  });
  for (int raised_code : {0}) {
    for (long k = 1; k <= calls; ++k) {
      SCOPED_TRACE(testing::Message() << "call " << k << " raising " << raised_code);
      fixtures::kernel_faults_detail::g_raise_code = raised_code;
      VXP_set_error_handler(fixtures::kernel_faults_detail::raise_at_injected);
      VXT_fail_call(k, fixtures::kInjectedKernelFailure);
      FEATURE_RECORD* r = nullptr;
      int code = -1;
      bool raised = false;
      try {
        code = Create(Data(top_.side, "10"), &r);
      } catch (const Vorn::Error::Exception& e) {  // an internal error passes on, as the house rule says
        raised = true;
        e.endHandling();
      }
      VXT_fail_call(0, 0);
      KI_install_error_handler();
      if (!raised && code == 0) {
        EXPECT_EQ(Outputs(r).size(), 4u);
        CM_delete_frec(r);
      } else {
        EXPECT_TRUE(raised || code != 0);
      }
      made_.clear();
      UPDATE_do_delete_no_update();
      EXPECT_EQ(fixtures::feature_count(part, OCF_feature_parms::ThisClassId), 0);
    }
  }
}

// The projection of a string curve by imprinting, with each of its kernel
// calls failing in turn (the imprint among them): the string is reported
// not projected, and no pool block or kernel entity is left.
TEST_F(OffsetInTopFace, ImprintFailuresLeaveNothing) {
  const double a[3] = {20, 30, 40}, b[3] = {80, 30, 40};
  const tag_t line = fixtures::line_entity(part, a, b);
  Vorn::SC_collector* faces = Faces({top_.block.face("top")->GetTag()});
  Vorn::SC_section* section = Section({line});
  auto project = [&] {
    OCF_appl_data_s* d = Run(faces, top_.block.body_entity, section, 1, {"5"});
    bool ok = false;
    try {
      ok = OCF_check_string_for_overlap(d, (*d->data_sets)[0], false, nullptr);
    } catch (const Vorn::Error::Exception& e) {  // a kernel failure that passes on counts as not projected
      e.endHandling();
    }
    OCF_free_appl_data(d);
    SM_free(d);
    UPDATE_do_delete_no_update();
    return ok;
  };
  const long calls = fixtures::count_kernel_calls([&] { ASSERT_TRUE(project()); });
  ASSERT_GT(calls, 0);
  fixtures::Holdings held{};
  int failed = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, [&](long) { held = fixtures::holdings(); },
      [&] { failed += project() ? 0 : 1; },
      [&](long) {
        const fixtures::Holdings now = fixtures::holdings();
        EXPECT_EQ(now.pool_blocks, held.pool_blocks);
        EXPECT_EQ(now.kernel_entities, held.kernel_entities);
      });
  EXPECT_GT(failed, 0);
}

// Each kernel call of a creation fails in turn: a code comes back and
// nothing is left.
TEST_F(OffsetInTopFace, KernelFailuresLeaveThePartAsItWas) {
  const long calls = fixtures::count_kernel_calls([&] {
    FEATURE_RECORD* r = nullptr;
    ASSERT_EQ(Create(Data(top_.side, "10"), &r), 0);
    CM_delete_frec(r);
    made_.clear();
    UPDATE_do_delete_no_update();
  });
  ASSERT_GT(calls, 0);
  const int failed = fixtures::failed_creations_leave_nothing(
      calls,
      [&] {
        FEATURE_RECORD* r = nullptr;
        const int code = Create(Data(top_.side, "10"), &r);
        made_.clear();
        return fixtures::Creation{code, code == 0 ? r : nullptr};
      },
      [&] { return fixtures::feature_count(part, OCF_feature_parms::ThisClassId); });
  EXPECT_GT(failed, 0);
}

}  // namespace

namespace {

// Lines of a rectangle as kernel curves (kernel units), counter-clockwise.
std::vector<int> RectangleCurves(double x0, double y0, double x1, double y1, double z) {
  const double p[4][3] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
  std::vector<int> out;
  for (int i = 0; i < 4; ++i) {
    const double* a = p[i];
    const double* b = p[(i + 1) % 4];
    VX_VECTOR_s pts[2] = {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}};
    double params[2] = {0.0, 1.0};
    VX_BCURVE_create_spline_o_s o = VX_BCURVE_create_spline_o_m;
    o.degree = 1;
    int c = 0, fault = 0;
    EXPECT_EQ(VX_BCURVE_create_spline(2, pts, params, &o, &c, &fault), 0);
    out.push_back(c);
  }
  return out;
}

TEST_F(OffsetInFace, FilletCurvesOfARectangleChain) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  int sheet = 0;
  {
    const int face = block.face("top");
    VX_FACE_make_sheet_bodies_o_s o = VX_FACE_make_sheet_bodies_o_m;
    int n = 0;
    int* bodies = nullptr;
    ASSERT_EQ(VX_FACE_make_sheet_bodies(1, &face, &o, &n, &bodies, nullptr), 0);
    sheet = bodies[0];
    SM_free(bodies);
  }
  int nf = 0;
  int* faces = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(sheet, &nf, &faces), 0);
  const std::vector<int> chain = RectangleCurves(0.01, 0.01, 0.09, 0.05, 0.04);
  Vorn::ModlCurve::CurveFaces map;
  for (int c : chain) Vorn::ModlCurve::Slot(map, c) = {faces[0]};
  SM_free(faces);
  Vorn::ModlCurve::FilletCurves f(0.005, chain, map, sheet, 1e-6, 0.0087);
  ASSERT_TRUE(f.Compute());
  std::vector<int> curves;
  Vorn::ModlCurve::CurveSources sources;
  Vorn::ModlCurve::CurveFaces fcs;
  std::vector<double> params;
  f.GetResults(curves, sources, fcs, params);
  double total = 0.0;
  for (int c : curves) {
    VX_INTERVAL_s iv{};
    VX_CURVE_ask_interval(c, &iv);
    double l = 0;
    VX_CURVE_find_length(c, iv, &l);
    total += l;
  }
  EXPECT_EQ(curves.size(), 8u);
  EXPECT_NEAR(total, 0.24 - 8 * 0.005 + 2 * kPi * 0.005, 1e-7);
  for (int c : curves) VX_ENTITY_delete(1, &c);
  for (int c : chain) VX_ENTITY_delete(1, &c);
  VX_ENTITY_delete(1, &sheet);
}

}  // namespace
