// The section surface kinds: their names and curve counts, the families
// they fall into, the validity rules of the parameters and the retiring of
// a rho definition.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/exp.h"
#include "document/rm.h"
#include "docutil/px_sections.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/fmi.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/ki.h"
#include "surfaces/freeform/skin.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/secsrf_internal.h"
#include "vorn/MODL_law.h"
#include "vorn/SECSRF_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::MODL_law;
using Vorn::SECSRF_feature_parms;

namespace {

// Slot 0 stands for no kind and kinds 1 to 26 follow, so both tables below are indexed directly by
// kind number. A new kind needs an entry at the same position in each table and a matching limit
// in IsKnownKind.
constexpr int kKinds = 27;
constexpr const char* kKindNames[kKinds] = {"Section Surface",
                                            "Five Points",
                                            "Four Points, Slope",
                                            "Ends, Slopes, Shoulder",
                                            "Ends, Apex, Shoulder",
                                            "Ends, Apex, Rho",
                                            "Ends, Slopes, Rho",
                                            "Ends, Slope, Arc",
                                            "Three Points, Arc",
                                            "Fillet, Shoulder",
                                            "Fillet, Rho",
                                            "Ends, Slopes, Hilite",
                                            "Ends, Apex, Hilite",
                                            "Fillet, Hilite",
                                            "Two Points, Radius",
                                            "Ends, Slopes, Cubic",
                                            "Fillet, Bridge (Matched Tangencies)",
                                            "Point, Radius, Angle, Arc",
                                            "Linear Tangent",
                                            "Circular Tangent",
                                            "Circle",
                                            "Fillet, Bridge (Matched Curvatures)",
                                            "Fillet, Bridge (Inherited Shape)",
                                            "Swoop",
                                            "Clay Sweeper",
                                            "Law Controlled Extension",
                                            "Silhouette Flange"};
// Full number of control curves per kind, in the order of kKindNames: entry 5, "Ends, Apex, Rho",
// is 3. SECSRF_is_valid compares the stored count with it and lets a few kinds have one fewer.
constexpr int kCurveCounts[kKinds] = {0, 5, 5, 5, 4, 3, 4, 3, 3, 3, 2, 6, 5, 4, 2, 4, 2, 1, 1, 1, 2, 2, 4, 0, 3, 1, 1};
// The index is the stored rho method number. 0, 2 and 3 have no name, and the named 1, 4 and 5 are
// the cases SECSRF_is_valid checks.
constexpr const char* kRhoMethods[6] = {nullptr, "Constant", nullptr, nullptr, "Least Tension", "General"};
constexpr const char* kSectionTypes[3] = {"Conic", "Cubic", "Quintic"};
constexpr const char* kFittingTypes[2] = {"Cubic", "Quintic"};

// N is deduced from the table, so the bound follows its length. An index outside it gives T{}:
// null for a name, 0 for a count.
template <class T, int N>
T Entry(const T (&table)[N], int i) {
  return i >= 0 && i < N ? table[i] : T{};
}

// Null parameters read as kind 0, which belongs to no family. That lets the exported queries below
// take null, and lets them read fields of p once a kind test has passed.
int KindOf(const SECSRF_feature_parms* p) { return p ? p->create_method : 0; }

// Slack for the end values of radius and angle laws, so a zero with rounding noise still counts as
// zero.
constexpr double kEps = 1e-10;
constexpr double kRhoMin = 1e-4;

// Both limits are allowed values. The caller picks the upper one, since it depends on the
// section's polynomial status.
bool RhoInRange(double rho, double bound) { return rho >= kRhoMin && rho <= bound; }

}  // namespace

