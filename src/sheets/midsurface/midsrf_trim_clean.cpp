// Cleaning the sheets of a midsurface's pairs: imprints of overlapping
// sheets tried on copies first, spurious faces found by rays at reference
// sheets, faces outside a side's outline and outside a pair's bounds.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "featurebase/edge_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/host_features.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "foundry/str.h"
#include "ledger/ki.h"
#include "ledger/ki_sets.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "sheets/midsurface/facepair.h"
#include "sheets/midsurface/facepair_def_utils.h"
#include "sheets/midsurface/facepair_internal.h"
#include "sheets/midsurface/midsrf_auto.h"
#include "sheets/midsurface/midsrf_update_internal.h"
#include "visual/display.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_delete.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_pick.h"
#include "vxengine/vx_delete_redundant.h"
#include "vxengine/vx_surface_lines.h"

using Vorn::FEATURE_RECORD;
using Vorn::Error::KernelCode;
using namespace Vorn::Midsurface;

namespace midsrf_trim_clean {

// Passed with __LINE__ to the report, raise and assertion calls below, so an error can be placed
// in this source.
constexpr const char* kSource = "midsrf_trim";

// A zero body and a failed query both give an empty list, so callers that test for fewer than two
// faces, or for none, treat failure as a sheet with nothing to work on.
std::vector<int> Faces(int body) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  std::vector<int> out;
  if (body && KernelCode([&] { return VX_BODY_ask_faces(body, &n, faces.out()); }) == 0) out.assign(faces.get(), faces.get() + n);
  return out;
}

std::vector<int> Edges(int face) {
  int n = 0;
  Vorn::KernelArray<int> edges;
  std::vector<int> out;
  if (KernelCode([&] { return VX_FACE_ask_edges(face, &n, edges.out()); }) == 0) out.assign(edges.get(), edges.get() + n);
  return out;
}

// 1 marks a free border edge of a sheet and more than 1 an edge shared by faces. A failed query
// gives 0, which counts as neither in the candidate test of midsrf_delete_spurious_faces.
int FaceCount(int edge) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  return KernelCode([&] { return VX_EDGE_ask_faces(edge, &n, faces.out()); }) == 0 ? n : 0;
}

std::vector<int> Tags(LL_tag_s* list) {
  std::vector<int> out;
  for (LL_tag_element_t* e = list ? list->head : nullptr; e; e = e->next) out.push_back(static_cast<int>(e->value));
  return out;
}

// Copies the members out and frees the flattened array here, so callers may change or delete the
// set while they hold the result.
std::vector<int> SetMembers(int set) {
  int n = 0;
  int* tags = nullptr;
  std::vector<int> out;
  if (set && KI_SET_flatten_set(set, &n, &tags) == 0) out.assign(tags, tags + n);
  SM_free(tags);
  return out;
}

// If either box can't be found the answer is false, so the imprint loops pass over that pair of
// sheets.
bool BoxesOverlap(int a, int b) {
  VX_BOX_s ba{}, bb{};
  if (KernelCode([&] { return VX_TOPOL_find_box(a, &ba); }) || KernelCode([&] { return VX_TOPOL_find_box(b, &bb); }))
    return false;
  return FACEPAIR_DEF_boxes_overlap(ba.coord, bb.coord, 1e-10);
}

int Copy(int body) {
  int copy = 0;
  return KernelCode([&] { return VX_ENTITY_copy(body, &copy); }) == 0 ? copy : 0;
}

void ShowPair(FEATURE_RECORD* pair, int remaining) {
  char text[132];
  std::snprintf(text, sizeof text, "%s(%d), %d %s", nat110("Trimming Face Pair"), FREC_ask_time_stamp(pair), remaining,
                nat110("Remain"));
  mtStatusArea(text);
}

void ShowImprint(FEATURE_RECORD* a, FEATURE_RECORD* b) {
  char text[132];
  std::snprintf(text, sizeof text, "%s(%d) %s(%d)", nat110("Imprinting Face Pair"), a ? FREC_ask_time_stamp(a) : 0,
                nat110("and Face Pair"), b ? FREC_ask_time_stamp(b) : 0);
  mtStatusArea(text);
}

