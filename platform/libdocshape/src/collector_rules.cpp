// Selection rules of collectors: their classes, factories and evaluation,
// and collectors made from rules.

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "document/es.h"
#include "document/part.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "section_internal.h"
#include "vxengine/vx.h"

namespace Vorn {

int SC_ruleClassId = 0, SC_FACEClassId = 0, SC_EDGEClassId = 0, SC_CURVEClassId = 0;
int& SC_rule::ThisClassId = SC_ruleClassId;
int& SC_FACE::ThisClassId = SC_FACEClassId;
int& SC_EDGE::ThisClassId = SC_EDGEClassId;
int& SC_CURVE::ThisClassId = SC_CURVEClassId;
OM::AttributeId SC_rule::kindAttId, SC_rule::bodyAttId, SC_rule::inputsAttId;

OM::Object* SC_rule::Create(void* memory, int type, void* context) {
  return memory ? new (memory) SC_rule(type, context) : nullptr;
}
OM::Object* SC_FACE::Create(void* memory, int type, void* context) {
  return memory ? new (memory) SC_FACE(type, context) : nullptr;
}
OM::Object* SC_EDGE::Create(void* memory, int type, void* context) {
  return memory ? new (memory) SC_EDGE(type, context) : nullptr;
}
OM::Object* SC_CURVE::Create(void* memory, int type, void* context) {
  return memory ? new (memory) SC_CURVE(type, context) : nullptr;
}

int SC_rule::Count() const { return OM_vask_array_length(this, inputsAttId); }
tag_t SC_rule::Input(int i) const { return OM_ask_tag_elem(this, inputsAttId, i); }

namespace {

using OM::ClassAttributeStruct;

const char* const kSchemaNames[] = {"DOCSHAPE", "Vorn::DOCSHAPE"};
constexpr unsigned kSchemaVersion = 1;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const ClassAttributeStruct kRule[] = {
    OM::MemberAttribute(&SC_ruleClassId, &SC_rule::kindAttId, "kind", 451, offsetof(SC_rule, kind), 0,
                        OM::AttTypeInt, 0),
    OM::MemberAttribute(&SC_ruleClassId, &SC_rule::bodyAttId, "body", 452, offsetof(SC_rule, body), 0,
                        OM::AttTypeTag, 0),
    OM::MemberAttribute(&SC_ruleClassId, &SC_rule::inputsAttId, "inputs", 453, offsetof(SC_rule, inputs),
                        OM::AttFlagVariable, OM::AttTypeTag, OM::AttCountVariable),
};
#pragma GCC diagnostic pop

struct RuleRegistration {
  static constexpr int kCount = 4;
  OM::ClassRegistrant* registrants[kCount] = {};
  RuleRegistration() {
    const unsigned sub = OM::ClassFlagSubObject;
    const OM::PlatformClass classes[kCount] = {
        {"Vorn::SC_rule", &SC_ruleClassId, 450, sub, 3, kRule, "Vorn::OM::SubObject", SC_rule::Create,
         SC_rule::Size},
        {"Vorn::SC_FACE", &SC_FACEClassId, 460, sub, 0, nullptr, "Vorn::SC_rule", SC_FACE::Create, SC_FACE::Size},
        {"Vorn::SC_EDGE", &SC_EDGEClassId, 470, sub, 0, nullptr, "Vorn::SC_rule", SC_EDGE::Create, SC_EDGE::Size},
        {"Vorn::SC_CURVE", &SC_CURVEClassId, 480, sub, 0, nullptr, "Vorn::SC_rule", SC_CURVE::Create,
         SC_CURVE::Size},
    };
    for (int i = 0; i < kCount; ++i) registrants[i] = OM::BuildRegistrant(classes[i], kSchemaNames, kSchemaVersion);
  }
  ~RuleRegistration() {
    for (int i = kCount - 1; i >= 0; --i)
      if (registrants[i]) OM::ClassRegistrant::Destroy(registrants[i]);
  }
} g_ruleRegistration;

bool IsSolidOf(tag_t tag, int subtype) {
  return RM_is_entity(tag) && RM_ask_entity_type(tag) == RM_type_solid && RM_ask_entity_subtype(tag) == subtype;
}

void AddOnce(std::vector<tag_t>* objects, tag_t tag) {
  if (tag && std::find(objects->begin(), objects->end(), tag) == objects->end()) objects->push_back(tag);
}

// The face reference an input of a face rule stands for, or 0.
tag_t FaceOfInput(tag_t input) {
  OM_object_t* object = TAG_ask_pointer_of_tag(input);
  if (object && OM_is_subclass(OM_ask_object_class(object), FACE_REFERENCE::ThisClassId))
    return ASSO_ask_kv_tag_of_fref(static_cast<FACE_REFERENCE*>(object)) ? input : 0;
  if (!IsSolidOf(input, 2)) return 0;
  const int face = static_cast<int>(ES_solid_ask_kernvex_tag(input));
  FACE_REFERENCE* fref = face ? FREF_ask_fref_of_face(face) : nullptr;
  return fref ? OM_ask_object_tag(fref) : 0;
}

// An edge rule's input as it selects: a resolving edge reference or edge entity.
tag_t EdgeOfInput(tag_t input) {
  OM_object_t* object = TAG_ask_pointer_of_tag(input);
  if (object && OM_is_subclass(OM_ask_object_class(object), EDGE_REFERENCE::ThisClassId))
    return ASSO_ask_kv_tag_of_eref(static_cast<EDGE_REFERENCE*>(object)) ? input : 0;
  return IsSolidOf(input, 3) && ES_solid_ask_kernvex_tag(input) ? input : 0;
}

// References of the faces of a body entity; false when it has none.
bool BodyFaces(tag_t body, std::vector<tag_t>* objects) {
  const int kernel = RM_is_entity(body) && ES_solid_is_a_body(body) ? static_cast<int>(ES_solid_ask_kernvex_tag(body)) : 0;
  int n = 0;
  int* faces = nullptr;
  if (!kernel || VX_BODY_ask_faces(kernel, &n, &faces) != 0 || n == 0) {
    VX_MEMORY_free(faces);
    return false;
  }
  for (int k = 0; k < n; ++k)
    if (FACE_REFERENCE* fref = FREF_ask_fref_of_face(faces[k])) AddOnce(objects, OM_ask_object_tag(fref));
  VX_MEMORY_free(faces);
  return true;
}

bool KindFits(int class_id, int kind) {
  if (class_id == SC_FACEClassId) return kind == SC_FACE::kFaceList || kind == SC_FACE::kBodyFaces;
  if (class_id == SC_EDGEClassId) return kind == SC_EDGE::kEdgeList;
  return class_id == SC_CURVEClassId && kind == SC_CURVE::kCurveList;
}

// A free rule of the class, or null for a kind it has not or bad inputs.
SC_rule* MakeRule(int class_id, int kind, tag_t body, int count, const tag_t* tags) {
  if (!KindFits(class_id, kind) || count < 0 || (count > 0 && !tags)) return nullptr;
  if (std::find(tags, tags + count, tag_t{0}) != tags + count) return nullptr;
  if (body && !(RM_is_entity(body) && ES_solid_is_a_body(body))) return nullptr;
  auto* rule = static_cast<SC_rule*>(OM_create_object(class_id));
  if (!rule) return nullptr;
  OM_set_int(rule, SC_rule::kindAttId, kind);
  OM_set_tag(rule, SC_rule::bodyAttId, body);
  OM_set_array_length(rule, SC_rule::inputsAttId, count);
  for (int i = 0; i < count; ++i) OM_set_tag_elem(rule, SC_rule::inputsAttId, i, tags[i]);
  return rule;
}

// The rule made and evaluated: null (nothing left) when an input selects nothing.
SC_rule* MakeEvaluated(int class_id, int kind, const OZ_SC_input_data_s& data) {
  SC_rule* rule = MakeRule(class_id, kind, 0, data.count, data.tags);
  std::vector<tag_t> objects;
  if (rule && !rule->Evaluate(&objects)) {
    OM_delete_object(rule);
    return nullptr;
  }
  return rule;
}

}  // namespace

bool SC_rule::Evaluate(std::vector<tag_t>* objects) const {
  const int n = Count();
  const int cls = OM_ask_object_class(this);
  if (OM_is_subclass(cls, SC_FACEClassId) && kind == SC_FACE::kBodyFaces && body && BodyFaces(body, objects))
    return true;
  bool all = n > 0 || !(OM_is_subclass(cls, SC_FACEClassId) && kind == SC_FACE::kBodyFaces && body);
  for (int i = 0; i < n; ++i) {
    const tag_t input = Input(i);
    tag_t object = 0;
    if (OM_is_subclass(cls, SC_FACEClassId))
      object = FaceOfInput(input);
    else if (OM_is_subclass(cls, SC_EDGEClassId))
      object = EdgeOfInput(input);
    else if (OM_is_subclass(cls, SC_CURVEClassId))
      object = docshape::IsCurveEntity(input) ? input : 0;
    if (!object) all = false;
    AddOnce(objects, object);
  }
  return all;
}

SC_FACE* SC_FACEFactory::sc_face(int kind, const OZ_SC_input_data_s& data) {
  return static_cast<SC_FACE*>(MakeEvaluated(SC_FACEClassId, kind, data));
}
SC_FACE* SC_FACEFactory::sc_face_wo_update(int kind, tag_t body, int count, const tag_t* tags) {
  return static_cast<SC_FACE*>(MakeRule(SC_FACEClassId, kind, body, count, tags));
}
SC_EDGE* SC_EDGEFactory::sc_edge(int kind, const OZ_SC_input_data_s& data) {
  return static_cast<SC_EDGE*>(MakeEvaluated(SC_EDGEClassId, kind, data));
}
SC_CURVE* SC_CURVEFactory::sc_curve(int kind, const OZ_SC_input_data_s& data) {
  return static_cast<SC_CURVE*>(MakeEvaluated(SC_CURVEClassId, kind, data));
}

namespace {

// Rules a collector may take: live rules, each once, free or already its own.
bool RulesToTake(const SC_collector* collector, int count, SC_rule* const* rules) {
  if (count < 0 || (count > 0 && !rules)) return false;
  for (int i = 0; i < count; ++i) {
    if (!rules[i] || !OM_is_subclass(OM_ask_object_class(rules[i]), SC_ruleClassId)) return false;
    OM_object_t* owner = OM_ask_owner(rules[i]);
    if ((owner && owner != collector) || std::find(rules, rules + i, rules[i]) != rules + i) return false;
  }
  return true;
}

}  // namespace

SC_collector* SC_collectorFactory::from_rules(tag_t owner, int count, SC_rule* const* rules) {
  if (!RulesToTake(nullptr, count, rules)) return nullptr;
  const tag_t part = owner ? PART_ask_part_of_object(owner) : 0;
  if (!part) return nullptr;
  SC_collector* collector = object(part);
  if (!collector) return nullptr;
  for (int i = 0; i < count; ++i) OM_set_pointer_elem(collector, SC_collector::rulesAttId, i, rules[i]);
  return collector;
}

}  // namespace Vorn

