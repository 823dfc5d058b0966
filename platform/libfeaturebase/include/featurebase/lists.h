#pragma once
// Linked lists of the feature core: a tagged list object owning a chain of
// nodes, each holding an object (a plain reference) or an integer.
//
// Lists are part objects: every write is logged for undo, and a list lives
// until CM_delete_node_list deletes it with its nodes. The objects a list
// holds are not owned by it.

#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {

extern int CM_LISTClassId;
extern int CM_NODEClassId;

class CM_NODE : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::CM_NODE"; }
  static OM::AttributeId objectAttId, nextAttId, valueAttId;
  OM::Object* object;  // held object, null for an integer node
  OM::Object* next;    // owned next node
  int value;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(CM_NODE); }

 protected:
  CM_NODE(int memoryType, void* context) : SubObject(memoryType, context) {}
};

class CM_LIST : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::CM_LIST"; }
  static OM::AttributeId headAttId, countAttId;
  OM::Object* head;  // owned first node
  int count;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(CM_LIST); }

 protected:
  CM_LIST(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// Appends a node holding the object (or the integer); *list is created when null.
void CM_add_node_to_tail(Vorn::CM_LIST** list, OM_object_t* object);
void CM_add_int_node_to_tail(Vorn::CM_LIST** list, int value);

// First node (null for an empty or null list), the node after one, a node's
// object and integer.
Vorn::CM_NODE* CM_LIST_ask_list_head(Vorn::CM_LIST* list);
Vorn::CM_NODE* CM_LIST_ask_next_node(Vorn::CM_NODE* node);
OM_object_t* CM_LIST_ask_cm_node_object(Vorn::CM_NODE* node);
int CM_LIST_ask_cm_node_int(Vorn::CM_NODE* node);
// Number of nodes; 0 for a null list.
int CM_LIST_ask_count(Vorn::CM_LIST* list);

// First node whose object the match function accepts (non-zero answer).
Vorn::CM_NODE* CM_search_node_list(Vorn::CM_LIST* list, int (*match)(OM_object_t* object, void* key), void* key);

// Deletes the list with its nodes (not the objects they hold); null is ignored.
void CM_delete_node_list(Vorn::CM_LIST* list);
// Removes the first integer node equal to value (by cmp when given: 0 = equal).
void CM_delete_int_node(Vorn::CM_LIST* list, int value, int (*cmp)(int a, int b));
// Deletes a list of integer nodes.
void CM_delete_int_node_list(Vorn::CM_LIST* list);

}  // extern "C"

// --- copied list attributes -------------------------------------------------
extern "C" {
// After a transfer: the copy's list attributes (pointers to a CM_LIST) still
// name the source's lists; each is cleared so the copy shares no list.
void CM_init_copied_list_attributes(OM_object_t* object, int count, const Vorn::OM::AttributeId* attributes);
}
