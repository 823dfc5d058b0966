// Seed faces: the face under the middle of the base curve goes to the front
// of the face list, the seed sheet is made of the list, and sheets are
// oriented against the seed face.

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "docshape/mod_ui_face_dir.h"
#include "document/part.h"
#include "featurebase/bref.h"
#include "featurebase/help_direction.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/law_extension.h"
#include "surfaces/section/secsrf_internal.h"
#include "surfaces/section/secsrf_seed.h"
#include "surfaces/section/secsrf_sewing.h"
#include "vxengine/vx.h"
#include "vorn/SECSRF_feature_parms.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Error::KernelCode;

// Kernel calls hold faces as int while the segmentation and normal routines take tag_t, so the
// list is copied with its order kept; a position in the result is the same position in the input.
std::vector<tag_t> Tags(int count, const int* faces) {
  std::vector<tag_t> out;
  for (int i = 0; i < count; ++i) out.push_back(static_cast<tag_t>(faces[i]));
  return out;
}

// An empty result stands for a failed query as well as for a sheet without faces, and callers
// treat both as nothing to compare.
std::vector<int> SheetFaces(int sheet) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  std::vector<int> out;
  if (KernelCode([&] { return VX_BODY_ask_faces(sheet, &n, faces.out()); }) != 0) return out;
  out.assign(faces.get(), faces.get() + n);
  return out;
}

// Unit normal of the faces at the point nearest to the point; false when
// none projects or the normal is degenerate.
bool NearNormal(const double point[3], const std::vector<tag_t>& faces, double normal[3], double foot[3] = nullptr) {
  double n[3] = {0, 0, 0}, f[3];
  if (faces.empty() || BSRF__get_near_nor(point, static_cast<int>(faces.size()), faces.data(), 0, f, n, nullptr,
                                          nullptr, nullptr) != 0)
    return false;
  // The foot is handed out before the normal is tested, so it may be set even when the answer is
  // false because of a degenerate normal.
  if (foot) Vorn::Math::copy(f, foot);
  return Vorn::Math::unit(n, 1e-10, normal);
}

double MidParameter(const OZ_CURVE_struct_s* curve) {
  // The range 0 to 1 is preset because the result of the range query is not tested. Limits of 2
  // and 6 give 4.
  double limits[2] = {0, 1};
  evcrvp(curve, limits);
  return (limits[0] + limits[1]) / 2.0;
}

bool PointAt(const OZ_CURVE_struct_s* curve, double t, double point[3]) {
  // Evaluation goes into a local array, so the caller's point keeps its old value when it fails.
  double out[3];
  if (evcrve(curve, 0, t, out) != 0) return false;
  Vorn::Math::copy(out, point);
  return true;
}

// The face of the segment that holds the parameter (the previous segment's
// when it lies within 1e-7 of a break and the segment has none); 0 for none.
tag_t SegmentFace(const BSRF_seg_data_t* record, double t) {
  // The faces array holds the input faces first and then one face per segment. With 3 input faces
  // and breaks 0, 0.4, 1, the parameter 0.4 falls in segment 1 and reads faces[4]; if that is 0,
  // the parameter lies on the break and faces[3] is taken instead. Segments are half open, so a
  // parameter equal to the last break finds none.
  for (int i = 0; i < record->num_segments; ++i) {
    if (!(record->breaks[i] <= t && t < record->breaks[i + 1])) continue;
    tag_t face = record->faces[record->num_input_faces + i];
    if (face == 0 && i > 0 && std::fabs(t - record->breaks[i]) <= 1e-7)
      face = record->faces[record->num_input_faces + i - 1];
    return face;
  }
  return 0;
}

// Moves the face to the front; its former index, 0 when first or absent.
int ToFront(int count, int* faces, tag_t face) {
  for (int j = 0; j < count; ++j)
    if (static_cast<tag_t>(faces[j]) == face) {
      // This is a swap, not a rotation: the former first face lands at position j and the others
      // stay where they are.
      if (j > 0) std::swap(faces[0], faces[j]);
      return j;
    }
  return 0;
}

