#pragma once
// The skin engines: swept, lofted (through curves, ruled) and curve-mesh
// bodies from strings of curves, their input and output records, the
// engines' error report, tolerant edges, face extraction and the stable
// labels of the edges of an engine's body.
//
// Strings are PROFILE_CURVES records (reckon/law_fit.h) of curve entities,
// edges or kernel curves in part units; bodies are kernel bodies made
// through the kernel (vxengine), so they follow its marks. Engines answer
// their status through an out-argument: 0 success; 4 the geometry could not
// be built; 5 a string has no curve or a curve cannot be read; 8 the inputs
// do not fit the engine (too few strings, a point in the middle); 9 a kernel
// call failed (its code is in the error report). A failed engine leaves no
// body and no entity behind. Engines never label faces: the caller labels
// the faces the output record lists.

#include <cstddef>

#include "foundry/types.h"
#include "reckon/law_fit.h"

namespace Vorn {
class FACE_REFERENCE;
}

struct REBUILD_data_s;

extern "C" {

// Input of k43skin and k43smp_swp: 248 bytes.
typedef struct SKIN_IN {
  int num_guides;                // 0
  PROFILE_CURVES* guides;        // 8
  int num_sections;              // 16
  PROFILE_CURVES* sections;      // 24
  int alignment;                 // 32
  int num_align_points;          // 36
  int fit;                       // 40
  int blend;                     // 44
  PROFILE_CURVES* spine;         // 48
  int orientation;               // 56
  PROFILE_CURVES* orient_string; // 64
  int orient_face;               // 72
  double orient_vector[3];       // 80
  int scaling;                   // 104
  PROFILE_CURVES* scale_string;  // 112
  char reserved1[8];             // 120
  int scale_option;              // 128
  double scale_values[3];        // 136
  double tolerances[3];          // 160
  double engine_setting;         // 184
  int closed;                    // 192: 1 closed sections, 2 closed guides
  int new_labelling;             // 196
  int simplified;                // 200
  int algorithm_version;         // 204
  int laws[2];                   // 208
  char reserved2[8];             // 216
  int orient_sheet;              // 224
  REBUILD_data_s* rebuild;       // 232
  int orient_direction;          // 240
} SKIN_IN;

// Input of k43loft: 200 bytes.
typedef struct LOFT {
  int num_sections;              // 0
  PROFILE_CURVES* sections;      // 8: num_sections + 2 entries (extra section, terminator)
  char reserved1[8];             // 16
  int point_sections;            // 24: 1 first, 2 last
  int alignment;                 // 28
  int num_align_points;          // 32
  double values[6];              // 40
  PROFILE_CURVES* spine;         // 88
  char reserved2[8];             // 96
  int option1;                   // 104
  int fit;                       // 108: 1 ruled faces between sections, else smooth
  int option3;                   // 112
  int option4;                   // 116
  double tolerances[3];          // 120
  double distance_tolerance;     // 144
  int closed;                    // 152: non-zero asks a solid of closed sections
  int new_labelling;             // 156
  int simplified;                // 160
  int alignment7;                // 164
  int algorithm_version;         // 168
  char reserved3[8];             // 172
  int reserved4;                 // 180
  int extra_section;             // 184
  REBUILD_data_s* rebuild;       // 192
} LOFT;

// Input of k43cvmesh: 160 bytes.
typedef struct CVMESH {
  int num_primaries;             // 0
  PROFILE_CURVES* primaries;     // 8: num_primaries + 2 entries
  char reserved1[8];             // 16
  int num_crosses;               // 24
  PROFILE_CURVES* crosses;       // 32: num_crosses + 2 entries
  char reserved2[8];             // 40
  REBUILD_data_s* rebuild;       // 48
  int point_strings;             // 56
  PROFILE_CURVES* spine;         // 64
  char reserved3[8];             // 72
  int option1;                   // 80
  double tolerances[3];          // 88
  double distance_tolerance;     // 112
  int solid;                     // 120
  int new_labelling;             // 124
  int simplified;                // 128
  int option2;                   // 132
  int algorithm_version;         // 136
  char reserved4[8];             // 140
  int reserved5;                 // 148
  int extra_strings;             // 152
} CVMESH;

// Output of k43skin, k43loft and k43cvmesh: 88 bytes. The caller sets the
// owner; the engine fills the rest. The face list (offsets 16 and 24, the
// lateral faces row by row) and the row counts are SM_alloc'd and freed by
// SKIN_OUT_free, which leaves the body to the caller.
typedef struct SKIN_OUT {
  int* row_counts;               // 0
  int num_rows;                  // 8
  int* faces;                    // 16
  int num_faces;                 // 24
  char reserved1[12];            // 28
  int caps;                      // 40
  int start_cap;                 // 44
  int end_cap;                   // 48
  char reserved2[8];             // 52
  int body;                      // 60
  char reserved3[16];            // 64
  void* owner;                   // 80: the feature record, null for previews
} SKIN_OUT;
static_assert(offsetof(SKIN_OUT, caps) == 40 && offsetof(SKIN_OUT, body) == 60 && offsetof(SKIN_OUT, owner) == 80 &&
                  sizeof(SKIN_OUT) == 88,
              "layout of the skin engines' output record");

void SKIN_OUT_free(SKIN_OUT* output);

// The engines. Each answers its status in *status. k43skin sweeps along one
// guide by the kernel's sweep, the sections normal to the spine when there
// is one, turned by the orientation method (1 the face's normal, the
// orientation sheet when set, else the face of orient_face's reference; 2
// and 7 the binormal along orient_vector; 3 toward orient_string; 4 fixed;
// 5 toward the point orient_vector; 6 by the angles in degrees of the law
// laws[0]; any other the Frenet frame) and scaled by the scaling method (1
// scale_values[0]; 2 from scale_values[0] to [1], cubic with option 2,
// else linear; 3 the distance to scale_string; 4 the distance to the point
// scale_values; 5 and 6 the section's area or length given by the law
// laws[1] in part units); a missing reference or law is status 8, a frame
// that cannot be set up status 4. One section along two or three guides is
// moved with every guide (k43skin_surf, skin_split_sweep.h) into a sheet of
// one face that passes through each guide (status 4 for several sections or
// a solid along several guides).
void k43skin(SKIN_IN* input, SKIN_OUT* output, int* status);
void k43loft(LOFT* input, SKIN_OUT* output, int* status);
void k43cvmesh(CVMESH* input, SKIN_OUT* output, int* status);
// Through curves with the first and the last section held to constraint
// sheets: continuities[e] (e = 0 first, 1 last; 0 none, 1 tangency, 2
// curvature) to sheets[e], a sheet body or a face of any body (which the
// section lies on as the face lies in its body), the cross tangent
// factors[e] mean span lengths long (1 when null or not positive). The
// first two slots of sheets and continuities are read (sheets may be null
// when neither asks a continuity); count is accepted. The cross tangent
// lies in the sheet's tangent plane along the line the direction gives: 0
// none (the loft's own way toward the next section), 1 isoparametric (the
// sheet's parameter line crossing the section), 2 or any other value normal
// to the section. Status as the other engines, and 23 for
// a constrained section that does not lie on its sheet (or, for
// k43tcurve_top, a face reference without a face). The sheets stay the
// caller's. k43tcurve_top takes each constrained end's face reference and
// makes a sheet of its face for the engine's time.
void k43tcurve_top2(LOFT* input, const int* sheets, const int* continuities, int direction, const double* factors,
                    int count, SKIN_OUT* output, int* status);
void k43tcurve_top(LOFT* input, Vorn::FACE_REFERENCE** faces, const int* continuities, const double* factors,
                   SKIN_OUT* output, int* status);
// The curve mesh with its boundary strings (slots: first and last primary,
// first and last cross) held to sheets with continuity 0 (free), 1 (tangent)
// or 2 (curvature): the pole rows next to a constrained boundary are fitted
// so that the cross tangent lies in the sheet's tangent plane along it (its
// length kept; one along the sheet's normal turns across the boundary, away
// from the sheet) and, for curvature, the normal curvature across it is the
// sheet's; the boundary strings keep their place, the strings across a
// constrained boundary are left only where they already meet the sheet so.
// Statuses as k43cvmesh, and 23 for a constrained boundary off its sheet, 4
// for a rational mesh surface, 8 for a continuity outside 0..2 or a constrained slot without a sheet
// (count accepted). The sheets stay the caller's. k43cvmesh_top takes face
// references and makes a sheet of each constrained slot's face for the
// engine's time.
void k43cvmesh_top2(CVMESH* input, const int* sheets, const int* continuities, int direction, int count,
                    SKIN_OUT* output, int* status);
void k43cvmesh_top(CVMESH* input, Vorn::FACE_REFERENCE** faces, const int* continuities, SKIN_OUT* output,
                   int* status);
// One section along one guide (fixed orientation, constant scale); out1 the
// body, out2 its face count, out3 a new array (SM_alloc'd, caller frees) of
// out2 pointers to one-int face tags, out4 a new array of the out2 face
// tags. option1 asks a solid of a closed section; with option2 the section
// must be one arc of the given radius (a tube).
void k43smp_swp(SKIN_IN* input, bool option1, bool option2, int version, double radius, const double tolerances[4],
                int* out1, int* out2, int*** out3, int** out4, int* status);
// Break parameters of the engines' next surfaces in direction 0 (u) or 1
// (v): where a surface is to be split into faces (n values, copied; n 0
// clears). The engines here make one face per surface and split none; the
// values are kept for skin_ask_break_pars.
void skin_set_break_pars(int direction, int n, const double* values);
int skin_ask_break_pars(int direction, const double** values);
// Whether the last one-section sweep with blend method 3 was built at the
// middle of its guide: never here (0).
int k43skin_single_at_mid_status(void);

// The engines' error report: a per-operation log, opened (cleared) by
// k43_error_init; entries are (kind, values).
void k43_error_init(void);
void k43_error_write_int_array(int kind, int n, const int* values);
void k43_error_write_ifail(int kernel_failure);
// Logs every entry of the report as a warning of the record.
void k43_error_log_warning_to_frec(void* record, int flag, bool unused);
// For tests: the entries written since the last init, each kind then values.
int k43_error_ask_count(void);
void k43_error_ask_entry(int i, int* kind, int* n, const int** values);

// Whether the edge's gap exceeds the tolerance (kernel units): true with the
// gap in *edge_tolerance when the edge's own tolerance is above it.
bool KNIT_is_a_tolerant_edge(int edge, double tolerance, double* edge_tolerance);

// Stable edge labels of an engine's body: every edge of the body gets the
// label (owner, 1 + its position in the body's edge order) unless it has
// one. *code 0, or 1 for a body the kernel does not know.
void SKIN_label_tcurve_edges(LOFT* input, int body, double tolerance, int* code);
void SKIN_label_cvmesh_edges(CVMESH* input, int body, double tolerance, int* code);
void SKIN_label_swept_edges(SKIN_IN* input, int body, double tolerance, int* code);
void SKIN_label_swept_edges_2(SKIN_IN* input, int body, double tolerance, int* code);
// Edge labels of a bounded-plane sheet from its boundary curves: each edge
// gets 1 + the position of the curve it runs along (the curve whose end
// points are the edge's within the tolerance, part units) unless it has a
// label. *status 0, or 1 when the body is unknown, a curve has no ends or an
// edge runs along none of the curves (edges before it keep their labels).
// The parameters of the _01 form are accepted as callers pass them.
void SKIN_label_bplane_edges(int n_curves, const tag_t* curves, int body, double tolerance, int* status);
void SKIN_label_bplane_edges_01(const void* parms, int n_curves, const tag_t* curves, int body, double tolerance,
                                int* status);
// Edge labels from curves over ranges (ranges[2i], ranges[2i + 1] the
// parameters of curve i's ends): each edge whose end points are a curve's
// within the tolerance (part units) gets 1 + the curve's position, the
// other edges n + 1, n + 2, ... in the body's order, each unless it has a
// label. *rc 0; -1 (a warning) when an edge runs along none of a curve's
// ends; 1 for a body the kernel does not know, a null argument or a curve
// that does not evaluate.
void SKIN_label_edges(int n_curves, OZ_CURVE_struct_s* const* curves, const double* ranges, int body,
                      double tolerance, int* rc);
// The label of an edge set by the labellers: 0 when it has none.
int SKIN_ask_edge_label(int edge);

}  // extern "C"
