// Offset in faces, kernel side: the algorithm-version map, the face sheet,
// projection of a string onto it (edges of selected faces directly, other
// curves by imprinting), the side faces of the pieces, alignment and
// deviation tests, trimming of two product curves at their crossing, loop
// removal, kernel curves made product curves, and the diagnostics log.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "arc_splines/arc_spline_orient.h"
#include "curvefab/diagnostics.h"
#include "curvefab/tolerances.h"
#include "curves/offset/bc_remove_loops.h"
#include "curves/offset/ocf/ModlCurve_FilletCurves.h"
#include "curves/offset/ocf/ocf_internal.h"
#include "docshape/intersect.h"
#include "docshape/section.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/bcurve_read.h"
#include "docutil/px.h"
#include "featurebase/diagnostic.h"
#include "foundry/services.h"
#include "ledger/ki.h"
#include "vxplus/vuz.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/vxr.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"
#include "vxplus/algorithm_version.h"
#include "vxplus/curve_chains.h"
#include "curves/offset/ocf/ocf_kernel_internal.h"

namespace ocf_kernel_steps {

// Catch site of the offset-in-face code: severe codes pass on, others are
// reported and end here.

bool InRanges(int code) {
  // Both limits belong to each range. The fourth and fifth ranges touch, so 1395000 to 1400014 is
  // one unbroken run: 1400014 is inside and 1400015 is outside.
  return (code >= 670001 && code <= 671757) || (code >= 690000 && code <= 690035) ||
         (code >= 1070000 && code <= 1070076) || (code >= 1395000 && code <= 1399999) ||
         (code >= 1400000 && code <= 1400014) || (code >= 3190001 && code <= 3190190);
}

// The interval is in the curve's own parameter. Code here that takes a middle or a fraction of a
// curve starts from these limits, since the low end need not be 0.
VX_INTERVAL_s IntervalOf(int curve) {
  VX_INTERVAL_s iv{};
  Kernel(VX_CURVE_ask_interval(curve, &iv), "VX_CURVE_ask_interval");
  return iv;
}

// Returns the point at t and, when asked, the tangent scaled to unit length. Callers rely on that
// length: a dot product of two such tangents is a cosine, and the length of their cross product is
// a sine that can be compared with an angle tolerance.
Vorn::Math::Vector3 PointOf(int curve, double t, Vorn::Math::Vector3* tangent) {
  VX_VECTOR_s p, d;
  Kernel(VX_CURVE_eval_with_tangent(curve, t, &p, &d), "VX_CURVE_eval_with_tangent");
  if (tangent) {
    *tangent = Vorn::Math::Vector3{d.x, d.y, d.z};
    Vorn::Math::unit(*tangent, 1e-14, tangent);
  }
  return Vorn::Math::Vector3{p.x, p.y, p.z};
}

// The sheet face a selected face has become (by the sheet faces' origin
// attributes); 0 when none.
std::vector<int> SheetFacesOf(const std::vector<int>& sheet_faces, int selected) {
  // The match relies on the origin tags that OCF_create_sheet_body puts on the sheet's topology.
  // More than one sheet face may carry the same origin, so the result is a list, and it is empty
  // when no face matches.
  std::vector<int> out;
  for (int f : sheet_faces)
    if (VXP_ATTRIB_get_orig_entity(f) == selected) out.push_back(f);
  return out;
}

// Faces on both sides of an edge of the sheet: side +1 the face the piece's
// offsets at +1 go into.
void FacesOfEdge(int edge, bool runs_like_string, int faces[2]) {
  // Both slots start at 0, and a slot left at 0 means that the sheet has no face on that side.
  // OCF_are_faces_valid later looks for these zeros.
  faces[0] = faces[1] = 0;
  int n = 0;
  Vorn::KernelArray<int> fins;
  Kernel(VX_EDGE_ask_fins(edge, &n, fins.out()), "VX_EDGE_ask_fins");
  int positive = -1;
  for (int i = 0; i < n && positive < 0; ++i) {
    logical pos = false;
    Kernel(VX_FIN_is_positive(fins[i], &pos), "VX_FIN_is_positive");
    if (pos) positive = i;
  }
  auto face_of = [&](int i) {
    int f = 0;
    Kernel(VX_FIN_ask_face(fins[i], &f), "VX_FIN_ask_face");
    return f;
  };
  // A fin runs with the face on its left: the positive fin's face lies to the
  // left of the edge's direction, which is side +1 (normal x tangent).
  const bool d = runs_like_string;
  if (n >= 2) {
    // With no positive fin found, fin 0 stands in for it. The other side is then fin 1, or fin 0
    // when the positive fin has a higher index. Just two fins are used, however many the edge has.
    const int pos = positive < 0 ? 0 : positive;
    const int neg = pos == 0 ? 1 : 0;
    faces[0] = d ? face_of(pos) : face_of(neg);
    faces[1] = d ? face_of(neg) : face_of(pos);
  } else if (n == 1) {
    // On a border edge the single face goes to slot 0 when the fin's sense and the string's
    // direction agree. A positive fin with the string along the edge gives slot 0, and so does a
    // negative fin with the string against it; the two mixed cases give slot 1.
    const bool pos = positive == 0;
    if (pos == d) faces[0] = face_of(0);
    else faces[1] = face_of(0);
  }
}

// The product curve of an edge over its interval, reversed when asked; the
// product owns its kernel curve.
tag_t EdgeProduct(int edge, bool reversed, double tolerance) {
  int c = 0, cls = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s iv{};
  logical sense = true;
  Kernel(VX_EDGE_ask_geometry(edge, true, &c, &cls, ends, &iv, &sense), "VX_EDGE_ask_geometry");
  int b = 0;
  logical exact = false;
  if (VX_CURVE_make_bcurve(c, iv, false, false, 1e-7, &b, &exact) != 0 || !b)
    ERROR_raise(__FILE__, __LINE__, OCF_ERR_edge_curve, "Unable to convert kernvex edge to wb curve");
  Vorn::ScratchEntity piece(b);
  // The holder ends up with the curve that is to be converted, either the B-curve itself or its
  // reversed copy, so the error exits below need no cleanup of their own.
  if (reversed) piece.reset(ocf::ReversedCopy(b));
  tag_t product = 0;
  int status = 0;
  pxtccu(piece.get(), tolerance, &product, &status);
  // Status 1064 is told apart from other failures because it depends on the tolerance passed in,
  // so it gets an error code of its own.
  if (status == 1064)
    ERROR_raise(__FILE__, __LINE__, OCF_ERR_tight_tolerance, "Tolerance too tight to convert kv edge to WB curve");
  if (status != 0 || !product)
    ERROR_raise(__FILE__, __LINE__, OCF_ERR_edge_curve, "Unable to convert kernvex edge to wb curve");
  // Only a spline product takes over the kernel curve, so only then does the holder let go of it.
  // TrimProduct follows the same rule with an explicit delete.
  if (RM_ask_entity_type(product) == RM_type_spline) piece.release();
  return product;
}

// The edge of the candidates nearest the point.
int NearestEdge(const std::vector<int>& edges, const Vorn::Math::Vector3& p) {
  int best = 0;
  double best_d = 1e300;
  for (int e : edges) {
    double d = 0.0, q[3];
    // An edge whose distance query fails is passed over. On equal distances the earlier edge
    // stays, and the result is 0 when the list is empty or no query succeeds.
    if (VXP_EDGE_closest_point(e, Vorn::Math::xyz(p), &d, q) == 0 && d < best_d) {
      best_d = d;
      best = e;
    }
  }
  return best;
}

// Whether the kernel curve runs like the reference curve at its middle.
bool RunsLike(int curve, int reference) {
  const VX_INTERVAL_s iv = IntervalOf(curve);
  Vorn::Math::Vector3 t;
  const Vorn::Math::Vector3 m = PointOf(curve, 0.5 * (iv.low + iv.high), &t);
  double closest[3], param = 0.0;
  // When no foot is found on the reference, the curves count as running alike, so the caller
  // reverses nothing on account of this test.
  if (VUZ_CURVE_closest_point(reference, Vorn::Math::xyz(m), closest, &param) != 0) return true;
  Vorn::Math::Vector3 r;
  PointOf(reference, param, &r);
  // Only the sign matters. Tangents at 60 degrees give 0.5 and count as alike, those at 120
  // degrees give -0.5 and do not; exactly perpendicular ones count as alike.
  return Vorn::Math::dot(t, r) >= 0.0;
}

// The crossings of two product curves (normalised parameters on each), at
// the tolerance or the kernel's modelling tolerance when that is larger.
std::vector<std::pair<double, double>> Crossings(tag_t c1, tag_t c2, double tolerance) {
  double modp = 0.0;
  KI_oumodp(0, &modp);
  // The modelling tolerance comes in kernel units and the argument in part units, so it is divided
  // by the scale before the two are compared.
  const double tol = std::max(tolerance, modp / ocf::ToKernel());
  int n = 0;
  INT_info_s** records = nullptr;
  INT_curve_curve(c1, c2, tol, &n, &records);
  std::vector<std::pair<double, double>> pairs;
  for (int i = 0; i < n; ++i) {
    // Only the first parameter of a record is kept for each curve. The records are separate
    // allocations, so each is freed here and the array that held them after the loop.
    pairs.emplace_back(records[i]->first[0], records[i]->second[0]);
    SM_free(records[i]);
  }
  SM_free(records);
  return pairs;
}

// Cuts a product curve at the normalised parameter u of its range: keeps
// [start, u] when its end is trimmed, else [u, end]; a cut within 1e-10 of the
// old limit, or one leaving less than 1e-10, changes nothing. The tag stays.
void TrimProduct(tag_t curve, bool trim_end, double u) {
  const Vorn::ScratchEntity kv(ocf::KernelCurveOf(curve));
  const VX_INTERVAL_s iv = IntervalOf(kv.get());
  // The fraction u is mapped onto the real interval. For an interval [2, 12] and u = 0.3, t is 5:
  // trimming the end keeps [2, 5], trimming the start keeps [5, 12].
  const double t = iv.low + u * (iv.high - iv.low);
  const double a = trim_end ? iv.low : t, b = trim_end ? t : iv.high;
  if (std::fabs(trim_end ? iv.high - t : t - iv.low) < 1e-10 || b - a < 1e-10) return;
  int piece = 0;
  logical exact = false;
  Kernel(VX_CURVE_make_bcurve(kv.get(), VX_INTERVAL_s{a, b}, false, false, 1e-7, &piece, &exact),
         "VX_CURVE_make_bcurve");
  tag_t product = 0;
  int status = 0;
  pxtccu(piece, 1e-9, &product, &status);
  if (status != 0 || !product) {
    ocf::DeleteGeometry(piece);
    // A zero status without a product is turned into a general failure, so that this case does not
    // go to Kernel as a success. The piece is deleted first because control may not come back from
    // that call.
    Kernel(status ? status : VX_ERROR_general_failure, "pxtccu");
  }
  if (RM_ask_entity_type(product) != RM_type_spline) ocf::DeleteGeometry(piece);
  // The new data moves into the existing tag, so whatever refers to the curve by tag sees the
  // trimmed shape. The temporary product is then only logged for deletion.
  if (const int code = RM_replace_object_data(curve, product))
    ERROR_raise(__FILE__, __LINE__, code, "curve %d cannot take the trimmed data", static_cast<int>(curve));
  UPDATE_log_entity_to_delete(product);
}

}  // namespace ocf_kernel_steps

