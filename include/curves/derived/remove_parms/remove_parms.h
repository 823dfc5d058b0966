#pragma once
// Removing the parameters of curve features: the output curves stay as plain
// curves and the features go.

#include "brenfold_export.h"
#include "featurebase/types.h"
#include "foundry/types.h"

extern "C" {

// For each valid record in turn: its family lets go of its inputs and
// outputs, then (with log_for_delete) the record is logged for deletion and
// the features that use it drop their links to it and are logged for update,
// the smart objects that name it drop it and it leaves the rule language
// (a failure there raises its code), or (without) the family's delete
// method runs. The first family code stops
// the list: that record and the rest stay as they are, no update runs, and
// the code is returned. With update, the update runs after the last record
// and its failure is returned.
BRENFOLD_API int ECP_remove_parms_with_flags(int count, Vorn::FEATURE_RECORD** records, logical update,
                                             logical log_for_delete);
// The same with both flags set: the form other subsystems call.
BRENFOLD_API int ECP_remove_parms(int count, Vorn::FEATURE_RECORD** records);
// The feature that made the entity loses its parameters; nothing for 0.
BRENFOLD_API void ECP_make_dumb(tag_t entity);
BRENFOLD_API void ecp_ftn_make_dumb(const tag_t* entity);
// The curve of a helix or spline law feature (the record's tag): 0 with
// *curve set; 1, *curve untouched, for any other tag.
BRENFOLD_API int ECP_ask_curve_tag(tag_t feature, tag_t* curve);
// The offset curve, join curve and combined projection features that use
// curve take new_curve into their inputs right after it (connect), or drop
// curve from them (disconnect); each feature changed is logged for update.
// Nothing for 0. Both return 0.
BRENFOLD_API int ECP_connect_curves(tag_t new_curve, tag_t curve);
BRENFOLD_API int ECP_disconnect_curves(tag_t curve);
// Takes the record out of the rule language: nothing (0) without a rule
// link or instance; an instance without a rule gives
// ECP_ERR_child_list_rule; a dynamic rule is deleted; a static child rule
// gives way to a dynamic child of class nullDesign, the instance
// disconnected. Returns the status of that step.
BRENFOLD_API int ECP_RemoveFrecFromKlink(Vorn::FEATURE_RECORD* record);
enum ECP_error_e {
  ECP_ERR_child_list_rule = 3270075,  // the record's rule instance has no rule to change
};
// The record is a curve feature.
BRENFOLD_API bool ECP_is_parametric_curve_feature(Vorn::FEATURE_RECORD* record);

}  // extern "C"
