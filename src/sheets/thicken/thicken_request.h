#pragma once
// Helpers of the request entry points shared with the feature methods.

#include "sheets/thicken/thicken_internal.h"

namespace thicken {

// Whether a request text ends within its field.
bool TextFits(const char* text);
// The status of a construct or trial for a modelling code (-1 for none).
int StatusOfCode(int code, bool problems);
// The kernel body of a sheet body entity, else 0.
int SheetOfEntity(tag_t entity);

}  // namespace thicken

extern "C" {
tag_t THICKEN_SHEET__convert_body_to_collector(tag_t body, Vorn::FEATURE_RECORD* record);
}
