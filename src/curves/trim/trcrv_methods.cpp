// The methods the trim curve family registers with the feature core:
// names, parents and children, deleted links, load, checks, expressions,
// transforms, conversion, apply and body, copy and the dialog's parents.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "curves/abc/abc_curves.h"
#include "curves/spline/bcurve_feature.h"
#include "curves/blend/blend_curve.h"
#include "curves/derived/on_surface/curve_on_surface.h"
#include "curves/derived/on_surface/dcurve_tools.h"
#include "curves/derived/remove_parms/remove_parms.h"
#include "curves/derived/derived_curve_services.h"
#include "curves/trim/trcrv_internal.h"
#include "curves/trim/trim_curves.h"
#include "curves/trim/trcrv_frec_internal.h"
#include "docshape/extract_string.h"
#include "docshape/gen_vxtpad_order.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/modl.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "drafter/sketch.h"
#include "featurebase/cmcp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "featurebase/so_parents.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_law_fix_up_links.h"
#include "ledger/undo.h"
#include "numerics/layouts.h"
#include "numerics/numeric_mode.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "shapes/curve_entities.h"
#include "shapes/dirr.h"
#include "shapes/plane_expressions.h"
#include "toolbox/toolbox.h"
#include "visual/display.h"
#include "vorn/TRCRV_parms.h"

using namespace trcrv_frec;

namespace {

// Adds the feature that owns the object as well, when there is one, so the dependency reaches the
// feature and not just its geometry.
void InsertObjectAndOwner(Vorn::OM::Set* set, tag_t t) {
  OM_insert_into_tag_set(set, t);
  if (FEATURE_RECORD* f = MODL_ask_feature_of_rm_entity(t)) OM_insert_into_set(set, f);
}

// Gathers what the feature depends on from the three strings, the two bounding objects and the two
// directions. TrcrvProcessDeleteLinks uses the same set to decide whether a deletion reaches this
// feature.
int TrcrvAskParents(FEATURE_RECORD* record, int mode, Vorn::OM::Set* set) {
  TRCRV_parms* p = ParmsOf(record);
  if (!p || !set) return 0;
  for (Vorn::OM::Object* o : {p->string_to_trim, p->bound1_string, p->bound2_string})
    if (CM_profile* profile = ProfileOf(o)) MODL_law_cmp_dependency(profile, mode, set);
  for (int b = 1; b <= 2; ++b) {
    const tag_t t = b == 1 ? p->bound1_object : p->bound2_object;
    if (!t) continue;
    // A face reference brings in its own feature record, which isn't looked up through the entity
    // as for other objects.
    if (IsFaceReference(t)) {
      OM_insert_into_tag_set(set, t);
      OM_insert_into_set(set, FREF_ask_frec_of_fref(Vorn::OM::TagAs<Vorn::FACE_REFERENCE>(t)));
    } else if (EntityType(t) == RM_type_point && RM_ask_condemned_state(t)) {
      // A condemned point stands for the objects it was built from, so its parents are asked for.
      if (SO_is_so(t)) SO_ask_parents_1(t, 0, record, set);
      if (b == 2) OM_insert_into_tag_set(set, t);
    } else {
      InsertObjectAndOwner(set, t);
    }
  }
  for (int d = 1; d <= 2; ++d) {
    const tag_t t = d == 1 ? p->bound1_direct : p->bound2_direct;
    // A direction that is not an SO has no parents to follow and is left out.
    if (!t || !SO_is_so(t)) continue;
    OM_insert_into_tag_set(set, t);
    if (d == 2) SO_ask_parents_1(t, 0, record, set);
  }
  return 0;
}

int TrcrvAskChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  if (!children) return 0;
  // A set is made when the caller brings none; the caller then holds it through the pointer.
  if (!*children) *children = OM_create_tag_set();
  TRCRV_parms* p = ParmsOf(record);
  if (!p) return 0;
  // Tags with no object behind them are left out, so the set names just the outputs that exist.
  for (int k = 0; k < 4; ++k)
    for (tag_t t : TagsOf(p, OutputArrays()[k]))
      if (t && TAG_ask_pointer_of_tag(t)) OM_insert_into_tag_set(*children, t);
  return 0;
}

