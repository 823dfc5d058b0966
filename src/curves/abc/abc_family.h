#pragma once
// Helpers shared by the parameter class and the feature methods of the
// associative point, line and arc family.

#include <vector>

#include "featurebase/feature_record.h"
#include "curves/common/part_module_utils.h"
#include "shapes/curve_abc.h"

namespace Vorn {
class ABC_feature_parms;
}

namespace abc_family {

// The parameters of a record when they are of the family, else null.
Vorn::ABC_feature_parms* parms_of(Vorn::FEATURE_RECORD* record);
// The definition of a smart line or arc, null for anything else.
Vorn::CURVE_ABC_parms* definition_of(tag_t curve);
// The curve an extracted smart curve names; the object itself otherwise.
tag_t extracted_curve(tag_t object);
// A smart plane object (Vorn::PLANE) rather than a constrained datum plane.
bool is_plane_object(tag_t plane);
// The objects of a constrained datum plane's constraints, in order.
std::vector<tag_t> plane_constraint_objects(tag_t plane);
// The part-module data of a transfer; null when the transfer carries none.
const Vorn::PartModule_xfer_s* part_module_data(Vorn::OM::OM_xfer_data_s* data);
void fixup_part_module_xfer(Vorn::ABC_feature_parms* parms, Vorn::OM::MethodicObject* source,
                            const Vorn::PartModule_xfer_s* data);
void create_linked_parms(Vorn::ABC_feature_parms* parms, Vorn::OM::MethodicObject* source);

// Feature methods of the family (abc_create.cpp, abc_ui.cpp).
int copy_feature(Vorn::FEATURE_RECORD* source, Vorn::CMCP_closure* closure, Vorn::FEATURE_RECORD* copy);
int part_convert(Vorn::FEATURE_RECORD* record, int version);
int ui_parents(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count);
int ask_expressions(Vorn::FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count);
int transform_geometry(bool flag, Vorn::FEATURE_RECORD* record, double matrix[16]);

}  // namespace abc_family
