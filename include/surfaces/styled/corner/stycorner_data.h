#pragma once
// The styled corner's record: the three blends the corner joins, the three
// vertexes where pairs of them meet, the two open vertexes where the top
// curve starts and ends on the base, the boundary and interior curve records
// with their options, and the corner surface. The record belongs to the
// calling feature, which allocates it, fills its inputs and frees what the
// library leaves in it (curves with evcrvf, the surface with ev4350).
//
// Curves: each vertex owns its two edge curves and each open vertex its
// curve; the copies of vertexes and open vertexes in the curve records share
// those curves (they are freed once, through the vertexes and open
// vertexes). When the library replaces a curve it frees the old one and
// clears every copy that still named it. Each curve record owns its curve.
//
// Parameters on curves are normalised: t in [0, 1] stands for the curve
// parameter range[0] + t range[1].

#include <cstdint>

#include "brenfold_export.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

namespace Vorn {
class FEATURE_RECORD;
}
struct REBUILD_data_s;

// Codes of the corner's vertex steps.
enum STYCORNER_error_e {
  STYCORNER_ERR_base = 16000,       // a base test failed, or not exactly one blend off the base
  STYCORNER_ERR_vertex_0 = 80000,   // vertex 0 not found
  STYCORNER_ERR_vertex_1 = 90000,
  STYCORNER_ERR_vertex_2 = 100000,
};

// Local codes of the inner steps.
enum STYCORNER_local_error_e {
  STYCORNER_LOCAL_no_vertex = -1,      // no vertex, no iso curve
  STYCORNER_LOCAL_failed = -2,         // generic failure, ambiguous candidates
  STYCORNER_LOCAL_no_body = -8,
  STYCORNER_LOCAL_no_kernel_tag = -9,  // also: no base faces
  STYCORNER_LOCAL_no_vertex_of_open_vertex = -13,
  STYCORNER_LOCAL_edge_geometry = -17,
  STYCORNER_LOCAL_range = -20,
};

// Reference to one input blend: its face entity (0 absent) and three
// integers of the calling feature that travel with it.
typedef struct STYCORNER_BLEND_s {
  int32_t face;
  int32_t feature_data[3];
} STYCORNER_BLEND_s;

typedef struct STYCORNER_VERTEX_s {
  double point[3];
  OZ_CURVE_struct_s* curve_a;  // edge of blend_a through the vertex
  double param_a;
  OZ_CURVE_struct_s* curve_b;
  double param_b;
  STYCORNER_BLEND_s blend_a;
  STYCORNER_BLEND_s blend_b;
  char is_base_corner;  // 1 where the two blends on the base meet
} STYCORNER_VERTEX_s;

typedef struct STYCORNER_OPEN_VRTX_s {
  OZ_CURVE_struct_s* curve;  // blend edge the open vertex slides on
  int32_t face;              // blend face entity
  int32_t face_tag;          // its kernel tag
  double param;
  double point[3];
  double default_point[3];
  int32_t direction;         // +1 or -1: the sense of the curve's tangent here
} STYCORNER_OPEN_VRTX_s;

typedef struct STYCORNER_TRIM_CURVE_OPTION_s {
  int type;  // 0 plane cut, 1 straight line imprint, 2 iso curve of the blend face
  int start_continuity;
  int end_continuity;
  double tolerance;
  int ovrtx_body;
  int vertex_body;
} STYCORNER_TRIM_CURVE_OPTION_s;

typedef struct STYCORNER_TRIMCURVE_s {
  STYCORNER_OPEN_VRTX_s ovrtx;
  STYCORNER_VERTEX_s vertex;
  STYCORNER_TRIM_CURVE_OPTION_s option;
  OZ_CURVE_struct_s* curve;  // from vertex to ovrtx
} STYCORNER_TRIMCURVE_s;

typedef struct STYCORNER_CURVE_OPTION_s {
  int type;  // 0 depth and skew, 1 end magnitudes, 2 soft bridge along a template
  double start_magnitude;
  double end_magnitude;
  double depth;
  double skew;
  int start_continuity;
  int end_continuity;
  int start_body;
  int end_body;
  double tolerance;
  OZ_CURVE_struct_s* template_curve;
} STYCORNER_CURVE_OPTION_s;

