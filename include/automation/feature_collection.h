#pragma once
// The part's feature collection as automation programs see it: the datum
// builders made by their creator methods, journaled so that a replay makes
// a builder again for the later calls on it. Fetched by the journal class
// name "Features.FeatureCollection" (journaled or not); the object is the
// part. A feature record of 0 makes a new builder, else one editing it.

#include "foundry/types.h"
#include "scribe/jam.h"

namespace Vorn::JAM {

class Features_FeatureCollection_Interface : public IJAInterface {
 public:
  virtual int CreateDatumPlaneBuilder(tag_t part, tag_t feature, tag_t* builder) = 0;
  virtual int CreateDatumAxisBuilder(tag_t part, tag_t feature, tag_t* builder) = 0;
};

}  // namespace Vorn::JAM
