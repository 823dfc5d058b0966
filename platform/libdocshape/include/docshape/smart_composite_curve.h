#pragma once
// Smart composite curves: a curve entity that follows the one loop of a
// section, its members joined end to end. The section's collections and the
// curve's are the "SectionCollection" and "CurveCollection" automation
// classes.

#include "docshape/section.h"
#include "foundry/om.h"

namespace Vorn {
namespace WireFrame {

extern int SmartCompositeCurveParmsClassId;

class SmartCompositeCurveParms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::WireFrame::SmartCompositeCurveParms"; }
  static OM::AttributeId sectionAttId, toleranceAttId;
  tag_t section;     // the SC_section followed
  double tolerance;  // joining distance, part units

  SC_section* GetSection() const;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(SmartCompositeCurveParms); }

 protected:
  SmartCompositeCurveParms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace WireFrame
}  // namespace Vorn

enum DOCSHAPE_composite_error_e {
  DOCSHAPE_ERR_no_loop = 1706005,        // the section has no loop to follow
  DOCSHAPE_ERR_several_loops = 1706006,  // the section has more than one loop
};
