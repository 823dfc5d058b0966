#pragma once
// Sectioning: cutting objects with sets of planes, and the curve services
// of plane and face intersections.
#include <vector>

#include "brenfold_export.h"
#include "foundry/containers.h"
#include "foundry/types.h"

struct OZ_CURVE_struct_s;
namespace Vorn::Math {
struct Placement;
}
extern "C" {

// Plane kinds of a sectioning run.
enum INTSEC_plane_type_e {
  INTSEC_selected_planes = 0,
  INTSEC_parallel_planes = 1,
  INTSEC_radial_planes = 2,
  INTSEC_curve_normal_planes = 3,
};

enum INTSEC_error_e {
  INTSEC_ERR_base_point_on_axis = 1,  // radial planes: the base point lies on the axis
  INTSEC_ERR_bad_step = 690000,       // a step of no size, or more planes than a run takes
};

// Planes normal to a curve: where and how they are spaced.
typedef struct INTSEC_perpcrv_data_s {
  tag_t curve;        // curve or edge; 0 none
  int direction;      // 1
  int space_meth;     // spacing method 0 to 4 (CRV_create_pts_and_tans); 0
  int num_points;     // 2
  double start_pct;   // 0
  double end_pct;     // 100
  double ratio;       // 1
  double chord_tol;   // the modelling distance tolerance
  double increment;   // 1
  int perp_meth;      // 0: along the curve itself; 1 to 3 along a derived curve
  tag_t plane;        // 0
  double point[3];    // origin
  double vector[3];   // (0, 0, 1)
} INTSEC_perpcrv_data_s;

}  // extern "C"

// The working record of one sectioning run. Plane records are 12 reals:
// origin, x axis, y axis, normal (a selected plane fills only the origin and
// the normal).
struct INTSEC_data_s {
  int associative = 1;        // filled from a feature: results recorded per input
  int num_objects = 0;
  tag_t* objects = nullptr;   // input objects (the filler's block)
  int num_planes = 0;
  tag_t* planes = nullptr;    // selected planes (plane type 0)
  int plane_reals = 0;        // kernel-interface real list of further planes, 12 a plane
  int num_plane_reals = 0;
  int num_plane_records = 0;  // planes written to "PLANES" by this run
  int object_list = 0;        // work list "ENTTYS"
  int plane_list = 0;         // work list "PLANES"
  int result_list = 0;        // work list "CSDATA"
  int plane_type = INTSEC_selected_planes;
  tag_t base_plane = 0;       // parallel planes: plane entity or datum plane
  double base_plane_record[12] = {};  // the base by value when base_plane is 0
  double step_dist = 0.0, start_dist = 0.0, end_dist = 0.0;
  tag_t base_axis = 0;        // radial planes: axis or direction object
  tag_t base_point = 0;       // point fixing the radial reference plane
  std::vector<tag_t> result_tags;  // filled by the face sectioning step
  double step_angle = 0.0, start_angle = 0.0, end_angle = 0.0;  // degrees
  INTSEC_perpcrv_data_s* perp_data = nullptr;  // not owned
  int join_type = 0;
  int faceted_seen = 0;
  int out_curve_type = 0;     // 0 none, 1 simple, 2 rebuild
  double tol = 0.0;
  int version = 2000;
  int rebuild_degree = 7, rebuild_segments = 1;
  unsigned char in_occurrence = 0;
};

// Whether the plane-defining inputs of the run lie in assembly occurrences
// (selected planes; the base plane; the base point when the axis is one; the
// curve of the normal planes). Another plane type raises INTSEC_ERR_bad_step
// "Invalid parms type".
BRENFOLD_API logical INTSEC_data_in_occurrence(const INTSEC_data_s* data);

// Most planes one generation writes.
constexpr int INTSEC_max_planes = 100000;

