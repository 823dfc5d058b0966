#pragma once
// Rule-language attributes of linked datum planes and axes: the link's source
// file and object names and its two paths, read-only.

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class DATUM_extract_parms;
class FEATURE_RECORD;
class KLINK_extract_dplane;
class KLINK_extract_daxis;
namespace OM {
class Object;
}
}  // namespace Vorn

extern "C" {

// The class table alone: tokens and kinds as new arrays (SM_free).
BRENFOLD_API void DATUM_plane_extract_parms_ask_kbe_attributes(int* count, unsigned int** ids, int** kinds);
BRENFOLD_API void DATUM_axis_extract_parms_ask_kbe_attributes(int* count, unsigned int** ids, int** kinds);

// The class table, then the feature core's attributes appended.
BRENFOLD_API void DATUM_extract_ask_kbe_attributes(Vorn::DATUM_extract_parms* parms, int* count, unsigned int** ids,
                                                   int** kinds);
// The class table first; the feature core only for attributes it does not have.
BRENFOLD_API int DATUM_extract_ask_kbe_attribute_value(Vorn::DATUM_extract_parms* parms, unsigned int token,
                                                       Vorn::OM::Object* value);
BRENFOLD_API int DATUM_extract_set_kbe_attribute_value(Vorn::DATUM_extract_parms* parms, unsigned int token,
                                                       Vorn::OM::Object* value);
// The rule-language link of the owning feature for the instance: the existing
// one, else a new linked-plane or linked-axis link.
BRENFOLD_API Vorn::OM::Object* DATUM_extract_create_klink(Vorn::DATUM_extract_parms* parms,
                                                          Vorn::OM::Object* instance);

// A linked datum plane (axis) from a rule-language link. Mode 1 creates: the
// linking service makes the linked datum and its record is filled; any other
// mode edits record. Every rule attribute of the feature core that the link's
// instance has a value for is set from it (an owned value is deleted after);
// when editing, the linking service finishes the link last. Returns the
// filled record, null when it is none or not a linked plane (axis). A value
// the feature core refuses raises its code; at a checking level above 0 an
// instance that is none raises too.
BRENFOLD_API Vorn::FEATURE_RECORD* KLINK_extract_dplane_create(int mode, Vorn::FEATURE_RECORD* record,
                                                               Vorn::KLINK_extract_dplane* link);
BRENFOLD_API Vorn::FEATURE_RECORD* KLINK_extract_daxis_create(int mode, Vorn::FEATURE_RECORD* record,
                                                              Vorn::KLINK_extract_daxis* link);
}