// The imprint tried on copies: 0 and both copies sound, or the code.
int TrialImprint(int a, int b) {
  // Both copies are deleted on the common path at the end, whatever the outcome, so a failed trial
  // leaves the real sheets as they were.
  int ca = Copy(a), cb = Copy(b);
  int code = 0;
  if (ca && cb) {
    // These options must match the ones used for the real imprints below, or the trial would no
    // longer predict their outcome.
    VX_BODY_imprint_body_o_s o = {3, true, true, nullptr, 22781, 22790, 22781, 22790};
    VX_imprint_r_s r{};
    code = Vorn::Error::report_and_continue(kSource, __LINE__,
                                            [&] { return KernelCode([&] { return VX_BODY_imprint_body(ca, cb, &o, &r); }); });
    VX_imprint_r_f(&r);
    // A kernel success is not enough: if either copy comes out unsound the trial still fails, with
    // -1.
    if (code == 0 && (!SheetIsSound(ca) || !SheetIsSound(cb))) code = -1;
  } else {
    code = -1;
  }
  Vorn::DeleteScratchEntity(ca);
  Vorn::DeleteScratchEntity(cb);
  return code;
}

// Size 4.4 area / periphery, with the centre of gravity when asked.
bool FaceSize(int topol, bool want_centre, bool* centre_ok, double centre[3], double* size) {
  VX_TOPOL_eval_mass_props_o_s o = {2, 14004, 14006, 14007, 0, 0.0};
  VX_mass_props_r_s p{};
  // Returning before the division protects against a zero periphery and leaves *size unwritten. A
  // 10 by 10 square gives 100 / (40 * 0.22727) = 11, while a 100 by 2 strip gives about 4.3, so
  // the size follows the narrow width rather than the length.
  if (KernelCode([&] { return VX_TOPOL_eval_mass_props(1, &topol, 0.1, &o, &p); }) || p.periphery <= 0) return false;
  *size = p.amount / (p.periphery * 0.22727272727272727);
  // The centre of gravity of a curved face can lie off its surface, so the centre counts only when
  // XYZtoUV returns 0 for it.
  if (want_centre) {
    centre[0] = p.c_of_g.x;
    centre[1] = p.c_of_g.y;
    centre[2] = p.c_of_g.z;
    double uv[2] = {0, 0};
    *centre_ok = FACEPAIR_DEF_XYZtoUV(topol, centre, uv) == 0;
  }
  return true;
}

// Builds a separate sheet from the given faces and returns its tag, or 0 for an empty list or a
// failure. The caller owns the sheet and has to delete it.
int ReferenceSheet(FEATURE_RECORD* frec, const std::vector<int>& faces) {
  if (faces.empty()) return 0;
  int made = 0;
  Vorn::Error::report_and_continue(kSource, __LINE__, [&] {
    VX_FACE_make_sheet_bodies_o_s o = VX_FACE_make_sheet_bodies_o_m;
    int n = 0;
    Vorn::KernelArray<int> bodies;
    VX_TOPOL_track_r_s t{0, nullptr};
    const int code = KernelCode([&] {
      return VX_FACE_make_sheet_bodies(static_cast<int>(faces.size()), faces.data(), &o, &n, bodies.out(), &t);
    });
    VX_TOPOL_track_r_f(&t);
    if (code) return code;
    // Only one tag can be returned, so with three bodies made, bodies 1 and 2 are deleted and body
    // 0 is kept.
    for (int i = 1; i < n; ++i) Vorn::DeleteScratchEntity(bodies[i]);
    made = n > 0 ? bodies[0] : 0;
    // The sheet is moved by the matrix evaluated from the feature. The transform entity is needed
    // only for that step and is deleted straight after it.
    if (made && frec) {
      double matrix[16];
      cm_eval_transform(frec, 1, 1, matrix);
      int transform = 0;
      if (KI_cretfm(matrix, &transform) == 0) {
        KI_apptra(made, transform);
        KI_delent(transform);
      }
    }
    if (made) strip_wb_body(made);
    return 0;
  });
  return made;
}

