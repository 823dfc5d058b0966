#pragma once
// The record of the automation class "DatumConstraint": one constraint as a
// program reads and edits it between a datum builder's GetConstraints (or
// CreateConstraint) and SetConstraints. Allocated from the persistent pool
// and freed by its Dispose.

#include "automation/DatumConstraint_Interface.h"

constexpr int JA_DATUM_CONSTRAINT_TEXT_BYTES = 136;

struct JA_DATUM_CONSTRAINT_s {
  int constraint_type;    // the builder's constraint type plus 1: 0 undefined
  tag_t geometry;
  int arc_length_type;    // 0 distance, 1 percent
  tag_t arc_length;       // the value's expression, or 0
  char arc_length_text[JA_DATUM_CONSTRAINT_TEXT_BYTES];
  int alternate_solution;
};

// A new record of the default values ("0.0" as its text).
JA_DATUM_CONSTRAINT_s* ja_datum_constraint_new();
