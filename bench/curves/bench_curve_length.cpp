// Cost of trimming a curve to a length: the curve length service on a spline
// of the part (a copy of the chain cut at the arc length asked for) against
// the plain kernel computation (the parameter at the arc length, then a
// copy of the B-curve cut there).

#include <benchmark/benchmark.h>

#include <GCPnts_AbscissaPoint.hxx>
#include <Geom_BSplineCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <vector>

#include "cubic_bench_support.h"
#include "curves/derived/length/curve_length.h"
#include "docshape/section.h"
#include "docutil/curve_entity.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "reckon/bcurve.h"

namespace {

using cubic_bench::kPoles;
// The share of its length kept.
constexpr double kKept = 0.6;

// A millimetre work part with the cubic as a spline entity in a section;
// what the benchmark made goes with it.
struct Part {
  tag_t part = 0, spline = 0;
  Vorn::SC_section* section = nullptr;
  EXP_expression_t* total = nullptr;
  Part() {
    PART_create("bench", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    spline = cubic_bench::SplineEntity();
    section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    SC_section_add_input(section, spline);
  }
  ~Part() {
    UPDATE_log_entity_to_delete(spline);
    UPDATE_log_entity_to_delete(section->GetTag());
    if (total) UPDATE_log_object_to_delete(total);
    UPDATE_do_delete_no_update();
  }
};

void CurveLengthTrim_service(benchmark::State& state) {
  Part p;
  CURVELENGTH_s d{};
  d.section = p.section->GetTag();
  d.extension_method = CURVELENGTH_total;
  d.extension_side = CURVELENGTH_side_end;
  d.distance_tol = 0.01;
  // The total: 60% of the cubic's length (96.28 mm).
  EXP_create_system_exp(p.part, "57.768", &p.total);
  d.total_length = p.total;
  for (auto _ : state) {
    int n = 0;
    tag_t* out = nullptr;
    benchmark::DoNotOptimize(CURVELENGTH_trim_at_curve_length(&d, &n, &out));
    for (int i = 0; i < n; ++i)
      if (out[i]) UPDATE_log_entity_to_delete(out[i]);
    SM_free(out);
    UPDATE_do_delete_no_update();
  }
}
BENCHMARK(CurveLengthTrim_service)->Unit(benchmark::kMicrosecond);

// The same cut on the kernel's B-curve: its length, the parameter at the
// share kept, and a copy segmented there. The poles are read through
// memory the optimiser cannot see into.
void CurveLengthTrim_kernel(benchmark::State& state) {
  std::vector<double> poles(&kPoles[0][0], &kPoles[0][0] + 12);
  for (auto _ : state) {
    benchmark::DoNotOptimize(poles.data());
    benchmark::DoNotOptimize(cubic_bench::KernelArcLengthCut(poles, kKept));
  }
}
BENCHMARK(CurveLengthTrim_kernel)->Unit(benchmark::kMicrosecond);

}  // namespace
