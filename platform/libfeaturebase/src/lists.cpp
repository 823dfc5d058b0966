// Linked lists of the feature core.

#include <cstddef>
#include <new>

#include "featurebase/lists.h"
#include "foundry/registration_kit.h"

#include "internal.h"

namespace Vorn {

// The attribute tables and the class descriptors take the address of this id, while Append reads
// its value to create objects. ThisClassId is a reference to the same variable, so both names show
// one value.
int CM_LISTClassId = 0;
int CM_NODEClassId = 0;
int& CM_LIST::ThisClassId = CM_LISTClassId;
int& CM_NODE::ThisClassId = CM_NODEClassId;
OM::AttributeId CM_NODE::objectAttId, CM_NODE::nextAttId, CM_NODE::valueAttId;
OM::AttributeId CM_LIST::headAttId, CM_LIST::countAttId;

OM::Object* CM_NODE::Create(void* memory, int type, void* context) {
  // Null memory gives nullptr instead of constructing at address zero. The global placement form
  // builds the node in the storage passed in and allocates nothing itself.
  return memory ? ::new (memory) CM_NODE(type, context) : nullptr;
}
OM::Object* CM_LIST::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) CM_LIST(type, context) : nullptr;
}

namespace {

using fb::kSchemaNames;
using fb::kSchemaVersion;
using fb::Att;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Each row ties an attribute id, its name and its number to a byte offset in CM_NODE. next carries
// the owned flag and object does not: a node owns the chain after it but only points at its
// object. The class descriptor repeats the row count, 3 here, so both change together.
const OM::ClassAttributeStruct kNode[] = {
    Att(&CM_NODEClassId, &CM_NODE::objectAttId, "object", 1101, offsetof(CM_NODE, object), 0, OM::AttTypePointer, 0),
    Att(&CM_NODEClassId, &CM_NODE::nextAttId, "next", 1102, offsetof(CM_NODE, next), OM::AttFlagOwned,
        OM::AttTypePointer, 0),
    Att(&CM_NODEClassId, &CM_NODE::valueAttId, "value", 1103, offsetof(CM_NODE, value), 0, OM::AttTypeInt, 0),
};
// head is owned, so the list holds its nodes through the first one and each node holds the next.
const OM::ClassAttributeStruct kList[] = {
    Att(&CM_LISTClassId, &CM_LIST::headAttId, "head", 1001, offsetof(CM_LIST, head), OM::AttFlagOwned,
        OM::AttTypePointer, 0),
    Att(&CM_LISTClassId, &CM_LIST::countAttId, "count", 1002, offsetof(CM_LIST, count), 0, OM::AttTypeInt, 0),
};
#pragma GCC diagnostic pop

struct ListRegistration {
  OM::ClassRegistrant* registrants[2] = {};
  ListRegistration() {
    const OM::PlatformClass classes[2] = {
        {"Vorn::CM_LIST", &CM_LISTClassId, 1000, 0, 2, kList, "Vorn::OM::TaggedObject", CM_LIST::Create,
         CM_LIST::Size},
        {"Vorn::CM_NODE", &CM_NODEClassId, 1100, OM::ClassFlagSubObject, 3, kNode, "Vorn::OM::SubObject",
         CM_NODE::Create, CM_NODE::Size},
    };
    for (int i = 0; i < 2; ++i) registrants[i] = OM::BuildRegistrant(classes[i], kSchemaNames, kSchemaVersion);
  }
  ~ListRegistration() {
    // Registrants go in the reverse of the order they were built, and a slot left null is skipped.
    for (int i = 1; i >= 0; --i)
      if (registrants[i]) OM::ClassRegistrant::Destroy(registrants[i]);
  }
};
// Keep this object below the class ids, attribute ids and tables. Dynamic initialisation within a
// file follows definition order, and the constructor uses all of them.
ListRegistration g_listRegistration;

// Walks the whole chain, so each append costs time in proportion to the list's length. Null means
// an empty list.
CM_NODE* Tail(CM_LIST* list) {
  auto* node = static_cast<CM_NODE*>(list->head);
  while (node && node->next) node = static_cast<CM_NODE*>(node->next);
  return node;
}

// Reads go straight to the fields, but every change goes through the OM_set calls with the
// attribute ids. The list is created on first use and handed back through the caller's pointer.
void Append(CM_LIST** list, OM_object_t* object, int value) {
  if (list == nullptr) return;
  if (*list == nullptr) *list = static_cast<CM_LIST*>(OM_create_object(CM_LISTClassId));
  OM_object_t* node = OM_create_object(CM_NODEClassId);
  OM_set_pointer(node, CM_NODE::objectAttId, object);
  OM_set_int(node, CM_NODE::valueAttId, value);
  // With no tail the list is empty and the new node becomes the head; otherwise it is hooked
  // behind the last node.
  if (CM_NODE* tail = Tail(*list)) OM_set_pointer(tail, CM_NODE::nextAttId, node);
  else OM_set_pointer(*list, CM_LIST::headAttId, node);
  OM_set_int(*list, CM_LIST::countAttId, (*list)->count + 1);
}

}  // namespace
}  // namespace Vorn

