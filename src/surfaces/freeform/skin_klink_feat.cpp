// Swept, through-curves and curve-mesh features made, or brought up to
// date, from their rule-language instances: the instance's attributes are
// read in a fixed order and converted, an update falls back on the
// feature's current strings, and the link forms of the program entry points
// create or edit the feature. Failures go back to the rule language as a
// feature-creation error.

#include <exception>
#include <vector>

#include "docshape/klink_skin_links.h"
#include "featurebase/bref.h"
#include "featurebase/feature_parms.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "surfaces/freeform/skin.h"
#include "surfaces/freeform/skin_oz.h"
#include "surfaces/freeform/skin_rules.h"

namespace skin_rule_classes {
// Each feature function hands its own table to KLINK_ask_tokens after the check for a suppressed
// update and before it reads the first attribute, so a suppressed update returns without touching
// the table.
extern KLINK_class_t g_swept_table;
extern KLINK_class_t g_thru_table;
extern KLINK_class_t g_mesh_table;
}  // namespace skin_rule_classes

namespace skin_klink_feat {

using Vorn::FEATURE_RECORD;
using Vorn::OM::Object;
using Vorn::IM::InstanceValue;

unsigned Tok(const char* text) { return DFK_get_token(text); }

// The value of a rule of the instance, deleted after use when the rule
// service handed over its own copy; null when the instance has none.
class RuleValue {
 public:
  // A failed lookup is folded into a null value, so a caller tests the object itself and needs no
  // status. The token is kept because the converters and the value errors take it together with
  // the value.
  RuleValue(Object* instance, const char* rule) : m_token(Tok(rule)) {
    logical owned = false;
    if (KLINK_ask_value_of_rule(instance, m_token, &m_value, &owned) != 0) m_value = nullptr;
    // Ownership counts only with a value present, so the destructor never passes null to
    // OM_delete_object.
    m_owned = owned && m_value != nullptr;
  }
  ~RuleValue() {
    if (m_owned) OM_delete_object(m_value);
  }
  // Copying is barred because two holders of one owned value would both delete it. The pointer
  // from get() must not outlive the holder, which is why the values are converted inside the scope
  // that reads them.
  RuleValue(const RuleValue&) = delete;
  RuleValue& operator=(const RuleValue&) = delete;
  InstanceValue* get() const { return m_value; }
  unsigned token() const { return m_token; }
  explicit operator bool() const { return m_value != nullptr; }

