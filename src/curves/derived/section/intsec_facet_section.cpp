// Plane sections of faceted bodies.

#include "curves/derived/section/intsec.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "curves/derived/join/crv_join.h"
#include "curves/derived/section/intsec_body_curves.h"
#include "curves/derived/section/intsec_lists.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/curve_entity.h"
#include "docutil/plane_sections.h"
#include "docutil/px.h"
#include "docutil/px_bodies.h"
#include "docutil/px_sections.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "foundry/work_lists.h"
#include "instances/occ.h"
#include "ledger/ki.h"
#include "ledger/ki_imprint.h"
#include "ledger/undo.h"
#include "numerics/layouts.h"
#include "numerics/plane.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "shapes/curve_entities.h"
#include "tessel/facet.h"
#include "tessel/facet_section.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"

using intsec_body::IntsecMadeCurves;
using intsec_body::IntsecRetireJoined;
using intsec_body::IntsecSectionCurves;
using intsec_body::IntsecSectionMark;

namespace {

// Cuts faceted bodies with planes, either into curve entities or into a quick result list.
// INTSEC_section_facet_body_by_plane is the core: it settles the options, finds the faceted body,
// sections it and hands over the curves, and the plane_facet_body forms only choose the undo
// handling or the output container. INTSEC_faceted_bodies drives it for a whole run, plane by
// plane over the faceted objects, joins the curves if asked and writes numbered results to the
// run's list. A plane is six numbers throughout, a point followed by a normal. Holders own new
// curves until the output is complete, so the release and keep calls must stay last.
constexpr const char* kIntsecBadContext = "Invalid body occurrence context specified. Resetting the context and proceeding..\n";
constexpr const char* kIntsecNoFacetBody = "Unable to get facet body to create curve geometries\n";

// The options as the faceted body gets them: the caller's or the defaults,
// a context that is no occurrence reset, the body's own occurrence as the
// context when none is given.
Vorn::Facet::SectioningOptions intsec_facet_options(tag_t body, const Vorn::Facet::SectioningOptions* given) {
  Vorn::Facet::SectioningOptions options = given ? *given : Vorn::Facet::SectioningOptions{};
  // The reset must come before the next test: an occurrence body given with a bad context then
  // ends up with itself as the context. A bad context is noted at most, never refused.
  if (options.context != 0 && !OCC_is_occurrence(options.context)) {
    if (MACH__checking_level >= 1) ERROR_note(__FILE__, __LINE__, "%s", kIntsecBadContext);
    options.context = 0;
  }
  if (options.context == 0 && OCC_is_occurrence(body)) options.context = body;
  return options;
}

// The faceted body entity (type 139) of a faceted body or its occurrence;
// 0 for anything else.
tag_t intsec_facet_body_of(tag_t body) {
  const tag_t prototype = OCC_is_occurrence(body) ? OCC_ask_prototype_of_occ(body) : body;
  int type = 0, subtype = 0;
  // A failed type query is treated like a wrong type and gives 0.
  if (RM_ask_entity_type_and_subtype(prototype, &type, &subtype) != 0 || type != RM_type_facet) return 0;
  return FACET_is_tq_body(prototype) ? prototype : 0;
}

// End points of a curve entity (part units); false when it has none.
bool intsec_curve_ends(tag_t curve, double start[3], double end[3]) {
  // Evaluates the curve at its two parameter limits.
  const Vorn::CurveRecord c(evcrvu(curve));
  double limits[2];
  if (!c || EVC_ask_curve_limits(c.get(), limits) != 0) return false;
  double p[3];
  if (evcrve(c.get(), 0, limits[0], p) != 0) return false;
  start[0] = p[0], start[1] = p[1], start[2] = p[2];
  // The start has been written by now, so a false result can leave start filled and end untouched.
  // Callers must go by the return value, not by the points.
  if (evcrve(c.get(), 0, limits[1], p) != 0) return false;
  end[0] = p[0], end[1] = p[1], end[2] = p[2];
  return true;
}

// Squared distance, to be compared with a squared tolerance; this saves the square root in the
// pairwise loop.
double intsec_distance2(const double a[3], const double b[3]) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

}  // namespace