namespace secsrf {

// The class is tested before the downcast, as a record of another feature carries other
// parameters. Subclasses pass too.
SECSRF_feature_parms* ParmsOf(FEATURE_RECORD* record) {
  if (!record) return nullptr;
  Vorn::FEATURE_PARMS* parms = FREC_ask_parms(record);
  if (!parms || !OM_IsSubClass(OM_ask_object_class(parms), SECSRF_feature_parms::ThisClassId)) return nullptr;
  return static_cast<SECSRF_feature_parms*>(parms);
}

// The owner comes back as a general object, so the checked cast gives null when it is not a
// feature record.
FEATURE_RECORD* RecordOf(SECSRF_feature_parms* parms) {
  return parms ? dynamic_cast<FEATURE_RECORD*>(OM_ask_owner(parms)) : nullptr;
}

// Unlike KindOf, the attribute readers from here to Spine do no null check of their own on p.
int ControlCount(const SECSRF_feature_parms* p) {
  return OM_vask_array_length(p, SECSRF_feature_parms::control_curvesAttId);
}
// Null means either an index out of range or an empty slot. A caller that stays below
// ControlCount, as SECSRF_is_valid does, can read it as an empty slot.
CM_profile* Control(const SECSRF_feature_parms* p, int i) {
  if (i < 0 || i >= ControlCount(p)) return nullptr;
  return Vorn::OM::AskPointerElemAs<CM_profile>(p, SECSRF_feature_parms::control_curvesAttId, i);
}
// Any set number other than 1 reads the second set; Face and the collector readers choose the same
// way, so count and element agree.
int FaceCount(const SECSRF_feature_parms* p, int set) {
  return OM_vask_array_length(p, set == 1 ? SECSRF_feature_parms::tangent_faces_1AttId
                                          : SECSRF_feature_parms::tangent_faces_2AttId);
}
Vorn::OM::Object* Face(const SECSRF_feature_parms* p, int set, int i) {
  if (i < 0 || i >= FaceCount(p, set)) return nullptr;
  return OM_ask_pointer_elem(
      p, set == 1 ? SECSRF_feature_parms::tangent_faces_1AttId : SECSRF_feature_parms::tangent_faces_2AttId, i);
}
int IntCount(const SECSRF_feature_parms* p) { return OM_vask_array_length(p, SECSRF_feature_parms::i_valuesAttId); }
// A missing entry cannot be told from a stored 0; where the difference matters, ask IntCount
// first.
int IntValue(const SECSRF_feature_parms* p, int i) {
  return i >= 0 && i < IntCount(p) ? OM_ask_int_elem(p, SECSRF_feature_parms::i_valuesAttId, i) : 0;
}
int RealCount(const SECSRF_feature_parms* p) {
  return OM_vask_array_length(p, SECSRF_feature_parms::r_valuesAttId);
}
double RealValue(const SECSRF_feature_parms* p, int i) {
  return i >= 0 && i < RealCount(p) ? OM_ask_real_elem(p, SECSRF_feature_parms::r_valuesAttId, i) : 0.0;
}
int CollectorCount(const SECSRF_feature_parms* p, int set) {
  return OM_vask_array_length(p, set == 1 ? SECSRF_feature_parms::tangent_collectors_1AttId
                                          : SECSRF_feature_parms::tangent_collectors_2AttId);
}
tag_t Collector(const SECSRF_feature_parms* p, int set, int i) {
  if (i < 0 || i >= CollectorCount(p, set)) return 0;
  return OM_ask_tag_elem(
      p, set == 1 ? SECSRF_feature_parms::tangent_collectors_1AttId : SECSRF_feature_parms::tangent_collectors_2AttId,
      i);
}
// The law and spine fields are cast without a class check. An unset field stays null, which
// ReadLaw accepts.
MODL_law* RhoLaw(const SECSRF_feature_parms* p) { return static_cast<MODL_law*>(p->rho_law_parm); }
MODL_law* RadiusLaw(const SECSRF_feature_parms* p) { return static_cast<MODL_law*>(p->radius_law_parm); }
MODL_law* AngleLaw(const SECSRF_feature_parms* p) { return static_cast<MODL_law*>(p->angle_law_parm); }
CM_profile* Spine(const SECSRF_feature_parms* p) { return static_cast<CM_profile*>(p->spine_curve); }
double ExpValue(Vorn::OM::Object* expression) {
  return expression ? EXP_ask_value_of_exp(static_cast<Vorn::EXP_expression*>(expression)) : 0.0;
}

// A null law gives type 0 with both ends 0. Those zeros pass the angle rule, so a caller must test
// for a missing law separately.
LawValues ReadLaw(MODL_law* law) {
  LawValues out;
  if (!law) return out;
  Vorn::EXP_expression* exps[2] = {nullptr, nullptr};
  // The reader gets no array length; it is handed room for eight values, of which the first two
  // are kept as the start and end.
  double values[8] = {};
  MODL_law_read_pm_type(law, &out.type, exps, values);
  out.pair[0] = values[0];
  out.pair[1] = values[1];
  return out;
}

bool IsKnownKind(int kind) { return kind >= 1 && kind <= SECSRF_KIND_last; }
bool IsFilletKind(int kind) {
  return kind == 9 || kind == 10 || kind == 13 || kind == 16 || kind == 21 || kind == 22;
}
bool IsFlangeKind(int kind) { return kind == 17 || kind == 25; }
bool IsTangentKind(int kind) { return kind == 18 || kind == 19; }
bool HasRhoKind(int kind) { return kind == 5 || kind == 6 || kind == 10; }
bool HasRadiusLawKind(int kind) { return kind == 14 || kind == 17 || kind == 19 || kind == 20 || kind == 25; }

}  // namespace secsrf

