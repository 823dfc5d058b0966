// Modelling codes of offset and thicken statuses.

#include "docshape/offset_codes.h"

extern "C" {

int OFFSET_convert_error_code(int status, int) {
  switch (status) {
    case 21453:  // failed
    case 21454:  // a curve of the offset could not be made
    case 21456:  // a face could not be offset
    case 21458:  // a side face could not be made
    case 21461:  // faces of the result meet
    case 21462:  // edges remain open
      return 670441;
    default: return 0;
  }
}

}  // extern "C"
