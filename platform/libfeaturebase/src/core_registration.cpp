// Registers the feature core's model classes: records, histories,
// references and matrices.

#include <cstddef>
#include <new>

#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "featurebase/transforms.h"
#include "foundry/registration_kit.h"
#include "foundry/memory.h"

#include "internal.h"

namespace Vorn {

// Makes the model classes known to the object system when the program or library loads. Class and
// attribute ids begin as empty globals, and constant tables pair each attribute's id address with
// its name, number, storage type and field offset. One static object at the end builds a
// registrant per class from those tables and destroys them at unload. Other code, such as the
// record creation functions, reads the same ids to create objects and to get or set attributes, so
// it depends on registration having run first.
int FEATURE_RECORDClassId = 0;
int FEATURE_HISTORYClassId = 0;
int CM_referenceClassId = 0;
int FACE_REFERENCEClassId = 0;
int EDGE_REFERENCEClassId = 0;
int CM_matrixClassId = 0;
int FEATURE_OWNERSHIPClassId = 0;
// A reference to the global and not a copy, so a class id written to either name after start-up is
// seen through both.
int& FEATURE_OWNERSHIP::ThisClassId = FEATURE_OWNERSHIPClassId;
OM::AttributeId FEATURE_OWNERSHIP::ownedAttId, FEATURE_OWNERSHIP::ownerAttId;

int& FEATURE_RECORD::ThisClassId = FEATURE_RECORDClassId;
int& FEATURE_HISTORY::ThisClassId = FEATURE_HISTORYClassId;
int& CM_reference::ThisClassId = CM_referenceClassId;
int& FACE_REFERENCE::ThisClassId = FACE_REFERENCEClassId;
int& EDGE_REFERENCE::ThisClassId = EDGE_REFERENCEClassId;
int& CM_matrix::ThisClassId = CM_matrixClassId;

// Each attribute needs its static id defined here as well as a row in the class's table below. The
// row takes the id's address, because the value is not known until registration.
OM::AttributeId FEATURE_RECORD::typeAttId, FEATURE_RECORD::parmsAttId, FEATURE_RECORD::body_eidAttId,
    FEATURE_RECORD::sew_tolAttId, FEATURE_RECORD::subtypeAttId, FEATURE_RECORD::signAttId,
    FEATURE_RECORD::creationAttId, FEATURE_RECORD::versionAttId, FEATURE_RECORD::algorithmVersionAttId,
    FEATURE_RECORD::timeStampAttId, FEATURE_RECORD::errorAttId, FEATURE_RECORD::suppressedAttId,
    FEATURE_RECORD::toolBodyAttId, FEATURE_RECORD::includedAttId, FEATURE_RECORD::face_reference_listAttId,
    FEATURE_RECORD::edge_reference_listAttId;
OM::AttributeId FEATURE_RECORD::rpo_transformsAttId;
OM::AttributeId FEATURE_RECORD::snapshot_referencesAttId, FEATURE_RECORD::snapshot_curvesAttId;
OM::AttributeId FEATURE_RECORD::modified_frecsAttId;
OM::AttributeId EDGE_REFERENCE::pending_snapshotAttId;
OM::AttributeId FEATURE_HISTORY::partAttId, FEATURE_HISTORY::recordsAttId, FEATURE_HISTORY::referencesAttId,
    FEATURE_HISTORY::nextStampAttId, FEATURE_HISTORY::datumPlanesAttId, FEATURE_HISTORY::datumAxesAttId,
    FEATURE_HISTORY::brefsAttId, FEATURE_HISTORY::currentBrefAttId;
// FACE_REFERENCE and EDGE_REFERENCE register CM_reference as their parent, so these ids describe
// the part they share; only what a subclass adds gets an id of its own.
OM::AttributeId CM_reference::owner1AttId, CM_reference::owner2AttId, CM_reference::labelAAttId,
    CM_reference::labelBAttId, CM_reference::labelCAttId, CM_reference::wbEidAttId, CM_reference::kvTagAttId,
    CM_reference::datumAttId;
OM::AttributeId CM_matrix::valuesAttId;

// Builds the object in memory the caller has already obtained, so nothing is allocated here. Null
// memory gives null back, since constructing at a null address is undefined. Each class listed
// needs a constructor taking the type and the context.
#define FB_CREATE(Class)                                                 \
  OM::Object* Class::Create(void* memory, int type, void* context) {    \
    return memory ? ::new (memory) Class(type, context) : nullptr;      \
  }
FB_CREATE(FEATURE_RECORD)
FB_CREATE(FEATURE_HISTORY)
FB_CREATE(CM_reference)
FB_CREATE(FACE_REFERENCE)
FB_CREATE(EDGE_REFERENCE)
FB_CREATE(CM_matrix)
#undef FB_CREATE

namespace {

using OM::AttributeId;
using OM::ClassAttributeStruct;

using fb::kSchemaNames;
using fb::kSchemaVersion;
// The element count for list attributes, whose length differs per object. Single-valued rows pass
// 0, and a fixed array passes its length, as the 12 of CM_matrix.
constexpr unsigned kVariable = OM::AttCountVariable;

using fb::Att;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

using R = FEATURE_RECORD;
int* const RC = &FEATURE_RECORDClassId;
// Row numbers run from 301 to 320 without a repeat, following the class number 300. Offsets come
// from offsetof and follow a moved field on the next compile, but a changed field type needs its
// AttType changed by hand. Of the two pointer attributes only parms is flagged as owned:
// creation.cpp copies a parameter object that already has an owner before storing it there, and
// deletes the previous one.
const ClassAttributeStruct kRecord[] = {
    Att(RC, &R::typeAttId, "type", 301, offsetof(R, type), OM::AttFlagVariable, OM::AttTypeString, 0),
    Att(RC, &R::parmsAttId, "parms", 302, offsetof(R, parms), OM::AttFlagOwned, OM::AttTypePointer, 0),
    Att(RC, &R::body_eidAttId, "body_eid", 303, offsetof(R, body_eid), 0, OM::AttTypeTag, 0),
    Att(RC, &R::sew_tolAttId, "sew_tol", 304, offsetof(R, sew_tol), 0, OM::AttTypeDouble, 0),
    Att(RC, &R::subtypeAttId, "subtype", 305, offsetof(R, subtype), 0, OM::AttTypeShort, 0),
    Att(RC, &R::signAttId, "sign", 306, offsetof(R, sign), 0, OM::AttTypeShort, 0),
    Att(RC, &R::creationAttId, "creation", 307, offsetof(R, creation), 0, OM::AttTypeShort, 0),
    Att(RC, &R::versionAttId, "version", 308, offsetof(R, version), 0, OM::AttTypeInt, 0),
    Att(RC, &R::algorithmVersionAttId, "algorithm_version", 309, offsetof(R, algorithmVersion), 0,
        OM::AttTypeInt, 0),
    Att(RC, &R::timeStampAttId, "time_stamp", 310, offsetof(R, timeStamp), 0, OM::AttTypeInt, 0),
    Att(RC, &R::errorAttId, "error", 311, offsetof(R, error), 0, OM::AttTypeInt, 0),
    Att(RC, &R::suppressedAttId, "suppressed", 312, offsetof(R, suppressed), 0, OM::AttTypeInt, 0),
    // A kernel tag, so a part file carries the body and a read maps it.
    Att(RC, &R::toolBodyAttId, "tool_body", 313, offsetof(R, toolBody), 0, OM::AttTypeKernelTag, 0),
    Att(RC, &R::includedAttId, "included", 314, offsetof(R, included), 0, OM::AttTypeLogical, 0),
    Att(RC, &R::face_reference_listAttId, "face_reference_list", 315, offsetof(R, face_reference_list),
        OM::AttFlagVariable, OM::AttTypeTag, kVariable),
    Att(RC, &R::edge_reference_listAttId, "edge_reference_list", 316, offsetof(R, edge_reference_list),
        OM::AttFlagVariable, OM::AttTypeTag, kVariable),
    Att(RC, &R::rpo_transformsAttId, "rpo_transforms", 317, offsetof(R, rpo_transforms), OM::AttFlagVariable,
        OM::AttTypePointer, kVariable),
    Att(RC, &R::snapshot_referencesAttId, "snapshot_references", 318, offsetof(R, snapshot_references),
        OM::AttFlagVariable, OM::AttTypeTag, kVariable),
    Att(RC, &R::snapshot_curvesAttId, "snapshot_curves", 319, offsetof(R, snapshot_curves), OM::AttFlagVariable,
        OM::AttTypeTag, kVariable),
    // Files written before it read an empty list.
    Att(RC, &R::modified_frecsAttId, "modified_frecs", 320, offsetof(R, modified_frecs), OM::AttFlagVariable,
        OM::AttTypeTag, kVariable),
};

using H = FEATURE_HISTORY;
int* const HC = &FEATURE_HISTORYClassId;
// The records list holds tags and not owned pointers. CM_include_frec appends a record's tag, so a
// record that was created but never included is absent, and DeleteRecordNow has to take the tag
// out itself before it deletes the record.
const ClassAttributeStruct kHistory[] = {
    Att(HC, &H::partAttId, "part", 401, offsetof(H, part), 0, OM::AttTypeTag, 0),
    Att(HC, &H::recordsAttId, "records", 402, offsetof(H, records), OM::AttFlagVariable, OM::AttTypeTag, kVariable),
    Att(HC, &H::referencesAttId, "references", 403, offsetof(H, references), OM::AttFlagVariable, OM::AttTypeTag,
        kVariable),
    Att(HC, &H::nextStampAttId, "next_stamp", 404, offsetof(H, nextStamp), 0, OM::AttTypeInt, 0),
    Att(HC, &H::datumPlanesAttId, "datum_planes", 405, offsetof(H, datumPlanes), OM::AttFlagVariable,
        OM::AttTypeTag, kVariable),
    Att(HC, &H::datumAxesAttId, "datum_axes", 406, offsetof(H, datumAxes), OM::AttFlagVariable, OM::AttTypeTag,
        kVariable),
    Att(HC, &H::brefsAttId, "brefs", 407, offsetof(H, brefs), OM::AttFlagVariable, OM::AttTypeTag, kVariable),
    Att(HC, &H::currentBrefAttId, "current_bref", 408, offsetof(H, currentBref), 0, OM::AttTypeTag, 0),
};

using F = CM_reference;
int* const FC = &CM_referenceClassId;
const ClassAttributeStruct kReference[] = {
    Att(FC, &F::owner1AttId, "owner1", 501, offsetof(F, owner1), 0, OM::AttTypeTag, 0),
    Att(FC, &F::owner2AttId, "owner2", 502, offsetof(F, owner2), 0, OM::AttTypeTag, 0),
    Att(FC, &F::labelAAttId, "label_a", 503, offsetof(F, labelA), 0, OM::AttTypeInt, 0),
    Att(FC, &F::labelBAttId, "label_b", 504, offsetof(F, labelB), 0, OM::AttTypeInt, 0),
    Att(FC, &F::labelCAttId, "label_c", 505, offsetof(F, labelC), 0, OM::AttTypeInt, 0),
    Att(FC, &F::wbEidAttId, "wb_eid", 506, offsetof(F, wbEid), 0, OM::AttTypeTag, 0),
    Att(FC, &F::kvTagAttId, "kv_tag", 507, offsetof(F, kvTag), 0, OM::AttTypeInt, 0),
    Att(FC, &F::datumAttId, "datum", 508, offsetof(F, datum), 0, OM::AttTypeLogical, 0),
};

using E = EDGE_REFERENCE;
int* const EC = &EDGE_REFERENCEClassId;
// Only the attribute the subclass adds is listed; owner1 to datum come from the parent's table.
// Its number, 521, follows the class number 520 and stays clear of the parent's 501 to 508.
const ClassAttributeStruct kEdgeReference[] = {
    Att(EC, &E::pending_snapshotAttId, "pending_snapshot", 521, offsetof(E, pending_snapshot), 0, OM::AttTypeTag, 0),
};

int* const MC = &CM_matrixClassId;
// One row covers the whole array: 12 doubles in sequence from the offset of values. The count has
// to agree with the field's declared length.
const ClassAttributeStruct kMatrix[] = {
    Att(MC, &CM_matrix::valuesAttId, "values", 701, offsetof(CM_matrix, values), 0, OM::AttTypeDouble, 12),
};

using OW = FEATURE_OWNERSHIP;
int* const OC = &FEATURE_OWNERSHIPClassId;
// Both ends of the link are plain tags without the owned flag, unlike the parms pointer of a
// record.
const ClassAttributeStruct kOwnership[] = {
    Att(OC, &OW::ownedAttId, "owned", 601, offsetof(OW, owned), 0, OM::AttTypeTag, 0),
    Att(OC, &OW::ownerAttId, "owner", 602, offsetof(OW, owner), 0, OM::AttTypeTag, 0),
};

#pragma GCC diagnostic pop

}  // namespace

// Holds the registrants for as long as the classes are registered: the constructor builds them,
// the destructor releases them.
struct FeatureCoreRegistration {
  using Class = OM::PlatformClass;
  // Must equal the number of rows in the constructor's table. A row too many does not compile, but
  // a row too few leaves a zero-filled entry that is still handed to Build.
  static constexpr int kCount = 7;
  // Starts as all nulls; the destructor skips entries that are null.
  OM::ClassRegistrant* registrants[kCount] = {};

