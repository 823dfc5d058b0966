// The laws part of the host's main job.

#include "demo_laws.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "laws/ModlUtils_SurfaceContinuity.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/om.h"
#include "host_support.h"
#include "vxengine/vx.h"

namespace Vorn {
// An incomplete type is enough: the host only passes pointers to laws around and cannot look
// inside one.
class MODL_law;
}

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::MODL_law;

using host::check;
using host::fail;

// An exported entry point: the C ones by name, the C++ ones by their
// exported (mangled) names.
template <class F>
F entry(void* library, const char* name) {
  // F is written out by hand in the list below, so nothing checks it against the library: a
  // changed signature there has to be followed here.
  return host::symbol<F>(library, name);
}

using SimpleLawFn = MODL_law* (*)(int type, void* exps, const double* values, int* error);
using RegisterFn = int (*)(MODL_law* law, int* error);
using EvalFn = void (*)(int id, int derivative, double s, double* out);
using IdFreeFn = void (*)(int id);
using LawFreeFn = void (*)(MODL_law* law);
using CreateFn = int (*)(MODL_law*, MODL_law*, MODL_law*, int, const double*, const double*, const tag_t*, int, int,
                         FEATURE_RECORD**);
using UpdateFn = int (*)(MODL_law*, MODL_law*, MODL_law*, FEATURE_RECORD*);
using HandleCreateFn = void* (*)(tag_t face);
using HandleCountFn = int (*)(const void* handle);
using FacetCoordsFn = void (*)(const void* handle, int facet, double* coords);
using ContinuityCtorFn = void (*)(void* object);
using ContinuityExecuteFn = bool (*)(void* object, tag_t, tag_t, tag_t, tag_t, int);
using ContinuityMinMaxFn = bool (*)(const void* object, double* minimum, double* maximum);

// The end point (mm) of a spline law feature's curve.
bool CurveEnd(FEATURE_RECORD* record, double end[3]) {
  // Goes from the record to its parameters, from their "curve" attribute to an entity, and from
  // that to the kernel curve. Each missing link gives false and leaves end as it was.
  OM_object_t* parms = FREC_ask_parms_of_frec(record);
  if (!parms) return false;
  // The attribute is found by name on the object's own class, so no attribute number is fixed in
  // the host.
  const Vorn::OM::AttributeId att =
      Vorn::OM::ClassRegistrant::Name2AttributeId(OM_ask_object_class(parms), "curve", false);
  if (!att.IsValid()) return false;
  Vorn::RM_entity* e = RM_ask_entity_of_tag(OM_ask_tag(parms, att), 0);
  const int kernel = e ? static_cast<int>(e->kernelTag) : 0;
  VX_INTERVAL_s iv{};
  VX_VECTOR_s p{};
  // The upper bound of the curve's interval is its end, and with 0 derivatives asked for, the
  // single vector p is all the room the result needs.
  if (!kernel || VX_CURVE_ask_interval(kernel, &iv) != 0 || VX_CURVE_eval(kernel, iv.high, 0, &p) != 0) return false;
  // The kernel works in metres: 0.1 becomes 100 mm.
  end[0] = p.x * 1000;
  end[1] = p.y * 1000;
  end[2] = p.z * 1000;
  return true;
}

// The block's top and front faces and the edge they share (kernel tags).
struct BlockFaces {
  // Zero means not found yet; TopAndFront() relies on this in its edge loop and in its last test.
  int top = 0, front = 0, edge = 0;
};