// If a parent is in the deleted set, the feature joins that set. With flag set its output arrays
// are emptied too; without it the parameters stay untouched.
int TrcrvProcessDeleteLinks(FEATURE_RECORD* record, bool flag, Vorn::OM::Set* deleted) {
  // A feature already in the set has been dealt with, so its parents aren't gathered again.
  if (!record || !deleted || OM_is_member_of_set(deleted, record->GetTag())) return 0;
  Vorn::TagSetHolder parents;
  TrcrvAskParents(record, 0, parents.get());
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(parents.get(), &n, tags.out());
  bool hit = false;
  // One deleted parent is enough, so the search ends at the first hit.
  for (int i = 0; i < n && !hit; ++i) hit = OM_is_member_of_set(deleted, tags[i]);
  if (!hit) return 0;
  OM_insert_into_set(deleted, record);
  if (!flag) return 0;
  if (TRCRV_parms* p = ParmsOf(record))
    for (int k = 0; k < 4; ++k) EmptyOutputs(p, OutputArrays()[k]);
  return 0;
}

int TrcrvDelete(FEATURE_RECORD* record) { return TRCRV_delete_parms(record, FREC_ask_parms(record), 1); }

// Gives living output curves that have no link record one that points to this feature. Curves with
// a link are passed over, so loading again adds no second one.
int TrcrvPostLoad(FEATURE_RECORD* record, int) {
  TRCRV_parms* p = ParmsOf(record);
  if (!p) return 0;
  const tag_t eid = CM_ask_eid_of_object(record);
  for (int k = 0; k < 4; ++k)
    for (tag_t t : TagsOf(p, OutputArrays()[k]))
      if (Alive(t) && es_dcurve_ask_num_links(t) == 0) es_dcurve_create_link_rec(t, eid);
  return 0;
}

// Drops output tags that are null or have no object behind them and closes the gaps: A, 0, dead, B
// becomes A, B.
int TrcrvFixCorruption(FEATURE_RECORD* record) {
  TRCRV_parms* p = ParmsOf(record);
  if (!p) return 0;
  for (int k = 0; k < 4; ++k) {
    std::vector<tag_t> tags = TagsOf(p, OutputArrays()[k]);
    const size_t before = tags.size();
    for (size_t i = tags.size(); i-- > 0;)
      if (!tags[i] || !TAG_ask_pointer_of_tag(tags[i])) tags[i] = 0;
    DropNulls(tags);
    // An unchanged count means that nothing was dropped, and the stored array is not written at
    // all.
    if (tags.size() == before) continue;
    OM_set_array_length(p, OutputArrays()[k], static_cast<int>(tags.size()));
    for (size_t i = 0; i < tags.size(); ++i) OM_set_tag_elem(p, OutputArrays()[k], static_cast<int>(i), tags[i]);
  }
  return 0;
}

// Looks for null tags in the four output arrays and stops at the first. The texts must stay in the
// order of OutputArrays, since k picks both.
int TrcrvCheck(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  TRCRV_parms* p = ParmsOf(record);
  if (!p) return 0;
  static const char* const texts[4] = {
      "FREC %p does not have a valid curve in output string",
      "FREC %p does not have a valid curve in trim output string",
      "FREC %p does not have a valid curve in output bound 1 string",
      "FREC %p does not have a valid curve in output bound 2 string"};
  for (int k = 0; k < 4; ++k)
    for (tag_t t : TagsOf(p, OutputArrays()[k]))
      if (!t) {
        OM_check_message(control, texts[k], static_cast<void*>(record));
        return 5;
      }
  return 0;
}

