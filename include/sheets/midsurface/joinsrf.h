#pragma once
// The join face feature ("JOIN_FACE"): several faces of one body become one
// face on their joined B-surface, or (body mode) the body's redundant
// topology is merged. Tolerances are part units and degrees.

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class UString;
}  // namespace Vorn

extern "C" {

enum JOINSRF_error_e {
  JOINSRF_ERR_no_faces = 670269,           // no references, a null one, or fewer than two faces to join
  JOINSRF_ERR_no_reference = 670077,       // a face without a reference; no common boundary
  JOINSRF_ERR_boundary_apart = 875173,     // the boundaries part beyond the distance tolerance
  JOINSRF_ERR_tangent_break = 875174,      // the faces meet at an angle beyond the angle tolerance
  JOINSRF_ERR_join_failed = 875175,        // the join failed otherwise; a kernel failure in the tweak
  JOINSRF_ERR_no_bsurface = 875176,        // a face cannot become a B-surface
  JOINSRF_ERR_bad_body = 671151,           // the joined surface refused by the kernel, or the body check fails
  JOINSRF_ERR_merge_failed = 670426,       // body mode: the merge failed
  JOINSRF_ERR_nothing_to_merge = 674944,   // body mode: nothing to merge (records with version bit 0x1000)
};

// Creates a join face feature inside the mark "Join Faces": one entity is a
// body (body mode, its first face stored), more are the faces to join. On
// success *feature is the feature's identifier (0 when the record says it
// has none) and *status 0; else *status the code, *feature 0 and nothing
// stays.
BRENFOLD_API void JOINSRF_pi_method(int count, unsigned* entities, double* tolerances, unsigned* feature,
                                    int* status);
// Makes and adds the record of kernel faces: kind 1 body mode (the faces'
// body is merged), else face mode; the texts are the distance and angle
// tolerance expressions. Answers the code, also in *status.
BRENFOLD_API int JOINSRF_create_frec(int kind, int count, unsigned* faces, Vorn::UString* distance,
                                     Vorn::UString* angle, Vorn::FEATURE_RECORD** record, int* status);
// Joins the kernel faces of the body into one face: their B-surfaces are
// joined in order, the faces' geometry detached, the body merged, the joined
// surface attached to the first of them and the body mended and checked
// (once more with the other sense for a sense fault). tolerances: distance
// (part units), angle (degrees); the version chooses the check level. A
// failure leaves the body as it was. *kernel_error the kernel's code of a
// refused surface. Answers 0 or a JOINSRF_ERR_ code.
BRENFOLD_API int JOINSRF_join_faces(int count, int* faces, int body, double* tolerances, int version,
                                    int* kernel_error);
// The body's first face as a new one-element array (SM_free); *status 0 or
// JOINSRF_ERR_no_reference (count 0, array null).
BRENFOLD_API void JOINSRF_ask_first_face(int body, int* count, unsigned** faces, int* status);
BRENFOLD_API void JOINSRF_init_method(void);

}  // extern "C"