// The face nearest to the point (the earlier among equals) and its distance
// in part units; -1 when no face has a distance.
int NearestFace(int count, const int* faces, const double point[3], double* distance) {
  // The point goes to the kernel in its own units through pxsfac[0], and the distance comes back
  // through pxsfac[1], so callers can compare it with a part tolerance.
  const double s = pxsfac[0];
  const double kernel_point[3] = {point[0] * s, point[1] * s, point[2] * s};
  int best = -1;
  double best_distance = 0.0;
  for (int i = 0; i < count; ++i) {
    double foot[3], d = 0.0;
    secsrf::TagList nearest, params, tokens;
    // A face whose distance cannot be computed is passed over; it does not end the search.
    if (KernelCode([&] {
          return KI_clpten(faces[i], kernel_point, 0, nullptr, nullptr, foot, &d, &nearest.list, &params.list,
                           &tokens.list);
        }) != 0)
      continue;
    d *= pxsfac[1];
    // The strict comparison keeps the earlier of two equally near faces, so a seed that is already
    // first is not displaced by a tie.
    if (best < 0 || d < best_distance) best = i, best_distance = d;
  }
  if (distance) *distance = best_distance;
  return best;
}

// The seed face by proximity moved to the front: its former index.
int ByProximity(const OZ_CURVE_struct_s* curve, int count, int* faces, double* distance) {
  double point[3];
  // If the middle cannot be evaluated, distance is left untouched, so a caller that reads it must
  // set it beforehand.
  if (!PointAt(curve, MidParameter(curve), point)) return 0;
  const int best = NearestFace(count, faces, point, distance);
  // Index 0 means the nearest face already leads and -1 means none was found; the list stays as it
  // is in both cases, though the distance has been reported.
  if (best <= 0) return 0;
  std::swap(faces[0], faces[best]);
  return best;
}

// Releases the segmentation record on every way out of the scope, early returns included. It must
// not be copied, since both copies would release the same record.
struct SegRecord {
  BSRF_seg_data_t* record = nullptr;
  ~SegRecord() { BSRF_seg_prof_free_data(record); }
};

bool OneBody(int count, const int* faces) {
  // The first face is read without a check, so the list must not be empty. A failed body query
  // counts as different bodies, which sends the caller to sewing.
  int first = 0;
  if (KernelCode([&] { return VX_FACE_ask_body(faces[0], &first); }) != 0) return false;
  for (int i = 1; i < count; ++i) {
    int body = 0;
    if (KernelCode([&] { return VX_FACE_ask_body(faces[i], &body); }) != 0 || body != first) return false;
  }
  return true;
}

// A sheet of the faces of one body, or of the faces sewn, under its own
// temporary mark: rolled back on failure.
int SheetOf(const std::vector<int>& faces, bool one_body, double tolerance, int version) {
  // Without keep() the mark undoes whatever was created when it goes out of scope, so keep() is
  // called only once a sheet exists.
  secsrf::TempMark mark(secsrf::kTempMark);
  if (!mark.is_set() || faces.empty()) return 0;
  int sheet = 0;
  if (one_body) {
    // An error raised while the sheet is made is reported and ends here as a zero sheet, which
    // lets the caller try another way.
    const Vorn::Error::CatchPolicy ends_here{Vorn::Error::passes_house};
    if (Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
          return KernelCode([&] { return VX_FACE_make_sheet_body(static_cast<int>(faces.size()), faces.data(), &sheet); });
        }, ends_here) != 0)
      sheet = 0;
  } else {
    int flipped = 0;
    // The sewing takes a writable array, so it gets a copy and the caller's list cannot change.
    std::vector<int> copy = faces;
    if (SECSRF_mk_sewed_sheet_ver(static_cast<int>(copy.size()), copy.data(), tolerance, &sheet, &flipped, version) != 0)
      sheet = 0;
  }
  if (sheet) mark.keep();
  return sheet;
}

