// The triangulation cache: one manager mapping faces to their containers of
// triangulations, shared through counted handles.

#include <cmath>

#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/tag_object_map.h"
#include "ledger/undo.h"
#include "visual/tolerances.h"
#include "vorn/ModlUtils/FaceTINContainer.h"
#include "laws/triangulation/tin_internal.h"
#include "vorn/ModlUtils/TIN.h"
#include "vorn/ModlUtils/TINManager.h"

namespace Vorn::ModlUtils {

namespace {

// Reuses triangulations of faces: a single manager object maps a face tag to a container, and the
// container holds that face's TINs. GetTIN searches the container for equal tolerances and flags
// and creates a TIN when none matches or a new one is forced. It takes no reference for the
// caller, who does that through AddTINReference. ReleaseTIN gives a reference back and, on the
// last one, has the container delete the unused TIN; an emptied container then goes together with
// its map entry and its slot in the face array. Map and face array must keep the same number of
// entries, which GetTIN checks.
constexpr int kDataError = 670156;
constexpr double kSame = 1e-10;

TINManager* g_manager = nullptr;

// Makes a file current for a scope.
class CurrentFile {
 public:
  explicit CurrentFile(OM_file_t* file) : m_saved(OM_ask_current_file()) {
    // A null file leaves the current file as it is, and the destructor still restores the saved
    // one.
    if (file) OM_set_current_file(file);
  }
  ~CurrentFile() { OM_set_current_file(m_saved); }
  CurrentFile(const CurrentFile&) = delete;
  CurrentFile& operator=(const CurrentFile&) = delete;

