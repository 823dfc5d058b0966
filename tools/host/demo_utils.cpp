// The host's job for the geometric utilities of the curve samples, on a
// 100 x 60 x 40 mm block.

#include "demo_utils.h"

#include "host_support.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "document/part.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_utils_edges.h"
#include "curve_samples/optcrv_utils_loops.h"
#include "curve_samples/optcrv_utils_normals.h"
#include "curve_samples/optcrv_utils_sheet_cuts.h"
#include "curve_samples/optcrv_utils_sheet_points.h"
#include "curve_samples/optcrv_utils_sheets.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace {

using host::check;

// A function of the library by its exported name.
#define UTILS_FN(lib, name) host::symbol<decltype(&name)>(lib, #name)

// The face of the body nearest the point whose normal there is the given one.
int faceAt(void* library, int body, const double point[3], const double normal[3]) {
  // Projects the point onto the faces in turn and takes the first that passes through it with the
  // wanted normal. The normal is needed where faces meet, as a point on an edge lies on two of
  // them.
  auto* eval = UTILS_FN(library, OPTCRV_eval_surf_at_3d_pt);
  int n = 0, *faces = nullptr;
  check("the block's faces", VX_BODY_ask_faces(body, &n, &faces));
  int found = 0;
  for (int i = 0; i < n && !found; ++i) {
    double uv[2], foot[3], nrm[3], du[3], dv[3], analysis[2];
    bool orientation, over;
    // A face is passed over if the evaluation fails or if over comes back false.
    if (eval(false, point, faces[i], uv, foot, nrm, du, dv, &orientation, &over, analysis) != 0 || !over) continue;
    const double d = std::hypot(foot[0] - point[0], foot[1] - point[1], foot[2] - point[2]);
    // The foot must lie within 1e-6 of the point, and for unit normals 0.99 allows about 8
    // degrees. For (50, 30, 40) facing up, the top gives distance 0 and product 1, while the
    // bottom is 40 mm away.
    if (d < 1e-6 && nrm[0] * normal[0] + nrm[1] * normal[1] + nrm[2] * normal[2] > 0.99) found = faces[i];
  }
  VX_MEMORY_free(faces);
  if (!found) host::fail("finding a face of the block", 1);
  return found;
}

double curveLength(void* library, tag_t curve) { return UTILS_FN(library, OPTCRV_ask_arc_length)(nullptr, curve); }

