#pragma once
// Curve entities of B-curve data: a spline entity (type 9) of the work part
// whose kernel tag is a kernel B-curve made from the data (part units
// converted with pxsfac).

#include "docutil/bcurve_entity.h"  // j0990c rewrites such an entity in place
#include "foundry/types.h"
#include "reckon/bcurve.h"

extern "C" {

// New spline entity of the data; 0 when the data makes no kernel curve or
// there is no work part. The data stays the caller's.
tag_t k09evb(const BCURVE_DATA* data);
// The same entity for the document's callers.
tag_t k0990c(const BCURVE_DATA* data);

}  // extern "C"
