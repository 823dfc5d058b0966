#pragma once
// Reads of linked datum parameters shared by their sources.

#include "foundry/om.h"
#include "vorn/DATUM_axis_extract_parms.h"
#include "vorn/DATUM_extract_parms.h"

namespace datum_extract {

// The datum entity the link computes; 0 without parameters.
inline tag_t Datum(const Vorn::DATUM_extract_parms* p) {
  return p ? OM_ask_tag(p, Vorn::DATUM_extract_parms::datumAttId) : NULL_TAG;
}

// The parameters are of the linked axis class.
inline bool IsAxis(const Vorn::DATUM_extract_parms* p) {
  return p && Vorn::DATUM_axis_extract_parmsClassId != 0 &&
         OM_is_subclass(OM_ask_object_class(p), Vorn::DATUM_axis_extract_parmsClassId);
}

}  // namespace datum_extract
