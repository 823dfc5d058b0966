#pragma once
// Styled blend trimming and sewing: the wall sheets, the bodies behind the
// walls, and the blend surface trimmed and attached into its walls through
// the kernel's face blend, with its fault report and debug dump.

#include <cstdint>

#include "brenfold_export.h"
#include "surfaces/styled/blend/stybld_data.h"

namespace Vorn {
class FACE_REFERENCE;
class FEATURE_RECORD;
}

enum STYBLD_trim_error_e {
  STYBLD_ERR_trim_not_supported = 1395140,
  STYBLD_ERR_blend_failed = 1395146,
  STYBLD_ERR_walls_not_trimmed = 1395166,
};

extern "C" {

// The sheet of one wall sewn from its faces (from the feature parameters'
// face references when from_parameters, else from the record's faces): 0,
// 1395097 / 1395101 without faces, 1395099 / 1395103 when a face has no
// kernel face or the sewing fails. A datum-plane wall 2 becomes a plane.
BRENFOLD_API int STYBLD__make_sewed_sheet(STYBLD_data_s* data, int wall, bool from_parameters);
// Wall 1, then wall 2 when wall 1 succeeded, both from the parameters.
BRENFOLD_API int STYBLD__make_wall_sheets(STYBLD_data_s* data);
// The distinct bodies of a wall's faces in first-seen order (SM_free), none
// for a datum-plane wall 2.
BRENFOLD_API void STYBLD_distinct_wall_sheet_body(STYBLD_data_s* data, int wall, int** bodies, int* count);
// Trims the wall bodies along the tangent-holding curves on the side away
// from the blend (copies of them with copy): the trimmed bodies and their
// number per wall in bodies and counts (SM_free). 0, or 1395166 when the
// walls share a body or a trim fails (nothing returned, copies deleted).
BRENFOLD_API int STYBLD_trim(STYBLD_data_s* data, bool copy, int* bodies[2], int counts[2]);
// Trims the adjacent blends at their transitions (copies with copy),
// keeping the part away from this blend: the bodies per end (the body
// itself when its transition leaves it whole, 0 without adjacent blend).
// 0, or 1 when a trim fails (a copy made is deleted).
BRENFOLD_API int STYBLD_trim_adj_blends(STYBLD_data_s* data, bool copy, int bodies[2]);
// Before the blend trims or joins: the root features of the bodies behind
// the walls and the adjacent blends keep their bodies as they are
// (FREC_save_pristine_body, once per body: a later changer keeps the first
// one). The feature core's update restores such a body before its
// changers rebuild, and when the blend leaves the body (moved to another
// or deleted) the root's rebuild gives the body back without it.
BRENFOLD_API void STYBLD__save_pristine_walls(STYBLD_data_s* data);
// The same for the bodies behind one face reference.
BRENFOLD_API void STYBLD_save_p_body_of_fref(Vorn::FACE_REFERENCE* fref);
// Prints the name of a face blend fault under the "Styled Blend" flag.
BRENFOLD_API void STYBLD__report_blend_fault(int fault);
// Trims the blend surface to the walls and attaches it (trim option 0):
// *result the body made, *face the blend face. 0; 1395097 / 1395101 when a
// wall has no face; 1395140 for another trim option; 1395146 when the face
// blend fails, reports a fault or makes no blend face. On failure the walls
// are as they were.
BRENFOLD_API int STYBLD__trim_n_attach(STYBLD_data_s* data, uint32_t surface, uint32_t* result, int* face);

// The trims an update runs in place: the features behind the wall faces,
// or behind the adjacent blends' faces, are registered as modified by the
// blend (those it no longer modifies unregistered when update_mode is 1),
// then STYBLD_trim or STYBLD_trim_adj_blends runs without copies. The
// walls: 0 or 1395166 (also without a feature record). The adjacent
// blends: 0 (also without an adjacent blend face) or 1.
BRENFOLD_API int STYBLD__trim_walls_of_feature(STYBLD_data_s* data);
BRENFOLD_API int STYBLD__trim_adj_blends_of_feature(STYBLD_data_s* data);
// The entity identifier of a blend feature's face: the one member of its
// feature tag, else the face entity of its first face reference; 0 for none.
BRENFOLD_API uint32_t STYBLD__ask_blend_face_eid_from_frec(Vorn::FEATURE_RECORD* frec);

// The kernel edge of an entity identifier that bounds the face of a styled
// blend feature alone along an iso boundary: edge, face, the feature record
// and the boundary (matched index, as the matched-edge check answers). 0, or
// -2 (outputs untouched) for anything else.
BRENFOLD_API int STYBLD_get_feature_edge_from_eid(uint32_t eid, int* edge, int* face, Vorn::FEATURE_RECORD** frec,
                                                  int* matched_index);
// The adjacent blend of the start (end 1) or the end: the end's edge, face,
// feature record, a fresh working record of the feature with its wall sheets
// (none when that fails), the direction flag and the wall trim edges. An
// identifier 0 clears the end; one that names no styled blend's edge changes
// nothing.
BRENFOLD_API void STYBLD_set_adjacent_blend(STYBLD_data_s* data, uint32_t eid, int end);

}  // extern "C"
