// Generated operations around the hand-written parts: wrapper order, class
// constructors and the edit-dialog hook.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "schema/edit_ui_invoker.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "foundry/services.h"
#include "probe_log.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DATUM_plane_extract_parms.h"
#include "vorn/PROBE_BASE_PARMS.h"
#include "vorn/PROBE_DERIVED_PARMS.h"
#include "vorn/PROBE_SERVICES.h"
#include "vorn/PROBE_SUB_SERVICES.h"

namespace {

using Calls = std::vector<std::string>;
using ClassConstructor = void (*)(Vorn::OM::ClassConstructorCallReason);

// Reaches the private class constructor of PROBE_BASE_PARMS: an explicit
// instantiation may name private members.
struct BaseClassConstructor {
  friend ClassConstructor get(BaseClassConstructor);
};
template <ClassConstructor F>
struct Reach {
  friend ClassConstructor get(BaseClassConstructor) { return F; }
};
template struct Reach<&Vorn::PROBE_BASE_PARMS::PROBE_BASE_PARMS_ClassConstructor>;

template <class T>
T* Create() {
  return static_cast<T*>(Vorn::OM::ObjectFactory::CreateObject(T::ThisClassId, 1, nullptr));
}

struct Registration {
  std::string setter;
  int classId;
  bool operator==(const Registration& o) const { return setter == o.setter && classId == o.classId; }
};

std::vector<Registration> RegistrationsSince(int first) {
  std::vector<Registration> out;
  for (int i = first, n = FMI_ask_registration_count(); i < n; ++i) {
    const char* setter = nullptr;
    int classId = 0;
    EXPECT_EQ(FMI_ask_nth_registration(i, &setter, &classId), 0);
    out.push_back({setter, classId});
  }
  return out;
}

TEST(Wrappers, HookFirstAndBaseFirstOrders) {
  auto* parms = Create<Vorn::PROBE_DERIVED_PARMS>();
  probe::calls().clear();
  parms->get_navigator_substructure(nullptr);
  EXPECT_EQ(probe::calls(), (Calls{"base.navigator", "derived.navigator"}));

  probe::calls().clear();
  parms->convert_parms(nullptr, nullptr, nullptr);
  EXPECT_EQ(probe::calls(), (Calls{"derived.convert", "base.convert"}));

  // Deleting the object runs its destruction cascade.
  probe::calls().clear();
  OM_delete_object(parms);
  EXPECT_EQ(probe::calls(), (Calls{"derived.destroy", "base.destroy"}));
}

TEST(Wrappers, IntroducedOperationCallsOnlyTheHookAtItsRoot) {
  auto* services = Create<Vorn::PROBE_SERVICES>();
  auto* sub = Create<Vorn::PROBE_SUB_SERVICES>();
  probe::calls().clear();
  services->invalidate();
  EXPECT_EQ(probe::calls(), (Calls{"services.invalidate"}));
  probe::calls().clear();
  static_cast<Vorn::PROBE_SERVICES*>(sub)->invalidate();
  EXPECT_EQ(probe::calls(), (Calls{"sub.invalidate", "services.invalidate"}));
  OM_delete_object(services);
  OM_delete_object(sub);
}

TEST(ClassConstructors, RegisteredAtLoadInTheirOrder) {
  // Every registration the probe classes made while the program loaded.
  std::vector<Registration> probe;
  for (const Registration& r : RegistrationsSince(0))
    if ((r.classId == Vorn::PROBE_BASE_PARMSClassId || r.classId == Vorn::PROBE_DERIVED_PARMSClassId) &&
        probe.size() < 5)
      probe.push_back(r);
  const int base = Vorn::PROBE_BASE_PARMSClassId, derived = Vorn::PROBE_DERIVED_PARMSClassId;
  EXPECT_EQ(probe, (std::vector<Registration>{{"FMI_set_inquire", base},
                                               {"FMA_set_can_be_inquired", base},
                                               {"FMI_set_highlight", base},
                                               {"FMI_set_highlight", derived},
                                               {"FMI_set_do_edit_dialog", derived}}));
  bool inquirable = false;
  EXPECT_EQ(FMA_ask_attribute("can_be_inquired", base, &inquirable), 1);
  EXPECT_TRUE(inquirable);
}

TEST(ClassConstructors, OnlyReasonZeroRegisters) {
  ClassConstructor construct = get(BaseClassConstructor{});
  int before = FMI_ask_registration_count();
  construct(Vorn::OM::ClassConstructorCallReason_Unregister);
  construct(static_cast<Vorn::OM::ClassConstructorCallReason>(7));
  EXPECT_EQ(FMI_ask_registration_count(), before);
  construct(Vorn::OM::ClassConstructorCallReason_Register);
  EXPECT_EQ(RegistrationsSince(before).size(), 3u);
}

// Edit-dialog hooks of the datum classes: six classes install their own, the
// others reach DATUM_PARMS's through the class hierarchy.
TEST(EditDialog, DatumClassesThatInstallAHook) {
  const char* own[] = {"Vorn::DATUM_PARMS",        "Vorn::DATUM_plane_extract_parms",
                       "Vorn::DATUM_axis_extract_parms", "Vorn::DATUM_daxis_axis_parms",
                       "Vorn::DATUM_dplane_axis_parms",  "Vorn::DATUM_CSYS_PARMS"};
  for (const char* name : own) {
    int id = OM_ask_class_id_of_name(name), owner = 0;
    EXPECT_NE(FMI_ask_callback("do_edit_dialog", id, &owner), nullptr) << name;
    EXPECT_EQ(owner, id) << name;
  }
  const char* inheriting[] = {"Vorn::DATUM_extract_parms", "Vorn::ABS_DPLANE_PARMS", "Vorn::DPLANE_CONSTR_PARMS"};
  for (const char* name : inheriting) {
    int owner = 0;
    FMI_ask_callback("do_edit_dialog", OM_ask_class_id_of_name(name), &owner);
    EXPECT_EQ(owner, Vorn::DATUM_PARMSClassId) << name;
  }
}

struct FakeInvoker : Vorn::ModlFeatureUI::IEditUIInvoker {
  int Invoke(Vorn::FEATURE_RECORD* record, int* out) override {
    seenRecord = record;
    seenOut = out;
    *out = 11;
    return 42;
  }
  Vorn::FEATURE_RECORD* seenRecord = nullptr;
  int* seenOut = nullptr;
};

std::string KeyOf(const std::type_info& parms) {
  return std::string(parms.name()) + "#" + typeid(Vorn::ModlFeatureUI::IEditUIInvoker).name();
}

FMI_do_edit_dialog_f HookOf(int classId) {
  return reinterpret_cast<FMI_do_edit_dialog_f>(FMI_ask_callback("do_edit_dialog", classId, nullptr));
}

TEST(EditDialog, HookCallsTheRegisteredInvoker) {
  FakeInvoker invoker;
  std::string key = KeyOf(typeid(Vorn::DATUM_plane_extract_parms));
  Vorn::System::LibraryCallbackRegistrant::RegisterInterface(
      "libeditpanels", key.c_str(), static_cast<Vorn::ModlFeatureUI::IEditUIInvoker*>(&invoker));
  auto* record = reinterpret_cast<Vorn::FEATURE_RECORD*>(&invoker);  // any address; the hook passes it on
  int out = 0;
  EXPECT_EQ(HookOf(Vorn::DATUM_plane_extract_parmsClassId)(record, &out), 42);
  EXPECT_EQ(invoker.seenRecord, record);
  EXPECT_EQ(invoker.seenOut, &out);
  EXPECT_EQ(out, 11);
  // The key is the class's own: another class's hook does not find this invoker.
  out = 5;
  EXPECT_EQ(HookOf(Vorn::DATUM_PARMSClassId)(record, &out), BRENFOLD_ERR_NO_EDIT_DIALOG);
  EXPECT_EQ(out, 5);
  Vorn::System::LibraryCallbackRegistrant::UnregisterInterface("libeditpanels", key.c_str());
}

TEST(EditDialog, WithoutAnInvokerTheHookAnswersACode) {
  for (int classId : {Vorn::DATUM_PARMSClassId, Vorn::PROBE_DERIVED_PARMSClassId}) {
    int out = 3;
    EXPECT_EQ(HookOf(classId)(nullptr, &out), BRENFOLD_ERR_NO_EDIT_DIALOG);
    EXPECT_EQ(out, 3);
  }
}

}  // namespace