 private:
  unsigned m_token;
  InstanceValue* m_value = nullptr;
  bool m_owned = false;
};

// Strings as counts, flows (+1 or -1) and the curves one after another.
struct Strings {
  // counts and flows have one entry per string, and the counts add up to the length of tags.
  // Nothing marks where a string starts, so readers must walk from the front and advance by each
  // count.
  std::vector<int> counts;
  std::vector<int> flows;
  std::vector<tag_t> tags;
  int n() const { return static_cast<int>(counts.size()); }
  void add(int count, const tag_t* curves, int flow) {
    counts.push_back(count);
    // A zero flow is stored as +1, so later code needs to test only the sign.
    flows.push_back(flow < 0 ? -1 : 1);
    for (int k = 0; k < count; ++k) tags.push_back(curves[k]);
  }
  // The curves of each string.
  std::vector<std::vector<tag_t>> split() const {
    // With counts {2, 1} and tags {a, b, c} the result is {{a, b}, {c}}. A count of zero gives an
    // empty inner vector, so the result keeps one entry per string.
    std::vector<std::vector<tag_t>> out;
    size_t at = 0;
    for (int c : counts) {
      out.emplace_back();
      for (int k = 0; k < c; ++k) out.back().push_back(tags[at++]);
    }
    return out;
  }
};

// A string list value.
Strings ReadStrings(Object* instance, const RuleValue& v) {
  Strings s;
  int n = 0;
  Vorn::PoolArray<int> counts;
  Vorn::PoolArray<tag_t> tags;
  Vorn::PoolArray<unsigned> flows;
  SKIN_PARMS__extract_curves_and_tokens(instance, v.token(), v.get(), &n, counts.out(), tags.out(), flows.out());
  // The tags of all strings arrive in one flat array, so this offset moves on by the count of each
  // string. With counts {3, 2} the second string starts at tag 3.
  int at = 0;
  for (int i = 0; i < n; ++i) {
    s.add(counts[i], tags.get() + at, SKIN_PARMS__convert_token_to_flow(flows[i]));
    at += counts[i];
  }
  return s;
}

// A single string value: one string when it has a curve.
Strings ReadString(Object* instance, const RuleValue& v) {
  Strings s;
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  // The flow starts as Forward, so it holds a valid token even if the call leaves it alone.
  unsigned flow = Tok("Forward");
  SKIN_PARMS__get_curves_and_token_from_list(instance, v.token(), v.get(), &n, tags.out(), &flow);
  // No curves means no string at all, not a string of length zero. The checks on n() == 0 and the
  // null list for the entry points both depend on that.
  if (n > 0) s.add(n, tags.get(), SKIN_PARMS__convert_token_to_flow(flow));
  return s;
}

using FromRecord = void (*)(FEATURE_RECORD*, int*, int**, tag_t**, int**);
Strings RecordStrings(FEATURE_RECORD* record, FromRecord from) {
  Strings s;
  int n = 0;
  Vorn::PoolArray<int> counts, flows;
  Vorn::PoolArray<tag_t> tags;
  // The record's getters give flows as plain numbers, so unlike the rule values they go to add()
  // without a token conversion.
  from(record, &n, counts.out(), tags.out(), flows.out());
  int at = 0;
  for (int i = 0; i < n; ++i) {
    s.add(counts[i], tags.get() + at, flows[i]);
    at += counts[i];
  }
  return s;
}

// The strings of an attribute; an update without any takes the record's.
Strings StringsOf(Object* instance, const char* rule, bool single, int create, FEATURE_RECORD* record,
                  FromRecord from) {
  Strings s;
  const RuleValue v(instance, rule);
  // A value that is present but holds no curves leaves s empty, just like a missing attribute. An
  // update therefore falls through to the record's strings and cannot clear them by giving an
  // empty list.
  if (v) s = single ? ReadString(instance, v) : ReadStrings(instance, v);
  if (s.n() == 0 && !create && record) s = RecordStrings(record, from);
  return s;
}

// The strings as the entry points take them; freed at scope exit.
class StringList {
 public:
  explicit StringList(const Strings& s) {
    // One capacity serves all strings of the list, so it must be the longest count, and at least
    // 1. Counts {2, 4, 3} give room for 4 curves in each string.
    int room = 1;
    for (int c : s.counts) room = c > room ? c : room;
    // Without strings nothing is allocated and m_list stays zeroed, which the destructor
    // recognises by the null strings pointer.
    if (s.n() > 0) CMP_create_string_list(s.n(), room, &m_list);
    size_t at = 0;
    for (int i = 0; i < s.n(); ++i) {
      CMP_STRING_s& out = m_list.strings[i];
      out.num_curves = s.counts[static_cast<size_t>(i)];
      for (int k = 0; k < out.num_curves; ++k) {
        out.curves[k] = s.tags[at + static_cast<size_t>(k)];
        // Every curve keeps direction 1. A reversed string is expressed once, by the flag on the
        // string, and not by turning its curves.
        out.directions[k] = 1;
      }
      if (s.flows[static_cast<size_t>(i)] < 0) out.flags |= CMP_STRING_reversed;
      at += static_cast<size_t>(out.num_curves);
    }
  }
  ~StringList() {
    if (m_list.strings) CMP_free_string_list(&m_list);
  }
  StringList(const StringList&) = delete;
  StringList& operator=(const StringList&) = delete;
  CMP_string_list_s* get() { return &m_list; }
  // For an optional argument, where an empty list has to reach the entry point as null. get()
  // returns the address of the list even when it is empty.
  CMP_string_list_s* or_null() { return m_list.num_strings > 0 ? &m_list : nullptr; }

