#pragma once
// The bridge surface: its creation record, checks of its references and
// values before a build, the older construction types and the side of a
// face an edge lies on.

#include "brenfold_export.h"
#include "foundry/types.h"

struct REBUILD_data_s;
struct BSURF_DATA;
struct BCURVE_DATA;
namespace Vorn {
class BRIDGESRF_feature_parms;
class CM_profile;
class EDGE_REFERENCE;
class EXP_expression;
class FACE_REFERENCE;
class FEATURE_RECORD;
}  // namespace Vorn

extern "C" {

// Creation record of a bridge surface, the caller's; faces and edges are
// kernel tags.
typedef struct BRIDGESRF_data_s {
  int mode;  // 1 made for creation, 0 filled from a feature
  Vorn::FEATURE_RECORD* frec;
  int type;  // older construction 1 to 6
  tag_t face[2];
  Vorn::FACE_REFERENCE* face_ref[2];
  tag_t edge[2];
  Vorn::EDGE_REFERENCE* edge_ref[2];
  int edge_sense[2];
  int continuity[2];  // 0 position, 1 tangent, 2 curvature
  tag_t side_face[2];
  Vorn::FACE_REFERENCE* side_face_ref[2];
  tag_t side_edge[2];
  Vorn::EDGE_REFERENCE* side_edge_ref[2];
  int side_continuity[2];
  int side_edge_sense[2];
  int num_faces;  // 2, 3 or 4
  Vorn::CM_profile* side_string[2];
  int num_strings;
  double dist_tol;
  double angle_tol;
  tag_t body;
  double shape_factor[2];
  bool end_to_end[2];
  int offset_to_right[2];
  int flow_direction;
  REBUILD_data_s* refit_data;
  bool old_version;  // true: an algorithm-version-75 feature
  Vorn::EXP_expression* range_exp[4];
  Vorn::EXP_expression* offset_value_exp[2];
  Vorn::EXP_expression* drag_factor_exp[2];
  char idata[6];
} BRIDGESRF_data_s;

BRENFOLD_API void BRIDGESRF_init_data(BRIDGESRF_data_s* d);
// Fills the record from a feature. 0, or 1 for fewer than two faces or
// edges, or a primary face that does not resolve.
BRENFOLD_API int BRIDGESRF_set_data_from_frec(Vorn::FEATURE_RECORD* frec, BRIDGESRF_data_s* d);
// The older construction type of the record's faces and strings. 0 with
// type set, or 1 when none fits or a face does not resolve.
BRENFOLD_API int BRIDGESRF_set_type(BRIDGESRF_data_s* d);
// Which end of the edge (an edge or curve entity, or a kernel edge) lies
// nearer the point's projection onto the face's surface: *sense 1 and end
// the start point and derivative, or -1 and the end point with the negated
// derivative; mid the curve's middle point (part units). Answers 0.
BRENFOLD_API int BRIDGESRF_ask_edge_dir(Vorn::FEATURE_RECORD* frec, tag_t face, tag_t edge_eid, const double point[3],
                                        int* sense, double mid[3], double end[6]);
// The side of the face's parameter box the edge (or, for edge 0, the curve)
// lies on: 1 u low, 2 u high (running along v), 3 v low, 4 v high (running
// along u); *sense_out is sense_in when the edge starts at the low end of its
// direction, else its negative. Answers 0.
BRENFOLD_API int BRIDGESRF_ask_edge_index(tag_t face, tag_t edge, tag_t curve, double tol, int sense_in,
                                          int* sense_out, int* index_out);

enum {
  BRIDGESRF_ERR_bad_face = 670077,   // a face missing or unresolved
  BRIDGESRF_ERR_bad_edge = 670178,   // an edge missing, unresolved or not of its face
  BRIDGESRF_ERR_bad_value = 800000,  // an offset, range or drag value out of range
  BRIDGESRF_ERR_bad_range = 800004,  // a range that ends before it starts
};

// The edge resolves and is an edge of the face the reference resolves to.
BRENFOLD_API int BRIDGESRF_validate_face_edge_references(Vorn::FACE_REFERENCE* fref, Vorn::EDGE_REFERENCE* eref);
// Every edge of the parameters on its face (from algorithm version 90).
BRENFOLD_API int BRIDGESRF_validate_references(Vorn::BRIDGESRF_feature_parms* parms);
// range: start and end of each side, in percent.
BRENFOLD_API int BRIDGESRF_validate_edge_range(const double range[4]);
// Offsets and drag factors not negative, ranges in [0, 100] (from version 90).
BRENFOLD_API int BRIDGESRF_validate_values(Vorn::BRIDGESRF_feature_parms* parms);

// Creates, builds and adds a bridge feature from the record (version 75
// when old_version, else 90); *rc 0, or the code of the failed step, the
// part then rolled back to where it was (no record left). On success
// frec and body (the sheet's entity) are set.
BRENFOLD_API void BRIDGESRF_create_frec(BRIDGESRF_data_s* d, int* rc);
// BRIDGESRF_create_frec for programs: always a version-75 feature; every
// raised error ends as 671124.
BRENFOLD_API void BRIDGESRF_pi_method(BRIDGESRF_data_s* d, int* rc);
// Registers the bridge surface's methods with the feature core.
BRENFOLD_API void BRIDGESRF_init_method(void);
// Gives a feature stored with boundary indices instead of edges its edge
// references and continuities. 0, or 671189 for a face of a later feature.
BRENFOLD_API int BRIDGESRF_update_convert(Vorn::FEATURE_RECORD* frec, int release);

// --- section curves inside the primary faces (kernel faces and edges)
// The edge lies on a boundary of its face's surface: side 1 u min, 2 u max,
// 3 v min, 4 v max.
BRENFOLD_API bool BRIDGESRF_IsIsoEdgeAvailable(tag_t edge, int* iso_side);
// The iso curve at the normalised parameter t from the side's boundary
// (sides 2 and 4 reversed). 0 with a new B-curve (ev0952), or 1 for no
// surface or a degenerate curve.
BRENFOLD_API int BRIDGESRF_ExtractIsoCurveFromBS(const BSURF_DATA* surface, int iso_side, double t,
                                                 BCURVE_DATA** curve);
// The iso section curve (a curve entity), or *curve 0.
BRENFOLD_API void BRIDGESRF_CreateIsoOffsetCurve(tag_t face, tag_t edge, int version, double t, tag_t* curve);
// The section curve of one side: the iso curve at offset (normalised) on an
// iso edge, else the edge offset by offset (kernel units) inside the face.
// *curve a new curve entity, or 0 with *rc 674974 (or the offset engine's
// code); the kernel holds nothing else afterwards.
BRENFOLD_API void BRIDGESRF_create_OCF(tag_t face, tag_t edge, double offset, int side, int version, tag_t* curve,
                                       int* rc);
// The path across the face in the plane normal to the curve (or, for curve
// 0, to a section curve close to the edge) at its middle, running away from
// it; a new curve entity, or 0.
BRENFOLD_API tag_t BRIDGESRF_CreateOffsetHandlePath(int side, tag_t curve, tag_t edge, tag_t face);
}