// For each open curve, finds the faces of the curves that touch its start and its end. All four
// arrays hold n items. If A runs from (0,0) to (1,0) and B from (1,0) to (1,1), A gets B's face at
// its end and B gets A's at its start; the free ends stay 0.
void INTSEC_find_facet_curve_neighbours(int n, const tag_t* curves, const tag_t* faces, double tolerance,
                                        tag_t* start_faces, tag_t* end_faces) {
  struct Ends {
    bool open = false;
    double start[3] = {}, end[3] = {};
  };
  std::vector<Ends> ends(static_cast<size_t>(n));
  const double t2 = tolerance * tolerance;
  for (int i = 0; i < n; ++i) {
    Ends& e = ends[static_cast<size_t>(i)];
    // A curve whose ends lie within the tolerance of each other counts as closed, as does one
    // whose ends cannot be evaluated. Such curves get no neighbours and are not offered as
    // neighbours either. A curve shorter than the tolerance falls under this too.
    e.open = intsec_curve_ends(curves[i], e.start, e.end) && intsec_distance2(e.start, e.end) > t2;
  }
  for (int i = 0; i < n; ++i) {
    start_faces[i] = end_faces[i] = 0;
    const Ends& a = ends[static_cast<size_t>(i)];
    if (!a.open) continue;
    // Every pair is compared, so the time grows with the square of the curve count.
    for (int j = 0; j < n; ++j) {
      const Ends& b = ends[static_cast<size_t>(j)];
      if (j == i || !b.open) continue;
      const bool at_start = intsec_distance2(a.start, b.start) <= t2 || intsec_distance2(a.start, b.end) <= t2;
      const bool at_end = intsec_distance2(a.end, b.start) <= t2 || intsec_distance2(a.end, b.end) <= t2;
      // The lowest-numbered touching curve wins. A face of 0 does not fill the slot, so a later
      // curve can still supply one.
      if (at_start && start_faces[i] == 0) start_faces[i] = faces[j];
      if (at_end && end_faces[i] == 0) end_faces[i] = faces[j];
    }
  }
}

// The recipes of a faceted body's section curves: each curve's face, and
// the faces of the open curves its ends meet within the tolerance, must be
// loaded; the curves go to the output array in order. A recipe is kept only
// by a curve that is a smart object, which these curves are not.
static void INTSEC_set_facet_curve_recipes(const std::vector<tag_t>& curves, const std::vector<tag_t>& faces,
                                           double tolerance, tag_t* out) {
  // curves and faces must be equally long, face i belonging to curve i; the caller checks this
  // first.
  const int n = static_cast<int>(curves.size());
  std::vector<tag_t> starts(curves.size()), ends(curves.size());
  INTSEC_find_facet_curve_neighbours(n, curves.data(), faces.data(), tolerance, starts.data(), ends.data());
  for (size_t i = 0; i < curves.size(); ++i) {
    // Zero entries stand for a free end and are skipped. One unloaded face raises for the whole
    // set, so out may be only partly written at that point.
    const tag_t used[3] = {faces[i], starts[i], ends[i]};
    for (tag_t f : used)
      if (f != 0 && OM_is_stub(TAG_ask_pointer_of_tag(f)))
        ERROR_raise(__FILE__, __LINE__, INTSEC_ERR_solid_not_loaded,
                    "The solid needed to perform this operation was not loaded");
    out[i] = curves[i];
  }
}

void INTSEC_section_facet_body_by_plane(tag_t body, logical undo, const double plane[6],
                                        const Vorn::Facet::SectioningOptions* given, int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  // The mark and the curve holder are both set up before anything is made, and both are told to
  // keep only at the end. A raise in between leaves them unkept.
  IntsecSectionMark mark(undo != 0, "section faceted body");
  IntsecSectionCurves made;
  const Vorn::Facet::SectioningOptions options = intsec_facet_options(body, given);
  const tag_t facet_body = intsec_facet_body_of(body);
  // A body that is not faceted is no error: the caller gets a count of 0 and a null array.
  if (facet_body == 0) {
    mark.keep();
    return;
  }
  const double* point = plane;
  const double* normal = plane + 3;
  // The facet code takes the plane as normal · x + d = 0. For the point (0,0,5) and the normal
  // (0,0,1), d is -5.
  const double d = -(point[0] * normal[0] + point[1] * normal[1] + point[2] * normal[2]);
  std::vector<tag_t> faces;
  const int code = FACET_section_body(facet_body, d, normal, &options, &made.tags, &faces);
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "The faceted body could not be sectioned");
  const int n = static_cast<int>(made.tags.size());
  if (n > 0 && options.recipes) {
    // The neighbour search indexes faces by curve, so lists of different length cannot be used and
    // raise.
    if (faces.size() != made.tags.size())
      ERROR_raise(__FILE__, __LINE__, INTSEC_ERR_no_facet_data, "Unable to find valid TQ data for intersection curves");
    double first = 1.0, second = 1.0;
    PART_ask_kv_scale_factors(CONTEXT_ask_work_part(), &first, &second);
    // Twice the facet tolerance, ten times that for wide neighbours, times the work part's first
    // scale factor, because the curve ends are compared in part units. With a facet tolerance of
    // 0.01 and a factor of 1 this gives 0.02, or 0.2 when wide.
    const double tolerance = FACET_ask_facet_tolerance(facet_body) * 2.0 * (options.wideNeighbours ? 10.0 : 1.0) * first;
    // The array is freed if a recipe's face is not loaded.
    Vorn::PoolArray<tag_t> out(static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * n)));
    INTSEC_set_facet_curve_recipes(made.tags, faces, tolerance, out.get());
    *curves = out.release();
  } else if (n > 0) {
    *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * n));
    for (int i = 0; i < n; ++i) (*curves)[i] = made.tags[static_cast<size_t>(i)];
  }
  *count = n;
  // Only now does the output array hold all the tags, so the holder can let the curves go. With no
  // curves, *curves stays null and the mark is still kept.
  made.keep = true;
  mark.keep();
}

