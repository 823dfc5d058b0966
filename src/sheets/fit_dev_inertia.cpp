// Principal axes of inertia of sheets from the kernel's mass properties.

#include <cmath>
#include <utility>

#include "fit_dev.h"
#include "foundry/errors.h"
#include "vxengine/vx.h"

namespace {

// Eigenvalues (ascending) and unit eigenvectors of a symmetric 3x3 matrix,
// by cyclic Jacobi rotations.
void FitDevEigen(const double m[9], double values[3], double vectors[3][3]) {
  double a[3][3], v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = 0.5 * (m[3 * i + j] + m[3 * j + i]);
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    if (off < 1e-30) break;
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        if (std::fabs(a[p][q]) < 1e-300) continue;
        const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int k = 0; k < 3; ++k) {
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (int k = 0; k < 3; ++k) {
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (int k = 0; k < 3; ++k) {
          const double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
  }
  int order[3] = {0, 1, 2};
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (a[order[j]][order[j]] < a[order[i]][order[i]]) std::swap(order[i], order[j]);
  for (int i = 0; i < 3; ++i) {
    values[i] = a[order[i]][order[i]];
    for (int k = 0; k < 3; ++k) vectors[i][k] = v[k][order[i]];
  }
}

}  // namespace

extern "C" {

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