BlockFaces TopAndFront(int body) {
  BlockFaces b;
  int n = 0, *faces = nullptr;
  check("faces of the block", VX_BODY_ask_faces(body, &n, &faces));
  for (int i = 0; i < n; ++i) {
    int surf = 0;
    logical same = true;
    VX_PLANE_sf_s plane{};
    // A face may point against the plane under it, so the plane's axis alone does not tell which
    // way is out; same says whether the two agree.
    check("surface of a block face", VX_FACE_ask_oriented_surf(faces[i], &surf, &same));
    check("plane of a block face", VX_PLANE_ask(surf, &plane));
    const double sign = same ? 1 : -1;
    // The block's outward normals lie along the axes, so z is 1, 0 or -1 apart from rounding, and
    // 0.5 parts these cleanly. An axis of (0, 0, -1) with same false gives -1 * -1 = 1, which is
    // the top.
    if (sign * plane.basis_set.axis.z > 0.5) b.top = faces[i];
    if (sign * plane.basis_set.axis.y < -0.5) b.front = faces[i];
  }
  VX_MEMORY_free(faces);
  int* edges = nullptr;
  check("edges of the block", VX_BODY_ask_edges(body, &n, &edges));
  // The loop ends as soon as the edge is found. An edge may list its two faces in either order, so
  // both are tried.
  for (int i = 0; i < n && !b.edge; ++i) {
    int count = 0, *of = nullptr;
    check("faces of a block edge", VX_EDGE_ask_faces(edges[i], &count, &of));
    if (count == 2 && ((of[0] == b.top && of[1] == b.front) || (of[0] == b.front && of[1] == b.top)))
      b.edge = edges[i];
    // The kernel allocates a new face array for each edge, so it is freed in each round.
    VX_MEMORY_free(of);
  }
  VX_MEMORY_free(edges);
  if (!b.top || !b.front || !b.edge) fail("naming the block's top and front faces", 1);
  return b;
}

// The free kernel curves and bodies that the entities among the objects
// name go before the process ends: the kernel reports free B-curves still
// alive at exit as leaked.
void ReleaseKernelGeometry(const std::vector<OM_object_t*>& objects) {
  for (OM_object_t* o : objects) {
    Vorn::RM_entity* e = RM_ask_entity_of_tag(OM_ask_object_tag(o), 0);
    int kernel = e ? static_cast<int>(e->kernelTag) : 0, cls = 0;
    logical alive = false;
    // Deleting a body takes its faces and edges along, and two objects may name the same geometry,
    // so a tag met later can already be dead. It is asked whether it is alive before its class is
    // asked.
    if (!kernel || VX_ENTITY_is(kernel, &alive) != 0 || !alive || VX_ENTITY_ask_class(kernel, &cls) != 0) continue;
    // Curves are recognised by the range of their class numbers, which lies between those of
    // entity and plane. Faces and edges match neither test and go with their body.
    if (cls == VX_CLASS_body || (cls > VX_CLASS_entity && cls < VX_CLASS_plane)) VX_ENTITY_delete(1, &kernel);
  }
}

