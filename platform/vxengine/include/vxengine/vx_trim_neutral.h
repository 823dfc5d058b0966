#pragma once
// Trimming the neutral sheets of a thin solid's walls against the solid and
// against each other. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

// One wall's sheet: the faces of its two sides and the sheet; a fixed
// sheet is only checked for its facing.
typedef struct VX_neutral_sheet_s {
  int n_faces_1;
  int* faces_1;
  int n_faces_2;
  int* faces_2;
  int sheet;
  logical fixed;
} VX_neutral_sheet_s;

enum {
  VX_neutral_sheet_trimmed_c = 3800,   // the sheet lies inside the solid and its side 1
  VX_neutral_sheet_reversed_c = 3801,  // the sheet faces away from its side 1
  VX_neutral_sheet_all_c = 24371,
  VX_neutral_sheet_one_c = 24370,
  VX_neutral_sheet_extend_c = 24500,   // first call: extend and trim each sheet
  VX_neutral_sheet_connect_c = 24501,  // second call: cut neighbours at their junctions
  VX_neutral_sheet_junction_c = 5006,  // original class of a junction edge's tracking
};

typedef struct VX_BODY_trim_neutral_sheets_2_o_s {
  int o_t_version;  // 4
  int sheets;       // 24371 all, 24370 one
  int call;         // 24500 or 24501
  int connection;   // 24540, or 24542 with advanced connections (accepted)
  logical advanced;
} VX_BODY_trim_neutral_sheets_2_o_s;
#define VX_BODY_trim_neutral_sheets_2_o_m { 4, 24371, 24500, 24540, false }

// Per sheet: the neighbours it was cut at (value the neighbour's index, A
// the sheet's junction edges, B none); arrays freed with VX_MEMORY_free.
typedef struct VX_trim_junction_s {
  int value;
  int n_a;
  int* a;
  int n_b;
  int* b;
} VX_trim_junction_s;
typedef struct VX_trim_sheet_result_s {
  int n_junctions;
  VX_trim_junction_s* junctions;
} VX_trim_sheet_result_s;

// Trims the sheets of the solid's walls in place (out_sheets[i] the sheet).
// A sheet facing away from its side 1 gets 3801 and is left alone. The first
// call extends each sheet that is not fixed and keeps the part inside the
// solid over its side 1 (3800). The second cuts each such sheet, extended
// inside the solid, at its neighbours' extended sheets and keeps the pieces
// towards its own wall: the junction edges are listed in the results and,
// per edge, a tracking record (class 5006). Planar, cylindrical and
// B-spline sheets and sides are trimmed; a sheet of another kind, or one
// the trim cannot make, keeps status 0 and its shape.
int VX_BODY_trim_neutral_sheets_2(int solid, int n, VX_neutral_sheet_s* sheets, double tolerance,
                                  const VX_BODY_trim_neutral_sheets_2_o_s* options, int* out_sheets, int* statuses,
                                  VX_trim_sheet_result_s* results, VX_TOPOL_track_r_s* tracking);

// The first generation: facings of every sheet, then the sheets that are
// not fixed trimmed and connected in one call.
int VX_BODY_trim_neutral_sheets(int solid, int n, VX_neutral_sheet_s* sheets, double tolerance, int* out_sheets,
                                int* statuses, VX_trim_sheet_result_s* results);

}  // extern "C"
