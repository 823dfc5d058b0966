// Linked lists of pointers and tags.

#include "toolbox/ll.h"

#include <new>

namespace {

// Builds both list kinds from shared templates: the C functions below mostly just pick the element
// type and the side of insertion. Insert and LL_PTR_remove keep head, tail, both links and count
// in step, and Delete frees the elements and then the list.
template <class List, class Element, class Value>
Element* Insert(List* list, Element* anchor, Value value, bool after) {
  if (!list) return nullptr;
  Element* e = new Element{value, nullptr, nullptr};
  // A missing anchor becomes the end of the list on the asked side; it stays null only for an
  // empty list.
  if (!anchor) anchor = after ? list->tail : list->head;
  if (!anchor) {
    list->head = list->tail = e;
  } else if (after) {
    e->prev = anchor;
    e->next = anchor->next;
    // Reads anchor->next while it still names the old neighbour; without a neighbour, the new
    // element becomes the tail.
    if (anchor->next) anchor->next->prev = e;
    else list->tail = e;
    anchor->next = e;
  } else {
    e->next = anchor;
    e->prev = anchor->prev;
    if (anchor->prev) anchor->prev->next = e;
    else list->head = e;
    anchor->prev = e;
  }
  ++list->count;
  return e;
}

template <class List>
void Delete(List* list) {
  if (!list) return;
  for (auto* e = list->head; e;) {
    // Read before the delete, since e is gone afterwards.
    auto* next = e->next;
    delete e;
    e = next;
  }
  delete list;
}

}  // namespace

extern "C" {

LL_ptr_s* LL_PTR_create(void) { return new LL_ptr_s{nullptr, nullptr, 0}; }
void LL_PTR_delete(LL_ptr_s* list) { Delete(list); }
int LL_PTR_count(const LL_ptr_s* list) { return list ? list->count : 0; }
LL_ptr_element_t* LL_PTR_add_after(LL_ptr_s* list, LL_ptr_element_t* anchor, void* value) {
  return Insert(list, anchor, value, true);
}
LL_ptr_element_t* LL_PTR_add_before(LL_ptr_s* list, LL_ptr_element_t* anchor, void* value) {
  return Insert(list, anchor, value, false);
}
LL_ptr_element_t* LL_PTR_push(LL_ptr_s* list, void* value) {
  return Insert(list, static_cast<LL_ptr_element_t*>(nullptr), value, true);
}

// The element must belong to this list: its neighbours, or head and tail at the ends, are relinked
// around it before it is freed.
void LL_PTR_remove(LL_ptr_s* list, LL_ptr_element_t* element) {
  if (!list || !element) return;
  if (element->prev) element->prev->next = element->next;
  else list->head = element->next;
  if (element->next) element->next->prev = element->prev;
  else list->tail = element->prev;
  --list->count;
  delete element;
}

void* LL_PTR_ask_nth(const LL_ptr_s* list, int index) {
  if (!list || index < 0) return nullptr;
  // Counts index down to 0 from the head, so the cost grows with the index.
  for (LL_ptr_element_t* e = list->head; e; e = e->next, --index)
    if (index == 0) return e->value;
  return nullptr;
}

LL_tag_s* LL_TAG_create(void) { return new LL_tag_s{nullptr, nullptr, 0}; }
void LL_TAG_delete(LL_tag_s* list) { Delete(list); }
int LL_TAG_count(const LL_tag_s* list) { return list ? list->count : 0; }
LL_tag_element_t* LL_TAG_add_after(LL_tag_s* list, LL_tag_element_t* anchor, tag_t value) {
  return Insert(list, anchor, value, true);
}
LL_tag_element_t* LL_TAG_add_before(LL_tag_s* list, LL_tag_element_t* anchor, tag_t value) {
  return Insert(list, anchor, value, false);
}

}  // extern "C"
