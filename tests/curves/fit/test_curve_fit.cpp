// Fit options, fitter factories, the least-squares and KFP fitters and the
// conversions between curve representations.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "curves/fit/curve_fit_parms.h"
#include "curves/fit/curve_fitter_factories.h"
#include "datum_fixtures.h"
#include "docutil/bcurve_entity.h"
#include "docutil/curve_entity.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "instances/occ.h"
#include "numerics/scale.h"
#include "curves/fit/obb_srf_refinement_adapter.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"
#include "splinework/fit.h"
#include "splinework/vx_curves.h"
#include "curves/fit/tq_curve_factory.h"
#include "vorn/MODL_refit_data.h"
#include "vorn/ModlCurve/BCurveData.h"
#include "vorn/OFFCRV_feature_parms.h"
#include "curves/fit/vx_curve_fitter.h"
#include "vxengine/vx.h"

namespace {

using Vorn::Brenfold::CurveFitParms;
using Vorn::MODL_refit_data;
using namespace Vorn::ModlCurve;
using Vorn::ModlMath::BSplineCurve;
using Vorn::ModlMath::ControlPolygon;
using Vorn::ModlMath::KnotVector;

// Runs f and gives back the code of the Vorn exception it raised, or 0 when it returned normally.
// An exception of another type is not caught here and fails the test through gtest.
int RaisedCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const Vorn::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

// Fixture for the fit tests. It owns the parameter objects made by Parms until TearDown, so tests
// use the raw pointers but must not delete them.
class CurveFit : public fixtures::MillimetrePart {
 protected:
  // Builds feature parameters with an optional refit object. With method -1 and an empty idata the
  // do_refit reference stays unset, which is how tests present a feature that has never been
  // refitted.
  Vorn::OFFCRV_feature_parms* Parms(int method, const std::vector<int>& idata) {
    auto* p = static_cast<Vorn::OFFCRV_feature_parms*>(CM_create_object(Vorn::OFFCRV_feature_parmsClassId));
    owned.push_back(p);
    if (method >= 0 || !idata.empty()) {
      auto* r = static_cast<MODL_refit_data*>(CM_create_object(Vorn::MODL_refit_dataClassId));
      OM_set_int(r, MODL_refit_data::methodAttId, method);
      // The array gets its length before the loop below writes elements by index.
      OM_set_array_length(r, MODL_refit_data::idataAttId, static_cast<int>(idata.size()));
      for (size_t i = 0; i < idata.size(); ++i) OM_set_int_elem(r, MODL_refit_data::idataAttId, static_cast<int>(i), idata[i]);
      Vorn::OM::SetReferencedSubObject(p, Vorn::FEATURE_CURVE_PARMS::do_refitAttId, r);
    }
    return p;
  }
  void TearDown() override {
    // The parameter objects go before the base fixture tears down. Attached refit data gets no
    // delete of its own here.
    for (auto* p : owned) OM_delete_object(p);
    fixtures::MillimetrePart::TearDown();
  }
  // Points of a product curve (part units) at n + 1 even parameters.
  static std::vector<std::array<double, 3>> Points(tag_t curve, int n) {
    std::vector<std::array<double, 3>> out;
    // A tag that yields a B-curve record is evaluated from that record, and one that does not goes
    // through evcrvu, so callers can pass either kind of curve.
    BCURVE_DATA* data = es0950(curve);
    OZ_CURVE_struct_s* c = data ? EVC_create_bcurve(data) : evcrvu(curve);
    // A fatal gtest assertion needs a void function, so the null case is recorded here and the
    // next line returns an empty list.
    EXPECT_NE(c, nullptr);
    if (!c) return out;
    double lim[2];
    evcrvp(c, lim);
    for (int i = 0; i <= n; ++i) {
      double p[3];
      // Both ends are included: with n = 4 over [0, 1] the parameters are 0, 0.25, 0.5, 0.75 and
      // 1, so element n / 2 is the middle. n must be above zero because it is the divisor.
      evcrve(c, 0, lim[0] + (lim[1] - lim[0]) * i / n, p);
      out.push_back({p[0], p[1], p[2]});
    }
    evcrvf(c);
    return out;
  }
  // A product curve with its kernel curve.
  static void Free(tag_t curve) {
    // A tag with an RM entity needs two removals, the kernel curve and the product entity. A tag
    // without one is released by EVM_free_wb_curve alone.
    if (const Vorn::RM_entity* e = RM_ask_entity_of_tag(curve, 0)) {
      // The kernel tag is copied out before anything is deleted, and the local also gives
      // VX_ENTITY_delete the int address it takes.
      int kernel = static_cast<int>(e->kernelTag);
      VX_ENTITY_delete(1, &kernel);
      UPDATE_log_entity_to_delete(curve);
    } else {
      EVM_free_wb_curve(&curve);
    }
  }
  std::vector<Vorn::OFFCRV_feature_parms*> owned;
};

// One row of the upgrade table: what the refit object holds beforehand, which constructor is used,
// and the option values expected afterwards.
struct UpgradeCase {
  const char* name;
  int method;  // -1: no refit data yet
  std::vector<int> idata;
  int code;  // handed to the constructor, -1 for the first form
  int fit_method, advanced, degree, segments, maximum_degree, minimum_degree, maximum_segments;
};

TEST_F(CurveFit, OptionsAreUpgradedToTheEightElementLayout) {
  // In the three-element rows of method 2, element 0 is the maximum degree and element 2 the
  // maximum segments: {9, 0, 12} gives 9 and 12. The default minimum degree of 5 is lowered to the
  // maximum when that is smaller, so {4, 0, 3} gives 4. In the eight-element row the values 6, 0,
  // 4 and 3 come back as maximum degree, fit method, degree and segments, from elements 0, 1, 4
  // and 5.
  const UpgradeCase cases[] = {
      {"created", -1, {}, -1, 1, 0, 7, 1, 7, 5, 1},
      {"legacy 1", 1, {}, -1, 1, 1, 5, 1, 7, 5, 1},
      {"legacy 2 carries its limits", 2, {9, 0, 12}, -1, 3, 1, 7, 1, 9, 5, 12},
      {"legacy 2 minimum clamped", 2, {4, 0, 3}, -1, 3, 1, 7, 1, 4, 4, 3},
      {"code given wins over method", 1, {}, 3, 1, 0, 7, 1, 7, 5, 1},
      {"eight elements kept", 2, {6, 0, 2, 1, 4, 3, 2, 1}, -1, 0, 1, 4, 3, 6, 2, 2},
  };
  for (const UpgradeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Vorn::OFFCRV_feature_parms* parms = Parms(c.method, c.idata);
    // A negative code selects the one-argument constructor. With code 3 the stored method 1 is
    // ignored: the row expects degree 7 and no advanced fit, where method 1 alone gives degree 5
    // and advanced fit.
    const CurveFitParms options = c.code < 0 ? CurveFitParms(parms) : CurveFitParms(parms, c.code);
    // The "created" row starts without refit data, so for it this shows that the constructor
    // attached an object. It is fatal because the rdata check at the end of the loop reads that
    // object.
    ASSERT_NE(parms->do_refit, nullptr);
    EXPECT_EQ(options.GetFitMethod(), c.fit_method);
    EXPECT_EQ(options.GetIsAdvancedFit(), c.advanced != 0);
    EXPECT_EQ(options.GetDegree(), c.degree);
    EXPECT_EQ(options.GetSegments(), c.segments);
    EXPECT_EQ(options.GetMaximumDegree(), c.maximum_degree);
    EXPECT_EQ(options.GetMinimumDegree(), c.minimum_degree);
    EXPECT_EQ(options.GetMaximumSegments(), c.maximum_segments);
    // Only a layout that already had eight elements can carry the align flag, in element 7. The
    // size test comes first so that shorter rows are never indexed there.
    EXPECT_EQ(options.GetIsAlignShape(), c.idata.size() >= 8 && c.idata[7] != 0);
    EXPECT_EQ(OM_vask_array_length(parms->do_refit, MODL_refit_data::rdataAttId), 1);
  }
  // An old rebuild choice without its segment element raises the index error.
  Vorn::OFFCRV_feature_parms* short_one = Parms(2, {4});
  // Method 2 takes its maximum segments from element 2, and {4} ends at element 0.
  EXPECT_EQ(RaisedCode([&] { CurveFitParms broken(short_one); }), FOUNDRY_ERR_INDEX_RANGE);
}

TEST_F(CurveFit, RebuildOptionsCopyAndTolerance) {
  Vorn::OFFCRV_feature_parms* parms = Parms(-1, {});
  CurveFitParms options(parms);
  // The pair is degree 4 and 9 segments. Setting it also changes the stored refit object, to
  // method 2 and direction 1, and the maximum segments follow to 9, as the copy at the end shows.
  options.SetBcRebuildParm({4, 9});
  bc_rebuild_option_data_s back{};
  options.GetBcRebuildParm(&back);
  EXPECT_EQ(back.degree, 4);
  EXPECT_EQ(back.segments, 9);
  // Read from the feature parameters and not from the options, to show that the setter writes
  // through to the stored object.
  auto* refit = static_cast<MODL_refit_data*>(parms->do_refit);
  EXPECT_EQ(refit->method, 2);
  EXPECT_EQ(refit->direction, 1);
  options.SetTolerance(0.01);
  options.SetIsAlignShape(true);
  // The target has parameters of its own, so matching values can only have arrived through Copy.
  CurveFitParms other(Parms(-1, {}));
  other.Copy(options);
  EXPECT_DOUBLE_EQ(other.GetTolerance(), 0.01);
  EXPECT_TRUE(other.GetIsAlignShape());
  EXPECT_EQ(other.GetMaximumSegments(), 9);
}

TEST_F(CurveFit, MissedToleranceBecomesAnUpdateWarning) {
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(FREC_create_frec(part, &record), 0);
  // Asks for the record's warnings afresh on each call and frees the returned code array, so only
  // the count leaves the lambda.
  auto warnings = [&] {
    int count = 0;
    int* codes = nullptr;
    UPDATE_ask_update_warnings(record->GetTag(), &count, &codes);
    SM_free(codes);
    return count;
  };
  const double where[3] = {1, 2, 3};
  // This status is shared state: SetResult stores the outcome here, and CheckResult on the
  // LsqCurveFitStatus object acts on it without being given a result. The result therefore has to
  // be set before each check.
  auto* status = Vorn::ModlMath::TolBasedCurveFitterStatus::GetStatus();
  status->SetResult(Vorn::ModlMath::TolBasedCurveFitter::WithinTolerance, 0.0, where);
  char text[] = "Offset Curve: Edit";
  Vorn::Brenfold::LsqCurveFitStatus::GetStatus()->CheckResult(text, 670001, record);
  EXPECT_EQ(warnings(), 0);
  status->SetResult(Vorn::ModlMath::TolBasedCurveFitter::OutOfTolerance, 0.5, where);
  Vorn::Brenfold::LsqCurveFitStatus::GetStatus()->CheckResult(text, 670001, record);
  EXPECT_EQ(warnings(), 1);
  char* message = nullptr;
  Vorn::ModlMath::TolBasedCurveFitter::FitResultStatus s{};
  double deviation = 0;
  Vorn::Math::Point3 at;
  // The shared status also hands back the message and the location of the last result. The z of
  // 3.0 is the last component of the point passed to SetResult.
  Vorn::Brenfold::LsqCurveFitStatus::GetStatus()->GetResult(s, deviation, &message, at);
  EXPECT_STREQ(message, "Some curve(s) do not meet the specified tolerance.");
  EXPECT_DOUBLE_EQ(at.z, 3.0);
}

struct CapCase {
  int minimum_degree, maximum_degree, segments, method, requested, expected;
};

TEST_F(CurveFit, EndContinuityIsCappedByThePoleCount) {
  // The rows of methods 0 and 3 agree with min(requested, poles / 2 - 1) in integer division,
  // where poles is the minimum degree plus the segments. Degree 4 with 1 segment has 5 poles, so 5
  // / 2 - 1 = 1 although 2 was requested. Method 1 is not capped: 3 poles still return the
  // requested 7.
  const CapCase cases[] = {
      {2, 2, 1, 3, 2, 0}, {3, 3, 1, 3, 2, 1}, {4, 4, 1, 3, 2, 1}, {5, 5, 1, 3, 2, 2}, {3, 7, 3, 3, 1, 1},
      {3, 3, 2, 0, 2, 1}, {5, 5, 1, 1, 2, 2}, {2, 2, 1, 1, 7, 7}, {3, 3, 9, 2, 2, 2},
  };
  for (const CapCase& c : cases) {
    LsqVxCurveFitter fitter(c.minimum_degree, c.maximum_degree, c.segments, false,
                            static_cast<CurveFitParms::FitMethod>(c.method));
    EXPECT_EQ(fitter.AskMaxAllowedEndpointContinuity(c.requested), c.expected)
        << c.minimum_degree << " " << c.segments << " method " << c.method;
  }
}

TEST_F(CurveFit, FactoriesChooseAndConfigureTheirFitter) {
  // Never fed: refit kind 0 gives the KFP fitter.
  std::unique_ptr<VxCurveFitter> kfp(IntersectCurveFitterFactory::GetFactory()->BuildCurveFitter());
  EXPECT_NE(dynamic_cast<KfpVxCurveFitter*>(kfp.get()), nullptr);
  ICURVES_data_t data{};
  data.refit_method = 3;
  data.fit_method = 3;
  data.advanced_fit = true;
  // The two sets of limits differ on purpose. Minimum degree 2 with maximum segments 1 caps the
  // continuity at 0, whereas degree 5 with 4 segments has 9 poles and would allow the requested 2.
  // The 0 expected below shows which pair method 3 uses.
  data.minimum_degree = 2;
  data.maximum_degree = 2;
  data.maximum_segments = 1;
  data.degree = 5;
  data.segments = 4;
  IntersectCurveFitterFactory::GetFactory()->SetICURVESDataParms(&data);
  std::unique_ptr<VxCurveFitter> lsq(IntersectCurveFitterFactory::GetFactory()->BuildCurveFitter());
  auto* fitter = dynamic_cast<LsqVxCurveFitter*>(lsq.get());
  ASSERT_NE(fitter, nullptr);
  EXPECT_EQ(fitter->AskMaxAllowedEndpointContinuity(2), 0);  // 2 + 1 poles
  ICURVES_update_data_t update{};
  update.refit_method = 3;
  // Method 0 takes the plain degree and segments instead: 3 + 2 = 5 poles, and 5 / 2 - 1 = 1.
  update.fit_method = 0;
  update.advanced_fit = true;
  update.degree = 3;
  update.segments = 2;
  IntersectCurveFitterFactory::GetFactory()->SetICURVESUpdateDataParms(&update);
  lsq.reset(IntersectCurveFitterFactory::GetFactory()->BuildCurveFitter());
  EXPECT_EQ(dynamic_cast<LsqVxCurveFitter*>(lsq.get())->AskMaxAllowedEndpointContinuity(2), 1);  // 3 + 2 poles
  // Without advanced fit the degree, segments and method set above no longer count. They would cap
  // the result at 1, but the uncapped 7 comes back.
  update.advanced_fit = false;  // degree 5, 999 segments, method 1
  IntersectCurveFitterFactory::GetFactory()->SetICURVESUpdateDataParms(&update);
  lsq.reset(IntersectCurveFitterFactory::GetFactory()->BuildCurveFitter());
  EXPECT_EQ(dynamic_cast<LsqVxCurveFitter*>(lsq.get())->AskMaxAllowedEndpointContinuity(7), 7);

  // Projection with fit method 2 and a source that is no B-spline: method 1.
  const fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  int line = 0, cls = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s iv;
  logical sense = true;
  ASSERT_EQ(VX_EDGE_ask_geometry(block.edge("top front"), true, &line, &cls, ends, &iv, &sense), 0);
  CPROJ_data_s cproj;
  CPROJ_init_data(&cproj);
  cproj.out_quintic_type = 3;
  // The replacement by method 1 shows in the continuity: degree 3 with 1 segment has 4 poles,
  // which a capped method would limit to 1, while the fitter returns the requested 7.
  cproj.fit_method = 2;
  cproj.advanced_fit = true;
  cproj.minimum_degree = cproj.degree = 3;
  cproj.segments = 1;
  cproj.projection_type = 3;
  cproj.proj_vec[2] = -1;
  ProjectCurveFitterFactory::GetFactory()->SetCPROJDataParms(&cproj, static_cast<tag_t>(line));
  cproj.proj_vec[2] = 5;  // the factory keeps its own copy
  lsq.reset(ProjectCurveFitterFactory::GetFactory()->BuildCurveFitter());
  fitter = dynamic_cast<LsqVxCurveFitter*>(lsq.get());
  ASSERT_NE(fitter, nullptr);
  EXPECT_EQ(fitter->AskMaxAllowedEndpointContinuity(7), 7);
  EXPECT_FALSE(fitter->GetSourceData()->m_useSourceParameterization);
  // A source that is no B-spline is recorded by its kernel curve alone, with source
  // parameterization off.
  EXPECT_EQ(fitter->GetSourceData()->m_sourceCurve, nullptr);
  EXPECT_NE(fitter->GetSourceData()->m_sourceKernelCurve, 0);
  EXPECT_EQ(fitter->GetSourceData()->m_parameterizationMode, 0);
  EXPECT_DOUBLE_EQ(fitter->GetSourceData()->m_direction[2], -1.0);
  // The pointer in fitter refers to the object owned by lsq and must not be used after this reset.
  lsq.reset();
  // Null data returns the factory to the KFP fitter, so the projection set above does not carry
  // over to a later build.
  ProjectCurveFitterFactory::GetFactory()->SetCPROJDataParms(nullptr, 0);
  kfp.reset(ProjectCurveFitterFactory::GetFactory()->BuildCurveFitter());
  EXPECT_NE(dynamic_cast<KfpVxCurveFitter*>(kfp.get()), nullptr);

  // Offset curves refit by least squares only.
  Vorn::OFFCRV_feature_parms* offset = Parms(-1, {});
  OM_set_int(offset, Vorn::OFFCRV_feature_parms::out_quintic_typeAttId, 2);
  // The unsupported kind 2 is refused when the parameters are set, before any fitter is built.
  EXPECT_EQ(RaisedCode([&] { OffsetCurveFitterFactory::GetFactory()->SetOFFCRVFeatureParms(offset, 0); }), 4015005);
  OM_set_int(offset, Vorn::OFFCRV_feature_parms::out_quintic_typeAttId, 3);
  OffsetCurveFitterFactory::GetFactory()->SetOFFCRVFeatureParms(offset, 0);
  lsq.reset(OffsetCurveFitterFactory::GetFactory()->BuildCurveFitter());
  ASSERT_NE(dynamic_cast<LsqVxCurveFitter*>(lsq.get()), nullptr);
  EXPECT_FALSE(dynamic_cast<LsqVxCurveFitter*>(lsq.get())->GetSourceData()->m_useSourceParameterization);
}

// A planar cubic over the knots, poles as given.
BSplineCurve Cubic(const std::vector<double>& knots, int periodicity, int poles) {
  std::vector<std::vector<double>> p;
  for (int i = 0; i < poles; ++i) p.push_back({std::cos(i * 1.3) * 10, std::sin(i * 0.7) * 10, i * 0.5});
  // A periodic curve repeats its first periodicity + 1 poles at the end. With 7 poles and
  // periodicity 2, poles 4, 5 and 6 become copies of 0, 1 and 2.
  if (periodicity >= 0)
    for (int i = 0; i <= periodicity; ++i) p[static_cast<size_t>(poles - periodicity - 1 + i)] = p[static_cast<size_t>(i)];
  return BSplineCurve(KnotVector(3, knots, periodicity), ControlPolygon(p));
}

// Compares two curves at 21 equal fractions of their own parameter ranges, so the ranges may
// differ as long as one maps linearly onto the other. The points of a are multiplied by scale
// first. A failed evaluation ends this helper but not the calling test.
void ExpectSameCurve(const BSplineCurve& a, const BSplineCurve& b, double scale, double tol) {
  double a0, a1, b0, b1;
  a.GetInterval(a0, a1);
  b.GetInterval(b0, b1);
  std::vector<std::vector<double>> pa, pb;
  for (int i = 0; i <= 20; ++i) {
    ASSERT_TRUE(a.evaluate(0, a0 + (a1 - a0) * i / 20, 0, pa));
    ASSERT_TRUE(b.evaluate(0, b0 + (b1 - b0) * i / 20, 0, pb));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(pa[0][c] * scale, pb[0][c], tol);
  }
}

TEST_F(CurveFit, RepresentationsConvertWithTheirScaleKnotsAndPeriodicity) {
  // The expected factor of 0.001 further down relies on a millimetre part, so a different part
  // scale stops the test here.
  ASSERT_DOUBLE_EQ(pxsfac[0], 0.001);
  // The range starts at 2, not 0, so a conversion that normalised or shifted the knots would be
  // noticed. Both curves satisfy knots = poles + degree + 1: 10 for 6 poles and 11 for 7.
  const BSplineCurve open = Cubic({2, 2, 2, 2, 3, 4, 5, 5, 5, 5}, -1, 6);
  const BSplineCurve closed = Cubic({-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}, 2, 7);
  const TQBsplineCurveFactory tq;
  const FFMBsplineCurveFactory ffm;
  for (const BSplineCurve* c : {&open, &closed}) {
    SCOPED_TRACE(c == &open ? "open" : "periodic");
    BCURVE_DATA* record = tq.CreateAbsBsplineCurve(c);
    ASSERT_NE(record, nullptr);
    EXPECT_DOUBLE_EQ(record->knots[0], c->getKnotVector().getKnot(0));  // knots as stored
    EXPECT_EQ(record->periodic, c->IsPeriodic() ? 1 : 0);
    std::unique_ptr<BSplineCurve> back(ffm.CreateAbsBsplineCurve(record));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getKnotVector().getPeriodicity(), c->getKnotVector().getPeriodicity());
    ExpectSameCurve(*c, *back, 1.0, 1e-12);
    // Unlike the ffm conversion of the same record, this factory applies the part scale, hence the
    // factor 0.001 and the tighter tolerance.
    std::unique_ptr<BSplineCurve> scaled(BSplineCurveTqFactory::Create(record));
    ASSERT_NE(scaled, nullptr);
    ExpectSameCurve(*c, *scaled, 0.001, 1e-14);
    // Into the kernel (part to kernel) and back (kernel to part).
    const VXBsplineCurveFactory vx;
    // The part scale is applied on the way into the kernel and undone on the way out, so the
    // comparison below uses a factor of 1.
    int kernel = vx.CreateAbsBsplineCurve(c);
    ASSERT_NE(kernel, 0);
    std::unique_ptr<BSplineCurve> from_kernel(ffm.CreateAbsBsplineCurve(kernel));
    ASSERT_NE(from_kernel, nullptr);
    EXPECT_EQ(from_kernel->getKnotVector().getPeriodicity(), c->getKnotVector().getPeriodicity());
    ExpectSameCurve(*c, *from_kernel, 1.0, 1e-9);
    VX_ENTITY_delete(1, &kernel);
    BCURVE_DATA* unit = TqCurveFactory::Create(*c);
    ASSERT_NE(unit, nullptr);
    // Knots order - 1 and num_poles bound the usable range. For the periodic cubic they are knots
    // 3 and 7, which run from 0 to 4 before this factory maps them to 0 and 1.
    EXPECT_DOUBLE_EQ(unit->knots[unit->order - 1], 0.0);
    EXPECT_DOUBLE_EQ(unit->knots[unit->num_poles], 1.0);
    ev0952(unit);
    ev0952(record);
  }
  EXPECT_EQ(tq.CreateAbsBsplineCurve(nullptr), nullptr);
  EXPECT_EQ(ffm.CreateAbsBsplineCurve(static_cast<const BCURVE_DATA*>(nullptr)), nullptr);
  EXPECT_EQ(AbsCurveTqFactory::Create(0), nullptr);
  // An assembly occurrence is refused.
  tag_t point = 0;
  const double at[3] = {1, 2, 3};
  ASSERT_EQ(ES_create_point(at, &point), 0);
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Even an occurrence with an identity transform is refused, so the refusal rests on the tag
  // being an occurrence and not on its position.
  ASSERT_TRUE(OCC_TEST_register_occurrence(point, identity));
  EXPECT_EQ(RaisedCode([&] { AbsCurveTqFactory::Create(point); }), 660019);
  // Clearing has to come before the next call, which expects the same tag to give null instead of
  // raising, and it leaves no registration for later tests.
  OCC_TEST_clear_occurrences();
  EXPECT_EQ(AbsCurveTqFactory::Create(point), nullptr);  // a point is no curve
}

