#pragma once
// Pieces shared by the text feature's files.

#include <string>

#include "curves/text/text_feature.h"
#include "document/exp.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "vorn/TTG_feature_parms.h"
#include "vorn/TTG_font.h"
#include "vorn/TTG_placement.h"
#include "vorn/TTG_point.h"
#include "vorn/TTG_tracked_character.h"

namespace ttg {

// The text feature parameters of a record; null for any other record.
inline Vorn::TTG_feature_parms* ParmsOf(Vorn::FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), Vorn::TTG_feature_parms::ThisClassId)
             ? static_cast<Vorn::TTG_feature_parms*>(p)
             : nullptr;
}

inline Vorn::TTG_font* FontOf(const Vorn::TTG_feature_parms* p) {
  return p ? static_cast<Vorn::TTG_font*>(p->font) : nullptr;
}
inline Vorn::TTG_placement* PlacementOf(const Vorn::TTG_feature_parms* p) {
  return p ? static_cast<Vorn::TTG_placement*>(p->placement) : nullptr;
}

// A numeric expression of an attribute value; null for none or another class.
inline Vorn::EXP_expression* ExpOf(Vorn::OM::Object* object) {
  return object && OM_is_subclass(object->GetClassId(), Vorn::EXP_expressionClassId)
             ? static_cast<Vorn::EXP_expression*>(object)
             : nullptr;
}
inline double ValueOf(Vorn::OM::Object* object) {
  Vorn::EXP_expression* e = ExpOf(object);
  return e ? EXP_ask_value_of_exp(e) : 0.0;
}

// The text as the formula of a string expression: in double quotes, each
// quote and backslash escaped, so that no text reaches past its literal.
std::string StringLiteral(const std::string& text);

// The value of a string expression (empty for none).
std::string StringValue(Vorn::EXP_string* exp);

// The class of a tag's object is exactly, or derives from, the named class.
bool IsExactly(tag_t tag, const char* class_name);
bool IsOfClass(tag_t tag, const char* class_name);

// Logs an entity or object for deletion at the end of the update (0 and
// null are ignored).
void LogDelete(tag_t tag);

// Validation of a working record: value tests first when asked (codes
// 672074, 672075, 672076), then the anchor location type (672077). Raises
// the code with its decoded message.
void Validate(const TTG_parms_data_s* data, bool values);

// The update of a text feature (apply mode 1 at creation, 2 in an update):
// 0, or 672081 when no character curves were made; failures raise.
int Apply(Vorn::FEATURE_RECORD* record, int mode);

}  // namespace ttg
