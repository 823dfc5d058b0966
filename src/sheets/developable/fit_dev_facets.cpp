// Faceting of sheets: faceting parameters by resolution, facet centroids,
// normals and Shepard weights, and the triangulation of a body.

#include <cstring>
#include <utility>

#include "document/part.h"
#include "document/update.h"
#include "foundry/holders.h"
#include "numerics/lsfit.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_module.h"
#include "vxengine/vx.h"

using Vorn::PoolArray;
using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace {

// A zero-filled pool array of n entries.
template <class T>
T* zeroed(int n) {
  // At least one entry is allocated, so n = 0 still yields a block that can be owned and released.
  const size_t bytes = sizeof(T) * static_cast<size_t>(n > 0 ? n : 1);
  void* p = SM_alloc(bytes);
  std::memset(p, 0, bytes);
  return static_cast<T*>(p);
}

// Area, centroid and unit normal (the sum of its vertex normals) of facet i.
struct Facet {
  double area = 0;
  double centroid[3] = {0, 0, 0};
  double normal[3] = {0, 0, 0};
};

Facet readFacet(tag_t facet_body, int i) {
  // The three vertices and their normals lie one after the other, three numbers each, so the facet
  // must be a triangle; the callers run this inside a guard that catches the raise.
  double v[9], n[9];
  if (FACET_ask_vertices_of_facet(facet_body, i, v) != 0 || FACET_ask_normals_of_facet(facet_body, i, n) != 0)
    FIT_DEV_RAISE("The call to FACET_ask_vertices_of_facet failed.");
  Facet f;
  f.area = FACET_ask_triangle_area(v, v + 3, v + 6);
  // The sum is not divided by 3, because unitizing it gives the same direction as the mean would.
  const double sum[3] = {n[0] + n[3] + n[6], n[1] + n[4] + n[7], n[2] + n[5] + n[8]};
  VEC3_unitize(sum, 1e-10, nullptr, f.normal);
  LSFIT_ask_pts_centroid_3d(v, 3, f.centroid);
  return f;
}

// Shepard weights of the kept facets' inverse areas into weights.
void shepard(int kept, const double* inverse_areas, double s, double* weights) {
  // Inverse areas take the place of distances, so a larger facet counts as nearer and weighs more.
  // With nothing kept, the zero-filled weights stay as they are.
  if (kept > 0) FACET_shepards_weights(kept, inverse_areas, s, 1.0, weights);
}

}  // namespace

namespace fit_dev {

// Raises on failure, so it has to be called under a guard. The new facet body passes to the
// caller, as in FIT_DEV_triangulate_kernvex_3d_body, which stores it in a FacetData.
tag_t facet_sheet(tag_t sheet) {
  Vorn::Facet::Parameters parameters;
  FIT_DEV__ask_faceting_parms_of_body(sheet, FIT_DEV_resolution_normal, &parameters);
  tag_t facet_body = 0;
  if (FACET_facet_kernvex_body(CONTEXT_ask_work_part(), static_cast<int>(sheet), "", &parameters, &facet_body) != 0)
    FIT_DEV_RAISE("The call to FACET_facet_kernvex_body failed.");
  return facet_body;
}

// The facet body is logged for deletion and not deleted on the spot. Clearing the members keeps a
// second call from logging the same body or freeing the same arrays again.
void FacetData::release() {
  if (body != 0) UPDATE_log_entity_to_delete(body);
  body = 0;
  n = 0;
  SM_free(centroids);
  SM_free(normals);
  SM_free(weights);
  centroids = nullptr;
  normals = nullptr;
  weights = nullptr;
}

}  // namespace fit_dev

namespace {

// The factors are fractions of half the box diagonal and halve from one level to the next; a
// resolution without a case of its own gets 0.0005.
double resolutionFactor(int resolution) {
  switch (resolution) {
    case FIT_DEV_resolution_coarse: return 0.001;
    case FIT_DEV_resolution_fine: return 0.00025;
    case FIT_DEV_resolution_finer: return 0.000125;
    case FIT_DEV_resolution_finest: return 0.0000625;
    default: return 0.0005;
  }
}

}  // namespace

