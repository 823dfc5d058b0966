// The imported entity of a collector: none is kept here.

#include "docshape/section.h"

extern "C" void SC_collector_get_imp_entity(Vorn::SC_collector*, void*, tag_t* entity) {
  if (entity) *entity = 0;
}