 private:
  CMP_string_list_s m_list{};
};

// Constraint slots: face counts, faces and types.
struct Slots {
  // All four vectors are sized to n here, and fill() indexes them without a check, so a slot must
  // be below n. Slots that are never filled keep count 0, type 0 and a null pointer.
  explicit Slots(int n) : counts(static_cast<size_t>(n), 0), types(static_cast<size_t>(n), 0),
                          faces(static_cast<size_t>(n)), pointers(static_cast<size_t>(n), nullptr) {}
  std::vector<int> counts;
  std::vector<int> types;
  std::vector<std::vector<unsigned>> faces;
  // Each entry points into the vector of the same slot in faces, in the form of array the entry
  // points take. Changing faces without going through fill() can leave a pointer dangling, and a
  // copied Slots would still point into the one it was copied from.
  std::vector<unsigned*> pointers;
  void fill(size_t slot, int count, const tag_t* f, unsigned method) {
    counts[slot] = count;
    // A slot without faces has type 0 whatever its method token says, so a type other than 0 is
    // not paired with an empty face list.
    types[slot] = count > 0 ? SKIN_PARMS__convert_token_to_constraint_method(method) : 0;
    faces[slot].clear();
    for (int k = 0; k < count; ++k) faces[slot].push_back(f[k]);
    pointers[slot] = faces[slot].empty() ? nullptr : faces[slot].data();
  }
};

// "Constrained": entry j to the j-th of the given slots. A list of another
// length than the slots is a value error.
void ReadConstrained(Object* instance, const std::vector<size_t>& targets, Slots* slots) {
  const RuleValue v(instance, "Constrained");
  // Without the attribute the slots keep their zeros, and the length is not checked.
  if (!v) return;
  int n = 0;
  Vorn::PoolArray<int> counts;
  Vorn::PoolArray<tag_t> tags;
  Vorn::PoolArray<unsigned> methods;
  // The same extraction that serves curve strings is used for faces: a count per entry, the faces
  // in one flat array, and one token per entry, which here is a constraint method instead of a
  // flow.
  SKIN_PARMS__extract_curves_and_tokens(instance, v.token(), v.get(), &n, counts.out(), tags.out(), methods.out());
  // The loop below indexes targets by entry, so the lengths must agree before it runs.
  if (n != static_cast<int>(targets.size()))
    KLINK_error_raise_on_value(instance, v.token(), "Expected %d constrained entries, found %d",
                               static_cast<int>(targets.size()), n);
  int at = 0;
  for (int j = 0; j < n; ++j) {
    // The entry number and the slot number can differ. With targets {0, 2}, entry 1 fills slot 2,
    // and slots 1 and 3 stay unconstrained.
    slots->fill(targets[static_cast<size_t>(j)], counts[j], tags.get() + at, methods[j]);
    at += counts[j];
  }
}

// A template: with a creation method that uses it, exactly one curve,
// appended as one more string; else it must be empty. Answers 0 or a code.
int ReadTemplate(Object* instance, const char* rule, bool used, int empty_code, Strings* strings) {
  const RuleValue v(instance, rule);
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  // A missing attribute leaves n at 0 and is treated like an empty template.
  if (v) KLINK_ask_tags_of_rule(v.get(), &n, tags.out());
  // A template given with a creation method that does not use it is refused and not silently
  // ignored.
  if (!used) return n > 0 ? 671383 : 0;
  if (n == 0) return empty_code;
  if (n > 1) return 671384;
  // The template becomes the last string, with forward flow, so the entry point receives one
  // string more than the instance lists. Three sections and a template make four strings. Code
  // that needs the sections alone must run before this.
  strings->add(1, tags.get(), 1);
  return 0;
}

// Does not return. The error unwinds through the callers, which frees their holders and lets
// CurrentTargetGuard restore the body reference.
[[noreturn]] void RaiseFailure(Object* instance, const char* class_name, int code) {
  KLINK_error_raise_on_feature_creation_failure(instance, Tok(class_name), ERROR_decode(code));
}

// The link's instance; an instance of the rule language or an error.
Object* InstanceOf(Vorn::KLINK_feat* link) {
  // A null link is treated like a link without an instance, and both end in the same error.
  Object* instance = link ? link->ask_instance() : nullptr;
  if (!instance || !dynamic_cast<Vorn::IM::Instance*>(instance))
    ERROR_raise(__FILE__, __LINE__, FOUNDRY_ERR_BAD_OBJECT, "%s", "The link has no rule instance.");
  return instance;
}

// Puts the work part's current body reference back when an error leaves the
// scope (a creation that fails after its target was made current).
class CurrentTargetGuard {
 public:
  // The count of errors in flight is taken at construction and compared in the destructor. Only an
  // error raised during this scope triggers the restore, even when the scope itself was entered
  // while another error was unwinding. On a normal exit the new target stays current.
  CurrentTargetGuard() : m_bref(BREF_ask_current_bref(0)), m_errors(std::uncaught_exceptions()) {}
  CurrentTargetGuard(const CurrentTargetGuard&) = delete;
  CurrentTargetGuard& operator=(const CurrentTargetGuard&) = delete;
  ~CurrentTargetGuard() {
    if (std::uncaught_exceptions() > m_errors) BREF_set_current_bref(m_bref);
  }

