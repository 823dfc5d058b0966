// View dependence of entities: the views an entity is dependent in and its
// view-dependent mark, kept as optional values of the entity record.

#include "document/es.h"
#include "entity.h"
#include "foundry/memory.h"

using Vorn::RM_entity;
using Vorn::Doc::Entity;

extern "C" {

// Both outputs are cleared before the entity is looked up, so an error return leaves a zero count
// and a null array. On success the new array belongs to the caller.
int ES_VDG_ask_all_views(tag_t entity, int* count, tag_t** views) {
  if (count) *count = 0;
  if (views) *views = nullptr;
  RM_entity* e = Entity(entity);
  if (!e) return RM_ERR_not_entity;
  const int n = OM_vask_array_length(e, RM_entity::m_dependentViewsAttId);
  // Passing only one of the two outputs yields 0 even when views exist, so the count cannot be
  // asked for alone.
  if (n == 0 || !count || !views) return 0;
  *views = static_cast<tag_t*>(SM_alloc(n * sizeof(tag_t)));
  for (int i = 0; i < n; ++i)
    (*views)[i] = static_cast<tag_t>(OM_ask_int_elem(e, RM_entity::m_dependentViewsAttId, i));
  *count = n;
  return 0;
}

// A tag that is no entity answers false, the same as an entity without this view.
logical ES_VDG_is_dependent_in_view(tag_t entity, tag_t view) {
  RM_entity* e = Entity(entity);
  if (!e) return false;
  const int n = OM_vask_array_length(e, RM_entity::m_dependentViewsAttId);
  for (int i = 0; i < n; ++i)
    if (static_cast<tag_t>(OM_ask_int_elem(e, RM_entity::m_dependentViewsAttId, i)) == view) return true;
  return false;
}

int ES_VDG_make_dependent(tag_t entity, tag_t view) {
  RM_entity* e = Entity(entity);
  if (!e) return RM_ERR_not_entity;
  // Keeps a view from being listed twice; repeating the call succeeds and changes nothing.
  if (ES_VDG_is_dependent_in_view(entity, view)) return 0;
  const int n = OM_vask_array_length(e, RM_entity::m_dependentViewsAttId);
  // Index n is one past the last element: with views at 0 and 1, the new one goes to 2.
  OM_set_int_elem(e, RM_entity::m_dependentViewsAttId, n, static_cast<int>(view));
  return 0;
}

// Sets the mark alone; the list of views is neither read nor changed, and ES_VDG_make_dependent
// likewise leaves the mark as it is.
int ES_set_view_dependent(tag_t entity, logical dependent) {
  RM_entity* e = Entity(entity);
  if (!e) return RM_ERR_not_entity;
  OM_set_logical(e, RM_entity::m_viewDependentAttId, dependent);
  return 0;
}

logical ES_is_view_dependent(tag_t entity) {
  RM_entity* e = Entity(entity);
  return e && OM_ask_logical(e, RM_entity::m_viewDependentAttId);
}

}  // extern "C"
