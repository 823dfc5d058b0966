#pragma once
// The snip surface command's data record, its boundary curve and the check
// of the region the boundary cuts out of the face's B-surface; the pole
// display records that the snipped result takes over from the face.

#include "foundry/types.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

namespace Vorn {
class CM_profile;
}

extern "C" {

typedef struct SNIPSRF_data_t {
  tag_t face;                  // the face entity being snipped
  BSURF_DATA* bsurf;           // the face's B-surface data (part units), the caller's
  Vorn::CM_profile* boundary;  // boundary selection, or null
  OZ_CURVE_struct_s* curve;    // boundary curve, or null
  int region[2];               // written by the region check: 1 where the region is cut in u, in v
  double range[4];             // the region's parameter box {u0, u1, v0, v1}
  double tolerance;            // distance tolerance of the boundary conversion (part units)
  void* modify;                // handed on to the modify-surface record
} SNIPSRF_data_t;

enum SNIPSRF_error_e {
  SNIPSRF_ERR_no_surface = 1,   // no data or no B-surface
  SNIPSRF_ERR_no_boundary = 2,  // neither a boundary curve nor a selection that gives one
};

// The snip curve: a new curve record (evcrvf) of the data's boundary curve,
// or of its boundary selection joined within the data's tolerance when it
// has no curve; *n and *tags (an SM_ array the caller frees) the selection's
// curves, 0 and null without a selection. Codes: 0; SNIPSRF_ERR_no_surface;
// SNIPSRF_ERR_no_boundary (outputs 0 and null).
int SNIPSRF_create_snip_cv(SNIPSRF_data_t* data, int* n, tag_t** tags, OZ_CURVE_struct_s** curve);

// The region the curve bounds on the surface: the parameter box of the
// curve's feet on the surface (sampled), within the surface's box, written
// to range; *cut_u and *cut_v 1 when the region is narrower than the
// surface in that direction. *check: 0 a region; 1 no curve or surface, or
// a foot not found; 2 a region without width in u or v (not above
// tolerance times the surface's range); 3 the whole surface. Returns
// *check.
int SNIPSRF_check_snip_cv(const OZ_CURVE_struct_s* curve, const BSURF_DATA* bsurf, double range[4], double tolerance,
                          int* cut_u, int* cut_v, int* check);

// Pole display settings of a face or body entity: poles and their polygon
// shown. Held by the entity (a logged write, saved with the part); an
// entity never given settings reads zeros.
typedef struct SURF_POLE_BSSAPRecord {
  int show_poles;
  int show_polygon;
} SURF_POLE_BSSAPRecord;

// Codes: 0; 1 for a tag that names no entity or a null record (record
// untouched).
int SURF_POLE_read_BSSAPRecord(tag_t entity, SURF_POLE_BSSAPRecord* record);
int SURF_POLE_write_BSSAPRecord(tag_t entity, const SURF_POLE_BSSAPRecord* record);

}  // extern "C"
