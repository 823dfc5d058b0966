// The link classes of the skin features, registered in the rule language's
// schema after its own classes, and their factories.

#include "docshape/klink_skin_links.h"
#include "kelp/klink_feature_links.h"
#include "kelp/klink_link_registration.h"

// Registers three link classes through one static object, which holds their registrants for the
// life of the program and destroys them at its end. The factories then make links through
// makeLink, which picks the class by the id each link type carries.
int KLINK_swept_featClassId = 0;
int KLINK_thru_curve_featClassId = 0;
int KLINK_curve_mesh_featClassId = 0;

namespace Vorn {

// References to the globals above, so both names read the same id.
int& KLINK_swept_feat::ThisClassId = KLINK_swept_featClassId;
int& KLINK_thru_curve_feat::ThisClassId = KLINK_thru_curve_featClassId;
int& KLINK_curve_mesh_feat::ThisClassId = KLINK_curve_mesh_featClassId;

namespace {

// Numbers after the rule language's curve links.
constexpr unsigned kFirstNumber = 0x80000000u | 50u;

struct SkinLinkRegistration {
  OM::ClassRegistrant* registrants[3] = {};
  SkinLinkRegistration() {
    // The numbers run on from kFirstNumber without a gap, one for each class, and must stay
    // distinct.
    registrants[0] = Kelp::LinkRegistrant<KLINK_swept_feat>(kFirstNumber);
    registrants[1] = Kelp::LinkRegistrant<KLINK_thru_curve_feat>(kFirstNumber + 1);
    registrants[2] = Kelp::LinkRegistrant<KLINK_curve_mesh_feat>(kFirstNumber + 2);
  }
  ~SkinLinkRegistration() {
    // Destroyed in the reverse of the order in which they were registered; empty slots are
    // skipped.
    for (int i = 2; i >= 0; --i)
      if (registrants[i] != nullptr) OM::ClassRegistrant::Destroy(registrants[i]);
  }
};

SkinLinkRegistration g_skinLinkRegistration;

template <class T>
T* makeLink(OM::Object* instance, OM::Object* record) {
  // The id is read at the time of the call. The cast is not checked at run time, so ThisClassId
  // must belong to T itself.
  return static_cast<T*>(KLINK_create_link_of_class(T::ThisClassId, instance, record));
}

}  // namespace

KLINK_swept_feat* KLINK_swept_featFactory::klink_swept_feat(OM::Object* instance, OM::Object* record) {
  return makeLink<KLINK_swept_feat>(instance, record);
}
KLINK_thru_curve_feat* KLINK_thru_curve_featFactory::klink_thru_curve_feat(OM::Object* instance, OM::Object* record) {
  return makeLink<KLINK_thru_curve_feat>(instance, record);
}
KLINK_curve_mesh_feat* KLINK_curve_mesh_featFactory::klink_curve_mesh_feat(OM::Object* instance, OM::Object* record) {
  return makeLink<KLINK_curve_mesh_feat>(instance, record);
}

}  // namespace Vorn