// The cut faces and the input faces that bridge two of them: faces on an
// edge of a cut face that touch another cut face.
std::vector<int> GrowCutFaces(const std::vector<int>& cut, int count, const int* faces) {
  // Begins with the cut faces in their order and appends bridges at the end, so the seed face
  // stays first. With cut faces 10 and 12 and an input face 11 sharing an edge with each, the
  // result is 10, 12, 11.
  std::vector<int> set = cut;
  auto in = [](const std::vector<int>& v, int f) { return std::find(v.begin(), v.end(), f) != v.end(); };
  const std::vector<int> inputs(faces, faces + count);
  for (int c : cut) {
    int n_edges = 0;
    Vorn::KernelArray<int> edges;
    if (KernelCode([&] { return VX_FACE_ask_edges(c, &n_edges, edges.out()); }) != 0) continue;
    for (int e = 0; e < n_edges; ++e) {
      int n_on = 0;
      Vorn::KernelArray<int> on;
      if (KernelCode([&] { return VX_EDGE_ask_faces(edges[e], &n_on, on.out()); }) != 0) continue;
      for (int k = 0; k < n_on; ++k) {
        const int f = on[k];
        // Skips faces already collected, which also prevents duplicates, and neighbours outside
        // the input list, which the user of this function did not offer.
        if (in(set, f) || !in(inputs, f)) continue;
        int n_f = 0;
        Vorn::KernelArray<int> f_edges;
        if (KernelCode([&] { return VX_FACE_ask_edges(f, &n_f, f_edges.out()); }) != 0) continue;
        bool touches = false;
        for (int g = 0; g < n_f && !touches; ++g) {
          int n_g = 0;
          Vorn::KernelArray<int> g_faces;
          if (KernelCode([&] { return VX_EDGE_ask_faces(f_edges[g], &n_g, g_faces.out()); }) != 0) continue;
          // The test runs against the original cut faces, not the growing set. A face that touches
          // one cut face and one newly added bridge is therefore not taken, and growth stops after
          // one step.
          for (int h = 0; h < n_g; ++h)
            if (g_faces[h] != c && g_faces[h] != f && in(cut, g_faces[h])) touches = true;
        }
        if (touches) set.push_back(f);
      }
    }
  }
  return set;
}

}  // namespace

