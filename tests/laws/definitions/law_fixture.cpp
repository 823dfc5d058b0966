/*
 * Sets up the part, spine curves and registered laws that the law tests work on, and clears them
 * away again. SetUp fixes the work part and its unit scale before a test can build a curve, since
 * Circle multiplies by that scale. Line and Circle add their curves to the kernel list, which
 * TearDown extends with the curves of spline entities and then deletes. Register turns plain
 * values into a law id, and Eval reads value and slope back through such an id.
 */
#include "laws/definitions/law_fixture.h"

#include <cmath>

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "fixtures/feature_fixtures.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "reckon/bcurve_ops.h"
#include "reckon/law_fit.h"
#include "vxengine/vx.h"

namespace law_tests {

void LawPart::SetUp() {
  KI_install_error_handler();
  ASSERT_EQ(PART_create("laws", PART_units_millimetres, &part), 0);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ASSERT_EQ(pxsfac_set_part_units(0), 0);
  check.watch_writes();
}

// The check comes last, so that whatever the steps above release no longer counts as left behind.
void LawPart::TearDown() {
  MODL_law_ev_f(0);
  UPDATE_do_delete_no_update();
  // Curve entities keep their kernel curves: those go with the test.
  for (tag_t e = 0; ES_cycle_entities_by_type(part, RM_type_spline, &e) == 0 && e != 0;)
    if (Vorn::RM_entity* r = RM_ask_entity_of_tag(e, 0))
      if (r->kernelTag) kernel.push_back(static_cast<int>(r->kernelTag));
  for (int k : kernel) {
    logical alive = false;
    // A curve can be in the list twice, from Line or Circle and from a spline entity, so it must
    // be alive to be deleted.
    if (VX_ENTITY_is(k, &alive) == 0 && alive) VX_ENTITY_delete(1, &k);
  }
  check.expect_back();
}

int LawPart::Line(const double a[3], const double b[3]) {
  auto* knots = static_cast<double*>(SM_alloc(4 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(8 * sizeof(double)));
  const double k[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) knots[i] = k[i];
  for (int c = 0; c < 3; ++c) {
    poles[c] = a[c];
    poles[4 + c] = b[c];
  }
  // With unit weights the point at t is a + t (b - a): from (0, 0, 0) to (100, 0, 0), t = 0.5
  // gives x = 50.
  poles[3] = poles[7] = 1.0;
  BCURVE_DATA* bc = BCEV_from_nurb(2, 2, knots, poles);
  int curve = 0;
  EXPECT_EQ(kfp_bcurve_to_kernel(bc, &curve), 0);
  ev0952(bc);
  kernel.push_back(curve);
  return curve;
}

// Eight points 45 degrees apart get the parameters 0, 0.125 to 0.875. The start is not repeated,
// as the period end of 1 closes the loop. For radius 20 the parameter 0.5 is the fifth point,
// (-20, 0).
int LawPart::Circle(double radius) {
  VX_VECTOR_s pts[8];
  double params[8];
  for (int i = 0; i < 8; ++i) {
    const double a = i * 3.14159265358979323846 / 4;
    pts[i] = VX_VECTOR_s{radius * std::cos(a) * pxsfac[0], radius * std::sin(a) * pxsfac[0], 0};
    params[i] = i / 8.0;
  }
  VX_BCURVE_create_spline_o_s opt = VX_BCURVE_create_spline_o_m;
  opt.is_periodic = true;
  opt.period_end = 1.0;
  int curve = 0, fault = 0;
  EXPECT_EQ(VX_BCURVE_create_spline(8, pts, params, &opt, &curve, &fault), 0);
  kernel.push_back(curve);
  return curve;
}

Vorn::CM_profile* LawPart::Profile(int curve) { return fixtures::curve_profile({static_cast<tag_t>(curve)}); }

int LawPart::Register(int type, std::vector<double> values, double scale) {
  // The law maker gets a bare pointer, so short lists are padded to four values: {9} becomes 9, 0,
  // 0, 0.
  values.resize(4, 0.0);
  int error = -1;
  Vorn::MODL_law* law = MODL_law_mk_smp_pm(type, nullptr, values.data(), &error);
  EXPECT_EQ(error, 0);
  if (!law) return 0;
  law->SetScale(scale);
  const int id = MODL_law_register(law, &error);
  EXPECT_EQ(error, 0);
  MODL_law_pm_free(law);
  return id;
}

ValueSlope Eval(int id, double s) {
  double out[2] = {0, 0};
  MODL_law_ev_e(id, 1, s, out);
  return ValueSlope{out[0], out[1]};
}

}  // namespace law_tests
