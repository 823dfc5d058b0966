// Expressions: creation, edits with their dependants, names, deletion.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/exp.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "formula.h"
#include "internal.h"
#include "part_index.h"

namespace Vorn {

int EXP_genericClassId = 0;
int EXP_expressionClassId = 0;
int EXP_stringClassId = 0;
int& EXP_generic::ThisClassId = EXP_genericClassId;
int& EXP_expression::ThisClassId = EXP_expressionClassId;
int& EXP_string::ThisClassId = EXP_stringClassId;
OM::AttributeId EXP_generic::nameAttId, EXP_generic::rhsAttId, EXP_generic::flagsAttId;
OM::AttributeId EXP_expression::valueAttId, EXP_expression::unitAttId, EXP_expression::inputsAttId;

OM::Object* EXP_generic::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) EXP_generic(type, context) : nullptr;
}
OM::Object* EXP_expression::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) EXP_expression(type, context) : nullptr;
}
OM::Object* EXP_string::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) EXP_string(type, context) : nullptr;
}

const char* EXP_generic::GetRHS() const {
  const char* s = OM_ask_string(this, rhsAttId);
  return s ? s : "";
}
const char* EXP_generic::GetVarName() const {
  const char* s = OM_ask_string(this, nameAttId);
  return s ? s : "";
}

