#pragma once
// Redefinition checks of feature records: the time-stamp check of an update
// (declared with the other feature queries).
#include "docshape/modl.h"
