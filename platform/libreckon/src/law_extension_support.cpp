// Lofts and bridges of B-curves, near normals of faces and the segmentation
// of a profile curve by the faces it lies on.

#include <GeomFill_AppSurf.hxx>
#include <GeomFill_Line.hxx>
#include <GeomFill_SectionGenerator.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "face_set.h"
#include "foundry/memory.h"
#include "foundry/owned.h"
#include "geom_bspline.h"
#include "kernel_util.h"
#include "numerics/vec3.h"
#include "reckon/law_extension.h"
#include "section_forms.h"

using namespace reckon_detail;
using reckon_detail::sections::V;
using reckon_detail::sections::vec;
using Vorn::Math::length;

extern "C" {

// Returns a surface through two section curves, the near curve being the first section and the far
// curve the second. The order argument has no effect. A missing curve, a curve that does not
// convert, or a refused loft gives null.
BSURF_DATA* em4328(const BCURVE_DATA* near_curve, const BCURVE_DATA* far_curve, int order) {
  (void)order;
  if (!near_curve || !far_curve) return nullptr;
  Handle(Geom_BSplineCurve) a = spline_of_data(*near_curve, true), b = spline_of_data(*far_curve, true);
  if (a.IsNull() || b.IsNull()) return nullptr;
  GeomFill_SectionGenerator sections;
  sections.AddCurve(a);
  sections.AddCurve(b);
  // The degree across the sections may lie between 1 and 2, and no smoothing iterations are asked
  // for.
  GeomFill_AppSurf app(1, 2, Precision::Confusion(), Precision::PConfusion(), 0);
  try {
    sections.Perform(Precision::PConfusion());
    // The line has one point per section, so its count must equal the number of AddCurve calls
    // above.
    Handle(GeomFill_Line) line = new GeomFill_Line(2);
    app.Perform(line, sections);
  } catch (const Standard_Failure&) {  // the geometry library refuses the loft: no surface
    return nullptr;
  }
  if (!app.IsDone()) return nullptr;
  // The loft's u runs along the sections, its v across them.
  const KnotRow u{app.SurfUKnots(), app.SurfUMults(), app.UDegree() + 1};
  const KnotRow v{app.SurfVKnots(), app.SurfVMults(), app.VDegree() + 1};
  return data_of_pole_grid(app.SurfPoles(), app.SurfWeights(), u, v, false);
}

// Builds one cubic Bezier from p0 to p1 whose inner poles sit at the ends of the legs. Each sense,
// +1 or -1, keeps or flips its leg. With +1 a leg points from its own end point towards the inner
// pole, so at p1 the curve arrives against leg1.
BCURVE_DATA* bc_bridge_pts(const double p0[3], const double leg0[3], const double p1[3], const double leg1[3],
                           const int senses[2], int option) {
  if (!p0 || !leg0 || !p1 || !leg1 || !senses) return nullptr;
  for (int k = 0; k < 2; ++k)
    if (senses[k] != 1 && senses[k] != -1) return nullptr;
  const V a = vec(p0), b = vec(p1), l0 = vec(leg0), l1 = vec(leg1);
  const double chord = length(b - a), n0 = length(l0), n1 = length(l1);
  // Written as negated comparisons so that NaN lengths are refused as well. A zero leg would also
  // divide by zero in the scaling below.
  if (!(chord > 0.0) || !(n0 > 0.0) || !(n1 > 0.0)) return nullptr;
  // Option 1 keeps only a leg's direction and makes it a third of the chord long: with chord 6 and
  // a leg of length 2 the factor is 6 / (3 * 2) = 1. Other options use the legs at their given
  // length.
  const V d0 = option == 1 ? l0 * (chord / (3.0 * n0)) : l0, d1 = option == 1 ? l1 * (chord / (3.0 * n1)) : l1;
  const V q[4] = {a, a + d0 * double(senses[0]), b + d1 * double(senses[1]), b};
  double poles[4][3];
  for (int i = 0; i < 4; ++i) sections::put(q[i], poles[i]);
  return cubic_bezier_data(poles);
}

// Returns 1 for unusable arguments or faces and 2 when no nearest point is found. The outputs are
// written only on success, and all but the normal may be null.
int BSRF__get_near_nor(const double point[3], int count, const tag_t* faces, int option, double foot[3],
                       double normal[3], double su[3], double sv[3], tag_t* face) {
  if (!point || !normal || count < 1 || !faces || option != 0) return 1;
  FaceSet set;
  if (set.add(count, faces) != 0 || set.empty()) return 1;
  FaceSet::Near nn{};
  if (!set.nearest(point, nn)) return 2;
  Vorn::Math::copy(nn.normal, normal);
  if (foot) Vorn::Math::copy(nn.foot, foot);
  if (su) Vorn::Math::copy(nn.su, su);
  if (sv) Vorn::Math::copy(nn.sv, sv);
  // The index counts within the set, so the set itself must turn it back into a tag.
  if (face) *face = set.face(nn.index);
  return 0;
}

int BSRF_get_near_nor_w_seg_data(const BSRF_seg_data_t* record, const double point[3], double t, int option_1,
                                 int option_2, double foot[3], double normal[3]) {
  (void)option_1;
  (void)option_2;
  // The option arguments play no part. A usable record needs its input faces, since they are the
  // fallback when no segment face applies.
  if (!record || record->num_input_faces < 1 || !record->faces) return 1;
  const tag_t* own = nullptr;
  if (record->breaks && record->num_segments > 0 && t >= record->breaks[0] &&
      t <= record->breaks[record->num_segments]) {
    // A parameter on a break belongs to the segment before it: with breaks 0, 0.4, 1 the value 0.4
    // gives segment 0 and 0.5 gives segment 1.
    int i = 0;
    while (i + 1 < record->num_segments && t > record->breaks[i + 1]) ++i;
    // The faces array holds the input faces first and then one face per segment, where 0 means
    // that the segment lies on none.
    const tag_t* face = record->faces + record->num_input_faces + i;
    if (*face != 0) own = face;
  }
  if (own) return BSRF__get_near_nor(point, 1, own, 0, foot, normal, nullptr, nullptr, nullptr);
  return BSRF__get_near_nor(point, record->num_input_faces, record->faces, 0, foot, normal, nullptr, nullptr,
                            nullptr);
}

// Samples the curve, notes which face each sample lies on and refines each change of face by
// bisection. The caller gets a record to release with BSRF_seg_prof_free_data, or null on failure.
int BSRF_seg_prof_on_faces(const OZ_CURVE_struct_s* curve, int count, const tag_t* faces, double tolerance,
                           BSRF_seg_data_t** record) {
  if (record) *record = nullptr;
  double lim[2];
  if (!curve || count < 1 || !faces || !record || !(tolerance > 0.0) || evcrvp(curve, lim) != 0 ||
      !(lim[1] > lim[0]))
    return 1;
  FaceSet set;
  if (const int rc = set.add(count, faces)) return rc;
  if (set.empty()) return 1;
  // The face a parameter lies on: 0 for none, else its index + 1 in the set.
  auto on = [&](double t) {
    double p[3];
    // A point that cannot be evaluated counts as lying on no face.
    if (evcrve(curve, 0, t, p) != 0) return 0;
    FaceSet::Near nn{};
    return set.nearest(p, nn) && nn.distance <= tolerance ? nn.index + 1 : 0;
  };
  // The sampling step shrinks with the number of faces: two faces give 64 steps over the range.
  const int samples = 32 * std::max(1, set.size());
  std::vector<double> breaks{lim[0]};
  std::vector<int> owner;
  int prev = on(lim[0]);
  double prev_t = lim[0];
  for (int i = 1; i <= samples; ++i) {
    const double t = lim[0] + (lim[1] - lim[0]) * i / samples;
    const int cur = on(t);
    if (cur != prev) {
      double a = prev_t, b = t;
      // Keeps a on the previous face and b off it while halving. With one face the first bracket
      // is 1/32 of the range, so 35 halvings bring it under the limit.
      for (int k = 0; k < 60 && b - a > 1e-12 * (lim[1] - lim[0]); ++k) {
        const double m = 0.5 * (a + b);
        (on(m) == prev ? a : b) = m;
      }
      // Each change closes one segment, so breaks stays one longer than owner once the last
      // segment is closed after the loop.
      owner.push_back(prev);
      breaks.push_back(0.5 * (a + b));
      prev = cur;
    }
    prev_t = t;
  }
  owner.push_back(prev);
  breaks.push_back(lim[1]);
  // Held until handed over: a raised kernel error below frees it.
  Vorn::Owned<BSRF_seg_data_t, BSRF_seg_prof_free_data> held(
      static_cast<BSRF_seg_data_t*>(SM_alloc(sizeof(BSRF_seg_data_t))));
  BSRF_seg_data_t* rec = held.get();
  if (!rec) return 1;
  *rec = BSRF_seg_data_t{};
  const int n = int(owner.size());
  rec->num_segments = n;
  rec->num_input_faces = count;
  rec->breaks = static_cast<double*>(SM_alloc(size_t(n + 1) * sizeof(double)));
  rec->faces = static_cast<tag_t*>(SM_alloc(size_t(count + n) * sizeof(tag_t)));
  // The record was reset to empty first, so an early return frees it with null in the pointers not
  // yet filled.
  if (!rec->breaks || !rec->faces) return 1;
  std::copy(breaks.begin(), breaks.end(), rec->breaks);
  std::copy(faces, faces + count, rec->faces);
  for (int i = 0; i < n; ++i) rec->faces[count + i] = owner[size_t(i)] ? set.face(owner[size_t(i)] - 1) : 0;
  // The faces the curve cuts: every face it comes within the tolerance of
  // (also where a segment's nearer face hides it, as along a shared edge),
  // each once, in the order the curve meets them.
  std::vector<std::pair<int, tag_t>> met;
  for (int f = 0; f < set.size(); ++f) {
    // Each face gets a set of its own, so a nearer neighbour cannot win the search.
    FaceSet one;
    const tag_t face = set.face(f);
    if (one.add(1, &face) != 0 || one.empty()) continue;
    for (int i = 0; i <= samples; ++i) {
      double p[3];
      FaceSet::Near nn{};
      if (evcrve(curve, 0, lim[0] + (lim[1] - lim[0]) * i / samples, p) == 0 && one.nearest(p, nn) &&
          nn.distance <= tolerance) {
        met.emplace_back(i, face);
        break;
      }
    }
  }
  // Faces first met at the same sample keep their order in the set.
  std::stable_sort(met.begin(), met.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<tag_t> cut;
  for (const auto& m : met) cut.push_back(m.second);
  if (!cut.empty()) {
    rec->cut_faces = static_cast<tag_t*>(SM_alloc(cut.size() * sizeof(tag_t)));
    if (!rec->cut_faces) return 1;
    std::copy(cut.begin(), cut.end(), rec->cut_faces);
    rec->num_cut_faces = int(cut.size());
  }
  // One body when every input face has the same body.
  int first_body = 0;
  rec->one_body = 1;
  for (int i = 0; i < set.size(); ++i) {
    int body = 0;
    if (KQ(VX_FACE_ask_body(int(set.face(i)), &body)) != 0) body = 0;
    if (i == 0) first_body = body;
    // A face whose body cannot be found has body 0 and also clears the flag.
    if (body == 0 || body != first_body) rec->one_body = 0;
  }
  *record = held.release();
  return 0;
}

// Releases the three arrays before the record that holds their pointers. Null is accepted.
void BSRF_seg_prof_free_data(BSRF_seg_data_t* record) {
  if (!record) return;
  SM_free(record->breaks);
  SM_free(record->faces);
  SM_free(record->cut_faces);
  SM_free(record);
}

}  // extern "C"
