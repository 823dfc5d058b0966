#pragma once
// Rational B-spline evaluation shared by curves and surfaces; spans and basis
// functions come from numerics/bspline_basis.h.

// Internal to the library: calls reach them directly, not through the
// shared library's symbol table.
#pragma GCC visibility push(hidden)

namespace reckon_detail {

constexpr int kMaxOrder = 32;

// Point and derivatives up to nd of a curve with homogeneous poles of dim
// doubles (weight last): out[k * 3 + c]. The poles are reached as
// poles[stride * index]. Returns false on a zero weight.
bool rational_curve(int n, int order, const double* knots, const double* poles, int stride, double t, int nd,
                    double* out);

}  // namespace reckon_detail

#pragma GCC visibility pop
