#pragma once
// Links and dependencies of stored laws: attaching a law's profiles to its
// feature record, what the law depends on, whether a deletion invalidates
// it, and its selectable parents. A null profile is skipped everywhere.
//
// Modes: 1 when a law is attached to its feature record, 2 before it is
// detached, 3 after loading or after a law was put in place of another;
// they become the profile link statuses 1, 2 and 4 (any other mode 1).

#include "brenfold_export.h"
#include "featurebase/cmcp.h"
#include "featurebase/types.h"
#include "laws/modl_law_rd_ini.h"

extern "C" {

BRENFOLD_API void MODL_law_fix_up_links(int mode, Vorn::FEATURE_RECORD* record, Vorn::MODL_law* law);
BRENFOLD_API Vorn::FEATURE_RECORD* MODL_law_ask_link_frec(Vorn::MODL_law* law);
BRENFOLD_API void MODL_law_set_tolerances(Vorn::MODL_law* law, const double* t0, const double* t1, const double* t2,
                                          const double* t3);
BRENFOLD_API void MODL_law_feat_swap_law(Vorn::FEATURE_RECORD* record, Vorn::MODL_law* old_law,
                                         Vorn::MODL_law* new_law);
BRENFOLD_API void MODL_law_dependency(Vorn::MODL_law* law, int mode, Vorn::OM::Set* set);
BRENFOLD_API void MODL_law_cmp_dependency(Vorn::CM_profile* profile, int mode, Vorn::OM::Set* set);
BRENFOLD_API int MODL_law_om_dependency(Vorn::MODL_law* law, Vorn::OM::Set* set);
BRENFOLD_API bool MODL_law_after_frec(MODL_law_t_data* law, Vorn::FEATURE_RECORD* record);
BRENFOLD_API int MODL_law_is_dep_del(Vorn::MODL_law* law, int mode, Vorn::OM::Set* deleted);
BRENFOLD_API int MODL_law_is_cmp_dep_del(Vorn::CM_profile* profile, int mode, Vorn::OM::Set* deleted);
BRENFOLD_API bool MODL_law_check_removed_parent(Vorn::OM::Set* a, Vorn::OM::Set* b);
BRENFOLD_API bool MODL_law_process_delete_links(Vorn::MODL_law* law, bool flag, Vorn::OM::Set* set);
BRENFOLD_API void MODL_law_adjust_law_parms(Vorn::MODL_law* law, Vorn::OM::Set* set);
BRENFOLD_API void MODL_law_ask_section_builders(Vorn::MODL_law* law, Vorn::OM::Set* set);
BRENFOLD_API bool MODL_law_is_valid_law_parms(Vorn::MODL_law* law);
BRENFOLD_API void MODL_law_remove_collectors_from_law_parms(Vorn::MODL_law* law);
BRENFOLD_API bool MODL_trans_law_has_section_builder(int count, MODL_law_t_data** laws);
BRENFOLD_API bool MODL_parms_law_has_section_builder(int count, Vorn::MODL_law** laws);
BRENFOLD_API int MODL_law_ask_section_ui_parents(unsigned mode, Vorn::MODL_law* law, int i1, int i2, int i3,
                                                 CMCP_parent_select_c** parents, int* count);

}  // extern "C"
