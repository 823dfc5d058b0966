// Helix features: constant and law radius, both hands, against the closed
// form; the refusals and their codes; the edit, the legacy entry, the
// transforms (mirror, uniform and uneven scaling), copies, removal of the
// parameters, kernel failures during creation, an inch part and the
// read-back in a fresh process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/derived/helix/helix.h"
#include "curves/derived/remove_parms/remove_parms.h"
#include "datum_fixtures.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/cmcp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/error_kit.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "second_process.h"
#include "shapes/measure_names.h"
#include "shapes/scalar.h"
#include "toolbox/toolbox.h"
#include "vorn/HELIX_feature_parms.h"

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::HELIX_feature_parms;

constexpr double kHelixPi = 3.141592653589793;
const char* const kHelixReadBackFile = "HELIX_READ_BACK_FILE";

struct Axes {
  double base[3];
  double u[3], v[3], w[3];
};

// The closed form: base + r (cos t u + h sin t v) + n p s w.
void HelixPoint(const Axes& a, double r, double n, double p, int direction, double s, double out[3]) {
  const double t = 2 * kHelixPi * n * s, h = direction == 1 ? -1.0 : 1.0;
  for (int i = 0; i < 3; ++i)
    out[i] = a.base[i] + r * (std::cos(t) * a.u[i] + h * std::sin(t) * a.v[i]) + n * p * s * a.w[i];
}

