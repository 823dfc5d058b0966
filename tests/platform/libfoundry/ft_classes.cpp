/*
 * Defines the object model classes that tests work with and registers them at run time.
 * RegisterTestClasses describes the attributes of a class in a static table, one Att call per
 * entry, and Make turns the table into a heap-built ClassRegistrant. Class ids and attribute ids
 * are handed over by address and start out unset, so registration has to run before anything
 * relies on them. The Create callbacks then construct instances in memory given by the caller.
 * FT_HANDLE also shares two static values with the tests, which steer and count its
 * reference-deleted callback.
 */
#include "ft_classes.h"

#include "foundry/memory.h"

using Vorn::OM::AttributeId;
using Vorn::OM::ClassAttributeStruct;
using Vorn::OM::ClassRegistrant;
namespace OM = Vorn::OM;

namespace Vorn {

// Zero until registration; Make receives the address of each variable, not its value.
int FT_PARTClassId = 0;
int FT_ITEMClassId = 0;
int FT_HANDLEClassId = 0;
int FT_TEMPClassId = 0;
int FT_ABSTRACTClassId = 0;

// References rather than copies, so an id stored after static initialization is seen through
// ThisClassId as well.
int& FT_PART::ThisClassId = FT_PARTClassId;
int& FT_ITEM::ThisClassId = FT_ITEMClassId;
int& FT_HANDLE::ThisClassId = FT_HANDLEClassId;
int& FT_TEMP::ThisClassId = FT_TEMPClassId;

AttributeId FT_PART::massAttId, FT_PART::itemsAttId, FT_PART::nameAttId, FT_PART::countAttId, FT_PART::linkAttId,
    FT_PART::activeAttId;
AttributeId FT_ITEM::valueAttId, FT_ITEM::pointAttId, FT_ITEM::matrixAttId, FT_ITEM::ptsAttId, FT_ITEM::dsAttId,
    FT_ITEM::refAttId, FT_ITEM::childAttId, FT_ITEM::refsAttId, FT_ITEM::rawAttId, FT_ITEM::labelAttId,
    FT_ITEM::textAttId, FT_ITEM::optHolderAttId, FT_ITEM::nAttId, FT_ITEM::tAttId, FT_ITEM::tagsAttId,
    FT_ITEM::tagListAttId, FT_ITEM::kAttId, FT_ITEM::intsAttId, FT_ITEM::sAttId, FT_ITEM::bAttId,
    FT_ITEM::flagAttId, FT_ITEM::scratchAttId, FT_ITEM::optDAttId, FT_ITEM::optTAttId, FT_ITEM::optChildAttId,
    FT_ITEM::optIntsAttId;
AttributeId FT_HANDLE::targetAttId, FT_HANDLE::listAttId;
AttributeId FT_TEMP::levelAttId;
// What on_reference_deleted answers for the target attribute. It is shared by all handles, so a
// test that changes it affects later tests until it is set back.
int FT_HANDLE::answer = OM::OM_deleted_ref_action_clear;
// Runs on across all handles and is not reset here; compare it with a value taken beforehand, or
// zero it first.
int FT_HANDLE::calls = 0;

// Placement new builds the object in the caller's memory, so nothing is allocated here. Null
// memory gives null back instead of running the constructor; the other Create functions do the
// same.
OM::Object* FT_PART::Create(void* memory, int type, void* context) {
  return memory ? new (memory) FT_PART(type, context) : nullptr;
}
OM::Object* FT_ITEM::Create(void* memory, int type, void* context) {
  return memory ? new (memory) FT_ITEM(type, context) : nullptr;
}
OM::Object* FT_HANDLE::Create(void* memory, int type, void* context) {
  return memory ? new (memory) FT_HANDLE(type, context) : nullptr;
}
OM::Object* FT_TEMP::Create(void* memory, int type, void* context) {
  return memory ? new (memory) FT_TEMP(type, context) : nullptr;
}

// Lets a test choose what happens to a handle's reference when the object it refers to is deleted.
// Attributes other than target and list keep the action the base class set.
void FT_HANDLE::on_reference_deleted(OM::MethodicObject* owner, const AttributeId& attribute,
                                     OM::MethodicObject* deleted, OM::OM_deleted_ref_action_t* action) {
  TaggedObject::on_reference_deleted(owner, attribute, deleted, action);  // base first, as generated
  ++calls;
  // These assignments come after the base call so that they override its choice.
  if (attribute == targetAttId) *action = static_cast<OM::OM_deleted_ref_action_t>(answer);
  // A list entry is dropped whatever answer holds; only target follows the test's setting.
  if (attribute == listAttId) *action = OM::OM_deleted_ref_action_remove;
}

}  // namespace Vorn

