#pragma once
// The orientation builder a dialog hands out beside its own builder: a
// transient builder of the part, with no settings of its own here.

#include "featurebase/builders.h"
#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn::ModlUtilsJA {

extern int QuickAimBuilderClassId;

class QuickAimBuilder : public JAX_BASE_BUILDER {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::ModlUtilsJA::QuickAimBuilder"; }

  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void*);

 protected:
  QuickAimBuilder(int memoryType, void* context) : JAX_BASE_BUILDER(memoryType, context) {}
};

class QuickAimBuilderFactory {
 public:
  // A builder tied to the part (null: none); its owner deletes it.
  static QuickAimBuilder* Create(PART_part* part);
};

}  // namespace Vorn::ModlUtilsJA
