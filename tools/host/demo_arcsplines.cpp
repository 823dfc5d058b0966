// The host's job for arc splines: a spline lying on the top face of a
// 100 x 60 x 40 mm block approximated by an arc spline on its sample, and a
// tri-arc from end points and tangents.

#include "demo_arcsplines.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "arc_splines/arc_spline_approx.h"
#include "arc_splines/arc_spline_hermite.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace {

// Carries a failed step to runDemoArcSplines, which prints what and returns code as the job's
// result. The code must therefore never be 0, or a failure would read as success. Steps that have
// no code of their own throw 1.
struct ArcFailure {
  std::string what;
  int code;
};

void must(const std::string& what, int code) {
  if (code != 0) throw ArcFailure{what, code};
}

// Looks up one symbol by its plain name and casts it to the function type F. The cast checks
// nothing: F comes from the header this program was built with, so the header and the loaded
// library have to agree on the signature.
template <class F>
F* exported(void* library, const char* name) {
  void* found = dlsym(library, name);
  if (!found) throw ArcFailure{std::string("the library exports no ") + name, 1};
  return reinterpret_cast<F*>(found);
}
// One name supplies both the type, through decltype, and the text given to dlsym, so the two
// cannot drift apart.
#define ARC_FN(library, fn) exported<decltype(fn)>(library, #fn)

// The entry points the job calls, all resolved when the object is built. A missing export thus
// throws before any part or geometry exists. The pointers hold only while the library stays
// loaded.
struct ArcApi {
  decltype(&ARC_SPLINE_approx_curve_by_arc_spline_3d) approx;
  decltype(&ARC_SPLINE_free_seg_chain_3d) free3;
  decltype(&ARC_SPLINE_free_seg_chain_2d) free2;
  decltype(&ARC_SPLINE_ask_ith_seg_3d_data) data3;
  decltype(&ARC_SPLINE_ask_dist_pt_to_seg_chain_3d) dist;
  decltype(&ARC_SPLINE_cre_tri_arc_2d) triArc;
  explicit ArcApi(void* l)
      : approx(ARC_FN(l, ARC_SPLINE_approx_curve_by_arc_spline_3d)),
        free3(ARC_FN(l, ARC_SPLINE_free_seg_chain_3d)),
        free2(ARC_FN(l, ARC_SPLINE_free_seg_chain_2d)),
        data3(ARC_FN(l, ARC_SPLINE_ask_ith_seg_3d_data)),
        dist(ARC_FN(l, ARC_SPLINE_ask_dist_pt_to_seg_chain_3d)),
        triArc(ARC_FN(l, ARC_SPLINE_cre_tri_arc_2d)) {}
};

// "arc r 8.1 l 10.2" or "straight l 12.3" for each segment of a 2D chain;
// the zero-length straights of the alternating form are counted apart.
std::string segments2d(const ARC_SPLINE_seg_chain_2d_s* c) {
  std::string out;
  int zero = 0;
  for (int k = 0; k < c->slot_count; ++k) {
    const ARC_SPLINE_1_seg_2d_s* s = c->segs[k];
    if (!s) continue;
    // Type 0 keeps a length in radius_or_length and type 1 a radius, so this length test has to
    // look at the type first.
    if (s->type == 0 && s->radius_or_length < 1e-9) {
      ++zero;
      continue;
    }
    char text[64];
    // An arc's length is its radius times the swept angle, with the angles in degrees: radius 10
    // from 0 to 90 gives 10 * 90 * pi / 180, printed as 15.7. The fabs lets an arc run either way
    // round.
    if (s->type == 1)
      std::snprintf(text, sizeof text, "arc r %.3g l %.3g", s->radius_or_length,
                    s->radius_or_length * std::fabs(s->end_angle - s->start_angle) * M_PI / 180);
    else
      std::snprintf(text, sizeof text, "straight l %.3g", s->radius_or_length);
    out += (out.empty() ? "" : ", ") + std::string(text);
  }
  if (zero) out += " (and " + std::to_string(zero) + " zero-length straights)";
  return out;
}

