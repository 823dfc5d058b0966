#pragma once
// Doubly linked lists of pointers and of tags. A list owns its elements, not
// the values they hold; a 0 value can be stored. Without an anchor, add_after
// appends at the tail and add_before inserts at the head.

#include "foundry/types.h"

extern "C" {

typedef struct LL_ptr_element_s {
  void* value;
  struct LL_ptr_element_s* next;
  struct LL_ptr_element_s* prev;
} LL_ptr_element_t;

typedef struct LL_ptr_s {
  LL_ptr_element_t* head;
  LL_ptr_element_t* tail;
  int count;
} LL_ptr_s;

typedef struct LL_tag_element_s {
  tag_t value;
  struct LL_tag_element_s* next;
  struct LL_tag_element_s* prev;
} LL_tag_element_t;

typedef struct LL_tag_s {
  LL_tag_element_t* head;
  LL_tag_element_t* tail;
  int count;
} LL_tag_s;

LL_ptr_s* LL_PTR_create(void);
void LL_PTR_delete(LL_ptr_s* list);  // null is ignored; the values are not freed
int LL_PTR_count(const LL_ptr_s* list);
LL_ptr_element_t* LL_PTR_add_after(LL_ptr_s* list, LL_ptr_element_t* anchor, void* value);
LL_ptr_element_t* LL_PTR_add_before(LL_ptr_s* list, LL_ptr_element_t* anchor, void* value);
LL_ptr_element_t* LL_PTR_push(LL_ptr_s* list, void* value);  // at the tail
void LL_PTR_remove(LL_ptr_s* list, LL_ptr_element_t* element);
void* LL_PTR_ask_nth(const LL_ptr_s* list, int index);  // null outside 0..count-1

LL_tag_s* LL_TAG_create(void);
void LL_TAG_delete(LL_tag_s* list);
int LL_TAG_count(const LL_tag_s* list);
LL_tag_element_t* LL_TAG_add_after(LL_tag_s* list, LL_tag_element_t* anchor, tag_t value);
LL_tag_element_t* LL_TAG_add_before(LL_tag_s* list, LL_tag_element_t* anchor, tag_t value);

}  // extern "C"