typedef struct STYCORNER_TOPCURVE_s {
  STYCORNER_OPEN_VRTX_s start;
  STYCORNER_OPEN_VRTX_s end;
  STYCORNER_CURVE_OPTION_s option;
  OZ_CURVE_struct_s* curve;  // a point curve when the corner is three-sided
} STYCORNER_TOPCURVE_s;

typedef struct STYCORNER_BOTTOMCURVE_s {
  STYCORNER_VERTEX_s start;
  STYCORNER_VERTEX_s end;
  STYCORNER_CURVE_OPTION_s option;
  OZ_CURVE_struct_s* curve;
} STYCORNER_BOTTOMCURVE_s;

typedef struct STYCORNER_ISOCURVE_s {
  double start_point[3];
  double end_point[3];
  OZ_CURVE_struct_s* start_curve;
  OZ_CURVE_struct_s* end_curve;
  double start_param;
  double end_param;
  int start_face;
  int end_face;
  double start_dir[3];
  double end_dir[3];
  STYCORNER_CURVE_OPTION_s option;
  int index;
  int start_drives;
  int recalc_depth_skew;
  int recalc_magnitudes;
  OZ_CURVE_struct_s* curve;
} STYCORNER_ISOCURVE_s;

typedef struct STYCORNER_data_t {
  int version;
  Vorn::FEATURE_RECORD* frec;
  char sides_changed;
  int num_sides;  // 3 or 4
  STYCORNER_BLEND_s blends[3];
  // Vertex 0 joins blends 0 and 1, vertex 1 blends 1 and 2, vertex 2 blends 0 and 2.
  STYCORNER_VERTEX_s vertexes[3];
  STYCORNER_OPEN_VRTX_s open_vertexes[2];
  char recalc_vertexes;
  char recalc_trim[2];
  char recalc_top;
  char recalc_bottom;
  char recalc_iso[2];
  char accurate;  // 0 preview, 1 full accuracy
  STYCORNER_TRIMCURVE_s trimcurves[2];
  STYCORNER_TOPCURVE_s topcurve;
  STYCORNER_BOTTOMCURVE_s bottomcurve;
  STYCORNER_ISOCURVE_s isocurves[2];
  int iso_mode;  // 0 none, 1 interior curve 0, 2 interior curve 1, 3 both
  int num_base_faces;
  int* base_faces;  // kernel face tags
  int base_body;    // kernel body tag
  // Top, bottom, interior 0, interior 1.
  STYCORNER_CURVE_OPTION_s curve_options[4];
  // Side 0 the blend under trim curve 0, 1 under trim curve 1, 2 under the
  // bottom curve, 3 the base.
  int side_continuity[4];
  int constraint_report[8];
  double dist_tol;   // part units
  double angle_tol;  // degrees
  BSURF_DATA* corner_surface;
  REBUILD_data_s* rebuild_data;
} STYCORNER_data_t;

