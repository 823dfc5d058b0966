// Accessors of datum parameters that undo must see, and percentages of arc
// length through a prepared arc-length table.

#include <gtest/gtest.h>

#include <cmath>

#include "datums/datum_constr.h"
#include "datums/datum_frenet.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "linked_fixture.h"
#include "reckon/curve.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

namespace linkedtest {
namespace {

using DatumAccessors = LinkedTest;

TEST_F(DatumAccessors, OffsetFlipIsALoggedWrite) {
  auto* parms = static_cast<Vorn::DPLANE_CONSTR_PARMS*>(OM_create_object(Vorn::DPLANE_CONSTR_PARMSClassId));
  ASSERT_NE(parms, nullptr);
  EXPECT_FALSE(parms->GetOffsetFlip());
  int error = 0;
  const int mark = UNDO_WB_set_mark(1, "flip", &error);
  ASSERT_EQ(error, 0);
  parms->SetOffsetFlip(true);
  EXPECT_TRUE(parms->GetOffsetFlip());
  CONSTR_MNGMT_offset_data_t data{};
  CONSTR_MNGMT_get_offset_and_flip(parms, &data);
  EXPECT_TRUE(data.offset_reversed);
  UNDO_WB_undo_to_mark(mark, "flip");
  UNDO_WB_delete_mark(mark, "flip");
  EXPECT_FALSE(parms->GetOffsetFlip());
  OM_delete_object(parms);
}

// Arc length from the start of a parabola x = t^2 / 4, y = t (focal length 1).
double ParabolaLength(double t0, double t) {
  auto f = [](double u) { return u / 2 * std::sqrt(1 + u * u / 4) + std::asinh(u / 2); };
  return f(t) - f(t0);
}

// Each curve's parameter at a percentage leaves that share of the arc length
// behind it; the ends and percentages beyond them give the range's ends.
TEST_F(DatumAccessors, PercentagesOfArcLengthThroughATable) {
  const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  const double pi = std::acos(-1.0);
  struct Case {
    const char* name;
    OZ_CURVE_struct_s* curve;
    double t0, t1;
    double (*share)(double t0, double t1, double t);  // arc length up to t over the whole
  } cases[] = {
      {"half circle", EVC_create_arc(c, x, y, 2.0, 0.0, pi), 0.0, pi,
       [](double t0, double t1, double t) { return (t - t0) / (t1 - t0); }},
      {"parabola", EVC_create_conic(EVC_CONIC_PARABOLA, c, x, y, 1.0, 1.0, -2.0, 3.0), -2.0, 3.0,
       [](double t0, double t1, double t) { return ParabolaLength(t0, t) / ParabolaLength(t0, t1); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_NE(k.curve, nullptr);
    ArclRepar repar;
    repar.curve = k.curve;
    ASSERT_EQ(ev_fill_arclrepar(k.curve, k.t0, k.t1 - k.t0, &repar.table), 0);
    for (double percent : {10.0, 25.0, 50.0, 87.5}) {
      const double t = DATUM_ask_para_from_perc_value_arclrepar(&repar, percent, k.t0);
      EXPECT_NEAR(k.share(k.t0, k.t1, t), percent / 100, 1e-8) << percent;
    }
    struct End {
      double percent, t;
    } ends[] = {{0, k.t0}, {-5, k.t0}, {100, k.t1}, {150, k.t1}};
    for (const End& e : ends) EXPECT_DOUBLE_EQ(DATUM_ask_para_from_perc_value_arclrepar(&repar, e.percent, 0), e.t);
    SM_free(repar.table.params);
    SM_free(repar.table.lengths);
    evcrvf(k.curve);
  }
  ArclRepar empty;
  EXPECT_EQ(DATUM_ask_para_from_perc_value_arclrepar(&empty, 50, 0), 0.0);
  EXPECT_EQ(DATUM_ask_para_from_perc_value_arclrepar(nullptr, 50, 0), 0.0);
}

}  // namespace
}  // namespace linkedtest
