// Interfaces of the variable offset distance.

#include "curvefab/variable_distance.h"

namespace csf {

IUnivariateMapping::~IUnivariateMapping() = default;

}  // namespace csf
