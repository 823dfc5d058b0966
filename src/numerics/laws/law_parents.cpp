// Sections and UI parents of smart objects, as the law modules need them.

#include <cstring>

#include "document/exp.h"
#include "document/so.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "laws/law_internal.h"

namespace Vorn::laws {

// Turns tags and the parents of smart objects into section pointers, UI entries, tag sets and
// feature sets. The parent queries leave their output untouched when the tag is no smart object or
// the query fails. The guard at the end remembers the curve-fit version on construction and puts
// it back on destruction, so changes made during its life do not outlast it.
EXP_expression* AsExpression(OM::Object* object) {
  if (!object || !OM_is_subclass(OM_ask_object_class(object), EXP_expressionClassId)) return nullptr;
  return static_cast<EXP_expression*>(object);
}

SC_section* SectionOfTag(tag_t tag) {
  OM_object_t* object = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  // The cast checks no class, so a nonzero tag must belong to a section.
  return reinterpret_cast<SC_section*>(object);
}

void AskSmartObjectUIParents(tag_t so, tag_t, bool, const char* label, bool, CMCP_parent_select_c** parents,
                             int* count) {
  if (!SO_is_so(so)) return;
  int n = 0;
  PoolArray<tag_t> tags;
  if (SO_ask_parent_tags(so, 0, &n, tags.out()) != 0 || n == 0) return;
  *parents = static_cast<CMCP_parent_select_c*>(SM_realloc(*parents, sizeof(CMCP_parent_select_c) * (*count + n)));
  for (int i = 0; i < n; ++i) {
    CMCP_parent_select_c* e = &(*parents)[*count + i];
    // The grown part of the array holds no valid data yet, so the entry is initialised before
    // anything is filled in. Entries already in the array keep their place, as writing starts at
    // *count.
    CMCP_init_cmcp_parent_select(e);
    CMCP_ask_triple_of_tag(tags[i], e);
    e->tag = tags[i];
    if (label) std::strncpy(e->label, label, sizeof e->label - 1);
  }
  *count += n;
}

void AskSmartObjectParents(tag_t so, OM::Set* set) {
  if (!set || !SO_is_so(so)) return;
  int n = 0;
  PoolArray<tag_t> tags;
  if (SO_ask_parent_tags(so, 0, &n, tags.out()) != 0) return;
  for (int i = 0; i < n; ++i) OM_insert_into_tag_set(set, tags[i]);
}

// Inserts the features that the parents belong to instead of the parent tags; a parent without a
// feature is left out.
void AskSmartObjectParentRecords(tag_t so, OM::Set* set) {
  if (!set || !SO_is_so(so)) return;
  int n = 0;
  PoolArray<tag_t> tags;
  if (SO_ask_parent_tags(so, 0, &n, tags.out()) != 0) return;
  for (int i = 0; i < n; ++i)
    if (FEATURE_RECORD* f = MODL_ask_feature_of_rm_entity(tags[i])) OM_insert_into_set(set, f);
}

}  // namespace Vorn::laws

#include "reckon/law_fit.h"

namespace Vorn::laws {

CurveFitVersionGuard::CurveFitVersionGuard() : m_saved(BSRF_crvfit_qur_vers()) {}
CurveFitVersionGuard::~CurveFitVersionGuard() { BSRF_crvfit_version(m_saved); }
// Moves the version upwards only: at 5, a request for 3 changes nothing and one for 7 sets 7. Set
// can also lower it.
void CurveFitVersionGuard::RaiseTo(int v) {
  if (v > BSRF_crvfit_qur_vers()) BSRF_crvfit_version(v);
}
void CurveFitVersionGuard::Set(int v) { BSRF_crvfit_version(v); }

}  // namespace Vorn::laws
