#pragma once
// The face-pair midsurface feature ("MIDSRF"): its registration with the
// feature core, creation, the update that gathers, trims and gives back the
// sheets of its face pairs, the text report and the sheets of a solid.

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class CM_LIST;
namespace OM {
class Set;
}
}  // namespace Vorn

extern "C" {

enum MIDSRF_method_error_e {
  MIDSRF_ERR_no_solid = 690025,  // the midsurface's body is missing or not a solid
};

// Registers the feature methods of the face-pair midsurface class.
BRENFOLD_API void MIDSRF_init_method(void);

// A new, empty midsurface feature of the solid (a body entity or kernel
// body, as BREF_ask_bref_of_target takes it); pairs are added with
// MIDSRF_add_facepair_frec. *status is set to 0 (a refusal raises).
BRENFOLD_API void MIDSRF_create_frec(int solid_body, Vorn::FEATURE_RECORD** frec, int create_method, unsigned collector,
                                     int* status);

// Runs the update road on the record, then the feature core's update: 0, or
// the road's code.
BRENFOLD_API int MIDSRF_midsrf_trim(Vorn::FEATURE_RECORD* record);

// The pair records appended to the list, in the feature's order.
BRENFOLD_API void MIDSRF_get_facepair_frecs(Vorn::FEATURE_RECORD* record, Vorn::CM_LIST** list);

// The sheets of the first midsurface feature that uses the body (an
// occurrence stands for its prototype); the array is the caller's (SM_free).
BRENFOLD_API void MIDSRF_ask_midsrf_sheet_bodies(unsigned body, int* n, unsigned** sheets);

// Writes the text report of the feature's pairs to the file: the file
// interface's code.
BRENFOLD_API int MIDSRF_midsrf_report(const char* file, Vorn::FEATURE_RECORD* record);

// A copy of the body in the partition (*copy; the body itself when the copy
// is refused by a raise, which passes on with its site added).
BRENFOLD_API void midsrf_copy_body_to_partition(int body, int partition, int* copy);

// Detaches the midsurface from its body reference, pairs and collector
// (cut), and adds them to the set.
BRENFOLD_API int MIDSRF_delete_links(Vorn::FEATURE_RECORD* record, bool cut, Vorn::OM::Set* deleted);

}  // extern "C"
