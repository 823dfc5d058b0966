#pragma once
// Generic behaviours of the feature method table, used when no class on the
// way registered the method.

#include "featurebase/types.h"

class CMCP_parent_select_c;

int FB_generic_copy(Vorn::FEATURE_RECORD* source, Vorn::CMCP_closure* closure, Vorn::FEATURE_RECORD* copy);
int FB_generic_ask_parents(Vorn::FEATURE_RECORD* record, int mode, Vorn::OM::Set* parents);
int FB_generic_process_delete_links(Vorn::FEATURE_RECORD* record, bool deleting, Vorn::OM::Set* deleted);
int FB_generic_replace_parents(Vorn::FEATURE_RECORD* record, Vorn::OM_tag_map* map);
int FB_generic_ui_parents(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count);
