// Locations of datums on a path: an arc length and a percentage of the path
// length, one driving and the other following, or both following a point the
// moving normal plane of the path passes through.

#include <cmath>

#include "datums/common/datum_class_test.h"
#include "datums/datum_on_path.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/so.h"
#include "document/update.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/ustring.h"
#include "datums/onpath/onpath_internal.h"
#include "vorn/DOP_loc_by_point.h"
#include "vorn/DOP_location.h"
#include "vorn/DOP_parms.h"
#include "vorn/DOP_services.h"
#include "vorn/PDATUM_csys_evaluator.h"

namespace Vorn {

namespace {

using datum_class::as_kind;

tag_t WorkPart() { return CONTEXT_ask_work_part(); }

// A null object or one that is not an expression counts as 0, so callers need no test of their
// own.
double Value(OM::Object* exp) {
  auto* e = as_kind<EXP_expression>(exp);
  return e ? EXP_ask_value_of_exp(e) : 0.0;
}

EXP_expression* Exp(OM::Object* exp) { return as_kind<EXP_expression>(exp); }

// Locking is skipped for a missing expression, which lets callers lock and unlock both members of
// a pair without checking them.
void Lock(OM::Object* exp, bool locked) {
  if (EXP_expression* e = Exp(exp)) EXP_set_locked_persistent(e, locked);
}

// A locked system expression of the work part holding the value.
EXP_expression* LockedExp(double value, bool length_unit) {
  // The default unit object of measure 0 goes with a length; a percentage is created without
  // units. A failure raises an error, so callers can use the result without a null test.
  EXP_expression* e = nullptr;
  const char* text = EXP_format_value(value);
  const int code = length_unit ? EXP_create_sys_exp_with_units(WorkPart(), text, UNIT_ask_default_unit_obj_for_measure(0), &e)
                               : EXP_create_system_exp(WorkPart(), text, &e);
  if (code != 0 || !e) ERROR_raise(__FILE__, __LINE__, code ? code : DOP_ERR_no_record, "cannot create an expression");
  EXP_set_locked_persistent(e, true);
  return e;
}

// The evaluator of a conversion: the one given, or that of services made for
// the feature the location belongs to (kept until the conversion ends).
class Evaluator {
 public:
  // An evaluator passed in wins. Otherwise the location's owner decides: services lend their own
  // evaluator, while parameters of a feature get temporary services made for their record. If
  // neither fits, get() returns null.
  Evaluator(OM::Object* location, PDATUM_csys_evaluator* given) : m_evaluator(given) {
    if (m_evaluator || !location) return;
    OM::Object* owner = OM_ask_owner(location);
    if (auto* services = as_kind<DOP_services>(owner)) {
      m_evaluator = services->ask_evaluator();
      return;
    }
    auto* record = owner ? as_kind<FEATURE_RECORD>(OM_ask_owner(owner)) : nullptr;
    if (!record || !as_kind<DOP_parms>(owner)) return;
    m_services = DOP_servicesFactory::Create(record);
    m_evaluator = m_services->ask_evaluator();
  }
  ~Evaluator() {
    // Deletes only the services made here. An evaluator borrowed from them must therefore not be
    // used after this object ends.
    if (m_services) OM_delete_object(m_services);
  }
  // Copying is forbidden because two copies would both delete the same temporary services.
  Evaluator(const Evaluator&) = delete;
  Evaluator& operator=(const Evaluator&) = delete;
  PDATUM_csys_evaluator* get() const { return m_evaluator; }

