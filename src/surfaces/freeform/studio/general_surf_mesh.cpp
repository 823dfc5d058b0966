// The studio surface's curve mesh from trial sweeps: the section strings
// swept along the guides, the swept sheets cut into primary (section-like)
// and cross (guide-like) curves, boundary curves rebuilt with end
// continuity, and the curves made entities of a curve-mesh input record.
// Parameters of every curve and sheet run over [0, 1].

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "docshape/skin_engines.h"
#include "docshape/skin_split_sweep.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/curve_entity.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/owned.h"
#include "foundry/referenced.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_loops.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bsurface_ops.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"
#include "surfaces/freeform/freeform_codes.h"
#include "surfaces/freeform/skin_internal.h"
#include "surfaces/freeform/studio/studio.h"
#include "surfaces/freeform/studio/studio_internal.h"
#include "visual/display.h"
#include "vxengine/vx_owners.h"
#include "vorn/GENERAL_SURF_parms.h"
#include "surfaces/freeform/studio/general_surf_mesh_internal.h"

namespace general_surf {
namespace sweeps {
namespace mesh_steps {

// Translates the sweep engine's status into this module's error codes. Statuses 0, 10 and 20 all
// count as success, and a status without a case of its own becomes kUnsupported, so a caller only
// has to test for nonzero.
int MapSweepStatus(int status) {
  switch (status) {
    case 0: case 10: case 20: return 0;
    case 1: case 3: case 12: case 16: return kOpenEnd;
    case 4: return 670941;
    case 6: return 670939;
    case 7: return 670940;
    case 9: return kNoFoot;
    case 11: return kSectionSplit;
    case 21: return freeform_codes::kNoBody;
    default: return kUnsupported;
  }
}

// Reads back the session-wide version that GENERAL_SURF_get_smesh_data sets on entry. Split and
// AddCurve branch on it, so they depend on that call having come first.
int Version() { return GENSURF_ask_algorithm_version(); }

// The curve's knots mapped onto [0, 1].
BCURVE_DATA* Unit(BCURVE_DATA* c) {
  // Works in place and hands back the same pointer, so it can wrap a call that returns a new curve
  // or null.
  if (!c) return nullptr;
  // The curve's domain runs from knots[order - 1] to knots[num_poles]. All num_poles + order knots
  // are mapped, so knots outside the domain land outside [0, 1]. With a domain of 2 to 6, a knot
  // at 3 becomes 0.25. A domain of zero length is left alone to avoid dividing by zero.
  const double lo = c->knots[c->order - 1], hi = c->knots[c->num_poles];
  if (hi - lo > 0 && (lo != 0.0 || hi != 1.0))
    for (int i = 0; i < c->num_poles + c->order; ++i) c->knots[i] = (c->knots[i] - lo) / (hi - lo);
  return c;
}

BCURVE_DATA* Copy(const BCURVE_DATA* c) { return c ? BCEV_copy(c) : nullptr; }

// The cut piece is a new curve with its own [0, 1], so a parameter of the source curve must be
// remapped before it is used on the piece, as TrimByRange does.
BCURVE_DATA* Piece(const BCURVE_DATA* c, double lo, double hi) { return Unit(em0941(c, lo, hi)); }

// Direction 1 with t along the guide gives a section-like curve, which becomes a primary.
// Direction 2 with t along the section gives a guide-like curve, which becomes a cross.
BCURVE_DATA* Iso(const BSURF_DATA* s, int direction, double t) { return Unit(em0918(s, direction, t)); }

// Split at t by the version's splitter, both pieces on [0, 1].
bool Split(const BCURVE_DATA* c, double t, BC& first, BC& second) {
  // Both results go to their owners before the outcome is tested, so a piece produced by a split
  // that half failed is still freed.
  BCURVE_DATA *a = nullptr, *b = nullptr;
  const int failed = Version() >= 60 ? em0940_b(c, t, &a, &b) : em0940(c, t, &a, &b);
  first.reset(Unit(a));
  second.reset(Unit(b));
  return failed == 0 && a && b;
}

void At(const BCURVE_DATA* c, double t, double out[3]) { BCEV_evaluate(c, 0, t, out); }

// A closed string (a periodic record, or ends that meet).
bool Periodic(const BCURVE_DATA* c) {
  // Null counts as open. The end test evaluates at 0 and 1, so the curve must already be on the
  // unit range.
  if (!c) return false;
  if (c->periodic) return true;
  double a[3], b[3];
  At(c, 0.0, a);
  At(c, 1.0, b);
  return Vorn::Math::distance(a, b) < EQ_ask_length_tolerance();
}

int Poles(const BCURVE_DATA* c) { return c ? c->num_poles : 0; }

// Elements 0 and 1 are the section's range pair, 2 and 3 the guide's. A missing or null expression
// falls back to 0 for the lower value and 2 for the upper, the pair that makes TrimByRange keep
// the whole curve.
double RangeValue(const P* p, int i) {
  auto* exp = i < OM_vask_array_length(p, P::rangeAttId)
                  ? Vorn::OM::AskPointerElemAs<EXP_expression_t>(p, P::rangeAttId, i)
                  : nullptr;
  return exp ? EXP_ask_value_of_exp(exp) : (i % 2 ? 2.0 : 0.0);
}

// Cuts the curve to its range pair at crossing x (x follows the cut).
void TrimByRange(BC& c, double& x, double a, double b) {
  // The lower value a scales the part before the crossing, and b - 1 scales the part after it.
  // With x = 0.4, a = 0.5 and b = 1.5, lo is 0.2 and hi is 0.5 * 0.6 + 0.4 = 0.7. The defaults a =
  // 0 and b = 2 give 0 and 1.
  const double lo = x * a, hi = (b - 1) * (1 - x) + x;
  // Cuts only when an end moves by more than kEps and the interval is not empty. Otherwise the
  // curve and x both stay as they were.
  if ((lo > kEps || hi < 1 - kEps) && lo < hi) {
    if (BCURVE_DATA* piece = Piece(c.get(), lo, hi)) {
      c.reset(piece);
      // Restates the crossing on the piece's own [0, 1]: with lo = 0.2 and hi = 0.7, x = 0.4
      // becomes 0.2 / 0.5 = 0.4. A lower value of 1 puts lo at the crossing itself, so x becomes
      // 0.
      x = (x - lo) / (hi - lo);
    }
  }
}

// Where the guide at position p meets the section: q on the section.
int GuideCrossing(const BCURVE_DATA* guide, const BCURVE_DATA* section, double p, double touch_tolerance, Crossing* out) {
  // A section at the very end of an open guide is refused. On a closed guide the end is also the
  // start, so the position wraps to 0, and out->p then holds 0 as well.
  if (p > 1 - kEps) {
    if (!Periodic(guide)) return kOpenEnd;
    p = 0;
  }
  int status = 0;
  return Foot(guide, section, p, touch_tolerance, out, &status);
}

// The closest point on the section to the guide at p: q, and the touch.
int Foot(const BCURVE_DATA* guide, const BCURVE_DATA* section, double p, double touch_tolerance, Crossing* out,
         int* status) {
  double g[3], result[7], foot[3];
  At(guide, p, g);
  OZ_CURVE_struct_s* s = ev09p1(const_cast<BCURVE_DATA*>(section));
  // The search starts from the parameter em015c reports, or from the middle of the section when
  // that call fails.
  double start = 0.5, q = 0;
  if (em015c(s, g, result) == 0) start = result[0];
  const int failed = em015a(s, g, start, &q, foot, nullptr, status);
  ev0951(s);
  // Only statuses 1 and 2 are accepted as a foot. On any other outcome *out is left untouched, so
  // a caller must test the return code before reading it.
  if (failed || (*status != 1 && *status != 2)) return kNoFoot;
  out->p = p;
  out->q = std::clamp(q, 0.0, 1.0);
  // A gap equal to the tolerance or larger is not a touch, yet the foot is still returned. The
  // caller then has to work with a guide that misses the section.
  out->touch = Vorn::Math::distance(g, foot) < touch_tolerance;
  return 0;
}

tag_t CurveEntity(const BCURVE_DATA* c) { return c ? k0990c(c) : 0; }

// One-curve strings, the array freed by its record's free.
PROFILE_CURVES* StringList(const std::vector<std::pair<tag_t, int>>& strings, int extra) {
  // Zeroed allocation leaves the extra trailing records empty, with num_curves 0. Each string gets
  // its own tag array because skin_free_profile_curves later releases the list together with what
  // it holds.
  auto* list = static_cast<PROFILE_CURVES*>(SM_calloc(strings.size() + static_cast<size_t>(extra), sizeof(PROFILE_CURVES)));
  for (size_t i = 0; i < strings.size(); ++i) {
    list[i].num_curves = 1;
    list[i].curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
    list[i].curves[0] = strings[i].first;
    list[i].direction = strings[i].second;
  }
  return list;
}

void ReplaceGuides(SKIN_IN* in, const std::vector<std::pair<tag_t, int>>& strings) {
  // The old strings are freed before the new list takes their place, so nothing may still point
  // into in->guides. The alignment settings go back to plain values because they described the
  // strings just replaced.
  skin_free_profile_curves(in->guides, in->num_guides);
  in->guides = StringList(strings, 0);
  in->num_guides = static_cast<int>(strings.size());
  in->alignment = 1;
  in->num_align_points = 0;
  in->fit = 1;
}

void ReplaceSections(SKIN_IN* in, const std::vector<std::pair<tag_t, int>>& strings) {
  skin_free_profile_curves(in->sections, in->num_sections);
  in->sections = StringList(strings, 0);
  in->num_sections = static_cast<int>(strings.size());
  in->alignment = 1;
  in->num_align_points = 0;
  in->fit = 1;
}

// Sweeps the input's current strings.
int Sweep(SKIN_IN* in, std::vector<BS>& sheets) {
  // The work record lives only for this call, so each sweep processes the strings that the input
  // holds at that moment. Any Replace call must therefore come before it.
  Vorn::Owned<SKIN_WORK, free_skin_work> work;
  int status = 0;
  k43skin_process_input(in, work.out(), &status);
  if (status) return MapSweepStatus(status);
  int n = 0;
  BSURF_DATA** made = nullptr;
  k43skin_surf(work.get(), &n, &made, &status);
  // Sheets are adopted before the status is looked at, so those made by a failing sweep are freed
  // by the caller's vector. SM_free then releases only the array that carried them.
  for (int i = 0; i < n; ++i) sheets.emplace_back(made[i]);
  SM_free(made);
  return MapSweepStatus(status);
}

// Both halves of the guides swept from the section outwards, the first
// turned to run from the guides' start to the section: sheets S0, S1.
int SweepHalves(SKIN_IN* in, Temporaries& temps, const std::vector<const BCURVE_DATA*>& firsts,
                const std::vector<const BCURVE_DATA*>& seconds, std::vector<BS>& sheets) {
  for (int half = 0; half < 2; ++half) {
    // temps belongs to the caller, so the curve entities outlive both sweeps and are queued for
    // deletion only when the caller's scope ends.
    std::vector<std::pair<tag_t, int>> strings;
    for (const BCURVE_DATA* c : half == 0 ? firsts : seconds) {
      const tag_t e = temps.add(CurveEntity(c));
      if (!e) return kOpenEnd;
      // Direction -1 makes the first half start at the section and run back towards the guides'
      // start, so both sweeps leave from the section.
      strings.emplace_back(e, half == 0 ? -1 : 1);
    }
    ReplaceGuides(in, strings);
    std::vector<BS> made;
    if (const int code = Sweep(in, made)) return code;
    if (made.size() != 1) return kUnsupported;
    if (half == 0) {
      // Reversing direction 1 puts the section at parameter 1 of the first sheet, while it sits at
      // 0 of the second. AddPrimaries relies on this when it takes the section from sheets[0] at
      // 1.
      BSURF_DATA* turned = bs_rev_dir(made[0].get(), 1);
      if (!turned) return kOpenEnd;
      made[0].reset(turned);
    }
    sheets.push_back(std::move(made[0]));
  }
  return 0;
}

// The chain rebuilt on the reference; the inputs are taken in every case.
BCURVE_DATA* Rebuilt(std::vector<BC>& inputs, const std::vector<double>& joins, const BCURVE_DATA* reference,
                     int c0, int c1, int s0, int s1, int* error) {
  // The rebuild wants a plain pointer array, while the owners keep hold of the curves until it is
  // known to have succeeded.
  std::vector<BCURVE_DATA*> raw;
  for (BC& c : inputs) {
    if (!c.get()) {
      *error = kMeshFailure;
      return nullptr;
    }
    raw.push_back(c.get());
  }
  const int continuity[2] = {c0, c1}, sheets[2] = {s0, s1};
  int code = 0;
  BCURVE_DATA* out = GENSURF_rebuild_boundary_curve(static_cast<int>(raw.size()), raw.data(), joins.data(), reference,
                                                    continuity, sheets, &code);
  // The owners let go only on success, since a curve freed by both the rebuild and its owner would
  // be freed twice. On failure they still hold the curves, and clear() frees them.
  if (out) {
    for (BC& c : inputs) c.release();  // freed by the rebuild
  } else {
    *error = code ? code : kMeshFailure;
  }
  inputs.clear();
  return out;
}

// A degenerate primary curve: one that collapses to a point.
bool Degenerate(const BCURVE_DATA* c) {
  // An engine type of 2 settles the question at once. Otherwise the curve is sampled at 0, 0.5 and
  // 1.
  OZ_CURVE_struct_s* e = ev09p1(const_cast<BCURVE_DATA*>(c));
  const bool point_type = e && e->type == 2;
  if (e) ev0951(e);
  if (point_type) return true;
  if (c->periodic) return false;
  const double tol = EQ_ask_length_tolerance();
  // Each row holds the point in its first three numbers and the first derivative in the last
  // three.
  double d[3][6];
  for (int k = 0; k < 3; ++k) BCEV_evaluate(c, 1, 0.5 * k, d[k]);
  for (int k = 1; k < 3; ++k)
    if (Vorn::Math::distance(d[0], d[k]) >= tol) return false;
  // Coinciding sample points are not enough, since a curve may loop through the same place three
  // times. The derivatives must vanish there too.
  for (int k = 0; k < 3; ++k)
    if (Vorn::Math::length(d[k] + 3) >= tol) return false;
  return true;
}

int AddCurve(std::vector<tag_t>& to, BCURVE_DATA* c, bool points_allowed) {
  // Takes c in every case: held frees it on return, after the entity has been made or the attempt
  // has failed.
  BC held(c);
  if (!c) return kMeshFailure;
  tag_t e = 0;
  // Below version 42 a collapsed curve stays a curve entity. Cross curves are added with
  // points_allowed false and are never turned into points.
  if (points_allowed && Version() >= 42 && Degenerate(c)) {
    double at[3];
    At(c, 0.0, at);
    if (ES_create_point_condemned(at, &e) != 0) e = 0;
  } else {
    e = CurveEntity(c);
  }
  if (!e) return kMeshFailure;
  to.push_back(e);
  return 0;
}

// Sides count from 1. Sides 1 and 2 apply to the ends of the cross curves and 3 and 4 to those of
// the primaries, and the sheet tags follow the same order.
int Continuity(const int continuity[4], int side) { return continuity[side - 1]; }

// True when each side with a nonzero continuity is in the list, so no continuity at all always
// passes. With {1, 0, 0, 1}, the list {1, 4} passes and {1, 3} fails because side 4 is set.
bool Allowed(const int continuity[4], std::initializer_list<int> sides) {
  for (int s = 1; s <= 4; ++s) {
    if (!Continuity(continuity, s)) continue;
    if (std::find(sides.begin(), sides.end(), s) == sides.end()) return false;
  }
  return true;
}

bool Any(const int continuity[4], std::initializer_list<int> sides) {
  for (int s : sides)
    if (Continuity(continuity, s)) return true;
  return false;
}

int Prepare(Vorn::FEATURE_RECORD* record, P* p, const int continuity[4], Prepared& out) {
  int error = 0;
  get_skin_data_of_parms(record, p, out.in.out(), &error);
  if (error) return error;
  if (!out.in.get()) return kUnsupported;
  // Any requested continuity forces the plain alignment. This has to precede
  // k43skin_process_input, which builds the work record from these settings.
  if (Any(continuity, {1, 2, 3, 4})) {
    out.in->alignment = 1;
    out.in->num_align_points = 0;
    out.in->fit = 1;
  }
  int status = 0;
  k43skin_process_input(out.in.get(), out.work.out(), &status);
  return MapSweepStatus(status);
}

// Boundary iso-curve of the sheets at section parameter t, on the reference.
BCURVE_DATA* Boundary(const std::vector<BS>& sheets, double t, double join, const BCURVE_DATA* reference, int c0,
                      int c1, int s0, int s1, int* error) {
  std::vector<BC> inputs;
  // Direction 2 holds the section parameter fixed, so each sheet yields one guide-like piece, in
  // order along the guide.
  for (const BS& s : sheets) inputs.emplace_back(Iso(s.get(), 2, t));
  std::vector<double> joins;
  // Two sheets meet at the section, whose place along the guide is given by join. The continuity
  // passed in is dropped for such a chain and applies only to a curve from a single sheet.
  if (sheets.size() == 2) {
    joins.push_back(join);
    c0 = c1 = 0;
  }
  return Rebuilt(inputs, joins, reference, c0, c1, s0, s1, error);
}

// The primary curves of the sheets into the mesh: one sheet P0 then P1
// (Pm and a copy of P0 on a periodic guide), two sheets Q0, Q1 (the
// section), Q2. rebuild takes each curve off the section and answers it or
// its rebuilt form (null with *error set).
int AddPrimaries(const std::vector<BS>& sheets, bool periodic_guide,
                 const std::function<BCURVE_DATA*(BCURVE_DATA*, const BCURVE_DATA*)>& rebuild, int* error,
                 MeshCurves& mesh) {
  const auto rebuilt = [&](BCURVE_DATA* c, const BCURVE_DATA* reference) -> BCURVE_DATA* {
    // After an earlier failure the curve is freed instead of rebuilt, so the first error is the
    // one reported.
    if (*error || !c || !reference) {
      ev0952(c);
      return nullptr;
    }
    return rebuild(c, reference);
  };
  // Holds raw curves until all rebuilds are done, because the reference curve is itself in the
  // list. AddCurve frees what it takes, so no entity may be made earlier.
  std::vector<BCURVE_DATA*> curves;
  const bool one = sheets.size() == 1;
  if (one) {
    BCURVE_DATA* p0 = Iso(sheets[0].get(), 1, 0);
    // With one sheet the section lies at parameter 0, and p0 is the reference for the other
    // primary. On a closed guide the sheet returns to its start, so a middle curve is added and
    // the last is a copy of the first.
    curves.push_back(p0);
    if (periodic_guide) {
      curves.push_back(rebuilt(Iso(sheets[0].get(), 1, 0.5), p0));
      curves.push_back(Copy(p0));
    } else {
      curves.push_back(rebuilt(Iso(sheets[0].get(), 1, 1), p0));
    }
  } else {
    // The section is the reference for the curves at both outer ends, and the list keeps their
    // order along the guide.
    BCURVE_DATA* q1 = Iso(sheets[0].get(), 1, 1);
    curves = {rebuilt(Iso(sheets[0].get(), 1, 0), q1), q1, rebuilt(Iso(sheets[1].get(), 1, 1), q1)};
  }
  int code = *error;
  for (BCURVE_DATA* c : curves) {
    if (!code && !c) code = kMeshFailure;
    // Once something has failed, the remaining curves are freed here. Entities already added stay
    // in mesh for the entry point to drop.
    if (code) {
      ev0952(c);
      continue;
    }
    // Degenerate primaries of one sheet become points.
    code = AddCurve(mesh.primaries, c, one);
  }
  return code;
}

// One section along one guide (cases 10 to 12 and 30 to 32).
int OneSectionOneGuide(Vorn::FEATURE_RECORD* record, P* p, const int sheet_tags[4], const int continuity[4],
                       MeshCurves& mesh) {
  Prepared prep;
  if (const int code = Prepare(record, p, continuity, prep)) return code;
  SKIN_IN* in = prep.in.get();
  const SKIN_WORK* w = prep.work.get();
  const bool guide_periodic = Periodic(w->guides[0]);
  Crossing x;
  // The crossing is found on the full strings. The trims below then carry its two parameters over
  // to the shortened curves.
  if (const int code = GuideCrossing(w->guides[0], w->sections[0], w->positions[0], in->tolerances[2], &x)) return code;
  BC section(Copy(w->sections[0])), guide(Copy(w->guides[0]));
  double q = x.q, pos = x.p;
  TrimByRange(section, q, RangeValue(p, 0), RangeValue(p, 1));
  TrimByRange(guide, pos, RangeValue(p, 2), RangeValue(p, 3));
  const bool across_periodic = Periodic(section.get());
  std::vector<BS> sheets;
  {
    Temporaries temps;
    const tag_t s = temps.add(CurveEntity(section.get()));
    if (!s) return kOpenEnd;
    ReplaceSections(in, {{s, 1}});
    // With the section at the guide's start one sweep covers everything. Otherwise the guide is
    // split at the section and swept both ways. A lower guide range value of 1 also leads here,
    // since trimming then moves pos to 0.
    if (pos < kEps) {
      const tag_t g = temps.add(CurveEntity(guide.get()));
      if (!g) return kOpenEnd;
      ReplaceGuides(in, {{g, 1}});
      if (const int code = Sweep(in, sheets)) return code;
      if (sheets.size() != 1) return kUnsupported;
    } else {
      BC a, b;
      if (!Split(guide.get(), pos, a, b)) return kOpenEnd;
      if (const int code = SweepHalves(in, temps, {a.get()}, {b.get()}, sheets)) return code;
    }
  }
  const int n = static_cast<int>(sheets.size());
  const bool start = q < kEps, end = std::fabs(q - 1) < kEps;
  // The tens tell one sheet (10) from two (30), and the units tell where the guide meets the
  // section: 0 at its start, 1 inside, 2 at its end. One sheet with q = 0.00005 gives 10, and two
  // sheets with q = 0.4 give 31.
  const int kase = (n == 1 ? 10 : 30) + (start ? 0 : end ? 2 : 1);
  bool allowed = true;
  // Side 3 is open only when the guide lies at the section's start and side 4 only when it lies at
  // the end. Side 1 needs a single sheet, and side 2 is refused in every case.
  switch (kase) {
    case 10: allowed = Allowed(continuity, {1, 3}); break;
    case 11: allowed = Allowed(continuity, {1}); break;
    case 12: allowed = Allowed(continuity, {1, 4}); break;
    case 30: allowed = Allowed(continuity, {3}); break;
    case 31: allowed = Allowed(continuity, {}); break;
    default: allowed = Allowed(continuity, {4}); break;
  }
  // Continuity also needs a guide that touches the section, and a side must really exist: a closed
  // section has no side 3 or 4, and a closed guide has no side 1.
  if (!allowed || (!x.touch && Any(continuity, {1, 3, 4})) || (across_periodic && Any(continuity, {3, 4})) ||
      (guide_periodic && Any(continuity, {1})))
    return kMeshFailure;
  const int c3 = Continuity(continuity, 3), c4 = Continuity(continuity, 4);
  const bool side_guides = c3 || c4;
  int error = 0;
  // Primary curves, those off the section rebuilt for the guide sides.
  const auto rebuild_primary = [&](BCURVE_DATA* c, const BCURVE_DATA* reference) -> BCURVE_DATA* {
    // Without guide-side continuity the sheet's own curve is used as it is.
    if (!side_guides) return c;
    std::vector<BC> inputs;
    inputs.emplace_back(c);
    return Rebuilt(inputs, {}, reference, c3, c4, sheet_tags[2], sheet_tags[3], &error);
  };
  if (const int code = AddPrimaries(sheets, guide_periodic, rebuild_primary, &error, mesh)) return code;
  // Cross curves.
  const int c1 = Continuity(continuity, 1), c2 = Continuity(continuity, 2);
  BCURVE_DATA* g = nullptr;
  // A touching guide serves as the cross curve itself. One that misses the section is replaced by
  // the sheets' curve at q, rebuilt on the guide.
  if (x.touch) {
    g = Copy(guide.get());
  } else {
    g = Boundary(sheets, q, pos, guide.get(), 0, 0, 0, 0, &error);
    if (!g) return error;
  }
  BC held_g(g);
  // An end where the guide already lies needs no boundary curve: case 10 yields g and b1, case 11
  // b0, g and b1, and case 12 b0 and g.
  const bool want_b0 = kase % 10 != 0, want_b1 = kase % 10 != 2;
  BC b0, b1;
  if (want_b0) {
    // On a closed section both ends are the same curve in space, so the far boundary is a copy of
    // g and matches it exactly.
    b0.reset(across_periodic && kase % 10 == 2
                 ? Copy(g)
                 : Boundary(sheets, 0, pos, guide.get(), c1, c2, sheet_tags[0], sheet_tags[1], &error));
    if (!b0.get()) return error ? error : kMeshFailure;
  }
  if (want_b1) {
    b1.reset(across_periodic && kase % 10 == 0
                 ? Copy(g)
                 : Boundary(sheets, 1, pos, guide.get(), c1, c2, sheet_tags[0], sheet_tags[1], &error));
    if (!b1.get()) return error ? error : kMeshFailure;
  }
  // Crosses are added in order along the section, which PointStrings and the finished mesh rely
  // on. release() comes first because AddCurve frees the curve even when it fails.
  for (BC* c : {&b0, &held_g, &b1}) {
    if (!c->get()) continue;
    if (const int code = AddCurve(mesh.crosses, c->release(), false)) return code;
  }
  return 0;
}

// Deletes entities made for a mesh that is not handed out.
void DropEntities(const MeshCurves& mesh) {
  for (const std::vector<tag_t>* list : {&mesh.primaries, &mesh.crosses})
    for (tag_t t : *list) {
      ES_write_blank_status(t, true);
      UPDATE_log_entity_to_delete(t);
    }
}

// The point-string code of the mesh: crosses first, primaries override.
int PointStrings(const MeshCurves& mesh) {
  // Entity type 2 is a point. Only the first and last string of each list are examined.
  const auto point = [](tag_t t) { return RM_ask_entity_type(t) == 2; };
  int code = 0;
  if (!mesh.crosses.empty()) {
    const bool a = point(mesh.crosses.front()), b = point(mesh.crosses.back());
    // Crosses give 1 for a point at the front, 2 at the back and 3 for both. Primaries give 4, 5
    // and 6 in the same way, replacing any code from the crosses.
    if (a || b) code = a && b ? 3 : a ? 1 : 2;
  }
  if (!mesh.primaries.empty()) {
    const bool a = point(mesh.primaries.front()), b = point(mesh.primaries.back());
    if (a || b) code = a && b ? 6 : a ? 4 : 5;
  }
  return code;
}

CVMESH* NewMesh(const P* p) {
  // Zeroed, so the strings, their counts and point_strings start empty for the caller to fill in.
  auto* mesh = static_cast<CVMESH*>(SM_calloc(1, sizeof(CVMESH)));
  const int v = skin::Version(p);
  const int first = OM_vask_array_length(p, P::idataAttId) > 0 ? OM_ask_int_elem(p, P::idataAttId, 0) : 0;
  // From version 62 on, only a first value of 1 is kept. A stored 2 gives option1 = 23 at version
  // 61, but 3 at version 62.
  const int m = v < 62 || first == 1 ? first : 0;
  mesh->option1 = 3 + 10 * m;
  for (int i = 0; i < 3; ++i) mesh->tolerances[i] = skin::Tol(p, i);
  mesh->distance_tolerance = 0.0;  // the session keeps no engine distance tolerance here
  mesh->solid = (skin::Sense(p) & 0x0002) ? 1 : 0;
  mesh->simplified = (skin::Sense(p) & 0x0004) ? 1 : 0;
  mesh->option2 = 0;
  mesh->algorithm_version = v;
  return mesh;
}

PROFILE_CURVES* EntityList(const std::vector<tag_t>& tags) {
  std::vector<std::pair<tag_t, int>> strings;
  for (tag_t t : tags) strings.emplace_back(t, 1);
  // Two empty records follow the real ones. The mesh's counts leave them out.
  return StringList(strings, 2);
}

}  // namespace mesh_steps
using namespace mesh_steps;
}  // namespace sweeps

// For a mesh already handed out: gathers the tags of its strings and deletes those entities. The
// mesh record and its arrays are not freed here.
void DropMeshEntities(const CVMESH* mesh) {
  if (!mesh) return;
  sweeps::MeshCurves curves;
  for (int i = 0; i < mesh->num_primaries && mesh->primaries; ++i)
    for (int k = 0; k < mesh->primaries[i].num_curves; ++k) curves.primaries.push_back(mesh->primaries[i].curves[k]);
  for (int i = 0; i < mesh->num_crosses && mesh->crosses; ++i)
    for (int k = 0; k < mesh->crosses[i].num_curves; ++k) curves.crosses.push_back(mesh->crosses[i].curves[k]);
  sweeps::DropEntities(curves);
}

}  // namespace general_surf