void INTSEC_plane_facet_body(tag_t body, const double plane[6], const Vorn::Facet::SectioningOptions* options,
                             int* count, tag_t** curves) {
  INTSEC_section_facet_body_by_plane(body, true, plane, options, count, curves);
}

void INTSEC_plane_facet_body_no_undo(tag_t body, const double plane[6], const Vorn::Facet::SectioningOptions* options,
                                     int* count, tag_t** curves) {
  INTSEC_section_facet_body_by_plane(body, false, plane, options, count, curves);
}

// Appends to the vector without clearing it, so a caller can gather several bodies in one. The
// temporary array is freed by its holder.
void INTSEC_plane_facet_body_to_vector(tag_t body, logical undo, const double plane[6],
                                       const Vorn::Facet::SectioningOptions* options,
                                       Vorn::Display::CurveTagVector& curves) {
  int n = 0;
  Vorn::PoolArray<tag_t> made;
  INTSEC_section_facet_body_by_plane(body, undo, plane, options, &n, made.out());
  for (int i = 0; i < n; ++i) curves.push_back(made.get()[i]);
}

// Sections into a result list without setting a mark. Solids are accepted too: their facets are
// demanded first, whereas INTSEC_section_facet_body_by_plane gives nothing for a solid.
void INTSEC_quick_section_facet_body_no_undo(tag_t body, const double plane[6],
                                             const Vorn::Facet::SectioningOptions* given,
                                             Vorn::Facet::QuickSectionResultList* results) {
  int type = 0, subtype = 0;
  tag_t facet_body = 0;
  if (RM_ask_entity_type_and_subtype(body, &type, &subtype) == 0) {
    if (type == RM_type_solid)
      facet_body = Vorn::Facet::SolidToFacetQuery(body).DemandPrototypeFacetBody(Vorn::Facet::DemandOptions());
    else if (type == RM_type_facet)
      facet_body = intsec_facet_body_of(body);
  }
  // No faceted body means a note at most and a normal return with results untouched, so the caller
  // cannot tell this from a plane that misses the body by an error.
  if (facet_body == 0) {
    if (MACH__checking_level > 0) ERROR_note(__FILE__, __LINE__, "%s", kIntsecNoFacetBody);
    return;
  }
  const Vorn::Facet::SectioningOptions options = intsec_facet_options(body, given);
  const double* point = plane;
  const double* normal = plane + 3;
  const double d = -(point[0] * normal[0] + point[1] * normal[1] + point[2] * normal[2]);
  // The call needs this list, but its contents are dropped on return; the caller gets only what is
  // in results.
  std::vector<tag_t> scratch;
  const int code = FACET_quick_section_body(facet_body, d, normal, &options, results, &scratch);
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "The faceted body could not be sectioned");
}

void INTSEC_quick_section_facet_body(tag_t body, const double plane[6], const Vorn::Facet::SectioningOptions* options,
                                     Vorn::Facet::QuickSectionResultList* results) {
  // A raise from the call below skips keep().
  IntsecSectionMark mark(true, "Quick Section Of Faceted Body");
  INTSEC_quick_section_facet_body_no_undo(body, plane, options, results);
  mark.keep();
}

