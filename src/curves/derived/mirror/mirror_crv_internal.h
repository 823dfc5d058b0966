#pragma once
// Shared steps of the mirror curve feature's creation, edit and methods.

#include "featurebase/types.h"
#include "foundry/types.h"

namespace Vorn {
class MIRROR_CRV_feature_parms;
class MIRROR_CRV_lookup_table;
}  // namespace Vorn

namespace mirror_crv {

bool IsA(OM_object_t* object, int cls);
Vorn::MIRROR_CRV_feature_parms* ParmsOf(Vorn::FEATURE_RECORD* record);
int EntryCount(Vorn::MIRROR_CRV_feature_parms* p);
Vorn::MIRROR_CRV_lookup_table* Entry(Vorn::MIRROR_CRV_feature_parms* p, int i);
// The section's members in order (caller frees); 0 or the section's code.
int Members(tag_t section, int* count, tag_t** members);
// Curve entity types the feature mirrors: lines, arcs, conics, splines.
bool IsMirrorable(tag_t entity);
bool IsEdgeReference(tag_t object);
// The matrix of the plane reference, else of the plane object: 0 or a code;
// with neither, MIRROR_CRV_ERR_no_plane.
int PlaneMatrix(Vorn::MIRROR_CRV_feature_parms* p, double matrix[16]);
// The stored matrix (4 x 4): false when there is none.
bool StoredMatrix(Vorn::MIRROR_CRV_feature_parms* p, double matrix[16]);
// The mirrored curve of a member (a curve, or an edge reference's curve for
// the record); 0 when it gives none.
tag_t MirrorMember(Vorn::FEATURE_RECORD* record, tag_t member, const double matrix[16]);
// The output loses its feature link; with remove it is woken and logged for deletion.
void ReleaseOutput(tag_t curve, bool remove);
// The entity whose view dependence an input carries: an edge reference's
// edge entity, any other input itself.
tag_t InputGeometry(tag_t input);

}  // namespace mirror_crv

// Appends an entry for the input with its output (0: none), linked to the
// record; the output is made dependent in every view the input is. *error 0.
void MIRROR_CRV_create_lookup_entry(Vorn::FEATURE_RECORD* record, Vorn::MIRROR_CRV_feature_parms* p, tag_t input,
                                    tag_t output, Vorn::MIRROR_CRV_lookup_table** entry, int* error);

// Apply paths: the create path of a new feature, the edit path of an update.
void MIRROR_CRV_create_mirror_crv_feature(Vorn::MIRROR_CRV_feature_parms* p, Vorn::FEATURE_RECORD* record,
                                          int* error);
void MIRROR_CRV_edit_feature(Vorn::FEATURE_RECORD* record, int* error);
