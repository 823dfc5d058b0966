// Faces of the section makers and the nearest oriented normal.

#include "face_set.h"

#include <algorithm>
#include <cmath>

#include "kernel_util.h"
#include "numerics/vec3.h"
#include "reckon/bridge_surface.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace reckon_detail {

namespace {
// The outermost live FaceReads of the thread, if any.
thread_local FaceReads* t_reads = nullptr;
}  // namespace

// A nested FaceReads leaves the outer one in place and stays uninstalled. Its own list remains
// empty, since FaceSet::add writes only to the one t_reads points to.
FaceReads::FaceReads() {
  if (t_reads) return;
  t_reads = this;
  m_installed = true;
}

// The pointer is cleared only by the object that set it, so the end of a nested span does not stop
// the outer one. Sets filled during the span borrow these records and must not be used after this.
FaceReads::~FaceReads() {
  if (m_installed) t_reads = nullptr;
  for (FaceSet::Face& f : m_read) evsrff(f.surf);
}

FaceSet::~FaceSet() {
  for (Face& f : m_faces)
    if (f.owned) evsrff(f.surf);
}

// Bodies are expanded by calling this method again on their faces. Repeated tags are not merged:
// each occurrence adds another entry.
int FaceSet::add(int count, const tag_t* tags) {
  for (int i = 0; i < count; ++i) {
    const int tag = int(tags[i]);
    if (t_reads) {
      const auto read = std::find_if(t_reads->m_read.begin(), t_reads->m_read.end(),
                                     [&](const Face& f) { return f.face == tags[i]; });
      if (read != t_reads->m_read.end()) {
        Face f = *read;
        // The copy shares the surface record with the span's list, so it must not be owned here,
        // or the record would be freed twice.
        f.owned = false;
        m_faces.push_back(f);
        continue;
      }
    }
    const int cls = kernel_class(tag);
    if (cls == VX_CLASS_body) {
      int n = 0;
      int* faces = nullptr;
      const int rc = KQ(VX_BODY_ask_faces(tag, &n, &faces));
      if (rc != 0) return rc;
      // The tags are copied so that the kernel's array can be released before the recursive call,
      // whichever way that call returns.
      std::vector<tag_t> list(faces, faces + n);
      VX_MEMORY_free(faces);
      const int r2 = add(n, list.data());
      if (r2 != 0) return r2;
      continue;
    }
    if (cls != VX_CLASS_face) continue;
    int surf = 0;
    logical same = true;
    const int rc = KQ(VX_FACE_ask_oriented_surf(tag, &surf, &same));
    if (rc != 0) return rc;
    SURF* rec = EVC_surface_of_kernel_tag(tag);
    if (!rec) continue;
    Face f;
    f.face = tags[i];
    f.surf = rec;
    f.same = same;
    f.has_box = evsrfp(rec, f.box, nullptr) == 0;
    // Must follow the setting of surf and same, since the plane's normal depends on both.
    f.read_plane();
    if (t_reads) {
      // The span's copy owns the record; this set borrows it.
      t_reads->m_read.push_back(f);
      f.owned = false;
    }
    m_faces.push_back(f);
  }
  return 0;
}

// Builds the frame from the record's axes: x = (1, 0, 0) and z = (0, 0, 1) give y = (0, 1, 0) and
// normal (0, 0, 1). A reversed record on a face of opposite sense flips twice and keeps that
// normal.
void FaceSet::Face::read_plane() {
  plane = false;
  if (!surf || surf->kind != SURF_PLANE || !surf->data) return;
  const auto* a = static_cast<const SURF_analytic_s*>(surf->data);
  Vorn::Math::copy(a->origin, origin);
  Vorn::Math::copy(a->x_axis, x);
  Vorn::Math::cross(a->z_axis, a->x_axis, y);
  double n[3];
  Vorn::Math::cross(x, y, n);
  // Axes too short or parallel give no normal; plane stays false and nearest uses the evaluator
  // for this face.
  if (!Vorn::Math::unit(n, 1e-12, normal)) return;
  // The record's sense, then the face's.
  Vorn::Math::scale(normal, (surf->reversed ? -1.0 : 1.0) * (same ? 1.0 : -1.0), normal);
  plane = true;
}

// The record must outlive the set, which never frees it. The cast only fits the field's type.
void FaceSet::add_record(const SURF* surf) {
  if (!surf) return;
  Face f;
  f.surf = const_cast<SURF*>(surf);
  f.owned = false;
  f.has_box = evsrfp(surf, f.box, nullptr) == 0;
  f.read_plane();
  m_faces.push_back(f);
}

