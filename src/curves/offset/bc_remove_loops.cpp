// Loops removed from planar B-curves: the control polygon, flattened into
// the curve's plane, is searched for crossings by halving; each loop found
// is cut out and the pieces joined, pass after pass, until none is left.

#include "curves/offset/bc_remove_loops.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "curves/derived/join/crv_join.h"
#include "docshape/curve_copy.h"
#include "docshape/gen_vxtpad.h"
#include "docshape/intersect.h"
#include "docshape/sweep_curves.h"
#include "docutil/crv_props.h"
#include "docutil/curve_entity.h"
#include "docutil/line_line_int.h"
#include "docutil/shortest_path_curves.h"
#include "document/rm.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "ledger/ki.h"
#include "numerics/layouts.h"
#include "numerics/lsfit.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "numerics/scale.h"
#include "reckon/bcurve_loops.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"

namespace {

// Each pass puts a frame on the current curve's plane, flattens a copy into it, tests the control
// polygon for a crossing and halves the copy recursively until crossings become parameter pairs.
// The copy is rescaled to [0, 1], so the pairs are fractions of the unflattened curve's range, and
// that curve is the one checked and cut. remove_loops drives the passes for three algorithms,
// which differ in frame, finder or joining. It leaves the input curve alive and frees the curves
// of earlier passes; the last one goes to the caller.
constexpr int kLoopGrowth = 10;
// Each level halves the parameter range: past this depth the halves are
// below any parameter resolution.
constexpr int kLoopMaxDepth = 64;

// Pair k is pairs[2k] and pairs[2k + 1], the two parameters at which the curve passes through the
// same point. Its kind is 0 until bc_loops_classify makes it 3 for a real loop or 2 for a rejected
// one.
struct bc_loop_list_s {
  int count = 0;
  int capacity = 0;
  int growth = kLoopGrowth;
  std::vector<double> pairs;  // 2 * capacity
  std::vector<int> kinds;     // capacity
  // Number of pairs of kind 3, valid once bc_loops_classify has run.
  int real_count = 0;
};

void bc_loop_list_push(bc_loop_list_s* list, double t1, double t2) {
  // Storage grows by a fixed step: the eleventh push takes the capacity from 10 to 20 pairs, that
  // is 40 doubles.
  if (list->count == list->capacity) {
    list->capacity += list->growth;
    list->pairs.resize(2 * static_cast<size_t>(list->capacity));
    list->kinds.resize(static_cast<size_t>(list->capacity));
  }
  list->pairs[2 * list->count] = t1;
  list->pairs[2 * list->count + 1] = t2;
  list->kinds[list->count] = 0;
  ++list->count;
}

using Data = Vorn::BCurveData;

// The usable range of a B-curve lies between these two knots: with order 4 and 6 poles there are
// 10 knots, and the range runs from knots[3] to knots[6].
double param_lo(const BCURVE_DATA* d) { return d->knots[d->order - 1]; }
double param_hi(const BCURVE_DATA* d) { return d->knots[d->num_poles]; }

// Knots mapped linearly onto [0, 1].
void normalise(BCURVE_DATA* d) {
  const double lo = param_lo(d), span = param_hi(d) - lo;
  // A range of no length is left as it is, since it can't be stretched to [0, 1].
  if (!(span > 0.0)) return;
  for (int i = 0; i < d->num_poles + d->order; ++i) d->knots[i] = (d->knots[i] - lo) / span;
}

// Poles are stored multiplied by their weight, as (wx, wy, wz, w), so the point comes from a
// division. A zero weight is read as 1, and remove_loops does the same when it flattens.
void cartesian(const BCURVE_DATA* d, int i, double p[3]) {
  const double* q = d->poles + 4 * i;
  const double w = q[3] != 0.0 ? q[3] : 1.0;
  p[0] = q[0] / w, p[1] = q[1] / w, p[2] = q[2] / w;
}

double dist2(const double a[3], const double b[3]) {
  const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

// The frame of rows x, n x x, n and the translation taking the plane's
// point to the origin.
bool set_plane_frame(const double n[3], const double x[3], const double point[3], Vorn::Math::Orientation* frame,
                     double translation[3]) {
  double y[3];
  Vorn::Math::cross(n, x, y);
  Vorn::Math::copy(x, frame->x());
  Vorn::Math::copy(y, frame->y());
  Vorn::Math::copy(n, frame->z());
  // The point is rotated before it is negated because callers rotate first and translate
  // afterwards: p becomes frame * p + translation, which takes this point to the origin.
  frame->apply(point, translation);
  Vorn::Math::scale(translation, -1.0, translation);
  return true;
}

// The frame of the plane (rows x, y, n) and the translation taking the
// plane's point to the origin.
bool bc_loops_plane_frame(const OZ_CURVE_struct_s* curve, Vorn::Math::Orientation* frame, double translation[3]) {
  double n[3], point[3];
  if (CRV_PROPS_calc_plane_of_curve(curve, n, point) < 2) return false;
  // k is the axis of the largest normal component, so x can't vanish for a nonzero normal, and n .
  // x = 0 by the way it is filled. For n = (0, 0, 1), k is 2, k1 is 0 and x is (1, 0, 0).
  const double ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
  int k = 2;
  if (ax >= ay && az <= std::fmax(ax, ay))
    k = 0;
  else if (ay > ax && az <= ay)
    k = 1;
  const int k1 = (k + 1) % 3;
  double x[3] = {0, 0, 0};
  x[k] = -n[k1];
  x[k1] = n[k];
  if (VEC3_unitize(x, 1e-10, nullptr, x) != 0) return false;
  return set_plane_frame(n, x, point, frame, translation);
}

double polygon_length(const BCURVE_DATA* d) {
  double total = 0.0, a[3], b[3];
  cartesian(d, 0, a);
  for (int i = 1; i < d->num_poles; ++i) {
    cartesian(d, i, b);
    total += std::sqrt(dist2(a, b));
    a[0] = b[0], a[1] = b[1], a[2] = b[2];
  }
  return total;
}

// Sums chords over 16 samples for each knot span: order 4 with 5 poles has 2 spans and so 32
// chords. A failed evaluation gives 0, on which bc_loops_refine_polygon falls back to the curve as
// given.
double curve_length(const BCURVE_DATA* d) {
  const int spans = d->num_poles - d->order + 1;
  const int samples = 16 * (spans > 0 ? spans : 1);
  const double lo = param_lo(d), hi = param_hi(d);
  double total = 0.0, a[3], b[3];
  if (BCEV_evaluate(d, 0, lo, a) != 0) return 0.0;
  for (int i = 1; i <= samples; ++i) {
    if (BCEV_evaluate(d, 0, lo + (hi - lo) * i / samples, b) != 0) return 0.0;
    total += std::sqrt(dist2(a, b));
    a[0] = b[0], a[1] = b[1], a[2] = b[2];
  }
  return total;
}

// The polygon refined until it is within 5 % of the curve's length (three
// times at most); null when the curve as given is to be used.
BCURVE_DATA* bc_loops_refine_polygon(const BCURVE_DATA* d) {
  // At order 2 the polygon is the curve itself, so refining gains nothing.
  if (d->order == 2) return nullptr;
  const double length = curve_length(d);
  double poly = polygon_length(d);
  if (!(poly > 1e-39) || !(length > 1e-39)) return nullptr;
  if (std::fabs(poly - length) / length <= 0.05) return nullptr;
  Data best;
  for (int i = 0; i < 3; ++i) {
    // Each round refines the previous result, not d again, so the polygon closes in on the curve
    // step by step. If a round fails, the best so far is used.
    Data next(BCEV_refine_curve(best ? best.get() : d, 1));
    if (!next) break;
    best = std::move(next);
    poly = polygon_length(best.get());
    if (std::fabs(poly - length) / length <= 0.05) break;
  }
  return best.release();
}

// Cell of each leg of the polygon (x, y in the frame); 0 for legs that are
// always tested.
std::vector<int> bc_loops_polygon_cells(const std::vector<double>& xy) {
  const int m = static_cast<int>(xy.size() / 2), legs = m - 1;
  std::vector<int> cells(legs > 0 ? legs : 0, 0);
  if (legs <= 0) return cells;
  double xmin = xy[0], xmax = xy[0], ymin = xy[1], ymax = xy[1], poly = 0.0;
  for (int i = 0; i < m; ++i) {
    xmin = std::fmin(xmin, xy[2 * i]), xmax = std::fmax(xmax, xy[2 * i]);
    ymin = std::fmin(ymin, xy[2 * i + 1]), ymax = std::fmax(ymax, xy[2 * i + 1]);
    if (i > 0) poly += std::hypot(xy[2 * i] - xy[2 * i - 2], xy[2 * i + 1] - xy[2 * i - 1]);
  }
  if (!(poly > 1e-39)) return cells;
  // A cell is about three mean legs wide, which keeps most short legs within one cell. With 30
  // legs of total length 60, size is 6, and a box 30 wide gets 5 columns.
  const double size = 3.0 * poly / legs;
  int columns = static_cast<int>(std::floor((xmax - xmin) / size));
  int rows = static_cast<int>(std::floor((ymax - ymin) / size));
  if (columns < 2) columns = 2;
  if (rows < 2) rows = 2;
  auto line = [](double lo, double hi, int count, int i) { return lo + (hi - lo) * i / count; };
  // The strict interval of v among count equal cells, searched from the hint.
  auto find = [&](double v, double lo, double hi, int count, int hint) {
    // Strict on both sides: a point on a grid line or on the box's edge belongs to no cell, so its
    // legs get 0 and are tested against all others.
    auto inside = [&](int i) { return line(lo, hi, count, i) < v && v < line(lo, hi, count, i + 1); };
    if (hint >= 0 && hint < count && inside(hint)) return hint;
    for (int i = 0; i < count; ++i)
      if (inside(i)) return i;
    return -1;
  };
  std::vector<int> point_cell(m, 0);
  int ci = -1, cj = -1;
  for (int p = 0; p < m; ++p) {
    const int i = find(xy[2 * p], xmin, xmax, columns, ci);
    const int j = find(xy[2 * p + 1], ymin, ymax, rows, cj);
    if (i >= 0 && j >= 0) {
      // Numbering starts at 1 to keep 0 free for points without a cell: with 3 rows, i = 1 and j =
      // 2 give 6.
      point_cell[p] = i * rows + j + 1;
      ci = i, cj = j;
    }
  }
  // A cell is convex, so a leg with both ends in it lies wholly inside. Two legs of different
  // nonzero cells therefore can't meet, which lets the crossing tests skip them.
  for (int l = 0; l < legs; ++l)
    cells[l] = point_cell[l] != 0 && point_cell[l] == point_cell[l + 1] ? point_cell[l] : 0;
  return cells;
}

// 1 with the crossing point when two non-adjacent legs of the (refined)
// polygon cross; else the code of the last pair tested.
int bc_loops_polygon_crossing(const BCURVE_DATA* given, double point[3], bool end_check) {
  const Data refined(bc_loops_refine_polygon(given));
  const BCURVE_DATA* d = refined ? refined.get() : given;
  int m = d->num_poles;
  if (d->periodic) m = m + 1 - em0928(d->num_poles, d->order, d->knots);
  std::vector<double> xy(2 * static_cast<size_t>(m > 0 ? m : 0));
  for (int i = 0; i < m; ++i) {
    double p[3];
    // The modulo lets a periodic curve's polygon run on into its first poles when m exceeds
    // num_poles.
    cartesian(d, i % d->num_poles, p);
    xy[2 * i] = p[0], xy[2 * i + 1] = p[1];
  }
  const std::vector<int> cells = bc_loops_polygon_cells(xy);
  int code = 0;
  // j starts at i + 2 because neighbouring legs share a pole and would be found to meet there.
  for (int i = 0; i + 1 < m; ++i)
    for (int j = i + 2; j + 1 < m; ++j) {
      if (cells[i] != 0 && cells[j] != 0 && cells[i] != cells[j]) continue;
      const double a[4] = {xy[2 * i], xy[2 * i + 1], xy[2 * i + 2], xy[2 * i + 3]};
      const double b[4] = {xy[2 * j], xy[2 * j + 1], xy[2 * j + 2], xy[2 * j + 3]};
      double at[2] = {0, 0};
      code = CRV_line_line_int(a, b, at);
      // Asked for only on the whole curve, not on halves: the first and last legs of a closed
      // polygon meet at its end point, which is no loop. The limit of 1e-20 is a squared distance,
      // so 1e-10 in length.
      if (end_check && i == 0 && j == m - 2 && code != 0) {
        const double first[3] = {xy[0], xy[1], 0}, last[3] = {xy[2 * m - 2], xy[2 * m - 1], 0};
        const double here[3] = {at[0], at[1], 0};
        if (dist2(here, first) <= 1e-20 && dist2(here, last) <= 1e-20) {
          code = 0;  // a closed curve's seam
          continue;
        }
      }
      if (code == 1) {
        point[0] = at[0], point[1] = at[1], point[2] = 0.0;
        return 1;
      }
    }
  return code;
}

// Debug texts of the passes, with the checking level above 0 and the
// "BC_REMOVE_LOOPS" flag set.
bool loop_debugging = false;
// Shared by the whole process: the token is registered at the first run only, while the flag is
// asked again at each run.
bool loop_token_registered = false;
// Number of the current pass in the debug texts, counted only while debugging is on.
int loop_root = 0;

void loop_debug(const char* format, ...) {
  if (!loop_debugging) return;
  // Longer texts are cut to 255 characters by vsnprintf.
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  ERROR_lprintf("%s", text);
  std::fputs(text, stdout);
}

void loop_debug_start(const char* text) {
  if (!loop_token_registered) {
    RDEBUG_register_token("BC_REMOVE_LOOPS");
    loop_token_registered = true;
  }
  loop_debugging = MACH__checking_level > 0 && RDEBUG_ask_flag("BC_REMOVE_LOOPS", 0) != 0;
  if (!loop_debugging) return;
  loop_debug("%s", text);
  loop_root = 0;
}

// Crossings of the two halves (each of range [0, 1]) found in full: the last
// that is neither their junction nor the pair of outer ends.
bool crossing_off_the_ends(const BCURVE_DATA* left, const BCURVE_DATA* right, double* t1, double* t2) {
  // The full intersection takes curve entities, so both halves get temporary ones, which are freed
  // at the end whatever was found.
  const tag_t a = k0990c(left), b = k0990c(right);
  bool found = false;
  if (a != 0 && b != 0) {
    double tol = 0.0;
    KI_oumodp(KI_MODP_linear_tolerance_c, &tol);
    // Dividing by pxsfac[0] turns the kernel's tolerance into part units, the units of the halves.
    tol /= pxsfac[0];
    int count = 0;
    INT_info_s** hits = nullptr;
    const int code = VORN_REPORT_AND_CONTINUE({ INT_curve_curve(a, b, tol, &count, &hits); });
    for (int i = 0; code == 0 && i < count; ++i) {
      const INT_info_s* h = hits[i];
      if (h->kind != 0) continue;
      const double u = h->first[0], v = h->second[0];
      // The left half ends (u = 1) where the right one starts (v = 0). On a closed curve the left
      // start (u = 0) also meets the right end (v = 1). Neither bounds a loop.
      const bool junction = std::fabs(u - 1.0) <= 1e-10 && std::fabs(v) <= 1e-10;
      const bool ends = std::fabs(u) <= 1e-10 && std::fabs(v - 1.0) <= 1e-10;
      if (junction || ends) continue;
      *t1 = u, *t2 = v;
      found = true;
    }
    for (int i = 0; i < count; ++i) SM_free(hits[i]);
    SM_free(hits);
  }
  tag_t made[2] = {a, b};
  for (tag_t& t : made) EVM_free_wb_curve(&t);
  return found;
}

bool outside(double t1, double t2, double slack) {
  return t1 > 1.0 + slack || t1 < -slack || t2 > 1.0 + slack || t2 < -slack;
}

// Loops of the flattened curve (its range [0, 1]) pushed as parameter
// pairs. 1 when a pair was pushed (here or deeper), else 2.
int bc_loops_find_any(const BCURVE_DATA* curve, const double start[3], bc_loop_list_s* list, int depth, bool slack) {
  if (depth > kLoopMaxDepth) return 2;
  BCURVE_DATA *l = nullptr, *r = nullptr;
  // The split at 0.5 is the middle only when the range is [0, 1]. That is why both halves are
  // normalised before they are searched, as the deeper call splits at 0.5 again.
  if (em0940(curve, 0.5, &l, &r) != 0) return 2;
  Data left(l), right(r);
  normalise(left.get());
  normalise(right.get());
  int results[2] = {2, 2};
  BCURVE_DATA* halves[2] = {left.get(), right.get()};
  for (int side = 0; side < 2; ++side) {
    double at[3];
    if (bc_loops_polygon_crossing(halves[side], at, false) != 1) continue;
    loop_debug(side == 0 ? "loop inside cicle %d, side 1, root %d\n" : "loop inside cicle %d, side 2, root %d\n",
               depth, loop_root);
    // The list is shared by all levels, so this marks where the half's own pairs begin; earlier
    // ones are already in this curve's range and must not be mapped again.
    const int before = list->count;
    results[side] = bc_loops_find_any(halves[side], at, list, depth + 1, slack);
    for (int k = before; k < list->count; ++k)
      for (int e = 0; e < 2; ++e) {
        double& t = list->pairs[2 * k + e];
        // From the half's range to this curve's: 0.2 becomes 0.1 for the left half and 0.6 for the
        // right one. Each level does this once on the way back up, so the top level ends with
        // fractions of the whole curve.
        t = side == 0 ? t / 2.0 : (t + 1.0) / 2.0;
      }
  }
  // A loop inside either half ends the search at this level. A crossing between the halves is then
  // left to a later pass over the curve already cut.
  if (results[0] != 2 || results[1] != 2) return results[0] == 1 || results[1] == 1 ? 1 : 2;
  // The crossing lies between the halves.
  loop_debug("No loop in either side at cicle %d, root%d, check intersection\n", depth, loop_root);
  // Copies are handed over to the curve records, since left and right are still needed for
  // crossing_off_the_ends.
  Data lcopy(BCEV_copy(left.get())), rcopy(BCEV_copy(right.get()));
  if (!lcopy || !rcopy) return 2;
  const Vorn::CurveRecord c1(EVC_create_bcurve(lcopy.release()));
  const Vorn::CurveRecord c2(EVC_create_bcurve(rcopy.release()));
  if (!c1 || !c2) return 2;
  double t1 = 0.0, t2 = 0.0;
  if (em14(c1.get(), c2.get(), start, nullptr, 2, &t1, &t2) != 0) {
    loop_debug("   Intersection point not found  \n");
    return 2;
  }
  const double s = slack ? 1e-10 : 0.0;
  if (t1 > 1.0 - 1e-10 || t1 < 1e-10 || t2 > 1.0 - 1e-10 || t2 < 1e-10) {
    // At the halves' junction or the outer ends: the other crossings of the
    // halves, the last that is neither.
    if (!crossing_off_the_ends(left.get(), right.get(), &t1, &t2)) {
      loop_debug("   Intersection point not found  \n");
      return 2;
    }
  }
  if (outside(t1, t2, s)) {
    // The second search gets fixed values inside the halves in place of the ones that fell
    // outside.
    t1 = 0.25, t2 = 0.75;
    if (em14a(c1.get(), c2.get(), &t1, &t2) != 0) {
      loop_debug("   Intersection point not found  \n");
      return 2;
    }
  }
  // With slack, a parameter less than 1e-10 beyond an end still counts as on the curve; without it
  // the limits are exact.
  const bool out = slack ? (t1 >= 1.0 + 1e-10 || t1 <= -1e-10 || t2 >= 1.0 + 1e-10 || t2 <= -1e-10)
                         : outside(t1, t2, 0.0);
  if (out) {
    loop_debug("   Find intersection point outside curve's range \n");
    return 2;
  }
  // t1 belongs to the left half and t2 to the right one: 0.6 and 0.4 become 0.3 and 0.7, and the
  // loop is the stretch between them.
  t1 /= 2.0;
  t2 = (t2 + 1.0) / 2.0;
  // Only at depth 0 are the outer ends those of the whole curve, so deeper levels can't meet its
  // seam here.
  if (depth == 0 && t1 < 0.001 && t2 > 1.0 - 0.001) {  // the seam of a closed curve
    loop_debug("   bougs intersection at ends of curv \n");
    return 2;
  }
  if (std::fabs(t2 - t1) <= 1e-10) {  // the halves' junction
    loop_debug("   Find bogus intersection point \n");
    return 2;
  }
  bc_loop_list_push(list, t1, t2);
  return 1;
}

int bc_loops_find(const BCURVE_DATA* curve, const double start[3], bc_loop_list_s* list, int depth) {
  return bc_loops_find_any(curve, start, list, depth, false);
}

// Same search with the slack of 1e-10 at the ends of the halves; remove_loops picks it for the
// current algorithm when mode is above 4.
int bc_loops_find_2(const BCURVE_DATA* curve, const double start[3], bc_loop_list_s* list, int depth) {
  return bc_loops_find_any(curve, start, list, depth, true);
}

// The plane frame of the legacy passes: x a unit perpendicular of the
// normal, y = normal x x.
bool v13_plane_frame(const OZ_CURVE_struct_s* curve, Vorn::Math::Orientation* frame, double translation[3]) {
  double n[3], point[3], x[3];
  if (CRV_PROPS_calc_plane_of_curve(curve, n, point) < 2) return false;
  VEC3_ask_perpendicular(n, x);
  if (VEC3_unitize(x, 1e-10, nullptr, x) != 0) return false;
  return set_plane_frame(n, x, point, frame, translation);
}

// The legacy polygon test: the first crossing of two non-adjacent legs.
int v13_polygon_crossing(const BCURVE_DATA* given, double point[3]) {
  const Data refined(bc_loops_refine_polygon(given));
  const BCURVE_DATA* d = refined ? refined.get() : given;
  // Unlike bc_loops_polygon_crossing, the poles are taken once without wrapping, and there is no
  // exception for a closed curve's seam.
  const int m = d->num_poles;
  std::vector<double> xy(2 * static_cast<size_t>(m > 0 ? m : 0));
  for (int i = 0; i < m; ++i) {
    double p[3];
    cartesian(d, i, p);
    xy[2 * i] = p[0], xy[2 * i + 1] = p[1];
  }
  const std::vector<int> cells = bc_loops_polygon_cells(xy);
  for (int i = 0; i + 1 < m; ++i)
    for (int j = i + 2; j + 1 < m; ++j) {
      if (cells[i] != 0 && cells[j] != 0 && cells[i] != cells[j]) continue;
      const double p0[3] = {xy[2 * i], xy[2 * i + 1], 0}, p1[3] = {xy[2 * i + 2], xy[2 * i + 3], 0};
      const double q0[3] = {xy[2 * j], xy[2 * j + 1], 0}, q1[3] = {xy[2 * j + 2], xy[2 * j + 3], 0};
      if (OFFCRV_v13_leg_crossing(p0, p1, q0, q1, point) == 1) return 1;
    }
  return 0;
}

// The legacy loop finder: halves that cross themselves are searched
// deeper; only when neither does are the halves intersected.
void v13_find_loops(const BCURVE_DATA* curve, const double start[3], bc_loop_list_s* list, int depth) {
  if (depth > kLoopMaxDepth) return;
  BCURVE_DATA *l = nullptr, *r = nullptr;
  if (em0940(curve, 0.5, &l, &r) != 0) return;
  Data left(l), right(r);
  normalise(left.get());
  normalise(right.get());
  BCURVE_DATA* halves[2] = {left.get(), right.get()};
  bool crossed[2] = {false, false};
  double at[2][3];
  // Both halves are tested before either is searched, and the outcome of these tests, not of the
  // deeper searches, decides whether the halves are intersected.
  for (int side = 0; side < 2; ++side) crossed[side] = v13_polygon_crossing(halves[side], at[side]) == 1;
  for (int side = 0; side < 2; ++side) {
    if (!crossed[side]) continue;
    const int before = list->count;
    v13_find_loops(halves[side], at[side], list, depth + 1);
    for (int k = before; k < list->count; ++k)
      for (int e = 0; e < 2; ++e) {
        double& t = list->pairs[2 * k + e];
        t = side == 0 ? t / 2.0 : (t + 1.0) / 2.0;
      }
  }
  if (crossed[0] || crossed[1]) return;
  Data lcopy(BCEV_copy(left.get())), rcopy(BCEV_copy(right.get()));
  if (!lcopy || !rcopy) return;
  const Vorn::CurveRecord c1(EVC_create_bcurve(lcopy.release()));
  const Vorn::CurveRecord c2(EVC_create_bcurve(rcopy.release()));
  if (!c1 || !c2) return;
  double t1 = 0.0, t2 = 0.0;
  // There is no second search here: a failed intersection, or one outside either half, pushes
  // nothing.
  if (em14(c1.get(), c2.get(), start, nullptr, 2, &t1, &t2) != 0 || outside(t1, t2, 0.0)) return;
  t1 /= 2.0;
  t2 = (t2 + 1.0) / 2.0;
  if (std::fabs(t2 - t1) > 1e-10) bc_loop_list_push(list, t1, t2);
}

// Checks each pair on the unflattened curve, since a crossing in the plane need not be one in
// space. tol is compared with a squared distance, so it has to be a squared length: 1e-6 allows a
// gap of 1e-3.
void bc_loops_classify(const BCURVE_DATA* input, bc_loop_list_s* list, double tol) {
  const double lo = param_lo(input), span = param_hi(input) - lo;
  list->real_count = 0;
  for (int k = 0; k < list->count; ++k) {
    double a[3], b[3];
    if (BCEV_evaluate(input, 0, lo + span * list->pairs[2 * k], a) != 0 ||
        BCEV_evaluate(input, 0, lo + span * list->pairs[2 * k + 1], b) != 0 || dist2(a, b) > tol) {
      list->kinds[k] = 2;
      continue;
    }
    list->kinds[k] = 3;
    ++list->real_count;
  }
}

// Curve entities of the pieces left between the real loops: [0, t1 of the
// first], [t2 of the first, t1 of the second], ..., [t2 of the last, 1].
std::vector<tag_t> bc_loops_cut_pieces(const BCURVE_DATA* input, const bc_loop_list_s& list) {
  const double lo = param_lo(input), span = param_hi(input) - lo;
  // One real loop (0.3, 0.7) gives the sequence 0, 0.3, 0.7, 1 and the pieces [0, 0.3] and [0.7,
  // 1]. No sort is needed, since the finders push the left half's pairs before the right half's.
  std::vector<double> seq{0.0};
  for (int k = 0; k < list.count; ++k)
    if (list.kinds[k] == 3) seq.push_back(list.pairs[2 * k]), seq.push_back(list.pairs[2 * k + 1]);
  seq.push_back(1.0);
  std::vector<tag_t> pieces;
  for (size_t i = 0; i + 1 < seq.size(); i += 2) {
    const double a = seq[i], b = seq[i + 1];
    // A loop that begins at 0 or ends at 1 leaves an interval of no length there, which gives no
    // piece.
    if (!(a < b)) continue;
    const Data piece(em0941(input, lo + span * a, lo + span * b));
    if (piece) {
      const tag_t made = k0990c(piece.get());
      if (made != 0) pieces.push_back(made);
    }
  }
  return pieces;
}

// Signed area swept about the normal by a closed curve (sampled).
double turning_area(tag_t curve, const double normal[3]) {
  const Vorn::CurveRecord c(evcrvu(curve));
  double lim[2];
  // A failure returns 0, which makes the product in keep_direction 0 and so leaves the curve
  // unturned.
  if (!c || evcrvp(c.get(), lim) != 0) return 0.0;
  constexpr int kSamples = 512;
  double area = 0.0, a[3], b[3], w[3];
  if (evcrve(c.get(), 0, lim[0], a) != 0) return 0.0;
  for (int i = 1; i <= kSamples; ++i) {
    if (evcrve(c.get(), 0, lim[0] + (lim[1] - lim[0]) * i / kSamples, b) != 0) return 0.0;
    Vorn::Math::cross(a, b, w);
    // The sum is twice the area, which does no harm as only its sign is used.
    area += Vorn::Math::dot(w, normal);
    Vorn::Math::copy(b, a);
  }
  return area;
}

// The new curve turned to run as the input does: an open one by its ends
// (cutting loops keeps both), a closed one by its sense about the plane's
// normal (its seam may have moved to a joint).
void keep_direction(tag_t input, tag_t made, bool closed) {
  double s0[3], d0[3], e0[3], f0[3], s1[3], d1[3], e1[3], f1[3];
  if (SWEEP_ask_wb_endpoints(input, s0, d0, e0, f0) != 0 || SWEEP_ask_wb_endpoints(made, s1, d1, e1, f1) != 0)
    return;
  bool flip = false;
  if (closed) {
    const Vorn::CurveRecord c(evcrvu(input));
    double normal[3], point[3];
    if (!c || CRV_PROPS_calc_plane_of_curve(c.get(), normal, point) < 2) return;
    flip = turning_area(input, normal) * turning_area(made, normal) < 0.0;
  } else {
    // Compares the crosswise pairing of the ends with the straight one. For an input from 0 to 10
    // on a line and a result from 10 to 0, that is 0 against 200, so the result is turned.
    flip = dist2(s0, e1) + dist2(e0, s1) < dist2(s0, s1) + dist2(e0, e1);
  }
  if (flip) CURVE_reverse(made);
}

// The first two share frame, crossing test and finder, while legacy has its own. Only current
// copies a single piece, may search with slack and restores the direction; the other two join
// through CRV_JOIN_create_joined_curve.
enum class Algo { current, old, legacy };

// *status becomes -1 when the first pass finds no plane, 0 when nothing was removed, 1 when loops
// were removed, and 2 when loops were removed before a cut or join failed. *out stays 0 unless at
// least one loop is gone.
void remove_loops(Algo algo, int mode, tag_t c0, tag_t* out, double tol, int* status) {
  loop_debug_start(algo == Algo::current ? "****** Begin new bc_remove_loops ******\n"
                   : algo == Algo::old   ? "****** Begin old bc_remove_loops ******\n"
                                         : "****** Begin legacy loop removal ******\n");
  *status = 0;
  *out = 0;
  int join_mode = 11;
  if (algo == Algo::current) {
    double s[3], ds[3], e[3], de[3];
    // dist2 is squared, so the tolerance is too. Mode 10 marks a curve whose ends meet and later
    // tells keep_direction to compare the sense of turning instead of the ends.
    if (SWEEP_ask_wb_endpoints(c0, s, ds, e, de) == 0 && dist2(s, e) <= srfc1[0] * srfc1[0]) join_mode = 10;
  }
  const bool slack = algo == Algo::current && mode > 4;
  tag_t current = c0;
  int total = 0, join_status = 0;
  for (;;) {
    const Vorn::CurveRecord record(evcrvu(current));
    // Leaving the loop keeps what earlier passes reached: current is then the last curve joined,
    // and total tells whether there was one.
    if (!record) break;
    Vorn::Math::Orientation frame{};
    double translation[3];
    const bool framed = algo == Algo::legacy ? v13_plane_frame(record.get(), &frame, translation)
                                             : bc_loops_plane_frame(record.get(), &frame, translation);
    if (!framed) {
      // Having no plane is a failure only for the curve as given; after a successful pass the
      // result so far stands.
      if (total == 0) {
        *status = -1;
        return;
      }
      break;
    }
    // The curve's own B-curve, and a copy of it flattened into the plane's
    // frame: both share one parameterisation.
    int error = 0;
    const Data input(em0960(record.get(), 1, &error));
    if (!input) break;
    Data flat(BCEV_copy(input.get()));
    if (!flat) break;
    for (int i = 0; i < flat->num_poles; ++i) {
      double* q = flat->poles + 4 * i;
      const double w = q[3] != 0.0 ? q[3] : 1.0;
      double p[3] = {q[0] / w, q[1] / w, q[2] / w};
      frame.apply(p, p);
      // The weight is multiplied back in after the move, as the poles are stored weighted. With z
      // set to 0 below, the later tests are purely planar.
      q[0] = (p[0] + translation[0]) * w;
      q[1] = (p[1] + translation[1]) * w;
      q[2] = 0.0;
    }
    if (loop_debugging) ++loop_root;
    // Only the copy is rescaled. The input keeps its own knots, and a fraction t is found on it at
    // lo + span * t.
    normalise(flat.get());
    double at[3];
    bc_loop_list_s list;
    if (algo == Algo::legacy) {
      if (v13_polygon_crossing(flat.get(), at) == 0) break;
      v13_find_loops(flat.get(), at, &list, 0);
      if (list.count == 0) break;
    } else {
      if (bc_loops_polygon_crossing(flat.get(), at, true) == 0) break;
      const int found = slack ? bc_loops_find_2(flat.get(), at, &list, 0) : bc_loops_find(flat.get(), at, &list, 0);
      if (found != 1) break;
    }
    bc_loops_classify(input.get(), &list, tol);
    for (int k = 0; k < list.count; ++k)
      loop_debug("Loop_ppp[%d]=(%20.14f, %20.14f) type=%d \n", k, list.pairs[2 * k], list.pairs[2 * k + 1],
                 list.kinds[k]);
    // With no real loop the curve would be cut nowhere, and the same pass would repeat without
    // end.
    if (list.real_count == 0) break;
    const std::vector<tag_t> pieces = bc_loops_cut_pieces(input.get(), list);
    tag_t made = 0;
    bool last = false;
    if (pieces.empty()) {
      join_status = -1;
      last = true;
    } else if (algo == Algo::current && pieces.size() == 1) {
      // One piece is left when the loop reached an end of the curve. It is copied because all
      // pieces are freed below, and there is nothing to join.
      made = GEN_VXTPAD_curve_copy(pieces[0]);
      last = true;
      if (made == 0) join_status = -1;
    } else if (algo == Algo::current) {
      join_status = GEN_VXTPAD_combine_curves(static_cast<int>(pieces.size()), pieces.data(), join_mode, srfc1[0],
                                              &made);
    } else {
      const double tols[2] = {srfc1[0], srfc1[1]};
      join_status = CRV_JOIN_create_joined_curve(static_cast<int>(pieces.size()), pieces.data(), 2, tols, &made,
                                                 nullptr);
    }
    for (tag_t piece : pieces) EVM_free_wb_curve(&piece);
    if (join_status != 0 || made == 0) {
      if (join_status == 0) join_status = -1;
      break;
    }
    // Counted only after the join has worked, so total and the status tell what was really
    // removed.
    total += list.real_count;
    // The curve of the previous pass is no longer needed, but c0 belongs to the caller and is
    // never freed here.
    if (current != c0) EVM_free_wb_curve(&current);
    current = made;
    if (last) break;
  }
  if (total > 0) {
    if (algo == Algo::current) keep_direction(c0, current, join_mode == 10);
    *out = current;
    *status = join_status != 0 ? 2 : 1;
  }
  if (*status == 0) loop_debug(" No loops \n");
  if (*status == 1) loop_debug(" Remove %d Loops \n", total);
  if (*status == 2) loop_debug(" Only remove %d Loops \n", total);
}

}  // namespace

extern "C" {

void bc_remove_loops(tag_t curve, tag_t* cleaned, double tol, int* status) {
  // Mode 1 is below the limit for slack, so this entry searches with exact ends.
  bc_remove_loops_2(1, curve, cleaned, tol, status);
}

void bc_remove_loops_2(int mode, tag_t curve, tag_t* cleaned, double tol, int* status) {
  remove_loops(Algo::current, mode, curve, cleaned, tol, status);
}

void bc_remove_loops_old(tag_t curve, tag_t* cleaned, int* status) {
  remove_loops(Algo::old, 1, curve, cleaned, EQ_ask_length_squared_tolerance(), status);
}

// Null or a curve that is already an entity comes back unchanged. Otherwise the curve is freed
// even when no entity could be made, so the caller must go on with the returned tag and drop its
// argument.
tag_t bc_remove_loops_as_entity(tag_t cleaned) {
  if (!cleaned || RM_is_entity(cleaned)) return cleaned;
  tag_t entity = 0;
  int error = 0;
  if (const Vorn::CurveRecord record(evcrvu(cleaned)); record) kcrvev(record.get(), &entity, &error);
  EVM_free_wb_curve(&cleaned);
  return error ? 0 : entity;
}

void OFFCRV_v13_remove_loops(tag_t curve, tag_t* cleaned, int* status) {
  remove_loops(Algo::legacy, 1, curve, cleaned, EQ_ask_length_squared_tolerance(), status);
}

// Returns 1 with the crossing point of two legs, found from the nearest points of their two lines;
// both must lie on the legs and practically coincide.
int OFFCRV_v13_leg_crossing(const double p0[3], const double p1[3], const double q0[3], const double q1[3],
                            double point[3]) {
  // A cheap test first: legs whose x or y extents don't overlap can't cross.
  for (int k = 0; k < 2; ++k)
    if (std::fmax(p0[k], p1[k]) < std::fmin(q0[k], q1[k]) || std::fmax(q0[k], q1[k]) < std::fmin(p0[k], p1[k]))
      return 0;
  double d1[3], d2[3], w[3], c[3];
  for (int i = 0; i < 3; ++i) d1[i] = p1[i] - p0[i], d2[i] = q1[i] - q0[i], w[i] = q0[i] - p0[i];
  Vorn::Math::cross(d1, d2, c);
  // Parallel legs and legs of no length stop here, so overlapping collinear legs count as not
  // crossing. delta below equals the square of this length, so it is zero only through rounding.
  if (!(std::sqrt(Vorn::Math::dot(c, c)) > 1e-10)) return 0;
  const double a = Vorn::Math::dot(d1, d1), b = Vorn::Math::dot(d1, d2), e = Vorn::Math::dot(d2, d2);
  const double delta = a * e - b * b;
  if (delta == 0.0) ERROR_internal("bc_remove_loops", __LINE__, "delta is zero");
  const double f = Vorn::Math::dot(d1, w), g = Vorn::Math::dot(d2, w);
  // Fractions along each leg. For (0, 0) to (2, 2) and (0, 2) to (2, 0), a = e = 8, b = 0, f = 4
  // and g = -4, so delta is 64 and r = s = 32 / 64 = 0.5, which is the point (1, 1).
  const double r = (f * e - b * g) / delta, s = (f * b - a * g) / delta;
  if (r < 0.0 || r > 1.0 || s < 0.0 || s > 1.0) return 0;
  double on_p[3], on_q[3];
  for (int i = 0; i < 3; ++i) on_p[i] = p0[i] + r * d1[i], on_q[i] = q0[i] + s * d2[i];
  if (dist2(on_p, on_q) > EQ_ask_length_squared_tolerance()) return 0;
  // The two nearest points may differ within the tolerance, so the midpoint favours neither leg.
  for (int i = 0; i < 3; ++i) point[i] = 0.5 * (on_p[i] + on_q[i]);
  return 1;
}

}  // extern "C"
