// Discrete striction of neighbouring rulings, the slot arithmetic of closed
// samples, the search of flag arrays and the sifting of rulings whose
// striction point falls inside the sheet.

#include <cmath>
#include <cstring>

#include "foundry/memory.h"
#include "numerics/lsfit.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/facetops_lines.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_module.h"

using namespace Vorn::Math;

namespace {

// Measures where neighbouring rulings come closest to each other, and marks those whose closest
// point lies on the sheet. forward() and backward() do the geometry for one pair; the exported
// pair wraps them with cleared outputs and error codes, and FIT_DEV_ask_discrete_striction_1 picks
// one of these or averages both. The sifting loop calls that in forward mode and finds each
// partner through the flag search. No state is kept between calls: the caller's flag array carries
// progress from one sifting pass to the next.
constexpr double kFar = 1e19;

struct Ruling {
  double p[3];
  double d[3];
};

// Unitised, the direction has length one and a parameter along the ruling is a distance from p.
// Otherwise the direction is copied as given, so a caller that supplies its own length must pass
// unit directions.
Ruling ruling(const double p[3], const double d[3], bool unitise) {
  Ruling r;
  copy(p, r.p);
  if (unitise)
    VEC3_unitize(d, 1e-10, nullptr, r.d);
  else
    copy(d, r.d);
  return r;
}

// The striction results of one computation.
struct Striction {
  bool parallel = false;
  Point3 point;
  double t = 0, angle = 0, distance = 0, ratio = 0;
  bool inside = false;
};

// The distance already in s is left alone, so parallel rulings still report their gap.
void setParallel(Striction& s, const Ruling& current) {
  s.parallel = true;
  s.t = kFar;
  add_scaled(current.p, kFar, current.d, xyz(s.point));
  s.angle = 0;
  s.ratio = kFar;
  s.inside = false;
}

bool within(double t, double length, double slack) { return t >= -slack && t <= length + slack; }

// The signed angle (degrees) from d0 to d1 about their cross product,
// folded into about (-90, 90].
double foldedAngle(const double d0[3], const double d1[3]) {
  double n[3], un[3];
  cross(d0, d1, n);
  VEC3_unitize(n, 1e-10, nullptr, un);
  double a = VEC3_angle_between(d0, d1, un) * fit_dev::kRadToDeg;
  // Reversing a direction gives the same line, so 120 becomes -60, and a full turn is taken off
  // 350 to give -10. The 1e-10 margin keeps a right angle that rounding has pushed just over 90
  // from jumping to -90.
  if (a - 1e-10 > 90.0 && a < 269.9999999999)
    a -= 180.0;
  else if (a + 1e-10 > 270.0 && a < 359.9999999999)
    a -= 360.0;
  return a;
}

// The current ruling goes in as the first line, so t1 and foot1 are its results. Parallel rulings
// leave before the division by their angle.
Striction forward(const double* tol, const Ruling& current, double length, const Ruling& next) {
  Striction s;
  double foot1[3], foot2[3], t1 = 0, t2 = 0;
  bool parallel = false, coincident = false;
  s.distance = FACETOPS_ask_dist_of_two_straight_lines(current.p, current.d, next.p, next.d, tol, foot1, &t1, foot2,
                                                       &t2, &parallel, &coincident);
  if (parallel) {
    setParallel(s, current);
    return s;
  }
  s.t = t1;
  copy(foot1, xyz(s.point));
  s.angle = LSFIT_ask_acute_angle_of_lines_3d(current.d, next.d, tol[1]);
  s.ratio = s.distance / s.angle;
  s.inside = within(s.t, length, tol[2]);
  return s;
}

// Here the current ruling is the second line, so its results are t2 and foot2. The folded angle
// can be negative, and the ratio then is too.
Striction backward(const double* tol, const Ruling& previous, const Ruling& current, double length) {
  Striction s;
  double foot1[3], foot2[3], t1 = 0, t2 = 0;
  bool parallel = false, coincident = false;
  s.distance = FACETOPS_ask_dist_of_two_straight_lines(previous.p, previous.d, current.p, current.d, tol, foot1, &t1,
                                                       foot2, &t2, &parallel, &coincident);
  if (parallel) {
    setParallel(s, current);
    return s;
  }
  s.t = t2;
  copy(foot2, xyz(s.point));
  s.angle = foldedAngle(previous.d, current.d);
  s.ratio = s.distance / s.angle;
  s.inside = within(s.t, length, tol[2]);
  return s;
}

// Clears the outputs of a striction operation.
void clearOut(bool* parallel, Point3* point, double* t, double* angle, double* distance, double* ratio,
              bool* inside) {
  *parallel = false;
  *point = Point3{};
  *t = *angle = *distance = *ratio = 0.0;
  *inside = false;
}

void writeOut(const Striction& s, bool* parallel, Point3* point, double* t, double* angle, double* distance,
              double* ratio, bool* inside) {
  *parallel = s.parallel;
  *point = s.point;
  *t = s.t;
  *angle = s.angle;
  *distance = s.distance;
  *ratio = s.ratio;
  *inside = s.inside;
}

}  // namespace