using namespace Vorn;

extern "C" {

SC_collector* SC_collectorFactory_object(tag_t part) { return SC_collectorFactory::object(part); }
SC_collector* SC_collectorFactory_from_rules(tag_t owner, int count, SC_rule* const* rules) {
  return SC_collectorFactory::from_rules(owner, count, rules);
}
SC_FACE* SC_FACEFactory_sc_face_wo_update(int kind, tag_t body, int count, const tag_t* tags) {
  return SC_FACEFactory::sc_face_wo_update(kind, body, count, tags);
}

int SC_collector_set_rules(SC_collector* collector, int count, SC_rule* const* rules) {
  if (!collector || !RulesToTake(collector, count, rules)) return DOCSHAPE_ERR_bad_input;
  std::vector<SC_rule*> dropped;
  for (int i = 0; i < OM_vask_array_length(collector, SC_collector::rulesAttId); ++i) {
    auto* old = static_cast<SC_rule*>(OM_ask_pointer_elem(collector, SC_collector::rulesAttId, i));
    if (old && std::find(rules, rules + count, old) == rules + count) dropped.push_back(old);
  }
  OM_set_array_length(collector, SC_collector::rulesAttId, 0);
  for (int i = 0; i < count; ++i) OM_set_pointer_elem(collector, SC_collector::rulesAttId, i, rules[i]);
  for (SC_rule* old : dropped) OM_delete_object(old);
  return 0;
}

int SC_collector_ask_rules(SC_collector* collector, int* count, SC_rule*** rules) {
  *count = 0;
  *rules = nullptr;
  if (!collector) return DOCSHAPE_ERR_bad_input;
  const int n = OM_vask_array_length(collector, SC_collector::rulesAttId);
  if (n == 0) return 0;
  *rules = static_cast<SC_rule**>(SM_alloc(n * sizeof(SC_rule*)));
  for (int i = 0; i < n; ++i)
    (*rules)[i] = static_cast<SC_rule*>(OM_ask_pointer_elem(collector, SC_collector::rulesAttId, i));
  *count = n;
  return 0;
}

int SC_collector_ask_objects(SC_collector* collector, int* count, tag_t** objects) {
  *count = 0;
  *objects = nullptr;
  if (!collector) return DOCSHAPE_ERR_bad_input;
  std::vector<tag_t> all;
  const int code = docshape::CollectorObjects(collector, false, &all);
  if (!all.empty()) {
    *objects = static_cast<tag_t*>(SM_alloc(all.size() * sizeof(tag_t)));
    std::copy(all.begin(), all.end(), *objects);
  }
  *count = static_cast<int>(all.size());
  return code;
}

}  // extern "C"

namespace docshape {

int CollectorObjects(const SC_collector* collector, bool faces_only, std::vector<tag_t>* objects) {
  for (int i = 0; i < OM_vask_array_length(collector, SC_collector::inputsAttId); ++i)
    AddOnce(objects, OM_ask_tag_elem(collector, SC_collector::inputsAttId, i));
  int code = 0;
  for (int i = 0; i < OM_vask_array_length(collector, SC_collector::rulesAttId); ++i) {
    const auto* rule = static_cast<const SC_rule*>(OM_ask_pointer_elem(collector, SC_collector::rulesAttId, i));
    if (!rule || (faces_only && !OM_is_subclass(OM_ask_object_class(rule), SC_FACEClassId))) continue;
    if (!rule->Evaluate(objects)) code = DOCSHAPE_ERR_input_gone;
  }
  return code;
}

}  // namespace docshape
