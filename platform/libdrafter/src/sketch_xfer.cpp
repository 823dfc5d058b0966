// Sketch services that transfers between parts ask.

#include "drafter/sketch_xfer.h"

namespace Vorn {
namespace Sketch {

bool IsXferLocalCopy(OM::OM_xfer_data_s*) { return false; }

}  // namespace Sketch
}  // namespace Vorn