// Lists the arc length expression and those of plane bounds. The two arrays and the name strings
// are allocated for the caller, while the expressions are the feature's own. With nothing to list,
// both pointers stay null and the count 0.
int TrcrvAskExps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  TRCRV_parms* p = ParmsOf(record);
  if (!p) return 0;
  std::vector<Vorn::EXP_expression*> e;
  std::vector<std::string> n;
  if (p->arc_length) {
    e.push_back(static_cast<Vorn::EXP_expression*>(p->arc_length));
    n.push_back("Arc Length");
  }
  for (tag_t t : {p->bound1_object, p->bound2_object}) {
    // The face reference test comes before the type test, since a bound may be a reference instead
    // of an entity.
    if (!t || IsFaceReference(t) || EntityType(t) != RM_type_plane) continue;
    int k = 0;
    Vorn::EXP_expression** pe = nullptr;
    char** pn = nullptr;
    PLANE_ask_ui_exp(t, &pe, &pn, &k);
    for (int i = 0; i < k; ++i) {
      e.push_back(pe[i]);
      n.push_back(pn[i] ? pn[i] : "");
      // The name has been copied into n, so the plane's string can go now; the two arrays that
      // held the results follow after the loop.
      SM_free(pn[i]);
    }
    SM_free(pe);
    SM_free(pn);
  }
  if (e.empty()) return 0;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(e.size() * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(e.size() * sizeof(char*)));
  for (size_t i = 0; i < e.size(); ++i) {
    (*exps)[i] = e[i];
    (*names)[i] = SM_string_copy(n[i].c_str());
  }
  *count = static_cast<int>(e.size());
  return 0;
}

// Homogeneous image of a point; the divisor is kept at least 1e-19 in size.
void TransformPoint(const double m[16], const double p[3], double out[3]) {
  const Vorn::Math::Placement placement = Vorn::Math::Placement::of(m);
  // The last matrix row gives the divisor. It is 1 for a row of 0 0 0 1; with 0.5 in the last
  // place the point comes out twice as far from the origin.
  double w = m[12] * p[0] + m[13] * p[1] + m[14] * p[2] + m[15];
  if (std::fabs(w) < 1e-19) w = w < 0.0 ? -1e-19 : 1e-19;
  placement.apply_point(p, out);
  Vorn::Math::scale(out, 1.0 / w, out);
}

// Does nothing for a null tag or a point whose coordinates can't be read, so callers may pass
// optional points unchecked.
void MovePoint(tag_t point, const double m[16]) {
  double at[3], to[3];
  if (!point || ES_ask_coordinates_of_point(point, at) != 0) return;
  TransformPoint(m, at, to);
  ES_edit_point(point, to);
}