 private:
  Vorn::BREF* m_bref;
  int m_errors;
};

// The operation, and the target made current when there is one.
int Operation(Object* instance) {
  // Without a target the answer is 0, whatever operation the instance names. Because a target is
  // made current here, callers construct a CurrentTargetGuard first.
  const int operation = KLINK_ask_operation_of_rule(instance);
  const tag_t body = KLINK_ask_target_of_rule(instance);
  if (!body) return 0;
  BREF_set_current_target(static_cast<int>(body));
  return operation;
}

// Answers 0 when the instance has no Body_Type.
int BodyType(Object* instance) {
  const RuleValue v(instance, "Body_Type");
  return v ? SKIN_PARMS__get_body_type(instance, v.token(), v.get()) : 0;
}

// tol is left as it was when the attribute is missing, so callers start it at zeros.
void Tolerances(Object* instance, double tol[3]) {
  const RuleValue v(instance, "Tolerances");
  if (v) SKIN_PARMS__get_tolerances(instance, v.token(), v.get(), tol);
}

using NameFn = void (*)(Object*, unsigned, InstanceValue*, int*);
// Reads an attribute whose converter fills a single code. When the attribute is missing the
// converter is not called and the caller's initial code stands. Creation_Method is read separately
// because its converter takes an extra argument.
void Named(Object* instance, const char* rule, NameFn fn, int* code) {
  const RuleValue v(instance, rule);
  if (v) fn(instance, v.token(), v.get(), code);
}

// The feature parameters' own attributes the instance has values for.
FEATURE_RECORD* Generic(Object* instance, FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* parms = record ? FREC_ask_parms(record) : nullptr;
  if (!parms) return record;
  int count = 0;
  Vorn::PoolArray<unsigned> tokens;
  Vorn::PoolArray<int> kinds;
  // The qualified calls bypass virtual dispatch, here and in the setter below. Only the attributes
  // handled by FEATURE_PARMS itself are listed and set; overrides in derived parameter classes are
  // not reached.
  parms->Vorn::FEATURE_PARMS::ask_kbe_attributes(&count, tokens.out(), kinds.out());
  for (int i = 0; i < count; ++i) {
    InstanceValue* value = nullptr;
    logical owned = false;
    // An attribute that the instance has no value for is skipped, so the parameters keep what they
    // had.
    if (KLINK_ask_value_of_rule(instance, tokens[i], &value, &owned) != 0 || !value) continue;
    parms->Vorn::FEATURE_PARMS::set_kbe_attribute_value(tokens[i], value);
    // The value is deleted only after the setter has used it, and only when the lookup handed over
    // a copy.
    if (owned) OM_delete_object(value);
  }
  return record;
}

bool SuppressedUpdate(int create, FEATURE_RECORD* record) {
  // Creation never counts as suppressed, and the record is checked before the suppression query
  // sees it.
  return !create && record && SUP_is_feature_suppressed(record);
}

// Frees the curve strings of the method records.
struct MethodRecords {
  // Both lists start zeroed because the destructor frees them even when no method was read, as
  // happens in a sweep with several guides.
  skin_method_list orientation{};
  skin_method_list scaling{};
  ~MethodRecords() {
    skin_free_method_list(&orientation);
    skin_free_method_list(&scaling);
  }
};

// The attributes are converted first, then the target is made current, then the sweep is created
// or edited. Generic runs last, because it writes to the parameters of the record that the entry
// point returned.
FEATURE_RECORD* SweptFeat(int create, FEATURE_RECORD* record, Vorn::KLINK_swept_feat* link) {
  Object* instance = InstanceOf(link);
  if (SuppressedUpdate(create, record)) return Generic(instance, record);
  KLINK_ask_tokens(&skin_rule_classes::g_swept_table);
  // The guides do not go through StringsOf because an empty list in a creation is reported against
  // the attribute, which needs the token of the value while it is still held.
  Strings guides;
  {
    const RuleValue v(instance, "Guide");
    if (v) {
      guides = ReadStrings(instance, v);
      if (guides.n() == 0 && create) KLINK_error_raise_on_value(instance, v.token(), "No Guide Specified");
    }
    if (guides.n() == 0 && !create && record) guides = RecordStrings(record, SKIN_PARMS__get_trajectory_from_frec);
  }
  const Strings sections = StringsOf(instance, "Section", false, create, record, SKIN_PARMS__get_profiles_from_frec);
  const Strings spine = StringsOf(instance, "Spine", true, create, record, SKIN_PARMS__get_spine_from_frec);
  MethodRecords methods;
  // Orientation and Scaling are read only for a sweep along exactly one guide. With more guides
  // the method records go to the entry point still zeroed, even if the instance has those
  // attributes.
  if (guides.n() == 1) {
    const RuleValue o(instance, "Orientation");
    if (o) SKIN_PARMS__get_orientation(instance, o.token(), o.get(), &methods.orientation);
    const RuleValue s(instance, "Scaling");
    if (s) SKIN_PARMS__get_scaling(instance, s.token(), s.get(), &methods.scaling);
  }
  int alignment = 0, interpolation = 0;
  double tol[3] = {0, 0, 0};
  Named(instance, "Alignment", SKIN_PARMS__get_alignment, &alignment);
  Named(instance, "Interpolation", SKIN_PARMS__get_interpolation, &interpolation);
  Tolerances(instance, tol);
  const CurrentTargetGuard target_guard;
  const int operation = Operation(instance);
  const int body_type = BodyType(instance);
  // The spine is optional and passes as null when empty, while guides and sections always pass as
  // a list.
  StringList g(guides), sec(sections), sp(spine);
  int error = 0;
  FEATURE_RECORD* made = SKIN_create_klink_sweep(create, record, g.get(), sec.get(), sp.or_null(), &methods.scaling,
                                                 &methods.orientation, alignment, interpolation, tol, body_type,
                                                 operation, &error);
  if (error != 0 || !made) RaiseFailure(instance, "wb_swept", error);
  return Generic(instance, made);
}

// Several reads depend on earlier ones: the alignment decides how the spine, direction, point and
// alignment points are read, the creation method decides about the template, and the first
// tolerance goes into the extraction of alignment points. Keep these before their users.
FEATURE_RECORD* ThruCurveFeat(int create, FEATURE_RECORD* record, Vorn::KLINK_thru_curve_feat* link) {
  Object* instance = InstanceOf(link);
  if (SuppressedUpdate(create, record)) return record;
  KLINK_ask_tokens(&skin_rule_classes::g_thru_table);
  double tol[3] = {0, 0, 0};
  const int body_type = BodyType(instance);
  Tolerances(instance, tol);
  int direction = 0;
  Named(instance, "Constraint_Direction", SKIN_PARMS__get_constraint_direction, &direction);
  const CurrentTargetGuard target_guard;
  const int operation = Operation(instance);
  int degree = 0;
  {
    const RuleValue v(instance, "Degree");
    double d = 0;
    // The number is truncated, so 3.9 becomes 3. A missing attribute or a failed read leaves
    // degree 0.
    if (v && KLINK_ask_number_of_rule(v.get(), 0, &d) == 0) degree = static_cast<int>(d);
  }
  int status = 0, creation = 0, alignment = 0, patch = 0;
  Named(instance, "Status", SKIN_PARMS__get_status, &status);
  {
    // The 3 is the converter's extra argument for this feature; the curve mesh passes 2.
    const RuleValue v(instance, "Creation_Method");
    if (v) SKIN_PARMS__get_creation_method(instance, v.token(), 3, v.get(), &creation);
  }
  Named(instance, "Alignment", SKIN_PARMS__get_alignment, &alignment);
  Named(instance, "Patch", SKIN_PARMS__get_patch, &patch);
  // Not const, because the template may be appended further down.
  Strings sections = StringsOf(instance, "Section", false, create, record, SKIN_PARMS__get_profiles_from_frec);
  Strings spine;
  {
    const RuleValue v(instance, "Spine");
    if (v) spine = ReadString(instance, v);
    // The record's spine is taken over only for alignment 5. Under another alignment an update
    // without a spine passes none, even if the record has one.
    if (spine.n() == 0 && !create && record && alignment == 5)
      spine = RecordStrings(record, SKIN_PARMS__get_spine_from_frec);
  }
  // The layout depends on the alignment. For alignment 4 the six numbers are two points; otherwise
  // the first three are the direction and the last three stay zero.
  double data[6] = {0, 0, 0, 0, 0, 0};
  {
    const RuleValue v(instance, "Direction");
    // A missing attribute leaves zeros, but a value of another type is an error. The cast gives
    // null in both cases, so the test on v tells them apart.
    auto* d = v ? dynamic_cast<Vorn::IM::VectorInstanceValue*>(v.get()) : nullptr;
    if (v && !d) KLINK_error_raise_on_value(instance, v.token(), "%s", "A vector is expected");
    if (d)
      for (int i = 0; i < 3; ++i) data[(alignment == 4 ? 3 : 0) + i] = d->Value()[i];
  }
  // The direction is already in data[3..5], and adding the point turns it into a second point on
  // the axis. Point (1, 2, 3) with direction (0, 0, 1) gives {1, 2, 3, 1, 2, 4}. The direction
  // must be stored before this block, since the point is added to it.
  if (alignment == 4) {
    const RuleValue v(instance, "Point");
    auto* p = v ? dynamic_cast<Vorn::IM::PointInstanceValue*>(v.get()) : nullptr;
    if (v && !p) KLINK_error_raise_on_value(instance, v.token(), "%s", "A point is expected");
    if (p)
      for (int i = 0; i < 3; ++i) {
        data[i] = p->Value()[i];
        data[3 + i] += p->Value()[i];
      }
  }
  // Alignment points, released with their arrays.
  struct Points {
    // The section count is kept beside the arrays because the release call needs it to walk them.
    int sections = 0, n = 0;
    tag_t** curves = nullptr;
    int** ends = nullptr;
    ~Points() {
      if (curves || ends) skin_free_alignment_points(sections, curves, ends);
    }
  } points;
  if (alignment == 6) {
    const RuleValue v(instance, "Alignment_Points");
    if (v) {
      // per owns the curve arrays that curves points into, so it must live until the extraction
      // has returned. This block also has to run before the template is appended, so that the
      // counts cover the sections alone.
      const std::vector<std::vector<tag_t>> per = sections.split();
      std::vector<const tag_t*> curves;
      for (const auto& c : per) curves.push_back(c.data());
      points.sections = sections.n();
      SKIN_PARMS__extract_alignment_points(instance, v.token(), v.get(), tol[0], sections.n(), sections.counts.data(),
                                           curves.data(), &points.n, &points.curves, &points.ends);
    }
  }
  // Only creation method 2 uses a template here, and 670041 is the code for a missing one.
  const int templ = ReadTemplate(instance, "User_Template", creation == 2, 670041, &sections);
  if (templ != 0) RaiseFailure(instance, "wb_thru_curve", templ);
  // A through-curves feature has two constraint slots, and a Constrained list must have exactly
  // two entries, in creation and in update alike.
  Slots slots(2);
  ReadConstrained(instance, {0, 1}, &slots);
  StringList sec(sections), sp(spine);
  unsigned body = 0;
  // The record goes in by address, so the entry point can set it in a creation. That pointer is
  // what Generic then works on.
  const int code = SKIN_create_klink_thru_curves(
      create, &record, sec.get(), sp.or_null(), patch, alignment, data, points.n, points.curves, points.ends, degree,
      status, creation, body_type, operation, tol, slots.counts.data(), slots.pointers.data(), slots.types.data(),
      direction, &body);
  if (code != 0) RaiseFailure(instance, "wb_thru_curve", code);
  return Generic(instance, record);
}

// Follows the order of the other two features, with primary strings in the role of profiles and
// cross strings in the role of trajectories when an update falls back on the record.
FEATURE_RECORD* CurveMeshFeat(int create, FEATURE_RECORD* record, Vorn::KLINK_curve_mesh_feat* link) {
  Object* instance = InstanceOf(link);
  if (SuppressedUpdate(create, record)) return nullptr;
  KLINK_ask_tokens(&skin_rule_classes::g_mesh_table);
  double tol[3] = {0, 0, 0};
  const int body_type = BodyType(instance);
  Tolerances(instance, tol);
  const CurrentTargetGuard target_guard;
  const int operation = Operation(instance);
  int end_points = 0, creation = 0, emphasis = 0, spline_points = 0;
  Named(instance, "End_Point_Method", SKIN_PARMS__get_end_point_method, &end_points);
  {
    const RuleValue v(instance, "Creation_Method");
    if (v) SKIN_PARMS__get_creation_method(instance, v.token(), 2, v.get(), &creation);
  }
  Named(instance, "Emphasis", SKIN_PARMS__get_emphasis, &emphasis);
  {
    const RuleValue v(instance, "Spline_Points?");
    auto* b = v ? dynamic_cast<Vorn::IM::BooleanInstanceValue*>(v.get()) : nullptr;
    // A missing value or one that is not a boolean counts as 0 and raises no error.
    spline_points = b && b->Value() ? 1 : 0;
  }
  Strings primaries = StringsOf(instance, "Primary", false, create, record, SKIN_PARMS__get_profiles_from_frec);
  Strings crosses = StringsOf(instance, "Cross", false, create, record, SKIN_PARMS__get_trajectory_from_frec);
  const Strings spine = StringsOf(instance, "Spine", true, create, record, SKIN_PARMS__get_spine_from_frec);
  // Creation method 2 takes a primary template, 3 a cross template and 4 both. The second read is
  // skipped after a failure, so the first code is the one reported.
  int templ = ReadTemplate(instance, "Primary_Template", creation == 2 || creation == 4, 670366, &primaries);
  if (templ == 0) templ = ReadTemplate(instance, "Cross_Template", creation == 3 || creation == 4, 670366, &crosses);
  if (templ != 0) RaiseFailure(instance, "wb_curve_mesh", templ);
  Slots slots(4);
  std::vector<size_t> targets;
  // Without a record all four slots are expected in order. With one, only the slots it already
  // constrains are, so record types {1, 0, 2, 0} give targets {0, 2} and the list must have two
  // entries. If the record constrains none, only an empty list passes.
  if (!record) {
    targets = {0, 1, 2, 3};
  } else {
    int types[4] = {0, 0, 0, 0};
    skin_constr_ask_constraint_types(record, 4, types);
    for (size_t k = 0; k < 4; ++k)
      if (types[k] != 0) targets.push_back(k);
  }
  ReadConstrained(instance, targets, &slots);
  // Built after the templates are appended, because StringList copies the strings as they stand at
  // this moment.
  StringList pri(primaries), cro(crosses), sp(spine);
  unsigned body = 0;
  const int code = SKIN_create_klink_curve_mesh(create, &record, pri.get(), cro.get(), sp.or_null(), end_points,
                                                emphasis, spline_points, creation, body_type, operation, tol,
                                                slots.counts.data(), slots.pointers.data(), slots.types.data(), &body);
  if (code != 0) RaiseFailure(instance, "wb_curve_mesh", code);
  return Generic(instance, record);
}

}  // namespace skin_klink_feat

extern "C" {

// A nonzero create makes a new feature, and zero brings the given record up to date. Failures
// leave these three functions as raised errors, not as a status.
Vorn::FEATURE_RECORD* FF_SWEPT_PARMS_cre_klink_feat(int create, Vorn::FEATURE_RECORD* record,
                                                    Vorn::KLINK_swept_feat* link) {
  return skin_klink_feat::SweptFeat(create, record, link);
}
Vorn::FEATURE_RECORD* FF_THRU_CURVE_PARMS_cre_klink_feat(int create, Vorn::FEATURE_RECORD* record,
                                                         Vorn::KLINK_thru_curve_feat* link) {
  return skin_klink_feat::ThruCurveFeat(create, record, link);
}
Vorn::FEATURE_RECORD* FF_CURVE_MESH_PARMS_cre_klink_feat(int create, Vorn::FEATURE_RECORD* record,
                                                         Vorn::KLINK_curve_mesh_feat* link) {
  return skin_klink_feat::CurveMeshFeat(create, record, link);
}

}  // extern "C"