 private:
  OM_file_t* m_saved;
};

OM_file_t* ManagerFile() {
  // Created on the first call and kept, so a manager made after UndoHandler has cleared g_manager
  // goes into the same file.
  static OM_file_t* file = OM_create_file("TINManager");
  return file;
}

OM_file_t* FileOfTag(tag_t tag) {
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return o ? OM_ask_file_of_object(o) : nullptr;
}

OM_tag_object_map* MapOf(const TINManager* m) { return As<OM_tag_object_map>(m->m_faceTINMap); }

FaceTINContainer* ContainerOf(const TINManager* m, tag_t face) {
  OM_tag_object_map* map = MapOf(m);
  return map ? As<FaceTINContainer>(map->Find(face)) : nullptr;
}

bool Matches(const TIN* tin, tag_t face, const double* tolerances, const bool* flags) {
  if (!tin || tin->GetFace() != face) return false;
  // The negated <= makes a NaN on either side count as a mismatch. Tolerances 0.1 and 0.1 + 5e-11
  // match; 0.1 and 0.1001 do not.
  for (int i = 0; i < 4; ++i)
    if (!(std::fabs(tin->GetOneTolerance(i) - tolerances[i]) <= kSame)) return false;
  for (int i = 0; i < 6; ++i)
    if (tin->GetOneFlag(i) != flags[i]) return false;
  return true;
}

// Removes entry i of a variable array: the last entry moves into its slot.
template <class Get, class Set>
void RemoveSwapLast(OM_object_t* object, OM::AttributeId att, int i, Get get, Set set) {
  const int n = OM_vask_array_length(object, att);
  // The copy comes before the shrink, which drops slot n - 1. With n = 4 and i = 1, entry 3 lands
  // in slot 1 and the length becomes 3, so the order of entries is not kept.
  if (i < n - 1) set(i, get(n - 1));
  OM_set_array_length(object, att, n - 1);
}

}  // namespace

// ---- manager ----------------------------------------------------------------

TINManager* TINManager::GetTINManager() {
  if (g_manager) return g_manager;
  CurrentFile in(ManagerFile());
  auto* manager = static_cast<TINManager*>(OM_create_object(TINManagerClassId));
  manager->InitCreate();
  g_manager = manager;
  // g_manager is a plain pointer. The handler clears it when called for this manager, and the next
  // GetTINManager call then builds a new one rather than return a stale pointer.
  UNDO_set_handler(&TINManager::UndoHandler, manager);
  return manager;
}

void TINManager::InitCreate() {
  OM_add_to_file(ManagerFile(), this);
  CurrentFile in(ManagerFile());
  OM::SetReferencedObject(this, m_faceTINMapAttId, OM_tag_object_mapFactory::Create());
}

void TINManager::UndoHandler(OM_object_t* manager) {
  if (manager == g_manager) g_manager = nullptr;
}

TIN* TINManager::FindTIN(tag_t face, const double* tolerances, const bool* flags) {
  const FaceTINContainer* container = ContainerOf(this, face);
  return container ? container->FindTIN(face, tolerances, flags) : nullptr;
}

TIN* TINManager::GetTIN(tag_t face, const double* tolerances, const bool* flags, bool force_new) {
  // Forcing skips the search, so a container can hold two TINs with equal settings; FindTIN then
  // returns the one at the lower index.
  if (!force_new)
    if (TIN* found = FindTIN(face, tolerances, flags)) return found;
  TIN* tin = nullptr;
  {
    // The TIN is created with the face's file current; the scope ends here so that the caller's
    // file is back before the container is handled.
    CurrentFile in(FileOfTag(face));
    tin = TINFactory::Create(face, const_cast<double*>(tolerances), const_cast<bool*>(flags));
  }
  if (FaceTINContainer* container = ContainerOf(this, face)) {
    container->AddTIN(tin);
  } else {
    CurrentFile in(OM_ask_file_of_object(tin));
    container = FaceTINContainerFactory::Create(tin);
    MapOf(this)->Insert(face, container);
    // An index equal to the length appends. The face is added along with its map entry, which
    // keeps the two sizes equal for the check below.
    SetFace(OM_vask_array_length(this, m_facesAttId), face);
  }
  if (MapOf(this)->Size() != OM_vask_array_length(this, m_facesAttId))
    ERROR_raise(__FILE__, __LINE__, kDataError, "TIN manager data error in Draft Analysis");
  return tin;
}

TIN* TINManager::GetTIN(tag_t face, int analysis_type, const bool* flags, bool force_new) {
  // Types without a case, such as 3, use setting 2.
  int setting = 2;
  switch (analysis_type) {
    case 1: setting = 0; break;
    case 2: setting = 1; break;
    case 4: setting = 3; break;
    case 5: setting = 6; break;
    case 6: setting = 4; break;
    default: break;
  }
  double values[4] = {-1.0, -1.0, -1.0, -1.0};
  DISPLAY_get_analysis_tol(setting, values);
  // The third value is an angle in degrees and is converted here: 15 becomes about 0.2618. The
  // other three pass through unchanged.
  double tolerances[4] = {values[0], values[1], values[2] * kDegrees, values[3]};
  if (setting == 1) tolerances[3] *= 0.5;
  // The floor comes after the halving: under setting 1 a value of 1.5e-6 becomes 7.5e-7 and is
  // raised to 1e-6.
  if (tolerances[3] < 1e-6) tolerances[3] = 1e-6;
  return GetTIN(face, tolerances, flags, force_new);
}

TIN* TINManager::GetTIN(tag_t face, bool force_new) {
  const bool flags[6] = {true, false, false, false, false, false};
  return GetTIN(face, 2, flags, force_new);
}

void TINManager::AddTINReference(TIN* tin) {
  if (tin) tin->SetReferenceCount(tin->GetReferenceCount() + 1);
}

void TINManager::ReleaseTIN(TIN* tin) {
  if (!tin) return;
  const int count = tin->GetReferenceCount();
  // The lowered count must be stored before RemoveTIN runs, because the container picks the TIN to
  // delete by a count of 0. Going from 3 to 2 removes nothing.
  tin->SetReferenceCount(count - 1);
  if (count == 1) RemoveTIN(tin);
}

void TINManager::RemoveTIN(TIN* tin) {
  const tag_t face = tin->GetFace();
  FaceTINContainer* container = ContainerOf(this, face);
  if (!container) return;
  // The tag is taken while the container is surely alive. After DeleteUnusedTIN neither the
  // container pointer nor tin may be used, and the tag tells whether the container still exists.
  const tag_t container_tag = container->GetTag();
  container->DeleteUnusedTIN();
  // Losing its last TIN may have deleted the container already.
  auto* left = As<FaceTINContainer>(TAG_ask_pointer_of_tag(container_tag));
  if (left && OM_vask_array_length(left, FaceTINContainer::m_tinObjectsAttId) > 0) return;
  const int n = OM_vask_array_length(this, m_facesAttId);
  for (int i = 0; i < n; ++i) {
    if (OM_ask_tag_elem(this, m_facesAttId, i) != face) continue;
    RemoveSwapLast(
        this, m_facesAttId, i, [&](int k) { return OM_ask_tag_elem(this, m_facesAttId, k); },
        [&](int k, tag_t t) { SetFace(k, t); });
    break;
  }
  if (OM_tag_object_map* map = MapOf(this)) map->Remove(face);
  // Reached with a live container when it is empty but was not deleted along with its TIN.
  if (left) OM_delete_object(left);
}

void TINManager::implement_on_reference_deleted(OM::MethodicObject*, const OM::AttributeId& attribute,
                                                OM::MethodicObject* deleted, OM::OM_deleted_ref_action_t* action) {
  *action = OM::OM_deleted_ref_action_clear;
  // Other references, such as the one to the map, are just cleared. A deleted face also takes its
  // container, map entry and array slot with it.
  if (attribute != m_facesAttId || !deleted) return;
  const tag_t face = deleted->GetTag();
  const int n = OM_vask_array_length(this, m_facesAttId);
  for (int i = 0; i < n; ++i) {
    if (face == 0 || OM_ask_tag_elem(this, m_facesAttId, i) != face) continue;
    // The container is found through the map, so it must be logged for deletion before the entry
    // is removed.
    if (FaceTINContainer* container = ContainerOf(this, face)) UPDATE_log_entity_to_delete(container->GetTag());
    if (OM_tag_object_map* map = MapOf(this)) map->Remove(face);
    RemoveSwapLast(
        this, m_facesAttId, i, [&](int k) { return OM_ask_tag_elem(this, m_facesAttId, k); },
        [&](int k, tag_t t) { SetFace(k, t); });
    break;
  }
}

void TINManager::implement_disconnect() {
  const int n = OM_vask_array_length(this, m_facesAttId);
  for (int i = 0; i < n; ++i) {
    const tag_t face = OM_ask_tag_elem(this, m_facesAttId, i);
    if (face == 0) continue;
    if (FaceTINContainer* container = ContainerOf(this, face)) {
      UPDATE_log_entity_to_delete(container->GetTag());
      if (OM_tag_object_map* map = MapOf(this)) map->Remove(face);
      // The slot is zeroed and not removed, so that n and the indices of the running loop stay
      // valid.
      SetFace(i, 0);
    }
  }
  // The map goes last because the lookups in the loop need it.
  if (OM_tag_object_map* map = MapOf(this)) UPDATE_log_entity_to_delete(map->GetTag());
}

void TINManager::implement_allow_delete(OM::MethodicObject*, OM::AttributeId, OM::MethodicObject*, logical* allowed) {
  *allowed = true;
}

// ---- container --------------------------------------------------------------

void FaceTINContainer::InitCreate(TIN* tin) {
  if (tin) OM_init_tagged_object(this, tin);
  AddTIN(tin);
}

void FaceTINContainer::AddTIN(TIN* tin) {
  if (tin) SetTINObject(OM_vask_array_length(this, m_tinObjectsAttId), tin);
}

TIN* FaceTINContainer::FindTIN(tag_t face, const double* tolerances, const bool* flags) const {
  const int n = OM_vask_array_length(this, m_tinObjectsAttId);
  for (int i = 0; i < n; ++i) {
    // As yields null for a dead entry, and Matches rejects null, so such entries are passed over.
    auto* tin = As<TIN>(OM_ask_pointer_elem(this, m_tinObjectsAttId, i));
    if (Matches(tin, face, tolerances, flags)) return tin;
  }
  return nullptr;
}

void FaceTINContainer::DeleteUnusedTIN() {
  const int n = OM_vask_array_length(this, m_tinObjectsAttId);
  for (int i = 0; i < n; ++i) {
    auto* tin = As<TIN>(OM_ask_pointer_elem(this, m_tinObjectsAttId, i));
    if (!tin || tin->GetReferenceCount() != 0) continue;
    // The entry leaves the array before the TIN is deleted, so no slot is left pointing at a dead
    // object. At most one TIN, the first with count 0, goes per call.
    RemoveSwapLast(
        this, m_tinObjectsAttId, i,
        [&](int k) { return OM_ask_pointer_elem(this, m_tinObjectsAttId, k); },
        [&](int k, OM::Object* o) { SetTINObject(k, o); });
    // Deleting the TIN may delete this container with it: nothing after this.
    OM_delete_object(tin);
    return;
  }
}

void FaceTINContainer::implement_on_reference_deleted(OM::MethodicObject*, const OM::AttributeId& attribute,
                                                      OM::MethodicObject* deleted, OM::OM_deleted_ref_action_t* action) {
  *action = OM::OM_deleted_ref_action_clear;
  if (attribute != m_tinObjectsAttId) return;
  int n = OM_vask_array_length(this, m_tinObjectsAttId);
  for (int i = 0; i < n; ++i) {
    if (OM_ask_pointer_elem(this, m_tinObjectsAttId, i) != deleted) continue;
    // The last entry moves here and is not looked at again.
    if (i < n - 1) SetTINObject(i, OM_ask_pointer_elem(this, m_tinObjectsAttId, n - 1));
    --n;
    OM_set_array_length(this, m_tinObjectsAttId, n);
  }
  // A container goes with its last TIN, never while it holds another.
  if (n == 0) *action = OM::OM_deleted_ref_action_delete_owner;
}

void FaceTINContainer::implement_allow_delete(OM::MethodicObject*, OM::AttributeId, OM::MethodicObject*,
                                              logical* allowed) {
  *allowed = true;
}

}  // namespace Vorn::ModlUtils
