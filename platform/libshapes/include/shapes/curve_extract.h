#pragma once
// Smart copies of curves: an extracted curve follows the line, arc or edge
// it copies; a line along a datum axis follows the axis's end points.

#include "foundry/om.h"

namespace Vorn {
namespace WireFrame {

extern int CurveExtractParmsClassId, LineDatumAxisParmsClassId;

class CurveExtractParms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::WireFrame::CurveExtractParms"; }
  static OM::AttributeId curveAttId, toleranceAttId;
  tag_t curve;  // the extracted object
  double tolerance;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(CurveExtractParms); }

 protected:
  CurveExtractParms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

class LineDatumAxisParms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::WireFrame::LineDatumAxisParms"; }
  static OM::AttributeId daxisAttId;
  tag_t daxis;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(LineDatumAxisParms); }

 protected:
  LineDatumAxisParms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace WireFrame
}  // namespace Vorn

extern "C" {

// Smart extracted copy of a line, an arc or a straight or circular edge (a
// line or an arc entity) in the part of owner (0: the work part). The three
// reserved arguments are 0, -1 and 0. Returns its tag, 0 when the object
// gives no such curve.
tag_t CURVE_create_extract(tag_t owner, int update_option, tag_t object, int reserved1, int reserved2, int reserved3,
                           double tolerance);
// Smart line between the end points of a datum axis; 0 for a tag that is no datum axis.
tag_t LINE_create_daxis(tag_t owner, int update_option, tag_t daxis);

}  // extern "C"
