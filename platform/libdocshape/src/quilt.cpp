// Quilts of the faces a collector holds.

#include "docshape/quilt.h"

#include "foundry/holders.h"

Vorn::VXPlus::Quilt* CreateQuiltFromScCollector(Vorn::SC_collector* collector) {
  int n = 0;
  Vorn::PoolArray<int> faces;
  SC_collector_ask_faces(collector, &n, faces.out());
  if (n == 0) return nullptr;
  return Vorn::VXPlus::QuiltFactory::CreateFromFaces(n, faces.get());
}