namespace Doc {

namespace {

constexpr int kVisible = 0x1;
constexpr int kLocked = 0x2;
constexpr int kSystem = 0x4;
constexpr int kConstant = 0x8;

EXP_expression* LiveExp(const void* exp) {
  return static_cast<EXP_expression*>(LivePointerOfClass(exp, EXP_expressionClassId));
}

std::vector<EXP_generic*> ExpressionsOf(const PART_part* part) {
  std::vector<EXP_generic*> out;
  for (OM::Object* o : ObjectsOfPart(part))
    if (OM_is_subclass(o->GetClassId(), EXP_genericClassId)) out.push_back(static_cast<EXP_generic*>(o));
  return out;
}

EXP_generic* ByName(const PART_part* part, const std::string& name) {
  return part ? NamesOf(part).Find(part, name) : nullptr;
}

std::vector<tag_t> InputsOf(const EXP_expression* e) {
  std::vector<tag_t> out;
  int n = OM_vask_array_length(e, EXP_expression::inputsAttId);
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(e, EXP_expression::inputsAttId, i));
  return out;
}

// Input of `from` reaches `target` through the inputs graph.
bool Reaches(tag_t from, tag_t target, std::set<tag_t>& seen) {
  if (from == target) return true;
  if (!seen.insert(from).second) return false;
  EXP_expression* e = Live<EXP_expression>(from);
  if (!e) return false;
  for (tag_t t : InputsOf(e))
    if (Reaches(t, target, seen)) return true;
  return false;
}

// Value lookup over the part, with pending new values taking precedence.
int Evaluate(const PART_part* part, const std::string& text, const std::map<tag_t, double>& pending,
             double* value) {
  auto lookup = [&](const std::string& name, double* v) {
    EXP_generic* g = ByName(part, name);
    if (!g || !OM_is_subclass(g->GetClassId(), EXP_expressionClassId)) {
      // A measure's name reads its smart scalar's value.
      const tag_t so = g ? 0 : MeasureSoOfName(part, name);
      return so != 0 && MeasureSoValue(so, v);
    }
    auto it = pending.find(g->GetTag());
    *v = it != pending.end() ? it->second : static_cast<EXP_expression*>(g)->value;
    return true;
  };
  return EvaluateFormula(text, lookup, value);
}

// Resolves the formula's names in the part. Codes: 0, EXP_ERR_syntax, EXP_ERR_unknown_name.
int ResolveInputs(const PART_part* part, const std::string& text, std::vector<tag_t>* inputs) {
  std::vector<std::string> names;
  if (int code = ParseFormula(text, &names)) return code;
  for (const std::string& n : names) {
    EXP_generic* g = ByName(part, n);
    const tag_t so = g ? 0 : MeasureSoOfName(part, n);
    if (so) {
      inputs->push_back(so);
      continue;
    }
    if (!g || !OM_is_subclass(g->GetClassId(), EXP_expressionClassId)) return EXP_ERR_unknown_name;
    inputs->push_back(g->GetTag());
  }
  return 0;
}

PART_part* PartOfExp(const EXP_generic* e);

// Expressions of the part whose inputs name the expression: found through the
// objects that refer to it, in tag order.
std::vector<EXP_expression*> UsersOf(const PART_part* part, tag_t t) {
  std::vector<EXP_expression*> out;
  OM::Object* o = TAG_ask_pointer_of_tag_checked(t);
  if (!o) return out;
  int n = 0;
  OM_object_t** tops = nullptr;
  OM_ask_referencing_top_objects(o, EXP_expressionClassId, &n, &tops);
  for (int i = 0; i < n; ++i) {
    auto* u = static_cast<EXP_expression*>(tops[i]);
    std::vector<tag_t> inputs = InputsOf(u);
    if (PartOfExp(u) == part && std::find(inputs.begin(), inputs.end(), t) != inputs.end()) out.push_back(u);
  }
  SM_free(tops);
  std::sort(out.begin(), out.end(), [](EXP_expression* a, EXP_expression* b) { return a->GetTag() < b->GetTag(); });
  return out;
}

// Expressions of the part that depend on `root` (directly or not), each after its inputs.
std::vector<EXP_expression*> DependantsInOrder(const PART_part* part, tag_t root) {
  // Depth-first post-order from the root over the users graph, reversed: a
  // topological order in which every expression follows all its inputs.
  std::vector<EXP_expression*> order;
  std::set<tag_t> done;
  std::function<void(tag_t)> visit = [&](tag_t t) {
    for (EXP_expression* u : UsersOf(part, t)) {
      if (done.count(u->GetTag())) continue;
      done.insert(u->GetTag());
      visit(u->GetTag());
      order.push_back(u);
    }
  };
  visit(root);
  return std::vector<EXP_expression*>(order.rbegin(), order.rend());
}

void WriteInputs(EXP_expression* e, const std::vector<tag_t>& inputs) {
  if (InputsOf(e) == inputs) return;
  OM_vset_array_length(e, EXP_expression::inputsAttId, 0, 0);
  OM_vset_array_length(e, EXP_expression::inputsAttId, static_cast<int>(inputs.size()), 0);
  for (size_t i = 0; i < inputs.size(); ++i)
    OM_set_tag_elem(e, EXP_expression::inputsAttId, static_cast<int>(i), inputs[i]);
}

PART_part* PartOfExp(const EXP_generic* e) { return PartOfFile(OM_ask_file_of_object(e)); }

// The part an edit runs in: the given one must be the expression's own; 0 means its own.
PART_part* EditPart(tag_t part, const EXP_generic* e) {
  PART_part* own = PartOfExp(e);
  if (part == 0) return own;
  PART_part* given = Live<PART_part>(part);
  return given && given == own ? own : nullptr;
}

int Edit(tag_t partTag, EXP_expression* exp, const char* text) {
  EXP_expression* e = LiveExp(exp);
  if (!e) return EXP_ERR_bad_exp;
  PART_part* part = EditPart(partTag, e);
  if (!part) return EXP_ERR_bad_part;
  if (e->flags & kLocked) return EXP_ERR_locked;
  const std::string formula = text ? text : "";
  std::vector<tag_t> inputs;
  if (int code = ResolveInputs(part, formula, &inputs)) return code;
  for (tag_t t : inputs) {
    std::set<tag_t> seen;
    if (Reaches(t, e->GetTag(), seen)) return EXP_ERR_cycle;
  }
  // Every new value first, so that a failure anywhere changes nothing.
  std::map<tag_t, double> pending;
  double v = 0.0;
  if (int code = Evaluate(part, formula, pending, &v)) return code;
  pending[e->GetTag()] = v;
  std::vector<EXP_expression*> dependants = DependantsInOrder(part, e->GetTag());
  for (EXP_expression* d : dependants) {
    double dv = 0.0;
    if (int code = Evaluate(part, d->GetRHS(), pending, &dv)) return code;
    pending[d->GetTag()] = dv;
  }
  OM_set_string(e, EXP_generic::rhsAttId, formula.c_str());
  WriteInputs(e, inputs);
  OM_set_real(e, EXP_expression::valueAttId, v);
  UPDATE_log_object_changed(e);
  for (EXP_expression* d : dependants) {
    double dv = pending[d->GetTag()];
    if (dv != d->value) {
      OM_set_real(d, EXP_expression::valueAttId, dv);
      UPDATE_log_object_changed(d);
    }
  }
  return 0;
}

std::string FreshSystemName(PART_part* part) {
  for (;;) {
    int n = part->systemCounter;
    OM_set_int(part, PART_part::systemCounterAttId, n + 1);
    std::string name = "p" + std::to_string(n);
    if (!ByName(part, name)) return name;
  }
}

int Create(tag_t partTag, const char* name, const char* text, UNIT_type* unit, int flags, EXP_expression** out) {
  if (out) *out = nullptr;
  PART_part* part = Live<PART_part>(partTag);
  if (!part) return EXP_ERR_bad_part;
  if (name) {
    if (!IsIdentifier(name)) return EXP_ERR_bad_name;
    if (ByName(part, name)) return EXP_ERR_name_taken;
  }
  const std::string formula = text ? text : "";
  std::vector<tag_t> inputs;
  if (int code = ResolveInputs(part, formula, &inputs)) return code;
  double v = 0.0;
  if (int code = Evaluate(part, formula, {}, &v)) return code;
  if (unit && !LivePointerOfClass(unit, UNIT_typeClassId)) unit = nullptr;
  return InPart(part, [&] {
    std::string n = name ? std::string(name) : FreshSystemName(part);
    auto* e = static_cast<EXP_expression*>(OM_create_object(EXP_expressionClassId));
    OM_set_string(e, EXP_generic::nameAttId, n.c_str());
    OM_set_string(e, EXP_generic::rhsAttId, formula.c_str());
    OM_set_int(e, EXP_generic::flagsAttId, flags | kVisible);
    OM_set_real(e, EXP_expression::valueAttId, v);
    if (unit) OM_set_tag(e, EXP_expression::unitAttId, unit->GetTag());
    WriteInputs(e, inputs);
    if (out) *out = e;
    return 0;
  });
}

// A string formula is one literal: "..." with blanks around it allowed;
// inside, a backslash escapes a quote, a backslash, n (new line) or t
// (tab), and a bare quote ends the literal. Anything else is a syntax error,
// so a text cannot reach past its literal into the formula.
int ParseStringLiteral(const std::string& formula, std::string* value) {
  size_t i = formula.find_first_not_of(" \t");
  if (i == std::string::npos || formula[i] != '"') return EXP_ERR_syntax;
  std::string out;
  for (++i; i < formula.size(); ++i) {
    const char c = formula[i];
    if (c == '"') {
      if (formula.find_first_not_of(" \t", i + 1) != std::string::npos) return EXP_ERR_syntax;
      if (value) *value = out;
      return 0;
    }
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (++i == formula.size()) return EXP_ERR_syntax;
    switch (formula[i]) {
      case '"': out.push_back('"'); break;
      case '\\': out.push_back('\\'); break;
      case 'n': out.push_back('\n'); break;
      case 't': out.push_back('\t'); break;
      default: return EXP_ERR_syntax;
    }
  }
  return EXP_ERR_syntax;
}

EXP_string* LiveString(const void* exp) {
  return static_cast<EXP_string*>(LivePointerOfClass(exp, EXP_stringClassId));
}

int CreateString(tag_t partTag, const char* text, EXP_string** out) {
  if (out) *out = nullptr;
  PART_part* part = Live<PART_part>(partTag);
  if (!part) return EXP_ERR_bad_part;
  const std::string formula = text ? text : "";
  if (int code = ParseStringLiteral(formula, nullptr)) return code;
  return InPart(part, [&] {
    auto* e = static_cast<EXP_string*>(OM_create_object(EXP_stringClassId));
    OM_set_string(e, EXP_generic::nameAttId, FreshSystemName(part).c_str());
    OM_set_string(e, EXP_generic::rhsAttId, formula.c_str());
    OM_set_int(e, EXP_generic::flagsAttId, kSystem | kVisible);
    if (out) *out = e;
    return 0;
  });
}

int EditString(tag_t partTag, EXP_string* e, const char* text) {
  PART_part* own = PartOfExp(e);
  if (partTag != 0 && Live<PART_part>(partTag) != own) return EXP_ERR_bad_part;
  if (e->flags & kLocked) return EXP_ERR_locked;
  const std::string formula = text ? text : "";
  if (int code = ParseStringLiteral(formula, nullptr)) return code;
  OM_set_string(e, EXP_generic::rhsAttId, formula.c_str());
  UPDATE_log_object_changed(e);
  return 0;
}

void SetFlag(EXP_expression* exp, int bit, bool on) {
  EXP_expression* e = LiveExp(exp);
  if (!e) return;
  int f = on ? (e->flags | bit) : (e->flags & ~bit);
  if (f != e->flags) OM_set_int(e, EXP_generic::flagsAttId, f);
}

bool HasFlag(EXP_expression* exp, int bit) {
  EXP_expression* e = LiveExp(exp);
  return e && (e->flags & bit) != 0;
}

}  // namespace