extern "C" {

// A length of 1e-10 or more is the ruling's extent, and the directions are used as they come. Any
// other value, negative or NaN included, takes the extent from d1 and unitises both directions:
// length -1 with d1 = (0, 0, 5) gives extent 5 and direction (0, 0, 1).
int FIT_DEV__ask_discrete_striction_1_forward(const double* tol, const double p1[3], const double d1[3], double length,
                                              const double p2[3], const double d2[3], bool* parallel, Point3* point,
                                              double* t, double* angle, double* distance, double* ratio,
                                              bool* inside) {
  // Cleared outside the guarded body, so the outputs are defined even when the body fails.
  clearOut(parallel, point, t, angle, distance, ratio, inside);
  return FIT_DEV_GUARDED({
    const bool unitise = !(length >= 1e-10);
    const double l = unitise ? Vorn::Math::length(d1) : length;
    const Striction s = forward(tol, ruling(p1, d1, unitise), l, ruling(p2, d2, unitise));
    writeOut(s, parallel, point, t, angle, distance, ratio, inside);
  });
}

int FIT_DEV__ask_discrete_striction_1_backward(const double* tol, const double p0[3], const double d0[3],
                                               const double p1[3], const double d1[3], double length, bool* parallel,
                                               Point3* point, double* t, double* angle, double* distance,
                                               double* ratio, bool* inside) {
  clearOut(parallel, point, t, angle, distance, ratio, inside);
  return FIT_DEV_GUARDED({
    const bool unitise = !(length >= 1e-10);
    const double l = unitise ? Vorn::Math::length(d1) : length;
    const Striction s = backward(tol, ruling(p0, d0, unitise), ruling(p1, d1, unitise), l);
    writeOut(s, parallel, point, t, angle, distance, ratio, inside);
  });
}

// Flag 1 measures against the previous ruling, 2 against the next and 12 against both. Flag 1 does
// not read p2 and d2 and flag 2 does not read p0 and d0, so those may be null.
int FIT_DEV_ask_discrete_striction_1(int back_forth_flag, const double* tol, const double p0[3], const double d0[3],
                                     const double p1[3], const double d1[3], double length, const double p2[3],
                                     const double d2[3], bool* parallel, Point3* point, double* t, double* angle,
                                     double* distance, double* ratio, bool* inside) {
  clearOut(parallel, point, t, angle, distance, ratio, inside);
  return FIT_DEV_GUARDED({
    Striction b, f;
    const auto runBackward = [&](const double* q0, const double* e0, const double* q1, const double* e1, double l) {
      if (FIT_DEV__ask_discrete_striction_1_backward(tol, q0, e0, q1, e1, l, &b.parallel, &b.point,
                                                     &b.t, &b.angle, &b.distance, &b.ratio, &b.inside) != 0)
        FIT_DEV_RAISE("The call to FIT_DEV__ask_discrete_striction_1_backward failed.");
    };
    const auto runForward = [&](const double* q1, const double* e1, double l, const double* q2, const double* e2) {
      if (FIT_DEV__ask_discrete_striction_1_forward(tol, q1, e1, l, q2, e2, &f.parallel, &f.point,
                                                    &f.t, &f.angle, &f.distance, &f.ratio, &f.inside) != 0)
        FIT_DEV_RAISE("The call to FIT_DEV__ask_discrete_striction_1_forward failed.");
    };
    if (back_forth_flag == 1) {
      runBackward(p0, d0, p1, d1, length);
      writeOut(b, parallel, point, t, angle, distance, ratio, inside);
    } else if (back_forth_flag == 2) {
      runForward(p1, d1, length, p2, d2);
      writeOut(f, parallel, point, t, angle, distance, ratio, inside);
    } else if (back_forth_flag == 12) {
      const bool unitise = !(length >= 1e-10);
      const Ruling r0 = ruling(p0, d0, unitise), r1 = ruling(p1, d1, unitise), r2 = ruling(p2, d2, unitise);
      const double l = unitise ? Vorn::Math::length(d1) : length;
      runBackward(r0.p, r0.d, r1.p, r1.d, l);
      runForward(r1.p, r1.d, l, r2.p, r2.d);
      Striction s;
      if (b.parallel && f.parallel) {
        s.parallel = true;
        s.t = kFar;
        s.point = Point3{0.5 * (b.point.x + f.point.x), 0.5 * (b.point.y + f.point.y), 0.5 * (b.point.z + f.point.z)};
        s.distance = 0.5 * (b.distance + f.distance);
        s.ratio = kFar;
      } else if (b.parallel) {
        // A parallel neighbour has its parameter at 1e19, which would swamp a mean, so the other
        // side counts alone.
        s = f;
      } else if (f.parallel) {
        s = b;
      } else {
        s.point = Point3{0.5 * (b.point.x + f.point.x), 0.5 * (b.point.y + f.point.y), 0.5 * (b.point.z + f.point.z)};
        s.t = 0.5 * (b.t + f.t);
        s.angle = 0.5 * (b.angle + f.angle);
        s.distance = 0.5 * (b.distance + f.distance);
        // This is the mean of the two ratios, not the mean distance over the mean angle: distances
        // 1 and 3 with angles 1 and 2 give 1.25, not 1.33.
        s.ratio = 0.5 * (b.ratio + f.ratio);
        // Tested anew on the mean, since the two flags may differ: parameters -2 and 6 on a ruling
        // of length 10 give 2, which is inside although the first was not.
        s.inside = within(s.t, l, tol[2]);
      }
      s.parallel = b.parallel && f.parallel;
      writeOut(s, parallel, point, t, angle, distance, ratio, inside);
    } else {
      FIT_DEV_RAISE("Unrecognizable input value for back_forth_flag.");
    }
  });
}

// l1 and l2 are read and written: if either is below 1e-10, both are replaced by the lengths of d1
// and d2 and both directions are unitised.
int FIT_DEV_ask_discrete_striction_1_symmetric(const double* tol, const double p1[3], const double d1[3], double* l1,
                                               const double p2[3], const double d2[3], double* l2, bool* parallel,
                                               bool* coincident, Point3* foot1, double* t1, Point3* foot2,
                                               double* t2, double* angle, double* distance, double* ratio,
                                               bool* both_inside, int status[2]) {
  *parallel = *coincident = *both_inside = false;
  *foot1 = *foot2 = Point3{};
  *t1 = *t2 = *angle = *distance = *ratio = 0.0;
  // -5 remains if the body fails before the classification. For lines that are not parallel, -2
  // means before the ruling's start, -1 past its end and 1 within it, with tol[2] as slack: on a
  // length of 10 with slack 0.01, t = -0.5 gives -2, 10.005 gives 1 and 12 gives -1.
  status[0] = status[1] = -5;
  return FIT_DEV_GUARDED({
    const bool unitise = !(*l1 >= 1e-10 && *l2 >= 1e-10);
    if (unitise) {
      *l1 = length(d1);
      *l2 = length(d2);
    }
    const Ruling r1 = ruling(p1, d1, unitise), r2 = ruling(p2, d2, unitise);
    *distance = FACETOPS_ask_dist_of_two_straight_lines(r1.p, r1.d, r2.p, r2.d, tol, xyz(*foot1), t1, xyz(*foot2), t2,
                                                        parallel, coincident);
    if (*parallel) {
      // Parallel lines get -4 when they coincide and -3 when they are apart; both_inside stays
      // false for them.
      status[0] = status[1] = *coincident ? -4 : -3;
      *angle = 0.0;
      *ratio = kFar;
      return;
    }
    const double m = tol[2];
    const double lengths[2] = {*l1, *l2}, ts[2] = {*t1, *t2};
    for (int i = 0; i < 2; ++i) status[i] = ts[i] < -m ? -2 : ts[i] > lengths[i] + m ? -1 : 1;
    *both_inside = status[0] == 1 && status[1] == 1;
    *angle = foldedAngle(r1.d, r2.d);
    *ratio = *distance / *angle;
  });
}

// In a closed sample the last slot, n - 1, repeats slot 0 and is stepped over. With n = 5, slot 3
// goes to 0 and slot 4, being slot 0 again, goes to 1. An open sample stops at n - 1.
int FIT_DEV_ask_next_slot(int n, bool closed, int slot) {
  if (slot + 1 < n - 1) return slot + 1;
  return closed ? slot - n + 2 : n - 1;
}

// With n = 5 and closed, slot 0 goes back to 3 and not to its duplicate 4. An open sample stays at
// 0.
int FIT_DEV_ask_previous_slot(int n, bool closed, int slot) {
  if (slot - 1 >= 0) return slot - 1;
  return closed ? n + slot - 2 : 0;
}

// The search starts beside slot, not at it; 'b' looks backward and any other letter forward. If
// nothing matches, found is false and the result is the end of the array in that direction, which
// is still a valid index.
int FIT_DEV_ask_adjacent_wanted_value(int n, const bool* flags, bool closed, int slot, char direction, bool wanted,
                                      bool* found) {
  *found = true;
  const bool back = direction == 'b';
  if (!closed) {
    if (back) {
      for (int i = slot - 1; i >= 0; --i)
        if (flags[i] == wanted) return i;
    } else {
      for (int i = slot + 1; i < n; ++i)
        if (flags[i] == wanted) return i;
    }
  } else {
    int i = slot;
    // n - 1 steps visit each distinct slot of a closed sample once, with the start last: for n = 5
    // a search from 0 tests 1, 2, 3, 0. A matching start slot is thus returned if no other
    // matches.
    for (int step = 0; step < n - 1; ++step) {
      i = back ? FIT_DEV_ask_previous_slot(n, true, i) : FIT_DEV_ask_next_slot(n, true, i);
      if (flags[i] == wanted) return i;
    }
  }
  *found = false;
  return back ? 0 : n - 1;
}

// Marks each ruling whose striction point with the next unmarked ruling lies on it, and returns
// how many were newly marked. Rulings marked on entry are skipped and not counted, so a further
// pass with the same array goes on with those left. The last ruling of the range is not tested,
// having no successor.
int FIT_DEV_ask_num_of_striction_pts_falling_inside(const double* tol, const curvsamp_s* directrix,
                                                    const Vector3* rulings, const int range[2], bool** flags,
                                                    int* all_parallel, int* failed) {
  *all_parallel = 1;
  *failed = 0;
  int count = 0;
  Vorn::Error::with_site(__FILE__, __LINE__, [&] {
    // A failure raised here goes on to the caller with failed set.
    struct Mark {
      int* failed;
      bool done = false;
      ~Mark() {
        if (!done) *failed = 1;
      }
    } mark{failed};
    if (!directrix) FIT_DEV_RAISE("There is no discretized directrix.");
    if (directrix->first != 0) FIT_DEV_RAISE("The first valid element of discrete directrix is not at slot zero.");
    if (directrix->last < 1) FIT_DEV_RAISE("The discrete directrix has only one point.");
    const int a = range[0], b = range[1];
    if (a < 0 || b < 0 || a > directrix->last || b > directrix->last || a > b)
      ERROR_raise(__FILE__, __LINE__, FIT_DEV_ERR, "The slot range [%d, %d] is not valid.", a, b);
    const int n = b - a + 1;
    // Flags are indexed from the start of the range, so slot i has flag i - a. A given array needs
    // b - a + 1 elements; one allocated here passes to the caller, who has to free it.
    if (!*flags) {
      *flags = static_cast<bool*>(SM_alloc(sizeof(bool) * static_cast<size_t>(n)));
      std::memset(*flags, 0, sizeof(bool) * static_cast<size_t>(n));
    }
    bool* f = *flags;
    for (int i = a; i < b; ++i) {
      if (f[i - a]) continue;
      bool found = false;
      // found is not tested: if all later rulings are marked, the search falls back to n - 1,
      // which makes j the last slot b. For the range [3, 7] with flag 2 set, i = 4 gives index 3
      // and so j = 6.
      const int j = a + FIT_DEV_ask_adjacent_wanted_value(n, f, false, i - a, 'a', false, &found);
      bool parallel = false, inside = false;
      Point3 point;
      double t = 0, angle = 0, distance = 0, ratio = 0;
      // Forward mode does not read the previous ruling, hence the nulls. The length of -1 makes
      // the extent come from the ruling vector itself.
      if (FIT_DEV_ask_discrete_striction_1(2, tol, nullptr, nullptr, xyz(directrix->points[i]), xyz(rulings[i]), -1.0,
                                           xyz(directrix->points[j]), xyz(rulings[j]), &parallel, &point, &t, &angle,
                                           &distance, &ratio, &inside) != 0)
        FIT_DEV_RAISE("The call to FIT_DEV_ask_discrete_striction_1 failed.");
      f[i - a] = inside;
      // all_parallel is also 1 when there was no pair to measure, as in a range of one slot.
      if (!parallel) {
        *all_parallel = 0;
        if (inside) ++count;
      }
    }
    mark.done = true;
  });
  return count;
}

int FIT_DEV_ask_num_of_sifted_rulings(int sifting_method, const double* tol, const curvsamp_s* directrix,
                                      const Vector3* rulings, const int range[2], bool** flags, int* all_parallel,
                                      int* failed) {
  *all_parallel = 1;
  *failed = 0;
  if (sifting_method != 0) {
    *failed = 1;
    Vorn::Error::with_site(__FILE__, __LINE__,
                           [&] { FIT_DEV_RAISE("The input value of sifting_method is unrecognizable."); });
  }
  return FIT_DEV_ask_num_of_striction_pts_falling_inside(tol, directrix, rulings, range, flags, all_parallel, failed);
}

}  // extern "C"
