#pragma once
// The sketcher's answers to the document's sketch queries (document/sketch.h):
// the sketch library hands them over when it loads; until then, and for
// any query it leaves null, the document answers "no sketch".

#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {

typedef struct SKET_document_answers_s {
  logical (*is_sketch_frec)(Vorn::FEATURE_RECORD* record);
  tag_t (*parent_sketch)(tag_t entity);
  int (*sketch_matrix)(tag_t sketch, double matrix[16]);  // 0, or 1 for no sketch
  int (*assoc_cs)(tag_t geometry, int* count, tag_t** systems);
  int (*delink)(tag_t system, tag_t* geometry, int count, logical flag);
  int (*count_members)(tag_t sketch);
  tag_t (*read_member)(tag_t sketch, int index);  // members count from 1
} SKET_document_answers_t;

// Null restores "no sketch".
void SKET_register_document_answers(const SKET_document_answers_t* answers);
const SKET_document_answers_t* SKET_ask_document_answers(void);  // null when none
}