void Run(void* library, const std::string& partFile) {
  tag_t part = 0;
  check("creating the laws part", PART_create("brenfold laws", PART_units_millimetres, &part));
  check("making it the work part", CONTEXT_set_work_part(part));
  double toPart = 1, toKernel = 1;
  // Here the factors come from the part itself and not from pxsfac; toKernel brings the block's
  // 100 mm to 0.1.
  PART_ask_kv_scale_factors(part, &toPart, &toKernel);
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int body = 0;
  check("kernel block", VX_BODY_create_solid_block(100 * toKernel, 60 * toKernel, 40 * toKernel, &basis, &body));
  tag_t bodyEntity = 0;
  check("block entity", ES_create_solid_entity(part, body, 0, &bodyEntity));
  const BlockFaces block = TopAndFront(body);

  auto simple = entry<SimpleLawFn>(library, "MODL_law_mk_smp_pm");
  auto free_law = entry<LawFreeFn>(library, "MODL_law_pm_free");
  // Makes a law from its two numbers: type 3 is a cubic from a to b, type 2 a straight line from a
  // to b, and type 1 a constant that uses a alone. Errors come back through the last argument, so
  // that is what is checked.
  auto law = [&](int type, double a, double b) {
    const double v[4] = {a, b, 0, 0};
    int error = 0;
    MODL_law* l = simple(type, nullptr, v, &error);
    check("a simple law", error);
    return l;
  };

  // A cubic law from 0 to 10 with zero end slopes, evaluated by id.
  MODL_law* cubic = law(3, 0, 10);
  int error = 0;
  const int id = entry<RegisterFn>(library, "MODL_law_register")(cubic, &error);
  check("registering the law", error);
  double out[2] = {0, 0};
  // One derivative is asked for, so out needs two places, value then slope. With zero end slopes
  // the law is 10 (3s^2 - 2s^3): at s = 0.25 that is 1.5625, with slope 10 (6s - 6s^2) = 11.25.
  entry<EvalFn>(library, "MODL_law_ev_e")(id, 1, 0.25, out);
  // The id is given up before the law it stands for is freed.
  entry<IdFreeFn>(library, "MODL_law_id_free")(id);
  free_law(cubic);
  std::printf("laws on a 100 x 60 x 40 mm block:\n  a cubic law 0 to 10 by id %d: value %.4g, slope %.4g at s = 0.25\n", id,
              out[0], out[1]);

  // A spline law feature over the block's top: x 0 to 100, y a cubic 0 to 20, z 40.
  MODL_law* x = law(2, 0, 100);
  MODL_law* y = law(3, 0, 20);
  MODL_law* z = law(1, 40, 0);
  const double base[3] = {0, 0, 0}, orientation[6] = {1, 0, 0, 0, 1, 0};
  FEATURE_RECORD* record = nullptr;
  check("creating the spline law feature",
        entry<CreateFn>(library, "MODL_law_create_frec")(x, y, z, 0, base, orientation, nullptr, 0, 0, &record));
  double end[3] = {0, 0, 0};
  if (!CurveEnd(record, end)) check("the spline law feature's curve", 1);
  // Kept as text now, because the second CurveEnd() call overwrites end.
  const std::string before = host::vec(end);
  // The feature made its own copies at creation, so this first y still belongs to the host and is
  // freed before the variable gets the new law.
  free_law(y);
  y = law(3, 0, 30);
  check("editing the spline law feature", entry<UpdateFn>(library, "MODL_law_update_frec")(x, y, z, record));
  check("update after the edit", UPDATE_do_update());
  // The laws are taken at their far ends: x = 100, z = 40, and y moves from 20 to 30.
  if (!CurveEnd(record, end)) check("the edited curve", 1);
  std::printf("  spline law feature x 0 to 100, y cubic 0 to 20, z 40 mm ends at %s\n  spline law with y edited to 0 "
              "to 30, updated: %s\n",
              before.c_str(), host::vec(end).c_str());
  // The feature took the three laws over (they differ from the copies it
  // made at creation): they are its own now, not freed here.

  // The top face's triangulation, through a handle of the cache.
  tag_t top_entity = 0, front_entity = 0, edge_entity = 0;
  // The calls below take entity tags, so the kernel's faces and edge each get an entity first.
  check("the top face entity", ES_create_solid_entity(part, static_cast<tag_t>(block.top), 2, &top_entity));
  check("the front face entity", ES_create_solid_entity(part, static_cast<tag_t>(block.front), 2, &front_entity));
  check("the edge entity", ES_create_solid_entity(part, static_cast<tag_t>(block.edge), 3, &edge_entity));
  void* handle = entry<HandleCreateFn>(library, "_ZN4Vorn9ModlUtils19TINSharedPtrFactory6CreateEj")(top_entity);
  // These are const member functions called as plain ones: the object's address goes first, in the
  // place of the hidden this pointer.
  const int vertices =
      entry<HandleCountFn>(library, "_ZNK4Vorn9ModlUtils12TINSharedPtr19GetNumberOfVerticesEv")(handle);
  const int facets = entry<HandleCountFn>(library, "_ZNK4Vorn9ModlUtils12TINSharedPtr17GetNumberOfFacetsEv")(handle);
  auto coords = entry<FacetCoordsFn>(library, "_ZNK4Vorn9ModlUtils12TINSharedPtr20GetFacetVertexCoordsEiPd");
  double area = 0;
  // Each triangle comes as nine numbers, three corners of x, y, z. Half the length of the cross
  // product of two sides is its area, whichever way round the corners run.
  for (int f = 0; f < facets; ++f) {
    double c[9];
    coords(handle, f, c);
    const double u[3] = {c[3] - c[0], c[4] - c[1], c[5] - c[2]}, v[3] = {c[6] - c[0], c[7] - c[1], c[8] - c[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  }
  // The handle is an object of the document's own kind, so it is deleted as one, after the last
  // facet has been read.
  OM_delete_object(static_cast<OM_object_t*>(handle));
  // The coordinates are in metres, hence the factor 1e6: 0.1 * 0.06 = 0.006 m^2 is 6000 mm^2. The
  // face is flat, so the triangles should add up to just that.
  std::printf("  top face triangulation: %d vertices, %d triangles, %.6g mm^2\n", vertices, facets, area * 1e6);

  // Continuity of the top and front faces along their edge.
  alignas(Vorn::ModlUtils::SurfaceContinuity) unsigned char storage[sizeof(Vorn::ModlUtils::SurfaceContinuity)];
  // The constructor runs by hand on raw aligned storage, so no destructor runs by itself and it
  // has to be called the same way below.
  entry<ContinuityCtorFn>(library, "_ZN4Vorn9ModlUtils17SurfaceContinuityC1Ev")(storage);
  // The edge is passed twice, once before each face, so that both sides are measured along the
  // same curve.
  const bool ran = entry<ContinuityExecuteFn>(library, "_ZN4Vorn9ModlUtils17SurfaceContinuity7ExecuteEjjjji")(
      storage, edge_entity, top_entity, edge_entity, front_entity, 10);
  double lo[4] = {0, 0, 0, 0}, hi[4] = {0, 0, 0, 0};
  const bool measured =
      ran && entry<ContinuityMinMaxFn>(library, "_ZNK4Vorn9ModlUtils17SurfaceContinuity18GetMinMaxDeviationEPdS2_")(
                 storage, lo, hi);
  // The destructor takes nothing but the object, so the constructor's function type fits it too.
  // It runs before measured is tested, so a failed measurement still cleans up.
  entry<ContinuityCtorFn>(library, "_ZN4Vorn9ModlUtils17SurfaceContinuityD1Ev")(storage);
  if (!measured) check("the continuity along the top front edge", 1);
  std::printf("  top and front faces along their edge, 10 samples: G0 at most %.3g mm, G1 %.4g to %.4g degrees\n",
              hi[0], lo[1], hi[1]);

  // Saved and read back.
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  // Written after the edit and its update, so the file holds y from 0 to 30 and the curve read
  // back should end where the edited one did.
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  OM_file_t* read = nullptr;
  check("reading " + partFile, OM_read_file(partFile.c_str(), &read));
  host::removeOwnReadBackFile(partFile);
  int found = 0;
  for (OM_object_t* o : Vorn::OM::FileObjects(read)) {
    if (!OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) continue;
    auto* r = static_cast<FEATURE_RECORD*>(o);
    const char* type = FREC_ask_type(r);
    // A feature whose curve cannot be evaluated is passed over, so the count stands for features
    // that came back with their geometry and not just with their names.
    if (!type || std::string(type) != "SPLINE_LAW" || !CurveEnd(r, end)) continue;
    ++found;
    std::printf("  saved and read back: the spline law feature ends at %s\n", host::vec(end).c_str());
  }
  // The part read back and the part it was saved from are both in this process, each with geometry
  // of its own. Both are released before the count is tested, so that a failure there leaves none
  // behind.
  ReleaseKernelGeometry(Vorn::OM::FileObjects(read));
  ReleaseKernelGeometry(Vorn::OM::FileObjects(file));
  if (found != 1) fail("the spline law feature read back", 1);
}

}  // namespace

int runDemoLaws(void* library, const std::string& partFile) {
  return host::runJob("laws", [&] { Run(library, partFile); });
}
