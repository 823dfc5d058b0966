// The session's bodies written to a file for inspection.

#include <BinTools.hxx>
#include <TopoDS_Compound.hxx>

#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "kernel.h"
#include "vxengine/vx_session_transmit.h"

using namespace vx;

// Collects the shapes of the session's bodies in one compound, serialises it in memory with
// BinTools and writes the bytes to a newly created file, so a path that already exists is an
// error.
extern "C" int VX_SESSION_transmit(const char* file, const VX_SESSION_transmit_o_s* options) {
  VX_READ({
    if (!file || !*file) fail(VX_ERROR_bad_value);
    if (options && options->o_t_version < 1) fail(VX_ERROR_bad_value);
    TopoDS_Compound all;
    BRep_Builder builder;
    builder.MakeCompound(all);
    for_each_entity([&](int, const Record& r) {
      if (r.kind == Kind::Body && !r.shape.IsNull()) builder.Add(all, r.shape);
    });
    std::ostringstream bytes;
    BinTools::Write(all, bytes);
    const std::string data = bytes.str();
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) fail(VX_ERROR_general_failure);
    size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
      // A short write only moves the position on, and the loop resumes from there; zero or an
      // error stops it, and the size comparison after the close then fails the call.
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    const bool closed = ::close(fd) == 0;
    if (done != data.size() || !closed) {
      ::unlink(file);
      fail(VX_ERROR_general_failure);
    }
  });
}
