#pragma once
// The holder of a class's optional attribute values: one cell per attribute
// that has a value, each cell pointing to a storage object with the value's
// member bytes.

#include <cstdint>

#include "foundry/om.h"

namespace Vorn {
namespace OM {

class OptHolder final : public OptAttValue {
 public:
  OptHolder(int memoryType, void* context) : OptAttValue(memoryType, context) {}
  VariableObject* cells = nullptr;  // elements are OptCell
};

struct OptCell {
  int32_t attId;
  int32_t reserved;
  VariableObject* value;  // storage of the attribute's member bytes
};

}  // namespace OM
}  // namespace Vorn