int CreateNamedSystem(tag_t part, const char* name, const char* text, UNIT_type* unit, EXP_expression** out) {
  return Create(part, name, text, unit, kSystem, out);
}

int EvaluateInPart(const PART_part* part, const std::string& text, double* value) {
  return Evaluate(part, text, {}, value);
}

std::vector<tag_t> InputsOfExp(const EXP_expression* e) { return InputsOf(e); }

std::vector<EXP_generic*> ExpressionsOfPart(const PART_part* part) { return ExpressionsOf(part); }

int FollowMeasure(PART_part* part, tag_t so) {
  // Expressions reading the measure, then their dependants, each after its inputs.
  std::map<tag_t, double> pending;
  std::vector<EXP_expression*> order;
  for (EXP_generic* g : ExpressionsOf(part)) {
    if (!OM_is_subclass(g->GetClassId(), EXP_expressionClassId)) continue;
    auto* e = static_cast<EXP_expression*>(g);
    const std::vector<tag_t> inputs = InputsOf(e);
    if (std::find(inputs.begin(), inputs.end(), so) == inputs.end()) continue;
    double v = 0.0;
    if (int code = Evaluate(part, e->GetRHS(), pending, &v)) return code;
    pending[e->GetTag()] = v;
    order.push_back(e);
    for (EXP_expression* d : DependantsInOrder(part, e->GetTag())) {
      double dv = 0.0;
      if (int code = Evaluate(part, d->GetRHS(), pending, &dv)) return code;
      pending[d->GetTag()] = dv;
      order.push_back(d);
    }
  }
  for (EXP_expression* e : order) {
    const double v = pending[e->GetTag()];
    if (v != e->value) {
      OM_set_real(e, EXP_expression::valueAttId, v);
      UPDATE_log_object_changed(e);
    }
  }
  return 0;
}

}  // namespace Doc
}  // namespace Vorn

