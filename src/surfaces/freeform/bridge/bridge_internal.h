#pragma once
// The bridge surface's construction paths and the offset distance of a
// section curve, shared by the feature methods and the construction.

#include "foundry/om.h"
#include "foundry/types.h"
#include "surfaces/freeform/freeform_codes.h"

struct BCURVE_DATA;

namespace Vorn {
class CM_profile;
class EDGE_REFERENCE;
class FACE_REFERENCE;
class FEATURE_RECORD;
class BRIDGESRF_feature_parms;
}  // namespace Vorn

namespace bridge_surf {

enum : int {
  kNoBsurf = 671123,      // a primary face has no B-surface
  kNoType = 671124,       // no construction, or a step of one failed
  kNegativeTol = 670403,  // a negative tolerance
  kLaterFace = 671189,    // a face of a later feature on conversion
  kNoOffsetCurve = 674974,
};
using freeform_codes::kNoBody;

// A curve made for a step and no longer needed: a product object is logged
// for deletion at the end of the update, a kernel curve deleted now.
void DropCurve(tag_t curve);

// Entry i of an integer array attribute (0 past its end), and the value of
// entry i of an expression array attribute (0 for a null entry).
int IntAt(const Vorn::BRIDGESRF_feature_parms* p, const Vorn::OM::AttributeId& a, int i);
double ExpAt(const Vorn::BRIDGESRF_feature_parms* p, const Vorn::OM::AttributeId& a, int i);

// The B-curve data (part units, the caller's) of BRIDGESRF_create_OCF's
// curve, or null: the iso section curve, else the offset of the edge held
// to the face, under an undo mark rolled back before the data is handed on.
BCURVE_DATA* CreateOffsetData(tag_t face, tag_t edge, double offset, int version, int* rc);

// The parameters of a record of the bridge class, or null.
Vorn::BRIDGESRF_feature_parms* ParmsOf(Vorn::FEATURE_RECORD* frec);

}  // namespace bridge_surf

// The body of an update or creation (the feature core's create-body
// callback); reason 0 or 1 at creation.
int bridgesrf_create_body(Vorn::FEATURE_RECORD* frec, int reason, int* body);
int bridgesrf_build_body(Vorn::FEATURE_RECORD* frec, int type, Vorn::FACE_REFERENCE** frefs,
                         Vorn::EDGE_REFERENCE** erefs, const int* senses, int n_faces, Vorn::CM_profile** strings,
                         int n_strings, const double tolerances[2], const int* continuities,
                         const double shape_factors[2], int* body);
int bridgesrf_build_bsurf_body(Vorn::FEATURE_RECORD* frec, int type, Vorn::FACE_REFERENCE** frefs,
                               Vorn::EDGE_REFERENCE** erefs, const int* senses, Vorn::CM_profile** strings,
                               const double tolerances[2], const double shape_factors[2], int* body);
int bridgesrf_build_tcurve_body(Vorn::FEATURE_RECORD* frec, Vorn::FACE_REFERENCE** frefs,
                                Vorn::EDGE_REFERENCE** erefs, const int* senses, const double tolerances[2],
                                const int* continuities, const double shape_factors[2], int* body);
int bridgesrf_build_mesh_body(Vorn::FEATURE_RECORD* frec, Vorn::FACE_REFERENCE** frefs, Vorn::EDGE_REFERENCE** erefs,
                              const int* senses, int n_faces, Vorn::CM_profile** strings, int n_strings,
                              const double tolerances[2], const int* continuities, int* body);
void bridgesrf_label_faces(int body, Vorn::FEATURE_RECORD* frec);
// The offset to hand to BRIDGESRF_create_OCF for a ratio (percent / 100).
double bridgesrf_offset_distance(int side, double ratio, tag_t face, tag_t edge);
