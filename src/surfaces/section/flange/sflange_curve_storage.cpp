// B-curves stored as flat arrays in the flange's parameters, and the bodies
// of a list of faces.

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "reckon/bcurve_ops.h"
#include "surfaces/section/flange/sflange_storage.h"
#include "vxengine/vx.h"

extern "C" {

// Packs a B-curve into one array of doubles and unpacks it again, and gathers the distinct bodies
// behind a list of faces. The array holds the knots first and then the poles, with three numbers
// per pole when all weights are equal and four otherwise; five integers describe it. Both
// directions rely on that layout, and arrays handed out are newly allocated for the caller.
void SFLANGE_convert_bc_2_data(int direction, BCURVE_DATA** curve, int ints[5], double** doubles) {
  if (direction != 0) {
    *curve = nullptr;
    const int n = ints[0], k = ints[1], per_pole = ints[3] == 1 ? 3 : 4;
    // The stored length must match the header: 4 poles of order 4 need 20 doubles without weights
    // and 24 with them. A mismatch leaves the curve null.
    if (n < 1 || k < 1 || !doubles || !*doubles || ints[4] != n + k + n * per_pole) return;
    const double* in = *doubles;
    auto* knots = static_cast<double*>(evallo(sizeof(double) * static_cast<size_t>(n + k), "bc:1"));
    auto* poles = static_cast<double*>(evallo(sizeof(double) * static_cast<size_t>(4 * n), "bc:2"));
    std::copy(in, in + n + k, knots);
    for (int i = 0; i < n; ++i) {
      const double* p = in + n + k + per_pole * i;
      std::copy(p, p + per_pole, poles + 4 * i);
      if (per_pole == 3) poles[4 * i + 3] = 1.0;
    }
    const int header[3] = {n, k, ints[2]};
    *curve = ev091p(header, knots, poles);
    // The arrays are freed here only when no curve was made from them.
    if (!*curve) {
      evfree(knots, "bc:1");
      evfree(poles, "bc:2");
    }
    return;
  }
  BCURVE_DATA* bc = curve ? *curve : nullptr;
  *doubles = nullptr;
  std::fill(ints, ints + 5, 0);
  if (!bc) return;
  const int n = bc->num_poles, k = bc->order;
  const double w0 = bc->poles[3];
  bool equal = true;
  for (int i = 1; i < n && equal; ++i) equal = std::fabs(bc->poles[4 * i + 3] - w0) <= 1e-10;
  if (equal && std::fabs(w0 - 1.0) > 1e-10) {
    // One common weight: the poles become plain points.
    for (int i = 0; i < n; ++i) {
      // This changes the caller's curve as well as the stored copy; dividing coordinates and
      // weight alike leaves its shape unchanged.
      for (int c = 0; c < 3; ++c) bc->poles[4 * i + c] /= w0;
      bc->poles[4 * i + 3] = 1.0;
    }
  }
  if (equal) bc->polynomial = 1;
  const int per_pole = equal ? 3 : 4;
  ints[0] = n;
  ints[1] = k;
  ints[2] = bc->periodic;
  ints[3] = equal ? 1 : 0;
  ints[4] = n + k + n * per_pole;
  auto* out = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(ints[4])));
  std::copy(bc->knots, bc->knots + n + k, out);
  for (int i = 0; i < n; ++i) std::copy(bc->poles + 4 * i, bc->poles + 4 * i + per_pole, out + n + k + per_pole * i);
  *doubles = out;
}

void SFLANGE_bodies_of_faces(const int* faces, int count, int** bodies, int* n) {
  *bodies = nullptr;
  *n = 0;
  std::vector<int> found;
  for (int i = 0; i < count; ++i) {
    int body = 0;
    if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_body(faces[i], &body); }) != 0 || !body) continue;
    if (std::find(found.begin(), found.end(), body) == found.end()) found.push_back(body);
  }
  // When no face yields a body, the outputs stay null and 0.
  if (found.empty()) return;
  *bodies = static_cast<int*>(SM_alloc(sizeof(int) * found.size()));
  std::copy(found.begin(), found.end(), *bodies);
  *n = static_cast<int>(found.size());
}

}  // extern "C"