namespace ocf {
int CopyOf(int curve) {
  int copy = 0;
  ocf::Kernel(VX_ENTITY_copy(curve, &copy), "VX_ENTITY_copy");
  return copy;
}

// Projects the section's output curves onto the sheet and stores the pieces in the data set. The
// sheet must already exist, since its faces are read first; OCF_check_string_for_overlap sees to
// that by calling OCF_create_sheet_body beforehand.
int ProjectString(OCF_appl_data_s* data, OCF_data_set_s* data_set, bool keep_partial, bool* all_ok,
                  std::vector<tag_t>* failed) {
  *all_ok = false;
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  Vorn::PoolArray<bool> reversed;
  OCF_section_ask_output_entities(data_set->section, &n, curves.out(), reversed.out());
  int nf = 0;
  Vorn::KernelArray<int> faces;
  ocf::Kernel(VX_BODY_ask_faces(data->face_data->sheet, &nf, faces.out()), "VX_BODY_ask_faces");
  int pieces = 0;
  Vorn::PoolArray<tag_t> products, sources;
  int* side[2] = {nullptr, nullptr};
  std::vector<tag_t> bad;
  const int code = OCF_project_curves(n, curves.get(), reversed.get(), data_set->section, nf, faces.get(),
                                      data->distance_tol, &pieces, products.out(), sources.out(), side, all_ok, &bad);
  // The holders take the two side arrays before any return below, so the early exits do not have
  // to free them.
  Vorn::PoolArray<int> f0(side[0]), f1(side[1]);
  if (failed) *failed = bad;
  // No pieces at all is a failure even with keep_partial. With some pieces but all_ok false,
  // keep_partial decides whether the string is stored. The list of failed curves has been handed
  // out by then in either case.
  if (code != 0 || pieces == 0 || (!*all_ok && !keep_partial)) return OCF_ERR_projection;
  int* kernel = nullptr;
  int* spc[2] = {nullptr, nullptr};
  int* const fa[2] = {f0.get(), f1.get()};
  if (OCF_create_kv_curve(pieces, products.get(), fa, data->distance_tol, &kernel, spc) != 0) return OCF_ERR_projection;
  // The old projection goes only now, after the new pieces and kernel curves exist, so the failure
  // returns above leave it in place. It is freed through a temporary data set that carries nothing
  // else, which keeps OCF_free_data_set away from the live set's section and results.
  if (data_set->projection) {
    OCF_data_set_s empty;
    empty.projection = data_set->projection;
    OCF_free_data_set(&empty);
  }
  OCF_projected_string_s* p = data_set->projection = new OCF_projected_string_s;
  p->count = pieces;
  p->kernel_curves = kernel;
  // From here the string owns the source and side arrays. The array of product tags is not stored
  // and stays with its holder.
  p->source_curves = sources.release();
  p->faces[0] = f0.release();
  p->faces[1] = f1.release();
  p->side_curves[0] = spc[0];
  p->side_curves[1] = spc[1];
  return 0;
}
}  // namespace ocf

