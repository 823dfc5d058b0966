// Offset in faces: lists of kernel curves and track records, the body of a
// picked face, the nearest section curve, the middle of a section and the
// reference point and offset direction of a string on its faces; the
// alignment of two product curves and curves imprinted on a body copy.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "arc_splines/arc_spline_orient.h"
#include "curves/derived/join/crv_join.h"
#include "curves/offset/ocf/ocf_internal.h"
#include "docshape/curve_copy.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "docutil/px.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace {

using ocf::Kernel;
using Vorn::Math::Vector3;

// Point and unit tangent of a product curve at the middle of its range.
bool MiddleOf(tag_t curve, double point[3], double tangent[3]) {
  const Vorn::CurveRecord c(evcrvu(curve));
  double range[2] = {0, 1}, d[6];
  // The middle is that of the parameter range, not of the length. The evaluation puts the point in
  // d[0] to d[2] and the first derivative in d[3] to d[5].
  if (!c || evcrvp(c.get(), range) != 0 || evcrve(c.get(), 1, 0.5 * (range[0] + range[1]), d) != 0) return false;
  for (int i = 0; i < 3; ++i) point[i] = d[i];
  Vector3 t{d[3], d[4], d[5]};
  // A vanishing derivative has no direction and makes the call fail, although the point has been
  // written by then.
  if (!Vorn::Math::unit(t, 1e-10, &t)) return false;
  tangent[0] = t.x, tangent[1] = t.y, tangent[2] = t.z;
  return true;
}

}  // namespace

