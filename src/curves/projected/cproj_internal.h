#pragma once
// Helpers the projected curve modules share (library only, not exported):
// class tests, array reads of attributes, caller-owned arrays, ordered text
// keys and lines along a direction.

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "featurebase/track_label.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/types.h"
#include "shapes/plane.h"
#include "vorn/CPROJ_feature_parms.h"
#include "vorn/CPROJ_hidden_normal_parms.h"
#include "vorn/CPROJ_lookup_table.h"

namespace cproj_kit {

template <class T>
T* As(Vorn::OM::Object* object) {
  return object && OM_is_subclass(OM_ask_object_class(object), T::ThisClassId) ? static_cast<T*>(object) : nullptr;
}

template <class T>
T* AsTag(tag_t tag) {
  return tag ? As<T>(TAG_ask_pointer_of_tag(tag)) : nullptr;
}

// The projected curve parameters of a record, null for any other.
inline Vorn::CPROJ_feature_parms* ParmsOf(Vorn::FEATURE_RECORD* record) {
  return record ? As<Vorn::CPROJ_feature_parms>(FREC_ask_parms(record)) : nullptr;
}

inline std::vector<tag_t> Tags(const Vorn::OM::Object* object, Vorn::OM::AttributeId attribute) {
  std::vector<tag_t> tags;
  const int n = object ? OM_vask_array_length(object, attribute) : 0;
  for (int i = 0; i < n; ++i) tags.push_back(OM_ask_tag_elem(object, attribute, i));
  return tags;
}

inline void AppendTag(Vorn::OM::Object* object, Vorn::OM::AttributeId attribute, tag_t value) {
  const int n = OM_vask_array_length(object, attribute);
  OM_set_array_length(object, attribute, n + 1);
  OM_set_tag_elem(object, attribute, n, value);
}

// The lookup entries of the parameters in table order.
inline std::vector<Vorn::CPROJ_lookup_table*> Entries(const Vorn::CPROJ_feature_parms* parms) {
  std::vector<Vorn::CPROJ_lookup_table*> entries;
  const int n = parms ? OM_vask_array_length(parms, Vorn::CPROJ_feature_parms::lookup_tableAttId) : 0;
  for (int i = 0; i < n; ++i)
    if (auto* e = As<Vorn::CPROJ_lookup_table>(
            OM_ask_pointer_elem(parms, Vorn::CPROJ_feature_parms::lookup_tableAttId, i)))
      entries.push_back(e);
  return entries;
}

inline std::vector<tag_t> Outputs(const Vorn::CPROJ_lookup_table* entry) {
  return Tags(entry, Vorn::CPROJ_lookup_table::output_curvesAttId);
}

// A caller-owned copy (SM_free); null and 0 for an empty list.
inline void HandOut(const std::vector<tag_t>& tags, int* count, tag_t** array) {
  if (count) *count = static_cast<int>(tags.size());
  if (!array) return;
  *array = nullptr;
  if (tags.empty()) return;
  *array = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
  std::memcpy(*array, tags.data(), tags.size() * sizeof(tag_t));
}

// A plane target: a plane object, or a plane entity (type 46).
inline bool IsPlane(tag_t tag) {
  return tag && (AsTag<Vorn::PLANE>(tag) != nullptr || RM_ask_entity_type(tag) == 46);
}

// The parameters' curve track label table, null when they hold none.
inline Vorn::TRACK_label_table* LabelTable(Vorn::FEATURE_CURVE_PARMS* parms) {
  OM_object_t* table = parms ? parms->get_curve_track_label_table() : nullptr;
  return table && OM_is_subclass(OM_ask_object_class(table), Vorn::TRACK_label_tableClassId)
             ? static_cast<Vorn::TRACK_label_table*>(table)
             : nullptr;
}

// The parameters are those of a hidden normal projection.
inline bool IsHidden(Vorn::OM::Object* parms) { return As<Vorn::CPROJ_hidden_normal_parms>(parms) != nullptr; }

// First derivative at the middle of the curve's range; false when it cannot
// be evaluated.
bool MidTangent(tag_t curve, double tangent[3]);

// The output made dependent in every view the input curve entity is
// dependent in (an edge reference's edge is in no view).
void FollowViewDependence(tag_t input, tag_t output);

// The faces of a body entity that the reference standing for it resolves
// to: each face reference of the reference's body on its top target (its
// face entity's face when it has one); a body without a reference, or whose
// reference gives none, answers an empty list.
std::vector<int> ReferencedBodyFaces(tag_t body);

}  // namespace cproj_kit

// Ordered text keys. The library's own ordering keeps the set's code out of
// the library's exports.
struct CPROJ_text_less {
  bool operator()(const std::string& a, const std::string& b) const { return a.compare(b) < 0; }
};
using CPROJ_text_set = std::set<std::string, CPROJ_text_less>;

// A line entity of the work part from point - extent * unit to point +
// extent * unit; 0 when none is made (a raised failure is reported). The
// caller logs it for deletion.
tag_t CPROJ_make_line_along(const Vorn::Math::Point3& point, const Vorn::Math::Vector3& unit, double extent);