extern "C" {

// Finds the three vertexes and places the open vertexes. Codes: 0;
// STYCORNER_ERR_base, _vertex_0, _vertex_1, _vertex_2.
BRENFOLD_API int STYCORNER_calculate_vertexes(STYCORNER_data_t* data);
// The vertex of blends a and b into vertex, their base edges found with or
// without the tangency test; 0, or a local code.
BRENFOLD_API int STYCORNER_calculate_vertex(STYCORNER_data_t* data, const STYCORNER_BLEND_s* blend_a,
                                            const STYCORNER_BLEND_s* blend_b, bool tangency,
                                            STYCORNER_VERTEX_s* vertex);
// Distributes the vertexes and open vertexes over the curve records.
BRENFOLD_API void STYCORNER_reorder_inputblends_new(STYCORNER_VERTEX_s* vertexes, STYCORNER_OPEN_VRTX_s* open_vertexes,
                                                    STYCORNER_TRIMCURVE_s* trimcurves,
                                                    STYCORNER_BOTTOMCURVE_s* bottomcurve,
                                                    STYCORNER_TOPCURVE_s* topcurve);
// True when the two default points lie within the modelling distance tolerance.
BRENFOLD_API bool STYCORNER__is_base_intersect(STYCORNER_data_t* data);
// 4 when the open vertexes are at least 1e-6 apart, else 3.
BRENFOLD_API int STYCORNER_get_geom_state_from_frec(STYCORNER_data_t* data);
// Refills vertexes, open vertexes and curve records from the corner face of frec.
BRENFOLD_API void STYCORNER_fill_stycorner_data_from_edit(STYCORNER_data_t* data);
// Moves both open vertexes to their default positions; 0, or -2 with the
// earlier positions kept.
BRENFOLD_API int STYCONRER_set_default_openvertex_position(STYCORNER_data_t* data);
// Moves both open vertexes to the far ends of the blend iso curves through
// their vertexes.
BRENFOLD_API int STYCORNER__update_openvertex_for_nointc(STYCORNER_data_t* data);
// Whether the lines from the (iso or current) open vertex positions to their
// vertexes cross; 0 or the code of the vertex lookup or iso step.
BRENFOLD_API int STYCORNER_is_self_intersect_for_iso(STYCORNER_data_t* data, bool iso_end_0, bool iso_end_1,
                                                     bool* crosses);
// Position and oriented unit tangent (six doubles) of open vertex index.
BRENFOLD_API int STYCORNER__calculate_pos_tan_new(STYCORNER_OPEN_VRTX_s* open_vertexes, int index,
                                                  STYCORNER_VERTEX_s* vertexes, double* pos_tan, bool current);
BRENFOLD_API bool STYCORNER__is_openvertex_right(STYCORNER_data_t* data, double* point, int index);
BRENFOLD_API void STYCORNER_calculate_iso_pos_tan(STYCORNER_ISOCURVE_s* iso, int end, double* pos_tan);
BRENFOLD_API double STYCORNER_get_curve_chord_len(OZ_CURVE_struct_s* curve);
BRENFOLD_API void STYCORNER_get_dynvec_pos_csys(OZ_CURVE_struct_s* curve, double param, double magnitude,
                                                double* pos_vec, bool reverse, double* matrix);
BRENFOLD_API void STYCORNER_get_dynvec_depth_skew_pos_csys(OZ_CURVE_struct_s* curve, double* position,
                                                           double* matrix, double* length);
// New curves the caller frees; null where none can be made.
BRENFOLD_API void STYCORNER_create_tangent_lines_for_topcurve(STYCORNER_TOPCURVE_s* top, OZ_CURVE_struct_s** at_start,
                                                              OZ_CURVE_struct_s** at_end);
BRENFOLD_API void STYCORNER_create_tangent_lines_for_bottomcurve(STYCORNER_BOTTOMCURVE_s* bottom,
                                                                 OZ_CURVE_struct_s** at_start,
                                                                 OZ_CURVE_struct_s** at_end);
// Evaluator curve of an edge entity, or null.
BRENFOLD_API OZ_CURVE_struct_s* STYCORNER_convert_edge_to_curve(unsigned edge);

// Shared with the corner's curve and surface steps.

// Kernel curve and interval of a kernel edge, oriented along it; *reversed
// set when *curve is a reversed copy the caller deletes. 0, or -17.
BRENFOLD_API int STYCORNER_ask_edge_curve(int edge, int* curve, double interval[2], bool* reversed);
// The same for n edges into new arrays (SM_free; the reversed copies the
// caller deletes).
BRENFOLD_API int STYCORNER_ask_edge_curves(int n, const int* edges, int** curves, double** intervals, bool** reversed);
// Evaluator curve of a kernel edge, the tolerance widened tenfold up to five
// times; null when none.
BRENFOLD_API OZ_CURVE_struct_s* STYCORNER_edge_to_curve(int edge, double tolerance);
// Straight curve through two points (six doubles); raises an internal error
// when it cannot be made.
BRENFOLD_API OZ_CURVE_struct_s* STYCORNER_thru_2_pts(const double* points);
BRENFOLD_API OZ_CURVE_struct_s* STYCORNER_point_curve(const double point[3]);
// Kernel body of a face entity: 0 with body 0 for face 0; -9, -8.
BRENFOLD_API int STYCORNER_find_kv_body(int face, int* body);
// Copy of the first vertex off the base corner that has the open vertex's
// face; 0, or -13.
BRENFOLD_API int STYCORNER_find_openvertex_vertex(const STYCORNER_OPEN_VRTX_s* open_vertex,
                                                  const STYCORNER_VERTEX_s* vertexes, STYCORNER_VERTEX_s* vertex);
// Moves the open vertex to its curve's point closest to point; the unit
// tangent there, against the motion from default_point negated. 0, or -2.
BRENFOLD_API int STYCORNER_move_openvertex_to_point(STYCORNER_OPEN_VRTX_s* open_vertex, const double point[3],
                                                    double tangent[3]);

}  // extern "C"
