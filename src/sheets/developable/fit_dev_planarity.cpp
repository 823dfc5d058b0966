// Planes of sheets from their facets (by the facet normals or the facet
// centroids) and the planarity tests built on them.

#include <cmath>
#include <vector>

#include "curve_samples/optcrv_sample.h"
#include "numerics/arcvec.h"
#include "numerics/lsfit.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_module.h"

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace {

void clear3(double* v) {
  if (v) v[0] = v[1] = v[2] = 0.0;
}

// Packs the points as x, y, z triples for the fitting routines, point i starting at 3 * i; two
// points give six values.
std::vector<double> flat(int n, const Point3* points) {
  std::vector<double> out(3 * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    out[3 * i] = points[i].x;
    out[3 * i + 1] = points[i].y;
    out[3 * i + 2] = points[i].z;
  }
  return out;
}

// The normals plane of facet data: the centroid of the centroids, the
// (weighted) sum of the normals, and the largest and mean angle of a facet
// normal from it (degrees).
void normalsPlane(int n, const Point3* centroids, const Vector3* normals, const double* weights, double point[3],
                  double normal[3], double deviations[2]) {
  const std::vector<double> c = flat(n, centroids);
  LSFIT_ask_pts_centroid_3d(c.data(), n, point);
  double sum[3] = {0, 0, 0};
  // Without weights each normal counts once. The normals should point to the same side of the
  // sheet, because opposite ones cancel out in the sum and leave no direction to unitize.
  for (int i = 0; i < n; ++i) Vorn::Math::add_scaled(sum, weights ? weights[i] : 1.0, Vorn::Math::xyz(normals[i]), sum);
  VEC3_unitize(sum, 1e-10, nullptr, normal);
  double largest = 0.0, total = 0.0;
  for (int i = 0; i < n; ++i) {
    double across[3];
    Vorn::Math::cross(normal, Vorn::Math::xyz(normals[i]), across);
    // The sine and cosine terms both scale with the length of the facet normal, so their ratio,
    // and with it the angle, does not depend on that length.
    const double sine = Vorn::Math::length(across);
    const double cosine = Vorn::Math::dot(normal, Vorn::Math::xyz(normals[i]));
    const double angle = std::fabs(ARC_SPLINE_ask_angle_from_tan(sine, cosine, 90));
    if (angle > largest) largest = angle;
    total += angle;
  }
  // For facet angles of 0, 1 and 5 degrees this gives 5 as the largest and 2 as the mean.
  deviations[0] = largest;
  deviations[1] = n > 0 ? total / n : 0.0;
}

// Facets the sheet into the caller's slots when no facet body was given.
void facetWhenNeeded(tag_t sheet, const double* size_tol, bool weighted, tag_t* facet_body, int* n,
                     Point3** centroids, Vector3** normals, double** weights) {
  // A non-zero body means that the caller has already filled n and the arrays for it, and they are
  // used as they are. Otherwise the new body goes straight into the caller's slot, so the caller
  // still holds it if the query after it raises.
  if (*facet_body == 0) {
    *facet_body = fit_dev::facet_sheet(sheet);
    if (FIT_DEV__ask_normals_of_facets(weighted, size_tol, *facet_body, n, centroids, normals,
                                       weighted ? weights : nullptr) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__ask_normals_of_facets failed.");
  }
  // At least one facet is needed by the code that follows, which averages over n.
  if (*n < 1) FIT_DEV_RAISE("The call to FIT_DEV__ask_normals_of_facets failed.");
}

// The kernel-unit size tolerance of the planarity tests: 0.0254 mm.
double testSizeTolerance() { return OPTCRV_convert_mm_to_part_units(0.0254) * pxsfac[0]; }

// Applied to positions and distances only. A unit normal and an angle have no length unit and must
// not be scaled.
void toPart(double p[3]) {
  for (int i = 0; i < 3; ++i) p[i] *= pxsfac[1];
}

}  // namespace

extern "C" {

// Works in kernel units throughout; the wrappers convert. The deviations are the largest and the
// mean angle, not distances. If weighting is asked for but no weights are there, the normals count
// equally.
int FIT_DEV__plane_to_sheet_based_on_normals(tag_t sheet, const double* size_tol, bool weighted, tag_t* facet_body,
                                             int* n, Point3** centroids, Vector3** normals, double** weights,
                                             double point[3], double normal[3], double deviations[2]) {
  return FIT_DEV_GUARDED({
    facetWhenNeeded(sheet, size_tol, weighted, facet_body, n, centroids, normals, weights);
    const double* w = weighted && weights ? *weights : nullptr;
    normalsPlane(*n, *centroids, *normals, w, point, normal, deviations);
  });
}

// Fits the plane through the facet centroids, so its deviations are distances in kernel units.
// Fewer than three points do not fix a plane: the fit's result is then replaced by the plane from
// the normals, and the distances to it are measured here.
int FIT_DEV__plane_to_sheet_based_on_points(tag_t sheet, const double* size_tol, tag_t* facet_body, int* n,
                                            Point3** centroids, Vector3** normals, double point[3], double normal[3],
                                            double deviations[2]) {
  return FIT_DEV_GUARDED({
    facetWhenNeeded(sheet, size_tol, false, facet_body, n, centroids, normals, nullptr);
    const std::vector<double> c = flat(*n, *centroids);
    int status = 0;
    double d[3] = {0, 0, 0};
    LSFIT_plane_to_points(c.data(), *n, point, normal, &status, d);
    deviations[0] = d[0];
    deviations[1] = d[2];
    if (*n >= 3) return;
    double ignored[2];
    normalsPlane(*n, *centroids, *normals, nullptr, point, normal, ignored);
    const double len = Vorn::Math::length(normal);
    double dist[2] = {0, 0};
    for (int i = 0; i < *n; ++i) {
      // Reached with one or two facets only, which is why dist has two entries. The division by
      // len is skipped for a zero normal.
      double w[3];
      Vorn::Math::difference(c.data() + 3 * i, point, w);
      dist[i] = len > 0.0 ? Vorn::Math::dot(normal, w) / len : 0.0;
    }
    if (*n == 1) {
      // A single centroid is itself the point of the plane, so its distance comes out as 0.
      deviations[0] = deviations[1] = dist[0];
    } else {
      // The plane passes midway between the two centroids, so their distances are equal and
      // opposite: 0.3 and -0.3 give 0.3 for both values. Without the absolute values the mean
      // would cancel to 0.
      deviations[0] = std::fmax(std::fabs(dist[0]), std::fabs(dist[1]));
      deviations[1] = 0.5 * (std::fabs(dist[0]) + std::fabs(dist[1]));
    }
  });
}

// Takes the size tolerance tolerances[0] in part units and the angle limit tolerances[1] in
// degrees. The results go through locals, so after a failure the outputs keep the zeros set at the
// start.
int FIT_DEV_plane_to_sheet_based_on_normals(tag_t sheet, const double tolerances[3], bool weighted, double point[3],
                                            double normal[3], double deviations[2], int* is_planar) {
  clear3(point);
  clear3(normal);
  deviations[0] = deviations[1] = 0.0;
  *is_planar = 0;
  // Declared outside the guarded block so that it stays alive until the block has ended, by a
  // raise or normally.
  fit_dev::FacetData data;
  return FIT_DEV_GUARDED({
    const double s = tolerances[0] * pxsfac[0];
    double p[3], nrm[3], d[2];
    if (FIT_DEV__plane_to_sheet_based_on_normals(sheet, &s, weighted, &data.body, &data.n, &data.centroids,
                                                 &data.normals, &data.weights, p, nrm, d) != 0)
      FIT_DEV_RAISE("The 2nd call to FIT_DEV__plane_to_sheet_based_on_normals failed.");
    *is_planar = tolerances[1] > d[0] ? 1 : 0;
    toPart(p);
    Vorn::Math::copy(p, point);
    Vorn::Math::copy(nrm, normal);
    deviations[0] = d[0];
    deviations[1] = d[1];
  });
}

// The deviations are lengths here, so they are converted to part units before the test against
// tolerances[2]. The test is strict: with a limit of 0.05, 0.04 is planar and 0.05 is not.
int FIT_DEV_plane_to_sheet_based_on_points(tag_t sheet, const double tolerances[3], double point[3], double normal[3],
                                           double deviations[2], int* is_planar) {
  clear3(point);
  clear3(normal);
  deviations[0] = deviations[1] = 0.0;
  *is_planar = 0;
  fit_dev::FacetData data;
  return FIT_DEV_GUARDED({
    const double s = tolerances[0] * pxsfac[0];
    double p[3], nrm[3], d[2];
    if (FIT_DEV__plane_to_sheet_based_on_points(sheet, &s, &data.body, &data.n, &data.centroids, &data.normals, p,
                                                nrm, d) != 0)
      FIT_DEV_RAISE("The 2nd call to FIT_DEV__plane_to_sheet_based_on_points failed.");
    toPart(p);
    Vorn::Math::copy(p, point);
    Vorn::Math::copy(nrm, normal);
    deviations[0] = d[0] * pxsfac[1];
    deviations[1] = d[1] * pxsfac[1];
    *is_planar = deviations[0] < tolerances[2] ? 1 : 0;
  });
}

// Compares the largest centroid distance, in part units, with the given distance. The facet size
// tolerance is fixed, unlike in FIT_DEV_plane_to_sheet_based_on_points.
int FIT_DEV_ask_is_sheet_planar_on_points(tag_t sheet, double distance, double point[3], double normal[3],
                                          int* failed) {
  clear3(point);
  clear3(normal);
  *failed = 0;
  int planar = 0;
  fit_dev::FacetData data;
  *failed = FIT_DEV_GUARDED({
    const double s = testSizeTolerance();
    double p[3], nrm[3], d[2];
    if (FIT_DEV__plane_to_sheet_based_on_points(sheet, &s, &data.body, &data.n, &data.centroids, &data.normals, p,
                                                nrm, d) != 0)
      FIT_DEV_RAISE("The 2nd call to FIT_DEV__plane_to_sheet_based_on_points failed.");
    planar = d[0] * pxsfac[1] < distance ? 1 : 0;
    toPart(p);
    Vorn::Math::copy(p, point);
    Vorn::Math::copy(nrm, normal);
  });
  // A failure also reads as "not planar", so *failed must be checked to tell the two apart.
  return *failed ? 0 : planar;
}

// The limit is an angle in degrees against the largest facet deviation. The normals are
// unweighted, so a small facet turned too far is enough to make the sheet non-planar.
int FIT_DEV_ask_is_sheet_planar_on_normals(tag_t sheet, double angle, double point[3], double normal[3],
                                           int* failed) {
  clear3(point);
  clear3(normal);
  *failed = 0;
  int planar = 0;
  fit_dev::FacetData data;
  *failed = FIT_DEV_GUARDED({
    const double s = testSizeTolerance();
    double p[3], nrm[3], d[2];
    if (FIT_DEV__plane_to_sheet_based_on_normals(sheet, &s, false, &data.body, &data.n, &data.centroids,
                                                 &data.normals, &data.weights, p, nrm, d) != 0)
      FIT_DEV_RAISE("The 2nd call to FIT_DEV__plane_to_sheet_based_on_normals failed.");
    planar = d[0] < angle ? 1 : 0;
    toPart(p);
    Vorn::Math::copy(p, point);
    Vorn::Math::copy(nrm, normal);
  });
  return *failed ? 0 : planar;
}

// Method 0 tests distances against tolerances[0] and method 1 tests angles against tolerances[1];
// the other entry is ignored. Another method raises inside a guarded block, which is how *failed
// gets its non-zero value.
int FIT_DEV_ask_is_sheet_planar(int method, tag_t sheet, const double tolerances[2], double point[3],
                                double normal[3], int* failed) {
  clear3(point);
  clear3(normal);
  *failed = 0;
  if (method == 0) return FIT_DEV_ask_is_sheet_planar_on_points(sheet, tolerances[0], point, normal, failed);
  if (method == 1) return FIT_DEV_ask_is_sheet_planar_on_normals(sheet, tolerances[1], point, normal, failed);
  *failed = FIT_DEV_GUARDED({ FIT_DEV_RAISE("Unrecognizable input value for method_of_planarity_check."); });
  return 0;
}

}  // extern "C"
