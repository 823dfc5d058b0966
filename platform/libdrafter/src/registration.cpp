// Registers the constraint classes and the sketch entity (schema DRAFTER) at load.

#include <cstddef>

#include "drafter/cs2.h"
#include "drafter/cs2_offset.h"
#include "drafter/cs2_trim.h"
#include "drafter/sketches.h"
#include "foundry/registration_kit.h"

namespace Vorn {
namespace Drafter {

namespace {

// Describes five classes to the object manager and ties their registration to the life of one
// static object. The attribute tables pair each member's offset with the address of its id, and
// the class list joins those tables to names, parents and the Create and Size functions.
// Constructing the static object builds the registrants from that list, and destroying it releases
// them in reverse. The tables must be initialised before that object, which their place above it
// in this file ensures.
const char* const kSchemaNames[] = {"DRAFTER", "Vorn::DRAFTER"};
// Sets the top bit of class and attribute numbers for transient data, keeping them apart from the
// plain numbers from 100 up that the sketch class uses. For example, kTransient + 40 is
// 0x80000028.
constexpr unsigned kTransient = 0x80000000u;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
using H = CS2_helped_constraint;
// The id's address is passed rather than its value, so the rows can be built before the class has
// been given an id.
int* const HC = &CS2_helped_constraintClassId;
// Offsets come from offsetof, so they follow the class when its members move. The last argument is
// the element count for arrays, 6 and 2 doubles here, and 0 for the single integers.
const OM::ClassAttributeStruct kHelped[] = {
    OM::MemberAttribute(HC, &H::help_pointAttId, "help_point", kTransient + 1, offsetof(H, help_point),
                        OM::AttFlagTransient, OM::AttTypeDouble, 6),
    OM::MemberAttribute(HC, &H::help_parameterAttId, "help_parameter", kTransient + 2, offsetof(H, help_parameter),
                        OM::AttFlagTransient, OM::AttTypeDouble, 2),
    OM::MemberAttribute(HC, &H::has_help_pointAttId, "has_help_point", kTransient + 3, offsetof(H, has_help_point),
                        OM::AttFlagTransient, OM::AttTypeInt, 0),
    OM::MemberAttribute(HC, &H::has_help_parameterAttId, "has_help_parameter", kTransient + 4,
                        offsetof(H, has_help_parameter), OM::AttFlagTransient, OM::AttTypeInt, 0),
};
using S = SKETCH_new_sketch;
int* const SK = &SKETCH_new_sketchClassId;
// A function pointer carries no default arguments, so calls through this short name must spell out
// each one.
constexpr auto Att = &OM::MemberAttribute;
// Numbers 101 to 114 belong to attributes without the transient flag. Within this table cs alone
// has that flag and a top-bit number, so it must not be given a plain one.
const OM::ClassAttributeStruct kSketch[] = {
    Att(SK, &S::matrixAttId, "matrix", 101, offsetof(S, matrix), 0, OM::AttTypeDouble, 9),
    Att(SK, &S::originAttId, "origin", 102, offsetof(S, origin), 0, OM::AttTypeDouble, 3),
    Att(SK, &S::refDirAttId, "ref_dir", 103, offsetof(S, refDir), 0, OM::AttTypeDouble, 3),
    Att(SK, &S::nameAttId, "name", 104, offsetof(S, name), OM::AttFlagVariable, OM::AttTypeString, 0),
    Att(SK, &S::membersAttId, "members", 105, offsetof(S, members), OM::AttFlagVariable, OM::AttTypeTag,
        OM::AttCountVariable),
    Att(SK, &S::placementAttId, "placement", 106, offsetof(S, placement), 0, OM::AttTypeTag, 0),
    Att(SK, &S::referenceAttId, "reference", 107, offsetof(S, reference), 0, OM::AttTypeTag, 0),
    Att(SK, &S::slaveDopAttId, "slave_dop", 108, offsetof(S, slaveDop), 0, OM::AttTypeTag, 0),
    Att(SK, &S::csAttId, "cs", kTransient + 20, offsetof(S, cs), OM::AttFlagTransient, OM::AttTypeTag, 0),
    Att(SK, &S::horizontalAttId, "horizontal", 109, offsetof(S, horizontal), 0, OM::AttTypeLogical, 0),
    Att(SK, &S::flipAttId, "flip", 110, offsetof(S, flip), 0, OM::AttTypeLogical, 0),
    Att(SK, &S::associativeOriginAttId, "associative_origin", 111, offsetof(S, associativeOrigin), 0,
        OM::AttTypeLogical, 0),
    Att(SK, &S::datumsInternalAttId, "datums_internal", 112, offsetof(S, datumsInternal), 0, OM::AttTypeLogical, 0),
    Att(SK, &S::onPathAttId, "on_path", 113, offsetof(S, onPath), 0, OM::AttTypeLogical, 0),
    Att(SK, &S::positionedAttId, "positioned", 114, offsetof(S, positioned), 0, OM::AttTypeLogical, 0),
};
using O = CS2_offset_constraint;
int* const OC = &CS2_offset_constraintClassId;
const OM::ClassAttributeStruct kOffset[] = {
    Att(OC, &O::offset_parmsAttId, "offset_parms", kTransient + 30, offsetof(O, offset_parms), OM::AttFlagTransient,
        OM::AttTypePointer, 0),
    Att(OC, &O::curveAttId, "curve", kTransient + 31, offsetof(O, curve), OM::AttFlagTransient, OM::AttTypeTag, 0),
    Att(OC, &O::sketchAttId, "sketch", kTransient + 32, offsetof(O, sketch), OM::AttFlagTransient, OM::AttTypeTag, 0),
};
using TC = CS2_trim_constraint;
int* const TR = &CS2_trim_constraintClassId;
// Joins both flags for the tag lists whose length varies and which are not persistent.
constexpr int kVla = OM::AttFlagTransient | OM::AttFlagVariable;
// The ids filled through these rows are the ones cs2_trim.cpp uses to set and read the constraint.
// Its curves and bounds are variable arrays, which lets SetList reset their length and refill
// them.
const OM::ClassAttributeStruct kTrim[] = {
    Att(TR, &TC::trim_parmsAttId, "trim_parms", kTransient + 40, offsetof(TC, trim_parms), OM::AttFlagTransient,
        OM::AttTypePointer, 0),
    Att(TR, &TC::dummy_splineAttId, "dummy_spline", kTransient + 41, offsetof(TC, dummy_spline), OM::AttFlagTransient,
        OM::AttTypeTag, 0),
    Att(TR, &TC::sketchAttId, "sketch", kTransient + 42, offsetof(TC, sketch), OM::AttFlagTransient, OM::AttTypeTag, 0),
    Att(TR, &TC::curvesAttId, "curves", kTransient + 43, offsetof(TC, curves), kVla, OM::AttTypeTag,
        OM::AttCountVariable),
    Att(TR, &TC::bound1AttId, "bound1", kTransient + 44, offsetof(TC, bound1), kVla, OM::AttTypeTag,
        OM::AttCountVariable),
    Att(TR, &TC::bound2AttId, "bound2", kTransient + 45, offsetof(TC, bound2), kVla, OM::AttTypeTag,
        OM::AttCountVariable),
    Att(TR, &TC::ap_typeAttId, "ap_type", kTransient + 46, offsetof(TC, ap_type), OM::AttFlagTransient,
        OM::AttTypeInt, 0),
};
#pragma GCC diagnostic pop

}  // namespace

struct DrafterRegistration {
  // Sizes the class list and the registrant array and bounds both loops, so it must grow with each
  // class added. Too small a value fails to compile, but too large a one would leave zero-filled
  // entries to be registered.
  static constexpr int kCount = 5;
  // Starts as all null, so the destructor can skip a slot that holds no registrant.
  OM::ClassRegistrant* registrants[kCount] = {};