// Whether rays from the face along its normal miss the reference sheet.
bool IsSpurious(const MIDSRF_pair_entry& e, int face, int reference, double reference_size, double* pair_thickness) {
  int surf = 0;
  logical sense = true;
  // Without the surface no ray can be built, and the face is kept.
  if (KernelCode([&] { return VX_FACE_ask_oriented_surf(face, &surf, &sense); })) return false;
  bool centre_ok = false;
  double centre[3] = {0, 0, 0}, m = 0;
  // On failure m stays 0 and centre_ok false. The sized test after the loop then keeps the face if
  // any ray has hit.
  const bool sized = FaceSize(face, true, &centre_ok, centre, &m);
  int count = 0;
  Vorn::PoolArray<double> points, normals;
  FACEPAIR_DEF_sample_face_facets(0.001, 0.0, face, 12, &count, points.out(), normals.out());
  std::vector<std::array<double, 3>> probes;
  // The centre has to go in first, because the loop recognises it by k == 0.
  if (centre_ok) probes.push_back({centre[0], centre[1], centre[2]});
  for (int i = 0; i < count; ++i) probes.push_back({points[3 * i], points[3 * i + 1], points[3 * i + 2]});
  int hits = 0, misses = 0;
  bool centre_hit = false;
  double span = 0;
  // A centre hit settles the answer as not spurious, so the remaining probes are not fired.
  for (size_t k = 0; k < probes.size() && !centre_hit; ++k) {
    double uv[2] = {0, 0};
    if (FACEPAIR_DEF_XYZtoUV(face, probes[k].data(), uv)) continue;
    VX_VECTOR_s at[1], normal{};
    if (KernelCode([&] { return VX_SURF_eval_with_normal(surf, VX_UV_s{uv[0], uv[1]}, 0, 0, false, at, &normal); }))
      continue;
    // The surface normal is turned to the face's own side when the face runs against its surface.
    if (!sense) normal = VX_VECTOR_s{-normal.x, -normal.y, -normal.z};
    const double len = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    if (len < 1e-12) continue;
    VX_AXIS1_sf_s ray{at[0], {normal.x / len, normal.y / len, normal.z / len}};
    VX_BODY_pick_topols_o_s o = VX_BODY_pick_topols_o_m;
    o.max_faces = 4;
    VX_BODY_pick_topols_r_s r{};
    const int code = KernelCode([&] { return VX_BODY_pick_topols(1, &reference, nullptr, &ray, &o, &r); });
    // A failed pick counts as a miss. A hit beyond four thicknesses counts as neither: with
    // thickness 2, a face at distance 7 is a hit, while one at 9 changes no counter.
    if (code || r.n_faces == 0 || !r.faces[0]) {
      ++misses;
    } else if (r.face_distances[0] <= 4 * e.thickness) {
      ++hits;
      if (centre_ok && k == 0) centre_hit = true;
      // When a ray meets exactly two faces, the gap between the two points is added up over all
      // probes; it is a sum, not an average.
      if (r.n_faces == 2) {
        const VX_VECTOR_s& a = r.face_points[0];
        const VX_VECTOR_s& b = r.face_points[1];
        span += std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
      }
    }
    VX_BODY_pick_topols_r_f(&r);
  }
  if (hits == 0) return true;
  // After some hits, a face can be spurious only if its centre did not hit, it has a size, at
  // least three rays missed and it is small beside the reference. With a reference size of 11, m =
  // 8 gives 12 and keeps the face, while m = 7 gives 10.5 and goes on.
  if (centre_hit || !sized || misses < 3 || 1.5 * m > reference_size) return false;
  double s = span;
  // With no usable span, the distance between the pair's two sides stands in. It is measured on
  // first need and kept in *pair_thickness, where a negative value means not yet measured.
  if (s < EQ_ask_number_tolerance()) {
    if (*pair_thickness < 0) {
      const std::vector<int> s1 = Tags(e.side1), s2 = Tags(e.side2);
      double t = 0;
      MIDSRF_measure_face_set_distance(static_cast<int>(s1.size()), s1.data(), static_cast<int>(s2.size()), s2.data(), &t);
      *pair_thickness = t;
    }
    s = *pair_thickness;
  }
  // The face is spurious when the span exceeds its size: three gaps of 1.5 sum to 4.5, which
  // condemns a face of size 4 but keeps one of size 5.
  return s > m;
}

