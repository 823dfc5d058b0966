#pragma once
// What each transform parameter class reports: its parent references, its
// navigator folders and its driving expressions.

#include "foundry/om.h"

namespace Vorn {
class EXP_expression;
class TRANSFORM;
namespace Datums {

// The object as a transform; null for a null or stale pointer and for any
// other class.
Vorn::TRANSFORM* TransformOf(OM_object_t* object);

// A navigator folder: name, icon and the reference attributes it shows. A
// folder of several references is shown only when all of them are set.
struct TransformFolder {
  const char* name;
  const char* icon;
  const char* refs[3];
};

struct TransformMethodClass {
  const int* classId;
  const char* parents[3];    // reported parents, in order
  bool edgeParentsOnly;      // a parent counts only as an edge reference
  TransformFolder folders[2];
};

// A positioning dimension class (exact class, not a subclass): horizontal,
// vertical, parallel and perpendicular distance, parallel and angle edge.
bool IsDimensionClass(int classId);
// The dimension classes whose sense follows the side picked on their target:
// horizontal, vertical and perpendicular distance, parallel edge.
bool HasPickedSense(int classId);

// Entry of a per-method class by exact class; null when the class has none.
const TransformMethodClass* MethodClassOf(int classId);

// A driving expression: a pointer attribute, element index or -1 for a scalar.
struct ExpressionSlot {
  const char* attribute;
  int index;
};
struct ExpressionSlots {
  int count;
  ExpressionSlot slot[7];
};
// Expressions of a parameter class; null for a class without expressions.
const ExpressionSlots* ExpressionSlotsOf(int classId);
Vorn::EXP_expression* AskExpression(OM_object_t* parms, const ExpressionSlot& slot);
// Logged write of the expression pointer.
void SetExpression(OM_object_t* parms, const ExpressionSlot& slot, Vorn::EXP_expression* exp);

// Object named by a reference attribute (a pointer, or the object of a tag).
OM_object_t* ReferencedObject(OM_object_t* object, const char* attribute);

// Folders of the parameter object's class under the navigator node.
void ShowTransformFolders(OM_object_t* parms, Vorn::OM::Object* navigator);

// The transform's navigator substructure; nothing when the object is no
// transform (see TransformOf).
void ShowTransformNavigator(OM_object_t* transform, Vorn::OM::Object* navigator);

}  // namespace Datums
}  // namespace Vorn