double HelixDist(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

class Helix : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    PCRV_helix_init_method();
  }
  void TearDown() override {
    OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
    for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
      if (!OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) continue;
      if (HelixParms(static_cast<FEATURE_RECORD*>(o))) CM_delete_frec(static_cast<FEATURE_RECORD*>(o));
    }
    UPDATE_do_delete_no_update();
    for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
      const tag_t t = OM_ask_object_tag(o);
      if (RM_is_entity(t) && RM_ask_entity_type(t) == RM_type_spline) UPDATE_log_entity_to_delete(t);
    }
    fixtures::MillimetrePart::TearDown();
  }

  static HELIX_feature_parms* HelixParms(FEATURE_RECORD* r) {
    Vorn::FEATURE_PARMS* p = r ? FREC_ask_parms(r) : nullptr;
    return p && OM_is_subclass(p->GetClassId(), HELIX_feature_parms::ThisClassId) ? static_cast<HELIX_feature_parms*>(p)
                                                                                 : nullptr;
  }
  int HelixCount() {
    int n = 0;
    for (OM_object_t* o : Vorn::OM::FileObjects(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part))))
      if (OM_is_subclass(OM_ask_object_class(o), HELIX_feature_parms::ThisClassId)) ++n;
    return n;
  }

  struct Made {
    FEATURE_RECORD* record = nullptr;
    int code = -1;
    tag_t curve() const { return record && HelixParms(record) ? HelixParms(record)->helix_curve : 0; }
  };
  Made Create(const char* pitch, const char* turns, const char* radius, int direction = 0,
              Vorn::MODL_law* law = nullptr, const Axes& a = kAxes) {
    Made m;
    double orientation[6] = {a.u[0], a.u[1], a.u[2], a.v[0], a.v[1], a.v[2]};
    double tolerances[2] = {0.001, 0.0};
    unsigned char version = 0;
    Vorn::MODL_law* held = law;
    m.code = PCRV_helix_create_frec(pitch, turns, radius ? 1 : 0, radius ? radius : "", &held, a.base, orientation,
                                    tolerances, &version, direction, &m.record);
    // The feature keeps a copy of a law: the caller's stays the caller's
    // after a success; a constant radius or a failure frees it.
    if (m.code == 0 && !radius) {
      EXPECT_EQ(held, law);
      MODL_law_pm_free(held);
    } else {
      EXPECT_EQ(held, nullptr);
    }
    if (m.code == 0) {
      EXPECT_EQ(version, 90);
      EXPECT_DOUBLE_EQ(tolerances[1], 1e-7);
    }
    return m;
  }

  // The curve follows the closed form at many parameters within tol.
  static void ExpectHelix(tag_t curve, const Axes& a, double r0, double r1, double n, double p, int direction,
                          double tol = 2e-3) {
    ASSERT_NE(curve, 0u);
    for (int i = 0; i <= 40; ++i) {
      const double s = i / 40.0;
      double expected[3], got[3];
      HelixPoint(a, r0 + (r1 - r0) * s, n, p, direction, s, expected);
      fixtures::curve_at(curve, s, got);
      ASSERT_LT(HelixDist(expected, got), tol) << "s = " << s << " got " << got[0] << " " << got[1] << " " << got[2]
                                          << ", expected " << expected[0] << " " << expected[1] << " " << expected[2];
    }
  }

  static constexpr Axes kAxes = {{10, 20, 30}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

// Constant and law radius, right and left hand, about a tilted axis too:
// points and lengths of the closed form.
TEST_F(Helix, MatchesTheClosedForm) {
  const double c = std::sqrt(0.5);
  const Axes tilted = {{-5, 0, 2}, {c, 0, -c}, {0, 1, 0}, {c, 0, c}};
  struct Case {
    const char* what;
    const char *pitch, *turns, *radius;
    int direction;
    double r0, r1, n, p;
    const Axes& axes;
  } const cases[] = {
      {"right hand", "8", "3", "12", 0, 12, 12, 3, 8, kAxes},
      {"left hand", "8", "3", "12", 1, 12, 12, 3, 8, kAxes},
      {"tilted axis, half turns", "2.5", "4.5", "6", 0, 6, 6, 4.5, 2.5, tilted},
      {"flat: pitch 0", "0", "1", "7", 1, 7, 7, 1, 0, kAxes},
      {"law radius 5 to 10", "6", "2", nullptr, 0, 5, 10, 2, 6, kAxes},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Vorn::MODL_law* law = nullptr;
    if (!k.radius) {
      const double values[2] = {5, 10};
      int error = 0;
      law = MODL_law_mk_smp_pm(2, nullptr, values, &error);
      ASSERT_NE(law, nullptr);
    }
    const Made m = Create(k.pitch, k.turns, k.radius, k.direction, law, k.axes);
    ASSERT_EQ(m.code, 0);
    ExpectHelix(m.curve(), k.axes, k.r0, k.r1, k.n, k.p, k.direction);
    EXPECT_EQ(es_dcurve_ask_num_links(m.curve()), 1);
    EXPECT_STREQ(FREC_ask_type(m.record), "HELIX");
    if (k.r0 == k.r1) {
      const double turn = std::sqrt(4 * kHelixPi * kHelixPi * k.r0 * k.r0 + k.p * k.p);
      EXPECT_NEAR(fixtures::curve_length(m.curve()), k.n * turn, 1e-3 * k.n * turn);
    }
  }
}

// Refusals: each code, and nothing left behind.
TEST_F(Helix, RefusalsLeaveNoFeature) {
  struct Case {
    const char *pitch, *turns, *radius;
    int code;
  } const cases[] = {
      {"8", "0", "5", PCRV_HELIX_ERR_turns},
      {"8", "-2", "5", PCRV_HELIX_ERR_turns},
      {"-1", "2", "5", PCRV_HELIX_ERR_pitch},
      {"8", "2", "0", PCRV_HELIX_ERR_radius},
      {"8", "2", "-3", PCRV_HELIX_ERR_radius},
      {"8", "2", "5 +", EXP_ERR_syntax},
      {"8", "no_such_name", "5", EXP_ERR_unknown_name},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.pitch) + " " + k.turns + " " + k.radius);
    const int before = HelixCount();
    const Made m = Create(k.pitch, k.turns, k.radius);
    EXPECT_EQ(m.code, k.code);
    EXPECT_EQ(m.record, nullptr);
    EXPECT_EQ(HelixCount(), before);
  }
  // A bad frame.
  const Axes skew = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}};
  EXPECT_EQ(Create("8", "2", "5", 0, nullptr, skew).code, PCRV_HELIX_ERR_frame);
}