void job(void* library) {
  tag_t part = 0;
  check("creating the part", PART_create("brenfold utilities", PART_units_millimetres, &part));
  check("making the part the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  // The factor from part to kernel lengths, valid only after the units were set on the line above.
  // Kernel input is multiplied by it, and kernel output is divided by it.
  const double k = pxsfac[0];
  VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int block = 0;
  check("kernel block", VX_BODY_create_solid_block(100 * k, 60 * k, 40 * k, &basis, &block));
  // Both points lie inside their faces, away from the edges, and are in millimetres like the
  // normals' partner arguments of faceAt.
  const double onTop[3] = {50, 30, 40}, up[3] = {0, 0, 1}, onFront[3] = {50, 0, 20}, out[3] = {0, -1, 0};
  const int top = faceAt(library, block, onTop, up), front = faceAt(library, block, onFront, out);

  // The edge the top and front faces share, sampled at five places.
  int n = 0, *edges = nullptr;
  check("the top face's edges", VX_FACE_ask_edges(top, &n, &edges));
  int shared = 0, other = 0;
  for (int i = 0; i < n; ++i) {
    int nf = 0, *faces = nullptr;
    VX_EDGE_ask_faces(edges[i], &nf, &faces);
    // The two faces of an edge can come in either order, so both places are compared with the
    // front face.
    const bool withFront = nf == 2 && (faces[0] == front || faces[1] == front);
    VX_MEMORY_free(faces);
    if (withFront) shared = edges[i];
  }
  // Five samples of three coordinates make 15 numbers; the first point is p[0] to p[2] and the
  // last is p[12] to p[14].
  double t[5], p[15], d[15];
  unsigned char sense = 0;
  int status = 0;
  UTILS_FN(library, OPTCRV_sample_kv_edge_with_tangents)(shared, 'u', 5, t, p, d, &sense, &status);
  // The sampler reports through status, so this check must come before p is used.
  check("sampling the edge", status);
  // An edge of the top face touching the shared one.
  for (int i = 0; i < n && !other; ++i) {
    // The shared edge would match its own end point and so has to be left out.
    if (edges[i] == shared) continue;
    VX_VECTOR_s ends[2];
    int curve, cls;
    VX_INTERVAL_s interval;
    logical s;
    VX_EDGE_ask_geometry(edges[i], true, &curve, &cls, ends, &interval, &s);
    // The kernel's end points are scaled back to millimetres and compared with the first sample,
    // so the edge found touches the shared one at that end, not at the far one.
    for (const VX_VECTOR_s& e : ends)
      if (std::hypot(e.x / k - p[0], e.y / k - p[1], e.z / k - p[2]) < 1e-6) other = edges[i];
  }
  // Frees only the array; the edge tags kept in shared and other stay usable.
  VX_MEMORY_free(edges);
  if (!other) host::fail("finding a touching edge", 1);

  // The two touching edges as one curve.
  const int pair[2] = {shared, other};
  tag_t joined = 0;
  // The pair must touch to form one curve. The edges are 100 and 60 mm long, so the joined length
  // should be 160 mm.
  check("joining two edges", UTILS_FN(library, OPTCRV_cre_curve_from_edges)(2, pair, nullptr, 0, 0.001, &joined));
  const double joinedLength = curveLength(library, joined);
  EVM_free_wb_curve(&joined);

  // The top-face sheet cut by the plane x = 30.
  int sheet = 0;
  // The sheet is a body of its own, so the cut and the sewing below don't work on the block.
  check("the top-face sheet", VX_FACE_make_sheet_body(1, &top, &sheet));
  // The origin and x define the plane x = 30, and near lies both in that plane and on the top
  // face. The cut crosses the face along y, so it should be 60 mm long.
  const Vorn::Math::Point3 origin{30, 0, 40}, near{30, 25, 40};
  const Vorn::Math::Vector3 x{1, 0, 0};
  const double tols[5] = {0.001, 0.5, 0.01, 0.005, 0.0012};
  double distance = 0;
  int count = 0;
  tag_t* cut = nullptr;
  UTILS_FN(library, OPTCRV_pl_sheet_intsec_wrt_pt)(sheet, &origin, &x, &near, 0, 1, 1, tols, &distance, &count, &cut);
  // An empty result gives length 0 instead of reading cut[0].
  const double cutLength = count > 0 ? curveLength(library, cut[0]) : 0.0;
  // The curves are freed one by one first, as their tags are stored in the array released next.
  for (int i = 0; i < count; ++i) EVM_free_wb_curve(&cut[i]);
  SM_free(cut);

  // The top face keeps one normal along the cut edge.
  PLN3_s plane{};
  int failed = 0;
  // The sheet was made from a single face, so the first face is the whole sheet.
  int sheetFace = UTILS_FN(library, OPTCRV_ask_first_face_of_body)(sheet);
  int sheetEdges = 0, *se = nullptr;
  VX_FACE_ask_edges(sheetFace, &sheetEdges, &se);
  // The count is tested first, so se[0] is read only if there is an edge. The face is flat, so the
  // answer should be yes.
  const bool constant = sheetEdges > 0 && UTILS_FN(library, OPTCRV_ask_if_face_has_constant_normal_along_edge)(
                                              sheetFace, se[0], tols, &plane, &failed);
  VX_MEMORY_free(se);

  // The top and front faces as sheets sewn into one body.
  int frontSheet = 0;
  check("the front-face sheet", VX_FACE_make_sheet_body(1, &front, &frontSheet));
  // Sewing comes after the cut and the normal test, which both need the top sheet as a separate
  // body.
  int sheets[2] = {sheet, frontSheet}, sewn = 0;
  UTILS_FN(library, OPTCRV_sew_array_of_sheets)(2, sheets, 0.01, 3, &sewn, &failed);
  check("sewing the sheets", failed);
  // The faces are asked for only to count them, so the array is freed at once. One face from each
  // sheet should give 2.
  int sewnFaces = 0, *sf = nullptr;
  VX_BODY_ask_faces(sewn, &sewnFaces, &sf);
  VX_MEMORY_free(sf);

  std::printf("utilities:\n  edge of the block's top and front faces sampled from (%.0f, %.0f, %.0f) to (%.0f, %.0f, "
              "%.0f)\n  two touching edges joined into %.0f mm\n  the top-face sheet cut at x = 30 in %.0f mm\n  the "
              "top and front sheets sewn into one body of %d faces\n  constant normal along a top edge: %s\n",
              p[0], p[1], p[2], p[12], p[13], p[14], joinedLength, cutLength, sewnFaces, constant ? "yes" : "no");
  // The block and the sewn result are deleted here; the two sheets that went into the sewing are
  // not listed separately.
  int bodies[2] = {block, sewn};
  VX_ENTITY_delete(2, bodies);
}

}  // namespace

// The job saves no part, so it needs no file name and has no read-back partner.
int runDemoGeometricUtilities(void* library) {
  return host::runJob("utilities", [&] { job(library); });
}
