// Optional entity options: kept out of the journal, alive only for the user
// interface. Absent until first written; every write is logged.

#include "document/rm.h"
#include "foundry/opt_att_presence.h"

namespace Vorn {

OM::AttributeId RM_entity::optValuesAttId, RM_entity::m_noJournalAttId, RM_entity::m_onlyUIAliveAttId,
    RM_entity::m_viewDependentAttId, RM_entity::m_dependentViewsAttId, RM_entity::m_apattRecordsAttId;
OM::AttributeId RM_entity::m_curveAnalysisAttId, RM_entity::m_poleDisplayAttId;

void RM_entity::SetNoJournal(bool value) { OM_set_logical(this, m_noJournalAttId, value); }
bool RM_entity::IsNoJournal() const { return OM_ask_logical(this, m_noJournalAttId) != 0; }
bool RM_entity::HasNoJournalOption() const { return OM_has_optional_value(this, m_noJournalAttId); }

void RM_entity::SetOnlyUIAlive(bool value) { OM_set_logical(this, m_onlyUIAliveAttId, value); }
bool RM_entity::IsOnlyUIAlive() const { return OM_ask_logical(this, m_onlyUIAliveAttId) != 0; }
bool RM_entity::HasOnlyUIAliveOption() const { return OM_has_optional_value(this, m_onlyUIAliveAttId); }

}  // namespace Vorn
