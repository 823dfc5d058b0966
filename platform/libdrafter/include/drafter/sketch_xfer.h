#pragma once
// Sketch services that transfers between parts ask.

#include "foundry/om.h"

namespace Vorn {
namespace Sketch {

// Whether the transfer makes a sketch's local copy (a sketch copied with the
// objects it was made from). This library makes no such copies: always false.
bool IsXferLocalCopy(OM::OM_xfer_data_s* data);

}  // namespace Sketch
}  // namespace Vorn
