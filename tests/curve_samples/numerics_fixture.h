#pragma once
// Shared pieces of the discrete curve toolkit tests: a millimetre work part
// per test, samples built from point lists, curve records and comparisons.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "fixtures/datum_fixtures.h"
#include "ledger/ki.h"
#include "curve_samples/optcrv_sample.h"
#include "reckon/curve.h"
#include "reckon/curve_frame.h"

namespace numtest {

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

constexpr double kPi = 3.14159265358979323846;

// Each test in a new millimetre work part; the tear-down check runs after it.
class NumericsTest : public fixtures::MillimetrePart {};

// A sample freed at scope exit.
struct SampleOwner {
  curvsamp_s* s = nullptr;
  SampleOwner() = default;
  explicit SampleOwner(curvsamp_s* sample) : s(sample) {}
  ~SampleOwner() { OPTCRV_curvsamp_free(s, 0); }
  SampleOwner(const SampleOwner&) = delete;
  SampleOwner& operator=(const SampleOwner&) = delete;
  curvsamp_s* operator->() const { return s; }
  curvsamp_s** out() { return &s; }
};

// A curve record freed at scope exit.
struct CurveOwner {
  OZ_CURVE_struct_s* c = nullptr;
  explicit CurveOwner(OZ_CURVE_struct_s* curve) : c(curve) {}
  ~CurveOwner() { evcrvf(c); }
  CurveOwner(const CurveOwner&) = delete;
  CurveOwner& operator=(const CurveOwner&) = delete;
  OZ_CURVE_struct_s* get() const { return c; }
};

// A free B-curve entity of a curve record (freed here), deleted at scope
// exit.
struct CurveEntity {
  tag_t tag = 0;
  explicit CurveEntity(OZ_CURVE_struct_s* curve);
  explicit CurveEntity(tag_t t) : tag(t) {}
  ~CurveEntity();
  CurveEntity(const CurveEntity&) = delete;
  CurveEntity& operator=(const CurveEntity&) = delete;
};

// Distance from the point to the curve entity (1e19 without a curve).
double curve_distance(tag_t curve, const Point3& p);
// Largest distance of the sample's slot points from the curve entity.
double largest_slot_distance(tag_t curve, const curvsamp_s* s);

struct SampleSpec {
  std::vector<Point3> points;
  std::vector<double> parms;   // empty: chord lengths
  std::vector<int> codes;      // empty: 2 inside, 0 at the ends
  std::vector<Vector3> d1;     // empty: no first derivatives (unless deriv_order asks)
  int deriv_order = 0;
  int side_level = 0;
  int side_vectors = 0;
  int extra = 0;               // spare capacity
};

// A sample of the points from slot 0.
curvsamp_s* make_sample(const SampleSpec& spec);
curvsamp_s* make_sample(std::initializer_list<Point3> points);
// The vertices of a polyline as a sample at the parameters of its curve
// bcurve(2, points) (vertex i at i / (n - 1)), with the given codes.
curvsamp_s* polyline_sample(const std::vector<Point3>& points, const std::vector<int>& codes);
// The closed unit square (0,0), (1,0), (1,1), (0,1), (0,0).
curvsamp_s* unit_square();
// n + 1 points on the circle of the radius about the origin in z = 0, the
// last on the first, with unit tangents; codes 2 inside, 0 at the ends.
curvsamp_s* circle_sample(double radius, int n);

OZ_CURVE_struct_s* line_curve(const Point3& a, const Point3& b);
// Arc about the origin in z = 0 between the angles (radians); a full circle
// when they span 2 pi.
OZ_CURVE_struct_s* arc_curve(double radius, double a0, double a1);
// Cubic B-curve through given poles with a clamped uniform knot vector, or
// with the interior knots given (each with its multiplicity repeated).
OZ_CURVE_struct_s* bcurve(int order, const std::vector<Point3>& poles, const std::vector<double>& knots = {});

// A B-curve record of the order over the given full knot vector.
OZ_CURVE_struct_s* bcurve_knots(int order, const std::vector<Point3>& poles, const std::vector<double>& knots);
// Error log lines written since the mark, one of which holds the text.
bool logged_since(int mark, const char* text);

// Curves joined end to end into one B-curve record (keeping their
// parameter lengths): pieces are taken over.
OZ_CURVE_struct_s* joined(std::initializer_list<OZ_CURVE_struct_s*> pieces);
// A line from (-len, 0, 0) to (0, 0, 0) continued tangentially by a quarter
// circle of the radius about (0, radius, 0) up to (radius, radius, 0).
OZ_CURVE_struct_s* line_then_arc(double len, double radius);
// A planar S: a cubic whose curvature changes sign at t = 0.5.
OZ_CURVE_struct_s* s_curve();

// The break codes of the slots first to last.
std::vector<int> codes_of(const curvsamp_s* s);
// The call raises the toolkit's error code with the text.
void expect_raise(const char* text, const std::function<void()>& call);

void expect_point(const Point3& got, const Point3& want, double tol = 1e-9);
void expect_vec(const double* got, const double* want, double tol = 1e-9);

}  // namespace numtest
