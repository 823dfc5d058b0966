// Vertex samples of sheets (the vertices of a tessellation at a resolution
// level) and the approximate largest distance of one sheet from another.

#include <vector>

#include "curve_samples/optcrv_sheet.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/holders.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_module.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_range_array.h"

using Vorn::PoolArray;
using Vorn::Math::Point3;

namespace {

// Only the unit code 'u' scales the points, in place, by pxsfac[1]; with any other code they keep
// the units they came in.
void convert(char units, int n, Point3* points) {
  if (units != 'u') return;
  for (int i = 0; i < n; ++i) points[i] = Point3{points[i].x * pxsfac[1], points[i].y * pxsfac[1], points[i].z * pxsfac[1]};
}

// A facet body handed to the update for deletion at scope exit.
struct LoggedFacetBody {
  // Zero means no facet body was made, and the destructor then logs nothing.
  tag_t tag = 0;
  ~LoggedFacetBody() {
    if (tag != 0) UPDATE_log_entity_to_delete(tag);
  }
};

}  // namespace

extern "C" {

// Product facet bodies are read vertex by vertex through their index, other models through one
// call that returns a flat coordinate array. Both paths end in the same Point3 array, scaled by
// convert. On success the caller owns *vertices; on failure the result is 1 with a zero count and
// a null array.
int FIT_DEV_ask_vertices_of_facet_model(char units, tag_t model, bool* product_body, int* n, Point3** vertices) {
  *product_body = true;
  *n = 0;
  *vertices = nullptr;
  // Declared outside the guarded block so that the array outlives it and reaches the caller only
  // after every step has succeeded.
  PoolArray<Point3> out;
  int count = 0;
  const int code = FIT_DEV_GUARDED({
    *product_body = FACET_is_tq_body(model);
    if (*product_body) {
      const int v = FACET_ask_max_vertex_index(model);
      if (v <= 0) FIT_DEV_RAISE("The call to FACET_ask_max_vertex_index failed.");
      out.reset(static_cast<Point3*>(SM_alloc(sizeof(Point3) * static_cast<size_t>(v + 1))));
      for (int i = 0; i < v; ++i) {
        double p[3] = {0, 0, 0};
        FACET_ask_vertex_of_index(model, i, p);
        out[static_cast<size_t>(i)] = Point3{p[0], p[1], p[2]};
      }
      count = v;
    } else {
      double* flat = nullptr;
      count = FACET_ask_vertices_of_topology(model, &flat, true);
      // Takes over flat before the count is checked, so the raise on the next line does not leak
      // it.
      PoolArray<double> held(flat);
      if (count < 1) FIT_DEV_RAISE("The call to FACET_ask_vertices_of_topology failed.");
      out.reset(static_cast<Point3*>(SM_alloc(sizeof(Point3) * static_cast<size_t>(count))));
      // Coordinates lie in triples: vertex 2 is read from flat[6], flat[7] and flat[8].
      for (int i = 0; i < count; ++i) out[static_cast<size_t>(i)] = Point3{flat[3 * i], flat[3 * i + 1], flat[3 * i + 2]};
    }
    convert(units, count, out.get());
  });
  if (code != 0) return 1;
  *n = count;
  *vertices = out.release();
  return 0;
}

// Facets the sheet with parameters derived from the resolution and returns the vertices of that
// temporary body as the sample. The points are copies, so they stay valid after the facet body is
// logged for deletion. The caller owns the array.
int FIT_DEV_ask_optimal_point_sample_of_sheet(char units, int resolution, tag_t sheet, bool* product_body, int* n,
                                              Point3** points) {
  *n = 0;
  *points = nullptr;
  *product_body = true;
  // Stands outside the guard, so the body is logged on success and failure alike, and only after
  // its vertices have been read.
  LoggedFacetBody facets;
  return FIT_DEV_GUARDED({
    Vorn::Facet::Parameters parameters;
    FIT_DEV__ask_faceting_parms_of_body(sheet, resolution, &parameters);
    if (FACET_facet_kernvex_body(CONTEXT_ask_work_part(), static_cast<int>(sheet), "", &parameters, &facets.tag) != 0)
      FIT_DEV_RAISE("The call to FACET_facet_kernvex_body failed.");
    if (FIT_DEV_ask_vertices_of_facet_model(units, facets.tag, product_body, n, points) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_vertices_of_facet_model failed.");
  });
}

// Samples sheet_a and looks for the sample point farthest from sheet_b, so the measure is
// one-sided: swapping the sheets can change the result, and the sampling density limits its
// accuracy. Method 1 ranges point by point; any other value makes one kernel call for all points.
// Distance and point come back in part units.
int FIT_DEV_ask_approx_max_dist_of_two_sheets(int resolution, int method, double distance_tol, tag_t sheet_a,
                                              tag_t sheet_b, double* distance, double point[3]) {
  *distance = 0.0;
  point[0] = point[1] = point[2] = 0.0;
  return FIT_DEV_GUARDED({
    PoolArray<Point3> sample;
    int n = 0;
    bool product = false;
    if (FIT_DEV_ask_optimal_point_sample_of_sheet('u', resolution, sheet_a, &product, &n, sample.out()) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_vertices_of_facet_model failed.");
    double toPart = 1.0, toKernel = 1.0;
    pxsfac_read_kvwb(&toPart, &toKernel);
    if (method == 1) {
      for (int i = 0; i < n; ++i) {
        EVM_surf_eval_data_s eval{};
        int face = 0, surface = 0, failure = 0;
        double d = 0;
        bool along = false, boundary = false;
        if (OPTCRV_wb_range_point_sheet(&sample[static_cast<size_t>(i)], static_cast<int>(sheet_b), distance_tol, &eval, &face,
                                        &surface, &d, &along, &boundary, &failure) != 0)
          FIT_DEV_RAISE("The call to OPTCRV_wb_range_point_sheet failed.");
        // Such a point adds nothing and is no error; if all points are skipped, distance and point
        // stay zero and the call still succeeds.
        if (face == 0 && surface == 0) continue;  // no range found for this point
        const double far = Vorn::Math::distance(Vorn::Math::xyz(sample[static_cast<size_t>(i)]), eval.point);
        // With >= a first distance of 0 still records its point, and a later tie wins: for 0.2,
        // 0.5, 0.5 the third point is reported.
        if (far >= *distance) {
          *distance = far;
          Vorn::Math::copy(Vorn::Math::xyz(sample[static_cast<size_t>(i)]), point);
        }
      }
      // Leaves only the guarded block; the function still returns the guard's code. The sample is
      // already in part units, so the scaling at the end is not needed here.
      return;
    }
    Vorn::ScratchEntities points;
    std::vector<int> tags;
    for (int i = 0; i < n; ++i) {
      const Point3& p = sample[static_cast<size_t>(i)];
      // The sample is in part units while the kernel has its own, hence toKernel on the way in and
      // toPart on the results.
      const VX_VECTOR_s k{p.x * toKernel, p.y * toKernel, p.z * toKernel};
      int tag = 0;
      if (Vorn::Error::KernelCode([&] { return VX_POINT_create(&k, &tag); }) != 0)
        FIT_DEV_RAISE("The call to VX_POINT_create failed.");
      points.add(tag);
      tags.push_back(tag);
    }
    VX_range_o_s options = VX_range_o_m;
    options.range_type = VX_range_type_maximum_c;
    int result = 0;
    VX_range_r_s range{};
    if (!tags.empty() &&
        Vorn::Error::KernelCode([&] {
          return VX_TOPOL_range_geom_array(static_cast<int>(sheet_b), static_cast<int>(tags.size()), tags.data(),
                                           &options, &result, &range);
        }) != 0)
      FIT_DEV_RAISE("The call to VX_TOPOL_range_geom_array failed.");
    if (result == VX_range_result_found_c) {
      *distance = range.distance;
      point[0] = range.end[1].vector.x, point[1] = range.end[1].vector.y, point[2] = range.end[1].vector.z;
    }
    *distance *= toPart;
    for (int k = 0; k < 3; ++k) point[k] *= toPart;
  });
}

}  // extern "C"