extern "C" {

// Answers 1 only when the two normals point clearly apart; perpendicular normals count as
// agreeing. 0 is also the answer when the sheet has no faces or a normal cannot be found, so it
// does not prove agreement.
int SECSRF_compare_nor_flip(const double point[3], int count, const int* faces, int sheet) {
  const std::vector<int> sheet_faces = SheetFaces(sheet);
  if (sheet_faces.empty() || count < 1) return 0;
  double n1[3], n2[3];
  if (!NearNormal(point, Tags(static_cast<int>(sheet_faces.size()), sheet_faces.data()), n1) ||
      !NearNormal(point, {static_cast<tag_t>(faces[0])}, n2))
    return 0;
  return Vorn::Math::dot(n1, n2) < -1e-8 ? 1 : 0;
}

int SECSRF__redefine_seed_face(const OZ_CURVE_struct_s* curve, int count, int* faces, double tolerance,
                               int version) {
  // A single face is already the seed, so there is nothing to reorder.
  if (count <= 1 || !curve || !faces) return 0;
  const double tm = MidParameter(curve);
  // From version 62 on the segmentation decides, and proximity is used only when it yields no face
  // at the middle. Older versions go straight to proximity.
  if (version >= 62) {
    SegRecord seg;
    const std::vector<tag_t> tags = Tags(count, faces);
    if (BSRF_seg_prof_on_faces(curve, count, tags.data(), tolerance, &seg.record) == 0 && seg.record)
      if (const tag_t face = SegmentFace(seg.record, tm)) return ToFront(count, faces, face);
  }
  return ByProximity(curve, count, faces, nullptr) > 0 ? 1 : 0;
}

// Modes 0 and 1 only reorder the faces, mode 1 also clearing flags of samples that lie off them;
// other modes go on to build a sheet. Only mode 2 may come without a curve. The result is the
// seed's former index, nonzero when the list changed.
int SECSRF_redefine_seed_face_2(int mode, const OZ_CURVE_struct_s* curve, int count, int* faces, double tolerance,
                                int version, int n_flags, int* flags, int* sheet, int* status) {
  *status = 0;
  *sheet = 0;
  // Flags are preset before the arguments are checked, so an early return or a failed probe leaves
  // them at 1.
  for (int i = 0; flags && i < n_flags; ++i) flags[i] = 1;
  if ((!curve && mode != 2) || count < 1 || !faces) return 0;
  int result = 0;
  bool one_body = false;
  std::vector<int> cut;
  double mid_point[3] = {0, 0, 0}, seed_normal[3] = {0, 0, 0};
  bool has_seed_normal = false;
  if (curve) {
    // The mark lives only in this block. It has to end before a sheet is made below, or its
    // rollback would take the sheet too.
    secsrf::TempMark mark(secsrf::kTempMark);  // the probes leave nothing behind
    const double tm = MidParameter(curve);
    SegRecord seg;
    const std::vector<tag_t> tags = Tags(count, faces);
    if (BSRF_seg_prof_on_faces(curve, count, tags.data(), tolerance, &seg.record) == 0 && seg.record) {
      one_body = seg.record->one_body != 0;
      // The cut faces are copied out because the record is released at the end of the block. Its
      // own array is freed here and the pointer cleared, so the release does not meet freed
      // memory.
      for (int i = 0; i < seg.record->num_cut_faces; ++i) cut.push_back(static_cast<int>(seg.record->cut_faces[i]));
      SM_free(seg.record->cut_faces);
      seg.record->cut_faces = nullptr;
      seg.record->num_cut_faces = 0;
      if (const tag_t face = SegmentFace(seg.record, tm)) {
        result = ToFront(count, faces, face);
        // The seed leads the cut list too, because the sewing judges orientation by the first face
        // it is given.
        if (cut.size() > 1)
          if (auto it = std::find(cut.begin(), cut.end(), static_cast<int>(face)); it != cut.end())
            std::iter_swap(cut.begin(), it);
      }
      // Must follow the reordering, since faces[0] has to be the seed by now.
      if (PointAt(curve, tm, mid_point))
        has_seed_normal = NearNormal(mid_point, {static_cast<tag_t>(faces[0])}, seed_normal);
      if (mode == 1 && flags && n_flags > 0) {
        // Each sample's nearest point by the segmentation: on its segment's
        // face, or on every face off them.
        double limits[2] = {0, 1};
        evcrvp(curve, limits);
        for (int i = 0; i < n_flags; ++i) {
          // Samples are spread evenly with both ends included: 5 flags on 0 to 1 give 0, 0.25,
          // 0.5, 0.75 and 1. A single flag takes the start, which avoids a division by zero.
          const double t = n_flags == 1 ? limits[0] : limits[0] + i * (limits[1] - limits[0]) / (n_flags - 1);
          double p[3], foot[3], normal[3];
          if (PointAt(curve, t, p) && BSRF_get_near_nor_w_seg_data(seg.record, p, t, 4, 0, foot, normal) == 0 &&
              Vorn::Math::distance(p, foot) > tolerance)
            flags[i] = 0;
        }
      }
    } else {
      // Starts at zero so that a search without a result does not clear the flag below.
      double distance = 0.0;
      result = ByProximity(curve, count, faces, &distance);
      if (PointAt(curve, tm, mid_point))
        has_seed_normal = NearNormal(mid_point, {static_cast<tag_t>(faces[0])}, seed_normal);
      // Proximity measures only the middle of the curve, so it can answer only for the middle one
      // of exactly three samples.
      if (mode == 1 && flags && n_flags == 3 && distance > tolerance) flags[1] = 0;
    }
  }
  // Without a curve there is no segmentation to say whether the faces share a body, so the kernel
  // is asked directly.
  if (!curve && mode == 2 && count > 1) one_body = OneBody(count, faces);
  if (mode == 0 || mode == 1) return result;
  // Faces of one body need no sewing. The cut faces are preferred when known, otherwise the whole
  // list is used.
  if (one_body || count == 1) {
    *sheet = SheetOf(cut.empty() ? std::vector<int>(faces, faces + count) : cut, true, tolerance, version);
    *status = *sheet ? 0 : 1;
    return result;
  }
  if (!cut.empty()) {
    *sheet = SheetOf(cut, false, tolerance, version);
    if (!*sheet) {
      const std::vector<int> grown = GrowCutFaces(cut, count, faces);
      // A retry is worthwhile only if bridging faces were added; with the same faces it would
      // repeat the failed sewing.
      if (grown.size() > cut.size()) *sheet = SheetOf(grown, OneBody(static_cast<int>(grown.size()), grown.data()), tolerance, version);
    }
  }
  // The whole list is sewn as the last resort, and only this attempt sets the status on the sewing
  // path.
  if (!*sheet) {
    int flipped = 0;
    *status = SECSRF_mk_sewed_sheet_ver(count, faces, tolerance, sheet, &flipped, version);
  }
  if (curve && *sheet && has_seed_normal) {
    // The sheet's normal at the mid-point by a segmentation on its faces.
    const std::vector<int> sheet_faces = SheetFaces(*sheet);
    SegRecord on_sheet;
    double foot[3], normal[3];
    // Each condition must hold before the sheet is reversed, so a failed probe or a degenerate
    // normal leaves it as built.
    if (sheet_faces.size() > 1 &&
        BSRF_seg_prof_on_faces(curve, static_cast<int>(sheet_faces.size()),
                               Tags(static_cast<int>(sheet_faces.size()), sheet_faces.data()).data(), tolerance,
                               &on_sheet.record) == 0 &&
        on_sheet.record &&
        BSRF_get_near_nor_w_seg_data(on_sheet.record, mid_point, 0.5, 4, 0, foot, normal) == 0 &&
        Vorn::Math::length(normal) > 1e-10 && Vorn::Math::dot(normal, seed_normal) < -1e-8)
      KernelCode([&] { return KI_negent(*sheet); });
  }
  return result;
}

int SECSRF__update_smart_dir(Vorn::FEATURE_RECORD* record, int count, int* faces) {
  Vorn::SECSRF_feature_parms* p = secsrf::ParmsOf(record);
  if (!p || count < 1 || !faces) return 0;
  std::vector<Vorn::FACE_REFERENCE*> refs;
  // Missing faces keep a null entry so that refs[i] and faces[i] stay in step for the swap further
  // down.
  for (int i = 0; i < count; ++i) refs.push_back(faces[i] ? FREF_ask_fref_of_face(faces[i]) : nullptr);
  auto tag_of = [](Vorn::FACE_REFERENCE* f) { return f ? f->GetTag() : tag_t(0); };
  Vorn::HELPDIR* h = p->ask_direction_reference(0);
  // With no direction stored yet, one is created at the middle of the first face. The face order
  // is not touched, hence the answer 0.
  if (!h) {
    double point[3], direction[3];
    if (!refs[0] || MOD_UI_get_face_dir_at_mid_point(tag_of(refs[0]), point, direction) != 0) return 0;
    Vorn::HELPDIR* made =
        Vorn::HELPDIRFactory::from_axis_in_part(point, direction, tag_of(refs[0]), PART_ask_part_of_object(record->GetTag()));
    if (!made) return 0;
    made->set_flag(1);
    made->set_sense(0);
    p->set_direction_reference(0, made);
    return 0;
  }
  tag_t ref_face = 0;
  double origin[3], vector[3];
  int flag = 0, sense = 1;
  h->ask_help_direction(&ref_face, origin, vector, &flag, &sense);
  // The stored tag may belong to another kind of object, so its class is checked before the cast.
  OM_object_t* object = ref_face ? TAG_ask_pointer_of_tag_checked(ref_face) : nullptr;
  auto* ref = object && OM_IsSubClass(object->GetClassId(), Vorn::FACE_REFERENCE::ThisClassId)
                  ? static_cast<Vorn::FACE_REFERENCE*>(object)
                  : nullptr;
  Vorn::BREF* ref_body = ref ? FREF_ask_bref_of_fref(ref) : nullptr;
  Vorn::BREF* seed_body = refs[0] ? FREF_ask_bref_of_fref(refs[0]) : nullptr;
  // Without both bodies there is nothing to compare, and the stored direction stays as it is.
  if (!ref_body || !seed_body) return 0;
  // The help direction moved to the face at its middle (kept where it was
  // when the middle cannot be found).
  auto redefine = [&](Vorn::FACE_REFERENCE* f) {
    double point[3], direction[3];
    if (MOD_UI_get_face_dir_at_mid_point(tag_of(f), point, direction) != 0)
      std::copy(origin, origin + 3, point), std::copy(vector, vector + 3, direction);
    // Flag and sense are carried over, so moving the direction does not lose them.
    h->set_help_direction(tag_of(f), point, direction, flag, sense);
  };
  if (ref_body == seed_body) {
    redefine(refs[0]);
    return 0;
  }
  // The first pass looks for the very same face reference, the second for any face on its body.
  // Index 0 cannot match in either, because a seed on that body has already returned above; an
  // answer of 1 thus means the list really changed.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < count; ++i) {
      const bool match = pass == 0 ? refs[i] == ref : refs[i] && FREF_ask_bref_of_fref(refs[i]) == ref_body;
      if (!match) continue;
      redefine(refs[i]);
      std::swap(faces[0], faces[i]);
      return 1;
    }
  // No face lies on the referenced body, so the direction moves to the seed and the order is kept.
  redefine(refs[0]);
  return 0;
}

int SECSRF__ask_smart_dir_sense(Vorn::FEATURE_RECORD* record) {
  Vorn::SECSRF_feature_parms* p = secsrf::ParmsOf(record);
  const Vorn::HELPDIR* h = p ? p->ask_direction_reference(0) : nullptr;
  // Only a stored -1 reverses. A missing record or direction and a sense of 0, as set on a newly
  // made direction, read as 1.
  return h && h->ask_sense() == -1 ? -1 : 1;
}

}  // extern "C"
