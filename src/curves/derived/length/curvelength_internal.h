#pragma once
// Pieces shared by the curve length feature's files.

#include <utility>
#include <vector>

#include "docshape/section.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/track_label.h"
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

// The curve track label table of the parameters: one target per output
// curve, whose origination holds the section member it came from; null when
// the slot holds none.
inline Vorn::TRACK_label_table* TableOf(Vorn::CURVELENGTH_parms* p) {
  OM_object_t* table = p ? p->get_curve_track_label_table() : nullptr;
  return table && OM_is_subclass(OM_ask_object_class(table), Vorn::TRACK_label_tableClassId)
             ? static_cast<Vorn::TRACK_label_table*>(table)
             : nullptr;
}

// Records written before label tables hold an input to output map in the
// same slot; it is read as it stands and converted on the next apply or
// part conversion.
inline Vorn::OM_tag_map* SlotMapOf(Vorn::CURVELENGTH_parms* p) {
  OM_object_t* table = p ? p->get_curve_track_label_table() : nullptr;
  return table && OM_is_subclass(OM_ask_object_class(table), Vorn::OM_tag_mapClassId)
             ? static_cast<Vorn::OM_tag_map*>(table)
             : nullptr;
}

// Installs the table (null: none), deleting what the slot held.
inline void SetTable(Vorn::CURVELENGTH_parms* p, OM_object_t* table) {
  OM_object_t* previous = p->get_curve_track_label_table();
  if (previous == table) return;
  p->set_curve_track_label_table(nullptr);
  if (previous) OM_delete_object(previous);
  if (table) p->set_curve_track_label_table(table);
}

// Inputs and outputs of the stored table (or old map), in its order.
struct Entries {
  std::vector<tag_t> inputs, outputs;
  explicit Entries(Vorn::CURVELENGTH_parms* p);
  int count() const { return static_cast<int>(outputs.size()); }
};

// Turns an old map in the slot into a labelled table (entries whose output
// still lives); nothing when the slot holds none.
void ConvertSlotMap(Vorn::FEATURE_RECORD* record, Vorn::CURVELENGTH_parms* p);
// A table of the map's entries whose output still lives, labelled afresh.
Vorn::TRACK_label_table* TableOfMap(Vorn::FEATURE_RECORD* record, Vorn::CURVELENGTH_parms* p,
                                    const Vorn::OM_tag_map* map);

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