extern "C" {

// Turns a stored index into an algorithm version, for example 3 into 3001 and 8 into 7500; a
// number without a case gives 8000. The result matters for the tests against 5000, 7500 and 8000
// in the projection and curve-making code: index 7 gives 7000, which passes the first and not the
// other two.
int MapOCFAlgorithmVersion(int version) {
  int v = 8000;
  switch (version) {
    case 0: v = 2000; break;
    case 1: v = 3000; break;
    case 3: v = 3001; break;
    case 4: v = 4000; break;
    case 5: v = 5000; break;
    case 6: v = 6000; break;
    case 7: v = 7000; break;
    case 8: v = 7500; break;
    case 9: v = 7510; break;
    default: v = 8000; break;
  }
  Vorn::VXPlus::AlgorithmVersion scoped;
  scoped.Set(v);
  return scoped.Get();
}

void OCF_create_plane_sheet(Vorn::SC_collector* collector, double size, int* sheet) {
  *sheet = 0;
  tag_t plane = 0;
  // When the collector holds no datum plane the sheet stays 0. The caller reads this as a sign to
  // build the sheet from faces instead.
  if (!OCF_is_datum_plane(collector, &plane)) return;
  double point[3], normal[3];
  OCF_get_plane_data(plane, point, normal);
  ocf::Kernel(VXP_BODY_make_sheet_square(point, normal, size, sheet), "VXP_BODY_make_sheet_square");
}

int OCF_create_sheet_body(OCF_appl_data_s* data) {
  if (!data) return 0;
  if (!data->face_data) data->face_data = OCF_create_face_data();
  OCF_face_data_s* fd = data->face_data;
  // An existing sheet is reused unless its state is 1, which asks for a rebuild. Repeated calls
  // are therefore cheap, and callers can make this call before any work that needs the sheet.
  if (fd->sheet && fd->sheet_state != 1) return 0;
  return Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    if (fd->sheet) {
      ocf::DeleteGeometry(fd->sheet);
      fd->sheet = 0;
      // Projections, result curves and tracks were derived from the sheet just deleted, so they go
      // with it. Data sets and results are then marked 1, except those in state 2, which keep that
      // state although their geometry is dropped too.
      for (OCF_data_set_s* d : *data->data_sets) {
        if (d->projection) {
          OCF_data_set_s empty;
          empty.projection = d->projection;
          d->projection = nullptr;
          OCF_free_data_set(&empty);
        }
        if (d->state != 2) d->state = 1;
        for (OCF_result_curves_s* r : d->results) {
          for (int c : r->curves) ocf::DeleteGeometry(c);
          r->curves.clear();
          for (OCF_track_data_s* t : r->tracks) {
            SM_free(t->faces);
            delete t;
          }
          r->tracks.clear();
          if (r->state != 2) r->state = 1;
        }
      }
    }
    if (fd->face_collector) {
      OCF_create_plane_sheet(fd->face_collector, 250.0 * 1.0, &fd->sheet);
      if (fd->sheet) {
        fd->sheet_state = 0;
        return 0;
      }
    }
    int n = 0;
    Vorn::PoolArray<int> faces;
    if (fd->face_collector) OCF_get_faces(fd->face_collector, &n, faces.out());
    // The faces come from the collector first and from the whole body only when the collector
    // gives none.
    if (n == 0 && fd->body) OCF_ask_body_faces(fd->body, &n, faces.out());
    // Below version 7500 a body may also be inferred from the sections. The first data set not in
    // state 2 that yields a body decides, and the test on fd->body makes the loop skip the rest.
    if (n == 0 && AlgorithmVersionGet() < 7500) {
      for (OCF_data_set_s* d : *data->data_sets) {
        if (d->state == 2 || fd->body) continue;
        tag_t body = 0;
        OCF_infer_body_for_section(d->section, &body);
        if (body) fd->body = body;
      }
      if (fd->body) OCF_ask_body_faces(fd->body, &n, faces.out());
    }
    // State 3 stands while the sheet is being built, and the returns below set it back to 0. If a
    // kernel call breaks the build off, fd->sheet is still 0, so the next call tries again
    // whatever the state says.
    fd->sheet_state = 3;
    if (n == 0) {
      fd->sheet_state = 0;
      return OCF_ERR_no_faces;
    }
    VX_FACE_make_sheet_bodies_o_s o = VX_FACE_make_sheet_bodies_o_m;
    int n_bodies = 0;
    Vorn::KernelArray<int> bodies;
    Vorn::TrackingRecord held_tracking;
    VX_TOPOL_track_r_s& tracking = held_tracking.record;
    ocf::Kernel(VX_FACE_make_sheet_bodies(n, faces.get(), &o, &n_bodies, bodies.out(), &tracking),
           "VX_FACE_make_sheet_bodies");
    // The faces must join into a single sheet. Two faces that do not touch would give two bodies;
    // then all of them are deleted and the error is returned.
    if (n_bodies != 1) {
      for (int i = 0; i < n_bodies; ++i) ocf::DeleteGeometry(bodies[i]);
      fd->sheet_state = 0;
      return OCF_ERR_sheet_bodies;
    }
    Vorn::ScratchEntity sheet(bodies[0]);
    for (int i = 0; i < tracking.n_track_records; ++i) {
      const VX_TOPOL_track_s& t = tracking.track_records[i];
      if (t.n_original_topols < 1 || t.n_product_topols < 1) continue;
      // Each product gets its first original as a tag. SheetFacesOf needs these tags to get from a
      // selected face to its sheet face, and the edge shortcut in OCF_project_curves depends on
      // that.
      for (int k = 0; k < t.n_product_topols; ++k)
        ocf::Kernel(VXP_ATTRIB_add_tag(t.product_topols[k], t.original_topols[0], true), "VXP_ATTRIB_add_tag");
    }
    // The sheet is handed over only after all the tags are on, so a failure while tagging does not
    // leave a half-tagged sheet in the face data.
    fd->sheet = sheet.release();
    fd->sheet_state = 0;
    return 0;
  }, ocf::kPolicy);
}