// Edits: new texts rebuild the same curve; the legacy entry creates, edits
// with the stored version kept, and reads back.
TEST_F(Helix, EditsKeepTheCurve) {
  const Made m = Create("8", "3", "12");
  ASSERT_EQ(m.code, 0);
  const tag_t curve = m.curve();
  const double tol[2] = {0.001, 0.0};
  ASSERT_EQ(PCRV_helix_update_frec("5", "2", 1, "9", nullptr, tol, 90, 1, m.record), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(m.curve(), curve);
  ExpectHelix(curve, kAxes, 9, 9, 2, 5, 1);
  // To a law radius and back.
  const double values[2] = {4, 8};
  int error = 0;
  Vorn::MODL_law* law = MODL_law_mk_smp_pm(2, nullptr, values, &error);
  ASSERT_EQ(PCRV_helix_update_frec("5", "2", 0, "", law, tol, 90, 0, m.record), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(HelixParms(m.record)->radius, nullptr);
  ExpectHelix(curve, kAxes, 4, 8, 2, 5, 0);
  ASSERT_EQ(PCRV_helix_update_frec("5", "2", 1, "6", nullptr, tol, 90, 0, m.record), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(HelixParms(m.record)->law, nullptr);
  ExpectHelix(curve, kAxes, 6, 6, 2, 5, 0);

  // Back from a law to a radius text that names a measure of the part: the
  // radius is the measure's own expression, no new one.
  EXP_expression_t* value = nullptr;
  ASSERT_EQ(EXP_create_sys_exp_with_units(part, "7", UNIT_ask_default_unit_obj_for_measure(0), &value), 0);
  const tag_t measure = SCALAR_create_exp(part, 0, OM_ask_object_tag(value), SCALAR_option_length);
  ASSERT_NE(measure, 0u);
  ASSERT_EQ(MEASURE_create_scalar_name(measure), 0);
  const char* name = EXP_ask_name_of_exp(value);
  ASSERT_STREQ(name, "Measure1");
  EXPECT_EQ(MEASURE_get_so_of_name(part, "Measure1"), measure);
  EXPECT_EQ(MEASURE_ask_so_of_name(part, "Measure1"), measure);
  EXPECT_EQ(MEASURE_get_so_of_name(part, "Measure2"), 0u);
  EXPECT_EQ(MEASURE_get_so_of_name(part, ""), 0u);
  // From a law to the radius text; a text naming no measure makes an
  // expression of its own.
  const struct {
    const char* text;
    bool measure;
    double radius;
  } radius_texts[] = {{"Measure1", true, 7}, {"Measure1 + 1", false, 8}};
  for (const auto& r : radius_texts) {
    SCOPED_TRACE(r.text);
    law = MODL_law_mk_smp_pm(2, nullptr, values, &error);
    ASSERT_EQ(PCRV_helix_update_frec("5", "2", 0, "", law, tol, 90, 0, m.record), 0);
    ASSERT_EQ(UPDATE_do_update(), 0);
    ASSERT_EQ(PCRV_helix_update_frec("5", "2", 1, r.text, nullptr, tol, 90, 0, m.record), 0);
    ASSERT_EQ(UPDATE_do_update(), 0);
    EXPECT_EQ(HelixParms(m.record)->radius == value, r.measure);
    ExpectHelix(curve, kAxes, r.radius, r.radius, 2, 5, 0);
  }

  // The legacy entry: turns first.
  tag_t feature = 0;
  const double orientation[6] = {1, 0, 0, 0, 1, 0};
  ASSERT_EQ(PCRV_helix_kest_ufun("2", "10", "4", nullptr, 0, kAxes.base, orientation, &feature), 0);
  FEATURE_RECORD* legacy = frec_by_eid(feature);
  ASSERT_NE(legacy, nullptr);
  ExpectHelix(HelixParms(legacy)->helix_curve, kAxes, 4, 4, 2, 10, 0);
  ASSERT_EQ(PCRV_helix_kest_ufun("3", "10", "4", nullptr, 0, kAxes.base, orientation, &feature), 0);
  EXPECT_EQ(HelixParms(legacy)->algorithm_version, 90) << "the legacy edit keeps the stored version";
  ExpectHelix(HelixParms(legacy)->helix_curve, kAxes, 4, 4, 3, 10, 0);
  Vorn::EXP_expression *pitch = nullptr, *turns = nullptr, *radius = nullptr;
  Vorn::MODL_law* read_law = nullptr;
  double tolerances[2] = {-1, -1};
  double* t = tolerances;
  unsigned char version = 0;
  int direction = -1;
  ASSERT_EQ(PCRV_helix_read_frec(legacy, &pitch, &turns, &radius, &read_law, &t, &version, &direction), 0);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(pitch), 10);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(turns), 3);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(radius), 4);
  EXPECT_EQ(read_law, nullptr);
  EXPECT_EQ(version, 90);
  EXPECT_EQ(direction, 0);
  EXPECT_DOUBLE_EQ(tolerances[0], srfc1[0]);
}