using namespace secsrf;

extern "C" {

// The result points at a literal in the table, so it must not be freed, unlike the copy from
// SECSRF_ask_name.
const char* SECSRF_get_surf_type_str(int kind) { return Entry(kKindNames, kind); }
// 0 is also the true count of kind 23, so it does not by itself mark an unknown kind.
int SECSRF_get_curves_count(int kind) { return Entry(kCurveCounts, kind); }
const char* SECSRF_get_rho_defn_method_str(int method) { return Entry(kRhoMethods, method); }
const char* SECSRF_get_cubic_status_str(int type) { return Entry(kSectionTypes, type); }
const char* SECSRF_get_lofting_status_str(int type) { return Entry(kFittingTypes, type); }

int SECSRF_is_fillet(SECSRF_feature_parms* p) { return IsFilletKind(KindOf(p)); }
int SECSRF_is_flange(SECSRF_feature_parms* p) { return IsFlangeKind(KindOf(p)); }
int SECSRF_is_tangent(SECSRF_feature_parms* p) { return IsTangentKind(KindOf(p)); }
int SECSRF_has_a_rho(SECSRF_feature_parms* p) { return HasRhoKind(KindOf(p)); }
int SECSRF_has_a_radius_law(SECSRF_feature_parms* p) { return HasRadiusLawKind(KindOf(p)); }
// Kinds 17 and 25 answer yes even while the law is missing, which lets SECSRF_is_valid report it.
// For kind 18 the law is optional and counts only when present.
int SECSRF_has_an_angle_law(SECSRF_feature_parms* p) {
  const int kind = KindOf(p);
  return kind == 17 || kind == 25 || (kind == 18 && p->angle_law_parm != nullptr);
}
// Not a plain yes or no: the two nonzero answers tell kinds 15 and 16 from 21 and 22.
int SECSRF_has_a_cubic(SECSRF_feature_parms* p) {
  const int kind = KindOf(p);
  if (kind == 15 || kind == 16) return 1;
  if (kind == 21 || kind == 22) return 2;
  return 0;
}
int SECSRF_has_constant_rho(SECSRF_feature_parms* p) {
  return HasRhoKind(KindOf(p)) && p->rho_defn_method == 1 && p->const_rho_exp != nullptr;
}
// For the rho kinds a law counts only while the method is 5, so one left beside another method is
// ignored. Kind 25 has no method test; having the law is enough.
int SECSRF_has_rho_law(SECSRF_feature_parms* p) {
  if (!p) return 0;
  if (HasRhoKind(KindOf(p))) return p->rho_defn_method == 5 && p->rho_law_parm != nullptr;
  return KindOf(p) == 25 && p->rho_law_parm != nullptr;
}

// One end may be zero but not both, and neither may be negative beyond the slack: {0, 5} passes,
// {0, 0} and {-1, 5} fail.
int SECSRF_is_valid_radius(const double pair[2]) {
  const double s = pair[0], e = pair[1];
  return (s > kEps && e > -kEps) || (s > -kEps && e > kEps);
}
// Both ends must lie on the same side of zero, and zero fits either side: {0, -90} and {0, 0}
// pass, {-30, 30} fails. Exactly 180 is still accepted.
int SECSRF_is_valid_angle(const double pair[2]) {
  const double s = pair[0], e = pair[1];
  if (std::fabs(s) >= 180.0000000001 || std::fabs(e) >= 180.0000000001) return 0;
  return (s < kEps && e < kEps) || (s > -kEps && e > -kEps);
}

// Goes by the feature name and not by the class of the parameters, so a record named
// "LAW_EXTENSION" or "SWOOP" answers false here.
bool SECSRF_is_a(FEATURE_RECORD* record) {
  if (!record) return false;
  Vorn::PoolArray<char> name;
  FMI_invoke_ask_name(record, name.out());
  return name && std::strcmp(name.get(), "SECTION_SURF") == 0;
}

bool SECSRF_is_law_extension_feature(FEATURE_RECORD* record) {
  const SECSRF_feature_parms* p = ParmsOf(record);
  return p && p->create_method == SECSRF_KIND_law_extension;
}

// A record without section parameters reads as kind 0 and gets the general name. The caller
// receives its own copy of the string.
int SECSRF_ask_name(FEATURE_RECORD* record, char** name) {
  const int kind = KindOf(ParmsOf(record));
  *name = SM_string_copy(kind == SECSRF_KIND_law_extension ? "LAW_EXTENSION"
                         : kind == SECSRF_KIND_swoop       ? "SWOOP"
                                                           : "SECTION_SURF");
  return 0;
}

// Returns 1 only when every curve of the profile resolves to an edge. The distinct faces beside
// those edges are gathered on the way, unless no_faces is set or faces is null; the list then
// belongs to the caller.
int SECSRF_ck_edge_in_profile(FEATURE_RECORD* record, CM_profile* profile, int no_faces, int* face_count,
                              int** faces, int* shared_edge, int* error) {
  *error = 0;
  *face_count = 0;
  if (faces) *faces = nullptr;
  *shared_edge = 0;
  if (!profile) return 0;
  secsrf::ProfileCurves held;
  PROFILE_CURVES& curves = held.curves;
  SKIN_assign_skin_profile_p(record, profile, &curves, error);
  // A failed profile read and an empty profile both return 0; only *error tells them apart.
  if (*error != 0 || curves.num_curves < 1) return 0;
  Vorn::PoolArray<int> found;
  // Leaving this null is what turns face gathering off in the loop and at the end.
  if (!no_faces && faces) found.reset(static_cast<int*>(SM_alloc(sizeof(int) * curves.num_curves)));
  int n_found = 0;
  for (int i = 0; i < curves.num_curves; ++i) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(curves.curves[i], &type, &subtype);
    // One curve that is not an edge rejects the whole profile. *shared_edge may already be 1 from
    // an earlier curve, so read it only after a return of 1.
    if (type != RM_type_solid || subtype != 3) return 0;
    int edge = 0;
    if (es7010_occ(curves.curves[i], &edge) == 0) return 0;
    int n_fins = 0;
    Vorn::KernelArray<int> fins;
    if (VX_EDGE_ask_fins(edge, &n_fins, fins.out()) != 0) return 0;
    // More than one fin means the edge is used more than once, and a single such edge marks the
    // whole profile. This stands before the gathering test so that it also works with no_faces.
    if (n_fins > 1) *shared_edge = 1;
    if (!found) continue;
    for (int k = 0; k < n_fins; ++k) {
      int face = 0;
      // A fin that yields no face is skipped and does not fail the call.
      if (KI_idscen(fins[k], 5004, &face) != 0 || face == 0) continue;
      int* begin = found.get();
      // Neighbouring edges often border the same face, so it is looked up first and listed once.
      if (std::find(begin, begin + n_found, face) == begin + n_found) {
        if (n_found == curves.num_curves) {
          int* grown = static_cast<int*>(SM_alloc(sizeof(int) * 2 * n_found));
          std::copy(begin, begin + n_found, grown);
          found.reset(grown);
          begin = grown;
        }
        begin[n_found++] = face;
      }
    }
  }
  // The list can be non-null with a count of 0, when no fin gave a face; the caller still owns it.
  if (found) {
    *face_count = n_found;
    *faces = found.release();
  }
  return 1;
}

