#pragma once
// Quilts of the faces a collector holds.

#include "docshape/section.h"
#include "vxplus/quilt.h"

// A quilt of the collector's faces; null for a collector without faces.
// Kernel failures are raised (the quilt made so far is deleted).
Vorn::VXPlus::Quilt* CreateQuiltFromScCollector(Vorn::SC_collector* collector);
