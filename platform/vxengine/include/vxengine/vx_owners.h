#pragma once
// Owners of what the kernel hands out: arrays freed with VX_MEMORY_free, and
// scratch entities (made by a caller for its own use) deleted at scope exit
// unless released. Neither is copied; both release also when an error passes.

#include <utility>
#include <vector>

#include "foundry/owned.h"
#include "vxengine/vx.h"

namespace Vorn {

// An array of the kernel: `KernelArray<int> faces; VX_BODY_ask_faces(body,
// &n, faces.out());`.
template <class T>
using KernelArray = Owned<T, VX_MEMORY_free>;

// The arrays of one surface-curve intersection:
// `VX_SURF_intersect_curve(surf, curve, bounds, &hits.n, hits.points.out(),
// hits.uvs.out(), hits.params.out(), hits.types.out());`.
struct SurfaceCurveHits {
  int n = 0;
  KernelArray<VX_VECTOR_s> points;
  KernelArray<VX_UV_s> uvs;
  KernelArray<double> params;
  KernelArray<int> types;
};

// A topology tracking record the kernel fills (`VX_FACE_make_sheet_bodies(...,
// &tracking.record)`), its arrays freed at scope exit.
struct TrackingRecord {
  VX_TOPOL_track_r_s record{0, nullptr};
  TrackingRecord() = default;
  TrackingRecord(const TrackingRecord&) = delete;
  TrackingRecord& operator=(const TrackingRecord&) = delete;
  ~TrackingRecord() { VX_TOPOL_track_r_f(&record); }
};

// Deletes an entity: 0 and dead tags are ignored; a deletion that fails (a
// returned code, or a kernel error the host's handler raises) is tried once
// more while the entity lives. A raised error that `passes` names goes on
// (passes_house, ... of foundry/error_kit.h); every other ends unreported.
void DeleteEntity(int entity, bool (*passes)(int code));

// Deletes a scratch entity as DeleteEntity does, passing nothing on, so
// owners may call it while an error passes.
void DeleteScratchEntity(int entity) noexcept;

// One scratch entity. out() deletes what is held and gives the slot for a
// call that makes one.
class ScratchEntity {
 public:
  ScratchEntity() = default;
  explicit ScratchEntity(int entity) : m_entity(entity) {}
  ~ScratchEntity() { DeleteScratchEntity(m_entity); }
  ScratchEntity(const ScratchEntity&) = delete;
  ScratchEntity& operator=(const ScratchEntity&) = delete;
  ScratchEntity(ScratchEntity&& other) noexcept : m_entity(other.release()) {}
  ScratchEntity& operator=(ScratchEntity&& other) noexcept {
    reset(other.release());
    return *this;
  }

  int get() const { return m_entity; }
  int* out() {
    reset();
    return &m_entity;
  }
  explicit operator bool() const { return m_entity != 0; }
  // The entity is the caller's again: kept at scope exit.
  int release() { return std::exchange(m_entity, 0); }
  void reset(int entity = 0) { DeleteScratchEntity(std::exchange(m_entity, entity)); }

 private:
  int m_entity = 0;
};

// Scratch entities of one step, deleted newest first (a later one may
// refer to an earlier one).
class ScratchEntities {
 public:
  ScratchEntities() = default;
  ~ScratchEntities() { clear(); }
  ScratchEntities(const ScratchEntities&) = delete;
  ScratchEntities& operator=(const ScratchEntities&) = delete;

  // Held from now on; 0 is not held. Answers the entity.
  int add(int entity) {
    if (entity != 0) m_entities.push_back(entity);
    return entity;
  }
  const std::vector<int>& entities() const { return m_entities; }
  // Deletes them all now.
  void clear() {
    while (!m_entities.empty()) {
      const int entity = m_entities.back();
      m_entities.pop_back();
      DeleteScratchEntity(entity);
    }
  }
  // They are the caller's again, oldest first.
  std::vector<int> release() { return std::exchange(m_entities, {}); }

 private:
  std::vector<int> m_entities;
};

}  // namespace Vorn
