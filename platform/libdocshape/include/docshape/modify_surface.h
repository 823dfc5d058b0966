#pragma once
// Kernel bodies of B-surface data, the modify-surface record and the snip
// surface feature it makes or edits, and plain body features of a surface.

#include "featureapp/snip_surface.h"
#include "featurebase/feature_parms.h"
#include "featurebase/feature_record.h"
#include "reckon/surface.h"
#include "vxengine/vx_types.h"

namespace Vorn {

extern int MODIFYSRF_parmsClassId;

// Parameters of a snip surface feature: the face reference of the snipped
// face (a two-way reference) and the parameter box {u0, u1, v0, v1} of the
// region kept; the feature's sheet is the face's surface over the box.
class MODIFYSRF_parms : public FEATURE_PARMS {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::MODIFYSRF_parms"; }
  static OM::AttributeId kindAttId, faceAttId, u0AttId, u1AttId, v0AttId, v1AttId;

  int kind;
  tag_t face;
  double u0, u1, v0, v1;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(MODIFYSRF_parms); }

 protected:
  MODIFYSRF_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// The modify-surface record. The snip data stays the caller's; the surface
// made by MODIFYSRF_create_bsrf belongs to the record.
typedef struct MODIFYSRF_data_t {
  int kind;               // 5 snip
  int output_type;        // creation: 1 a new body, 0 the face replaced in its body
  void* taken;            // the pointer taken over from the snip data
  int body;               // kernel body of the face
  int face;               // kernel face
  SNIPSRF_data_t* snip;   // the snip data
  BSURF_DATA* surface;    // the result surface, freed with the record
} MODIFYSRF_data_t;

enum MODIFYSRF_error_e {
  MODIFYSRF_ERR_bad_data = 1,   // no record, a kind other than 5, no snip data, face or B-surface
  MODIFYSRF_ERR_region = 2,     // the snip boundary gives no region (its code in the snip data's terms)
  MODIFYSRF_ERR_no_fref = 3,    // the face has no face reference
  MODIFYSRF_ERR_not_snip = 4,   // a record that is no snip surface feature
  MODIFYSRF_ERR_no_surface = 5, // no surface or sheet could be made
};

// Flag 0: a new zeroed record at *data; otherwise the record at *data, its
// result surface included, is freed and *data cleared (null ignored).
// Returns 0, or MODIFYSRF_ERR_bad_data without data.
int MODIFYSRF_init_api_data(int flag, int reserved, MODIFYSRF_data_t** data);
// The snipped surface: the snip data's B-surface over its region (the
// region is computed from the boundary when the data's range is empty).
// *surface belongs to the record. Codes: 0; MODIFYSRF_ERR_bad_data; the
// codes of SNIPSRF_create_snip_cv; MODIFYSRF_ERR_region;
// MODIFYSRF_ERR_no_surface.
int MODIFYSRF_create_bsrf(MODIFYSRF_data_t* data, BSURF_DATA** surface);
// Puts the surface under the kernel face: the face keeps its edges, which
// must lie on the new surface (the kernel refuses otherwise); the face's
// laminar edges go to the kernel, which bounds a face all of whose edges are
// laminar (a sheet face on its own) by the new surface when its edges leave
// it. *error 0, MODIFYSRF_ERR_bad_data, MODIFYSRF_ERR_no_surface or the
// kernel's code; nothing changes on failure. Returns *error.
int MODIFYSRF_replace_face(int face, const BSURF_DATA* surface, int* error);
// A snip surface feature (type "SNIP_SURFACE") of the record's face and
// region in the work part, added as a body of its own; *record the new
// feature. *result 0 or the code (MODIFYSRF_create_bsrf's, MODIFYSRF_ERR_no_fref,
// the feature core's); on failure records made stay for the caller's mark.
int MODIFYSRF_create_frec(MODIFYSRF_data_t* data, Vorn::FEATURE_RECORD** record, int* result);
// Gives the snip feature the record's face and region and logs it for
// update; flag is accepted as callers pass it. *result 0,
// MODIFYSRF_ERR_not_snip, or MODIFYSRF_create_bsrf's region codes.
int MODIFYSRF_set_parms(Vorn::FEATURE_RECORD* record, MODIFYSRF_data_t* data, int flag, int* result);
// A plain body feature ("UNPARAMETERIZED_FEATURE") whose body is a sheet
// of the surface, added as a body of its own; *body its solid entity.
// *error 0, MODIFYSRF_ERR_no_surface or the feature core's code (*body 0).
// Returns *error.
int j_create_brep_frec(const BSURF_DATA* surface, tag_t* body, int* error);

// A new kernel sheet body of the data over its parameter box. sheet_kind 1
// asks for a sheet (the only kind made here); flag is accepted as callers
// pass it. Returns the body, or 0 when the data makes no surface.
int MODIFYSRF_mk_body_for_bs(const BSURF_DATA* bs, int sheet_kind, int flag);

// Adjusts the options of a surface replacement under a kernel face for the
// face's laminar edges (edges of one face only, in a sheet): they are listed
// in the record (laminar_edges, an SM_ array the caller frees with SM_free)
// so that the replacement keeps them. Nothing changes for a face without
// laminar edges or a null record.
void MODIFYSRF_process_laminar_edges(int face, VX_FACE_replace_surfs_o_s* options);

}  // extern "C"