// Writes the planes of plane types 1 to 3 into the run's "PLANES" list
// (plane type 0 writes none here); *count the planes written. *failure:
// 0; INTSEC_ERR_base_point_on_axis; INTSEC_ERR_bad_step for a step of no
// size (|step| <= 1e-10) or a range of more than INTSEC_max_planes planes
// (nothing written). display: each plane is shown temporarily.
BRENFOLD_API void INTSEC_planes(INTSEC_data_s* data, logical display, int* count, int* failure);
// Plane type 3: the planes along the curve of perp_data.
BRENFOLD_API void INTSEC_curve_planes(INTSEC_data_s* data, logical display, int* count);

extern "C" {
// With limits 0: each kernel curve of the tag list (n results) becomes a
// new B-curve entity (part units) added to the set; *count their number.
// Returns 0, or 1 (nothing added) for limits other than 0. tol and the point
// arrays are accepted as callers pass them.
BRENFOLD_API int INTSEC_output_curves(int n, int results, double tol, int limits, const double* p1,
                                      const double* p2, const double* p3, Vorn::OM::Set* set, int* count);
// The plane (point and normal in kernel units) imprinted on the kernel body
// inside a kernel mark that is rolled back, so the body stays as it was.
// The inverse transform (may be null) moves the plane into the body's
// space, the transform (may be null) the curves back. Each new edge (with
// filter set, only an edge on a face that has a solid entity) becomes a
// curve entity (part units; conversion at tol); with join type 1, 2 or 3
// they are joined (CRV_JOIN_auto_join_curves at tol and the modelling
// angle) and the curves taken by the join put asleep and logged for
// deletion; when nothing joins they stand. The curves go into the set,
// *count their number. kv_tol is accepted as callers pass it. Returns 0, or
// 1 (nothing added) for no set, a zero normal or a body without faces.
BRENFOLD_API int INTSEC_body_plane(int filter, int body, const double point[3], const double normal[3],
                                   const Vorn::Math::Placement* transform, const Vorn::Math::Placement* inverse,
                                   double kv_tol, double tol, int join_type, Vorn::OM::Set* set, int* count);

// Kernel-interface point lists: the count 3D points of the real list
// multiplied in place by the kernel-to-part factor.
BRENFOLD_API void INTSEC_scale_point_list(int count, int points);
// The intersection of two faces (face entities or kernel faces): isolated
// points (a real list, part units), curves (a tag list of free kernel
// curves the caller deletes with the list) and a list of their kinds, all
// kernel-interface lists, zeroed first; counts of the points and curves.
// The same kernel face twice, or disjoint boxes, give nothing. The search is
// kept to where the boxes meet unless the options give a box (16101). Codes:
// 0, or the kernel's.
BRENFOLD_API int INTSEC_face_and_face(tag_t face_1, tag_t face_2, int n_options, const int* tokens,
                                      const int* values, int* n_points, int* points, int* n_curves, int* curves,
                                      int* other);
// The same for a face and the infinite plane (point, then normal).
BRENFOLD_API int INTSEC_face_and_plane(tag_t face, const double plane[6], int n_options, const int* tokens,
                                       const int* values, int* n_points, int* points, int* n_curves, int* curves,
                                       int* other);

// True, with *index the 1-based position of the first element equal to tag;
// false with *index 0 when none is.
BRENFOLD_API logical INTSEC_entity_in_array(tag_t tag, int count, const tag_t* tags, int* index);

// Planes normal to a curve (or an edge) at points spaced along it
// (CRV_create_pts_and_tans): each a 12-real plane record (origin, then the
// rows x axis, y axis, normal) appended to the work list plane_list.
// *num_points: the points asked for, then made; *count: the planes
// appended. ratio is read only by spacing method 2. An asleep curve gives
// none. display: each plane is shown temporarily.
BRENFOLD_API void INTSEC_perp_to_curve(const tag_t* curve, const int* direction, const int* space_method,
                                       int* num_points, const double* start_pct, const double* end_pct,
                                       const double* ratio, const double* chord_tol, const double* increment,
                                       logical display, const int* plane_list, int* count);
// 1 in *same when the two curves run through the same start, end and middle
// (squared distances up to 1e-20), either way round; the second is reversed
// when it runs the other way. Answers 0 or the reversal's code.
BRENFOLD_API int INTSEC_same_curve(int curve_a, int curve_b, int* same);
}  // extern "C"

