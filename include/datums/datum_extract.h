#pragma once
// Linked datum planes and axes: the link state kept on their parameter
// objects (Vorn::DATUM_extract_parms and its plane and axis leaves), the
// queries on the link and the recomputation of the datum against its source.
//
// The link's datum entity is a datum plane or axis whose owned definition
// names the source datum and an optional transform ("xform").

#include "brenfold_export.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {
class DATUM_extract_parms;
namespace OM {
class Set;
}
}  // namespace Vorn

// Bits of extract_state.
enum DATUM_extract_state_bits_e : unsigned int {
  DATUM_EXTRACT_ACK_DUMB = 0x1,
  DATUM_EXTRACT_ACK_INACTIVE = 0x4,
  DATUM_EXTRACT_PILO_CACHE = 0x10,
  DATUM_EXTRACT_INVALID = 0x20,
  DATUM_EXTRACT_DORMANT = 0x40,
  DATUM_EXTRACT_ON_THE_FLY = 0x100,
  DATUM_EXTRACT_NOT_LEGACY = 0x1000000,
  DATUM_EXTRACT_UP_TO_DATE = 0x2000000,
  DATUM_EXTRACT_OUT_OF_DATE = 0x4000000,
};

enum DATUM_link_update_state_e {
  LINK_UPDATE_STATE_UNKNOWN = 0,
  LINK_UPDATE_STATE_UP_TO_DATE = 1,
  LINK_UPDATE_STATE_OUT_OF_DATE = 2,
};

