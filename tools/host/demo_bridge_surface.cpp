// The host's job for the bridge surface: on a 100 x 60 x 40 mm block, a
// bridge (a program's feature) from the top face's front edge to the bottom
// face's front edge with tangent continuity; prints the sheet's area and
// the largest angle between its normal and the faces' along both edges.

#include "demo_bridge_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/es.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "foundry/file.h"
#include "foundry/om.h"
#include "host_support.h"
#include "numerics/scale.h"
#include "reckon/bridge_surface.h"
#include "reckon/entity.h"
#include "reckon/surface.h"
#include "surfaces/freeform/bridge/bridge.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using host::check;
using host::symbol;

// The face of the body whose box lies at height z (kernel units).
int FaceAt(int body, double z) {
  // The box holds the three low coordinates and then the three high ones, so entries 2 and 5 are
  // the lowest and highest z. Both must match, which picks a flat horizontal face: a side face
  // reaching from 0 up to z matches at the top only and is passed over. A face whose box cannot be
  // found is skipped as well.
  int n = 0;
  Vorn::KernelArray<int> faces;
  check("faces of the block", VX_BODY_ask_faces(body, &n, faces.out()));
  for (int i = 0; i < n; ++i) {
    VX_BOX_s box{};
    if (VX_TOPOL_find_box(faces.get()[i], &box) == 0 && std::fabs(box.coord[2] - z) < 1e-9 &&
        std::fabs(box.coord[5] - z) < 1e-9)
      return faces.get()[i];
  }
  host::fail("a face of the block", 1);
}

// The edge of the face at y = 0.
int FrontEdge(int face) {
  // Entries 1 and 4 are the lowest and highest y. An edge that runs along y touches 0 at one end
  // only, so it is not taken.
  int n = 0;
  Vorn::KernelArray<int> edges;
  check("edges of a face", VX_FACE_ask_edges(face, &n, edges.out()));
  for (int i = 0; i < n; ++i) {
    VX_BOX_s box{};
    if (VX_TOPOL_find_box(edges.get()[i], &box) == 0 && std::fabs(box.coord[1]) < 1e-9 &&
        std::fabs(box.coord[4]) < 1e-9)
      return edges.get()[i];
  }
  host::fail("the front edge of a face", 1);
}

void job(void* library) {
  const host::BlockPart made_block = host::blockPart("brenfold bridge surface");
  const tag_t part = made_block.part;
  const int block = made_block.block;
  BRIDGESRF_data_s d;
  symbol<decltype(&BRIDGESRF_init_data)>(library, "BRIDGESRF_init_data")(&d);
  const auto edge_dir = symbol<decltype(&BRIDGESRF_ask_edge_dir)>(library, "BRIDGESRF_ask_edge_dir");
  // Index 0 is the top and index 1 the bottom throughout the loop, in millimetres. FaceAt compares
  // in kernel units, hence the factor pxsfac[0] on the height, while the pick point below stays in
  // millimetres.
  const double heights[2] = {40, 0};
  for (int i = 0; i < 2; ++i) {
    d.face[i] = static_cast<tag_t>(FaceAt(block, heights[i] * pxsfac[0]));
    d.edge[i] = static_cast<tag_t>(FrontEdge(static_cast<int>(d.face[i])));
    // The pick point has the same x and y for both edges, so each edge's sense is asked for near
    // its x = 2 end and the two senses correspond.
    const double near_start[3] = {2, 1, heights[i]};
    double mid[3], end[6];
    edge_dir(nullptr, d.face[i], d.edge[i], near_start, &d.edge_sense[i], mid, end);
  }
  d.num_faces = 2;
  d.dist_tol = 0.01;
  d.angle_tol = 0.5;
  int rc = 0;
  symbol<decltype(&BRIDGESRF_pi_method)>(library, "BRIDGESRF_pi_method")(&d, &rc);
  check("the bridge surface", rc);
  const int sheet = FREC_ask_tool_body(d.frec);
  VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s props{};
  check("the bridge's area", VX_TOPOL_eval_mass_props(1, &sheet, 0.99, &o, &props));
  int n = 0;
  Vorn::KernelArray<int> faces;
  check("the bridge's face", VX_BODY_ask_faces(sheet, &n, faces.out()));
  // The check below counts on a sheet of exactly one face; with another number s stays null and
  // the job fails before any evaluation.
  SURF* s = n == 1 ? evsrfu(static_cast<tag_t>(faces.get()[0])) : nullptr;
  double box[4] = {0, 0, 0, 0}, worst = 0;
  if (!s || evsrfp(s, box, nullptr) != 0) host::fail("the bridge's surface", 1);
  // Eleven evenly spaced places along the first parameter, each at the low and the high limit of
  // the second, where the two bridged edges lie. With a first range of 0 to 1, k = 3 samples at
  // 0.3.
  for (int k = 0; k <= 10; ++k)
    for (int end = 0; end < 2; ++end) {
      EVM_surf_eval_data_s e{};
      evsrfe(s, box[0] + (box[1] - box[0]) * k / 10, box[2 + end], 1, &e);
      // The top and bottom normals are along z, so the angle follows from the z component alone,
      // and fabs makes the direction of the sheet's normal irrelevant. A component of 0.5 would
      // give 60 degrees. Rounding can push the value just above 1, where acos has no result, so it
      // is capped.
      worst = std::max(worst, std::acos(std::min(1.0, std::fabs(e.normal[2]))) * 180 / M_PI);
    }
  evsrff(s);
  if (!(worst < 1e-3)) host::fail("tangent continuity along the edges", 1);
  // The factor 1e6 turns square metres into square millimetres: 0.004 prints as 4000.0.
  std::printf("bridge surface between the block's top and bottom front edges: area %.1f mm2, normals within 0.001 "
              "deg of the faces' along both edges\n",
              props.amount * 1e6);
  host::dropKernelGeometry(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)));
}

}  // namespace

int runDemoBridgeSurface(void* library) {
  return host::runJob("bridge surface", [&] { job(library); });
}
