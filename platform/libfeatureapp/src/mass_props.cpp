// Mass properties of solid bodies from the kernel's mass, centre and
// inertia, moved to the work coordinate axes.

#include "featureapp/mass_props.h"

#include <cmath>
#include <vector>

#include <GProp_PrincipalProps.hxx>
#include <gp_Mat.hxx>
#include <math_Jacobi.hxx>
#include <math_Matrix.hxx>

#include "document/es.h"
#include "document/part.h"
#include "foundry/errors.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

// Measures a set of solid bodies and packs mass, area, centre, inertia and principal axes into a
// flat array of 47 results with 13 error estimates. Each body tag is turned into a kernel body and
// its faces are gathered; the bodies are then evaluated together for volume, centre and inertia,
// and the faces in a second evaluation for area. The kernel's values are scaled by length before
// the density goes in, and the centroidal moments are then carried to the origin. The failure flag
// is raised first and cleared last, so an early return leaves it set with zeroed results.
bool Properties(const std::vector<int>& topols, double accuracy, VX_mass_props_r_s* props) {
  const VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  return Vorn::Error::KernelCode([&] {
           return VX_TOPOL_eval_mass_props(static_cast<int>(topols.size()), topols.data(), accuracy, &options, props);
         }) == 0;
}

}  // namespace

extern "C" {

void INFO_SAN_ask_mass_props_3d(const tag_t* bodies, int count, int, int, double density, int accuracy_mode,
                                const double* accuracy, double results[47], double errors[13], int* failed) {
  for (int i = 0; i < 47; ++i) results[i] = 0.0;
  for (int i = 0; i < 13; ++i) errors[i] = 0.0;
  *failed = 1;
  const double rho = density > 0.0 ? density : 1.0;
  // Mode 2 reads the input as thousandths of error: 5 gives 1 - 0.005 = 0.995. Other modes take it
  // as the accuracy itself.
  double a = accuracy_mode == 2 ? 1.0 - (accuracy ? std::fabs(accuracy[0]) * 1e-3 : 1e-3) : (accuracy ? accuracy[0] : 0.99);
  // Written as a negated test so that a NaN also falls back to 0.99, as does an exact 1.0 from
  // mode 2 with zero error.
  if (!(a > 0.0 && a < 1.0)) a = 0.99;
  std::vector<int> solids, faces;
  for (int i = 0; i < count; ++i) {
    const int k = bodies ? static_cast<int>(ES_solid_ask_kernvex_tag(bodies[i])) : 0;
    if (!k) return;
    solids.push_back(k);
    Vorn::KernelArray<int> f;
    int n = 0;
    if (Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(k, &n, f.out()); }) != 0) return;
    faces.insert(faces.end(), f.get(), f.get() + n);
  }
  VX_mass_props_r_s solid{}, skin{};
  // The faces are evaluated separately because their amount is an area, while that of the solids
  // is a volume.
  if (solids.empty() || !Properties(solids, a, &solid) || !Properties(faces, a, &skin)) return;
  double k2p = 1.0, p2k = 1.0;
  PART_ask_kv_scale_factors(CONTEXT_ask_work_part(), &k2p, &p2k);
  // Area grows with the square of the length factor, volume with the cube and inertia with the
  // fifth power (volume times distance squared); a factor of 10 multiplies inertia by 100000.
  const double l = k2p, l2 = l * l, l3 = l2 * l, l5 = l3 * l2;
  const double volume = solid.amount * l3, mass = volume * rho;
  const double c[3] = {solid.c_of_g.x * l, solid.c_of_g.y * l, solid.c_of_g.z * l};
  // Centroidal inertia tensor per unit density, then with the density.
  double ic[9];
  for (int i = 0; i < 9; ++i) ic[i] = solid.inertia[i] * l5 * rho;
  results[0] = skin.amount * l2;
  results[1] = volume;
  results[2] = mass;
  for (int i = 0; i < 3; ++i) results[3 + i] = c[i], results[6 + i] = mass * c[i];
  // About the axes through the origin (parallel axes).
  const double x = c[0], y = c[1], z = c[2];
  results[12] = ic[0], results[13] = ic[4], results[14] = ic[8];
  results[9] = ic[0] + mass * (y * y + z * z);
  results[10] = ic[4] + mass * (x * x + z * z);
  results[11] = ic[8] + mass * (x * x + y * y);
  // Each squared coordinate occurs in two of the three moments, so half their sum is the moment
  // about the origin point.
  results[15] = 0.5 * (results[9] + results[10] + results[11]);
  // Products as positive integrals (the tensor holds their negatives).
  results[19] = -ic[5], results[20] = -ic[2], results[21] = -ic[1];
  results[16] = results[19] + mass * y * z;
  results[17] = results[20] + mass * x * z;
  results[18] = results[21] + mass * x * y;
  math_Matrix m(1, 3, 1, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m(i + 1, j + 1) = ic[3 * i + j];
  math_Jacobi jacobi(m);
  if (jacobi.IsDone()) {
    for (int k = 0; k < 3; ++k) {
      // Moment k belongs to the axis stored from 22 + 3k: the moment in slot 32 goes with the axis
      // in slots 25 to 27.
      results[31 + k] = jacobi.Value(k + 1);
      math_Vector v(1, 3);
      jacobi.Vector(k + 1, v);
      for (int i = 0; i < 3; ++i) results[22 + 3 * k + i] = v(i + 1);
    }
  }
  // Without mass the radii of gyration stay zero instead of dividing by zero.
  if (mass > 0.0) {
    for (int i = 0; i < 3; ++i) {
      results[34 + i] = std::sqrt(results[9 + i] / mass);
      results[37 + i] = std::sqrt(results[12 + i] / mass);
    }
    results[40] = std::sqrt(results[15] / mass);
  }
  results[46] = rho;
  const double e = 1.0 - a;
  errors[0] = e * results[0], errors[1] = e * volume, errors[2] = e * mass, errors[3] = e * results[15];
  for (int i = 0; i < 3; ++i)
    errors[4 + i] = e * std::fabs(c[i]), errors[7 + i] = e * results[9 + i], errors[10 + i] = e * std::fabs(results[16 + i]);
  *failed = 0;
}

}  // extern "C"
