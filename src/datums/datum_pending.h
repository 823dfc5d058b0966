#pragma once
// Services of the feature core and of the host that are referenced weakly:
// when a service is not linked in, the caller falls back to what the
// platform itself can answer. The datum modules' own headers come with it.

#include "datum_axis_calc.h"
#include "datum_axis_checks.h"
#include "datum_csys.h"
#include "datum_entity_create.h"
#include "datum_extract.h"
#include "datum_extract_features.h"
#include "datum_frenet.h"
#include "datum_plane_face_checks.h"
#include "datum_plane_line_checks.h"
#include "datum_sizing.h"
#include "datum_update_by_method.h"
#include "featurebase/feature_record.h"
#include "foundry/types.h"
#include "transform.h"

namespace Vorn { class EXP_expression; }

extern "C" {
// Feature core: the kernel body a body feature ends up in.
__attribute__((weak)) void FREC_ask_top_target_of_frec(Vorn::FEATURE_RECORD* record, int* target);
// Feature core: the generic expressions of a feature.
__attribute__((weak)) int FREC_ask_exps_of_frec(Vorn::FEATURE_RECORD* record, Vorn::EXP_expression*** exps, int* count);

// Feature application and swept-body services of the host, for the axes of
// features. Without them no instance has a master, no feature is a sweep, no
// face is a revolve's dummy face, feature directions cannot be read (the
// feature has no axis) and a feature's placement is the identity.
__attribute__((weak)) Vorn::FEATURE_RECORD* ui_get_master_feature(Vorn::FEATURE_RECORD* instance);
__attribute__((weak)) logical SWEEP_is_a_sweep_frec(Vorn::FEATURE_RECORD* record);
__attribute__((weak)) logical SWEEP_ask_axis(Vorn::FEATURE_RECORD* record, double axis[3]);
__attribute__((weak)) bool SWEEP_is_rev_dummy_fref(OM_object_t* object);
// Up to two direction expressions of a feature (0 where absent); a code.
__attribute__((weak)) int get_axis_tags(Vorn::FEATURE_RECORD* record, tag_t axes[2]);
__attribute__((weak)) int get_direction_values(tag_t direction, double values[3]);
// Placement of a feature: row-major, translation in the fourth column.
__attribute__((weak)) void cm_eval_transform(Vorn::FEATURE_RECORD* record, int side, int units, double matrix[16]);

// Body references of the feature core: the work part's current target body
// (a kernel body, 0 none), the body reference of a kernel body and making one
// current. While they are not linked in there is no current target to change.
__attribute__((weak)) int BREF_ask_current_target(tag_t part);
__attribute__((weak)) OM_object_t* BREF_ask_bref_of_target(int kernel_body);
__attribute__((weak)) void BREF_set_current_bref(OM_object_t* bref);
// Swept-body services: whether the feature is a revolved sweep. Without them
// no feature is.
__attribute__((weak)) logical SWEEP_is_a_revolved_frec(Vorn::FEATURE_RECORD* record);
}