namespace Vorn {
class INTSEC_parms;
}

// --- a sectioning run: record, pipeline and the body steps -----------------
// The record's defaults (and those of the curve-normal record, when given).
BRENFOLD_API void INTSEC_init_data(INTSEC_data_s* data, INTSEC_perpcrv_data_s* perp);
// The record filled from a section feature's parameters. Codes: 0, 690000.
BRENFOLD_API int INTSEC_parms_to_data(Vorn::INTSEC_parms* parms, INTSEC_data_s* data, INTSEC_perpcrv_data_s* perp);
// The pipeline over the record's objects and planes ("ENTTYS", "PLANES",
// "CSDATA"); *count the results appended to "CSDATA".
BRENFOLD_API void INTSEC_curves(INTSEC_data_s* data, int* count);
// Solid bodies of a run: results appended from result_number on; exploded
// bodies' faces raise *object_count; *added the results appended.
BRENFOLD_API void INTSEC_bodies_planes(INTSEC_data_s* data, int result_number, int* object_count, int* added);
// Faceted bodies of a run: *faceted_met the faceted bodies met, *added the
// results appended.
BRENFOLD_API void INTSEC_faceted_bodies(INTSEC_data_s* data, int result_number, int object_count, int* faceted_met,
                                        int* added);

// The plane (kernel units) imprinted on the body of a run under a kernel
// mark that is rolled back: each curve made is written to "CSDATA" under
// the face entity its edge lies on (0 when none) with the next result
// number (*result_number raised for each) and the plane number.
BRENFOLD_API void INTSEC_body_faces_plane(INTSEC_data_s* data, int body, int plane_number, const double point[3],
                                          const double normal[3], const Vorn::Math::Placement* transform,
                                          const Vorn::Math::Placement* inverse, double kv_tol, double tol,
                                          int* result_number);

// --- small curve helpers of sectioning ------------------------------------
// Start and end parameter of a curve record.
BRENFOLD_API void INTSEC_ask_curve_limits(const OZ_CURVE_struct_s* curve, double* start, double* end);
// True when the curve's end points lie farther apart than t; the end points
// (part units) are given back. False for a tag without curve.
BRENFOLD_API logical INTSEC_curve_is_open(tag_t curve, double start[3], double end[3], double t);
// The point at the middle of the curve's parameter range; false for a tag
// without curve.
BRENFOLD_API logical INTSEC_curve_mid_point(tag_t curve, double point[3]);
// A B-curve made again as a polyline through its points at its distinct
// knots (a new curve entity); any other curve, or one with fewer than two
// distinct knots, comes back unchanged.
BRENFOLD_API tag_t INTSEC_polyline_from_curve(tag_t curve);

// --- one body or faceted body by one plane -----------------------------------
// The plane is six reals, a point then the normal, in part units. Arrays
// handed back are SM_alloc'ed and belong to the caller; nothing cut is count
// 0 and a null array. Each call runs under an undo mark ("section body",
// "section faceted body", "Quick Section Of Faceted Body") when asked for,
// else under an invisible one: a failure raises its code with the part and
// the body as they were. The body itself is never changed (a copy is cut).
#include "visual/section_cut.h"

enum INTSEC_body_error_e {
  INTSEC_ERR_solid_not_loaded = 1165033,  // "The solid needed to perform this operation was not loaded"
  INTSEC_ERR_no_facet_data = 1165034,     // "Unable to find valid TQ data for intersection curves"
};