int TrcrvTransform(bool, FEATURE_RECORD* record, double m[16]) {
  TRCRV_parms* p = ParmsOf(record);
  if (!p) return 0;
  // The upper left 3 by 3 block without the translation column: row 1, column 2 comes from m[6].
  Vorn::Math::Orientation linear;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) linear.row(i)[j] = m[4 * i + j];
  // A rigid motion leaves arc length as it is, so just a matrix that scales or shears needs the
  // steps below.
  if (IsLengthType(p->type) && !linear.is_orthonormal()) {
    const double r0 = Vorn::Math::length(linear.row(0));
    const double r1 = Vorn::Math::length(linear.row(1));
    const double r2 = Vorn::Math::length(linear.row(2));
    // Rows of different lengths stretch the curve by direction, and no single factor could correct
    // the length expression. The feature loses its parameters, the user is told, and -1 is
    // returned before any point is moved.
    if (std::fabs(r0 - r1) > 1e-10 || std::fabs(r0 - r2) > 1e-10 || std::fabs(r1 - r2) > 1e-10) {
      FEATURE_RECORD* records[1] = {record};
      ECP_remove_parms(1, records);
      const char* lines[2] = {"Curve will become unparameterized.", "Parametric curve converted to spline."};
      const mtWarningButtons_t ok{1, 0};
      mtWarningDialog("Parametric Curve", 2, lines, &ok);
      return -1;
    }
    // Under equal scaling the length grows with the factor: 50 under a scale of 2 becomes 100. The
    // three row lengths agree within the tolerance here, so r0 serves for all.
    if (auto* exp = static_cast<EXP_expression_t*>(p->arc_length))
      EXP_edit_exp(CONTEXT_ask_work_part(), exp, EXP_format_value(EXP_ask_value_of_exp(exp) * r0));
  }
  MovePoint(p->bound1_int_point, m);
  MovePoint(p->bound2_int_point, m);
  // Moves just the condemned points that are not SOs. Other bounding objects are not changed here.
  for (tag_t t : {p->bound1_object, p->bound2_object})
    if (t && !IsFaceReference(t) && EntityType(t) == RM_type_point && RM_ask_condemned_state(t) && !SO_is_so(t))
      MovePoint(t, m);
  if (p->bound1_direct && !SO_is_so(p->bound1_direct)) {
    double v[3];
    if (DIRR_ask_direction(p->bound1_direct, v) == 0) {
      // A direction has no position, so the linear part alone applies and the translation is left
      // out.
      linear.apply(v, v);
      DIRR_set_direction(p->bound1_direct, v);
    }
  }
  return 0;
}

// Sets the type name of length features from versions up to and including 2048; later ones are
// left as they are.
int TrcrvPartConvert(FEATURE_RECORD* record, int version) {
  TRCRV_parms* p = ParmsOf(record);
  if (p && IsLengthType(p->type) && version <= 2048) FREC_set_type(record, "CURVE_LENGTH");
  return 0;
}

// A missing profile gives an empty list, so callers can loop over the result without a test.
std::vector<tag_t> ProfileTags(Vorn::OM::Object* o) {
  CM_profile* profile = ProfileOf(o);
  return profile ? TagsOf(profile, CM_profile::grefAttId) : std::vector<tag_t>{};
}

// Returns 0 for a feature that may be applied, else the code of the first test that fails, so the
// order of the tests decides what is reported. Length types have no bounds to test and pass at
// once.
int TRCRV__check_frec(FEATURE_RECORD* record) {
  TRCRV_parms* p = ParmsOf(record);
  if (!p || IsLengthType(p->type)) return 0;
  if (p->m_bound1Collector || p->m_bound2Collector) return 690030;
  if (!MODL_REDEF_check_frec_timestamp(record)) return 680029;
  const std::vector<tag_t> b1 = ProfileTags(p->bound1_string), b2 = ProfileTags(p->bound2_string);
  // One bound on either side is enough, whether it is a string or an object.
  if (b1.empty() && b2.empty() && !p->bound1_object && !p->bound2_object) return TRCRV_ERR_no_bound;
  // The string's references, and the curves they stand for.
  std::vector<tag_t> members = ProfileTags(p->string_to_trim);
  // A bound may name a curve directly or through a reference, so members holds both forms before
  // the comparison.
  if (CM_profile* profile = ProfileOf(p->string_to_trim)) {
    CMP_RT_s one{};
    CMP_RT_init(&one, 1);
    if (CMP_RT_from_om(&one, true, &profile, record) == 0) {
      for (int i = 0; i < one.items[0].num_entities; ++i) members.push_back(one.items[0].entities[i]);
      CMP_RT_free(&one);
    }
  }
  std::vector<tag_t> bounds = b1;
  for (tag_t t : b2) bounds.push_back(t);
  for (tag_t t : {p->bound1_object, p->bound2_object})
    if (t) bounds.push_back(t);
  // A curve can't bound the string it belongs to; one shared tag is enough to refuse the feature.
  for (tag_t t : bounds)
    if (t && Contains(members, t)) return TRCRV_ERR_bound_in_string;
  return 0;
}