TEST_F(CurveFit, EdgesRefitWithinToleranceWithKnotsOnTheUnitRange) {
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(5, 10);
  const fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  {
    // Degrees 3 to 5: a periodic fit of degree above 3 keeps the seam
    // continuity of the minimum degree (a seam knot of multiplicity 2 or more).
    const fixtures::KernelBody big = fixtures::make_cylinder(25, 40);
    LsqVxCurveFitter ranged(3, 5, 16, false, CurveFitParms::Method3);
    int st = 0;
    const tag_t r = static_cast<tag_t>(ranged.ApproximateEdge(big.edge("top circle"), 1e-5, st));
    ASSERT_NE(r, 0u);
    // The fit tolerance of 1e-5 m is 0.01 mm, the same bound in the part units that Points
    // returns.
    for (const auto& p : Points(r, 40)) EXPECT_NEAR(std::hypot(p[0], p[1]), 25.0, 1e-2);
    Free(r);
  }
  LsqVxCurveFitter fitter(3, 3, 64, false, CurveFitParms::Method1);
  int status = 0;
  const Vorn::ModlMath::VxTrimmedCurve rim(cylinder.edge("top circle"));
  // A closed rim fitted with degree 3 asks for periodicity 2, one less than the degree.
  EXPECT_EQ(fitter.AskRequiredPeriodicity(&rim), 2);
  // A closed circle: a periodic fit with no end constraints (kernel tolerance 1e-7 m).
  const tag_t circle = static_cast<tag_t>(fitter.ApproximateEdge(cylinder.edge("top circle"), 1e-7, status));
  ASSERT_NE(circle, 0u);
  EXPECT_EQ(status, 1);
  BCURVE_DATA* data = es0950(circle);
  ASSERT_NE(data, nullptr);
  EXPECT_DOUBLE_EQ(data->knots[data->order - 1], 0.0);
  EXPECT_DOUBLE_EQ(data->knots[data->num_poles], 1.0);
  ev0952(data);
  const auto rim_points = Points(circle, 50);
  // First and last samples must coincide much more closely than the fit tolerance, since a
  // periodic curve closes by construction.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(rim_points.front()[c], rim_points.back()[c], 1e-9);
  for (const auto& p : rim_points) {
    EXPECT_NEAR(std::hypot(p[0], p[1]), 5.0, 1e-4);  // part units
    EXPECT_NEAR(p[2], 10.0, 1e-4);
  }
  // A straight edge: exact through the analytic path when analytics are kept.
  fitter.SetPreserveAnalytics(true);
  const int edge = block.edge("top front");
  const tag_t exact = static_cast<tag_t>(fitter.ApproximateEdge(edge, 1e-7, status));
  ASSERT_NE(exact, 0u);
  VX_VECTOR_s ends[2];
  int curve = 0, cls = 0;
  VX_INTERVAL_s iv;
  logical sense = true;
  ASSERT_EQ(VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &iv, &sense), 0);
  const auto pts = Points(exact, 4);
  // Edge ends come from the kernel in metres, hence the factor 1000 to part units. For the
  // midpoint, half the sum times 1000 becomes the factor 500.
  EXPECT_NEAR(pts.front()[0], ends[0].x * 1000, 1e-9);
  EXPECT_NEAR(pts.back()[0], ends[1].x * 1000, 1e-9);
  EXPECT_NEAR(pts[2][1], (ends[0].y + ends[1].y) * 500, 1e-9);
  for (tag_t t : {circle, exact}) Free(t);
}

