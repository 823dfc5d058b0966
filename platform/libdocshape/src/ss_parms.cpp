// The older constructed-surface parameters: the class and its attributes.

#include "docshape/ss_parms.h"

#include <cstddef>

#include "class_registration.h"
#include "foundry/registration_kit.h"

namespace Vorn {

// Describes SS_PARMS to the object model, so that objects of the class can be created and their
// members reached as attributes. The class id, the attribute ids and the member offsets meet in
// kAtts, and g_registration hands that table over with the factory, the size, the parent's name
// and the schema names. This happens while static objects are initialised, which within one source
// file runs from top to bottom, so the table must stay above the registration that points to it.
int SS_PARMSClassId = 0;
// A reference, not a copy: a value written to SS_PARMSClassId shows at once through ThisClassId.
// The table and the registration take the address of that same int.
int& SS_PARMS::ThisClassId = SS_PARMSClassId;
// One static id for each row of kAtts, which takes their addresses. A new attribute needs its id
// here, its row there and a higher count in the registration.
OM::AttributeId SS_PARMS::typeAttId, SS_PARMS::subtypeAttId, SS_PARMS::rho_methodAttId, SS_PARMS::section_typeAttId,
    SS_PARMS::curvesAttId, SS_PARMS::spineAttId, SS_PARMS::spine_dirAttId, SS_PARMS::ss1tolAttId,
    SS_PARMS::ss2tolAttId, SS_PARMS::ss3tolAttId, SS_PARMS::ss1valAttId, SS_PARMS::ss2valAttId,
    SS_PARMS::rdataAttId, SS_PARMS::thickAttId, SS_PARMS::face_refsAttId, SS_PARMS::edge_refsAttId,
    SS_PARMS::ss1refAttId, SS_PARMS::dir1AttId, SS_PARMS::ss2refAttId, SS_PARMS::dir2AttId;

// Constructs in storage the caller supplies, which must be large enough and aligned for SS_PARMS.
// Null memory gives null back and no constructor runs.
OM::Object* SS_PARMS::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) SS_PARMS(type, context) : nullptr;
}

namespace {

const char* const kSchema[] = {"DOCSHAPE", "Vorn::DOCSHAPE"};
constexpr unsigned kSchemaVersion = 1;
constexpr unsigned kVar = OM::AttCountVariable;

using S = SS_PARMS;
int* const C = &SS_PARMSClassId;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const OM::ClassAttributeStruct kAtts[] = {
    OM::MemberAttribute(C, &S::typeAttId, "type", 541, offsetof(S, type), 0, OM::AttTypeInt, 0),
    OM::MemberAttribute(C, &S::subtypeAttId, "subtype", 542, offsetof(S, subtype), 0, OM::AttTypeInt, 0),
    OM::MemberAttribute(C, &S::rho_methodAttId, "rho_method", 543, offsetof(S, rho_method), 0, OM::AttTypeInt, 0),
    OM::MemberAttribute(C, &S::section_typeAttId, "section_type", 544, offsetof(S, section_type), 0,
                        OM::AttTypeInt, 0),
    OM::MemberAttribute(C, &S::curvesAttId, "curves", 545, offsetof(S, curves), OM::AttFlagVariable, OM::AttTypeTag,
                        kVar),
    OM::MemberAttribute(C, &S::spineAttId, "spine", 546, offsetof(S, spine), 0, OM::AttTypeTag, 0),
    OM::MemberAttribute(C, &S::spine_dirAttId, "spine_dir", 547, offsetof(S, spine_dir), 0, OM::AttTypeInt, 0),
    OM::MemberAttribute(C, &S::ss1tolAttId, "ss1tol", 548, offsetof(S, ss1tol), OM::AttFlagTwoWay,
                        OM::AttTypePointer, 0),
    OM::MemberAttribute(C, &S::ss2tolAttId, "ss2tol", 549, offsetof(S, ss2tol), OM::AttFlagTwoWay,
                        OM::AttTypePointer, 0),
    OM::MemberAttribute(C, &S::ss3tolAttId, "ss3tol", 550, offsetof(S, ss3tol), OM::AttFlagTwoWay,
                        OM::AttTypePointer, 0),
    OM::MemberAttribute(C, &S::ss1valAttId, "ss1val", 551, offsetof(S, ss1val), OM::AttFlagTwoWay,
                        OM::AttTypePointer, 0),
    OM::MemberAttribute(C, &S::ss2valAttId, "ss2val", 552, offsetof(S, ss2val), OM::AttFlagTwoWay,
                        OM::AttTypePointer, 0),
    OM::MemberAttribute(C, &S::rdataAttId, "rdata", 553, offsetof(S, rdata), OM::AttFlagVariable | OM::AttFlagTwoWay,
                        OM::AttTypePointer, kVar),
    OM::MemberAttribute(C, &S::thickAttId, "thick", 554, offsetof(S, thick), OM::AttFlagTwoWay, OM::AttTypePointer,
                        0),
    OM::MemberAttribute(C, &S::face_refsAttId, "face_refs", 555, offsetof(S, face_refs),
                        OM::AttFlagVariable | OM::AttFlagTwoWay, OM::AttTypePointer, kVar),
    OM::MemberAttribute(C, &S::edge_refsAttId, "edge_refs", 556, offsetof(S, edge_refs),
                        OM::AttFlagVariable | OM::AttFlagTwoWay, OM::AttTypePointer, kVar),
    OM::MemberAttribute(C, &S::ss1refAttId, "ss1ref", 557, offsetof(S, ss1ref), OM::AttFlagVariable | OM::AttFlagTwoWay,
                        OM::AttTypePointer, kVar),
    OM::MemberAttribute(C, &S::dir1AttId, "dir1", 558, offsetof(S, dir1), OM::AttFlagVariable | OM::AttFlagTwoWay,
                        OM::AttTypePointer, kVar),
    OM::MemberAttribute(C, &S::ss2refAttId, "ss2ref", 559, offsetof(S, ss2ref), OM::AttFlagVariable | OM::AttFlagTwoWay,
                        OM::AttTypePointer, kVar),
    OM::MemberAttribute(C, &S::dir2AttId, "dir2", 560, offsetof(S, dir2), OM::AttFlagVariable | OM::AttFlagTwoWay,
                        OM::AttTypePointer, kVar),
};
#pragma GCC diagnostic pop

// The count 20 must equal the rows of kAtts: they are numbered 541 to 560, straight after the
// class's own 540.
const DocShape::ClassRegistration g_registration(OM::PlatformClass{"Vorn::SS_PARMS", &SS_PARMSClassId, 540,
                                                                   OM::ClassFlagSubObject, 20, kAtts,
                                                                   "Vorn::FEATURE_PARMS", SS_PARMS::Create,
                                                                   SS_PARMS::Size},
                                                 kSchema, kSchemaVersion);

}  // namespace
}  // namespace Vorn
