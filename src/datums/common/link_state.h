#pragma once
// The link-state word of a linked feature's parameters: a bit set kept in an
// int attribute, with the update state (unknown, up to date, out of date)
// in two of its bits.

#include "datums/datum_extract.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "foundry/services.h"

namespace link_state {

class Word {
 public:
  Word(OM_object_t* object, Vorn::OM::AttributeId attribute) : m_object(object), m_attribute(attribute) {}
  unsigned bits() const { return static_cast<unsigned>(OM_ask_int(m_object, m_attribute)); }
  bool has(unsigned bit) const { return (bits() & bit) != 0; }
  // Logged write, only when the word changes.
  void set(unsigned bit, bool on) const {
    const unsigned s = bits(), n = on ? (s | bit) : (s & ~bit);
    if (n != s) OM_set_int(m_object, m_attribute, static_cast<int>(n));
  }

  // Unknown while the link is dumb or invalid, whatever the bits say.
  int update_state(bool dumb_or_invalid) const {
    if (dumb_or_invalid) return LINK_UPDATE_STATE_UNKNOWN;
    if (has(DATUM_EXTRACT_OUT_OF_DATE)) return LINK_UPDATE_STATE_OUT_OF_DATE;
    if (has(DATUM_EXTRACT_UP_TO_DATE)) return LINK_UPDATE_STATE_UP_TO_DATE;
    return LINK_UPDATE_STATE_UNKNOWN;
  }
  // With checking on, a state out of range and a known state on a dumb or
  // invalid link are noted; any other value clears both bits.
  void set_update_state(int state, bool dumb_or_invalid) const {
    if (state != LINK_UPDATE_STATE_UNKNOWN && state != LINK_UPDATE_STATE_UP_TO_DATE &&
        state != LINK_UPDATE_STATE_OUT_OF_DATE)
      Note("state == LINK_UPDATE_STATE_UNKNOWN || state == LINK_UPDATE_STATE_UP_TO_DATE || state == "
           "LINK_UPDATE_STATE_OUT_OF_DATE");
    if ((state == LINK_UPDATE_STATE_UP_TO_DATE || state == LINK_UPDATE_STATE_OUT_OF_DATE) && dumb_or_invalid)
      Note("!is_broken && !is_invalid");
    set(DATUM_EXTRACT_UP_TO_DATE, state == LINK_UPDATE_STATE_UP_TO_DATE);
    set(DATUM_EXTRACT_OUT_OF_DATE, state == LINK_UPDATE_STATE_OUT_OF_DATE);
  }

 private:
  static void Note(const char* text) {
    if (MACH__checking_level > 0) ERROR_note(__FILE__, __LINE__, "assertion failed: %s", text);
  }
  OM_object_t* m_object;
  Vorn::OM::AttributeId m_attribute;
};

}  // namespace link_state
