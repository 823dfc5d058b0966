// Creation, definition swaps and update registration shared by the smart
// scalars, offsets and points.

#include <cmath>
#include <vector>

#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "geom.h"
#include "shapes/scalar.h"
#include "smart_internal.h"

namespace Vorn {
namespace Shapes {

namespace {

// A failed evaluation is recorded as the entity's out-of-date state, not returned, so the caller
// gets 0 either way.
int UpdateSmartEntity(tag_t entity) {
  if (!SO_is_so(entity)) return 0;
  const int code = SO_evaluate(entity);
  RM_set_out_of_date_state(entity, code != 0);
  return 0;
}

// Definition parents, then the feature records of the references among them.
int SmartEntityParents(tag_t entity, int* count, tag_t** parents) {
  *count = 0;
  *parents = nullptr;
  if (!SO_is_so(entity)) return 0;
  int n = 0;
  tag_t* direct = nullptr;
  if (int code = SO_ask_parent_tags(entity, 0, &n, &direct)) return code;
  std::vector<tag_t> all(direct, direct + n);
  SM_free(direct);
  // Stops at the original n, so the records appended below are not examined in turn. Indexing
  // matters because push_back may move the vector's storage.
  for (int i = 0; i < n; ++i) {
    if (auto* fref = Find<FACE_REFERENCE>(all[i])) {
      if (FEATURE_RECORD* f = FREF_ask_frec_of_fref(fref)) all.push_back(OM_ask_object_tag(f));
    } else if (auto* eref = Find<EDGE_REFERENCE>(all[i])) {
      FEATURE_RECORD *a = nullptr, *b = nullptr;
      EREF_ask_frecs_of_eref(eref, &a, &b);
      if (a) all.push_back(OM_ask_object_tag(a));
      if (b) all.push_back(OM_ask_object_tag(b));
    }
  }
  *count = static_cast<int>(all.size());
  if (all.empty()) return 0;
  *parents = static_cast<tag_t*>(SM_alloc(all.size() * sizeof(tag_t)));
  for (size_t i = 0; i < all.size(); ++i) (*parents)[i] = all[i];
  return 0;
}

}  // namespace

// A null owner gives part 0, but an owner without a part is refused.
tag_t NewSmartEntity(int classId, tag_t owner, int type, const double* data, int count) {
  const tag_t part = owner ? PART_ask_part_of_object(owner) : 0;
  if (owner && !part) return 0;
  tag_t t = 0;
  return ES_create_entity_of_class(classId, part, type, data, count, &t) == 0 ? t : 0;
}

// Takes over the definition in every case: it is attached on success and deleted on failure. It
// has to be attached before SO_evaluate, which works from it.
tag_t AttachAndEvaluate(tag_t entity, OM_object_t* parms, int update_option) {
  OM_object_t* e = entity ? TAG_ask_pointer_of_tag(entity) : nullptr;
  if (!e) {
    if (parms) OM_delete_object(parms);
    return 0;
  }
  OM_set_pointer(e, RM_displayable_entity::soParmsAttId, parms);
  OM_set_int(e, RM_displayable_entity::soOptionAttId, update_option);
  if (SO_evaluate(entity) != 0) {
    // The entity is taken out of the update log while it still exists, then deleted.
    UPDATE_unlog_entity(entity, false);
    OM_delete_object(e);  // the definition goes with it
    return 0;
  }
  return entity;
}

// Attaches without evaluating, so the entity keeps its present data for now. With a null entity
// the definition is deleted.
tag_t AdoptDefinition(tag_t entity, OM_object_t* parms, int update_option) {
  if (entity == 0) {
    OM_delete_object(parms);
    return 0;
  }
  SO_set_parms(entity, parms);
  SO_set_update_option(entity, update_option);
  return entity;
}

// Swaps in the new definition and keeps the old one until the evaluation succeeds. On failure the
// definition, option, numbers and error state are put back, the new definition is deleted and the
// code is returned.
int ReplaceDefinition(tag_t entity, OM_object_t* parms, int update_option) {
  auto* e = Find<RM_displayable_entity>(entity);
  if (!e) {
    if (parms) OM_delete_object(parms);
    return RM_ERR_not_entity;
  }
  OM::Object* old = e->soParms;
  const int oldOption = e->soOption, oldError = e->soError;
  int n = 0;
  double* numbers = nullptr;
  // Copied beforehand because the evaluation may overwrite the numbers before it fails.
  ES_ask_entity_data(entity, &n, &numbers);
  OM_set_pointer(e, RM_displayable_entity::soParmsAttId, parms);
  OM_set_int(e, RM_displayable_entity::soOptionAttId, update_option);
  const int code = SO_evaluate(entity);
  if (code != 0) {
    // The old definition goes back before the new one is deleted, so the entity does not point at
    // a deleted object.
    OM_set_pointer(e, RM_displayable_entity::soParmsAttId, old);
    OM_set_int(e, RM_displayable_entity::soOptionAttId, oldOption);
    if (n > 0) ES_edit_entity_data(entity, numbers, n);
    if (e->soError != oldError) OM_set_int(e, RM_displayable_entity::soErrorAttId, oldError);
    if (parms) OM_delete_object(parms);
  } else {
    if (old) OM_delete_object(old);
    RM_set_got_dumb_state(entity, false);
  }
  SM_free(numbers);
  return code;
}

void RegisterSmartUpdate(int classId) {
  const UPDATE_class_methods_t methods = {UpdateSmartEntity, SmartEntityParents, nullptr};
  UPDATE_register_class(classId, &methods);
}

void RegisterPlainSmartUpdate(int entityType) {
  const UPDATE_class_methods_t methods = {UpdateSmartEntity, SmartEntityParents, nullptr};
  UPDATE_register_plain_smart_type(entityType, &methods);
}

bool ScalarValue(tag_t scalar, double* value) { return SCALAR_ask_value(scalar, value) == 0; }

bool PointCoordinates(tag_t point, double* xyz) { return ES_ask_coordinates_of_point(point, xyz) == 0; }

// Gives null for a null tag, a tag without an object or an object of another class, so callers
// need one test; subclasses of the expression class are accepted.
EXP_expression_t* NumericExpression(tag_t exp) {
  OM_object_t* o = exp ? TAG_ask_pointer_of_tag(exp) : nullptr;
  return o && OM_is_subclass(OM_ask_object_class(o), Vorn::EXP_expressionClassId) ? static_cast<EXP_expression_t*>(o)
                                                                                   : nullptr;
}

}  // namespace Shapes
}  // namespace Vorn
