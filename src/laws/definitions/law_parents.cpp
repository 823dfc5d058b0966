// Expressions and sections as the law modules read them.

#include "docshape/section.h"
#include "document/exp.h"
#include "featurebase/feature_record.h"
#include "laws/definitions/law_internal.h"

namespace Vorn::laws {

// The subclass test has to come first, because static_cast checks nothing at run time.
EXP_expression* AsExpression(OM::Object* object) {
  if (!object || !OM_is_subclass(OM_ask_object_class(object), EXP_expressionClassId)) return nullptr;
  return static_cast<EXP_expression*>(object);
}

SC_section* SectionOfTag(tag_t tag) {
  OM_object_t* object = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return reinterpret_cast<SC_section*>(object);
}

void AddSectionBuilderDependency(tag_t builder, OM::Set* set) {
  if (!builder || !set) return;
  // The tag goes in before its object is looked up, so a builder whose object is gone still counts
  // as a dependency, without parents.
  OM_insert_into_tag_set(set, builder);
  OM_object_t* object = TAG_ask_pointer_of_tag(builder);
  if (!object) return;
  const int cls = OM_ask_object_class(object);
  // An object that is neither a collector nor a section adds nothing beyond its own tag.
  if (OM_is_subclass(cls, SC_collectorClassId))
    SC_collector_ask_parents(reinterpret_cast<SC_collector*>(object), set);
  else if (OM_is_subclass(cls, SC_sectionClassId))
    SC_section_ask_parents(reinterpret_cast<SC_section*>(object), set);
}

}  // namespace Vorn::laws