TEST_F(CurveFit, FitPointsAndUnsupportedInput) {
  LsqVxCurveFitter fitter(3, 3, 8, false, CurveFitParms::Method1);
  // owned keeps the points alive while points holds the raw pointers the fitter takes, so both
  // must last through the final call.
  std::vector<std::unique_ptr<Vorn::ModlMath::CurveFitPnt>> owned;
  std::vector<Vorn::ModlMath::CurveFitPnt*> points;
  EXPECT_EQ(fitter.ApproximateFitPnts(points, 1e-3), 0);
  for (int i = 0; i <= 10; ++i) {
    // The points lie on the parabola y = 0.1 x² with x as the parameter, which a cubic reproduces
    // exactly. That justifies the tight tolerance, and the last point is (10, 10).
    owned.push_back(std::make_unique<Vorn::ModlMath::CurveFitPnt>(std::vector<double>{i * 1.0, 0.1 * i * i, 0}));
    owned.back()->m_parameter = i;
    points.push_back(owned.back().get());
  }
  const tag_t made = static_cast<tag_t>(fitter.ApproximateFitPnts(points, 1e-6));
  ASSERT_NE(made, 0u);
  const auto pts = Points(made, 2);
  EXPECT_NEAR(pts.front()[0], 0.0, 1e-9);
  EXPECT_NEAR(pts.back()[1], 10.0, 1e-9);
  Free(made);
  // With a source B-spline the parameters are mapped onto its range; equal
  // end parameters leave no range to map: no curve.
  auto* source = new LsqVxCurveFitterSourceData();
  source->m_sourceCurve = new BSplineCurve(Cubic({0, 0, 0, 0, 1, 1, 1, 1}, -1, 4));
  fitter.SetSourceData(source);
  points.back()->m_parameter = points.front()->m_parameter;
  EXPECT_EQ(fitter.ApproximateFitPnts(points, 1e-6), 0);
  // The KFP fitter raises the same code for fit points and for a curve. The null pointer is cast
  // so that the call picks the AbsCurve overload.
  KfpVxCurveFitter kfp;
  EXPECT_EQ(RaisedCode([&] { kfp.ApproximateFitPnts(points, 1e-3); }), 4015001);
  EXPECT_EQ(RaisedCode([&] { kfp.ApproximateCurve(static_cast<Vorn::ModlMath::AbsCurve*>(nullptr), 1e-3); }),
            4015001);
}

}  // namespace

