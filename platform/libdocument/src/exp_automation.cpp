// Automation classes "ExpressionCollection" (expressions of a formula text
// in a unit, and string expressions of a string literal) and "Expression"
// (the edit of one). The journaled tables record each call.

#include "document/exp.h"
#include "document/part.h"
#include "foundry/om.h"
#include "scribe/object_collections.h"

namespace {

class ExpressionCollectionTable final : public Vorn::JAM::ExpressionCollection_Interface {
 public:
  explicit ExpressionCollectionTable(bool journaled) : journaled_(journaled) {}
  unsigned Signature() const override { return 0x45585043; }
  int CreateWithUnits(tag_t part, const char* text, tag_t unit, tag_t* expression) override {
    if (journaled_) JAM_start_call(JAM_lookup_or_create_class("ExpressionCollection"), "CreateWithUnits", nullptr);
    const int code = Create(part, text, unit, expression);
    if (journaled_) JAM_end_call(code);
    return code;
  }
  int CreateString(tag_t part, const char* text, tag_t* expression) override {
    if (journaled_) JAM_start_call(JAM_lookup_or_create_class("ExpressionCollection"), "CreateString", nullptr);
    Vorn::EXP_string* e = nullptr;
    const int code = EXP_create_string_exp(part ? part : CONTEXT_ask_work_part(), text, &e);
    if (code == 0 && expression) *expression = OM_ask_object_tag(e);
    if (journaled_) JAM_end_call(code);
    return code;
  }

 private:
  static int Create(tag_t part, const char* text, tag_t unit, tag_t* expression) {
    Vorn::UNIT_type* u = nullptr;
    if (unit) {
      OM_object_t* object = TAG_ask_pointer_of_tag(unit);
      if (!object || !OM_is_subclass(OM_ask_object_class(object), Vorn::UNIT_typeClassId)) return EXP_ERR_bad_unit;
      u = static_cast<Vorn::UNIT_type*>(object);
    }
    EXP_expression_t* e = nullptr;
    const int code = EXP_create_sys_exp_with_units(part ? part : CONTEXT_ask_work_part(), text, u, &e);
    if (code == 0) *expression = OM_ask_object_tag(e);
    return code;
  }
  bool journaled_;
};

ExpressionCollectionTable g_expressions_journaled(true), g_expressions(false);
const Vorn::JAM::ClassInitializer g_expressions_class("ExpressionCollection", &g_expressions_journaled,
                                                      &g_expressions);

class ExpressionTable final : public Vorn::JAM::Expression_Interface {
 public:
  explicit ExpressionTable(bool journaled) : journaled_(journaled) {}
  unsigned Signature() const override { return 0x45585045; }
  int Edit(tag_t expression, const char* text) override {
    if (journaled_) JAM_start_call(JAM_lookup_or_create_class("Expression"), "Edit", nullptr);
    OM_object_t* object = TAG_ask_pointer_of_tag(expression);
    const int code = object && OM_is_subclass(OM_ask_object_class(object), Vorn::EXP_expressionClassId)
                         ? EXP_edit_exp(PART_ask_part_of_object(expression), static_cast<EXP_expression_t*>(object),
                                        text)
                         : EXP_ERR_bad_exp;
    if (journaled_) JAM_end_call(code);
    return code;
  }

 private:
  bool journaled_;
};

ExpressionTable g_expression_journaled(true), g_expression(false);
const Vorn::JAM::ClassInitializer g_expression_class("Expression", &g_expression_journaled, &g_expression);

}  // namespace