  // Gives every class the same schema names and version, so the rows need not repeat them.
  static OM::ClassRegistrant* Build(const Class& c) { return OM::BuildRegistrant(c, kSchemaNames, kSchemaVersion); }

  FeatureCoreRegistration() {
    // Parents are given by name, and CM_reference stands before the two classes derived from it.
    // Most attribute counts follow from the table size, for example 20 for kRecord, but CM_matrix
    // and FEATURE_OWNERSHIP state 1 and 2 literally and need a manual change when a row is added.
    // FACE_REFERENCE adds no attributes, hence 0 and a null table. The array is local and ends
    // with the constructor, while the attribute tables it points to are static.
    const Class classes[kCount] = {
        {"Vorn::FEATURE_RECORD", &FEATURE_RECORDClassId, 300, 0, sizeof kRecord / sizeof kRecord[0], kRecord,
         "Vorn::OM::TaggedObject", FEATURE_RECORD::Create, FEATURE_RECORD::Size},
        {"Vorn::FEATURE_HISTORY", &FEATURE_HISTORYClassId, 400, 0, sizeof kHistory / sizeof kHistory[0], kHistory,
         "Vorn::OM::TaggedObject", FEATURE_HISTORY::Create, FEATURE_HISTORY::Size},
        {"Vorn::CM_reference", &CM_referenceClassId, 500, 0, sizeof kReference / sizeof kReference[0], kReference,
         "Vorn::CM_object", CM_reference::Create, CM_reference::Size},
        {"Vorn::FACE_REFERENCE", &FACE_REFERENCEClassId, 510, 0, 0, nullptr, "Vorn::CM_reference",
         FACE_REFERENCE::Create, FACE_REFERENCE::Size},
        {"Vorn::EDGE_REFERENCE", &EDGE_REFERENCEClassId, 520, 0, sizeof kEdgeReference / sizeof kEdgeReference[0],
         kEdgeReference, "Vorn::CM_reference",
         EDGE_REFERENCE::Create, EDGE_REFERENCE::Size},
        {"Vorn::CM_matrix", &CM_matrixClassId, 700, OM::ClassFlagSubObject, 1, kMatrix, "Vorn::OM::SubObject",
         CM_matrix::Create, CM_matrix::Size},
        {"Vorn::FEATURE_OWNERSHIP", &FEATURE_OWNERSHIPClassId, 600, 0, 2, kOwnership, "Vorn::OM::TaggedObject",
         FEATURE_OWNERSHIP::Create, FEATURE_OWNERSHIP::Size},
    };
    for (int i = 0; i < kCount; ++i) registrants[i] = Build(classes[i]);
  }

  ~FeatureCoreRegistration() {
    // Runs backwards, from index 6 to 0, so the face and edge references at 3 and 4 go before
    // their parent at 2.
    for (int i = kCount - 1; i >= 0; --i)
      if (registrants[i]) OM::ClassRegistrant::Destroy(registrants[i]);
  }
};

namespace {
// Has to stay below the ids and tables: objects in one source file are initialized in the order
// they are defined, and this constructor reads the tables and passes on the addresses of the ids.
// Destruction runs in the opposite order, so the ids and tables are still there when the
// registrants are released.
FeatureCoreRegistration g_coreRegistration;
}

}  // namespace Vorn
