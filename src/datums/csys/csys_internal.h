#pragma once
// Shared by the datum coordinate system sources.

#include <vector>

#include "datums/common/datum_class_test.h"
#include "document/so.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "shapes/csystem.h"
#include "vorn/DATUM_CSYS_PARMS.h"

namespace datum_csys {

inline Vorn::DATUM_CSYS_PARMS* csys_parms_of(Vorn::FEATURE_RECORD* record) {
  return record ? datum_class::as_kind<Vorn::DATUM_CSYS_PARMS>(FREC_ask_parms(record)) : nullptr;
}

// The xform of a smart coordinate system; 0 for a plain one.
inline tag_t SmartXform(tag_t csys) { return SO_is_so(csys) ? CSYSTEM_ask_xform(csys) : NULL_TAG; }

// The record's datum reference with the label, made and listed on the record
// when it has none, bound to the entity.
Vorn::FACE_REFERENCE* bind_face_reference(Vorn::FEATURE_RECORD* record, const FREF_face_label_s_t& label,
                                          tag_t entity);
Vorn::EDGE_REFERENCE* bind_edge_reference(Vorn::FEATURE_RECORD* record, const EREF_edge_label_s_t& label,
                                          tag_t entity);

// The references of an xform's definition (up to three, zeros kept), by the
// class of its definition; `for_check` takes an offset definition's two
// points instead of its coordinate system and offset.
std::vector<tag_t> xform_references(tag_t xform, bool for_check);

// Listing lines: the text translated, formatted into 80 characters.
void list_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void list_separator(int kind);

}  // namespace datum_csys
