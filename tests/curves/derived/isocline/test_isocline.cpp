// Isocline curves: the lines of a cylinder's side inclined at one angle or a
// family of angles to a direction, a block's planar faces that give none,
// the refusals and their codes, edits and updates that keep the output tags,
// removal of the parameters, the feature's methods, an inch part, kernel
// failures during creation and the read-back in a fresh process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/derived/isocline/isocline.h"
#include "curves/derived/remove_parms/remove_parms.h"
#include "datum_fixtures.h"
#include "docutil/px.h"
#include "document/part.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "numerics/scale.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/rebuild.h"
#include "reckon/reint.h"
#include "second_process.h"
#include "vorn/ISOCLINE_feature_parms.h"

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::ISOCLINE_feature_parms;

const char* const kIsoclineReadBackFile = "ISOCLINE_READ_BACK_FILE";
constexpr double kRadius = 10, kHeight = 30;
constexpr double kPi = 3.14159265358979323846;

// A record asking for the isoclines of the faces about x.
ISOCLINE_data_s Data(std::vector<tag_t>& faces, const char* start, const char* end = nullptr,
                     const char* step = nullptr, double tolerance = 0.001) {
  ISOCLINE_data_s d{};
  d.direction[0] = 2;  // unitized by the store
  d.family = end ? 1 : 0;
  std::snprintf(d.start_angle, sizeof d.start_angle, "%s", start);
  if (end) std::snprintf(d.end_angle, sizeof d.end_angle, "%s", end);
  if (step) std::snprintf(d.step_angle, sizeof d.step_angle, "%s", step);
  d.face_count = static_cast<int>(faces.size());
  d.faces = faces.data();
  d.tolerance = tolerance;
  return d;
}

std::vector<tag_t> Outputs(FEATURE_RECORD* r) {
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  ISOCLINE_ask_output_curves(r, &n, curves.out());
  return std::vector<tag_t>(curves.get(), curves.get() + n);
}

std::vector<int> WhichFace(FEATURE_RECORD* r) {
  auto* p = static_cast<ISOCLINE_feature_parms*>(FREC_ask_parms(r));
  std::vector<int> out;
  for (int i = 0; i < OM_vask_array_length(p, ISOCLINE_feature_parms::which_faceAttId); ++i)
    out.push_back(OM_ask_int_elem(p, ISOCLINE_feature_parms::which_faceAttId, i));
  return out;
}

// On the side of the cylinder about z (radius r, height h) the isoclines of
// x at angle a are the generators x = r sin a, y = +-r cos a: the curves'
// x values in order, each checked to be such a line.
std::vector<double> GeneratorXs(const std::vector<tag_t>& curves, double r, double h, double tol = 1e-3) {
  std::vector<double> xs;
  for (tag_t c : curves) {
    double a[3], b[3], m[3];
    fixtures::curve_at(c, 0.0, a);
    fixtures::curve_at(c, 1.0, b);
    fixtures::curve_at(c, 0.5, m);
    EXPECT_NEAR(std::hypot(m[0], m[1]), r, tol);
    EXPECT_NEAR(a[0], b[0], tol);
    EXPECT_NEAR(a[1], b[1], tol);
    EXPECT_NEAR(std::fabs(a[2] - b[2]), h, tol);
    EXPECT_NEAR(fixtures::curve_length(c), h, tol);
    xs.push_back(m[0]);
  }
  return xs;
}

// Each angle in degrees gives its two generators, in order.
std::vector<double> ExpectedXs(std::initializer_list<double> degrees, double r) {
  std::vector<double> xs;
  for (double a : degrees) xs.insert(xs.end(), 2, r * std::sin(a * kPi / 180));
  return xs;
}

int IsoclineFeatureCount(tag_t part) { return fixtures::feature_count(part, ISOCLINE_feature_parms::ThisClassId); }