using namespace Vorn;
using namespace Vorn::Doc;

extern "C" {

int EXP_create_system_exp(tag_t part, const char* text, EXP_expression_t** exp) {
  return Create(part, nullptr, text, nullptr, kSystem, exp);
}
int EXP_create_sys_exp_with_units(tag_t part, const char* text, UNIT_type* unit, EXP_expression_t** exp) {
  return Create(part, nullptr, text, unit, kSystem, exp);
}
int EXP_create_sys_exp_with_units_all_errors(tag_t part, const char* text, UNIT_type* unit, EXP_expression_t** exp) {
  return Create(part, nullptr, text, unit, kSystem, exp);
}
int EXP_create_const(tag_t part, const char* text, EXP_expression_t** exp) {
  return Create(part, nullptr, text, nullptr, kSystem | kConstant, exp);
}
int EXP_create_exp_with_name(tag_t part, const char* name, const char* text, UNIT_type* unit,
                             EXP_expression_t** exp) {
  if (!name) return EXP_ERR_bad_name;
  return Create(part, name, text, unit, 0, exp);
}

char* EXP_create_system_name(tag_t partTag, const char*) {
  PART_part* part = Live<PART_part>(partTag);
  if (!part) return nullptr;
  return SM_string_copy(FreshSystemName(part).c_str());
}

int EXP_edit_exp(tag_t part, EXP_expression_t* exp, const char* text) { return Edit(part, exp, text); }
int EXP_edit_exp_no_update(tag_t part, EXP_expression_t* exp, const char* text) { return Edit(part, exp, text); }
int EXP_edit_exp_no_update_all_errors(tag_t part, EXP_expression_t* exp, const char* text) {
  return Edit(part, exp, text);
}
int EXP_edit_hidden_exp(tag_t part, EXP_expression_t* exp, const char* text) { return Edit(part, exp, text); }
int EXP_edit_exp_tag(tag_t part, tag_t exp, const char* text) {
  return Edit(part, Live<EXP_expression>(exp), text);
}
int EXP_generic_edit_exp(tag_t part, EXP_generic* exp, const char* text) {
  if (EXP_string* string = LiveString(exp)) return EditString(part, string, text);
  return Edit(part, LiveExp(exp), text);
}

int EXP_create_string_exp(tag_t part, const char* text, EXP_string** exp) { return CreateString(part, text, exp); }

char* EXP_ask_string_value(const EXP_string* exp) {
  EXP_string* e = LiveString(exp);
  std::string value;
  if (!e || ParseStringLiteral(e->GetRHS(), &value) != 0) return nullptr;
  return SM_string_copy(value.c_str());
}

int EXP_rename_exp(EXP_expression_t* exp, const char* name) {
  EXP_expression* e = LiveExp(exp);
  if (!e) return EXP_ERR_bad_exp;
  if (!name || !IsIdentifier(name)) return EXP_ERR_bad_name;
  const std::string old = e->GetVarName();
  if (old == name) return 0;
  PART_part* part = PartOfExp(e);
  if (ByName(part, name)) return EXP_ERR_name_taken;
  for (EXP_generic* g : ExpressionsOf(part)) {
    if (!OM_is_subclass(g->GetClassId(), EXP_expressionClassId)) continue;
    std::vector<tag_t> in = InputsOf(static_cast<EXP_expression*>(g));
    if (std::find(in.begin(), in.end(), e->GetTag()) == in.end()) continue;
    std::string renamed = RenameInFormula(g->GetRHS(), old, name);
    OM_set_string(g, EXP_generic::rhsAttId, renamed.c_str());
  }
  OM_set_string(e, EXP_generic::nameAttId, name);
  NamesOf(part).Renamed(e, old);
  return 0;
}

double EXP_ask_value_of_exp(EXP_expression_t* exp) {
  EXP_expression* e = LiveExp(exp);
  return e ? e->value : 0.0;
}
double EXP_ask_value_of_exp_tag(tag_t exp) { return EXP_ask_value_of_exp(Live<EXP_expression>(exp)); }

int EXP_ask_value_of_exp_str(tag_t partTag, const char* text, double* value) {
  PART_part* part = Live<PART_part>(partTag);
  if (!part) return EXP_ERR_bad_part;
  double v = 0.0;
  if (int code = Evaluate(part, text ? text : "", {}, &v)) return code;
  if (value) *value = v;
  return 0;
}

const char* EXP_ask_exp_str_of_exp(EXP_expression_t* exp) {
  EXP_expression* e = LiveExp(exp);
  return e ? e->GetRHS() : nullptr;
}
const char* EXP_ask_name_of_exp(EXP_expression_t* exp) {
  EXP_expression* e = LiveExp(exp);
  return e ? e->GetVarName() : nullptr;
}

const char* EXP_format_value(double value) {
  static char ring[8][40];
  static int next = 0;
  char* out = ring[next];
  next = (next + 1) % 8;
  // The shortest of 15 to 17 significant digits that reads back exactly
  // (to_chars writes what %.*g writes, without the formatted-output machinery).
  for (int digits = 15; digits <= 17; ++digits) {
    if (std::isfinite(value)) {
      *std::to_chars(out, out + sizeof ring[0] - 1, value, std::chars_format::general, digits).ptr = '\0';
    } else {
      std::snprintf(out, sizeof ring[0], "%.*g", digits, value);
    }
    if (std::strtod(out, nullptr) == value) break;
  }
  return out;
}

UNIT_type* EXP_ask_unit_type(EXP_expression_t* exp) {
  EXP_expression* e = LiveExp(exp);
  return e ? Live<UNIT_type>(e->unit) : nullptr;
}
void EXP_set_unit_type(EXP_expression_t* exp, UNIT_type* unit) {
  EXP_expression* e = LiveExp(exp);
  if (!e) return;
  UNIT_type* u = static_cast<UNIT_type*>(LivePointerOfClass(unit, UNIT_typeClassId));
  OM_set_tag(e, EXP_expression::unitAttId, u ? u->GetTag() : 0);
}
void EXP__set_unit_type(EXP_expression_t* exp, UNIT_type* unit) { EXP_set_unit_type(exp, unit); }

logical EXP_is_exp_valid(EXP_expression_t* exp) { return LiveExp(exp) != nullptr; }
logical EXP_is_number_type(EXP_expression_t* exp) {
  EXP_expression* e = LiveExp(exp);
  return e && IsNumberFormula(e->GetRHS());
}
logical EXP_is_exp_visible(EXP_expression_t* exp) { return HasFlag(exp, kVisible); }
void EXP_set_exp_visibility(EXP_expression_t* exp, logical visible) { SetFlag(exp, kVisible, visible); }
void EXP_set_locked_persistent(EXP_expression_t* exp, logical locked) { SetFlag(exp, kLocked, locked); }
logical EXP_is_locked(EXP_expression_t* exp) { return HasFlag(exp, kLocked); }
logical EXP_is_system_exp(EXP_expression_t* exp) { return HasFlag(exp, kSystem); }

EXP_generic* EXP_generic_ask_exp_of_var(tag_t partTag, const char* name) {
  PART_part* part = Live<PART_part>(partTag);
  return part && name ? ByName(part, name) : nullptr;
}

int EXP_delete_exp(EXP_expression_t* exp) {
  EXP_expression* e = LiveExp(exp);
  if (!e) return EXP_ERR_bad_exp;
  if (OM_count_referencing_top_objects(e, 0) > 0) return EXP_ERR_in_use;
  UPDATE_unlog_entity(e->GetTag(), false);
  OM_delete_object(e);
  return 0;
}
int EXP_delete_exp_tag(tag_t exp) { return EXP_delete_exp(Live<EXP_expression>(exp)); }

int EXP_delete_system_exp_array(int n, EXP_expression_t** exps, logical) {
  int first = 0;
  for (int i = 0; exps && i < n; ++i)
    if (exps[i])
      if (const int code = EXP_delete_exp(exps[i]); code != 0 && first == 0) first = code;
  return first;
}

}  // extern "C"
