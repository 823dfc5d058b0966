#pragma once
// Shared by the intersection point and datum on path sources.

#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/om.h"

namespace onpath {

// A services object of one operation: deleted when the holder goes.
template <class T>
class Held {
 public:
  explicit Held(T* object) : m_object(object) {}
  ~Held() {
    if (m_object && OM_valid_pointer(m_object)) OM_delete_object(m_object);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T* operator->() const { return m_object; }
  T* get() const { return m_object; }

 private:
  T* m_object;
};

// Whether a feature other than the record uses the datum axis through its
// edge reference.
inline bool is_referenced_elsewhere(tag_t axis, Vorn::FEATURE_RECORD* record) {
  Vorn::EDGE_REFERENCE* eref = axis ? EREF_ask_eref_of_daxis(axis) : nullptr;
  if (!eref) return false;
  int n = 0;
  OM_object_t** users = nullptr;
  OM_ask_referencing_top_objects(eref, Vorn::FEATURE_RECORD::ThisClassId, &n, &users);
  bool elsewhere = false;
  for (int i = 0; i < n && !elsewhere; ++i) elsewhere = users[i] != record;
  SM_free(users);
  return elsewhere;
}

}  // namespace onpath