int TrcrvApply(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) {
  // Checked before the mode word is touched, so a refused feature returns without changing it.
  if (const int code = TRCRV__check_frec(record)) return code;
  // The numerics mode word is 1 for the update and goes back after it.
  struct NumericMode {
    // Read by the member initializer, which runs before the constructor body sets 1. The
    // destructor puts the old value back on every way out of TrcrvApply, an exception included.
    int old = cu0007();
    NumericMode() { cu0008(1); }
    ~NumericMode() { cu0008(old); }
  } numeric_mode;
  return TRCRV_apply_parms(record, ParmsOf(record), mode == 2, true);
}

// The update queue rebuilds a feature through create-body in update mode.
int TrcrvCreateBody(FEATURE_RECORD* record, int mode, int* body) {
  // The feature yields curves and no body, so the result is 0 in every mode; modes other than 2 do
  // no work.
  if (body) *body = 0;
  return mode == 2 ? TrcrvApply(record, 2, 0, 0, nullptr) : 0;
}

// The copy makes outputs of its own: the source's stay the source's.
int ReleaseCopiedOutputs(FEATURE_RECORD* copy, int code) {
  // Empties the arrays after a successful copy and passes the code through, so it can wrap a
  // return value. After a failure the copy is left alone.
  if (TRCRV_parms* q = code == 0 ? ParmsOf(copy) : nullptr)
    for (int k = 0; k < 4; ++k) OM_set_array_length(q, OutputArrays()[k], 0);
  return code;
}

int TrcrvCopy(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  TRCRV_parms* p = ParmsOf(source);
  CM_profile* profile = p ? ProfileOf(p->string_to_trim) : nullptr;
  if (!profile || profile->check() != 0) return TRCRV_ERR_no_string;
  CM_profile* const profiles[1] = {profile};
  // Without a section builder the general copy of the base class is enough, apart from the
  // outputs.
  if (!CMP_has_section_builder(1, profiles))
    return ReleaseCopiedOutputs(copy, FMI_invoke_copy_as_class(source, Vorn::FEATURE_PARMS::ThisClassId, closure, copy));
  int code = 0;
  // The copy needs a parameter object of this class before the subobject copy can fill it.
  if (!FREC_ask_parms_of_frec(copy)) {
    assign_feature_record(0, 0, static_cast<Vorn::FEATURE_PARMS*>(CM_create_object(TRCRV_parms::ThisClassId)), &copy,
                          &code);
    if (code) return code;
  }
  // Bounds given by sections are copied as sections; their points follow.
  const tag_t saved[2] = {p->bound1_object, p->bound2_object};
  if (p->bound1_section) OM_set_tag(p, TRCRV_parms::bound1_objectAttId, 0);
  if (p->bound2_section) OM_set_tag(p, TRCRV_parms::bound2_objectAttId, 0);
  // Run through the firewall so that a failure comes back as a code and the two restoring calls
  // below are still reached.
  code = Vorn::Error::firewall(kFrecSource, __LINE__,
                               [&] { return CMCP_copy_subobject(FREC_ask_parms_of_frec(copy), closure); });
  // Restored before the code is looked at, so the source is whole again after a failed copy too.
  OM_set_tag(p, TRCRV_parms::bound1_objectAttId, saved[0]);
  OM_set_tag(p, TRCRV_parms::bound2_objectAttId, saved[1]);
  if (code) return code;
  if (TRCRV_parms* q = ParmsOf(copy)) {
    for (int b = 1; b <= 2; ++b) {
      const tag_t section = b == 1 ? q->bound1_section : q->bound2_section;
      Vorn::OM::Object* o = section ? TAG_ask_pointer_of_tag(section) : nullptr;
      tag_t point = 0;
      // The class is tested before the cast, since the tag alone doesn't prove that the object is
      // a section. The bound then refers to the point in the copied section, not to the source's
      // point.
      if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::SC_section::ThisClassId) &&
          TRCRV_section_contains_point(static_cast<Vorn::SC_section*>(o), &point))
        OM_set_tag(q, b == 1 ? TRCRV_parms::bound1_objectAttId : TRCRV_parms::bound2_objectAttId, point);
    }
  }
  return ReleaseCopiedOutputs(copy, 0);
}