class IsoclineCurve : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    ISOCLINE_init_method();
    cylinder = fixtures::reference_body(fixtures::make_cylinder(kRadius, kHeight));
    cylinder_faces = fixtures::face_entities(cylinder.kernel);
    block = fixtures::reference_body(fixtures::make_block(50, 40, 30));
    block_faces = fixtures::face_entities(block.kernel);
    // The part's own entity of each face, as the feature reads its faces back.
    for (auto* faces : {&cylinder_faces, &block_faces})
      for (auto& [name, face] : *faces)
        if (const tag_t own = pxlook(static_cast<int>(ES_solid_ask_kernvex_tag(face)))) face = own;
  }
  void TearDown() override {
    OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
    for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
      if (!OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) continue;
      if (ISOCLINE_frec_is_a_isocline(static_cast<FEATURE_RECORD*>(o))) CM_delete_frec(static_cast<FEATURE_RECORD*>(o));
    }
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }

  tag_t Side() { return cylinder_faces.at("side"); }

  fixtures::ReferencedBody cylinder, block;
  std::map<std::string, tag_t> cylinder_faces, block_faces;
};

// One angle and families of angles on the side: the generators in the
// order computed, face by face and angle by angle.
TEST_F(IsoclineCurve, CylinderSideAgainstTheClosedForm) {
  struct Case {
    const char* what;
    const char *start, *end, *step;
    std::vector<double> xs;
  } const cases[] = {
      {"one angle 0", "0", nullptr, nullptr, ExpectedXs({0}, kRadius)},
      {"one angle 30, end and step ignored", "30", nullptr, nullptr, ExpectedXs({30}, kRadius)},
      {"0 to 60 by 30", "0", "60", "30", ExpectedXs({0, 30, 60}, kRadius)},
      {"0 to 60 by -30: the step turns", "0", "60", "-30", ExpectedXs({0, 30, 60}, kRadius)},
      {"60 to 0 by 30", "60", "0", "30", ExpectedXs({60, 30, 0}, kRadius)},
      {"equal ends, step 0", "45", "45", "0", ExpectedXs({45}, kRadius)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<tag_t> faces = {Side()};
    ISOCLINE_data_s d = Data(faces, c.start, c.end, c.step);
    if (!c.end) std::snprintf(d.end_angle, sizeof d.end_angle, "%s", "5");
    ASSERT_EQ(ISOCLINE_create_frec(&d), 0);
    ASSERT_NE(d.record, nullptr);
    EXPECT_STREQ(FREC_ask_type(d.record), "ISOCLINE_CURVE");
    EXPECT_NEAR(d.direction[0], 1.0, 1e-15);
    const std::vector<tag_t> out = Outputs(d.record);
    ASSERT_EQ(out.size(), c.xs.size());
    const std::vector<double> xs = GeneratorXs(out, kRadius, kHeight);
    for (size_t i = 0; i < xs.size(); i += 2) {
      EXPECT_NEAR(xs[i], c.xs[i], 1e-3) << i;
      EXPECT_NEAR(xs[i + 1], c.xs[i + 1], 1e-3) << i;
    }
    for (tag_t t : out) EXPECT_EQ(es_dcurve_ask_num_links(t), 1);
    EXPECT_EQ(WhichFace(d.record), std::vector<int>(out.size(), 0));
  }
}

// The output curve type on a torus about z, whose isoclines of z at 30
// degrees are two circles of the tube (radii R +- r cos 30 at height
// r sin 30): as traced, B-curves of degree at most 5, or rebuilt with at most
// the stored degree and segments; the re-interpolation setting is reset
// after each apply, and a rebuild that cannot reach the tolerance is
// reported when the feature is updated.
TEST_F(IsoclineCurve, OutputCurveTypes) {
  const double R = 30, r = 10;
  const fixtures::ReferencedBody torus = fixtures::reference_body(fixtures::make_torus(R, r));
  tag_t face = fixtures::face_entities(torus.kernel).at("surface");
  if (const tag_t own = pxlook(static_cast<int>(ES_solid_ask_kernvex_tag(face)))) face = own;
  struct Case {
    const char* what;
    int type, degree, segments;
    int max_order, max_spans;  // of the outputs' B-curves; 0: as traced
    bool within;               // the circles within the tolerance
  } const cases[] = {
      {"as traced", 0, 0, 0, 0, 0, true},
      {"quintic", 1, 0, 0, 6, 64, true},
      {"rebuilt with degree 3 and sixteen segments", 2, 3, 16, 4, 16, true},
      {"rebuilt with degree 2 and one segment: short of the tolerance", 2, 2, 1, 3, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<tag_t> faces = {face};
    ISOCLINE_data_s d = Data(faces, "30");
    d.direction[0] = 0, d.direction[2] = 1;
    d.tolerance = 0.01;
    d.output_type = c.type;
    d.rebuild_max_degree = c.degree;
    d.rebuild_max_segments = c.segments;
    ASSERT_EQ(ISOCLINE_create_frec(&d), 0);
    const std::vector<tag_t> out = Outputs(d.record);
    ASSERT_EQ(out.size(), 2u);
    std::vector<double> radii;
    for (tag_t t : out) {
      double worst = 0.0, radius = 0.0;
      for (double u : {0.0, 0.13, 0.37, 0.5, 0.71, 0.9}) {
        double p[3];
        fixtures::curve_at(t, u, p);
        radius = std::hypot(p[0], p[1]);
        const double want = radius > R ? R + r * std::sqrt(3.0) / 2 : R - r * std::sqrt(3.0) / 2;
        worst = std::max({worst, std::fabs(radius - want), std::fabs(p[2] - r / 2)});
      }
      radii.push_back(radius);
      if (c.within) {
        EXPECT_LT(worst, 0.011);
      }
      if (c.max_order == 0) continue;
      ASSERT_EQ(RM_ask_entity_type(t), RM_type_spline);
      const Vorn::CurveRecord record(evcrvu(t));
      ASSERT_TRUE(record);
      int error = 0;
      const Vorn::BCurveData data(em0960(record.get(), 1, &error));
      ASSERT_TRUE(data);
      EXPECT_LE(data->order, c.max_order);
      int spans = 0;
      for (int k = data->order; k <= data->num_poles; ++k) spans += data->knots[k] > data->knots[k - 1] + 1e-12;
      EXPECT_LE(spans, c.max_spans);
    }
    std::sort(radii.begin(), radii.end());
    if (c.within) {
      EXPECT_NEAR(radii[0], R - r * std::sqrt(3.0) / 2, 0.011);
      EXPECT_NEAR(radii[1], R + r * std::sqrt(3.0) / 2, 0.011);
    }
    KFP_reint_t after{};
    kfp_ask_reint_version(&after);
    EXPECT_EQ(after.ints[0], 0);
    // The update of an edit reports a rebuild short of the tolerance.
    const int reports = bc_rebuild_ask_report_count();
    ISOCLINE_data_s read{};
    read.record = d.record;
    ASSERT_EQ(ISOCLINE_read_frec(&read), 0);
    ASSERT_EQ(ISOCLINE_update_frec(&read), 0);
    SM_free(read.faces);
    ASSERT_EQ(UPDATE_do_update(), 0);
    EXPECT_EQ(Outputs(d.record), out);
    EXPECT_EQ(bc_rebuild_ask_report_count() - reports, c.within ? 0 : 1);
  }
}

// A block's planar faces are nowhere inclined otherwise than the whole face:
// alone they give no curve (and no feature); beside the cylinder's side the
// curves are all of the side, the second face.
TEST_F(IsoclineCurve, BlockFacesGiveNoCurve) {
  std::vector<tag_t> faces = {block_faces.at("top"), block_faces.at("front"), block_faces.at("right")};
  ISOCLINE_data_s d = Data(faces, "0", "60", "30");
  const int features = IsoclineFeatureCount(part);
  EXPECT_EQ(ISOCLINE_create_frec(&d), ISOCLINE_ERR_no_curves);
  EXPECT_EQ(d.record, nullptr);
  EXPECT_EQ(IsoclineFeatureCount(part), features);

  std::vector<tag_t> both = {block_faces.at("top"), Side()};
  ISOCLINE_data_s e = Data(both, "0");
  ASSERT_EQ(ISOCLINE_create_frec(&e), 0);
  EXPECT_EQ(Outputs(e.record).size(), 2u);
  EXPECT_EQ(WhichFace(e.record), (std::vector<int>{1, 1}));
}

// The refusals, in the order they are tested; a creation refused leaves no
// feature.
TEST_F(IsoclineCurve, ValidationCodes) {
  const tag_t side = Side();
  const tag_t line = [&] {
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
    return fixtures::line_entity(part, a, b);
  }();
  struct Case {
    const char* what;
    std::vector<tag_t> faces;
    const char *start, *end, *step;
    double direction_x, tolerance;
    int code;
  } const cases[] = {
      {"a curve among the faces", {side, line}, "0", nullptr, nullptr, 1, 0.001, ISOCLINE_ERR_bad_face},
      {"the cylinder's body", {cylinder.body_entity}, "0", nullptr, nullptr, 1, 0.001, ISOCLINE_ERR_bad_face},
      {"a bad start text", {side}, "(", nullptr, nullptr, 1, 0.001, -1},
      {"step larger than the range", {side}, "0", "10", "20", 1, 0.001, ISOCLINE_ERR_step_too_large},
      {"zero step, non-zero range", {side}, "0", "10", "0", 1, 0.001, ISOCLINE_ERR_zero_step},
      {"a step giving more angles than a family takes", {side}, "0", "90", "0.001", 1, 0.001,
       ISOCLINE_ERR_zero_step},
      {"zero direction", {side}, "0", nullptr, nullptr, 0, 0.001, ISOCLINE_ERR_zero_direction},
      {"tolerance below 1e-10", {side}, "0", nullptr, nullptr, 1, 1e-11, ISOCLINE_ERR_bad_tolerance},
      {"no faces", {}, "0", nullptr, nullptr, 1, 0.001, ISOCLINE_ERR_no_faces},
  };
  const int features = IsoclineFeatureCount(part);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<tag_t> faces = c.faces;
    ISOCLINE_data_s d = Data(faces, c.start, c.end, c.step, c.tolerance);
    d.direction[0] = c.direction_x;
    const int code = ISOCLINE_validate_input(&d);
    if (c.code == -1)
      EXPECT_NE(code, 0);
    else
      EXPECT_EQ(code, c.code);
    EXPECT_EQ(ISOCLINE_create_frec(&d), code);
    EXPECT_EQ(d.record, nullptr);
    EXPECT_EQ(IsoclineFeatureCount(part), features);
  }
  UPDATE_log_entity_to_delete(line);
}

// Edits read back what was stored; updates keep the tags of the curves a
// face yields again, face by face, and drop the rest.
TEST_F(IsoclineCurve, EditsAndUpdatesKeepTheOutputTags) {
  std::vector<tag_t> faces = {Side()};
  ISOCLINE_data_s d = Data(faces, "0", "30", "30");
  ASSERT_EQ(ISOCLINE_create_frec(&d), 0);
  FEATURE_RECORD* r = d.record;
  const std::vector<tag_t> first = Outputs(r);
  ASSERT_EQ(first.size(), 4u);

  ISOCLINE_data_s read{};
  read.record = r;
  ASSERT_EQ(ISOCLINE_read_frec(&read), 0);
  EXPECT_EQ(read.family, 1);
  EXPECT_STREQ(read.start_angle, "0");
  EXPECT_STREQ(read.end_angle, "30");
  EXPECT_STREQ(read.step_angle, "30");
  EXPECT_EQ(read.algorithm_version, 90);
  EXPECT_NE(read.direction_object, 0u);
  EXPECT_NEAR(read.direction[0], 1.0, 1e-12);
  ASSERT_EQ(read.face_count, 1);
  EXPECT_EQ(read.faces[0], Side());
  SM_free(read.faces);
  read.scope = 1;
  ASSERT_EQ(ISOCLINE_read_frec(&read), 0);
  EXPECT_EQ(read.face_count, 0);
  EXPECT_EQ(read.faces, nullptr);

  // The same number of curves at other angles: every tag kept.
  read.scope = 0;
  read.faces = faces.data();
  read.face_count = 1;
  std::snprintf(read.start_angle, sizeof read.start_angle, "%s", "10");
  std::snprintf(read.end_angle, sizeof read.end_angle, "%s", "40");
  ASSERT_EQ(ISOCLINE_update_frec(&read), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(Outputs(r), first);
  std::vector<double> xs = GeneratorXs(first, kRadius, kHeight);
  const std::vector<double> want = ExpectedXs({10, 40}, kRadius);
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], want[i], 1e-3) << i;

  // One angle: the face keeps its first two curves, the others go.
  read.family = 0;
  ASSERT_EQ(ISOCLINE_update_frec(&read), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(Outputs(r), std::vector<tag_t>(first.begin(), first.begin() + 2));
  EXPECT_FALSE(RM_is_entity(first[2]));
  EXPECT_FALSE(RM_is_entity(first[3]));
  auto* p = static_cast<ISOCLINE_feature_parms*>(FREC_ask_parms(r));
  EXPECT_EQ(p->end_angle, nullptr);
  EXPECT_EQ(p->step_angle, nullptr);

  // A block face goes in first: the side's curves keep their tags under
  // their new face index.
  std::vector<tag_t> reordered = {block_faces.at("top"), Side()};
  read.faces = reordered.data();
  read.face_count = 2;
  ASSERT_EQ(ISOCLINE_update_frec(&read), 0);
  EXPECT_EQ(WhichFace(r), (std::vector<int>{1, 1}));
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(Outputs(r), std::vector<tag_t>(first.begin(), first.begin() + 2));

  // A refused edit changes nothing.
  std::snprintf(read.start_angle, sizeof read.start_angle, "%s", "0");
  read.family = 1;
  std::snprintf(read.end_angle, sizeof read.end_angle, "%s", "10");
  std::snprintf(read.step_angle, sizeof read.step_angle, "%s", "20");
  EXPECT_EQ(ISOCLINE_update_frec(&read), ISOCLINE_ERR_step_too_large);
  EXPECT_FALSE(p->family_of_curves);

  // The side leaves the selection: its curves go at the next update, which
  // then has none to give.
  std::vector<tag_t> top = {block_faces.at("top")};
  read.family = 0;
  read.faces = top.data();
  read.face_count = 1;
  ASSERT_EQ(ISOCLINE_update_frec(&read), 0);
  EXPECT_EQ(WhichFace(r), (std::vector<int>{-1, -1}));
  EXPECT_EQ(UPDATE_do_update(), ISOCLINE_ERR_no_curves);
}

// The methods: names, expressions, the check, parents and children; a
// suppressed feature applies to nothing.
TEST_F(IsoclineCurve, FeatureMethods) {
  std::vector<tag_t> faces = {Side()};
  ISOCLINE_data_s d = Data(faces, "0", "30", "30");
  ASSERT_EQ(ISOCLINE_create_frec(&d), 0);
  FEATURE_RECORD* r = d.record;
  auto* p = static_cast<ISOCLINE_feature_parms*>(FREC_ask_parms(r));
  EXPECT_TRUE(ISOCLINE_frec_is_a_isocline(r));
  EXPECT_FALSE(ISOCLINE_frec_is_a_isocline(nullptr));
  EXPECT_DOUBLE_EQ(ISOCLINE_ask_tol(r), 0.001);
  char* name = nullptr;
  ASSERT_EQ(FMI_invoke_ask_name(r, &name), 0);
  EXPECT_STREQ(name, "ISOCLINE_CURVE");
  SM_free(name);
  char* prefix = p->ask_name_prefix();
  EXPECT_STREQ(prefix, "Isocline Curve");
  SM_free(prefix);
  double tol = 0;
  EXPECT_TRUE(p->ask_distance_tolerance_if_exists(&tol));
  EXPECT_DOUBLE_EQ(tol, 0.001);
  EXPECT_FALSE(p->ask_distance_tolerance_if_exists(nullptr));
  EXPECT_EQ(p->ask_step_angle(), p->step_angle);

  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int n = 0;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(r, ISOCLINE_feature_parms::ThisClassId, &exps, &names, &n), 0);
  ASSERT_EQ(n, 3);
  EXPECT_STREQ(names[0], "Start Angle");
  EXPECT_STREQ(names[1], "End Angle");
  EXPECT_STREQ(names[2], "Step");
  EXPECT_EQ(static_cast<Vorn::OM::Object*>(exps[0]), p->start_angle);
  for (int i = 0; i < n; ++i) SM_free(names[i]);
  SM_free(names);
  SM_free(exps);

  Vorn::OM::OM_check_control_s control;
  EXPECT_EQ(FMI_invoke_check(r, &control), 0);
  const tag_t direction = p->direction;
  OM_set_tag(p, ISOCLINE_feature_parms::directionAttId, 0);
  EXPECT_EQ(FMI_invoke_check(r, &control), ISOCLINE_ERR_check_failed);
  ASSERT_EQ(control.messages.size(), 1u);
  EXPECT_NE(control.messages[0].text.find("direction object is missing"), std::string::npos);
  OM_set_tag(p, ISOCLINE_feature_parms::directionAttId, direction);

  Vorn::TagSetHolder parents(OM_create_tag_set());
  ASSERT_EQ(FMI_invoke_ask_parents(r, 0, parents.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), cylinder.face("side")->GetTag()));
  Vorn::OM::Set* children = nullptr;
  ASSERT_EQ(FMI_invoke_ask_rm_children(r, &children), 0);
  for (tag_t t : Outputs(r)) EXPECT_TRUE(OM_is_member_of_set(children, t));
  OM_delete_object(children);
}