// The rules run in a fixed order and the first broken one is reported, so mending it may bring up
// a later one. *reason stays 0 when all hold.
bool SECSRF_is_valid(FEATURE_RECORD* record, int* reason) {
  *reason = 0;
  SECSRF_feature_parms* p = ParmsOf(record);
  const int kind = KindOf(p);
  // Also catches a null record or one of another class, since both read as kind 0; they are
  // reported under the curve count rule.
  if (!IsKnownKind(kind)) {
    *reason = SECSRF_RULE_curve_count;
    return false;
  }
  auto broken = [&](int rule) {
    *reason = rule;
    return false;
  };
  const bool fillet = IsFilletKind(kind), flange = IsFlangeKind(kind), tangent = IsTangentKind(kind);
  if (fillet || flange || tangent) {
    const bool has = FaceCount(p, 1) > 0 && Face(p, 1, 0) != nullptr;
    // A law extension may go without faces when the set has length 0 and integer value 0 is 0 or
    // absent. A set whose first slot is empty still fails.
    if (!has && !(kind == SECSRF_KIND_law_extension && FaceCount(p, 1) == 0 && IntValue(p, 0) == 0))
      return broken(SECSRF_RULE_faces_1);
  }
  if (fillet && !(FaceCount(p, 2) > 0 && Face(p, 2, 0) != nullptr)) return broken(SECSRF_RULE_faces_2);
  // Starts at 1 because slot 0 was checked above for this family.
  if (tangent)
    for (int i = 1; i < FaceCount(p, 1); ++i)
      if (!Face(p, 1, i)) return broken(SECSRF_RULE_tangent_faces);
  if (HasRhoKind(kind)) {
    // The upper limit is tighter for a nonzero polynomial status: a rho of 0.8 is valid with
    // status 0 and out of range otherwise.
    const double bound = p->polynomial_cubic_status != 0 ? 0.75 : 0.9999;
    switch (p->rho_defn_method) {
      case 1:
        if (!p->const_rho_exp) return broken(SECSRF_RULE_no_const_rho);
        if (!RhoInRange(ExpValue(p->const_rho_exp), bound)) return broken(SECSRF_RULE_rho_range);
        // Each method demands that the data of the others be gone. SECSRF_change_rho_method is
        // what removes the old definition on a switch.
        if (p->rho_law_parm) return broken(SECSRF_RULE_const_with_law);
        break;
      case 4:
        if (p->const_rho_exp) return broken(SECSRF_RULE_tension_with_const);
        if (p->rho_law_parm) return broken(SECSRF_RULE_tension_with_law);
        break;
      case 5: {
        if (!p->rho_law_parm) return broken(SECSRF_RULE_no_rho_law);
        const LawValues law = ReadLaw(RhoLaw(p));
        // End values are judged only for law types below 4; other types pass on the law's
        // presence. With the 0.75 limit, a law from 0.5 to 0.8 fails.
        if (law.type < 4 && (!RhoInRange(law.pair[0], bound) || !RhoInRange(law.pair[1], bound)))
          return broken(SECSRF_RULE_law_rho_range);
        if (p->const_rho_exp) return broken(SECSRF_RULE_law_with_const);
        break;
      }
      default:
        break;
    }
  }
  if (HasRadiusLawKind(kind)) {
    const LawValues law = ReadLaw(RadiusLaw(p));
    if (!p->radius_law_parm || (law.type < 4 && !SECSRF_is_valid_radius(law.pair)))
      return broken(SECSRF_RULE_radius_law);
  }
  if (SECSRF_has_an_angle_law(p)) {
    const LawValues law = ReadLaw(AngleLaw(p));
    // The null test matters here: ReadLaw gives {0, 0} for a missing law, which is a valid angle
    // pair.
    if (!p->angle_law_parm || (law.type < 4 && !SECSRF_is_valid_angle(law.pair))) return broken(SECSRF_RULE_angle_law);
  }
  const int n = ControlCount(p), want = SECSRF_get_curves_count(kind);
  // These two kinds may omit one curve: an inherited bridge passes with 4 or 3.
  bool count_ok = n == want || ((kind == SECSRF_KIND_circle || kind == SECSRF_KIND_inherited_bridge) && n == want - 1);
  // Kind 7 normally takes 3 curves. Two are enough when the first is made wholly of edges and none
  // of them has more than one fin. Faces are not needed for this, so the call asks for none.
  if (!count_ok && kind == 7 && n == 2) {
    int count = 0, shared = 0, error = 0;
    count_ok = SECSRF_ck_edge_in_profile(record, Control(p, 0), 1, &count, nullptr, &shared, &error) == 1 &&
               error == 0 && shared == 0;
  }
  if (!count_ok) return broken(SECSRF_RULE_curve_count);
  // A right count can still hide empty slots, so each one is looked at.
  for (int i = 0; i < n; ++i)
    if (!Control(p, i)) return broken(SECSRF_RULE_empty_curve);
  const bool needs_spine = !(kind == 16 || kind == 21 || kind == 22 || kind == 23 || kind == 25);
  if (needs_spine && !p->spine_curve) return broken(SECSRF_RULE_no_spine);
  return true;
}

