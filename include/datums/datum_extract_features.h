#pragma once
// Linked datum features: records of type "EXTRACT_DATUM_PLANE" and
// "EXTRACT_DATUM_AXIS" around a datum entity copied from a source datum, the
// queries on them and their feature methods.

#include "brenfold_export.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class DATUM_extract_parms;
struct PartModule_xfer_s;
namespace OM {
class Set;
}
}  // namespace Vorn

enum DATUM_extract_error_e {
  DATUM_EXTRACT_ERR_no_motion_target = 674481,  // no datum, or a datum without definition
  DATUM_EXTRACT_ERR_broken_link = 1875001,      // the link lost its source
  DATUM_EXTRACT_ERR_inactive_link = 1875003,    // the link is inactive
};

extern "C" {

// The record's parameters are linked plane (axis) parameters or a subclass.
BRENFOLD_API bool DATUM_is_plane_extract(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool DATUM_plane_is_extracted_frec(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool DATUM_is_axis_extract(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool DATUM_axis_is_extracted_frec(Vorn::FEATURE_RECORD* record);

// Source datum of a linked plane (axis) feature; 0 for a null tag, another
// kind of record or a body without definition.
BRENFOLD_API tag_t DATUM_plane_ask_extracted_source_datum_plane(tag_t frec);
BRENFOLD_API tag_t DATUM_axis_ask_extracted_source_datum_axis(tag_t frec);
// Datum plane (axis) feature whose body is that source; 0 when none.
BRENFOLD_API tag_t DATUM_plane_ask_extracted_source_frec(tag_t frec);
BRENFOLD_API tag_t DATUM_axis_ask_extracted_source_frec(tag_t frec);

// Feature record whose body is the entity, null when none.
BRENFOLD_API Vorn::FEATURE_RECORD* DATUM_extract_frec_by_eid(tag_t entity);

// True when the link's source (its feature, else the source entity) is in
// deleted; that object then joins broken.
BRENFOLD_API logical DATUM_extract_detect_broken_link(const Vorn::DATUM_extract_parms* parms, Vorn::OM::Set* deleted,
                                                      Vorn::OM::Set* broken);

// Before the feature comes back: a stale linked datum is logged for change
// and the datum entity is woken. Returns 0.
BRENFOLD_API int DATUM_extract_unsuppress(Vorn::DATUM_extract_parms* parms);

// New linked datum feature around an existing linked datum entity: the
// record's inter-part state is set and the link cache filled. Null when the
// entity is not a datum plane (axis) or no record can be made.
BRENFOLD_API Vorn::FEATURE_RECORD* DATUM_plane_extract_create(tag_t datum);
BRENFOLD_API Vorn::FEATURE_RECORD* DATUM_axis_extract_create(tag_t datum);

// Registers the feature methods of linked datum planes and axes.
BRENFOLD_API void DATUM_extract_init_method(void);

// Moves the link of target by a rigid 4x4 row-major motion: a new transform
// from the motion becomes the link's "xform". 0 or 674481.
BRENFOLD_API int ExtractDatumApplyMotion(Vorn::FEATURE_RECORD* source, Vorn::FEATURE_RECORD* target,
                                         const double motion[16]);

// Turns the record into a constraint datum feature with a copy of the other
// record's parameters. Nothing for a null record, or when the copy is not of
// the constraint datum class of the same kind (the copy is then discarded).
BRENFOLD_API void DATUM_extract_modify_parms_for_part_module_repatriate(Vorn::FEATURE_RECORD* record,
                                                                        Vorn::FEATURE_RECORD* link);

// Repatriation at the fix-up of a part-module transfer (mode 1, a target that
// is an object) of parameters the part-module transfer made: when the
// document host's part-module utilities say the feature's top object goes
// back into the target, the feature takes the parameters of the feature its
// link was extracted from (as above). Nothing when that module is absent.
BRENFOLD_API void DATUM_extract_fixup_part_module_xfer(Vorn::DATUM_extract_parms* parms,
                                                       const Vorn::PartModule_xfer_s* xfer);
}