// Compares one candidate foot per face; on equal distances the earlier face wins. On false only
// out.distance has been set, to 1e300.
bool FaceSet::nearest(const double p[3], Near& out) const {
  bool found = false;
  out.distance = 1e300;
  for (size_t i = 0; i < m_faces.size(); ++i) {
    const Face& f = m_faces[i];
    if (f.plane) {
      // The foot on the plane, kept in the face's box.
      double d[3], uv[2];
      Vorn::Math::difference(p, f.origin, d);
      uv[0] = Vorn::Math::dot(d, f.x);
      uv[1] = Vorn::Math::dot(d, f.y);
      if (f.has_box) {
        // The limits are low u, high u, low v, high v. They bound the parameter box, not the
        // face's edges, so a foot may lie outside a trimmed face.
        uv[0] = std::clamp(uv[0], f.box[0], f.box[1]);
        uv[1] = std::clamp(uv[1], f.box[2], f.box[3]);
      }
      double foot[3];
      for (int k = 0; k < 3; ++k) foot[k] = f.origin[k] + uv[0] * f.x[k] + uv[1] * f.y[k];
      const double dist = Vorn::Math::distance(foot, p);
      if (found && !(dist < out.distance)) continue;
      found = true;
      out.distance = dist;
      out.index = int(i);
      out.uv[0] = uv[0];
      out.uv[1] = uv[1];
      Vorn::Math::copy(foot, out.foot);
      Vorn::Math::copy(f.x, out.su);
      Vorn::Math::copy(f.y, out.sv);
      Vorn::Math::copy(f.normal, out.normal);
      continue;
    }
    double uv[2] = {0, 0};
    if (em76b(f.surf, p, uv) != 0) continue;
    if (f.has_box) {
      uv[0] = std::clamp(uv[0], f.box[0], f.box[1]);
      uv[1] = std::clamp(uv[1], f.box[2], f.box[3]);
    }
    // Evaluated after the clamp, so that the foot, tangents and normal all belong to the uv that
    // is returned.
    EVM_surf_eval_data_s e{};
    if (evsrfe(f.surf, uv[0], uv[1], 1, &e) != 0) continue;
    const double d = Vorn::Math::distance(e.point, p);
    if (found && !(d < out.distance)) continue;
    // A point without a normal is passed over even when it is nearest, because callers need an
    // oriented direction.
    if (Vorn::Math::length(e.normal) == 0.0) continue;
    found = true;
    out.distance = d;
    out.index = int(i);
    out.uv[0] = uv[0];
    out.uv[1] = uv[1];
    Vorn::Math::copy(e.point, out.foot);
    Vorn::Math::copy(e.du, out.su);
    Vorn::Math::copy(e.dv, out.sv);
    // Only the face's sense is applied to the evaluator's normal, while read_plane also applies
    // the record's reversed flag to the normal it builds from the axes.
    Vorn::Math::scale(e.normal, f.same ? 1.0 : -1.0, out.normal);
  }
  return found;
}

// The point must come from a successful nearest on this same set, as its index is used unchecked.
// Zero is returned for a flat direction and also when the curvature cannot be worked out.
double FaceSet::normal_curvature(const Near& at, const double t[3]) const {
  const Face& f = m_faces[size_t(at.index)];
  EVM_surf_eval_data_s e{};
  if (evsrfe(f.surf, at.uv[0], at.uv[1], 2, &e) != 0) return 0.0;
  using Vorn::Math::dot;
  // t = a Su + b Sv in the tangent plane.
  const double g11 = dot(e.du, e.du), g12 = dot(e.du, e.dv), g22 = dot(e.dv, e.dv);
  const double det = g11 * g22 - g12 * g12;
  if (!(det > 0.0)) return 0.0;
  const double r1 = dot(t, e.du), r2 = dot(t, e.dv);
  // Solves the two equations t . Su and t . Sv for a and b. With Su = (2, 0, 0), Sv = (0, 1, 0)
  // and t = (1, 0, 0), det is 4, a = 2 * 1 / 4 = 0.5 and b = 0.
  const double a = (r1 * g22 - g12 * r2) / det, b = (g11 * r2 - g12 * r1) / det;
  const double L = dot(e.duu, e.normal), M = dot(e.duv, e.normal), N = dot(e.dvv, e.normal);
  const double I = a * a * g11 + 2 * a * b * g12 + b * b * g22;
  if (!(I > 0.0)) return 0.0;
  const double k = (a * a * L + 2 * a * b * M + b * b * N) / I;
  return f.same ? k : -k;
}

}  // namespace reckon_detail
