#pragma once
// Entity helpers shared by the entity, entity-service and smart-object sources.

#include <vector>

#include "document/es.h"
#include "document/rm.h"

namespace Vorn {
namespace Doc {

constexpr int kAlive = 0x1;
constexpr int kAsleep = 0x2;
constexpr int kCondemned = 0x4;
constexpr int kDumb = 0x8;
constexpr int kOutOfDate = 0x10;
constexpr int kPromoted = 0x20;
constexpr int kTransient = 0x40;

RM_entity* Entity(tag_t tag);
RM_displayable_entity* Displayable(tag_t tag);
// New displayable entity in the part (0: the work part) with its data.
int NewEntity(tag_t part, int type, int subtype, const double* data, int count, tag_t* out);
// The same for an object of a subclass of RM_entity; RM_ERR_bad_type for another class.
int NewEntityOfClass(int classId, tag_t part, int type, int subtype, const double* data, int count, tag_t* out);
void WriteData(RM_entity* e, const double* data, int count);
std::vector<double> ReadData(const RM_entity* e);
// The entity's numbers where they are kept (null when none), valid until
// they change; their count in count.
const double* DataView(const RM_entity* e, int* count);
void SetState(tag_t tag, int bit, bool on);
bool HasState(tag_t tag, int bit);
void NotifyModified(tag_t entity, RM_entity_modification_t kind);
// Matrix rows of an arc or matrix entity (es_curves.cpp).
int CurveMatrixValues(tag_t entity, double matrix[9]);

}  // namespace Doc
}  // namespace Vorn