// The solid body (entity) cut by the plane: mode 0 curve entities into
// *tags, 1 the same in recipe mode, 2 B-curve records (part units) into
// *records (free with INTSEC_free_curve_records). tolerance: part units,
// for the curve conversion. A body without a kernel body, or whose box the
// plane misses, gives nothing.
BRENFOLD_API void INTSEC_section_body_by_plane(tag_t body, int mode, const double plane[6], double tolerance,
                                               logical undo, int* count, tag_t** tags, OZ_CURVE_struct_s** records);
BRENFOLD_API void INTSEC_plane_body(tag_t body, const double plane[6], double tolerance, int* count, tag_t** curves);
BRENFOLD_API void INTSEC_plane_body_no_undo(tag_t body, const double plane[6], double tolerance, int* count,
                                            tag_t** curves);
BRENFOLD_API void INTSEC_plane_body(tag_t body, const double plane[6], double tolerance, int* count,
                                    OZ_CURVE_struct_s** curves);
BRENFOLD_API void INTSEC_plane_body_no_undo(tag_t body, const double plane[6], double tolerance, int* count,
                                            OZ_CURVE_struct_s** curves);
// Frees a record array of the records overloads: each record's data, then the array.
BRENFOLD_API void INTSEC_free_curve_records(int count, OZ_CURVE_struct_s* records);
// Recipe mode; the curves are appended to the vector.
void INTSEC_plane_body_with_recipes(tag_t body, const double plane[6], double tolerance, logical undo,
                                    Vorn::Display::CurveTagVector& curves);
// The face's occurrence in the part occurrence; the face itself when either is 0.
BRENFOLD_API tag_t INTSEC_face_occurrence(tag_t part_occurrence, tag_t face);

// Faceted bodies (entity type 139, or an occurrence of one): one polyline
// curve entity per chain of the cut, face by face. options may be null
// (the defaults). With recipes asked for, the faceted body must give one
// face per curve (else INTSEC_ERR_no_facet_data) and every face must be
// loaded (else INTSEC_ERR_solid_not_loaded). Another entity gives nothing.
BRENFOLD_API void INTSEC_section_facet_body_by_plane(tag_t body, logical undo, const double plane[6],
                                                     const Vorn::Facet::SectioningOptions* options, int* count,
                                                     tag_t** curves);
BRENFOLD_API void INTSEC_plane_facet_body(tag_t body, const double plane[6],
                                          const Vorn::Facet::SectioningOptions* options, int* count, tag_t** curves);
BRENFOLD_API void INTSEC_plane_facet_body_no_undo(tag_t body, const double plane[6],
                                                  const Vorn::Facet::SectioningOptions* options, int* count,
                                                  tag_t** curves);
void INTSEC_plane_facet_body_to_vector(tag_t body, logical undo, const double plane[6],
                                       const Vorn::Facet::SectioningOptions* options,
                                       Vorn::Display::CurveTagVector& curves);
// For each open curve i, the face of the first other open curve with an end
// within the tolerance of i's start (start_faces[i]) and of its end
// (end_faces[i]); 0 when none, and for a closed curve.
BRENFOLD_API void INTSEC_find_facet_curve_neighbours(int n, const tag_t* curves, const tag_t* faces, double tolerance,
                                                     tag_t* start_faces, tag_t* end_faces);
// The cut as polylines into the caller's container, nothing made in the
// part. A solid body gives its prototype's faceted body (none here);
// another entity gives nothing (a note when checking).
BRENFOLD_API void INTSEC_quick_section_facet_body(tag_t body, const double plane[6],
                                                  const Vorn::Facet::SectioningOptions* options,
                                                  Vorn::Facet::QuickSectionResultList* results);
BRENFOLD_API void INTSEC_quick_section_facet_body_no_undo(tag_t body, const double plane[6],
                                                          const Vorn::Facet::SectioningOptions* options,
                                                          Vorn::Facet::QuickSectionResultList* results);
