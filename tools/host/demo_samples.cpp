// The host's job for discrete curve samples: the edges of a block and a
// spline feature's curve sampled (slot counts, closure, break codes), a
// B-curve fitted back through the spline's sample (largest deviation, pole
// count) and a curve with a C0 knot cleaned (its knots before and after).

#include "demo_samples.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "curves/spline/bcurve_feature.h"
#include "document/es.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_clean.h"
#include "curve_samples/optcrv_fit.h"
#include "curve_samples/optcrv_knots.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_tols.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/entity.h"
#include "shapes/bcurve_general.h"
#include "vxengine/vx.h"
#include "host_support.h"

namespace {

using SampleFailure = host::StepFailure;

void must(const std::string& what, int code) {
  if (code != 0) throw SampleFailure{what, code};
}

template <class F>
F* exported(void* library, const char* name) {
  void* found = dlsym(library, name);
  if (!found) throw SampleFailure{std::string("the library exports no ") + name, 1};
  return reinterpret_cast<F*>(found);
}
// The name serves twice: decltype takes the signature from the header without linking to the
// function, and #fn is the text looked up. The lookup therefore needs the function to be exported
// under its plain, unmangled name.
#define LIBRARY_FN(library, fn) exported<decltype(fn)>(library, #fn)

// Break codes as runs: "0 2x21 0".
std::string codes(const curvsamp_s* s) {
  std::string out;
  // The range includes last, and each pass jumps past the whole run. Codes 0, 2, 2, 2, 0 give "0,
  // 2 x3, 0".
  for (int i = s->first; i <= s->last;) {
    int j = i;
    while (j + 1 <= s->last && s->breaks[j + 1] == s->breaks[i]) ++j;
    char run[32];
    if (j > i)
      std::snprintf(run, sizeof run, "%d x%d", s->breaks[i], j - i + 1);
    else
      std::snprintf(run, sizeof run, "%d", s->breaks[i]);
    out += (out.empty() ? "" : ", ") + std::string(run);
    i = j + 1;
  }
  return out;
}

double distance(const double a[3], const Vorn::Math::Point3& b) {
  return std::sqrt((a[0] - b.x) * (a[0] - b.x) + (a[1] - b.y) * (a[1] - b.y) + (a[2] - b.z) * (a[2] - b.z));
}

struct Api {
  decltype(&OPTCRV_ask_tols) tols;
  decltype(&OPTCRV_ask_discrete_curv_with_post_process) sample;
  decltype(&OPTCRV_curvsamp_is_periodic) periodic;
  decltype(&OPTCRV_curvsamp_free) free;
  decltype(&OPTCRV_curvsamp_fit_bcurve) fit;
  decltype(&OPTCRV_count_c0_and_c1_knots) c0;
  decltype(&OPTCRV_clean_curve2) clean;
  decltype(&BCURVE_init_method) splineMethod;
  decltype(&BCURVE_create_frec) splineFeature;
  // All the functions are looked up at once, so a missing export ends the job before it has
  // created a part.
  explicit Api(void* l)
      : tols(LIBRARY_FN(l, OPTCRV_ask_tols)),
        sample(LIBRARY_FN(l, OPTCRV_ask_discrete_curv_with_post_process)),
        periodic(LIBRARY_FN(l, OPTCRV_curvsamp_is_periodic)),
        free(LIBRARY_FN(l, OPTCRV_curvsamp_free)),
        fit(LIBRARY_FN(l, OPTCRV_curvsamp_fit_bcurve)),
        c0(LIBRARY_FN(l, OPTCRV_count_c0_and_c1_knots)),
        clean(LIBRARY_FN(l, OPTCRV_clean_curve2)),
        splineMethod(LIBRARY_FN(l, BCURVE_init_method)),
        splineFeature(LIBRARY_FN(l, BCURVE_create_frec)) {}
};

// The sample of a curve entity (its record kept for the sample's life).
struct Sampled {
  const Api& api;
  OZ_CURVE_struct_s* curve = nullptr;
  curvsamp_s* s = nullptr;
  Sampled(const Api& a, tag_t tag, const double* tols) : api(a), curve(evcrvu(tag)) {
    if (!curve) throw SampleFailure{"the curve of a sampled entity", 1};
    api.sample(curve, 0, 1, 1, 1, 1, tols, &s);
    if (!s) throw SampleFailure{"sampling a curve", 1};
  }
  ~Sampled() {
    // The sample goes first and the curve record after it, because the record has to outlive the
    // sample.
    api.free(s, 0);
    evcrvf(curve);
  }
  // A copy would release the same sample and record a second time.
  Sampled(const Sampled&) = delete;
  Sampled& operator=(const Sampled&) = delete;
  // Closure is judged with the object's own pair of tolerances, not with those given to the
  // constructor.
  bool closed() const { return api.periodic(s, 0, tolerances) != 0; }
  double tolerances[2] = {0.01, 0.5};
};

std::string edges(const Api& api, const double* tols, double toKernel) {
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int body = 0, n = 0, *list = nullptr;
  must("kernel block", VX_BODY_create_solid_block(100 * toKernel, 60 * toKernel, 40 * toKernel, &basis, &body));
  must("edges of the block", VX_BODY_ask_edges(body, &n, &list));
  // Keyed by length rounded to whole millimetres. The block's 12 edges fall into three groups of
  // four, and within a group the last edge's slot count replaces the earlier ones.
  std::map<long, int> slotsByLength;
  int closed = 0;
  std::string firstCodes;
  for (int i = 0; i < n; ++i) {
    tag_t curve = 0;
    must("curve of a block edge", kfp_kv_edge(list[i], tols, &curve));
    {
      // The inner scope makes the destructor release the sample and the record before the curve
      // itself is freed below.
      Sampled e(api, curve, tols);
      double length = 0;
      // Sums the chords between neighbouring points, stopping one short of last because each step
      // reads k + 1. Passing the address of x relies on x, y and z lying next to each other.
      for (int k = e.s->first; k < e.s->last; ++k)
        length += distance(&e.s->points[k].x, e.s->points[k + 1]);
      slotsByLength[std::lround(length)] = e.s->last + 1;
      closed += e.closed() ? 1 : 0;
      if (firstCodes.empty()) firstCodes = codes(e.s);
    }
    EVM_free_wb_curve(&curve);
  }
  VX_MEMORY_free(list);
  std::string counts;
  // Walks the map backwards so that the longest edges are listed first: 100, 60, then 40 mm.
  for (auto it = slotsByLength.rbegin(); it != slotsByLength.rend(); ++it)
    counts += (counts.empty() ? "" : ", ") + std::to_string(it->first) + " mm " + std::to_string(it->second);
  return "the " + std::to_string(n) + " edges of a 100 x 60 x 40 mm block, slots " + counts + ", " + std::to_string(closed) + " closed, codes " +
         firstCodes;
}

// A spline feature through the points; its curve.
tag_t splineFeature(const Api& api, tag_t part, const std::vector<std::vector<double>>& at) {
  std::vector<tag_t> points;
  for (const auto& p : at) {
    tag_t point = 0;
    must("a defining point of the spline", ES_create_point(p.data(), &point));
    points.push_back(point);
  }
  const tag_t spline = BCURVE_create_general(part, 1, static_cast<int>(points.size()), points.data(), nullptr,
                                             nullptr, false);
  if (spline == 0) throw SampleFailure{"the smart spline", 1};
  tag_t eid = 0;
  int error = 0;
  // The feature is built on the spline, and failure is reported through error. The caller gets the
  // spline's tag, as that is the curve to be sampled, not the one returned in eid.
  api.splineFeature(spline, &eid, &error);
  must("the spline feature", error);
  return spline;
}

void job(void* library) {
  const Api api(library);
  tag_t part = 0;
  must("creating the part", PART_create("brenfold curve samples", PART_units_millimetres, &part));
  must("making the part the work part", CONTEXT_set_work_part(part));
  must("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  double toPart = 0, toKernel = 0;
  must("part unit factors", PART_ask_kv_scale_factors(part, &toPart, &toKernel));
  double tols[5] = {0.01, 0.5};
  api.tols(5, tols);
  // Runs before the first spline feature is created.
  api.splineMethod();

  const std::string edgeLine = edges(api, tols, toKernel);

  const tag_t open = splineFeature(api, part, {{0, 0, 0}, {20, 15, 0}, {40, -5, 5}, {60, 10, 0}, {80, 0, 0}});
  // The last point repeats the first, so five points describe four corners and the way back.
  const tag_t loop = splineFeature(api, part, {{0, 0, 0}, {30, 0, 0}, {30, 20, 0}, {0, 20, 0}, {0, 0, 0}});
  // Declared outside the block below because the fit and the deviation loop still need this
  // sample; the loop's sample is released as soon as it is printed.
  Sampled s(api, open, tols);
  {
    Sampled l(api, loop, tols);
    std::printf("curve samples:\n  %s\n  spline feature through 5 points: %d slots, %s, codes %s\n  spline feature "
                "through 4 points and back: %d slots, %s, codes %s\n",
                edgeLine.c_str(), s.s->last + 1, s.closed() ? "closed" : "open", codes(s.s).c_str(), l.s->last + 1,
                l.closed() ? "closed" : "open", codes(l.s).c_str());
  }

  // A cubic fitted back through the open spline's sample.
  tag_t fitted = 0;
  api.fit(s.s, tols, 3, &fitted);
  if (fitted == 0) throw SampleFailure{"the fit through the sample", 1};
  OZ_CURVE_struct_s* f = evcrvu(fitted);
  double worst = 0;
  for (int i = s.s->first; i <= s.s->last; ++i) {
    // The deviation is measured from each sample point to the nearest point on the fitted curve,
    // so differences in parameter do not count, and nothing is measured between the sample points.
    double t = 0, q[3];
    EVC_ask_closest_point(f, &s.s->points[i].x, 0, &t, q);
    worst = std::fmax(worst, distance(q, s.s->points[i]));
  }
  // The data is read as a B-curve only when the type says so, otherwise the count is 0. It must be
  // read before the record is released on the next line.
  const int poles = f->type == OZ_CURVE_BCURVE ? static_cast<const BCURVE_DATA*>(f->data)->num_poles : 0;
  evcrvf(f);
  EVM_free_wb_curve(&fitted);
  char fitLine[160];
  std::snprintf(fitLine, sizeof fitLine,
                "  B-curve fitted back through the first spline's sample: largest deviation %.2g mm, %d poles", worst,
                poles);

  // A cubic with a triple knot between collinear poles: a C0 knot where it is smooth.
  const double k[] = {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1};
  // Seven poles and order 4 need 7 + 4 = 11 knots. The triple knot at 0.5 puts the curve through
  // the fourth pole, (30, 15, 0). Its neighbours lie 10 mm to either side on one line and both
  // spans are 0.5 long, so the slope is the same on both sides, 3 * 10 / 0.5 = 60 along x.
  const double p[][3] = {{0, 0, 0}, {10, 10, 0}, {20, 15, 0}, {30, 15, 0}, {40, 15, 0}, {50, 10, 0}, {60, 0, 0}};
  auto* knots = static_cast<double*>(SM_alloc(sizeof k));
  // Four doubles for each of the 7 poles: x, y, z and a weight. All weights are 1, so the curve is
  // not rational.
  auto* poles4 = static_cast<double*>(SM_alloc(sizeof(double) * 28));
  for (int i = 0; i < 11; ++i) knots[i] = k[i];
  for (int i = 0; i < 7; ++i) {
    for (int c = 0; c < 3; ++c) poles4[4 * i + c] = p[i][c];
    poles4[4 * i + 3] = 1;
  }
  BCURVE_DATA* data = BCEV_from_nurb(4, 7, knots, poles4);
  // If the curve data could not be made, the tag stays 0, so both failures end in the one test
  // below.
  tag_t kinked = data ? BC_generate_eid(nullptr, data, 0) : 0;
  ev0952(data);
  if (kinked == 0) throw SampleFailure{"the curve with a C0 knot", 1};
  const int before = api.c0(kinked, 0);
  const double clean_tols[2] = {0.01, 0.5};
  api.clean(kinked, 0, clean_tols);
  // Counts on the same tag as before the cleaning, so the two numbers compare one entity before
  // and after.
  const int after = api.c0(kinked, 0);
  EVM_free_wb_curve(&kinked);
  std::printf("%s\n  a curve with a C0 knot where it is smooth cleaned: C0 knots %d before, %d after\n",
              fitLine, before, after);
}

}  // namespace

int runDemoCurveSamples(void* library) {
  // The job returns nothing and signals failure by throwing; the code handed back here comes from
  // runJob.
  return host::runJob("curve sample", [&] { job(library); });
}