// Conversion of older parts resets the algorithm version and output type
// by the part's version; a suppressed feature applies to nothing and keeps
// its curves, though its faces would now give none.
TEST_F(IsoclineCurve, OldPartsAndSuppression) {
  std::vector<tag_t> faces = {Side()};
  ISOCLINE_data_s d = Data(faces, "0");
  ASSERT_EQ(ISOCLINE_create_frec(&d), 0);
  FEATURE_RECORD* r = d.record;
  auto* p = static_cast<ISOCLINE_feature_parms*>(FREC_ask_parms(r));
  struct Case {
    int part_version;
    unsigned char stored_version;
    int stored_type;
    unsigned char version;
    int type;
  } const cases[] = {
      {20, 90, 1, 0, 0}, {33, 1, 2, 0, 0}, {34, 90, 1, 0, 1}, {34, 1, 1, 1, 1}, {35, 90, 2, 90, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "part version " << c.part_version << ", stored " << int(c.stored_version));
    OM_set_byte(p, ISOCLINE_feature_parms::algorithm_versionAttId, c.stored_version);
    OM_set_int(p, ISOCLINE_feature_parms::out_quinticAttId, c.stored_type);
    ASSERT_EQ(FMI_invoke_part_convert(r, c.part_version), 0);
    EXPECT_EQ(p->algorithm_version, c.version);
    EXPECT_EQ(p->out_quintic, c.type);
  }
  OM_set_byte(p, ISOCLINE_feature_parms::algorithm_versionAttId, 90);
  OM_set_int(p, ISOCLINE_feature_parms::out_quinticAttId, 0);

  const std::vector<tag_t> out = Outputs(r);
  ISOCLINE_data_s edit{};
  edit.record = r;
  ASSERT_EQ(ISOCLINE_read_frec(&edit), 0);
  Vorn::PoolArray<tag_t> read_faces(edit.faces);
  std::vector<tag_t> top = {block_faces.at("top")};
  edit.faces = top.data();
  edit.face_count = 1;
  ASSERT_EQ(ISOCLINE_update_frec(&edit), 0);
  SUP_set_suppress_frec(r, 1);
  EXPECT_EQ(FMI_invoke_apply_feature(r, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(Outputs(r), out);
  SUP_set_suppress_frec(r, 0);
  EXPECT_EQ(FMI_invoke_apply_feature(r, 0, 0, 0, nullptr), ISOCLINE_ERR_no_curves);
  EXPECT_EQ(Outputs(r), out);
}

// Removing the parameters keeps the curves as plain curves; deleting the
// feature deletes them.
TEST_F(IsoclineCurve, RemoveParametersAndDelete) {
  std::vector<tag_t> faces = {Side()};
  ISOCLINE_data_s d = Data(faces, "0");
  ASSERT_EQ(ISOCLINE_create_frec(&d), 0);
  const std::vector<tag_t> kept = Outputs(d.record);
  ASSERT_EQ(ECP_remove_parms(1, &d.record), 0);
  UPDATE_do_delete_no_update();
  for (tag_t t : kept) {
    EXPECT_TRUE(RM_is_entity(t));
    EXPECT_EQ(es_dcurve_ask_num_links(t), 0);
  }
  GeneratorXs(kept, kRadius, kHeight);

  ISOCLINE_data_s e = Data(faces, "0");
  ASSERT_EQ(ISOCLINE_create_frec(&e), 0);
  const std::vector<tag_t> gone = Outputs(e.record);
  ASSERT_EQ(CM_delete_frec(e.record), 0);
  UPDATE_do_delete_no_update();
  for (tag_t t : gone) EXPECT_FALSE(RM_is_entity(t));
  for (tag_t t : kept) UPDATE_log_entity_to_delete(t);
  UPDATE_do_delete_no_update();
}

// An inch part: the same generators in inches.
TEST_F(IsoclineCurve, InchPart) {
  tag_t inch = 0;
  ASSERT_EQ(PART_create("isocline_inch", PART_units_inches, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(inch)), 0);
  {
    fixtures::ReferencedBody body = fixtures::reference_body(fixtures::make_cylinder(2, 3, fixtures::kInch));
    std::vector<tag_t> faces = {fixtures::face_entities(body.kernel).at("side")};
    ISOCLINE_data_s d = Data(faces, "30", nullptr, nullptr, 0.00004);
    ASSERT_EQ(ISOCLINE_create_frec(&d), 0);
    const std::vector<tag_t> out = Outputs(d.record);
    ASSERT_EQ(out.size(), 2u);
    const std::vector<double> xs = GeneratorXs(out, 2, 3, 1e-4);
    EXPECT_NEAR(xs[0], 1.0, 1e-4);
    EXPECT_NEAR(xs[1], 1.0, 1e-4);
    CM_delete_frec(d.record);
    UPDATE_do_delete_no_update();
  }
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(part)), 0);
}

