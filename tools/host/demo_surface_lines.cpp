// The host's job for surface lines and shortest paths: a planar surface line
// marched across the top face of a 100 x 60 x 40 mm block (its ends and
// length), and the shortest path from a top corner to the opposite bottom
// corner along lines lying on the block's twelve edges.

#include "demo_surface_lines.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "host_support.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "curves/surface_lines/shortest_path.h"
#include "vxengine/vx.h"

namespace {

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

// The face whose plane is z = height with the normal up.
int topFace(int body, double height) {
  int n = 0, *faces = nullptr;
  host::check("faces of the block", VX_BODY_ask_faces(body, &n, &faces));
  int found = 0;
  for (int i = 0; i < n && !found; ++i) {
    VX_BOX_s box{};
    if (VX_TOPOL_find_box(faces[i], &box) == 0 && std::fabs(box.coord[2] - height) < 1e-9 &&
        std::fabs(box.coord[5] - height) < 1e-9)
      found = faces[i];
  }
  // Released before the test, so that a block without a matching face does not leave the array
  // behind when fail ends the step.
  VX_MEMORY_free(faces);
  if (!found) host::fail("the block's top face", 1);
  return found;
}

struct CurveEnds {
  double start[3], end[3], length;
};

// Loads the curve behind the tag, evaluates it at both ends of its parameter range and releases
// it, so only plain numbers leave this function and the tag may be deleted afterwards.
CurveEnds endsOf(tag_t curve) {
  CurveEnds e{};
  OZ_CURVE_struct_s* c = evcrvu(curve);
  if (!c) host::fail("reading the surface line", 1);
  double limits[2];
  evcrvp(c, limits);
  evcrve(c, 0, limits[0], e.start);
  evcrve(c, 0, limits[1], e.end);
  ev_crv_length(c, limits, &e.length);
  evcrvf(c);
  return e;
}

// A curve may be an entity of the part or a bare kernel curve whose number is carried in a tag_t.
// The two are deleted through different calls, so RM_is_entity has to be asked first.
void deleteCurve(tag_t curve) {
  if (RM_is_entity(curve)) {
    UPDATE_delete_objects_immediately(1, &curve);
  } else {
    int kernel = static_cast<int>(curve);
    VX_ENTITY_delete(1, &kernel);
  }
}

}  // namespace

int runDemoSurfaceLines(void* library) {
  // Declared outside the job so that the last lines can still delete the block when a step fails
  // after creating it; zero means there is no block to delete.
  int body = 0;
  const int code = host::runJob("surface lines", [&] {
    using Create = void* (*)(int, double, double, int, int*, Vector3*, Point3*, int, double, double, double, bool,
                             double);
    auto create = host::symbol<Create>(
        library, "_ZN4Vorn9ModlCurve32SurfaceLineMarchingPlanarFactory6CreateEiddiPiPNS_4Math7Vector3EPNS3_6Point3Eidddbd");
    auto run = host::symbol<void (*)(void*, std::vector<tag_t>&)>(
        library, "_ZN4Vorn9ModlCurve17SurfaceLineEngine22CreateSurfaceLineCurveERSt6vectorIjSaIjEE");
    // ShortestPath is driven through its operator new, constructor and deleting destructor, which
    // must be called in that order. The deleting destructor also gives back the memory, so nothing
    // else frees it.
    auto pathNew = host::symbol<void* (*)(std::size_t)>(library, "_ZN4Vorn12ShortestPathnwEm");
    auto pathMake = host::symbol<void (*)(void*, const Point3&, const Point3&)>(
        library, "_ZN4Vorn12ShortestPathC1ERKNS_4Math6Point3ES4_");
    auto pathRead = host::symbol<double (*)(const void*, std::vector<tag_t>&)>(
        library, "_ZNK4Vorn12ShortestPath7GetPathERSt6vectorIjSaIjEE");
    auto pathDelete = host::symbol<void (*)(void*)>(library, "_ZN4Vorn12ShortestPathD0Ev");

    tag_t part = 0;
    host::check("creating the part", PART_create("brenfold surface lines", PART_units_millimetres, &part));
    host::check("making it the work part", CONTEXT_set_work_part(part));
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    host::check("kernel block",
                VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 40 * pxsfac[0], &basis, &body));
    int top = topFace(body, 40 * pxsfac[0]);

    // Planes of normal x, 10 mm apart, from the middle of the top face.
    Vector3 flow{1, 0, 0};
    // In part units, unlike the block, which was built in kernel units: the middle of the top face
    // is 100 / 2 and 60 / 2 at height 40.
    Point3 start{50, 30, 40};
    void* line = create(1, 0.01, 1.0, 1, &top, &flow, &start, 0, 10.0, 0.0, 1.0, true, 0.0);
    std::vector<tag_t> curves;
    run(line, curves);
    OM_delete_object(static_cast<OM_object_t*>(line));
    // None and several both count as failure, which also makes curves[0] valid below.
    if (curves.size() != 1) host::fail("the planar surface line", 1);
    const CurveEnds e = endsOf(curves[0]);
    std::printf("surface lines: planar march across the block's top face through (50, 30, 40), step 10 mm: "
                "(%.1f, %.1f, %.1f) to (%.1f, %.1f, %.1f), %.1f mm\n",
                e.start[0], e.start[1], e.start[2], e.end[0], e.end[1], e.end[2], e.length);
    deleteCurve(curves[0]);

    // Lines on the block's edges: ends of every edge, in part units.
    int n = 0, *edges = nullptr;
    host::check("edges of the block", VX_BODY_ask_edges(body, &n, &edges));
    std::vector<tag_t> lines;
    for (int i = 0; i < n; ++i) {
      int curve = 0, cls = 0;
      VX_VECTOR_s ends[2];
      VX_INTERVAL_s interval;
      logical sense = true;
      host::check("an edge's ends", VX_EDGE_ask_geometry(edges[i], true, &curve, &cls, ends, &interval, &sense));
      // pxsfac[1] turns kernel lengths into part units, the reverse of pxsfac[0] above: an end at
      // x = 0.1 becomes 100.
      const double points[6] = {ends[0].x * pxsfac[1], ends[0].y * pxsfac[1], ends[0].z * pxsfac[1],
                                ends[1].x * pxsfac[1], ends[1].y * pxsfac[1], ends[1].z * pxsfac[1]};
      tag_t made = 0;
      host::check("a line on an edge", ES_create_line_in_part(part, points, &made));
      lines.push_back(made);
    }
    VX_MEMORY_free(edges);
    void* memory = pathNew(sizeof(Vorn::ShortestPath));
    // Between opposite corners the shortest route takes one edge of each direction, so the
    // expected length is 100 + 60 + 40 = 200 mm over three lines.
    pathMake(memory, Point3{0, 0, 40}, Point3{100, 60, 0});
    std::vector<tag_t> path;
    const double cost = pathRead(memory, path);
    // Deleted before the cost is tested, so a failed search, shown by a negative cost, leaves no
    // object behind.
    pathDelete(memory);
    if (cost < 0) host::fail("the shortest path", 1);
    std::printf("  shortest path along lines on the block's %d edges from (0, 0, 40) to (100, 60, 0): %d lines, "
                "%.1f mm\n",
                static_cast<int>(lines.size()), static_cast<int>(path.size()), cost);
    UPDATE_delete_objects_immediately(static_cast<int>(lines.size()), lines.data());
    VX_ENTITY_delete(1, &body);
    // Cleared so that the cleanup after the job does not delete the block a second time.
    body = 0;
  });
  if (body) VX_ENTITY_delete(1, &body);
  return code;
}