namespace {

TEST_F(CurveFit, BCurveDataKeepsACurveWithoutUnitScaling) {
  auto* stored = BCurveDataFactory::Create();
  ASSERT_NE(stored, nullptr);
  // A rational periodic cubic: seam continuity 2, three wrapped poles.
  std::vector<std::vector<double>> p;
  std::vector<double> w;
  for (int i = 0; i < 7; ++i) {
    p.push_back({std::cos(i * 0.9), std::sin(i * 0.9), 0.1 * i});
    w.push_back(1.0 + 0.1 * (i % 4));
  }
  // The weights already repeat through i % 4, but the poles do not. Both are copied so that the
  // last three match the first three as homogeneous points.
  for (int i = 0; i < 3; ++i) {
    p[static_cast<size_t>(4 + i)] = p[static_cast<size_t>(i)];
    w[static_cast<size_t>(4 + i)] = w[static_cast<size_t>(i)];
  }
  BSplineCurve curve(KnotVector(3, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}, 2), ControlPolygon(p, w));
  stored->SetBSplineCurve(&curve);
  // The dimension here is the number of poles, duplicates included: 7 poles plus order 4 make the
  // 11 knots.
  EXPECT_EQ(stored->GetDimension(), 7);
  EXPECT_EQ(stored->GetOrder(), 4);
  EXPECT_EQ(stored->GetNumberOfKnots(), 11);
  EXPECT_TRUE(stored->IsPeriodic());
  EXPECT_FALSE(stored->IsPolynomial());
  EXPECT_EQ(stored->GetNumberDuplicatedPoles(), 3);
  // The transient count is not in a part file: a reloaded object stays periodic.
  OM_set_int(stored, BCurveData::m_numberDuplicatedPolesAttId, 0);
  BSplineCurve* back = nullptr;
  stored->GetBSplineCurve(&back);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getKnotVector().getPeriodicity(), 2);
  // Knots and weights are compared for exact equality, since storing must neither scale nor
  // normalise them.
  EXPECT_EQ(back->getKnotVector().getKnots(), curve.getKnotVector().getKnots());
  EXPECT_EQ(back->getControlPolygon().getWeights(), w);
  ExpectSameCurve(curve, *back, 1.0, 1e-14);
  // Each curve handed out by GetBSplineCurve belongs to the caller.
  delete back;
  // Through a record and back.
  BCURVE_DATA* record = nullptr;
  stored->GetBCurveData(&record);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->periodic, 1);
  auto* copy = BCurveDataFactory::Create();
  copy->SetBCurveData(record);
  // The record is freed before the copy is read, so SetBCurveData has to have taken its own copy
  // of the knots and poles.
  ev0952(record);
  copy->GetBSplineCurve(&back);
  ASSERT_NE(back, nullptr);
  ExpectSameCurve(curve, *back, 1.0, 1e-14);
  delete back;
  // A null curve empties the object, which then reads as null.
  stored->SetBSplineCurve(nullptr);
  EXPECT_EQ(stored->GetDimension(), 0);
  EXPECT_EQ(stored->GetNumberOfKnots(), 0);
  // back still holds the address of the deleted curve, so the getter must overwrite it with null.
  // The same goes for record below.
  stored->GetBSplineCurve(&back);
  EXPECT_EQ(back, nullptr);
  stored->GetBCurveData(&record);
  EXPECT_EQ(record, nullptr);
  OM_delete_object(stored);
  OM_delete_object(copy);
}

}  // namespace

