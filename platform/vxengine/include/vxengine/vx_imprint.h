#pragma once
// Tracked imprints and kernel reports. Same conventions as vx.h.
//
// A tracked imprint splits faces in place (tags kept as VX_BODY_imprint_body
// keeps them) and says where each new edge came from. The kernel report
// "QVR/TYRP00" then lists, in one item of kind VX_REPORT_item_touching_c,
// the new edges along which the two inputs touch instead of crossing (their
// normals parallel at the edge's middle): an imprint replaces what the
// report held before.

#include "vxengine/vx_types.h"

extern "C" {

enum {
  VX_ERROR_imprint_failed = 1018,        // the section could not be imprinted
  VX_REPORT_item_touching_c = 23903,     // report item: edges of a touching section
  VX_IMPRINT_complete_edges_c = 24830,   // section edges whole (24831: as the splitter leaves them; accepted)
};

// Name of the report the tracked imprints fill.
#define VX_REPORT_imprint_name "QVR/TYRP00"

typedef struct VX_BODY_imprint_plane_o_s {
  int o_t_version;          // 1
  logical have_tolerance;   // the tolerance below is given
  double tolerance;         // kernel units; the kernel's own precision when not given
  int edge_option;          // VX_IMPRINT_complete_edges_c
} VX_BODY_imprint_plane_o_s;
#define VX_BODY_imprint_plane_o_m { 1, false, 0.0, VX_IMPRINT_complete_edges_c }

typedef struct VX_FACE_imprint_faces_o_s {
  int o_t_version;          // 2
  logical imprint_faces_1;  // split the faces of set 1 (the result's target edges)
  logical imprint_faces_2;  // split the faces of set 2 (the result's tool edges)
  logical keep_sliver_faces;  // accepted
  const void* reserved;
  int face_option_1;        // 22780, 22790, 22780, 22790 as the callers pass them; accepted
  int face_option_2;
  int face_option_3;
  int face_option_4;
  int edge_option;          // VX_IMPRINT_complete_edges_c (24831 accepted)
} VX_FACE_imprint_faces_o_s;
#define VX_FACE_imprint_faces_o_m { 2, true, true, false, nullptr, 22780, 22790, 22780, 22790, VX_IMPRINT_complete_edges_c }

// One report item: a kind and the entities it lists.
typedef struct VX_REPORT_item_s {
  int kind;
  int n_entities;
  int* entities;
} VX_REPORT_item_s;

typedef struct VX_REPORT_r_s {
  int n_items;
  VX_REPORT_item_s* items;
} VX_REPORT_r_s;

// Imprints the plane surface's section on the body in place. Tracking, when
// asked, in section order: per section edge one record of type create, the
// face of the body it lies on then the plane as originals, the edge's
// pieces on the body as products; then per face split one record of type
// split, the face as original and its pieces as products. The report lists
// the edges where the plane touches a face. VX_ERROR_no_intersection when
// the plane misses the body (nothing changed); VX_ERROR_wrong_class for a
// surface that is no plane.
int VX_BODY_imprint_plane_2(int body, int plane, const VX_BODY_imprint_plane_o_s* options,
                            VX_TOPOL_track_r_s* tracking);

// Imprints the section of two face sets on their bodies. The result lists
// the new edges on the body of faces 1 (target), in section order, and when
// both sets are imprinted, the same number of edges on the body of faces 2
// (tool): the k-th of each list are the two sides of one section piece (a
// tool edge may stand for several target edges). Tracking, when asked, holds one record of type create per
// target edge in the same order: originals the entity of set 1 the edge lies
// on (the face, or an edge of it the section runs along), then the same of
// set 2; the product the edge. No section: empty result, code 0. Faces of
// one set on two bodies give VX_ERROR_not_connected, both sets on one body
// VX_ERROR_target_is_tool.
int VX_FACE_imprint_faces_2(int n_faces_1, const int* faces_1, int n_faces_2, const int* faces_2,
                            const VX_FACE_imprint_faces_o_s* options, VX_imprint_r_s* result,
                            VX_TOPOL_track_r_s* tracking);

// Reports: a report is found by name (made empty on first use), read and
// cleared. Handles stay valid for the session.
int VX_REPORT_find(const char* name, int* report);
int VX_REPORT_ask(int report, VX_REPORT_r_s* items);
int VX_REPORT_clear(int report);
void VX_REPORT_r_f(VX_REPORT_r_s* items);

}  // extern "C"