using Vorn::CM_LIST;
using Vorn::CM_NODE;

extern "C" {

void CM_add_node_to_tail(CM_LIST** list, OM_object_t* object) { Vorn::Append(list, object, 0); }
void CM_add_int_node_to_tail(CM_LIST** list, int value) { Vorn::Append(list, nullptr, value); }

CM_NODE* CM_LIST_ask_list_head(CM_LIST* list) { return list ? static_cast<CM_NODE*>(list->head) : nullptr; }
CM_NODE* CM_LIST_ask_next_node(CM_NODE* node) { return node ? static_cast<CM_NODE*>(node->next) : nullptr; }
OM_object_t* CM_LIST_ask_cm_node_object(CM_NODE* node) { return node ? node->object : nullptr; }
int CM_LIST_ask_cm_node_int(CM_NODE* node) { return node ? node->value : 0; }
int CM_LIST_ask_count(CM_LIST* list) { return list ? list->count : 0; }

// A nonzero result from match selects the node, and the first one wins. A null list needs no check
// because its head is asked as null.
CM_NODE* CM_search_node_list(CM_LIST* list, int (*match)(OM_object_t*, void*), void* key) {
  if (match == nullptr) return nullptr;
  for (CM_NODE* node = CM_LIST_ask_list_head(list); node; node = CM_LIST_ask_next_node(node))
    if (match(node->object, key)) return node;
  return nullptr;
}

void CM_delete_node_list(CM_LIST* list) {
  if (list && OM_valid_pointer(list)) OM_delete_object(list);
}

// Removes at most one node, the first match. Here cmp follows the opposite convention to match
// above: 0 means equal, and a null cmp falls back to plain equality. With values 5, 7, 7 and value
// 7, previous is the 5, which is linked to the second 7, and the count drops from 3 to 2.
void CM_delete_int_node(CM_LIST* list, int value, int (*cmp)(int, int)) {
  if (list == nullptr) return;
  CM_NODE* previous = nullptr;
  for (CM_NODE* node = CM_LIST_ask_list_head(list); node; previous = node, node = CM_LIST_ask_next_node(node)) {
    // A node that holds an object is passed over even if its value matches.
    if (node->object != nullptr || (cmp ? cmp(node->value, value) != 0 : node->value != value)) continue;
    // Unhook the rest of the chain first, so deleting the node keeps it.
    OM_object_t* rest = node->next;
    if (rest) OM_set_pointer(node, CM_NODE::nextAttId, nullptr);
    if (previous) OM_set_pointer(previous, CM_NODE::nextAttId, rest);
    else OM_set_pointer(list, CM_LIST::headAttId, rest);
    OM_delete_object(node);
    OM_set_int(list, CM_LIST::countAttId, list->count - 1);
    return;
  }
}

void CM_delete_int_node_list(CM_LIST* list) { CM_delete_node_list(list); }

}  // extern "C"
