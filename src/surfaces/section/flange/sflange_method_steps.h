// Private to the units split from sflange_method.cpp.
#pragma once

#include "surfaces/section/flange/sflange_method.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>
#include "docshape/modl.h"
#include "docshape/section.h"
#include "docutil/px.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/cmerr.h"
#include "featurebase/edge_labels.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "featurebase/profile_update.h"
#include "featurebase/references.h"
#include "featurebase/so_parents.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "shapes/dirr.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/secsrf_seed.h"
#include "surfaces/section/secsrf_sewing.h"
#include "surfaces/section/flange/sflange_body.h"
#include "surfaces/section/flange/sflange_method_internal.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "surfaces/section/flange/sflange_storage.h"
#include "surfaces/section/flange/sflange_surface.h"
#include "surfaces/section/flange/sflange_trim.h"
#include "vorn/MODL_law.h"
#include "vorn/SFLANGE_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace sflange_method_steps {

using namespace sflange_method;

using Vorn::Error::KernelCode;

constexpr const char* kName = "SIL_FLANGE";

void SetInts(P* p, const SFLANGE_data_t* d);
// i_data of n elements (curve count, section side, zeros) and r_data of 19
// (reference vector, flange direction, zeros).
void ResetCache(P* p, const SFLANGE_data_t* d, int n);
// The kernel faces of a collector's face references.
std::vector<int> KernelFaces(tag_t collector);
int* CopyInts(const std::vector<int>& v);
// The profile brought up to date with the tolerances (d/2, 0, d/2, d/2),
// retried from version 40 with d first; 0 or the failure's code.
int UpdateProfile(FEATURE_RECORD* record, CM_profile* profile, double d, int version);
// The profile's curves joined into one curve within d, or null.
OZ_CURVE_struct_s* ProfileCurve(FEATURE_RECORD* record, CM_profile* profile, double d);
void FreeRecord(SFLANGE_data_t** data);
// The face reference of a base face (a kernel face), null when none.
Vorn::CM_reference* BaseFaceReference(int face);
// The untouched bodies of the root features behind the base faces are kept
// before the faces are trimmed: the root of the body a face lies in, and
// those of the bodies of the face reference's owner.
void SFLANGE_save_base_pristine_bodies(const SFLANGE_data_t* d);
// The features that own the base faces are modified by this one; with a
// non-zero mode the features it modified before and no longer does are
// let go.
void SFLANGE_set_modifying_frecs(FEATURE_RECORD* record, const SFLANGE_data_t* d, int mode);
// The base faces trimmed along the cached edge curve (the apex curve when
// there is none), keeping the side away from the flange-side curve, and
// the faces' features recorded as modified by this one. A failure leaves
// faces and records as they were. 0, SFLANGE_ERR_read or SFLANGE_ERR_trim.
int TrimBaseFaces(FEATURE_RECORD* record, int mode);
// A run-time law on the curve as spine; its id, 0 with *code on failure.
int RuntimeLaw(MODL_law* law, OZ_CURVE_struct_s* spine, int* code);
// The side of a face's edges: the neighbour across the first edge on it.
int NeighbourFace(int face, int side);
// The body's faces row by row (see SFLANGE_label_body); the kernel's order
// when the walk does not meet every face.
std::vector<int> OrderFaces(const std::vector<int>& faces);
// The side code of an open edge from the surface parameters of its middle
// point: -3 / -4 at u 0 / 1, -1 / -2 at v 0 / 1, else 0.
int SideCode(int face, int edge);
// The edited record's first profile in place of the stored control profile
// (nothing changes when it is the same one). The old one is unlinked and
// deleted, with its section builders when by_sections and the new profile
// stands on other builders; beside a parent the record's profile is deleted too.
void ReplaceControl(FEATURE_RECORD* record, P* p, SFLANGE_data_t* d, bool by_sections);
// Each law the record changed swapped into the parameters.
void SwapLaws(FEATURE_RECORD* record, P* p, SFLANGE_data_t* d);

}  // namespace sflange_method_steps
