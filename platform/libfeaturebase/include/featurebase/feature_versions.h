#pragma once
// The algorithm version a feature computes at, and whether the core runs a
// local update.

#include "featurebase/types.h"
#include "foundry/types.h"

extern "C" {

// Makes the record's algorithm version the running one (no scope: the update
// driver resets it afterwards). A record's version is a word: words of 10000
// and above and records that never got one (0) run at the current version,
// 8000; the words of older features run at their own value, at most 8000. A
// null record runs at the current one.
void FEATURE_init_algorithm_version(Vorn::FEATURE_RECORD* record);
// The running algorithm version a record's word stands for.
int FEATURE_algorithm_version_of_word(int word);

// The core runs a local update (a dialog re-evaluating one feature while it is
// edited): false unless the test setter turned it on.
logical CM_is_local_update_set(void);
void CM_TEST_set_local_update(logical on);

}  // extern "C"
