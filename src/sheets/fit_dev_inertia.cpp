// Principal axes of inertia of sheets from the kernel's mass properties.

#include <cmath>
#include <utility>

#include "fit_dev.h"
#include "foundry/errors.h"
#include "numerics/lsfit.h"
#include "vxengine/vx.h"

namespace {

// Eigenvalues (ascending) and unit eigenvectors of a symmetric 3x3 matrix,
// vectors as rows.
void FitDevEigen(const double m[9], double values[3], double vectors[3][3]) {
  double a[3][3], v[3][3];
  // The mean of each mirrored pair makes the matrix exactly symmetric: 2.0 and 2.2 both become
  // 2.1.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = 0.5 * (m[3 * i + j] + m[3 * j + i]);
  double w[3];
  LSFIT_sym3_eigen(a, w, v, 0.0, 1e-30);
  // The indices are sorted, not the values, so each value keeps its vector: w = {5, 1, 3} gives
  // order {1, 2, 0}.
  int order[3] = {0, 1, 2};
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (w[order[j]] < w[order[i]]) std::swap(order[i], order[j]);
  for (int i = 0; i < 3; ++i) {
    values[i] = w[order[i]];
    // The solver's vectors are read as columns of v, hence the swapped indices.
    for (int k = 0; k < 3; ++k) vectors[i][k] = v[k][order[i]];
  }
}

}  // namespace

extern "C" {

// axes[i] belongs to moments[i], smallest moment first. The outputs are zeroed at the start, so a
// return of 1 leaves zeros.
int FIT_DEV_ask_inertia_ellipsoid(int bodyCount, int* bodies, double accuracy, double centroid[3],
                                  double moments[3], Vorn::Math::Vector3 axes[3]) {
  for (int i = 0; i < 3; ++i) {
    centroid[i] = moments[i] = 0.0;
    axes[i] = Vorn::Math::Vector3{};
  }
  VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  options.mass = 14004;
  options.c_of_g = 14005;
  options.inertia = 14007;
  VX_mass_props_r_s props{};
  try {
    const int code = VX_TOPOL_eval_mass_props(bodyCount, bodies, accuracy, &options, &props);
    if (code != 0) {
      ERROR_note("FIT_DEV_ask_inertia_ellipsoid", __LINE__, "mass properties failed: %d", code);
      return 1;
    }
  } catch (const Vorn::Error::Exception& e) {
    // Codes that must be reraised pass through to the caller. Other exceptions are reported,
    // closed and turned into the return value 1.
    if (ERROR_should_be_reraised(e.askCode())) throw;
    const_cast<Vorn::Error::Exception&>(e).addSite("FIT_DEV_ask_inertia_ellipsoid", __LINE__, 0);
    e.report();
    e.endHandling();
    return 1;
  }
  centroid[0] = props.c_of_g.x;
  centroid[1] = props.c_of_g.y;
  centroid[2] = props.c_of_g.z;
  double vectors[3][3];
  FitDevEigen(props.inertia, moments, vectors);
  for (int i = 0; i < 3; ++i) axes[i] = Vorn::Math::Vector3{vectors[i][0], vectors[i][1], vectors[i][2]};
  return 0;
}

}  // extern "C"