// Works curve by curve and appends to four parallel lists, so index i means the same piece in
// products, sources and both sides. One curve may give several pieces, and a curve that cannot be
// projected is reported while the others go on.
int OCF_project_curves(int count, const tag_t* curves, const bool* reversed, Vorn::SC_section* section,
                       int face_count, const int* faces, double tolerance, int* piece_count, tag_t** product_curves,
                       tag_t** source_curves, int* out_faces[2], bool* all_ok, std::vector<tag_t>* failed) {
  *piece_count = 0;
  *product_curves = nullptr;
  *source_curves = nullptr;
  out_faces[0] = out_faces[1] = nullptr;
  if (all_ok) *all_ok = true;
  if (failed) failed->clear();
  // From here t is the tolerance in kernel units, for lengths, imprinting and deviation. The plain
  // tolerance stays in part units and goes to the calls that make product curves.
  const double t = tolerance * ocf::ToKernel();
  std::vector<tag_t> products, sources;
  std::vector<int> side[2];
  auto fail_curve = [&](tag_t c) {
    if (all_ok) *all_ok = false;
    // A curve may fail on several of its pieces but is listed once.
    if (failed && std::find(failed->begin(), failed->end(), c) == failed->end()) failed->push_back(c);
  };
  // Products made here go with a failure.
  std::vector<tag_t> made;
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    // The faces, copied with their origins (the sheet's faces carry the
    // selected faces they come from).
    std::vector<int> sheet_faces(faces, faces + face_count);
    for (int i = 0; i < count; ++i) {
      const tag_t curve = curves[i];
      const bool rev = reversed && reversed[i];
      OM_object_t* o = TAG_ask_pointer_of_tag(curve);
      // Edge shortcut: an edge of a selected face is its own projection.
      if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::EDGE_REFERENCE::ThisClassId)) {
        int edge = 0;
        EREF_ask_edge_of_eref_1(static_cast<Vorn::EDGE_REFERENCE*>(o), 0, 0, &edge);
        int n = 0;
        Vorn::KernelArray<int> efaces;
        if (edge) ocf::Kernel(VX_EDGE_ask_faces(edge, &n, efaces.out()), "VX_EDGE_ask_faces");
        std::vector<int> mine;
        for (int k = 0; k < n; ++k)
          for (int f : ocf_kernel_steps::SheetFacesOf(sheet_faces, efaces[k]))
            if (std::find(mine.begin(), mine.end(), f) == mine.end()) mine.push_back(f);
        std::vector<int> candidates;
        // With one matching sheet face, all its edges are candidates; with two, only the edges
        // they share. Any other number leaves the list empty, and the curve takes the general path
        // below.
        if (mine.size() == 1) {
          int m = 0;
          Vorn::KernelArray<int> edges;
          ocf::Kernel(VX_FACE_ask_edges(mine[0], &m, edges.out()), "VX_FACE_ask_edges");
          candidates.assign(edges.get(), edges.get() + m);
        } else if (mine.size() == 2) {
          int m = 0;
          Vorn::KernelArray<int> edges;
          ocf::Kernel(VX_FACE_find_edges_common(mine[0], mine[1], &m, edges.out()), "VX_FACE_find_edges_common");
          candidates.assign(edges.get(), edges.get() + m);
        }
        if (!candidates.empty()) {
          const Vorn::ScratchEntity kv(ocf::KernelCurveOf(curve));
          const VX_INTERVAL_s iv = ocf_kernel_steps::IntervalOf(kv.get());
          // Several edges can qualify, such as the four edges of a rectangular face, so the one
          // closest to the middle of the curve is taken. The middle is used because an end point
          // may be shared by neighbouring edges.
          const int candidate = ocf_kernel_steps::NearestEdge(candidates, ocf_kernel_steps::PointOf(kv.get(), 0.5 * (iv.low + iv.high)));
          // The piece: a copy of the curve, reversed when the string uses it reversed.
          const int piece = rev ? ocf::ReversedCopy(kv.get()) : ocf::CopyOf(kv.get());
          tag_t copy = 0;
          int status = 0;
          pxtccu(piece, tolerance, &copy, &status);
          if (status != 0 || !copy) {
            ocf::DeleteGeometry(piece);
            ERROR_raise(__FILE__, __LINE__, OCF_ERR_edge_curve, "Unable to convert kernvex edge to wb curve");
          }
          if (RM_ask_entity_type(copy) != RM_type_spline) ocf::DeleteGeometry(piece);
          made.push_back(copy);
          int cand_curve = 0;
          ocf::Kernel(pxedcu(candidate, &cand_curve), "pxedcu");
          const Vorn::ScratchEntity held(cand_curve);
          const Vorn::ScratchEntity used(ocf::KernelCurveOf(copy));
          // The edge is compared with the copy, which has already been reversed where needed, so
          // the answer is relative to the string's direction and sides 0 and 1 come out right.
          const bool edge_like_string = ocf_kernel_steps::RunsLike(cand_curve, used.get());
          int pf[2];
          ocf_kernel_steps::FacesOfEdge(candidate, edge_like_string, pf);
          products.push_back(copy);
          sources.push_back(curve);
          side[0].push_back(pf[0]);
          side[1].push_back(pf[1]);
          continue;
        }
      }
      // General path: imprint the curve on a copy of the sheet faces.
      const Vorn::ScratchEntity kv0(ocf::KernelCurveOf(curve));
      // The holder is filled only for a reversed curve. From here on k is the curve as the string
      // runs it, whichever of the two holders owns it.
      Vorn::ScratchEntity kv(rev ? ocf::ReversedCopy(kv0.get()) : 0);
      const int k = rev ? kv.get() : kv0.get();
      std::vector<VX_INTERVAL_s> intervals{ocf_kernel_steps::IntervalOf(k)};
      if (AlgorithmVersionGet() >= 8000) {
        int nb = 0;
        Vorn::KernelArray<double> breaks;
        ocf::Kernel(VX_BCURVE_find_g1_discontinuity(k, intervals[0], 1e-6, &nb, breaks.out()),
               "VX_BCURVE_find_g1_discontinuity");
        // From version 8000 the curve is imprinted in stretches between its tangent breaks. Range
        // [0, 1] with breaks at 0.25 and 0.6 gives [0, 0.25], [0.25, 0.6] and [0.6, 1].
        if (nb > 0) {
          std::vector<double> cuts{intervals[0].low};
          for (int b = 0; b < nb; ++b) cuts.push_back(breaks[b]);
          cuts.push_back(intervals[0].high);
          intervals.clear();
          for (size_t b = 0; b + 1 < cuts.size(); ++b) intervals.push_back(VX_INTERVAL_s{cuts[b], cuts[b + 1]});
        }
      }
      double length = 0.0;
      ocf::Kernel(VX_CURVE_find_length(k, ocf_kernel_steps::IntervalOf(k), &length), "VX_CURVE_find_length");
      // A curve shorter than three tolerances gets a third of the tolerance, so that the tolerance
      // stays small against its length. With t = 0.03, a length of 0.06 is below 0.09 and gives
      // 0.01.
      const double imprint_tol = length >= 3.0 * t ? t : t / 3.0;
      // A copy of the sheet of the faces to imprint on.
      VX_FACE_make_sheet_bodies_o_s so = VX_FACE_make_sheet_bodies_o_m;
      int nb = 0;
      Vorn::KernelArray<int> bodies;
      VX_TOPOL_track_r_s copy_track{0, nullptr};
      // Imprinting splits faces, so it is done on a copy made for this curve alone. The shared
      // sheet stays as it was for the next curve, and the tracking lets the copy's faces be traced
      // back to it.
      ocf::Kernel(VX_FACE_make_sheet_bodies(face_count, faces, &so, &nb, bodies.out(), &copy_track),
             "VX_FACE_make_sheet_bodies");
      Vorn::ScratchEntities copies;
      for (int b = 0; b < nb; ++b) copies.add(bodies[b]);
      std::map<int, int, Vorn::ModlCurve::CurveLess> origin;  // copy face -> sheet face
      for (int r = 0; r < copy_track.n_track_records; ++r) {
        const VX_TOPOL_track_s& tr = copy_track.track_records[r];
        if (tr.n_original_topols > 0 && tr.n_product_topols > 0) origin.emplace(tr.product_topols[0], tr.original_topols[0]);
      }
      VX_TOPOL_track_r_f(&copy_track);
      if (nb < 1) {
        fail_curve(curve);
        continue;
      }
      VX_BODY_imprint_cus_normal_o_s io = VX_BODY_imprint_cus_normal_o_m;
      io.join_option = AlgorithmVersionGet() >= 5000 ? 23431 : 23430;
      // The join tolerance depends on the version: twice the imprint tolerance from 7500, the same
      // value from 5000 up to there, and 0 below.
      io.tolerance = AlgorithmVersionGet() >= 7500 ? 2 * imprint_tol : AlgorithmVersionGet() >= 5000 ? imprint_tol : 0.0;
      // The imprint call takes one curve per interval, so the same curve is repeated. Three
      // stretches give three entries of k.
      std::vector<int> ks(intervals.size(), k);
      VX_TOPOL_track_r_s tracking{0, nullptr};
      ocf::Kernel(VX_BODY_imprint_cus_normal(bodies[0], static_cast<int>(ks.size()), ks.data(), intervals.data(),
                                        imprint_tol, &io, &tracking),
             "VX_BODY_imprint_cus_normal");
      std::vector<int> new_edges;
      std::map<int, int, Vorn::ModlCurve::CurveLess> edge_face;  // the face an edge was imprinted on
      for (int r = 0; r < tracking.n_track_records; ++r) {
        const VX_TOPOL_track_s& tr = tracking.track_records[r];
        const int on = tr.n_original_topols > 0 && tr.original_classes[0] == VX_CLASS_face ? tr.original_topols[0] : 0;
        for (int p = 0; p < tr.n_product_topols; ++p)
          if (const int e = tr.product_topols[p]) {
            new_edges.push_back(e);
            if (on) edge_face.emplace(e, on);
          }
      }
      VX_TOPOL_track_r_f(&tracking);
      // A curve that leaves no edge on the sheet is marked as failed and skipped; the remaining
      // curves are still projected.
      if (new_edges.empty()) {
        fail_curve(curve);
        continue;
      }
      std::vector<std::vector<int>> chains = Vorn::VXPlus::VXP_EDGE_multichainG0_edges(new_edges, 1e-6);
      std::vector<std::vector<int>> senses;
      Vorn::VXPlus::VXP_EDGE_orient_chains(chains, k, senses);
      for (const std::vector<int>& chain : chains) {
        for (int e : chain) {
          int pe = 0;
          ocf::Kernel(pxedcu(e, &pe), "pxedcu");
          const Vorn::ScratchEntity held(pe);
          const bool like = ocf_kernel_steps::RunsLike(pe, k);
          int pf[2];
          ocf_kernel_steps::FacesOfEdge(e, like, pf);
          // An edge inside a face (no fins of its own): that face on both sides.
          if (!pf[0] && !pf[1] && edge_face.count(e)) pf[0] = pf[1] = edge_face.find(e)->second;
          for (int& f : pf)
            if (f) f = origin.count(f) ? origin.find(f)->second : f;
          // The piece as a product curve running as the string uses the curve.
          const tag_t product = ocf_kernel_steps::EdgeProduct(e, !like, tolerance);
          made.push_back(product);
          bool ok = true;
          // With all_ok given, the deviation test runs only until the first failure, so the failed
          // list need not name every curve that deviates. Without it, each piece is tested.
          if (!all_ok || *all_ok) {
            VX_INTERVAL_s ei{};
            ocf::Kernel(VX_EDGE_find_interval(e, &ei), "VX_EDGE_find_interval");
            const double ia[2] = {ei.low, ei.high};
            const VX_INTERVAL_s ki = ocf_kernel_steps::IntervalOf(k);
            const double ib[2] = {ki.low, ki.high};
            OCF_check_deviation(pe, ia, k, ib, 0.0, t, &ok);
          }
          if (!ok) fail_curve(curve);
          // A piece that failed the deviation test is still stored. Whether a partial string is
          // used is decided in ProjectString through keep_partial.
          products.push_back(product);
          sources.push_back(curve);
          side[0].push_back(pf[0]);
          side[1].push_back(pf[1]);
        }
      }
    }
    return 0;
  });
  if (code != 0) {
    if (all_ok) *all_ok = false;
    // Products already made for earlier curves are of no use after a failure, so they are logged
    // for deletion. The output arrays are still null at this point.
    for (tag_t m : made) UPDATE_log_entity_to_delete(m);
    return code;
  }
  const int n = static_cast<int>(products.size());
  *piece_count = n;
  // No pieces is not an error code here: the count is 0 and the arrays stay null. ProjectString
  // tests the count itself.
  if (n == 0) return 0;
  *product_curves = static_cast<tag_t*>(SM_alloc(n * sizeof(tag_t)));
  *source_curves = static_cast<tag_t*>(SM_alloc(n * sizeof(tag_t)));
  // All four output arrays come from SM_alloc and pass to the caller, who has to release them.
  out_faces[0] = static_cast<int*>(SM_alloc(n * sizeof(int)));
  out_faces[1] = static_cast<int*>(SM_alloc(n * sizeof(int)));
  for (int i = 0; i < n; ++i) {
    (*product_curves)[i] = products[i];
    (*source_curves)[i] = sources[i];
    out_faces[0][i] = side[0][i];
    out_faces[1][i] = side[1][i];
  }
  return 0;
}

void OCF_LogDiagnosticData(const csf::DiagnosticData& data, int type) {
  if (data.IsEmpty()) return;
  std::vector<int> codes;
  data.GetAllErrorCode(codes);
  for (int code : codes) {
    const csf::DiagnosticData::Entry* e = data.Find(code);
    // The display list: the code's kernel entities (its points have no display here).
    std::vector<tag_t> display(e->entities.begin(), e->entities.end());
    const char* message = e->messages.empty() ? nullptr : e->messages.front().c_str();
    // When the entry has a text, the text is logged and the code is passed as 0; otherwise the
    // code goes out alone. Only the first message of an entry is used.
    Vorn::Diagnostic::LogDiagnostic(message ? 0 : code, message, static_cast<int>(display.size()), display.data(), 0,
                                    type);
  }
}

}  // extern "C"