// Transforms: a mirror keeps the helix its mirror image (the hand turns
// over), a uniform scale scales pitch and radius with the point, an uneven
// one leaves a plain curve and a warning.
TEST_F(Helix, TransformsWithMirrorAndScale) {
  const Made m = Create("8", "3", "12");
  ASSERT_EQ(m.code, 0);
  // Mirror in the plane x = 0.
  double mirror[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSERT_EQ(FMI_invoke_transform_geometry(false, m.record, mirror), 0);
  UPDATE_log_entity_to_update(m.record->GetTag());
  ASSERT_EQ(UPDATE_do_update(), 0);
  HELIX_feature_parms* p = HelixParms(m.record);
  EXPECT_EQ(p->direction, 1);
  for (int i = 0; i <= 20; ++i) {
    const double s = i / 20.0;
    double original[3], got[3];
    HelixPoint(kAxes, 12, 3, 8, 0, s, original);
    original[0] = -original[0];
    fixtures::curve_at(m.curve(), s, got);
    ASSERT_LT(HelixDist(original, got), 2e-3) << "s = " << s;
  }
  // Mirrored back: the right hand again.
  ASSERT_EQ(FMI_invoke_transform_geometry(false, m.record, mirror), 0);
  EXPECT_EQ(p->direction, 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  UPDATE_log_entity_to_update(m.record->GetTag());
  ASSERT_EQ(UPDATE_do_update(), 0);
  ExpectHelix(m.curve(), kAxes, 12, 12, 3, 8, 0);

  // Twice the size about the origin, by the linear part and by m15.
  double twice[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  ASSERT_EQ(FMI_invoke_transform_geometry(false, m.record, twice), 0);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(p->pitch)), 16);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(p->radius)), 24);
  EXPECT_DOUBLE_EQ(p->base_point[2], 60);
  double half[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2};
  ASSERT_EQ(FMI_invoke_transform_geometry(false, m.record, half), 0);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(p->pitch)), 8);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(p->radius)), 12);
  EXPECT_DOUBLE_EQ(p->base_point[2], 30);
  UPDATE_log_entity_to_update(m.record->GetTag());
  ASSERT_EQ(UPDATE_do_update(), 0);
  ExpectHelix(m.curve(), kAxes, 12, 12, 3, 8, 0);

  // Uneven: the feature goes, the curve stays, the user is warned.
  const tag_t curve = m.curve();
  TBX_TEST_reset();
  double uneven[16] = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(FMI_invoke_transform_geometry(false, m.record, uneven), -1);
  EXPECT_TRUE(RM_is_entity(curve));
  EXPECT_EQ(es_dcurve_ask_num_links(curve), 0);
  bool warned = false;
  for (const Vorn::Toolbox::Call& call : TBX_TEST_ask_calls())
    warned = warned || (call.name == "mtWarningDialog" &&
                        call.text == "Parametric Curve\nCurve will become unparameterized.\n"
                                     "Parametric curve converted to spline.\n");
  EXPECT_TRUE(warned);
  UPDATE_log_entity_to_delete(curve);
}

// A copy moved by the closure gets its own curve; removing the parameters
// keeps the curve as a plain curve.
TEST_F(Helix, CopyAndRemoveParameters) {
  const Made m = Create("8", "3", "12");
  ASSERT_EQ(m.code, 0);
  Vorn::CMCP_closure closure;
  // Row-vector motion: a move by (100, 0, 0).
  const double motion[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 0, 0, 1};
  closure.SetMotion(motion);
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(m.record, &closure, &copy), 0);
  ASSERT_NE(copy, nullptr);
  HELIX_feature_parms* q = HelixParms(copy);
  ASSERT_NE(q, nullptr);
  EXPECT_DOUBLE_EQ(q->base_point[0], 110);
  UPDATE_log_entity_to_update(copy->GetTag());
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_NE(q->helix_curve, 0u);
  EXPECT_NE(q->helix_curve, m.curve());
  Axes moved = kAxes;
  moved.base[0] = 110;
  ExpectHelix(q->helix_curve, moved, 12, 12, 3, 8, 0);
  ExpectHelix(m.curve(), kAxes, 12, 12, 3, 8, 0);

  // A copy whose parameters cannot be copied fails with 671254 and moves
  // nothing: here its closure names a source without parameters.
  FEATURE_RECORD* bare = nullptr;
  FEATURE_RECORD* failed = nullptr;
  ASSERT_EQ(FREC_create_frec(0, &bare), 0);
  ASSERT_EQ(FREC_create_frec(0, &failed), 0);
  Vorn::CMCP_closure broken;
  broken.SetMotion(motion);
  broken.SetSource(bare);
  EXPECT_EQ(FMI_invoke_copy_as_class(m.record, Vorn::HELIX_feature_parms::ThisClassId, &broken, failed),
            PCRV_HELIX_ERR_copy);
  if (HELIX_feature_parms* f = HelixParms(failed)) {
    EXPECT_EQ(f->helix_curve, 0u);
  }
  EXPECT_DOUBLE_EQ(HelixParms(m.record)->base_point[0], kAxes.base[0]);
  FREC_delete_parms_of_frec(failed);
  for (FEATURE_RECORD* r : {failed, bare}) CM_delete_frec(r);
  UPDATE_do_delete_no_update();

  const tag_t curve = m.curve();
  FEATURE_RECORD* records[1] = {m.record};
  ASSERT_EQ(ECP_remove_parms(1, records), 0);
  UPDATE_do_delete_no_update();
  EXPECT_TRUE(RM_is_entity(curve));
  EXPECT_EQ(es_dcurve_ask_num_links(curve), 0);
  UPDATE_log_entity_to_delete(curve);
}

