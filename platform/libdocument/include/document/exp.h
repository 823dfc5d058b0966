#pragma once
// Expressions: named formulas of a part, evaluated in part units (angles in
// degrees). A formula is a number or an arithmetic formula over the names of
// other expressions of the same part: + - * /, unary minus, parentheses,
// numbers with an optional exponent. Each expression keeps the expressions its
// formula names, so edits re-evaluate every dependant at once and a formula
// that would make a cycle is refused. Every write is a logged object-manager
// write: an undo mark rolls an edit back, dependants included.

#include "document/part.h"
#include "foundry/om.h"

namespace Vorn {

extern int EXP_genericClassId;
extern int EXP_expressionClassId;
extern int EXP_stringClassId;

// Base of expressions: a name and a right-hand side.
class EXP_generic : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::EXP_generic"; }
  static OM::AttributeId nameAttId, rhsAttId, flagsAttId;

  OM::ValueVla* name;
  OM::ValueVla* rhs;
  int flags;

  const char* GetRHS() const;      // never null
  const char* GetVarName() const;  // never null

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(EXP_generic); }

 protected:
  EXP_generic(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

// Numeric expression.
class EXP_expression : public EXP_generic {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::EXP_expression"; }
  static OM::AttributeId valueAttId, unitAttId, inputsAttId;

  double value;
  tag_t unit;
  OM::TagVla* inputs;  // expressions the formula names, in order of first use

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(EXP_expression); }

 protected:
  EXP_expression(int memoryType, void* context) : EXP_generic(memoryType, context) {}
};

// Text expression: its right-hand side is the text.
class EXP_string : public EXP_generic {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::EXP_string"; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(EXP_string); }

