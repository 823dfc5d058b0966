// The host's job for face approximation.

#include "demo_face_approx.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "host_support.h"
#include "numerics/scale.h"
#include "splinework/surface.h"
#include "surfaces/math/ModlSurface_VXFaceApproximator.h"

namespace {

using host::check;
using Vorn::ModlMath::BSplineSurface;
using Approximator = Vorn::ModlSurface::VXFaceApproximator;
using ApproximateFn = BSplineSurface* (*)(Approximator*, Approximator::TrimmedFaceApproximationType&, int, double,
                                          double*);

// Area over the surface's box (midpoint rule), part units.
double area(const BSplineSurface& s) {
  // A surface that cannot give its box, or cannot be evaluated at some sample, yields an area of 0
  // rather than a partial sum.
  double ur[2], vr[2];
  if (!s.AskUvBox(ur, vr)) return 0;
  // 40 x 40 cells, each sampled at its centre. Over a range of 0 to 1 the samples run from 0.0125
  // to 0.9875, so the surface is not evaluated on its boundary.
  const int n = 40;
  double a = 0;
  std::vector<double> r;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      if (!s.Eval(ur[0] + (i + 0.5) * (ur[1] - ur[0]) / n, vr[0] + (j + 0.5) * (vr[1] - vr[0]) / n, {1, 0}, {0, 1}, r,
                  nullptr))
        return 0;
      // r holds the u derivative in its first three numbers and the v derivative in the next
      // three; the length of their cross product is the local area scale. A flat 100 x 60 patch
      // over a unit box gives 100 * 60 = 6000 at each sample, and the mean of the 1600 samples is
      // 6000 mm2.
      const double x = r[1] * r[5] - r[2] * r[4], y = r[2] * r[3] - r[0] * r[5], z = r[0] * r[4] - r[1] * r[3];
      a += std::sqrt(x * x + y * y + z * z);
    }
  return a * (ur[1] - ur[0]) * (vr[1] - vr[0]) / (n * n);
}

// "<what>: degree u x v, poles u x v, area, deviation, treatment" of a face's approximation.
std::string approximate(void* library, const char* what, int face) {
  // The member function is found by its mangled name and called as a plain function with the
  // object as first argument. The compiler cannot compare ApproximateFn with the real signature,
  // so the two must be kept in step by hand.
  auto run = host::symbol<ApproximateFn>(
      library, "_ZN4Vorn11ModlSurface18VXFaceApproximator11ApproximateERNS1_28TrimmedFaceApproximationTypeEidPd");
  Approximator approximator(face);
  approximator.m_algorithmVersion = 90;
  // Passed by reference, so the call can replace the treatment asked for with the one it used; it
  // is therefore printed only after the call. The error starts at -1 so that a deviation left
  // unset can be told from a real one.
  auto type = Approximator::RefitTrimmedFace;
  double error = -1;
  const std::unique_ptr<BSplineSurface> s(run(&approximator, type, 0, 0.01, &error));
  if (!s) host::fail(std::string("approximating the ") + what, 1);
  char text[256];
  std::snprintf(text, sizeof text, "%s degree %d x %d, poles %d x %d, area %.2f mm2, deviation %.6f mm, treatment %d",
                what, s->getUDegree(), s->getVDegree(), s->getControlPolyhedron().getUNumCp(),
                s->getControlPolyhedron().getVNumCp(), area(*s), error, static_cast<int>(type));
  return text;
}

// The face of a kernel body whose surface normal is +z and which lies highest.
int topFace(int body) {
  int n = 0;
  int* faces = nullptr;
  check("the block's faces", VX_BODY_ask_faces(body, &n, &faces));
  int top = 0;
  double highest = -1e300;
  for (int i = 0; i < n; ++i) {
    VX_BOX_s box{};
    // The normal itself is not read. A box of no height in z picks out the horizontal faces, and
    // the greatest height decides between them: on this block the faces at 0 and 40 qualify, while
    // the sides span 0 to 40 and drop out.
    if (VX_TOPOL_find_box(faces[i], &box) == 0 && box.coord[2] == box.coord[5] && box.coord[2] > highest) {
      highest = box.coord[2];
      top = faces[i];
    }
  }
  // Freed before the test, so the array is released on the failing way too.
  VX_MEMORY_free(faces);
  if (!top) host::fail("the block's top face", 1);
  return top;
}

void job(void* library) {
  tag_t part = 0;
  check("creating the part", PART_create("brenfold face approximation", PART_units_millimetres, &part));
  check("making the part the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int block = 0, sheet = 0;
  check("kernel block", VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 40 * pxsfac[0], &basis, &block));
  // The corners go round the outline in order. The parallel sides are 40 and 20 and the height is
  // 20, so the exact area is (40 + 20) / 2 * 20 = 600 mm2, a yardstick for the area printed.
  const VX_VECTOR_s corners[4] = {
      {0, 0, 0}, {40 * pxsfac[0], 0, 0}, {30 * pxsfac[0], 20 * pxsfac[0], 0}, {10 * pxsfac[0], 20 * pxsfac[0], 0}};
  check("kernel trapezoid sheet", VX_BODY_create_sheet_planar(4, corners, &basis, &sheet));
  try {
    // Kept as text and printed together with the second result, so the report appears only when
    // both faces have been approximated.
    const std::string top = approximate(library, "block top face", topFace(block));
    int n = 0;
    int* faces = nullptr;
    check("the sheet's face", VX_BODY_ask_faces(sheet, &n, &faces));
    const int face = n ? faces[0] : 0;
    VX_MEMORY_free(faces);
    tag_t entity = 0;
    check("the sheet face's entity", ES_create_solid_entity(part, static_cast<tag_t>(face), RM_solid_face, &entity));
    // Its edges' entities too: the refit starts from one of them.
    int* edges = nullptr;
    check("the sheet face's edges", VX_FACE_ask_edges(face, &n, &edges));
    for (int i = 0; i < n; ++i) {
      tag_t edge = 0;
      const int rc = ES_create_solid_entity(part, static_cast<tag_t>(edges[i]), RM_solid_edge, &edge);
      if (rc) {
        // The array has to be released first, because a failing check leaves the loop for the
        // handler below.
        VX_MEMORY_free(edges);
        check("the sheet edge's entity", rc);
      }
    }
    VX_MEMORY_free(edges);
    std::printf("face approximation:\n  %s\n  %s\n", top.c_str(), approximate(library, "trimmed sheet face", face).c_str());
  } catch (...) {  // the job's bodies go before its failure is told
    VX_ENTITY_delete(1, &block);
    VX_ENTITY_delete(1, &sheet);
    throw;
  }
  VX_ENTITY_delete(1, &block);
  VX_ENTITY_delete(1, &sheet);
}

}  // namespace

int runDemoFaceApprox(void* library) { return host::runJob("face approximation", [&] { job(library); }); }