extern "C" {

// Definition (smart-object parameters) of a linked datum entity, null for a
// plain entity; and whether the entity has one.
BRENFOLD_API OM_object_t* DATUM_extract_ask_so_parms(tag_t datum);
BRENFOLD_API logical DATUM_extract_is_so(tag_t datum);

// Link state bits. Every write is logged.
BRENFOLD_API logical DATUM_extract_is_link_invalid(const Vorn::DATUM_extract_parms* parms);
// Ignored for a dumb link.
BRENFOLD_API void DATUM_extract_set_link_invalid(Vorn::DATUM_extract_parms* parms, logical invalid);
BRENFOLD_API logical DATUM_extract_is_link_dormant(const Vorn::DATUM_extract_parms* parms);
BRENFOLD_API void DATUM_extract_set_link_dormant(Vorn::DATUM_extract_parms* parms, logical dormant);
// 0 for a dumb or invalid link; else 2 when out of date, 1 when up to date, else 0.
BRENFOLD_API int DATUM_extract_get_link_update_state(const Vorn::DATUM_extract_parms* parms);
// A state outside 0..2, or 1 or 2 on a dumb or invalid link, is noted at a
// checking level above 0; the bits are set all the same (any other state
// clears both).
BRENFOLD_API void DATUM_extract_set_link_update_state(Vorn::DATUM_extract_parms* parms, int state);
BRENFOLD_API logical DATUM_extract_is_link_legacy_for_update(const Vorn::DATUM_extract_parms* parms);
BRENFOLD_API void DATUM_extract_make_link_not_legacy_for_update(Vorn::DATUM_extract_parms* parms);
BRENFOLD_API logical DATUM_extract_is_extract_dumb(const Vorn::DATUM_extract_parms* parms);
BRENFOLD_API void DATUM_extract_acknowledge_extract_is_dumb(Vorn::DATUM_extract_parms* parms);
BRENFOLD_API logical DATUM_extract_is_extract_acknowledged_dumb(const Vorn::DATUM_extract_parms* parms);
BRENFOLD_API void DATUM_extract_acknowledge_extract_inactive(Vorn::DATUM_extract_parms* parms);
BRENFOLD_API logical DATUM_extract_is_extract_acknowledged_inactive(const Vorn::DATUM_extract_parms* parms);
BRENFOLD_API logical DATUM_extract_is_extract_inactive(const Vorn::DATUM_extract_parms* parms, int* reason);
BRENFOLD_API void DATUM_extract_set_ip_link_on_the_fly(Vorn::DATUM_extract_parms* parms, logical on);
BRENFOLD_API logical DATUM_extract_is_ip_link_on_the_fly(const Vorn::DATUM_extract_parms* parms);
BRENFOLD_API logical DATUM_extract_is_extract_pilo(const Vorn::DATUM_extract_parms* parms);

// Sources and transforms of a live link (caller deletes the set).
BRENFOLD_API Vorn::OM::Set* DATUM_extract_ask_extract_sources(const Vorn::DATUM_extract_parms* parms);
BRENFOLD_API Vorn::OM::Set* DATUM_extract_ask_extract_xforms(const Vorn::DATUM_extract_parms* parms);
// Whether a source lies in another part than the owning feature.
BRENFOLD_API logical DATUM_extract_detect_ip_references(const Vorn::DATUM_extract_parms* parms);
// True, adding the source's feature (else the source) to broken, when that
// object is in deleted.
BRENFOLD_API logical DATUM_extract_detect_broken_link(const Vorn::DATUM_extract_parms* parms, Vorn::OM::Set* deleted,
                                                      Vorn::OM::Set* broken);
// A live link whose datum and source lie in one part.
BRENFOLD_API logical DATUM_extract_is_extraction_within_part(const Vorn::DATUM_extract_parms* parms);

// Names. ask_name_prefix gives a persistent copy, the journal class name a
// temporary one; the rule-language class name is static.
BRENFOLD_API char* DATUM_extract_ask_name_prefix(const Vorn::DATUM_extract_parms* parms);
BRENFOLD_API char* DATUM_extract_ask_journal_class_name(void);
BRENFOLD_API const char* DATUM_extract_ask_kbe_class_name(const Vorn::DATUM_extract_parms* parms);

// Part names of the inter-part parents: refreshes the stored map; flattens it
// into a new array (count returned, null and 0 without a map).
BRENFOLD_API void DATUM_extract_set_ip_parent_partnames(Vorn::DATUM_extract_parms* parms);
BRENFOLD_API int DATUM_extract_ask_ip_parent_partnames(const Vorn::DATUM_extract_parms* parms, char*** names);

// Assembly-context reference of the link's transform (leaf classes).
BRENFOLD_API void DATUM_extract_on_reference_of_assembly_context_being_deleted(Vorn::DATUM_extract_parms* parms);
BRENFOLD_API logical DATUM_extract_was_reference_of_assembly_context_deleted(const Vorn::DATUM_extract_parms* parms);

// Moves the link by a 4x4 row-major matrix (translation in the fourth
// column). A dumb link moves its entity. Otherwise the link's transform (a
// plane's only when it is positioned) is moved, or, when it is no moved
// positioned transform, replaced by one that starts where it puts the datum
// and is then moved; the old one is logged for deletion. Codes: 0, also when
// there is nothing to move (the base class, no transform);
// SHAPES_ERR_not_finite, SHAPES_ERR_not_orthonormal (a matrix that is no
// rotation times a positive uniform scale), the link left as it was.
BRENFOLD_API int DATUM_extract_set_transform(Vorn::DATUM_extract_parms* parms, const double matrix[16]);

// Stored and recomputed origin and direction of the datum; the part is left
// as it was (the recomputation runs inside an undo mark rolled back at once).
BRENFOLD_API void DATUM_extract_get_datum_data(Vorn::DATUM_extract_parms* parms, double recomputed_origin[3],
                                               double stored_origin[3], double recomputed_direction[3],
                                               double stored_direction[3]);
// Whether origin or direction moved by more than a squared distance of 1e-20.
BRENFOLD_API logical DATUM_extract_is_source_datum_changed(Vorn::DATUM_extract_parms* parms, logical* origin_changed,
                                                           logical* direction_changed);

// Whether the owning feature's update may wait: 0 when asked for an
// immediate update or when a delayable update event is pending for an
// inter-part link, else 1.
BRENFOLD_API int DATUM_extract_is_delayable(const Vorn::DATUM_extract_parms* parms, logical immediate);
// The document says the owning feature should be delayed.
BRENFOLD_API logical DATUM_extract_can_undefer(const Vorn::DATUM_extract_parms* parms);

// The link loses its source for good: the datum keeps its geometry, the
// link cache keeps its former sources (filled first when empty) and the
// feature core marks the feature dumb.
BRENFOLD_API void DATUM_extract_make_extract_dumb(Vorn::DATUM_extract_parms* parms);

// Link cache (broken_link_data): the owning feature and the link's sources,
// refreshed for a live link, and whether it is positioned (bit 0x10).
// Nothing for a dumb link or one without datum.
BRENFOLD_API void DATUM_extract_fill_cached_link_data(Vorn::DATUM_extract_parms* parms);
// Cached sources as a new array (SM_free) and the cached feature; the count,
// 0 with null outputs when nothing is cached.
BRENFOLD_API int DATUM_extract_ask_cached_link_sources(const Vorn::DATUM_extract_parms* parms, tag_t* feature,
                                                       tag_t** sources);
}
