// Target faces by bounding box: the faces a block swept by the input curves
// along the projection direction, through the depth of the target bodies,
// can reach. A projection along a vector onto many faces skips the others.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/projected/cproj_postprocess.h"
#include "datums/datum_queries.h"
#include "document/es.h"
#include "featureapp/boundbox.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/entity.h"
#include "vxengine/vx_clash.h"
#include "vxengine/vx_owners.h"

namespace cproj_bbox {

namespace vm = Vorn::Math;

// The one failure code callers of CPROJ_find_frefs_using_bbox see, whatever went wrong inside.
constexpr int kNoBox = 674945;
constexpr double kKernelBoxHalf = 500.0;  // the kernel's size box, kernel units

[[noreturn]] void NoBox() { ERROR_raise(__FILE__, __LINE__, kNoBox, "Can not evaluate bounding box"); }

// An axis-aligned box of the working frame: (xmin, xmax, ymin, ymax, zmin, zmax).
struct Box {
  // The limits start reversed, so the first point added sets both ends: after a single point with
  // x = 5 the x range is 5 to 5.
  double b[6] = {1e10, -1e10, 1e10, -1e10, 1e10, -1e10};
  void add(const vm::Orientation& frame, const double p[3]) {
    double f[3];
    frame.apply(p, f);
    for (int k = 0; k < 3; ++k) {
      b[2 * k] = std::min(b[2 * k], f[k]);
      b[2 * k + 1] = std::max(b[2 * k + 1], f[k]);
    }
  }
};

// The frame whose Z is the direction (rows X, Y, Z).
vm::Orientation FrameAlong(const double direction[3]) {
  vm::Orientation frame;
  double z[3];
  if (!vm::unit(direction, 1e-10, z)) NoBox();
  // Crossing with the axis of the smallest component keeps the product well away from zero. For
  // the direction (0, 0, 2) that is X, which gives y = (0, -1, 0) and x = (-1, 0, 0), a
  // right-handed frame with z.
  const int least = std::fabs(z[0]) <= std::fabs(z[1]) && std::fabs(z[0]) <= std::fabs(z[2])
                        ? 0
                        : (std::fabs(z[1]) <= std::fabs(z[2]) ? 1 : 2);
  double axis[3] = {0, 0, 0}, x[3], y[3];
  axis[least] = 1.0;
  vm::cross(axis, z, y);
  if (!vm::unit(y, 1e-12, y)) NoBox();
  vm::cross(y, z, x);
  vm::copy(x, frame.x());
  vm::copy(y, frame.y());
  vm::copy(z, frame.z());
  return frame;
}

// The curve's box: its control points hold it (a point entity: the point).
void AddCurve(Box& box, const vm::Orientation& frame, tag_t curve) {
  double p[3];
  if (ES_ask_coordinates_of_point(curve, p) == 0) {
    box.add(frame, p);
    return;
  }
  const Vorn::BCurveData data(bc_jnt_1(curve));
  if (!data) NoBox();
  for (int i = 0; i < data->num_poles; ++i) {
    const double* h = data->poles + 4 * i;
    // Poles are stored multiplied by their weight, so (2, 4, 6, 2) is the point (1, 2, 3).
    const double q[3] = {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
    box.add(frame, q);
  }
}

// The kernel body's box corners (part units).
void AddBody(Box& box, const vm::Orientation& frame, int body) {
  double kb[6];
  if (Vorn::Error::KernelCode([&] { return KI_enbxen(body, kb); }) != 0) NoBox();
  // The bits of c choose the low or high end for x, y and z: c = 5 is high x, low y, high z. All
  // eight corners are needed, because the box is tilted in the working frame and any of them may
  // be the extreme one.
  for (int c = 0; c < 8; ++c) {
    const double p[3] = {kb[(c & 1) ? 3 : 0] * pxsfac[1], kb[(c & 2) ? 4 : 1] * pxsfac[1],
                         kb[(c & 4) ? 5 : 2] * pxsfac[1]};
    box.add(frame, p);
  }
}

// The block must stay inside the kernel's size box; the origin counts as
// inside the part-space box.
void CheckInKernelSpace(const vm::Orientation& frame, const double lo[3], const double hi[3]) {
  // Starting from zero instead of reversed limits is what counts the origin as inside.
  double mins[3] = {0, 0, 0}, maxs[3] = {0, 0, 0};
  for (int c = 0; c < 8; ++c) {
    const double f[3] = {(c & 1) ? hi[0] : lo[0], (c & 2) ? hi[1] : lo[1], (c & 4) ? hi[2] : lo[2]};
    double p[3];
    frame.apply_transpose(f, p);
    for (int k = 0; k < 3; ++k) {
      mins[k] = std::min(mins[k], p[k]);
      maxs[k] = std::max(maxs[k], p[k]);
    }
  }
  for (int k = 0; k < 3; ++k) {
    // The 1.05 leaves room for the margins added to the block. A reach of 470 kernel units becomes
    // 493.5 and passes; 480 becomes 504 and is refused.
    if (mins[k] * pxsfac[0] * 1.05 <= -kKernelBoxHalf || maxs[k] * pxsfac[0] * 1.05 >= kKernelBoxHalf) NoBox();
  }
}

// Adds to the set without clearing it and raises on failure, possibly with some references already
// in; the wrapper below takes care of both. The first curve must not be null, while later null
// curves are skipped.
void Find(int curve_count, const tag_t* curves, int face_count, const tag_t* faces, const double direction[3],
          CPROJ_tag_set& set) {
  // Written as a negated comparison so that a direction holding a NaN is refused along with one
  // that is too short.
  if (curve_count <= 0 || face_count <= 0 || !curves || !faces || !direction || !curves[0] ||
      !(vm::dot(direction, direction) > 1e-20))
    NoBox();
  const vm::Orientation frame = FrameAlong(direction);
  Box curve_box, body_box;
  for (int i = 0; i < curve_count; ++i)
    if (curves[i]) AddCurve(curve_box, frame, curves[i]);
  // Kernel faces of plain face references, each to its latest reference.
  // Plain lists (no standard map in exported code): the k-th reference
  // belongs to the k-th face.
  std::vector<int> kernel_faces;
  std::vector<tag_t> reference_of;
  std::vector<int> bodies;
  for (int i = 0; i < face_count; ++i) {
    OM_object_t* object = TAG_ask_pointer_of_tag(faces[i]);
    if (!object || OM_ask_object_class(object) != Vorn::FACE_REFERENCEClassId) continue;
    auto* fref = static_cast<Vorn::FACE_REFERENCE*>(object);
    tag_t datum = 0;
    if (DATUM_is_a_datum_fref(fref, &datum)) continue;
    int face = 0, target = 0;
    FREF_ask_face_on_top_target(fref, &face, &target);
    if (!face || !target) continue;
    size_t at = 0;
    while (at < kernel_faces.size() && kernel_faces[at] != face) ++at;
    if (at == kernel_faces.size()) {
      kernel_faces.push_back(face);
      reference_of.push_back(faces[i]);
    } else {
      reference_of[at] = faces[i];
    }
    bool known = false;
    for (int b : bodies) known = known || b == target;
    if (!known) bodies.push_back(target);
  }
  // With no plain face reference there is nothing to clash, and the empty set is a normal result,
  // not a failure.
  if (kernel_faces.empty()) return;
  for (size_t i = 1; i < bodies.size(); ++i)
    for (size_t j = i; j > 0 && bodies[j - 1] > bodies[j]; --j) std::swap(bodies[j - 1], bodies[j]);
  for (int body : bodies) AddBody(body_box, frame, body);
  const double* c = curve_box.b;
  const double* t = body_box.b;
  // Width and height come from the curves alone, the depth from curves and bodies together. Curves
  // at z = 10 over bodies from 0 to 4 give a depth of 10, from 0 up to the curves.
  double size[3] = {std::fabs(c[1] - c[0]), std::fabs(c[3] - c[2]),
                    std::fabs(std::min(c[4], t[4]) - std::max(c[5], t[5]))};
  // A straight or flat input has no extent in some direction, and a block needs one, so a thin
  // side becomes 1.0. This comes before the margins, which are a share of the size.
  for (double& s : size)
    if (s < 0.1) s = 1.0;
  const double low[3] = {c[0], c[2], std::min(c[4], t[4])};
  const double high[3] = {c[1], c[3], std::max(c[5], t[5])};
  CheckInKernelSpace(frame, low, high);
  double corner[3], matrix[9];
  frame.apply_transpose(low, corner);
  frame.store(matrix);
  const double origin[3] = {0, 0, 0};
  const double margins[3] = {0.05 * size[0], 0.05 * size[1], 0.05 * size[2]};
  Vorn::ScratchEntity block;
  if (BOUNDBOX_create_boundary_kv_block(origin, corner, matrix, size, margins, block.out()) != 0 || !block) NoBox();
  const int block_tag = block.get();
  VX_TOPOL_clash_o_s options = VX_TOPOL_clash_o_m;
  int n = 0;
  Vorn::KernelArray<VX_TOPOL_clash_s> clashes;
  const int code = Vorn::Error::KernelCode([&] {
    return VX_TOPOL_clash(1, &block_tag, nullptr, static_cast<int>(kernel_faces.size()), kernel_faces.data(), nullptr,
                          &options, &n, clashes.out());
  });
  if (code != 0) ERROR_raise(__FILE__, __LINE__, 820000 + code, "CPROJ_find_frefs_using_bbox: kernel error %d", code);
  // The second entity of a clash is the kernel face, looked up to get its reference. A face
  // reported more than once still ends up once in the set.
  for (int i = 0; i < n; ++i) {
    const int hit = clashes.get()[i].topol_2;
    for (size_t k = 0; hit && k < kernel_faces.size(); ++k)
      if (kernel_faces[k] == hit) set.insert(reference_of[k]);
  }
}

bool ReportsNoBox(int code) { return code == kNoBox; }

}  // namespace cproj_bbox

int CPROJ_find_frefs_using_bbox(int curve_count, const tag_t* curves, int face_count, const tag_t* faces,
                                const double direction[3], CPROJ_tag_set& set) {
  set.clear();
  Vorn::Error::CatchPolicy policy;
  policy.passes = Vorn::Error::passes_nothing;
  policy.reports = cproj_bbox::ReportsNoBox;
  const int code = Vorn::Error::firewall(
      __FILE__, __LINE__, [&] { cproj_bbox::Find(curve_count, curves, face_count, faces, direction, set); }, policy);
  // A partly filled set would make the missing faces look out of reach, so it is emptied. An empty
  // set also lets CPROJ_can_bypass_fref answer true for face references, which is why the return
  // code must be checked before the set is used.
  if (code != 0) {
    set.clear();
    return cproj_bbox::kNoBox;
  }
  return 0;
}

// True only for a face reference that the search did not put in the set. A null tag or an object
// of another class gives false, so the projection still takes it.
bool CPROJ_can_bypass_fref(const CPROJ_tag_set& set, const tag_t& face) {
  if (face == 0 || set.count(face) != 0) return false;
  return TAG_ask_pointer_of_tag_of_class(face, Vorn::FACE_REFERENCEClassId) != nullptr;
}
