// Principal moments and axes of inertia from a tensor.

#include "numerics/lsfit_inertia.h"

#include <cmath>
#include <utility>

#include "numerics/lsfit.h"

extern "C" {

// The rows of axes are unit vectors paired with moments in ascending order.
void LSFIT_ask_principle_axes_of_inertia_from_3d_tensor(const double tensor[9], double moments[3],
                                                        double axes[3][3]) {
  double a[3][3], v[3][3], w[3];
  // Averaging with the transpose makes the input exactly symmetric: off-diagonal entries 2 and 4
  // both become 3.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = 0.5 * (tensor[3 * i + j] + tensor[3 * j + i]);
  LSFIT_sym3_eigen(a, w, v, 0.0, 1e-30);
  int order[3] = {0, 1, 2};
  // Sorting indices keeps each moment with its eigenvector column; w = {5, 2, 9} gives order {1,
  // 0, 2} and moments 2, 5, 9.
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (w[order[j]] < w[order[i]]) std::swap(order[i], order[j]);
  for (int i = 0; i < 3; ++i) {
    moments[i] = w[order[i]];
    double n = 0.0;
    for (int k = 0; k < 3; ++k) n += v[k][order[i]] * v[k][order[i]];
    // A zero column stays zero instead of being divided by its length.
    n = n > 0.0 ? 1.0 / std::sqrt(n) : 0.0;
    for (int k = 0; k < 3; ++k) axes[i][k] = v[k][order[i]] * n;
  }
  // Right-handed.
  axes[2][0] = axes[0][1] * axes[1][2] - axes[0][2] * axes[1][1];
  axes[2][1] = axes[0][2] * axes[1][0] - axes[0][0] * axes[1][2];
  axes[2][2] = axes[0][0] * axes[1][1] - axes[0][1] * axes[1][0];
}

// The tensor is used as given: c_of_g is only copied and shifts no moment.
void LSFIT_ask_principle_axes_of_inertia_from_2(const double c_of_g[3], const double tensor[9], double centroid[3],
                                                double moments[3], double axes[3][3]) {
  for (int k = 0; k < 3; ++k) centroid[k] = c_of_g[k];
  LSFIT_ask_principle_axes_of_inertia_from_3d_tensor(tensor, moments, axes);
}

}  // extern "C"
