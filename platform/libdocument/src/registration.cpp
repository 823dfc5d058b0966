// Registers the document classes with the object manager at load and destroys
// their registrants at unload.

#include <cstddef>
#include <new>

#include "document/exp.h"
#include "document/group.h"
#include "document/link_repository.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/file.h"
#include "foundry/registration_kit.h"
#include "foundry/memory.h"
#include "internal.h"

namespace Vorn {

namespace {

using OM::AttributeId;
using OM::ClassAttributeStruct;

// Both names are passed to each registrant, together with the one schema version, so all document
// classes belong to the same schema.
const char* const kSchemaNames[] = {"DOCUMENT", "Vorn::DOCUMENT"};
constexpr unsigned int kSchemaVersion = 1;
// The count given for arrays whose length varies from object to object. Strings carry the variable
// flag too, but their count is 0.
constexpr unsigned kVariable = OM::AttCountVariable;

// The arguments are the class id's address, the address that holds the attribute id, the stored
// name, a number, the member's offset, flags, value type and element count. Type and offset must
// match the member's declaration, since the compiler can't check one against the other.
constexpr auto Att = &OM::MemberAttribute;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

// The tables take the address of the class id and not its value, so they can be built before an id
// is assigned.
int* const P = &PART_partClassId;
// The row count is repeated by hand as 6 in the class list below, so a row added here needs that
// number raised as well. The two units are held as tags, which is why PART_part readers pass them
// through Live.
const ClassAttributeStruct kPart[] = {
    Att(P, &PART_part::unitsAttId, "units", 101, offsetof(PART_part, units), 0, OM::AttTypeInt, 0),
    Att(P, &PART_part::nameAttId, "name", 102, offsetof(PART_part, name), OM::AttFlagVariable, OM::AttTypeString,
        0),
    Att(P, &PART_part::releaseAttId, "release", 103, offsetof(PART_part, release), 0, OM::AttTypeInt, 0),
    Att(P, &PART_part::systemCounterAttId, "system_counter", 104, offsetof(PART_part, systemCounter), 0,
        OM::AttTypeInt, 0),
    Att(P, &PART_part::lengthUnitAttId, "length_unit", 105, offsetof(PART_part, lengthUnit), 0, OM::AttTypeTag, 0),
    Att(P, &PART_part::angleUnitAttId, "angle_unit", 106, offsetof(PART_part, angleUnit), 0, OM::AttTypeTag, 0),
};

int* const U = &UNIT_typeClassId;
// Measure and factor are what UNIT_convert_value works from; the class list gives this table's
// length as 3.
const ClassAttributeStruct kUnit[] = {
    Att(U, &UNIT_type::measureAttId, "measure", 201, offsetof(UNIT_type, measure), 0, OM::AttTypeInt, 0),
    Att(U, &UNIT_type::nameAttId, "name", 202, offsetof(UNIT_type, name), OM::AttFlagVariable, OM::AttTypeString,
        0),
    Att(U, &UNIT_type::factorAttId, "factor", 203, offsetof(UNIT_type, factor), 0, OM::AttTypeDouble, 0),
};

int* const G = &EXP_genericClassId;
// These rows serve the abstract base. The derived expression classes name it as their parent and
// list only what they add, so a row here reaches both of them.
const ClassAttributeStruct kGeneric[] = {
    Att(G, &EXP_generic::nameAttId, "name", 301, offsetof(EXP_generic, name), OM::AttFlagVariable,
        OM::AttTypeString, 0),
    Att(G, &EXP_generic::rhsAttId, "rhs", 302, offsetof(EXP_generic, rhs), OM::AttFlagVariable, OM::AttTypeString,
        0),
    Att(G, &EXP_generic::flagsAttId, "flags", 303, offsetof(EXP_generic, flags), 0, OM::AttTypeInt, 0),
};

int* const E = &EXP_expressionClassId;
// The inputs are an array of tags of varying length, so this row needs both the variable flag and
// the variable count.
const ClassAttributeStruct kExpression[] = {
    Att(E, &EXP_expression::valueAttId, "value", 311, offsetof(EXP_expression, value), 0, OM::AttTypeDouble, 0),
    Att(E, &EXP_expression::unitAttId, "unit", 312, offsetof(EXP_expression, unit), 0, OM::AttTypeTag, 0),
    Att(E, &EXP_expression::inputsAttId, "inputs", 313, offsetof(EXP_expression, inputs), OM::AttFlagVariable,
        OM::AttTypeTag, kVariable),
};

int* const R = &RM_entityClassId;
// Attributes with an offset of -1 have no member in the object and carry the optional flag;
// om_opt_att_values is the owned pointer member among them. Numbers jump from 409 to 423 because
// the displayable class below uses 411 to 422, so a new number must avoid both runs. The kernel
// tag has its own value type, distinct from int and from object tag. The class list takes the
// length with sizeof, so rows can be added without a second edit.
const ClassAttributeStruct kEntity[] = {
    Att(R, &RM_entity::typeAttId, "type", 401, offsetof(RM_entity, type), 0, OM::AttTypeInt, 0),
    Att(R, &RM_entity::subtypeAttId, "subtype", 402, offsetof(RM_entity, subtype), 0, OM::AttTypeInt, 0),
    Att(R, &RM_entity::statesAttId, "states", 403, offsetof(RM_entity, states), 0, OM::AttTypeInt, 0),
    Att(R, &RM_entity::entityStateAttId, "entity_state", 404, offsetof(RM_entity, entityState), 0, OM::AttTypeInt,
        0),
    Att(R, &RM_entity::dataAttId, "data", 405, offsetof(RM_entity, data), OM::AttFlagVariable, OM::AttTypeDouble,
        kVariable),
    Att(R, &RM_entity::optValuesAttId, "om_opt_att_values", 0xC0000000u + 400, offsetof(RM_entity, om_opt_att_values),
        OM::AttFlagOwned, OM::AttTypePointer, 0),
    Att(R, &RM_entity::kernelTagAttId, "kernel_tag", 406, offsetof(RM_entity, kernelTag), 0, OM::AttTypeKernelTag,
        0),
    Att(R, &RM_entity::m_noJournalAttId, "m_noJournal", 407, static_cast<size_t>(-1), OM::AttFlagOptional,
        OM::AttTypeLogical, 0),
    Att(R, &RM_entity::m_onlyUIAliveAttId, "m_onlyUIAlive", 408, static_cast<size_t>(-1), OM::AttFlagOptional,
        OM::AttTypeLogical, 0),
    Att(R, &RM_entity::m_viewDependentAttId, "m_viewDependent", 409, static_cast<size_t>(-1), OM::AttFlagOptional,
        OM::AttTypeLogical, 0),
    Att(R, &RM_entity::m_dependentViewsAttId, "m_dependentViews", 423, static_cast<size_t>(-1),
        OM::AttFlagOptional | OM::AttFlagVariable, OM::AttTypeInt, kVariable),
    Att(R, &RM_entity::m_apattRecordsAttId, "m_apattRecords", 424, static_cast<size_t>(-1),
        OM::AttFlagOptional | OM::AttFlagVariable, OM::AttTypeInt, kVariable),
    Att(R, &RM_entity::m_curveAnalysisAttId, "m_curveAnalysis", 425, static_cast<size_t>(-1),
        OM::AttFlagOptional | OM::AttFlagVariable, OM::AttTypeDouble, kVariable),
    Att(R, &RM_entity::m_poleDisplayAttId, "m_poleDisplay", 426, static_cast<size_t>(-1),
        OM::AttFlagOptional | OM::AttFlagVariable, OM::AttTypeInt, kVariable),
};

int* const D = &RM_displayable_entityClassId;
// The location is a fixed array of 3 doubles, so it has a plain count and no variable flag, and a
// separate logical goes with it. The definition behind so_parms is marked as owned by the entity;
// a null pointer there is how the plain update code tells an entity without a definition. The
// length is taken with sizeof here too.
const ClassAttributeStruct kDisplayable[] = {
    Att(D, &RM_displayable_entity::colorAttId, "color", 411, offsetof(RM_displayable_entity, color), 0,
        OM::AttTypeInt, 0),
    Att(D, &RM_displayable_entity::fontAttId, "font", 412, offsetof(RM_displayable_entity, font), 0, OM::AttTypeInt,
        0),
    Att(D, &RM_displayable_entity::widthAttId, "width", 413, offsetof(RM_displayable_entity, width), 0,
        OM::AttTypeInt, 0),
    Att(D, &RM_displayable_entity::layerAttId, "layer", 414, offsetof(RM_displayable_entity, layer), 0,
        OM::AttTypeInt, 0),
    Att(D, &RM_displayable_entity::blankAttId, "blank", 415, offsetof(RM_displayable_entity, blank), 0,
        OM::AttTypeLogical, 0),
    Att(D, &RM_displayable_entity::locationAttId, "location", 416, offsetof(RM_displayable_entity, location), 0,
        OM::AttTypeDouble, 3),
    Att(D, &RM_displayable_entity::hasLocationAttId, "has_location", 417,
        offsetof(RM_displayable_entity, hasLocation), 0, OM::AttTypeLogical, 0),
    Att(D, &RM_displayable_entity::soParmsAttId, "so_parms", 418, offsetof(RM_displayable_entity, soParms),
        OM::AttFlagOwned, OM::AttTypePointer, 0),
    Att(D, &RM_displayable_entity::soOptionAttId, "so_option", 419, offsetof(RM_displayable_entity, soOption), 0,
        OM::AttTypeInt, 0),
    Att(D, &RM_displayable_entity::soFlagsAttId, "so_flags", 420, offsetof(RM_displayable_entity, soFlags), 0,
        OM::AttTypeInt, 0),
    Att(D, &RM_displayable_entity::soErrorAttId, "so_error", 421, offsetof(RM_displayable_entity, soError), 0,
        OM::AttTypeInt, 0),
    Att(D, &RM_displayable_entity::shadedAttId, "shaded", 422, offsetof(RM_displayable_entity, shaded), 0,
        OM::AttTypeLogical, 0),
};

int* const Q = &UPDATE_queueClassId;
// All four lists are arrays of ints with varying length, and the class list repeats their number
// as 4.
const ClassAttributeStruct kQueue[] = {
    Att(Q, &UPDATE_queue::toUpdateAttId, "to_update", 501, offsetof(UPDATE_queue, toUpdate), OM::AttFlagVariable,
        OM::AttTypeInt, kVariable),
    Att(Q, &UPDATE_queue::changedAttId, "changed", 502, offsetof(UPDATE_queue, changed), OM::AttFlagVariable,
        OM::AttTypeInt, kVariable),
    Att(Q, &UPDATE_queue::toDeleteAttId, "to_delete", 503, offsetof(UPDATE_queue, toDelete), OM::AttFlagVariable,
        OM::AttTypeInt, kVariable),
    Att(Q, &UPDATE_queue::condemnedAttId, "condemned", 504, offsetof(UPDATE_queue, condemned),
        OM::AttFlagVariable, OM::AttTypeInt, kVariable),
};

int* const A = &ES_user_attributeClassId;
// Refers to its entity by tag and not by pointer; the length is given by hand as 4.
const ClassAttributeStruct kUserAttribute[] = {
    Att(A, &ES_user_attribute::entityAttId, "entity", 601, offsetof(ES_user_attribute, entity), 0, OM::AttTypeTag,
        0),
    Att(A, &ES_user_attribute::typeAttId, "type", 602, offsetof(ES_user_attribute, type), 0, OM::AttTypeInt, 0),
    Att(A, &ES_user_attribute::titleAttId, "title", 603, offsetof(ES_user_attribute, title), OM::AttFlagVariable,
        OM::AttTypeString, 0),
    Att(A, &ES_user_attribute::valueAttId, "value", 604, offsetof(ES_user_attribute, value), 0, OM::AttTypeInt, 0),
};

int* const GR = &GROUPClassId;
// Members are held as tags in an array of varying length, and the class list gives 2 rows.
const ClassAttributeStruct kGroup[] = {
    Att(GR, &GROUP::membersAttId, "members", 701, offsetof(GROUP, members), OM::AttFlagVariable, OM::AttTypeTag,
        kVariable),
    Att(GR, &GROUP::uniqueAttId, "unique", 702, offsetof(GROUP, unique), 0, OM::AttTypeLogical, 0),
};

int* const L = &LinkClassId;
// The source is stored as a string and an int and not as a tag, while the feature is a tag. The
// length is given by hand as 3.
const ClassAttributeStruct kLink[] = {
    Att(L, &Link::sourcePartAttId, "source_part", 801, offsetof(Link, sourcePart), OM::AttFlagVariable,
        OM::AttTypeString, 0),
    Att(L, &Link::sourceIdAttId, "source_id", 802, offsetof(Link, sourceId), 0, OM::AttTypeInt, 0),
    Att(L, &Link::featureAttId, "feature", 803, offsetof(Link, feature), 0, OM::AttTypeTag, 0),
};

#pragma GCC diagnostic pop

}  // namespace

// Holds the registrants from construction to destruction, so the lifetime of one object of this
// type decides how long the document classes stay registered.
struct DocumentRegistration {
  using Class = OM::PlatformClass;
  // Eleven classes and one closing row with a null name. A twelfth class could take the place of
  // that row, because the loop also stops at kCount; beyond that the number must grow.
  static constexpr int kCount = 12;
  // Starts as all null, so a slot that is never filled is passed over by the destructor.
  OM::ClassRegistrant* registrants[kCount] = {};

