// Client handles of shared triangulations.

#include "foundry/errors.h"
#include "foundry/file.h"
#include "laws/triangulation/tin_internal.h"
#include "vorn/ModlUtils/TIN.h"
#include "vorn/ModlUtils/TINFacet.h"
#include "vorn/ModlUtils/TINFin.h"
#include "vorn/ModlUtils/TINManager.h"
#include "vorn/ModlUtils/TINSharedPtr.h"

namespace Vorn::ModlUtils {

namespace {


// Gives clients a handle that keeps one shared triangulation of a face alive by holding a counted
// reference. InitCreate and UpdateTINData get a TIN from the manager, reusing a match, and pass it
// through Switch to Hold, which counts the new TIN before it releases the old one.
// RecomputeTINData goes straight to Hold with a newly made TIN. The getters read the held TIN
// through Need, and disconnecting or destroying the handle gives the reference back.
TIN* TinFor(tag_t face) { return TINManager::GetTINManager()->GetTIN(face, false); }
TIN* TinFor(tag_t face, int analysis_type, const bool* flags) {
  return TINManager::GetTINManager()->GetTIN(face, analysis_type, flags, false);
}
TIN* TinFor(tag_t face, const double* degrees, const bool* flags) {
  // Callers pass the third tolerance in degrees, while the manager compares and stores radians.
  // The conversion goes into a local copy, so the caller's array stays unchanged.
  double radians[4] = {degrees[0], degrees[1], degrees[2] * kDegrees, degrees[3]};
  return TINManager::GetTINManager()->GetTIN(face, radians, flags, false);
}

TIN* Held(const TINSharedPtr* p) { return As<TIN>(p->m_tinObject); }

// The held TIN; a handle without one is a caller's fault.
TIN* Need(const TINSharedPtr* p) {
  TIN* tin = Held(p);
  if (!tin) ERROR_raise(__FILE__, __LINE__, FOUNDRY_ERR_BAD_OBJECT, "triangulation handle holds no triangulation");
  return tin;
}

}  // namespace

namespace {

// A handle lives in the file of its face's part.
void JoinFileOfFace(TINSharedPtr* p, tag_t face) {
  // With tag 0 or a tag that has no object, the handle is not attached to any file here.
  if (OM_object_t* owner = face ? TAG_ask_pointer_of_tag(face) : nullptr) OM_init_tagged_object(p, owner);
}

}  // namespace

void TINSharedPtr::InitCreate(tag_t face) {
  JoinFileOfFace(this, face);
  UpdateTINData(face);
}
void TINSharedPtr::InitCreate(tag_t face, int analysis_type, bool* const flags) {
  JoinFileOfFace(this, face);
  UpdateTINData(face, analysis_type, flags);
}
void TINSharedPtr::InitCreate(tag_t face, double* const tolerances, bool* const flags) {
  JoinFileOfFace(this, face);
  UpdateTINData(face, tolerances, flags);
}

void TINSharedPtr::UpdateTINData(tag_t face) { Switch(face, TinFor(face)); }
void TINSharedPtr::UpdateTINData(tag_t face, int analysis_type, bool* const flags) {
  Switch(face, TinFor(face, analysis_type, flags));
}
void TINSharedPtr::UpdateTINData(tag_t face, double* const tolerances, bool* const flags) {
  Switch(face, TinFor(face, tolerances, flags));
}

void TINSharedPtr::Switch(tag_t face, TIN* tin) {
  // When the manager returns the TIN already held, the handle stays as it is and no count changes.
  if (tin == Held(this)) return;
  SetFace(face);
  Hold(tin);
}

void TINSharedPtr::Hold(TIN* tin) {
  TINManager* manager = TINManager::GetTINManager();
  // The new reference is taken before the old one is released. Were both the same TIN with count
  // 1, it would go to 2 and back to 1 and not be deleted in between.
  manager->AddTINReference(tin);
  if (TIN* old = Held(this)) {
    // The old TIN may be deleted by its release: let go of it first.
    if (old->GetReferenceCount() == 1) SetTINPtr(nullptr);
    manager->ReleaseTIN(old);
  }
  SetTINPtr(tin);
}

void TINSharedPtr::RecomputeTINData() {
  TIN* old = Held(this);
  if (!old) return;
  double tolerances[4];
  bool flags[6];
  // The settings are copied out because Hold may delete the old TIN.
  for (int i = 0; i < 4; ++i) tolerances[i] = old->GetOneTolerance(i);
  for (int i = 0; i < 6; ++i) flags[i] = old->GetOneFlag(i);
  const tag_t face = old->GetFace();
  if (face == 0) return;
  // The new TIN is forced, since a search with these settings would find the old one again. Other
  // handles on the old TIN keep it.
  Hold(TINManager::GetTINManager()->GetTIN(face, tolerances, flags, true));
}

tag_t TINSharedPtr::GetFace() const { return m_face; }
TIN* TINSharedPtr::GetTIN() const { return Held(this); }

int TINSharedPtr::GetNumberOfFacets() const { return Need(this)->GetNumberOfFacets(); }
int TINSharedPtr::GetNumberOfFins() const { return Need(this)->GetNumberOfFins(); }
int TINSharedPtr::GetNumberOfStrips() const { return Need(this)->GetNumberOfStrips(); }
int TINSharedPtr::GetNumberOfVertices() const { return Need(this)->GetNumberOfVertices(); }
TINFacet* TINSharedPtr::GetFacet(int index) const { return Need(this)->GetOneFacet(index); }
TINFin* TINSharedPtr::GetFin(int index) const { return Need(this)->GetOneFin(index); }
TINTriStrip* TINSharedPtr::GetStrip(int index) const { return Need(this)->GetOneStrip(index); }

Math::Point3 TINSharedPtr::GetVertexCoord(int index) const {
  Math::Point3 p;
  Need(this)->GetVertex(index, p);
  return p;
}

namespace {

// The getter is a template argument, so the normal and the derivatives share one wrapper that
// turns an output parameter into a return value.
template <void (TIN::*Get)(int, Math::Vector3&)>
Math::Vector3 VectorOf(TIN* tin, int index) {
  Math::Vector3 v;
  (tin->*Get)(index, v);
  return v;
}

}  // namespace

Math::Vector3 TINSharedPtr::GetVertexNormal(int index) const { return VectorOf<&TIN::GetNormal>(Need(this), index); }
Math::Vector3 TINSharedPtr::GetDerivativeU(int index) const { return VectorOf<&TIN::GetDerivativeU>(Need(this), index); }
Math::Vector3 TINSharedPtr::GetDerivativeV(int index) const { return VectorOf<&TIN::GetDerivativeV>(Need(this), index); }
Math::Vector3 TINSharedPtr::GetDerivativeUV(int index) const {
  return VectorOf<&TIN::GetDerivativeUV>(Need(this), index);
}
Math::Vector3 TINSharedPtr::Get2ndDerivativeU(int index) const {
  return VectorOf<&TIN::GetSecondDerivativeU>(Need(this), index);
}
Math::Vector3 TINSharedPtr::Get2ndDerivativeV(int index) const {
  return VectorOf<&TIN::GetSecondDerivativeV>(Need(this), index);
}
double TINSharedPtr::GetVertexU(int index) const { return Need(this)->GetVertexUV(index, 0); }
double TINSharedPtr::GetVertexV(int index) const { return Need(this)->GetVertexUV(index, 1); }

void TINSharedPtr::GetFacetVertices(int index, Math::Point3* points) const {
  TIN* tin = Need(this);
  const TINFacet* facet = tin->GetOneFacet(index);
  // A facet names its corners through fins: each of the three fin indices leads to a fin, and that
  // fin to a vertex index. The points array needs room for three.
  const int fins[3] = {facet->GetFirstFin(), facet->GetSecondFin(), facet->GetThirdFin()};
  for (int k = 0; k < 3; ++k) tin->GetVertex(tin->GetOneFin(fins[k])->GetVertex(), points[k]);
}

void TINSharedPtr::GetFacetNormals(int index, Math::Vector3* normals) const {
  TIN* tin = Need(this);
  const TINFacet* facet = tin->GetOneFacet(index);
  // The corners are taken in the same order as in GetFacetVertices, so normals[k] belongs to
  // points[k].
  const int fins[3] = {facet->GetFirstFin(), facet->GetSecondFin(), facet->GetThirdFin()};
  for (int k = 0; k < 3; ++k) tin->GetNormal(tin->GetOneFin(fins[k])->GetVertex(), normals[k]);
}

void TINSharedPtr::GetFacetVertexCoords(int index, double* coords) const {
  Math::Point3 p[3];
  GetFacetVertices(index, p);
  for (int k = 0; k < 3; ++k) {
    // The caller provides nine doubles; corner k = 1 fills coords[3] to coords[5].
    coords[3 * k] = p[k].x;
    coords[3 * k + 1] = p[k].y;
    coords[3 * k + 2] = p[k].z;
  }
}

void TINSharedPtr::GetFacetNormalCoords(int index, double* coords) const {
  Math::Vector3 n[3];
  GetFacetNormals(index, n);
  for (int k = 0; k < 3; ++k) {
    coords[3 * k] = n[k].x;
    coords[3 * k + 1] = n[k].y;
    coords[3 * k + 2] = n[k].z;
  }
}

void TINSharedPtr::implement_disconnect() {
  TIN* tin = Held(this);
  if (!tin) return;
  // The pointer is cleared before the release for the same reason as in Hold. It also makes a
  // second call, such as a destroy after a disconnect, return early, so the reference is given
  // back once.
  SetTINPtr(nullptr);
  if (OM_valid_pointer(tin)) TINManager::GetTINManager()->ReleaseTIN(tin);
}

// Deleting a handle lets go of its TIN as disconnecting does.
void TINSharedPtr::implement_destroy() { implement_disconnect(); }

void TINSharedPtr::implement_notify_on_update(OM::MethodicObject*, OM::AttributeId, OM::MethodicObject* changed,
                                              OM::ChangedFlags, logical* result) {
  // For a null object or one with tag 0 the result keeps the value the caller gave it.
  if (changed && changed->GetTag() != 0) *result = changed == Held(this);
}

// Loss of the held TIN deletes the handle too, so code that releases the TIN but wants to keep the
// handle must clear the pointer first. Other references are just cleared.
void TINSharedPtr::implement_on_reference_deleted(OM::MethodicObject*, const OM::AttributeId&,
                                                  OM::MethodicObject* deleted, OM::OM_deleted_ref_action_t* action) {
  *action = deleted && deleted == Held(this) ? OM::OM_deleted_ref_action_delete_owner : OM::OM_deleted_ref_action_clear;
}

void TINSharedPtr::implement_allow_delete(OM::MethodicObject*, OM::AttributeId, OM::MethodicObject*,
                                          logical* allowed) {
  *allowed = true;
}

}  // namespace Vorn::ModlUtils