TEST_F(Helix, InchPart) {
  tag_t inch = 0;
  ASSERT_EQ(PART_create("helix_inch", PART_units_inches, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(inch)), 0);
  {
    double orientation[6] = {1, 0, 0, 0, 1, 0};
    double tolerances[2] = {0.00004, 0.0};
    unsigned char version = 0;
    const double base[3] = {1, 2, 0};
    FEATURE_RECORD* r = nullptr;
    ASSERT_EQ(PCRV_helix_create_frec("0.5", "2", 1, "1.5", nullptr, base, orientation, tolerances, &version, 0, &r), 0);
    const tag_t curve = HelixParms(r)->helix_curve;
    const double turn = std::sqrt(4 * kHelixPi * kHelixPi * 1.5 * 1.5 + 0.25);
    EXPECT_NEAR(fixtures::curve_length(curve), 2 * turn, 1e-4);
    const Axes a = {{1, 2, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    ExpectHelix(curve, a, 1.5, 1.5, 2, 0.5, 0, 1e-4);
    ASSERT_EQ(CM_delete_frec(r), 0);
    UPDATE_do_delete_no_update();
  }
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(part)), 0);
}

// Each kernel call of a creation fails in turn: a code comes back, and no
// feature, curve, pool block or kernel entity is left.
TEST_F(Helix, KernelFailuresLeaveThePartAsItWas) {
  const long calls = fixtures::count_kernel_calls([&] {
    const Made m = Create("8", "2", "5");
    ASSERT_EQ(m.code, 0);
    CM_delete_frec(m.record);
    UPDATE_do_delete_no_update();
  });
  ASSERT_GT(calls, 0);
  const int failed = fixtures::failed_creations_leave_nothing(
      calls,
      [&] {
        const Made m = Create("8", "2", "5");
        return fixtures::Creation{m.code, m.record};
      },
      [&] { return HelixCount(); });
  EXPECT_GT(failed, 0);
}

// The process that reads the part back (run by the test below): the edit
// updates the helix that came with the file, keeping its curve.
TEST(HelixReadBack, InANewProcess) {
  const char* path = std::getenv(kHelixReadBackFile);
  if (!path) GTEST_SKIP() << "run by Helix.SavedAndReadBackInANewProcess";
  PCRV_helix_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, HELIX_feature_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  FEATURE_RECORD* feature = saved.feature;
  auto* p = static_cast<HELIX_feature_parms*>(FREC_ask_parms(feature));
  const tag_t curve = p->helix_curve;
  const Axes a = {{10, 20, 30}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  EXPECT_NEAR(fixtures::curve_length(curve), 3 * std::sqrt(4 * kHelixPi * kHelixPi * 144 + 64), 0.05);
  const double tol[2] = {0.001, 0.0};
  ASSERT_EQ(PCRV_helix_update_frec("8", "4", 1, "12", nullptr, tol, 90, 0, feature), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(p->helix_curve, curve);
  for (int i = 0; i <= 20; ++i) {
    const double s = i / 20.0;
    double expected[3], got[3];
    HelixPoint(a, 12, 4, 8, 0, s, expected);
    fixtures::curve_at(curve, s, got);
    ASSERT_LT(HelixDist(expected, got), 2e-3) << "s = " << s;
  }
}

TEST_F(Helix, SavedAndReadBackInANewProcess) {
  const Made m = Create("8", "3", "12");
  ASSERT_EQ(m.code, 0);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("helix_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status =
      fixtures::run_tests_in_second_process("HelixReadBack.InANewProcess", kHelixReadBackFile, path.string(), false);
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

}  // namespace