  static OM::ClassRegistrant* Build(const Class& c) { return OM::BuildRegistrant(c, kSchemaNames, kSchemaVersion); }

  DocumentRegistration() {
    // Each row gives the name, id address, class number, flags, attribute count and table, parent
    // name, and the Create and Size functions. Parents stand before the classes that name them:
    // EXP_generic before EXP_expression and EXP_string, RM_entity before RM_displayable_entity.
    // Keep that order when adding a class, as registration follows it. EXP_string adds no
    // attributes, hence 0 and a null table.
    const Class classes[kCount] = {
        {"Vorn::PART_part", &PART_partClassId, 100, 0, 6, kPart, "Vorn::OM::TaggedObject", PART_part::Create,
         PART_part::Size},
        {"Vorn::UNIT_type", &UNIT_typeClassId, 200, 0, 3, kUnit, "Vorn::OM::TaggedObject", UNIT_type::Create,
         UNIT_type::Size},
        {"Vorn::EXP_generic", &EXP_genericClassId, 300, OM::ClassFlagAbstract, 3, kGeneric,
         "Vorn::OM::TaggedObject", EXP_generic::Create, EXP_generic::Size},
        {"Vorn::EXP_expression", &EXP_expressionClassId, 310, 0, 3, kExpression, "Vorn::EXP_generic",
         EXP_expression::Create, EXP_expression::Size},
        {"Vorn::EXP_string", &EXP_stringClassId, 320, 0, 0, nullptr, "Vorn::EXP_generic", EXP_string::Create,
         EXP_string::Size},
        {"Vorn::RM_entity", &RM_entityClassId, 400, 0, sizeof kEntity / sizeof kEntity[0], kEntity, "Vorn::OM::TaggedObject", RM_entity::Create,
         RM_entity::Size},
        {"Vorn::RM_displayable_entity", &RM_displayable_entityClassId, 410, 0,
         sizeof kDisplayable / sizeof kDisplayable[0], kDisplayable, "Vorn::RM_entity",
         RM_displayable_entity::Create, RM_displayable_entity::Size},
        {"Vorn::UPDATE_queue", &UPDATE_queueClassId, 500, 0, 4, kQueue, "Vorn::OM::TaggedObject",
         UPDATE_queue::Create, UPDATE_queue::Size},
        {"Vorn::ES_user_attribute", &ES_user_attributeClassId, 600, 0, 4, kUserAttribute, "Vorn::OM::TaggedObject",
         ES_user_attribute::Create, ES_user_attribute::Size},
        {"Vorn::GROUP", &GROUPClassId, 700, 0, 2, kGroup, "Vorn::OM::TaggedObject", GROUP::Create, GROUP::Size},
        {"Vorn::Link", &LinkClassId, 800, 0, 3, kLink, "Vorn::OM::TaggedObject", Link::Create, Link::Size},
        {nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},
    };
    // Ends at the row with the null name, so the last slot of registrants stays null.
    for (int i = 0; i < kCount && classes[i].name; ++i) registrants[i] = Build(classes[i]);
    // The entity services make every curve, point, plane and the rest a
    // displayable entity of the generic class, the kind in its data.
    OM_declare_generic_class("Vorn::RM_displayable_entity");
  }

  ~DocumentRegistration() {
    // Runs backwards so that derived classes are destroyed before the parents they were built on,
    // the reverse of the order in the constructor.
    for (int i = kCount - 1; i >= 0; --i)
      if (registrants[i]) OM::ClassRegistrant::Destroy(registrants[i]);
  }
};

namespace {
// Its constructor reads the tables above. Objects at namespace scope are initialised in the order
// they stand within a source file, so this definition has to stay below them.
DocumentRegistration g_registration;
}

}  // namespace Vorn