extern "C" {

void GENERAL_SURF_get_smesh_data(Vorn::FEATURE_RECORD* record, Vorn::GENERAL_SURF_parms* parms, int sheets[4],
                                 int continuity[4], CVMESH** mesh, int* error) {
  using namespace general_surf::sweeps;
  *mesh = nullptr;
  *error = 0;
  if (!parms) {
    *error = kUnsupported;
    return;
  }
  // Must come before any curve work, because the steps below read the version from the session and
  // not from parms.
  GENSURF_set_algorithm_version(skin::Version(parms));
  const int s = skin::SectionCount(parms), g = skin::GuideCount(parms);
  const int none[4] = {0, 0, 0, 0};
  // Null arrays stand for no neighbouring sheets and no continuity on any side.
  const int* tags = sheets ? sheets : none;
  const int* types = continuity ? continuity : none;
  MeshCurves curves;
  int code = 0;
  if (s == 1 && g == 1)
    code = OneSectionOneGuide(record, parms, tags, types, curves);
  else if (s == 1 && (g == 2 || g == 3))
    code = OneSectionGuides(record, parms, tags, types, curves);
  else if (s > 1 && g == 1)
    code = SeveralSections(record, parms, tags, types, curves);
  else
    code = kUnsupported;
  if (code) {
    // A builder may fail after some entities exist, so whatever it collected is deleted, and *mesh
    // stays null.
    DropEntities(curves);
    *error = code;
    return;
  }
  CVMESH* made = NewMesh(parms);
  made->num_primaries = static_cast<int>(curves.primaries.size());
  made->primaries = EntityList(curves.primaries);
  made->num_crosses = static_cast<int>(curves.crosses.size());
  made->crosses = EntityList(curves.crosses);
  // Before version 42 collapsed primaries were never made into points, so no point code is
  // derived.
  if (skin::Version(parms) >= 42 && made->point_strings == 0) made->point_strings = PointStrings(curves);
  *mesh = made;
}

}  // extern "C"
