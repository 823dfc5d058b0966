#pragma once
// Curves projected onto bodies and faces and imprinted there. Same
// conventions as vx.h: kernel units, the call is atomic (a failure leaves
// every entity as it was), arrays are the caller's to free.
//
// A projection that meets nothing is no failure: no edge comes back, code 0.

#include "vxengine/vx_types.h"

extern "C" {

// Options of VX_FACE_imprint_cus_vec. The option codes are accepted as the
// callers pass them; both_ways also keeps what lies behind the curve.
typedef struct VX_FACE_imprint_cus_vec_o_s {
  int o_t_version;      // 5
  int face_option;      // 22814
  int curve_option;     // 23002
  int edge_option;      // 22780
  logical keep_curves;  // false
  logical imprint;      // true: split the faces
  logical both_ways;    // false: only along the direction
  int track_option;     // 24580
} VX_FACE_imprint_cus_vec_o_s;
#define VX_FACE_imprint_cus_vec_o_m { 5, 22814, 23002, 22780, false, true, false, 24580 }

// Options of VX_FACE_imprint_cus_normal; the option codes are accepted as
// the callers pass them.
typedef struct VX_FACE_imprint_cus_normal_o_s {
  int o_t_version;      // 6
  int edge_option;      // 22780
  int face_option;      // 23330
  int join_option;      // 23430
  double tolerance;     // 0: the call's tolerance
  logical keep_curves;  // false
  int track_option;     // 23153
} VX_FACE_imprint_cus_normal_o_s;
#define VX_FACE_imprint_cus_normal_o_m { 6, 22780, 23330, 23430, 0.0, false, 23153 }

// The curves projected onto the body along its face normals (each curve
// point to its foot on a face) and imprinted; the new edges in curve order.
// tolerance: kernel units, the kernel's precision when not above it.
int VX_BODY_imprint_curves_normal(int body, int n_curves, const int* curves, double tolerance, int* n_new_edges,
                                  int** new_edges);

// The curves projected onto the body along the direction (need not be
// unit), ahead of each curve only, and imprinted; the new edges in order.
int VX_BODY_imprint_curves_vector(int body, int n_curves, const int* curves, double tolerance,
                                  const VX_VECTOR_s* direction, int* n_new_edges, int** new_edges);

// The curves, each over its interval (the whole curve when intervals is
// null), projected along the direction onto the faces (of one body) and
// imprinted on them. Tracking: one record of type create per piece of
// projection, originals the face it lies on and the curve, products its
// edges in the body. A straight curve along the direction projects to
// nothing.
int VX_FACE_imprint_cus_vec(int n_faces, const int* faces, int n_curves, const int* curves,
                            const VX_INTERVAL_s* intervals, double tolerance, const VX_VECTOR_s* direction,
                            const VX_FACE_imprint_cus_vec_o_s* options, VX_TOPOL_track_r_s* tracking);

// The curves, each over its interval (the whole curve when intervals is
// null), projected onto the faces (of one body) along their normals and
// imprinted on them; the body's other faces are not touched. Tracking: one
// record of type create per curve that left edges, originals the face the
// first piece lies on and the curve, products the new edges in curve order.
// A curve that projects to nothing leaves no record.
int VX_FACE_imprint_cus_normal(int n_faces, const int* faces, int n_curves, const int* curves,
                               const VX_INTERVAL_s* intervals, double tolerance,
                               const VX_FACE_imprint_cus_normal_o_s* options, VX_TOPOL_track_r_s* tracking);

}  // extern "C"
