// Law curves as kernel laws and B-curves, several laws on one curve,
// smoothness at breaks and type-8 laws on a trimmed spine.

#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "laws/definitions/law_fixture.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace law_tests {
namespace {

using Vorn::MODL_law;

class LawConvert : public LawPart {
 protected:
  MODL_law* Simple(int type, double a, double b) {
    int error = 0;
    const double v[4] = {a, b, 0, 0};
    return MODL_law_mk_smp_pm(type, nullptr, v, &error);
  }
  // Registered type-8 run-time law on the spine curve.
  MODL_law_r_data* Type8(int version, std::vector<double> t, std::vector<double> v) {
    // Zeroed memory leaves spine null and the other unset fields 0, so the record starts without a
    // spine. A test that lends it one takes it back before MODL_law_rd_free.
    auto* r = static_cast<MODL_law_r_data*>(SM_calloc(1, sizeof(MODL_law_r_data)));
    const int n = static_cast<int>(t.size());
    r->type = 8;
    r->scale = 1;
    r->algorithm_version = version;
    r->n_points = n;
    r->params = static_cast<double*>(SM_alloc(sizeof(double) * n));
    r->values = static_cast<double*>(SM_alloc(sizeof(double) * n));
    r->point_types = static_cast<int*>(SM_alloc(sizeof(int) * n));
    for (int i = 0; i < n; ++i) {
      r->params[i] = t[i];
      r->values[i] = v[i];
      r->point_types[i] = 2;
    }
    return r;
  }
};

TEST_F(LawConvert, KernelLawsCarryDistinctKnotsAndLengthFactors) {
  auto* k = static_cast<double*>(SM_alloc(8 * sizeof(double)));
  auto* p = static_cast<double*>(SM_alloc(20 * sizeof(double)));
  // Order 3 with 5 poles needs 8 knots. The distinct ones are 0, 0.5 and 1 with multiplicities 3,
  // 2 and 3, which is what the kernel form must list.
  const double kv[8] = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
  for (int i = 0; i < 8; ++i) k[i] = kv[i];
  for (int i = 0; i < 5; ++i) {
    p[4 * i] = i;
    p[4 * i + 1] = 10.0 * i;
    p[4 * i + 2] = 0.5;
    p[4 * i + 3] = 1;
  }
  OZ_CURVE_struct_s* c = ev09p1(BCEV_from_nurb(3, 5, k, p));
  // One flag per coordinate, and only x is marked as a length. The last pole has x = 4 and y = 40,
  // so x is scaled to 0.004 while y stays 40.
  const int lengths[3] = {1, 0, 0};
  int error = -1;
  VX_LAW_sf_s* forms = MODL_law_cv_2_vxlaw(c, 2, lengths, &error);
  ASSERT_NE(forms, nullptr);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(forms[0].n_knots, 3);
  EXPECT_EQ(forms[0].knot_mult[0], 3);
  EXPECT_EQ(forms[0].knot_mult[1], 2);
  EXPECT_EQ(forms[0].knot_mult[2], 3);
  EXPECT_DOUBLE_EQ(forms[0].vertex[4], 4 * 0.001);  // a length: millimetres to metres
  EXPECT_DOUBLE_EQ(forms[1].vertex[4], 40);
  EXPECT_EQ(forms[0].knot_type, VX_knot_non_uniform_c);
  // Each form owns its three arrays, so they are released before the block that holds the forms.
  for (int i = 0; i < 2; ++i) {
    SM_free(forms[i].vertex);
    SM_free(forms[i].knot);
    SM_free(forms[i].knot_mult);
  }
  SM_free(forms);
  int kernel = 0;
  // The new tag comes back twice, as the result and through the pointer. EXPECT_EQ takes its
  // arguments by reference, so kernel is compared after the call has filled it.
  EXPECT_EQ(MODL_law_cv_2_vxbc(c, 2, lengths, &kernel, &error), kernel);
  EXPECT_EQ(error, 0);
  ASSERT_NE(kernel, 0);
  VX_BCURVE_sf_s sf{};
  ASSERT_EQ(VX_BCURVE_ask(kernel, &sf), 0);
  // The step between poles is taken from the kernel's own answer, so the check does not depend on
  // whether weights are stored.
  EXPECT_DOUBLE_EQ(sf.vertex[4 * sf.vertex_dim], 0.004);
  EXPECT_DOUBLE_EQ(sf.vertex[4 * sf.vertex_dim + 1], 40);
  // These arrays were allocated by the kernel and go back through VX_MEMORY_free, unlike those of
  // the law forms above, which take SM_free.
  VX_MEMORY_free(sf.vertex);
  VX_MEMORY_free(sf.knot);
  VX_MEMORY_free(sf.knot_mult);
  VX_ENTITY_delete(1, &kernel);
  // Four laws do not fit into the three coordinates of a pole. The answer is null with error 0, so
  // a caller has to test the pointer and not the error.
  EXPECT_EQ(MODL_law_cv_2_vxlaw(c, 4, lengths, &error), nullptr);
  EXPECT_EQ(error, 0);
  evcrvf(c);
}

TEST_F(LawConvert, SeveralLawsOnOneCurveLeaveOtherLawsRegistered) {
  // Registered before the conversion, so that a conversion which cleared the registered laws would
  // show in the two checks on this id below.
  const int other = Register(1, {9});
  MODL_law* laws[2] = {Simple(2, 0, 4), Simple(3, 1, 2)};
  OZ_CURVE_struct_s* result = nullptr;
  OZ_CURVE_struct_s* spine = nullptr;
  int error = -1;
  MODL_law_get_mul_cv(2, laws, &result, &spine, &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(spine, nullptr);
  const auto* bc = static_cast<const BCURVE_DATA*>(result->data);
  EXPECT_EQ(bc->order, 4);
  const double* first = bc->poles;
  const double* last = bc->poles + 4 * (bc->num_poles - 1);
  // Poles are divided by their weight before they are compared. The first law runs from 0 to 4 in
  // x, the second from 1 to 2 in y, and z, which no law uses, holds 0.5.
  EXPECT_NEAR(first[0] / first[3], 0, 1e-12);
  EXPECT_NEAR(first[1] / first[3], 1, 1e-12);
  EXPECT_NEAR(last[0] / last[3], 4, 1e-12);
  EXPECT_NEAR(last[1] / last[3], 2, 1e-12);
  EXPECT_NEAR(first[2] / first[3], 0.5, 1e-12);
  EXPECT_EQ(MODL_law_id_type(other), 1);  // not wiped by the conversion
  EXPECT_NEAR(Eval(other, 0.5).value, 9, 1e-12);
  evcrvf(result);
  // Here four laws do set an error, unlike in MODL_law_cv_2_vxlaw.
  MODL_law_get_mul_cv(4, laws, &result, &spine, &error);
  EXPECT_EQ(error, 1);
  for (MODL_law* l : laws) MODL_law_pm_free(l);
}

TEST_F(LawConvert, SmoothnessAtBreaks) {
  const int bezier = Register(3, {0, 1});
  int n = -1, error = -1;
  // A pointer that is not null, like the -1 in n, shows that the call itself writes the empty
  // answer when there are no breaks.
  double* breaks = reinterpret_cast<double*>(1);
  EXPECT_EQ(MODL_law_ck_law_smooth(nullptr, bezier, 1.0, &n, &breaks, &error), 1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(breaks, nullptr);
  // A multi-segment law with a corner in the middle, judged against its
  // spine's length.
  const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0};
  const int line = Line(a, b);
  Vorn::CM_profile* spine = Profile(line);
  OZ_CURVE_struct_s* reference = evcrvu(static_cast<tag_t>(line));
  const int types[3] = {2, 2, 2};
  // The law climbs 5 over the first 50 mm and falls 5 over the next 50, so its slope jumps from
  // 0.1 to -0.1 at 0.5, the one break expected.
  const double t[3] = {0, 0.5, 1}, v[3] = {0, 5, 0};
  MODL_law* law = MODL_law_mk_multi_seg_pm(3, types, t, v, nullptr, spine, &error);
  const int kinked = MODL_law_register(law, &error);
  MODL_law_pm_free(law);
  EXPECT_EQ(MODL_law_ck_law_smooth(reference, kinked, 1.0, &n, &breaks, &error), 0);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(breaks[0], 0.5, 1e-9);
  // The list of breaks belongs to the caller.
  SM_free(breaks);
  evcrvf(reference);
  // Id 0 with no reference curve counts as smooth.
  EXPECT_EQ(MODL_law_ck_law_smooth(nullptr, 0, 1.0, &n, &breaks, &error), 1);
}

TEST_F(LawConvert, TrimmingTypeEightLawsByVersion) {
  const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0};
  OZ_CURVE_struct_s* open = evcrvu(static_cast<tag_t>(Line(a, b)));
  for (int version : {90, 50}) {
    MODL_law_r_data* r = Type8(version, {0, 1}, {1, 2});
    MODL_law_r_data* recs[3] = {r, nullptr, nullptr};
    int ids[3] = {0, 0, 0};
    // On an open spine a range from 0.8 back to 0.2 cannot be cut out. Both versions return 0 and
    // make no curve, but version 50 also reports error 1 where version 90 reports 0.
    double range[2] = {0.8, 0.2};
    OZ_CURVE_struct_s* fresh = nullptr;
    int error = -1;
    EXPECT_EQ(MODL_law_trim_type_8_law(open, range, ids, recs, &fresh, &error), 0);
    EXPECT_EQ(error, version >= 60 ? 0 : 1);
    EXPECT_EQ(fresh, nullptr);
    MODL_law_rd_free(r);
  }
  // A plain part of the spine: the points move onto it.
  MODL_law_r_data* r = Type8(90, {0.25, 0.75}, {1, 3});
  MODL_law_r_data* recs[3] = {r, nullptr, nullptr};
  int ids[3] = {0, 0, 0};
  double range[2] = {0.25, 0.75};
  OZ_CURVE_struct_s* fresh = nullptr;
  int error = -1;
  // The spine is only lent to the record for the call. It is set back to null before the record is
  // freed, and the test frees the curve itself.
  r->spine = open;
  EXPECT_EQ(MODL_law_trim_type_8_law(open, range, ids, recs, &fresh, &error), 1);
  r->spine = nullptr;
  EXPECT_EQ(error, 0);
  ASSERT_NE(fresh, nullptr);
  // Points are mapped by (t - 0.25) / 0.5, so 0.25 becomes 0 and 0.75 becomes 1. Their values 1
  // and 3 stay, which gives 2 halfway.
  EXPECT_NEAR(r->params[0], 0.0, 1e-9);
  EXPECT_NEAR(r->params[1], 1.0, 1e-9);
  EXPECT_GT(ids[0], 0);
  EXPECT_NEAR(Eval(ids[0], 0.5).value, 2, 1e-9);
  evcrvf(fresh);
  MODL_law_rd_free(r);
  evcrvf(open);

  // A closed spine cut at 0.5 with the range (0.5, 0.5): the full loop from there.
  OZ_CURVE_struct_s* loop = evcrvu(static_cast<tag_t>(Circle(20)));
  // The first and last values are equal, so the law has no jump where the loop closes and can be
  // cut open at 0.5.
  r = Type8(90, {0, 0.5, 1}, {1, 2, 1});
  recs[0] = r;
  range[0] = range[1] = 0.5;
  EXPECT_EQ(MODL_law_trim_type_8_law(loop, range, ids, recs, &fresh, &error), 1);
  ASSERT_NE(fresh, nullptr);
  // The new curve's limits are asked for, not assumed, and its start is compared with the old loop
  // at 0.5.
  double lim[2], p[12], q[12];
  evcrvp(fresh, lim);
  evcrve(fresh, 0, lim[0], p);
  evcrve(loop, 0, 0.5, q);
  EXPECT_NEAR(std::hypot(p[0] - q[0], p[1] - q[1]), 0, 1e-6);
  evcrvf(fresh);
  MODL_law_rd_free(r);
  evcrvf(loop);
}

}  // namespace
}  // namespace law_tests
