#pragma once
// B-spline basis functions with derivatives, shared by curves and surfaces.

// Internal to the library: calls reach them directly, not through the
// shared library's symbol table.
#pragma GCC visibility push(hidden)

namespace reckon_detail {

constexpr int kMaxOrder = 32;

// Span index i with knots[i] <= t < knots[i + 1], limited to the spans of the
// range knots[order - 1] .. knots[n] (n poles), so that parameters outside
// the range extend the end spans.
int find_span(int n, int order, const double* knots, double t);

// Values and derivatives up to nd of the order non-zero basis functions at t
// in span i: ders[k * order + j] is the k-th derivative of N(i - order + 1 + j).
void basis_derivs(int i, double t, int order, const double* knots, int nd, double* ders);

// Point and derivatives up to nd of a curve with homogeneous poles of dim
// doubles (weight last): out[k * 3 + c]. The poles are reached as
// poles[stride * index]. Returns false on a zero weight.
bool rational_curve(int n, int order, const double* knots, const double* poles, int stride, double t, int nd,
                    double* out);

}  // namespace reckon_detail

#pragma GCC visibility pop