// Removes only the data of the old method; the new number is compared but not stored here. Methods
// other than 1 and 5 have nothing to remove.
void SECSRF_change_rho_method(FEATURE_RECORD* record, int old_method, int new_method) {
  SECSRF_feature_parms* p = ParmsOf(record);
  if (!p || old_method == new_method) return;
  if (old_method == 1 && p->const_rho_exp) {
    auto* exp = static_cast<Vorn::EXP_expression*>(p->const_rho_exp);
    // The reference is cleared before the expression is deleted, so the parameters never point at
    // a deleted object. The pointer was saved above for that reason.
    Vorn::OM::SetReferencedObject(p, SECSRF_feature_parms::const_rho_expAttId, nullptr);
    EXP_delete_exp(exp);
  }
  if (old_method == 5 && p->rho_law_parm) {
    MODL_law* law = RhoLaw(p);
    // The links are fixed up while the law is still attached, then it is detached and only then
    // freed.
    MODL_law_fix_up_links(2, record, law);
    Vorn::OM::SetReferencedSubObject(p, SECSRF_feature_parms::rho_law_parmAttId, nullptr);
    MODL_law_pm_free(law);
  }
}

void SECSRF_profile_from_curve(tag_t curve, int role, int reversed, double tolerance, CMP_profile_s* profile) {
  (void)role;
  (void)tolerance;
  // The profile is created before anything can fail, so the caller gets an initialised one even
  // when the curve is not accepted. No status is returned.
  CMP_create_cmp_profile(profile);
  if (CMP_set_cmp_from_tags(1, &curve, nullptr, profile) != 0 || profile->num_strings < 1) return;
  // One curve was passed in, so its direction is marked on the first string; the count test above
  // makes that access valid. Other flags are kept.
  if (reversed) profile->strings[0].flags |= CMP_STRING_reversed;
}

}  // extern "C"