// Set 0 stands for no set and has no members, so callers may pass an edge set that was never
// created.
bool InSet(int set, int tag) { return set && KI_SET_is_member_of_set(set, tag); }

// Faces of the sheet outside the outline the set's edges imprinted.
bool DeleteOutsideFaces(const MIDSRF_pair_entry& e, int set) {
  const std::vector<int> faces = Faces(e.sheet);
  // A single face means nothing lies outside, which counts as success.
  if (faces.size() == 1) return true;
  const std::vector<int> outline = SetMembers(set);
  std::vector<int> first, second;
  for (int f : faces) {
    const std::vector<int> edges = Edges(f);
    bool foreign = false;
    for (int ed : edges) foreign = foreign || !InSet(set, ed);
    // One edge that is not in the set is enough to put the face outside the outline.
    if (foreign) {
      first.push_back(f);
      continue;
    }
    const std::set<int> own(edges.begin(), edges.end());
    bool carries_all = true;
    for (int ed : outline) carries_all = carries_all && own.count(ed);
    // Such a face is bounded by set edges alone but lacks part of the outline, as the disc inside
    // a hole would: it has the hole's edges but not the outer ones. It is counted in the check
    // below, not deleted.
    if (!carries_all) second.push_back(f);
  }
  size_t k = first.size();
  const size_t remaining = faces.size() - first.size() - second.size();
  // Deletion goes ahead only if at most one face would be left as the trimmed one. Of four faces
  // with three in first, one remains and the three go. With two in first and none in second, two
  // remain, so k is reset and nothing is deleted.
  if (!((k == 0 && faces.size() == 2) || (k >= 1 && remaining <= 1))) {
    k = 0;
    if (MACH__checking_level > 0) ERROR_assertion_failed(kSource, __LINE__, "0");
  }
  // Also stops a deletion that would take every face of the sheet.
  if (k == 0 || k >= faces.size()) return false;
  return KernelCode([&] { return VX_FACE_delete_from_sheet(static_cast<int>(k), first.data()); }) == 0;
}

}  // namespace midsrf_trim_clean

