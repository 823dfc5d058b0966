#pragma once
// Shared pieces of the developable-sheet module: raising its failures and
// the guard of its entry points.

#include <vector>

#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "sheets/developable/fit_dev.h"

// Raises the module's failure with its text.
#define FIT_DEV_RAISE(text) ERROR_raise(__FILE__, __LINE__, FIT_DEV_ERR, "%s", text)

namespace fit_dev {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadToDeg = 57.29577951308235;
constexpr double kDegToRad = 0.01745329251994328;

// Runs an entry point's body and answers its code, or 1 when anything was
// raised inside: every raised error (internal ones, foreign exceptions as
// severe errors) gets this site, is reported and ends here.
template <class Body>
int guarded(const char* source, int line, Body&& body) {
  int code = 1;
  const Vorn::Error::CatchPolicy everything{Vorn::Error::passes_nothing};
  Vorn::Error::firewall(source, line, [&] { code = Vorn::Error::kit_detail::run_body(body); }, everything);
  return code;
}

// A sheet faceted at the normal resolution in the work part; raises when
// the faceting fails.
tag_t facet_sheet(tag_t sheet);

// The facet data of one faceting, released (the facet body handed to the
// update for deletion, the arrays freed) at scope exit.
struct FacetData {
  tag_t body = 0;
  int n = 0;
  Vorn::Math::Point3* centroids = nullptr;
  Vorn::Math::Vector3* normals = nullptr;
  double* weights = nullptr;
  FacetData() = default;
  FacetData(const FacetData&) = delete;
  FacetData& operator=(const FacetData&) = delete;
  ~FacetData() { release(); }
  void release();
};

// The faces of an edge and the edges of a face as the kernel lists them;
// raise when the kernel fails.
std::vector<int> faces_of_edge(int edge);
std::vector<int> edges_of_face(int face);

}  // namespace fit_dev

#define FIT_DEV_GUARDED(...) ::fit_dev::guarded(__FILE__, __LINE__, [&]() __VA_ARGS__)