// Each kernel call of a creation fails in turn: a code comes back, and no
// feature, curve, pool block or kernel entity is left.
TEST_F(IsoclineCurve, KernelFailuresLeaveThePartAsItWas) {
  std::vector<tag_t> faces = {Side()};
  const auto create = [&] {
    ISOCLINE_data_s d = Data(faces, "0", "30", "30");
    const int code = ISOCLINE_create_frec(&d);
    return fixtures::Creation{code, d.record};
  };
  const long calls = fixtures::count_kernel_calls([&] {
    const fixtures::Creation made = create();
    ASSERT_EQ(made.code, 0);
    CM_delete_frec(made.feature);
    UPDATE_do_delete_no_update();
  });
  ASSERT_GT(calls, 0);
  const int failed =
      fixtures::failed_creations_leave_nothing(calls, create, [&] { return IsoclineFeatureCount(part); });
  EXPECT_GT(failed, 0);
}

// The process that reads the part back (run by the test below): the feature
// and its curves came with the file; an edit to other angles updates into
// the same curves.
TEST(IsoclineCurveReadBack, InANewProcess) {
  const char* path = std::getenv(kIsoclineReadBackFile);
  if (!path) GTEST_SKIP() << "run by IsoclineCurve.SavedAndReadBackInANewProcess";
  ISOCLINE_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, ISOCLINE_feature_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  const std::vector<tag_t> out = Outputs(saved.feature);
  ASSERT_EQ(out.size(), 2u);
  for (tag_t t : out) EXPECT_EQ(es_dcurve_ask_num_links(t), 1);
  ISOCLINE_data_s d{};
  d.record = saved.feature;
  ASSERT_EQ(ISOCLINE_read_frec(&d), 0);
  ASSERT_EQ(d.face_count, 1);
  Vorn::PoolArray<tag_t> faces(d.faces);
  std::snprintf(d.start_angle, sizeof d.start_angle, "%s", "30");
  ASSERT_EQ(ISOCLINE_update_frec(&d), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(Outputs(saved.feature), out);
  const std::vector<double> xs = GeneratorXs(out, kRadius, kHeight);
  for (double x : xs) EXPECT_NEAR(x, 5.0, 1e-3);
}

TEST_F(IsoclineCurve, SavedAndReadBackInANewProcess) {
  std::vector<tag_t> faces = {Side()};
  ISOCLINE_data_s d = Data(faces, "0");
  ASSERT_EQ(ISOCLINE_create_frec(&d), 0);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("isocline_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status = fixtures::run_tests_in_second_process("IsoclineCurveReadBack.InANewProcess",
                                                           kIsoclineReadBackFile, path.string(), false);
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

}  // namespace