// The faceted bodies among the run's objects, each plane's curves of all of
// them gathered and (with a join type) joined into polylines, written to
// "CSDATA" under the body they came from (a joined curve under the first
// body cut).
void INTSEC_faceted_bodies(INTSEC_data_s* data, int result_number, int object_count, int* faceted_met, int* added) {
  *faceted_met = 0;
  *added = 0;
  // The faceted objects are collected before any cutting. Reading stops at the first failed read,
  // so object_count is an upper bound.
  std::vector<tag_t> faceted;
  wf243(data->object_list);
  for (int i = 0; i < object_count; ++i) {
    tag_t object = 0;
    if (wf215(data->object_list, 1, &object) != 0) break;
    if (RM_ask_entity_type(object) == RM_type_facet) faceted.push_back(object);
  }
  if (faceted.empty()) return;
  *faceted_met = static_cast<int>(faceted.size());
  std::vector<double> planes;
  wf243(data->plane_list);
  for (int i = 0; i < data->num_plane_records; ++i) {
    double record[12];
    if (wf213(data->plane_list, 12, record) != 0) break;
    // From the twelve numbers of a record, 0 to 2 are taken as the point and 9 to 11 as the
    // normal, which gives the six-number plane that the section call expects.
    for (int k : {0, 1, 2, 9, 10, 11}) planes.push_back(record[k]);
  }
  int number = result_number;
  for (size_t i = 0; i < planes.size() / 6; ++i) {
    const double* plane = &planes[6 * i];
    // One holder per plane: curves of planes already written are no longer owned here if a later
    // plane raises.
    IntsecMadeCurves made;
    std::vector<tag_t> gathered, bodies;
    for (tag_t body : faceted) {
      int n = 0;
      Vorn::PoolArray<tag_t> curves;
      INTSEC_plane_facet_body(body, plane, nullptr, &n, curves.out());
      for (int k = 0; k < n; ++k) {
        made.add(curves[k]);
        // gathered and bodies grow together, so bodies[k] is the source of curve k. The writing
        // loop below depends on that.
        gathered.push_back(curves[k]);
        bodies.push_back(body);
      }
    }
    std::vector<tag_t> out = gathered;
    // A single curve has nothing to join with and is written as it is.
    if (data->join_type != 0 && gathered.size() > 1) {
      const double tolerances[2] = {data->tol, 90.0};
      int n_joined = 0;
      Vorn::PoolArray<tag_t> joined;
      CRV_JOIN_auto_join_curves(static_cast<int>(gathered.size()), gathered.data(), 2, tolerances, &n_joined,
                                joined.out());
      // If the join returns nothing, out still holds the gathered curves with their own bodies,
      // and these are written unjoined.
      if (n_joined > 0) {
        IntsecMadeCurves polylines;
        out.clear();
        for (int j = 0; j < n_joined; ++j) {
          polylines.add(joined[j]);
          const tag_t polyline = INTSEC_polyline_from_curve(joined[j]);
          // The conversion may hand back the curve it was given. Only when it made a new one is
          // the joined curve logged for deletion; otherwise the output itself would be deleted.
          if (polyline != joined[j]) {
            polylines.add(polyline);
            UPDATE_log_entity_to_delete(joined[j]);
          }
          out.push_back(polyline);
        }
        // The gathered curves sleep until the update ends.
        for (tag_t t : made.release()) {
          RM_set_sleep_state(t, true);
          UPDATE_log_entity_to_delete(t);
        }
        // A joined curve may come from several bodies, so the source list is rebuilt to match out.
        // With five gathered curves joined into two, bodies shrinks from five items to two, both
        // the first faceted body.
        bodies.assign(out.size(), faceted.front());
        // Ownership of the output passes from polylines to made, which was emptied above, so made
        // covers the curves during writing whether or not they were joined.
        polylines.release();
        for (tag_t t : out) made.add(t);
      }
    }
    for (size_t k = 0; k < out.size(); ++k) {
      // Numbers go on from result_number, so the first result written is result_number + 1. The
      // plane index starts at 1, the numbering that INTSEC_create_lookup_entry compares with.
      const PS_result_t r{++number, bodies[k], PS_result_curve, static_cast<int>(i) + 1, out[k],
                          {plane[0], plane[1], plane[2], plane[0], plane[1], plane[2]}};
      if (const int code = ps019(data->result_list, &r))
        ERROR_raise(__FILE__, __LINE__, code, "A section result could not be written");
    }
    // Given up only after every result of this plane is written.
    made.release();
  }
  *added = number - result_number;
}