 private:
  PDATUM_csys_evaluator* m_evaluator = nullptr;
  DOP_services* m_services = nullptr;
};

// Turns a fraction of the path into an arc length: 0.25 on a path of length 200 gives 50. Without
// an evaluator the result is 0.
double LocationLength(OM::Object* location, PDATUM_csys_evaluator* given, double fraction) {
  Evaluator e(location, given);
  return e.get() ? e.get()->get_path_length() * fraction : 0.0;
}

// The inverse of LocationLength, but strict: a position off the path raises an error, and so does
// a missing evaluator, because the length is then 0.
double LocationFraction(OM::Object* location, PDATUM_csys_evaluator* given, double arc_length) {
  Evaluator e(location, given);
  const double length = e.get() ? e.get()->get_path_length() : 0.0;
  double distance = 0.0;
  if (e.get()) SC_section_ask_tolerances(e.get()->get_sc_section(), &distance, nullptr, nullptr);
  // A position slightly past the end snaps to the end if it lies within a quarter of the section's
  // distance tolerance. With length 100 and tolerance 0.01, 100.002 becomes 100 and gives the
  // fraction 1, while 100.003 is left alone and raises the error below.
  if (arc_length > length + 1e-10 && arc_length < length + 0.25 * distance - 1e-10) arc_length = length;
  const double f = arc_length / length;
  // A path without length gives no fraction at all.
  if (!(length > 0.0) || !std::isfinite(f) || f < -1e-10 || f > 1.0000000001)
    ERROR_raise(__FILE__, __LINE__, DOP_ERR_past_end, "the arc length position is larger than the path length");
  return f;
}

void Edit(OM::Object* exp, double value) {
  if (EXP_expression* e = Exp(exp)) EXP_edit_exp(WorkPart(), e, EXP_format_value(value));
}

void DeleteExp(OM::Object* exp) {
  if (EXP_expression* e = Exp(exp)) EXP_delete_exp(e);
}

}  // namespace

// --- DOP_location ------------------------------------------------------------

void DOP_location::init_arc_length(EXP_expression* length, PDATUM_csys_evaluator* evaluator) {
  OM::SetReferencedObject(this, m_arc_lengthAttId, length);
  // Flag 1 makes the arc length the driving value. The percentage is then computed from it and
  // created locked, so that it cannot be edited on its own.
  OM_set_int(this, parent_flagAttId, 1);
  const double f = LocationFraction(this, evaluator, length ? EXP_ask_value_of_exp(length) : 0.0);
  OM::SetReferencedObject(this, m_arc_percentAttId, LockedExp(f * 100.0, false));
}

void DOP_location::init_arc_percent(EXP_expression* percent, PDATUM_csys_evaluator* evaluator) {
  OM::SetReferencedObject(this, m_arc_percentAttId, percent);
  // Flag 2 makes the percentage drive, and the arc length is the locked follower. A percentage of
  // 50 on a path of length 80 gives a length of 40.
  OM_set_int(this, parent_flagAttId, 2);
  const double l = LocationLength(this, evaluator, (percent ? EXP_ask_value_of_exp(percent) : 0.0) * 0.01);
  OM::SetReferencedObject(this, m_arc_lengthAttId, LockedExp(l, true));
}

void DOP_location::init_by_expressions(EXP_expression* length, EXP_expression* percent, int flag, UString const& text,
                                       PDATUM_csys_evaluator* evaluator) {
  OM::SetReferencedObject(this, m_arc_lengthAttId, length);
  OM::SetReferencedObject(this, m_arc_percentAttId, percent);
  // Both expressions are unlocked so that each can be edited below; only the follower is locked
  // again at the end.
  Lock(length, false);
  Lock(percent, false);
  OM_set_int(this, parent_flagAttId, flag);
  double value = 0.0;
  // The text is evaluated to a number for the follower, while the driving expression receives the
  // text itself and so keeps a formula.
  EXP_ask_value_of_exp_str(WorkPart(), text.c_str(), &value);
  if (flag == 1) {
    Edit(percent, LocationFraction(this, evaluator, value) * 100.0);
    if (length) EXP_edit_exp(WorkPart(), length, text.c_str());
    Lock(percent, true);
  } else {
    if (percent) EXP_edit_exp(WorkPart(), percent, text.c_str());
    Edit(length, LocationLength(this, evaluator, value * 0.01));
    Lock(length, true);
  }
}

EXP_expression* DOP_location::ask_arc_length_expression() { return Exp(m_arc_length); }
EXP_expression* DOP_location::ask_arc_percentage_expression() { return Exp(m_arc_percent); }
int DOP_location::ask_parent_flag() { return parent_flag; }

namespace {

// The location's arc length and percentage become the given pair; the old
// pair is deleted. The given one of the two is set first.
void ReplaceArcExpressions(DOP_location* l, EXP_expression* length, EXP_expression* percent, bool percent_first) {
  OM::Object* old_length = l->m_arc_length;
  OM::Object* old_percent = l->m_arc_percent;
  // Both references are cleared before the old expressions are deleted, so the location does not
  // point at a deleted expression at any step.
  OM::SetReferencedObject(l, DOP_location::m_arc_lengthAttId, static_cast<OM::Object*>(nullptr));
  OM::SetReferencedObject(l, DOP_location::m_arc_percentAttId, static_cast<OM::Object*>(nullptr));
  DeleteExp(old_length);
  DeleteExp(old_percent);
  if (percent_first) OM::SetReferencedObject(l, DOP_location::m_arc_percentAttId, percent);
  OM::SetReferencedObject(l, DOP_location::m_arc_lengthAttId, length);
  if (!percent_first) OM::SetReferencedObject(l, DOP_location::m_arc_percentAttId, percent);
}

}  // namespace

void DOP_location::set_arc_length_expression(EXP_expression* length, PDATUM_csys_evaluator* evaluator) {
  // Acts only when the arc length drives and the expression is a new one. A new expression whose
  // value differs from the current one by no more than 1e-10 is not taken over, and the old pair
  // stays.
  if (parent_flag != 1 || !length || length == m_arc_length) return;
  const double value = EXP_ask_value_of_exp(length);
  if (std::fabs(value - Value(m_arc_length)) <= 1e-10) return;
  // The follower is computed before the old pair is touched, so a length past the end of the path
  // raises its error while the location still holds its old expressions.
  EXP_expression* percent = LockedExp(LocationFraction(this, evaluator, value) * 100.0, false);
  ReplaceArcExpressions(this, length, percent, false);
}

void DOP_location::set_arc_percentage_expression(EXP_expression* percent, PDATUM_csys_evaluator* evaluator) {
  // The counterpart for a driving percentage, with the same tests; here the arc length is created
  // anew as the locked follower.
  if (parent_flag != 2 || !percent || percent == m_arc_percent) return;
  const double value = EXP_ask_value_of_exp(percent);
  if (std::fabs(value - Value(m_arc_percent)) <= 1e-10) return;
  EXP_expression* length = LockedExp(LocationLength(this, evaluator, value * 0.01), true);
  ReplaceArcExpressions(this, length, percent, true);
}

void DOP_location::set_parent_flag(int flag) {
  // A plain location has no point to follow, so only 1 and 2 are accepted; DOP_loc_by_point
  // overrides this method and takes 0 too.
  if (flag != 1 && flag != 2)
    ERROR_raise(__FILE__, __LINE__, DOP_ERR_scalar_location, "cannot convert a scalar DOP location to thru point type");
  if (flag == parent_flag) return;
  OM_set_int(this, parent_flagAttId, flag);
  // The driving expression is unlocked and the other locked: flag 1 frees the length, flag 2 the
  // percentage. The values stay as they are, since both already describe the same position.
  Lock(m_arc_length, flag != 1);
  Lock(m_arc_percent, flag != 2);
}

// Recomputes the follower from the driving value, as is needed after the path has changed. With 40
// percent driving and a path grown from 200 to 250, the length goes from 80 to 100.
int DOP_location::update_expressions(PDATUM_csys_evaluator* evaluator) {
  const bool by_length = parent_flag == 1;
  OM::Object* target = by_length ? m_arc_percent : m_arc_length;
  const double source = by_length ? Value(m_arc_length) : Value(m_arc_percent);
  const double value = by_length ? LocationFraction(this, evaluator, source) * 100.0
                                 : LocationLength(this, evaluator, source * 0.01);
  EXP_expression* e = Exp(target);
  if (!e) return 0;
  EXP_set_locked_persistent(e, false);
  // True if the expression was hidden and is made visible just for the edit; one that was visible
  // before stays visible afterwards.
  const bool shown = !EXP_is_exp_visible(e);
  if (shown) EXP_set_exp_visibility(e, true);
  // The expression is hidden and locked again however the edit ends.
  const datum_owners::AtExit restore([&] {
    if (shown) EXP_set_exp_visibility(e, false);
    EXP_set_locked_persistent(e, true);
  });
  VORN_WITH_SITE({ EXP_edit_exp_no_update_all_errors(WorkPart(), e, EXP_format_value(value)); });
  return 0;
}

int DOP_location::ask_parents(int, OM::Set*) { return 0; }

// --- DOP_loc_by_point ------------------------------------------------------------

void DOP_loc_by_point::init_loc_by_point(tag_t point, double hint, EXP_expression* length, EXP_expression* percent,
                                         PDATUM_csys_evaluator* evaluator) {
  OM_set_tag(this, point_3dAttId, point);
  // Flag 0 means that the point drives and both expressions follow. Missing ones start at 0 and
  // get their values from update_from_point, which needs the pair in place to edit it.
  OM_set_int(this, parent_flagAttId, 0);
  OM::SetReferencedObject(this, m_arc_percentAttId, percent ? percent : LockedExp(0.0, false));
  OM::SetReferencedObject(this, m_arc_lengthAttId, length ? length : LockedExp(0.0, true));
  update_from_point(evaluator, hint);
}

void DOP_loc_by_point::ask_3d_point(Math::Point3* point) {
  double at[3] = {0, 0, 0};
  ES_ask_coordinates_of_point(point_3d, at);
  if (point) *point = Math::Point3{at[0], at[1], at[2]};
}

tag_t DOP_loc_by_point::ask_3d_point_tag() { return point_3d; }

void DOP_loc_by_point::set_3d_point(tag_t point, PDATUM_csys_evaluator* evaluator) {
  if (!point) return;
  if (point != point_3d) {
    const tag_t old = point_3d;
    // The reference is cleared before the old point is logged for deletion, so this location no
    // longer refers to it at that moment. Setting the same point again skips the exchange but
    // still updates both values.
    OM_set_tag(this, point_3dAttId, NULL_TAG);
    if (old) UPDATE_log_entity_to_delete(old);
    OM_set_tag(this, point_3dAttId, point);
  }
  update_from_point(evaluator, Value(m_arc_percent) * 0.01);
}

int DOP_loc_by_point::update_point(bool keep_hint, double hint, PDATUM_csys_evaluator* evaluator) {
  // Unless the caller's hint is to be kept, the search starts from the current percentage as a
  // fraction, so it begins near the last position.
  if (!keep_hint) hint = Value(m_arc_percent) * 0.01;
  // The point is evaluated first where SO_is_so holds, because update_from_point reads its
  // coordinates.
  if (SO_is_so(point_3d)) SO_evaluate(point_3d);
  return update_from_point(evaluator, hint);
}

int DOP_loc_by_point::update_expressions(PDATUM_csys_evaluator* evaluator) {
  if (parent_flag != 0) return DOP_location::update_expressions(evaluator);
  // The -1.0 is not used: with keep_hint false, update_point replaces it by the current
  // percentage.
  return update_point(false, -1.0, evaluator);
}

// Accepts 0 as well: neither expression drives then, so both end up locked.
void DOP_loc_by_point::set_parent_flag(int flag) {
  if (flag == parent_flag) return;
  OM_set_int(this, parent_flagAttId, flag);
  Lock(m_arc_length, flag != 1);
  Lock(m_arc_percent, flag != 2);
}

int DOP_loc_by_point::ask_parents(int, OM::Set* set) {
  // Reports the point as a parent, as the location's values are computed from it.
  if (set && point_3d) OM_insert_into_tag_set(set, point_3d);
  return 0;
}

int DOP_loc_by_point::update_from_point(PDATUM_csys_evaluator* given, double hint) {
  Math::Point3 at;
  ask_3d_point(&at);
  Evaluator e(this, given);
  // Returns before anything is unlocked, so a missing evaluator leaves both expressions unchanged.
  if (!e.get()) return DOP_ERR_no_evaluator_for_point;
  // The parameter is used as a fraction of the path: 0.25 on a path of length 80 gives an arc
  // length of 20 and a percentage of 25.
  const double t = e.get()->parameter_at_point_in_space(&at, hint);
  const double length = e.get()->get_path_length();
  Lock(m_arc_length, false);
  Lock(m_arc_percent, false);
  // Hidden expressions go through a separate edit call. A missing expression counts as success, so
  // the other one is still edited.
  auto edit = [](OM::Object* exp, double value) {
    EXP_expression* x = Exp(exp);
    if (!x) return 0;
    const char* text = EXP_format_value(value);
    return EXP_is_exp_visible(x) ? EXP_edit_exp(WorkPart(), x, text) : EXP_edit_hidden_exp(WorkPart(), x, text);
  };
  int code = edit(m_arc_length, length * t);
  if (code == 0) code = edit(m_arc_percent, t * 100.0);
  // Both are locked again even if an edit returned an error code, because the point, not the user,
  // sets their values. The first failing code is the one returned.
  Lock(m_arc_length, true);
  Lock(m_arc_percent, true);
  return code;
}

}  // namespace Vorn
