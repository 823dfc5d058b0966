#pragma once
// Pieces shared by the curve length feature's files.

#include <utility>
#include <vector>

#include "docshape/section.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "foundry/containers.h"
#include "foundry/om.h"
#include "vorn/CURVELENGTH_parms.h"

namespace curvelength {

// The parameters of a curve length record; null for any other record.
inline Vorn::CURVELENGTH_parms* ParmsOf(Vorn::FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), Vorn::CURVELENGTH_parms::ThisClassId)
             ? static_cast<Vorn::CURVELENGTH_parms*>(p)
             : nullptr;
}

// The outputs by input, in section order: a map held in the curve track
// table slot of the parameters, which owns it (so it is written and read
// with them).
inline Vorn::OM_tag_map* MapOf(Vorn::CURVELENGTH_parms* p) {
  OM_object_t* table = p ? p->get_curve_track_label_table() : nullptr;
  return table && OM_is_subclass(OM_ask_object_class(table), Vorn::OM_tag_mapClassId)
             ? static_cast<Vorn::OM_tag_map*>(table)
             : nullptr;
}

inline void SetMap(Vorn::CURVELENGTH_parms* p, Vorn::OM_tag_map* map) {
  OM_object_t* previous = p->get_curve_track_label_table();
  p->set_curve_track_label_table(nullptr);
  if (previous) OM_delete_object(previous);
  if (map) p->set_curve_track_label_table(map);
}

inline bool Alive(tag_t curve) { return curve && RM_is_entity(curve); }

// The output loses its developed-curve link; with log it is woken and
// logged for deletion.
inline void Unlink(tag_t output, bool log) {
  if (!Alive(output)) return;
  if (es_dcurve_ask_num_links(output) > 0) es_dcurve_delete_link_rec(output);
  if (log) {
    RM_set_sleep_state(output, false);
    UPDATE_log_entity_to_delete(output);
  }
}

// Copy, load, conversion, labelling and dialog-parent methods of the class.
void RegisterCopyAndLoadMethods(int classId);

// The section of a tag; null for anything else.
inline Vorn::SC_section* SectionOf(tag_t tag) {
  OM_object_t* object = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  if (!object || !OM_is_subclass(OM_ask_object_class(object), Vorn::SC_section::ThisClassId)) return nullptr;
  return static_cast<Vorn::SC_section*>(object);
}

// Curves made for a result: put to sleep and logged for deletion at scope
// exit unless released.
class Copies {
 public:
  explicit Copies(int count) : m_tags(count, 0) {}
  ~Copies() {
    for (tag_t tag : m_tags) {
      if (!tag || !RM_is_entity(tag)) continue;
      RM_set_sleep_state(tag, true);
      UPDATE_log_entity_to_delete(tag);
    }
  }
  Copies(const Copies&) = delete;
  Copies& operator=(const Copies&) = delete;
  tag_t& operator[](int i) { return m_tags[i]; }
  tag_t* data() { return m_tags.data(); }
  void release() { m_tags.clear(); }

 private:
  std::vector<tag_t> m_tags;
};

}  // namespace curvelength
