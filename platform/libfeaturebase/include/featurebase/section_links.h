#pragma once
// The links of a feature record's sections and section collectors to
// deleted objects, the records that depend on a record, and the switch of
// the update's link warnings.
//
// Sections live above the feature core: the library that owns them
// registers, per class, how one of its sections (or collectors) drops its
// links; the feature core finds the sections a record's parameters refer to
// (directly or through owned sub-objects) and runs the handlers.

#include "featurebase/feature_record.h"
#include "foundry/containers.h"
#include "foundry/om.h"

extern "C" {

// How a section or collector drops its links to the deleted objects (when
// deleting is set); one left empty joins the set itself.
typedef void (*FREC_delete_links_handler_f)(OM_object_t* holder, bool deleting, Vorn::OM::Set* deleted);

enum FREC_links_kind_e {
  FREC_links_section = 0,    // sections (chains of curves and edges)
  FREC_links_collector = 1,  // section collectors (faces and bodies)
};

// Registers the handler of a class (and its subclasses) of the kind; a later
// registration of the class replaces it, a null handler removes it.
void FREC_register_delete_links_handler(int kind, int classId, FREC_delete_links_handler_f handler);

// The record's sections (collectors) drop their links to the deleted
// objects: each one its parameters refer to runs the handler of its class,
// once. Answers how many ran (0 when no class of the kind is registered).
int FREC_process_delete_links_on_section(Vorn::FEATURE_RECORD* record, Vorn::OM::Set* deleted, bool deleting);
int FREC_process_delete_links_on_sc(Vorn::FEATURE_RECORD* record, Vorn::OM::Set* deleted, bool deleting);

// The records of the object's part, of the class (or a subclass), that
// depend on the object: it is among their parents (FMI_invoke_ask_parents)
// or they refer to it. In history order, the object itself left out; the
// array is caller-freed (SM_free), null when there are none.
void CM_ask_children_by_class(OM_object_t* object, int classId, int* count, Vorn::FEATURE_RECORD*** children);

}  // extern "C"

namespace Vorn {
namespace UpdateUtils {

// Whether the update reports links that a feature lost (on by default);
// answers the previous setting.
bool EnableUpdateLinkWarnings(bool enable);
bool UpdateLinkWarningsEnabled();

// Switches the warnings for a scope and puts the previous setting back.
class UpdateLinkWarningsScope {
 public:
  explicit UpdateLinkWarningsScope(bool enable) : m_previous(EnableUpdateLinkWarnings(enable)) {}
  ~UpdateLinkWarningsScope() { EnableUpdateLinkWarnings(m_previous); }
  UpdateLinkWarningsScope(const UpdateLinkWarningsScope&) = delete;
  UpdateLinkWarningsScope& operator=(const UpdateLinkWarningsScope&) = delete;

 private:
  bool m_previous;
};

}  // namespace UpdateUtils
}  // namespace Vorn