std::string approximation(const ArcApi& api, double toKernel) {
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int body = 0;
  // The kernel takes its own length unit, so the millimetre sizes are scaled here; with a factor
  // of 0.001 the 100 becomes 0.1. The spline's poles below stay in part units and are not scaled.
  must("kernel block", VX_BODY_create_solid_block(100 * toKernel, 60 * toKernel, 40 * toKernel, &basis, &body));
  // A cubic spline in the plane of the top face, z = 40 mm.
  const double p[][2] = {{10, 10}, {30, 55}, {55, 5}, {75, 50}, {90, 20}};
  // Order 4 with 5 poles needs 9 knots. Four equal knots at each end make the curve start at the
  // first pole and end at the last, and the single 0.5 inside splits it into two cubic spans.
  const double k[] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  auto* knots = static_cast<double*>(SM_alloc(sizeof k));
  // Five poles of four numbers each: x, y, z and a weight. Pole 1 fills entries 4 to 7 with 30,
  // 55, 40, 1; weights of 1 throughout leave the curve non-rational.
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 20));
  for (int i = 0; i < 9; ++i) knots[i] = k[i];
  for (int i = 0; i < 5; ++i) poles[4 * i] = p[i][0], poles[4 * i + 1] = p[i][1], poles[4 * i + 2] = 40, poles[4 * i + 3] = 1;
  BCURVE_DATA* data = BCEV_from_nurb(4, 5, knots, poles);
  tag_t spline = data ? BC_generate_eid(nullptr, data, 0) : 0;
  ev0952(data);
  if (!spline) throw ArcFailure{"the spline on the top face", 1};

  // The plane of the 2D chain: its normal is z and its origin is the spline's first pole, so the
  // plane lies at z = 40, where all the poles are.
  Vorn::Math::Vector3 x{1, 0, 0}, normal{0, 0, 1};
  Vorn::Math::Point3 origin{10, 10, 40};
  // Distance and angle tolerances, their derived entries, and the fit
  // tolerance of the hull and gulf search.
  const double tols[6] = {0.0254, 0.5, 101.6, 0.127, 0.05, 0.0254};
  ARC_SPLINE_seg_chain_3d_s* chain = nullptr;
  int fitFlag = 0;
  // Success is judged by the chain pointer alone, which is why it starts as null.
  api.approx(spline, &x, &normal, &origin, 0, 0, 0.25, 1.0, 0.0, tols, 0, &fitFlag, &chain);
  if (!chain) throw ArcFailure{"the approximation of the spline", 1};
  std::string segs = segments2d(chain->seg_chain_2d);
  // Largest distance of the spline's points from the arc spline.
  OZ_CURVE_struct_s* rec = evcrvu(spline);
  double limits[2], worst = 0;
  evcrvp(rec, limits);
  // Takes 201 points at equal parameter steps, both ends included: i = 0 gives limits[0] and i =
  // 200 gives limits[1]. The result is the largest distance at these samples, so a peak between
  // two of them can be slightly higher.
  for (int i = 0; i <= 200; ++i) {
    double q[3], foot[3], g, l;
    int seg, where, st;
    evcrve(rec, 0, limits[0] + (limits[1] - limits[0]) * i / 200, q);
    worst = std::fmax(worst, api.dist(chain, q, nullptr, foot, &seg, &g, &l, &where, &st));
  }
  evcrvf(rec);
  int arcs = 0, straights = 0;
  // Uses the same 1e-9 limit as segments2d, so that the counts agree with the segments listed.
  for (int k = 0; k < chain->seg_chain_2d->slot_count; ++k)
    if (const ARC_SPLINE_1_seg_2d_s* s = chain->seg_chain_2d->segs[k]; s && (s->type == 1 || s->radius_or_length >= 1e-9))
      ++(s->type == 1 ? arcs : straights);
  // The summary first, then the segments in chain order on a line of their own.
  char head[192];
  std::snprintf(head, sizeof head,
                "arc splines: a spline on the block's top face, approximated at a 0.25 mm tolerance: %d arcs and %d "
                "straights; largest deviation %.3f mm, curve tag %u\n    segments: ",
                arcs, straights, worst, chain->curve_tag);
  // The text must be complete before the chain, the spline and the block go, because the curve tag
  // and the segments are read from the chain.
  std::string line = head + segs;
  api.free3(&chain);
  EVM_free_wb_curve(&spline);
  VX_ENTITY_delete(1, &body);
  return line;
}

std::string triArc(const ArcApi& api) {
  // Both tangents are unit vectors; the second, at -40 degrees, is about (0.766, -0.643), so the
  // path leaves along x and arrives heading down.
  const double p0[2] = {0, 0}, t0[2] = {1, 0}, p1[2] = {10, 6}, t1[2] = {std::cos(-40 * M_PI / 180), std::sin(-40 * M_PI / 180)};
  const double tols[5] = {0.0254, 0.05, 15, 1, 0.0254}, rmin = 0.1;
  int convex = 0, s0 = 0, s1 = 0, created = 0, flag = 0, flags[3], st = 0;
  char side = 'n';
  double r0[2], r1[2];
  ARC_SPLINE_seg_chain_2d_s* c = nullptr;
  api.triArc(p0, t0, p1, t1, 2.0, 2.0, tols, &rmin, &convex, &side, r0, r1, &s0, &s1, &created, &flag, flags, &c, &st);
  // Both the created flag and the chain have to be there. A status of 0 is replaced by 1 so that
  // the failure keeps a nonzero code.
  if (!created || !c) throw ArcFailure{"the tri-arc", st ? st : 1};
  const std::string line = "  tri-arc from (0, 0) along x to (10, 6) along -40 degrees, radii 2: " +
                           std::string(convex ? "convex" : "S-shaped") + ", " + segments2d(c);
  api.free2(&c);
  return line;
}

void job(void* library) {
  const ArcApi api(library);
  tag_t part = 0;
  must("creating the part", PART_create("brenfold arc splines", PART_units_millimetres, &part));
  must("making the part the work part", CONTEXT_set_work_part(part));
  must("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  double toPart = 0, toKernel = 0;
  must("part unit factors", PART_ask_kv_scale_factors(part, &toPart, &toKernel));
  const std::string first = approximation(api, toKernel);
  // The tri-arc is computed while the arguments are evaluated, so if it throws, neither line is
  // printed.
  std::printf("%s\n%s\n", first.c_str(), triArc(api).c_str());
  // The temporary curves the job logged go as an update would take them.
  UPDATE_do_delete_no_update();
}

}  // namespace

int runDemoArcSplines(void* library) {
  try {
    job(library);
    return 0;
  } catch (const ArcFailure& f) {
    std::fprintf(stderr, "brenfold_host: failed: %s, code %d\n", f.what.c_str(), f.code);
    return f.code;
  } catch (const Vorn::Error::Exception& e) {
    e.endHandling();
    std::fprintf(stderr, "brenfold_host: the arc spline job raised code %d: %s\n", e.askCode(), e.what());
    // An exception whose own code is 0 still has to return a failure, hence the 1.
    return e.askCode() ? e.askCode() : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brenfold_host: the arc spline job failed: %s\n", e.what());
    return 1;
  }
}