extern "C" {

// Appends to the target list. With copy set, both lists own their records; without it the pointers
// themselves change hands.
void OCF_move_track_data_list(bool copy, std::vector<OCF_track_data_s*>* from, std::vector<OCF_track_data_s*>* to) {
  if (!from || !to) return;
  for (OCF_track_data_s* t : *from) {
    if (copy) {
      OCF_track_data_s* c = nullptr;
      OCF_copy_track_data(t, &c);
      to->push_back(c);
    } else {
      to->push_back(t);
    }
  }
  // The source list is emptied without freeing anything. If it kept the pointers, both lists would
  // release the same records.
  if (!copy) from->clear();
}

void OCF_delete_track_data(std::vector<OCF_track_data_s*>* list) {
  if (list) ocf::FreeTracks(*list);
}

// Zero entries are carried over as zeros, so the positions in the list still agree with any list
// kept beside it.
void OCF_move_kv_tag_list(bool copy, std::vector<int>* from, std::vector<int>* to) {
  if (!from || !to) return;
  for (int t : *from) to->push_back(copy && t ? ocf::CopyOf(t) : t);
  if (!copy) from->clear();
}

// The kernel curves are deleted along with the list entries, so nothing else may still use them.
// Zeros are ignored.
void OCF_delete_kv_tag_data(std::vector<int>* list) {
  if (!list) return;
  for (int t : *list) ocf::DeleteGeometry(t);
  list->clear();
}

bool OCF_get_body_from_face(tag_t face, tag_t* body) {
  *body = 0;
  OM_object_t* o = TAG_ask_pointer_of_tag(face);
  if (!o || !OM_is_subclass(OM_ask_object_class(o), Vorn::FACE_REFERENCE::ThisClassId)) {
    // The pick may be a display entity instead of a face reference; it is then mapped to the
    // reference it stands for.
    const tag_t ref = MOD_UI_ask_ref_of_disp_entity(face);
    o = ref ? TAG_ask_pointer_of_tag(ref) : nullptr;
  }
  if (!o || !OM_is_subclass(OM_ask_object_class(o), Vorn::CM_reference::ThisClassId)) return false;
  OM_object_t* bref = CM_reference_ask_bref(static_cast<Vorn::CM_reference*>(o));
  if (!bref) return false;
  *body = BREF_ask_wbeid_of_bref(bref);
  return *body != 0;
}

// All section curves are tried and the least distance wins; on equal distances the earlier curve
// stays. The parameter and nearest point are written only when a curve is found, so a caller tests
// the curve tag first. The parameter is that of the kernel curve built here.
void OCF_section_curve_close_to_pt(Vorn::SC_section* section, const double point[3], tag_t* curve, double* parameter,
                                   double nearest[3]) {
  *curve = 0;
  if (!section) return;
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  Vorn::PoolArray<bool> reversed;
  OCF_section_ask_output_entities(section, &n, curves.out(), reversed.out());
  double best = 1e300;
  for (int i = 0; i < n; ++i) {
    // The kernel curve lives for one turn of the loop, hence only plain values are kept from the
    // search.
    const Vorn::ScratchEntity kv(ocf::KernelCurveOf(curves[i]));
    const VX_VECTOR_s q{point[0] * ocf::ToKernel(), point[1] * ocf::ToKernel(), point[2] * ocf::ToKernel()};
    int result = 0;
    VX_range_1_r_s r{};
    Kernel(VX_GEOM_range_vector(kv.get(), &q, nullptr, &result, &r), "VX_GEOM_range_vector");
    if (result != VX_range_result_found_c || r.distance >= best) continue;
    best = r.distance;
    *curve = curves[i];
    *parameter = r.end.parameters[0];
    nearest[0] = r.end.vector.x * ocf::ToPart();
    nearest[1] = r.end.vector.y * ocf::ToPart();
    nearest[2] = r.end.vector.z * ocf::ToPart();
  }
}

// Works on the first loop only and returns the middle of its curves joined into one. The combined
// curve is the caller's to delete. It can be set even when false is returned, because the final
// evaluation may still fail, so the caller checks the tag and not the result.
bool OCF_get_section_midpoint(Vorn::SC_section* section, double tolerance, tag_t* combined, double point[3],
                              double tangent[3]) {
  *combined = 0;
  if (!section) return false;
  int n = 0;
  Vorn::PoolArray<Vorn::SC_loop*> loops;
  if (SC_section_ask_loops(section, &n, loops.out()) != 0 || n == 0 || loops[0]->Count() == 0) return false;
  Vorn::SC_loop* loop = loops[0];
  std::vector<tag_t> members;
  for (int i = 0; i < loop->Count(); ++i) {
    const tag_t input = loop->Input(i);
    // Members are copied because they are deleted again after the join; the section's own curves
    // must stay.
    tag_t copy = GEN_VXTPAD_curve_copy(input);
    if (!copy) return false;
    // Reversed members are replaced by reversed copies so that all run in the loop's direction.
    // Otherwise the tangent at the middle could point against the loop.
    if (loop->IsReversed(i)) {
      const Vorn::ScratchEntity kv(ocf::KernelCurveOf(copy));
      const int back = ocf::ReversedCopy(kv.get());
      tag_t reversed = 0;
      int status = 0;
      pxtccu(back, tolerance, &reversed, &status);
      // The forward copy has served its purpose whether or not the conversion worked, so it is
      // logged for deletion before the status is tested.
      UPDATE_log_entity_to_delete(copy);
      if (status != 0 || !reversed) {
        ocf::DeleteGeometry(back);
        return false;
      }
      copy = reversed;
    }
    members.push_back(copy);
  }
  // A lone member is handed out as the combined curve itself and so must not be logged for
  // deletion here.
  if (members.size() == 1) {
    *combined = members[0];
  } else {
    const double tols[2] = {tolerance, 0.5};
    int not_smooth = 0;
    const int code = CRV_JOIN_create_joined_curve(static_cast<int>(members.size()), members.data(), 2, tols,
                                                  combined, &not_smooth);
    // The members go even when the join has failed; this has to come before the return below.
    for (tag_t m : members) UPDATE_log_entity_to_delete(m);
    if (code != 0 || !*combined) return false;
  }
  return MiddleOf(*combined, point, tangent);
}

// Finds a point and tangent, from the pick first and from the section's middle second, then
// crosses the normal of the nearest face with that tangent. True means the direction really comes
// from a face. Without a tangent or face data the direction is some perpendicular and the result
// false; the later failures return false with the direction unwritten.
bool section_ask_reference(Vorn::SC_section* section, OCF_face_data_s* face_data, double tolerance, int side,
                           bool use_midpoint, const double* pick, double point[3], double direction[3]) {
  if (!section) return false;
  double tangent[3] = {0, 0, 0};
  tag_t combined = 0;
  bool found = false;
  if (pick) {
    tag_t curve = 0;
    double t = 0.0;
    OCF_section_curve_close_to_pt(section, pick, &curve, &t, point);
    if (curve) {
      const Vorn::CurveRecord c(evcrvu(curve));
      double d[6];
      if (c && evcrve(c.get(), 1, t, d) == 0) {
        Vector3 u{d[3], d[4], d[5]};
        // A tangent too short to normalise leaves found false, so the midpoint can still take over
        // and overwrite the point.
        if (Vorn::Math::dot(u, u) > 1e-16 && Vorn::Math::unit(u, 1e-10, &u)) {
          tangent[0] = u.x, tangent[1] = u.y, tangent[2] = u.z;
          found = true;
        }
      }
    }
  }
  if (!found && use_midpoint) found = OCF_get_section_midpoint(section, tolerance, &combined, point, tangent);
  // The joined curve was needed just for its point and tangent. It is logged here, ahead of all
  // later returns, also when the midpoint failed.
  if (combined) UPDATE_log_entity_to_delete(combined);
  // Reversing the tangent reverses the cross product, which moves the direction to the other side
  // of the string.
  if (side == -1)
    for (double& v : tangent) v = -v;
  auto perpendicular = [&]() {
    Vector3 t{tangent[0], tangent[1], tangent[2]}, a{1, 0, 0};
    // The helper axis must not run along the tangent, or the cross product vanishes. For a tangent
    // of (1, 0, 0) the y axis is used and the result is (0, 0, 1).
    if (std::fabs(t.x) > 0.9) a = Vector3{0, 1, 0};
    Vector3 p{0, 0, 0};
    Vorn::Math::unit(Vorn::Math::cross(t, a), 1e-14, &p);
    direction[0] = p.x, direction[1] = p.y, direction[2] = p.z;
  };
  if (!found || !face_data) {
    perpendicular();
    return false;
  }
  std::vector<int> faces;
  int n = 0;
  Vorn::KernelArray<int> kf;
  Vorn::PoolArray<int> pf;
  // The sheet takes precedence over the collector, and the collector over the body; just one
  // source is read.
  if (face_data->sheet) {
    Kernel(VX_BODY_ask_faces(face_data->sheet, &n, kf.out()), "VX_BODY_ask_faces");
    faces.assign(kf.get(), kf.get() + n);
  } else if (face_data->face_collector) {
    OCF_get_faces(face_data->face_collector, &n, pf.out());
    faces.assign(pf.get(), pf.get() + n);
  } else if (face_data->body) {
    OCF_ask_body_faces(face_data->body, &n, pf.out());
    faces.assign(pf.get(), pf.get() + n);
  }
  if (faces.empty()) return false;
  const VX_VECTOR_s q{point[0] * ocf::ToKernel(), point[1] * ocf::ToKernel(), point[2] * ocf::ToKernel()};
  int result = 0;
  VX_range_1_r_s r{};
  Kernel(VX_TOPOL_range_array_vector(static_cast<int>(faces.size()), faces.data(), &q, nullptr, &result, &r),
         "VX_TOPOL_range_array_vector");
  if (result != VX_range_result_found_c) return false;
  const int face = r.end.entity;
  int surf = 0;
  logical same = true;
  Kernel(VX_FACE_ask_oriented_surf(face, &surf, &same), "VX_FACE_ask_oriented_surf");
  VX_VECTOR_s pts[1], normal{};
  int fr = 0;
  VX_range_1_r_s on{};
  // The face nearest to the point is known now; this query on that face alone supplies the surface
  // parameters for the normal.
  Kernel(VX_TOPOL_range_vector(face, &q, nullptr, &fr, &on), "VX_TOPOL_range_vector");
  Kernel(VX_SURF_eval_with_normal(surf, VX_UV_s{on.end.parameters[0], on.end.parameters[1]}, 0, 0, false, pts,
                                  &normal),
         "VX_SURF_eval_with_normal");
  Vector3 nn{normal.x, normal.y, normal.z};
  if (!same) nn = -nn;
  Vector3 d{0, 0, 0};
  // With normal (0, 0, 1) and tangent (1, 0, 0) the direction is (0, 1, 0), and with side -1 it is
  // (0, -1, 0). A tangent along the normal fails.
  if (!Vorn::Math::unit(Vorn::Math::cross(nn, Vector3{tangent[0], tangent[1], tangent[2]}), 1e-10, &d)) return false;
  direction[0] = d.x, direction[1] = d.y, direction[2] = d.z;
  return true;
}

// Samples b at three inner points and asks whether they follow one another along a. The end points
// are left out, which avoids the ambiguous ends of a closed curve.
bool OCF_check_if_aligned(tag_t a, tag_t b, double tolerance) {
  const Vorn::CurveRecord c(evcrvu(b));
  double range[2] = {0, 1}, pts[9], d[6];
  if (!c || evcrvp(c.get(), range) != 0) return false;
  for (int k = 0; k < 3; ++k) {
    // The points lie at a quarter, a half and three quarters of the range: 2, 4 and 6 for a range
    // of 0 to 8.
    if (evcrve(c.get(), 0, range[0] + (range[1] - range[0]) * (k + 1) / 4.0, d) != 0) return false;
    for (int i = 0; i < 3; ++i) pts[3 * k + i] = d[i];
  }
  double parms[3], feet[9], distances[3];
  int shifted = 0;
  return ARC_SPLINE_ask_are_3_pts_ordered_as_curve_flows(a, pts, tolerance, parms, feet, distances, &shifted);
}

// Imprints on a copy, so the given body keeps its topology. The caller owns the returned curves
// and the array. The unnamed double has no effect on the result.
void OCF_imprint_curve(int body, int count, const int* curves, double, int* n, int** out) {
  *n = 0;
  *out = nullptr;
  double precision = 1e-8;
  VX_SESSION_ask_precision(&precision);
  int copy = 0;
  Kernel(VX_ENTITY_copy(body, &copy), "VX_ENTITY_copy");
  // The body copy and its edges go when this holder ends, so the results have to be curves of
  // their own.
  const Vorn::ScratchEntity held(copy);
  std::vector<int> made;
  Vorn::ScratchEntities owned;
  for (int i = 0; i < count; ++i) {
    VX_INTERVAL_s iv{};
    Kernel(VX_CURVE_ask_interval(curves[i], &iv), "VX_CURVE_ask_interval");
    VX_TOPOL_track_r_s tracking{0, nullptr};
    VX_BODY_imprint_cus_normal_o_s o = VX_BODY_imprint_cus_normal_o_m;
    // The curves are imprinted one at a time, which tells which input an edge came from; the
    // direction check below depends on it.
    Kernel(VX_BODY_imprint_cus_normal(copy, 1, &curves[i], &iv, precision, &o, &tracking),
           "VX_BODY_imprint_cus_normal");
    for (int r = 0; r < tracking.n_track_records; ++r) {
      const VX_TOPOL_track_s& t = tracking.track_records[r];
      // Other track records do not stand for newly made edges and would add curves that are not
      // imprints.
      if (t.track != VX_track_type_create_c) continue;
      for (int p = 0; p < t.n_product_topols; ++p) {
        int c = 0, cls = 0;
        VX_VECTOR_s ends[2];
        VX_INTERVAL_s ei{};
        logical sense = true;
        if (VX_EDGE_ask_geometry(t.product_topols[p], true, &c, &cls, ends, &ei, &sense) != 0 || !c) continue;
        int b = 0;
        logical exact = false;
        Kernel(VX_CURVE_make_bcurve(c, ei, false, false, precision, &b, &exact), "VX_CURVE_make_bcurve");
        // Everything made is held until the end, so an error raised in a later turn releases the
        // earlier curves too.
        owned.add(b);
        // An edge's curve may run against the input curve. The reversed copy takes its place in
        // the results, while the first one stays held for deletion below.
        if (!OCF_check_if_aligned_kv(curves[i], b)) b = owned.add(ocf::ReversedCopy(b));
        made.push_back(b);
      }
    }
    VX_TOPOL_track_r_f(&tracking);
  }
  // The curves handed out stay; the reversed originals go.
  for (int t : owned.release())
    if (std::find(made.begin(), made.end(), t) == made.end()) ocf::DeleteGeometry(t);
  *n = static_cast<int>(made.size());
  *out = static_cast<int*>(SM_alloc((made.empty() ? 1 : made.size()) * sizeof(int)));
  // At least one element is allocated, so the array is not null even when the count is 0.
  std::copy(made.begin(), made.end(), *out);
}

}  // extern "C"