// One user-interface entry of a section.
void SectionEntry(FEATURE_RECORD* record, tag_t section, const char* label, bool point_owned,
                  std::vector<CMCP_parent_select_c>& out) {
  CMCP_parent_select_c e;
  CMCP_init_cmcp_parent_select(&e);
  CMCP_ask_triple_of_tag(section, &e);
  e.tag = section;
  // Bounded by the size of the label field: a longer text is cut and still ends with a null.
  std::snprintf(e.label, sizeof e.label, "%s", label);
  // Marks a section that lives in another part than the feature.
  if (PART_ask_part_of_object(section) != PART_ask_part_of_object(record->GetTag())) e.selection[2] = 3;
  e.flag = 1;
  e.collectorClass = SC_ask_sc_class(section);
  e.selection[0] = point_owned ? 8 : 5;
  e.selection[1] = point_owned ? 1 : 239;
  out.push_back(e);
}

// Builds the dialog's entries in two lots: labelled ones for the sections, then those of the base
// class for whatever remains. The caller receives one allocated array, or null and 0 when there is
// nothing to show.
int TrcrvUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  *parents = nullptr;
  *count = 0;
  TRCRV_parms* p = ParmsOf(record);
  if (!p) return TRCRV_ERR_no_parms;
  CM_profile* profile = ProfileOf(p->string_to_trim);
  if (!profile) return TRCRV_ERR_no_string;
  CM_profile* const profiles[3] = {profile, ProfileOf(p->bound1_string), ProfileOf(p->bound2_string)};
  if (!CMP_has_section_builder(3, profiles))
    return FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, parents, count);
  TRCRV_s r;
  TRCRV_init_trcrv_appl_data(&r);
  r.frec = record;
  const int read = TRCRV_read_parms(p, true, &r, false);
  std::vector<CMCP_parent_select_c> own;
  // The entries are built while r still holds the sections. They are copies, so they outlive the
  // release of r that follows on both paths.
  if (read == 0) {
    static const char* const labels[3] = {"Curve To Trim", "First Bounding Object", "Second Bounding Object"};
    const bool owned[3] = {false, r.bound1_point_owned != 0, r.bound2_point_owned != 0};
    for (int s = 0; s < 3; ++s)
      if (r.section[s]) SectionEntry(record, r.section[s], labels[s], owned[s], own);
  }
  TRCRV_free_trcrv_appl_data(&r);
  if (read) return read;
  // The base list without what the own entries stand for, put back after.
  struct Detached {
    // Takes five subobjects and four tags out of the parameters for as long as it lives. Without
    // this the base class would list the sections and bounds a second time beside the labelled
    // entries.
    TRCRV_parms* p;
    Vorn::OM::Object* objects[5];
    tag_t tags[4];
    explicit Detached(TRCRV_parms* q) : p(q) {
      const Vorn::OM::AttributeId* o = Objects();
      const Vorn::OM::AttributeId* t = Tags();
      for (int i = 0; i < 5; ++i) {
        // The old value is stored before the attribute is cleared. Null ones are skipped here and
        // again in the destructor, so they are never written.
        objects[i] = OM_ask_pointer(p, o[i]);
        if (objects[i]) Vorn::OM::SetReferencedSubObject(p, o[i], nullptr);
      }
      for (int i = 0; i < 4; ++i) {
        tags[i] = OM_ask_tag(p, t[i]);
        if (tags[i]) OM_set_tag(p, t[i], 0);
      }
    }
    // Puts everything back at the end of the scope, also when the base call throws, so the feature
    // isn't left without its string and bounds.
    ~Detached() {
      const Vorn::OM::AttributeId* o = Objects();
      const Vorn::OM::AttributeId* t = Tags();
      for (int i = 0; i < 5; ++i)
        if (objects[i]) Vorn::OM::SetReferencedSubObject(p, o[i], objects[i]);
      for (int i = 0; i < 4; ++i)
        if (tags[i]) OM_set_tag(p, t[i], tags[i]);
    }
    // The constructor and destructor share this one table, so index i means the same attribute
    // when it is detached and when it is restored.
    static const Vorn::OM::AttributeId* Objects() {
      static const Vorn::OM::AttributeId a[5] = {TRCRV_parms::string_to_trimAttId, TRCRV_parms::bound1_stringAttId,
                                                 TRCRV_parms::bound2_stringAttId,
                                                 TRCRV_parms::m_bound1IntPointDataAttId,
                                                 TRCRV_parms::m_bound2IntPointDataAttId};
      return a;
    }
    static const Vorn::OM::AttributeId* Tags() {
      static const Vorn::OM::AttributeId a[4] = {TRCRV_parms::bound1_sectionAttId, TRCRV_parms::bound2_sectionAttId,
                                                 TRCRV_parms::bound1_objectAttId, TRCRV_parms::bound2_objectAttId};
      return a;
    }
  };
  CMCP_parent_select_c* base = nullptr;
  int n_base = 0;
  int code = 0;
  {
    // The inner block ends right after the call, so the parameters are whole again before the code
    // is tested or anything returns.
    const Detached detached(p);
    code = FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, &base, &n_base);
  }
  if (code) return code;
  const int total = static_cast<int>(own.size()) + n_base;
  if (total == 0) return 0;
  *parents = static_cast<CMCP_parent_select_c*>(SM_alloc(sizeof(CMCP_parent_select_c) * total));
  for (size_t i = 0; i < own.size(); ++i) (*parents)[i] = own[i];
  // The base entries follow the labelled ones: with 2 of the first and 3 of the second, they take
  // places 2 to 4 of 5. They are copied by value, after which the base array itself is freed.
  for (int i = 0; i < n_base; ++i) (*parents)[own.size() + i] = base[i];
  SM_free(base);
  *count = total;
  return 0;
}

}  // namespace