  DrafterRegistration() {
    constexpr unsigned T = OM::ClassFlagTransient;
    // The attribute counts 4, 3 and 7 are written by hand and must match the rows of kHelped,
    // kOffset and kTrim; the sketch's count is computed from its table. CS2_constraint stands
    // ahead of CS2_helped_constraint, which names it as parent.
    const OM::PlatformClass classes[kCount] = {
        {"Vorn::CS2_constraint", &CS2_constraintClassId, kTransient + 12, T, 0, nullptr, "Vorn::OM::TaggedObject",
         CS2_constraint::Create, CS2_constraint::Size},
        {"Vorn::CS2_helped_constraint", &CS2_helped_constraintClassId, kTransient + 13, T, 4, kHelped,
         "Vorn::CS2_constraint", CS2_helped_constraint::Create, CS2_helped_constraint::Size},
        {"Vorn::SKETCH_new_sketch", &SKETCH_new_sketchClassId, 100, 0, sizeof kSketch / sizeof kSketch[0], kSketch,
         "Vorn::RM_displayable_entity", SKETCH_new_sketch::Create, SKETCH_new_sketch::Size},
        {"Vorn::CS2_offset_constraint", &CS2_offset_constraintClassId, kTransient + 14, T, 3, kOffset,
         "Vorn::OM::TaggedObject", CS2_offset_constraint::Create, CS2_offset_constraint::Size},
        {"Vorn::CS2_trim_constraint", &CS2_trim_constraintClassId, kTransient + 15, T, 7, kTrim,
         "Vorn::OM::TaggedObject", CS2_trim_constraint::Create, CS2_trim_constraint::Size},
    };
    for (int i = 0; i < kCount; ++i) registrants[i] = OM::BuildRegistrant(classes[i], kSchemaNames, 1);
  }
  // Goes from index 4 down to 0, so the helped constraint class is released before its parent at
  // index 0.
  ~DrafterRegistration() {
    for (int i = kCount - 1; i >= 0; --i)
      if (registrants[i]) OM::ClassRegistrant::Destroy(registrants[i]);
  }
};

namespace {
// Its constructor registers the classes when the library loads, and its destructor undoes that at
// unload or exit. It must stay below the tables, since objects in one source file are initialised
// in the order they are defined.
DrafterRegistration g_registration;
}

}  // namespace Drafter
}  // namespace Vorn