namespace Vorn::Midsurface {

// Projects the outline of the side's face onto the sheet, then deletes the faces outside it. True
// means the sheet ended up trimmed or already had one face; on false after an imprint attempt,
// redundant topology is removed from the sheet again.
bool midsrf_fix_untrimmed_sheet(MIDSRF_pair_entry& e) {
  using namespace midsrf_trim_clean;
  const std::vector<int> side = Tags(e.side1);
  if (side.size() > 1 || !e.sheet) return false;
  // Edges are toggled, so one met twice drops out and only those met an odd number of times remain
  // as the boundary.
  int toggled = 0;
  KI_SET_create_set(&toggled);
  for (int f : side)
    for (int ed : Edges(f)) {
      if (KI_SET_is_member_of_set(toggled, ed))
        KI_SET_delete_from_set(toggled, ed);
      else
        KI_SET_add_to_set(toggled, ed);
    }
  const std::vector<int> boundary = SetMembers(toggled);
  KI_SET_delete_set(toggled);
  if (boundary.empty()) return false;
  std::vector<int> curves;
  std::vector<VX_INTERVAL_s> intervals;
  for (int ed : boundary) {
    int curve = 0, cls = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s interval{};
    logical sense = true;
    // Edges without a curve are skipped. Curve and interval are pushed together because the
    // imprint call reads the two arrays in parallel.
    if (KernelCode([&] { return VX_EDGE_ask_geometry(ed, true, &curve, &cls, ends, &interval, &sense); }) || !curve) continue;
    curves.push_back(curve);
    intervals.push_back(interval);
  }
  int set = 0;
  Error::report_and_continue(kSource, __LINE__, [&] {
    VX_BODY_imprint_cus_normal_o_s o = {6, 22781, 23330, 23430, 0.0, false, 23153};
    VX_TOPOL_track_r_s t{0, nullptr};
    const int code = KernelCode([&] {
      return VX_BODY_imprint_cus_normal(e.sheet, static_cast<int>(curves.size()), curves.data(), intervals.data(), 1e-6,
                                        &o, &t);
    });
    if (code == 0) {
      // The set is created only after a successful imprint, so a zero set below means that the
      // imprint failed.
      KI_SET_create_set(&set);
      for (int i = 0; i < t.n_track_records; ++i)
        for (int k = 0; k < t.track_records[i].n_product_topols; ++k) KI_SET_add_to_set(set, t.track_records[i].product_topols[k]);
    }
    VX_TOPOL_track_r_f(&t);
    return code;
  });
  bool done = false;
  // Each boundary edge should leave at least one entity on the sheet. Four edges with three
  // members mean an incomplete outline, so no face is judged by it; more members than edges are
  // accepted.
  if (!set || SetMembers(set).size() < boundary.size()) {
    KernelCode([&] { return VX_TOPOL_delete_redundant(e.sheet); });
  } else {
    done = DeleteOutsideFaces(e, set);
    if (!done) KernelCode([&] { return VX_TOPOL_delete_redundant(e.sheet); });
  }
  if (set) KI_SET_delete_set(set);
  return done;
}

// Picks faces by how they touch the edge set, then lets IsSpurious test them against sheets made
// from the pair's sides. Without imprint_edges, both sides must have fewer faces than the sheet:
// sides of 2 and 1 against a sheet of 3 go on, sides of 3 and 1 do not.
void midsrf_delete_spurious_faces(bool imprint_edges, int edges, MIDSRF_pair_entry& e, int mode) {
  using namespace midsrf_trim_clean;
  const std::vector<int> faces = Faces(e.sheet);
  const std::vector<int> s1 = Tags(e.side1), s2 = Tags(e.side2);
  if (faces.size() < 2 || !(imprint_edges || (s1.size() < faces.size() && s2.size() < faces.size()))) return;
  std::vector<int> gathered;
  // Mode 1 gathers the first side, mode 2 the second and other modes both. Mode 4 ignores this
  // list and builds one reference sheet per side.
  if (mode != 2) gathered.insert(gathered.end(), s1.begin(), s1.end());
  if (mode != 1) gathered.insert(gathered.end(), s2.begin(), s2.end());
  int laminar = 0;
  {
    int n = 0;
    PoolArray<VX_EDGE_array_s> loops;
    if (KernelCode([&] { return VX_BODY_find_laminar_edges(e.sheet, &n, loops.out()); }) == 0)
      for (int i = 0; loops && i < n; ++i) {
        laminar += loops[i].n_edges;
        // Takes over the loop's edge array so that it is released at the end of each pass.
        PoolArray<int> held(loops[i].edges);
      }
  }
  const int ref1 = mode == 4 ? ReferenceSheet(e.frec, s1) : ReferenceSheet(e.frec, gathered);
  const int ref2 = mode == 4 ? ReferenceSheet(e.frec, s2) : 0;
  // The second sheet may exist even though the first could not be made, so it is deleted before
  // leaving.
  if (!ref1) {
    DeleteScratchEntity(ref2);
    return;
  }
  bool ok = false;
  double c[3], size = 0;
  // Only the first reference is measured, and its size serves the tests against both. If this
  // fails, size stays 0 and the 1.5 * m test keeps a face that has been hit.
  FaceSize(ref1, false, &ok, c, &size);
  // Shared by all faces of this sheet, so the distance between the sides is not measured again for
  // each one.
  double pair_thickness = -1;
  std::vector<int> spurious;
  for (int f : faces) {
    bool in_set = false, one = false, more_in_set = false, one_in_set = false;
    for (int ed : Edges(f)) {
      const int k = FaceCount(ed);
      const bool member = InSet(edges, ed);
      in_set = in_set || member;
      one = one || k == 1;
      more_in_set = more_in_set || (k > 1 && member);
      one_in_set = one_in_set || (k == 1 && member);
    }
    // After an imprint, a face needs a shared edge from the set and also a free edge, unless the
    // sheet has no free edges. Otherwise the free edge must itself be in the set.
    const bool candidate = imprint_edges ? (in_set && more_in_set && (one || laminar == 0))
                                         : ((one_in_set && more_in_set) || (more_in_set && laminar == 0));
    if (!candidate) continue;
    if (IsSpurious(e, f, ref1, size, &pair_thickness) || (ref2 && IsSpurious(e, f, ref2, size, &pair_thickness)))
      spurious.push_back(f);
  }
  DeleteScratchEntity(ref1);
  DeleteScratchEntity(ref2);
  // The sheet is left alone if every face was found spurious, since deleting them all would leave
  // no sheet.
  if (!spurious.empty() && spurious.size() < faces.size())
    Error::report_and_continue(kSource, __LINE__, [&] {
      return KernelCode([&] { return VX_FACE_delete_from_sheet(static_cast<int>(spurious.size()), spurious.data()); });
    });
}

// Imprints overlapping sheets on each other and then removes spurious faces. The set in *edges
// passes to the caller and stays 0 if nothing was imprinted. The result is the code of the last
// trial, so a later success hides an earlier failure.
int midsrf_imprint_body_sheets(std::vector<MIDSRF_pair_entry>& entries, int* edges) {
  using namespace midsrf_trim_clean;
  *edges = 0;
  bool any = false;
  for (const MIDSRF_pair_entry& e : entries) any = any || e.create_method == 1;
  if (!any) return 0;
  int last = 0;
  for (size_t i = 0; i < entries.size(); ++i)
    for (size_t j = i + 1; j < entries.size(); ++j) {
      MIDSRF_pair_entry& a = entries[i];
      MIDSRF_pair_entry& b = entries[j];
      // At least one of the two entries must have create_method 1; two entries without it are not
      // imprinted on each other.
      if (a.sheet == b.sheet || (a.create_method != 1 && b.create_method != 1) || !a.sheet || !b.sheet ||
          !BoxesOverlap(a.sheet, b.sheet))
        continue;
      last = TrialImprint(a.sheet, b.sheet);
      if (last) continue;
      ShowImprint(a.frec, b.frec);
      VX_BODY_imprint_body_o_s o = {3, true, true, nullptr, 22781, 22790, 22781, 22790};
      VX_imprint_r_s r{};
      if (const int code = KernelCode([&] { return VX_BODY_imprint_body(a.sheet, b.sheet, &o, &r); }))
        ERROR_raise(kSource, __LINE__, code, "%s", "VX_BODY_imprint_body failed");
      a.imprinted = b.imprinted = true;
      // One set collects the new edges of both sheets over all imprints. The tags must be copied
      // before the result is freed below.
      if (!*edges) KI_SET_create_set(edges);
      for (int k = 0; k < r.n_target_edges; ++k) KI_SET_add_to_set(*edges, r.target_edges[k]);
      for (int k = 0; k < r.n_tool_edges; ++k) KI_SET_add_to_set(*edges, r.tool_edges[k]);
      VX_imprint_r_f(&r);
    }
  // Faces are deleted only after every imprint, so each sheet is judged with its complete set of
  // new edges.
  for (size_t l = 0; l < entries.size(); ++l) {
    if (!entries[l].imprinted) continue;
    midsrf_delete_spurious_faces(true, *edges, entries[l], 4);
    ShowPair(entries[l].frec, static_cast<int>(l));
  }
  return last;
}

// Does the imprinting for a record's existing midsurface bodies, without deleting faces. It
// returns -1 when there are none, otherwise the code of the last trial or imprint.
int midsrf_imprint_sheets(FEATURE_RECORD* record) {
  using namespace midsrf_trim_clean;
  int n = 0;
  PoolArray<int> sheets;
  FACEPAIR_DEF_get_midsurface_bodies(record, &n, sheets.out());
  if (n == 0) return -1;
  const std::vector<FEATURE_RECORD*> pairs = MidsurfacePairs(record);
  // The pair serves only the status text; an index past the list gives null, which is shown as 0.
  auto pair_of = [&](int i) { return i < static_cast<int>(pairs.size()) ? pairs[static_cast<size_t>(i)] : nullptr; };
  int last = 0;
  for (int i = 0; i < n; ++i) {
    if (!sheets[i] || !SheetIsSound(sheets[i])) continue;
    for (int j = i + 1; j < n; ++j) {
      if (!sheets[j] || sheets[i] == sheets[j] || !BoxesOverlap(sheets[i], sheets[j]) || !SheetIsSound(sheets[j]))
        continue;
      last = TrialImprint(sheets[i], sheets[j]);
      if (last) continue;
      ShowImprint(pair_of(i), pair_of(j));
      VX_BODY_imprint_body_o_s o = {3, true, true, nullptr, 22781, 22790, 22781, 22790};
      VX_imprint_r_s r{};
      last = KernelCode([&] { return VX_BODY_imprint_body(sheets[i], sheets[j], &o, &r); });
      // Released before the raise, so the result is not left held if the raise leaves this
      // function.
      VX_imprint_r_f(&r);
      if (last) ERROR_raise(kSource, __LINE__, last, "%s", "VX_BODY_imprint_body failed");
    }
  }
  return last;
}

// Faces of the pair's sheet outside its sides' bounds deleted inside a mark
// that is undone when the sheet would not stay one sheet with faces.
int midsrf_delete_faces_outside_pair(FEATURE_RECORD* pair, bool quick) {
  using namespace midsrf_trim_clean;
  if (SUP_ask_suppress_frec(pair)) return 0;
  int sheet = 0;
  FACEPAIR_ask_midsurface(pair, &sheet);
  const std::vector<int> faces = Faces(sheet);
  if (faces.size() < 2) return 0;
  int type = 0, f1 = 0, f2 = 0, replacement = 0;
  LL_tag_s *side1 = nullptr, *side2 = nullptr;
  FACEPAIR_ask_facepair_data(pair, &type, &f1, &f2, &side1, &side2, &replacement);
  // Frees both side lists on every return below, including the early one when no face is to be
  // deleted.
  const struct Lists {
    LL_tag_s *a, *b;
    ~Lists() {
      if (a) LL_TAG_delete(a);
      if (b) LL_TAG_delete(b);
    }
  } held{side1, side2};
  std::vector<int> outside;
  for (int f : faces) {
    if (f <= 0) continue;
    int out = 0;
    // A face whose check reports an error is not added, so it stays on the sheet.
    if (Error::report_and_continue(kSource, __LINE__, [&] {
          out = quick ? FACEPAIR_DEF_check_face_bounds_v2(side1, side2, f) : FACEPAIR_DEF_check_face_bounds(side1, side2, f);
          return 0;
        }) == 0 &&
        out)
      outside.push_back(f);
  }
  // If all faces test as outside, none is deleted: five out of five leaves the sheet as it is.
  if (outside.empty() || outside.size() == faces.size()) return 0;
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, "Delete Faces", &error);
  if (error) ERROR_severe(kSource, __LINE__, error, "%s", "Unable to set UNDO mark");
  const int code = KernelCode([&] { return VX_FACE_delete_from_sheet(static_cast<int>(outside.size()), outside.data()); });
  // Undone when the deletion fails or the sheet no longer yields faces. The mark is deleted in
  // either case, and an undo caused only by an empty sheet still returns 0.
  if (code || Faces(sheet).empty()) UNDO_WB_undo_to_mark(mark, "Delete Faces");
  UNDO_WB_delete_mark(mark, "Delete Faces");
  return code;
}

// Runs from the last pair to the first, so three pairs show 2, 1 and 0 remaining, and the code
// returned is that of the first pair alone. The quicker bounds check is used only if the
// environment variable is set to True.
int midsrf_clean_body_sheets(FEATURE_RECORD* record) {
  using namespace midsrf_trim_clean;
  const char* q = std::getenv("WBII_MIDSURFACE_QUICK");
  const bool quick = q && STR_compare_i(q, "True") == 0;
  const std::vector<FEATURE_RECORD*> pairs = MidsurfacePairs(record);
  int last = 0;
  for (int i = static_cast<int>(pairs.size()) - 1; i >= 0; --i) {
    ShowPair(pairs[static_cast<size_t>(i)], i);
    last = midsrf_delete_faces_outside_pair(pairs[static_cast<size_t>(i)], quick);
  }
  return last;
}

}  // namespace Vorn::Midsurface