 protected:
  EXP_string(int memoryType, void* context) : EXP_generic(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {
typedef Vorn::EXP_expression EXP_expression_t;

enum EXP_error_e {
  EXP_ERR_syntax = 1200001,        // formula cannot be read
  EXP_ERR_unknown_name = 1200002,  // formula names no expression of the part
  EXP_ERR_cycle = 1200003,         // formula would depend on itself
  EXP_ERR_not_finite = 1200004,    // division by zero or overflow, here or in a dependant
  EXP_ERR_locked = 1200005,        // expression locked against edits
  EXP_ERR_in_use = 1200006,        // something still refers to the expression
  EXP_ERR_bad_exp = 1200007,       // null, dead or not an expression
  EXP_ERR_bad_part = 1200008,      // not a live part, or the expression lies in another part
  EXP_ERR_bad_name = 1200009,      // name empty or not an identifier
  EXP_ERR_name_taken = 1200010,    // another expression of the part has the name
  EXP_ERR_bad_unit = 1200011,      // a unit tag that is no unit object
};

// Creation: every form checks and evaluates the formula first; a failure
// answers its code with *exp null and creates nothing. System expressions get
// a fresh name "p<n>" of the part.
int EXP_create_system_exp(tag_t part, const char* text, EXP_expression_t** exp);
int EXP_create_sys_exp_with_units(tag_t part, const char* text, Vorn::UNIT_type* unit, EXP_expression_t** exp);
int EXP_create_sys_exp_with_units_all_errors(tag_t part, const char* text, Vorn::UNIT_type* unit,
                                             EXP_expression_t** exp);
// Constant: a system expression flagged as a constant (a plain number is expected).
int EXP_create_const(tag_t part, const char* text, EXP_expression_t** exp);
// Named expression; adds EXP_ERR_bad_name and EXP_ERR_name_taken.
int EXP_create_exp_with_name(tag_t part, const char* name, const char* text, Vorn::UNIT_type* unit,
                             EXP_expression_t** exp);
// A new name "p<n>" not used in the part; caller frees with SM_free. Null for a non-part.
char* EXP_create_system_name(tag_t part, const char* text);

// Edits the formula and re-evaluates every dependant; the changed expressions
// are logged as changed for the next update. Codes: 0; EXP_ERR_bad_exp,
// EXP_ERR_bad_part, EXP_ERR_locked, EXP_ERR_syntax, EXP_ERR_unknown_name,
// EXP_ERR_cycle, EXP_ERR_not_finite. On failure nothing changed.
int EXP_edit_exp(tag_t part, EXP_expression_t* exp, const char* text);
int EXP_edit_exp_no_update(tag_t part, EXP_expression_t* exp, const char* text);
int EXP_edit_exp_no_update_all_errors(tag_t part, EXP_expression_t* exp, const char* text);
int EXP_edit_hidden_exp(tag_t part, EXP_expression_t* exp, const char* text);
int EXP_edit_exp_tag(tag_t part, tag_t exp, const char* text);
// The edit of any expression object: numeric expressions as EXP_edit_exp,
// string expressions as below.
int EXP_generic_edit_exp(tag_t part, Vorn::EXP_generic* exp, const char* text);

// String expressions: the formula is one string literal in double quotes,
// where a backslash escapes a quote, a backslash, n (new line) or t (tab);
// blanks may stand around it. A system string expression of the part
// (name "p<n>"). Codes: 0; EXP_ERR_bad_part; EXP_ERR_syntax for a formula
// that is no single literal (nothing made). The edit (EXP_generic_edit_exp)
// takes the same formulas and adds EXP_ERR_locked.
int EXP_create_string_exp(tag_t part, const char* text, Vorn::EXP_string** exp);
// The value of a string expression (the literal unescaped), a new string
// the caller frees with SM_free; null for anything else.
char* EXP_ask_string_value(const Vorn::EXP_string* exp);
// New name; formulas of the part that name the old one are rewritten to the
// new name. Codes: 0; EXP_ERR_bad_exp, EXP_ERR_bad_name, EXP_ERR_name_taken.
int EXP_rename_exp(EXP_expression_t* exp, const char* name);

// Current value in part units (angles in degrees); 0.0 for a bad expression.
double EXP_ask_value_of_exp(EXP_expression_t* exp);
double EXP_ask_value_of_exp_tag(tag_t exp);
// Evaluates a formula in the part without creating anything. Codes: 0 with
// *value set; EXP_ERR_bad_part, EXP_ERR_syntax, EXP_ERR_unknown_name, EXP_ERR_not_finite.
int EXP_ask_value_of_exp_str(tag_t part, const char* text, double* value);
const char* EXP_ask_exp_str_of_exp(EXP_expression_t* exp);  // the formula; null for a bad expression
const char* EXP_ask_name_of_exp(EXP_expression_t* exp);     // null for a bad expression
// Splits "name = rhs" at its assignment: the name and the right-hand side,
// blanks trimmed, in new SM_alloc'd strings. A text without an assignment
// (no name before its first "=", or that "=" begins "==") gives an empty
// name and the whole text. Codes: 0; EXP_ERR_syntax for a null argument.
int EXP_dissect_assignment(const char* text, char** name, char** rhs);
// Text of a value that reads back within 1e-10 relative. The text lives in a
// ring of buffers of the service and lasts eight calls.
const char* EXP_format_value(double value);

Vorn::UNIT_type* EXP_ask_unit_type(EXP_expression_t* exp);
void EXP_set_unit_type(EXP_expression_t* exp, Vorn::UNIT_type* unit);
void EXP__set_unit_type(EXP_expression_t* exp, Vorn::UNIT_type* unit);

logical EXP_is_exp_valid(EXP_expression_t* exp);   // live expression
logical EXP_is_number_type(EXP_expression_t* exp); // the formula is a plain number
logical EXP_is_exp_visible(EXP_expression_t* exp);
void EXP_set_exp_visibility(EXP_expression_t* exp, logical visible);
void EXP_set_locked_persistent(EXP_expression_t* exp, logical locked);
logical EXP_is_locked(EXP_expression_t* exp);
logical EXP_is_system_exp(EXP_expression_t* exp);

// Expression of the part with the name, or null.
Vorn::EXP_generic* EXP_generic_ask_exp_of_var(tag_t part, const char* name);

// Deletes an expression nothing refers to. Codes: 0; EXP_ERR_bad_exp;
// EXP_ERR_in_use when another object (a dependant expression or any
// referencing object) still refers to it: nothing is deleted.
int EXP_delete_exp(EXP_expression_t* exp);
int EXP_delete_exp_tag(tag_t exp);
// Deletes n detached system expressions (null entries skipped) as
// EXP_delete_exp does; keep is accepted as callers pass it. Codes: 0, or the
// first failure (the others are still tried).
int EXP_delete_system_exp_array(int n, EXP_expression_t** exps, logical keep);

}  // extern "C"