extern "C" {

// Ties the functions above to the class id of TRCRV_parms, by which the feature core finds them.
// This has to run before features of the class are handled. TRCRV__check_frec isn't registered, as
// TrcrvApply calls it directly.
int TRCRV_init_method(void) {
  const int c = TRCRV_parms::ThisClassId;
  FMI_set_ask_parents(c, TrcrvAskParents);
  FMI_set_ask_name(c, TrcrvAskName);
  FMI_set_delete(c, TrcrvDelete);
  FMI_set_process_delete_links(c, TrcrvProcessDeleteLinks);
  FMI_set_apply_feature(c, TrcrvApply);
  FMI_set_create_body(c, TrcrvCreateBody);
  FMI_set_post_load(c, TrcrvPostLoad);
  FMI_set_ask_exps(c, TrcrvAskExps);
  FMI_set_check(c, TrcrvCheck);
  FMI_set_ask_rm_children(c, TrcrvAskChildren);
  FMI_set_transform_geometry(c, TrcrvTransform);
  FMI_set_part_convert(c, TrcrvPartConvert);
  FMA_set_apply_when_suppressed(c, false);
  FMA_set_without_kv_tag(c, true);
  FMI_set_ui_parents(c, TrcrvUiParents);
  FMI_set_fix_corruption(c, TrcrvFixCorruption);
  FMI_set_copy(c, TrcrvCopy);
  return 0;
}

}  // extern "C"