extern "C" {

void FIT_DEV__ask_faceting_parms_of_body(tag_t body, int resolution, Vorn::Facet::Parameters* parameters) {
  VX_BOX_s box{};
  if (Vorn::Error::KernelCode([&] { return VX_TOPOL_find_box(static_cast<int>(body), &box); }) != 0)
    FIT_DEV_RAISE("The function VX_TOPOL_find_box failed.");
  const double diagonal[3] = {box.coord[3] - box.coord[0], box.coord[4] - box.coord[1], box.coord[5] - box.coord[2]};
  // The tolerance grows with the body: a 30 by 40 by 0 box has a diagonal of 50, so h = 25 and the
  // default factor gives 0.0125. A box shrunk to a point falls back to a tiny positive value, as a
  // tolerance of 0 would be no use.
  const double h = 0.5 * Vorn::Math::length(diagonal);
  const double tolerance = h > 1e-10 ? h * resolutionFactor(resolution) : pxsfac[0] * 1e-10 * 0.25;
  // Fetches a full set of parameters first; the assignments after it must follow, or they would be
  // overwritten.
  FACET_ask_faceting_parms(parameters);
  parameters->distanceToleranceOn = 1;
  parameters->distanceTolerance = tolerance;
  parameters->maxFacetWidth = 0;
  // readFacet depends on these two settings: it reads exactly three vertices into fixed arrays and
  // asks for a normal at each.
  parameters->allowNonTriangular = 0;
  parameters->vertexNormals = 1;
}

int FIT_DEV__ask_normals_of_facets(bool weighted, const double* size_tol, tag_t facet_body, int* n,
                                   Point3** centroids, Vector3** normals, double** weights) {
  *n = 0;
  *centroids = nullptr;
  *normals = nullptr;
  if (weights) *weights = nullptr;
  // These holders own the arrays while errors can still be raised, so a failure frees them and the
  // caller keeps the null outputs set above.
  PoolArray<Point3> c;
  PoolArray<Vector3> nr;
  PoolArray<double> w, inverse;
  int kept = 0;
  const int code = FIT_DEV_GUARDED({
    const int facets = FACET_ask_number_of_facets(facet_body);
    if (facets <= 0) ERROR_internal(__FILE__, __LINE__, "There are no facets in the triangulation.");
    const int vertices = FACET_ask_max_vertex_index(FACET_ask_model_of_topol(facet_body));
    const int size = vertices > facets ? vertices : facets;
    c.reset(zeroed<Point3>(size));
    nr.reset(zeroed<Vector3>(size));
    if (weighted) {
      w.reset(zeroed<double>(size));
      inverse.reset(zeroed<double>(size));
    }
    int first[3];
    if (FACET_ask_vertex_indices_of_fct(facet_body, 0, first) != 3)
      ERROR_internal(__FILE__, __LINE__, "The facets are not triangular.");
    const double s = size_tol ? *size_tol : 0.0;
    for (int i = 0; i < facets; ++i) {
      const Facet f = readFacet(facet_body, i);
      // size_tol is a length, and a facet no larger than a right triangle with two legs of that
      // length is dropped: 0.1 drops areas up to 0.005. With no tolerance, facets of zero area
      // still go, which keeps 1 / area finite.
      if (!(f.area > 0.5 * s * s)) continue;
      if (kept >= facets) FIT_DEV_RAISE("The facet counter failed for an unknown reason.");
      // Kept facets are packed to the front, so after a skipped one an index here is no longer the
      // facet's index in the body.
      c[kept] = Point3{f.centroid[0], f.centroid[1], f.centroid[2]};
      nr[kept] = Vector3{f.normal[0], f.normal[1], f.normal[2]};
      if (weighted) inverse[kept] = 1.0 / f.area;
      ++kept;
    }
    if (weighted) shepard(kept, inverse.get(), s, w.get());
  });
  if (code != 0) return 1;
  *n = kept;
  *centroids = c.release();
  *normals = nr.release();
  // Not weighted gives null here. If all facets were dropped the result is still 0 with *n = 0, so
  // callers have to test the count too.
  if (weights) *weights = w.release();
  return 0;
}

// Returns a pool array of n weights that the caller must free, or null on failure.
double* FIT_DEV_ask_weights_of_facets(const double* size_tol, tag_t facet_body, int n, const double point[3],
                                      const double vector[3]) {
  PoolArray<double> w;
  const int code = FIT_DEV_GUARDED({
    if (facet_body == 0 || n < 1 || !point || !vector)
      ERROR_internal(__FILE__, __LINE__, "There are no facets in the triangulation.");
    PoolArray<double> inverse(zeroed<double>(n));
    w.reset(zeroed<double>(n));
    const double s = size_tol ? *size_tol : 0.0;
    const int facets = FACET_ask_number_of_facets(facet_body);
    int kept = 0;
    for (int i = 0; i < n && i < facets; ++i) {
      const Facet f = readFacet(facet_body, i);
      // The same size test as in FIT_DEV__ask_normals_of_facets, so both drop the same facets for
      // the same size_tol. Weights are packed to the front, and entries after the kept ones stay
      // 0.
      if (!(f.area > 0.5 * s * s)) continue;
      if (kept >= n) FIT_DEV_RAISE("The facet counter failed for an unknown reason.");
      inverse[kept++] = 1.0 / f.area;
    }
    shepard(kept, inverse.get(), s, w.get());
  });
  if (code != 0) w.reset();
  return w.release();
}

// Each output pointer may be null if that result is not wanted. A triangulation that keeps no
// facet is a failure here, although FIT_DEV__ask_normals_of_facets accepts it.
int FIT_DEV_triangulate_kernvex_3d_body(tag_t body, bool weighted, const double* size_tol, int* n,
                                        Point3** centroids, Vector3** normals, double** weights) {
  if (n) *n = 0;
  if (centroids) *centroids = nullptr;
  if (normals) *normals = nullptr;
  if (weights) *weights = nullptr;
  fit_dev::FacetData data;
  const int code = FIT_DEV_GUARDED({
    data.body = fit_dev::facet_sheet(body);
    if (FIT_DEV__ask_normals_of_facets(weighted, size_tol, data.body, &data.n, &data.centroids, &data.normals,
                                       weighted ? &data.weights : nullptr) != 0 ||
        data.n < 1)
      FIT_DEV_RAISE("The call to FIT_DEV__ask_normals_of_facets failed.");
  });
  if (code != 0) return 1;
  if (n) *n = data.n;
  // Ownership moves to the caller, and the null left behind stops data from holding the same
  // array. Arrays nobody asked for remain in data.
  if (centroids) *centroids = std::exchange(data.centroids, nullptr);
  if (normals) *normals = std::exchange(data.normals, nullptr);
  if (weights) *weights = std::exchange(data.weights, nullptr);
  return 0;
}

}  // extern "C"