namespace {

TEST_F(CurveFit, SurfaceClosestPointsByTheCachedRefinerOrTheKernel) {
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(5, 10);
  int side = 0, top = 0;
  ASSERT_EQ(VX_FACE_ask_surf(cylinder.face("side"), &side), 0);
  ASSERT_EQ(VX_FACE_ask_surf(cylinder.face("top"), &top), 0);
  Vorn::ModlFacet::ObbSrfRefinementAdapter adapter;
  double u = 0.3, v = 0.004, distance = 0;
  Vorn::Math::Point3 closest;
  Vorn::Math::Vector3 normal;
  // Kernel units are metres: a point 8 mm from the axis of a 5 mm cylinder lies 3 mm from its
  // side, at half height.
  const VX_VECTOR_s outside{0.008, 0, 0.005};
  ASSERT_EQ(adapter.GetClosestPnt(outside, side, 1.0, u, v, distance, closest, normal), 0);
  EXPECT_NEAR(distance, 0.003, 1e-12);
  EXPECT_NEAR(closest.x, 0.005, 1e-12);
  EXPECT_NEAR(closest.z, 0.005, 1e-12);
  // Neither the sign nor the length of the normal is assumed: it is normalised here and only its
  // alignment with x is checked.
  EXPECT_NEAR(std::fabs(normal.x) / std::hypot(normal.x, normal.y, normal.z), 1.0, 1e-9);
  // A distance equal to the tolerance is not within it.
  const double found = distance;
  EXPECT_EQ(adapter.GetClosestPnt(outside, side, found, u, v, distance, closest, normal), -1);
  // Another surface rebuilds the cache.
  double pu = 0, pv = 0;
  const VX_VECTOR_s above{0.001, 0.002, 0.02};
  ASSERT_EQ(adapter.GetClosestPnt(above, top, 1.0, pu, pv, distance, closest, normal), 0);
  // The point is at z = 20 mm above a top face at z = 10 mm.
  EXPECT_NEAR(distance, 0.01, 1e-12);
  // Beyond a bounded sheet's parameter box the refiner finds no interior
  // foot: nothing without the backup, the nearest point of its face with it.
  const fixtures::KernelBody sheet = fixtures::make_bspline_sheet(10, 2);
  int patch = 0;
  ASSERT_EQ(VX_FACE_ask_surf(sheet.face("surface"), &patch), 0);
  const VX_VECTOR_s beyond{0.02, 0.005, 0.0};
  // The copy is taken from an adapter that last worked on the top face, so it too has to answer
  // for a different surface. The kernel backup is still off.
  Vorn::ModlFacet::ObbSrfRefinementAdapter copy(adapter);
  u = v = 0.5;
  EXPECT_EQ(copy.GetClosestPnt(beyond, patch, 1.0, u, v, distance, closest, normal), -1);
  // The successful query on the top face left nonzero values in closest and normal, so zeros here
  // show that a failed query clears its outputs.
  EXPECT_EQ(closest.x, 0.0);
  EXPECT_EQ(normal.z, 0.0);
  copy.SetUseKernvexBackup(true);
  ASSERT_EQ(copy.GetClosestPnt(beyond, patch, 1.0, u, v, distance, closest, normal), 0);
  // The query point lies at x = 20 mm, 10 mm past the sheet, so the backup moves x to the edge and
  // leaves y as it was.
  EXPECT_NEAR(closest.x, 0.01, 1e-9);  // on the sheet's edge x = 10 mm
  EXPECT_NEAR(closest.y, 0.005, 1e-6);
}

}  // namespace
