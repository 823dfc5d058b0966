#pragma once
// The creation of a curve feature from its inputs inside an undo mark.

#include <functional>

#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/types.h"
#include "ledger/undo.h"

namespace curve_common {

// A new feature record of the class in the work part, given the type, filled
// by fill (its parameters' inputs; a non-zero answer refuses them), included,
// applied and updated, all inside an undo mark of that name. Any failure (a
// code of fill or of a step, or a raised error, which the source answers as
// its code) rolls the part back to the mark and is answered; *record is then
// null.
inline int CreateFeatureInMark(const char* source, const char* mark, int class_id, const char* type,
                               const std::function<int(Vorn::FEATURE_RECORD*)>& fill, Vorn::FEATURE_RECORD** record) {
  if (record) *record = nullptr;
  Vorn::FEATURE_RECORD* made = nullptr;
  const int code = Vorn::Error::firewall(source, __LINE__, [&]() -> int {
    Vorn::UndoMark<UNDO_WB_visible> undo(mark);
    if (!undo.is_set()) return undo.error();
    if (const int c = CM_create_frec(class_id, &made)) return c;
    FREC_set_type(made, type);
    if (const int c = fill(made)) return c;
    if (const int c = CM_apply_frec(made, true)) return c;
    if (const int c = UPDATE_do_update_no_message()) return c;
    undo.keep();
    return 0;
  });
  if (code == 0 && record) *record = made;
  return code;
}

}  // namespace curve_common