namespace {

// Fills one attribute entry, leaving the fields these tests don't use at null, 0 or -1. Only
// entries that pass a value block (mass, active and n) give valueBits; position is the member's
// offset, or -1 for an optional attribute, which has no member.
ClassAttributeStruct Att(int* cls, AttributeId* id, const char* name, uint32_t number, int32_t position,
                         uint32_t flags, uint32_t type, uint32_t count, const void* values = nullptr,
                         uint32_t valueBits = 0, const int* dimensions = nullptr) {
  // Type and count share one word, with the count in the upper 16 bits: point passes 3, which adds
  // 0x30000 to its type code, and matrix passes 9, which adds 0x90000. A type code must therefore
  // fit in the lower 16 bits.
  return ClassAttributeStruct{cls,     id,      name,     dimensions, values, nullptr, nullptr,
                              nullptr, nullptr, 0,        -1,         -1,     number,  0,
                              position, flags,  0,        type | (count << 16), valueBits};
}

const char* const kSchemaNames[] = {"FTEST", "Vorn::FTEST"};
const double kMassBlock[3] = {2.5, 0.0, 100.0};
const int32_t kActiveBlock[3] = {1, 0, 1};
const int32_t kNBlock[3] = {7, 0, 0};
// Dimensions of pts; its entry passes a count of 2 to match the two values here.
const int kTriples[2] = {-1, 3};

// Builds the registrant for one class. A null former name registers none, and a count of 0 passes
// a null table.
ClassRegistrant* Make(const char* name, const char* former, int* id, unsigned number, unsigned flags, unsigned count,
                      const ClassAttributeStruct* table, const char* base, OM::CreateCallback create,
                      OM::SizeCallback size) {
  // Static, so the address given to the registrant stays valid after Make returns. There is room
  // for eight names over the whole run; the five calls below take slots 0 to 4.
  static const char* formers[8];
  static int nextFormer = 0;
  const char* const* formerList = nullptr;
  if (former) {
    formers[nextFormer] = former;
    formerList = &formers[nextFormer++];
  }
  void* memory = Vorn::Memory::CppMemory::allocate(sizeof(ClassRegistrant));
  return new (memory) ClassRegistrant(name, former ? 1 : 0, formerList, id, number, flags, count, count ? table : nullptr,
                                      base, "Vorn::FTEST", 2, kSchemaNames, 3, create, size, nullptr, nullptr);
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

void RegisterTestClasses() {
  // Registering again would build second registrants for the same ids and need ten former-name
  // slots where there are eight.
  static bool done = false;
  if (done) return;
  done = true;
  using namespace Vorn;
  using OM::AttFlagOptional, OM::AttFlagOwned, OM::AttFlagTransient, OM::AttFlagTwoWay, OM::AttFlagVariable,
      OM::AttFlagText;
  constexpr unsigned V = OM::AttCountVariable;
  int* P = &FT_PARTClassId;
  static const ClassAttributeStruct part[] = {
      Att(P, &FT_PART::massAttId, "mass", 101, offsetof(FT_PART, mass), 0, OM::AttTypeDouble, 0, kMassBlock, 7),
      Att(P, &FT_PART::itemsAttId, "items", 102, offsetof(FT_PART, items), AttFlagVariable | AttFlagOwned,
          OM::AttTypePointer, V),
      Att(P, &FT_PART::nameAttId, "name", 103, offsetof(FT_PART, name), AttFlagVariable, OM::AttTypeString, 0),
      Att(P, &FT_PART::countAttId, "count", 104, offsetof(FT_PART, count), 0, OM::AttTypeInt, 0),
      Att(P, &FT_PART::linkAttId, "link", 105, offsetof(FT_PART, link), AttFlagTwoWay | 0x1200000, OM::AttTypeTag, 0),
      Att(P, &FT_PART::activeAttId, "active", 106, offsetof(FT_PART, active), 0, OM::AttTypeLogical, 0, kActiveBlock,
          1),
  };
  // The literal 6 must match the number of entries in part; change both together.
  Make("Vorn::FT_PART", "FT_PART", P, 100, 0, 6, part, "Vorn::OM::TaggedObject", FT_PART::Create, FT_PART::Size);

  int* I = &FT_ITEMClassId;
  // Covers the attribute kinds broadly: scalars, fixed and variable arrays, owned and two-way
  // references, text, transient and optional values. The transient entries take numbers with the
  // top bit set, apart from the 201 to 223 run of the others.
  static const ClassAttributeStruct item[] = {
      Att(I, &FT_ITEM::valueAttId, "value", 201, offsetof(FT_ITEM, value), 0, OM::AttTypeDouble, 0),
      Att(I, &FT_ITEM::pointAttId, "point", 202, offsetof(FT_ITEM, point), 0, OM::AttTypeDouble, 3),
      Att(I, &FT_ITEM::matrixAttId, "matrix", 203, offsetof(FT_ITEM, matrix), 0, OM::AttTypeDouble, 9),
      Att(I, &FT_ITEM::ptsAttId, "pts", 204, offsetof(FT_ITEM, pts), AttFlagVariable, OM::AttTypeDouble, 2, nullptr,
          0, kTriples),
      Att(I, &FT_ITEM::dsAttId, "ds", 205, offsetof(FT_ITEM, ds), AttFlagVariable, OM::AttTypeDouble, V),
      Att(I, &FT_ITEM::refAttId, "ref", 206, offsetof(FT_ITEM, ref), 0x800000, OM::AttTypePointer, 0),
      Att(I, &FT_ITEM::childAttId, "child", 207, offsetof(FT_ITEM, child), AttFlagOwned, OM::AttTypePointer, 0),
      Att(I, &FT_ITEM::refsAttId, "refs", 208, offsetof(FT_ITEM, refs), AttFlagVariable | AttFlagTwoWay,
          OM::AttTypePointer, V),
      Att(I, &FT_ITEM::rawAttId, "raw", 0x80000000u, offsetof(FT_ITEM, raw), AttFlagTransient, OM::AttTypeRawPointer,
          0),
      Att(I, &FT_ITEM::labelAttId, "label", 209, offsetof(FT_ITEM, label), AttFlagVariable, OM::AttTypeString, 0),
      Att(I, &FT_ITEM::textAttId, "text", 210, offsetof(FT_ITEM, text), AttFlagVariable | AttFlagText,
          OM::AttTypeText, 0),
      Att(I, &FT_ITEM::optHolderAttId, "om_opt_att_values", 0xC0000000u + 200, offsetof(FT_ITEM, om_opt_att_values),
          AttFlagOwned, OM::AttTypePointer, 0),
      Att(I, &FT_ITEM::nAttId, "n", 211, offsetof(FT_ITEM, n), 0, OM::AttTypeInt, 0, kNBlock, 1),
      Att(I, &FT_ITEM::tAttId, "t", 212, offsetof(FT_ITEM, t), 0x1000000, OM::AttTypeTag, 0),
      Att(I, &FT_ITEM::tagsAttId, "tags", 213, offsetof(FT_ITEM, tags), 0, OM::AttTypeTag, 3),
      Att(I, &FT_ITEM::tagListAttId, "tagList", 214, offsetof(FT_ITEM, tagList), AttFlagVariable | AttFlagTwoWay,
          OM::AttTypeTag, V),
      Att(I, &FT_ITEM::kAttId, "k", 215, offsetof(FT_ITEM, k), 0, OM::AttTypeKernelTag, 0),
      Att(I, &FT_ITEM::intsAttId, "ints", 216, offsetof(FT_ITEM, ints), AttFlagVariable, OM::AttTypeInt, V),
      Att(I, &FT_ITEM::sAttId, "s", 217, offsetof(FT_ITEM, s), 0, OM::AttTypeShort, 0),
      Att(I, &FT_ITEM::bAttId, "b", 218, offsetof(FT_ITEM, b), 0, OM::AttTypeByte, 0),
      Att(I, &FT_ITEM::flagAttId, "flag", 219, offsetof(FT_ITEM, flag), 0, OM::AttTypeLogical, 0),
      Att(I, &FT_ITEM::scratchAttId, "scratch", 0x80000001u, offsetof(FT_ITEM, scratch), AttFlagTransient,
          OM::AttTypeInt, 0),
      Att(I, &FT_ITEM::optDAttId, "optD", 220, -1, AttFlagOptional, OM::AttTypeDouble, 0),
      Att(I, &FT_ITEM::optTAttId, "optT", 221, -1, AttFlagOptional, OM::AttTypeTag, 0),
      Att(I, &FT_ITEM::optChildAttId, "optChild", 222, -1, AttFlagOptional | AttFlagOwned, OM::AttTypePointer, 0),
      Att(I, &FT_ITEM::optIntsAttId, "optInts", 223, -1, AttFlagOptional | AttFlagVariable, OM::AttTypeInt, V),
  };
  // The count comes from the table itself, so entries can be added without touching this call.
  Make("Vorn::FT_ITEM", "FT_ITEM", I, 200, OM::ClassFlagSubObject, sizeof item / sizeof item[0], item,
       "Vorn::OM::SubObject", FT_ITEM::Create, FT_ITEM::Size);

  int* H = &FT_HANDLEClassId;
  // Only target is two-way; list holds plain tags. on_reference_deleted tells the two apart by
  // these attribute ids.
  static const ClassAttributeStruct handle[] = {
      Att(H, &FT_HANDLE::targetAttId, "target", 301, offsetof(FT_HANDLE, target), AttFlagTwoWay, OM::AttTypeTag, 0),
      Att(H, &FT_HANDLE::listAttId, "list", 302, offsetof(FT_HANDLE, list), AttFlagVariable, OM::AttTypeTag, V),
  };
  Make("Vorn::FT_HANDLE", "FT_HANDLE", H, 300, 0, 2, handle, "Vorn::OM::TaggedObject", FT_HANDLE::Create,
       FT_HANDLE::Size);

  int* T = &FT_TEMPClassId;
  // Both the class and its one attribute are flagged transient, and both use numbers with the top
  // bit set.
  static const ClassAttributeStruct temp[] = {
      Att(T, &FT_TEMP::levelAttId, "level", 0x80000002u, offsetof(FT_TEMP, level), AttFlagTransient, OM::AttTypeInt,
          0),
  };
  Make("Vorn::FT_TEMP", "FT_TEMP", T, 0x80000003u, OM::ClassFlagTransient, 1, temp, "Vorn::OM::TaggedObject",
       FT_TEMP::Create, FT_TEMP::Size);

  // An abstract class has no instances, so it passes no create or size callback, and with no
  // attributes it has no table.
  Make("Vorn::FT_ABSTRACT", "FT_ABSTRACT", &FT_ABSTRACTClassId, 400, OM::ClassFlagSubObject | OM::ClassFlagAbstract,
       0, nullptr, "Vorn::OM::SubObject", nullptr, nullptr);
}

#pragma GCC diagnostic pop
