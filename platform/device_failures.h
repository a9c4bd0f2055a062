#ifndef TARVIK_PLATFORM_DEVICE_FAILURES_H_
#define TARVIK_PLATFORM_DEVICE_FAILURES_H_

#include <set>
#include <string>
#include <string_view>

namespace platform {

// Failures of a disk itself: a volume pulled out, cut off or gone bad answers a request with
// one of these errors (EIO, ENOTCONN, ENODEV, ENOMEDIUM, ESTALE) where a missing or forbidden
// entry answers ENOENT or EACCES. A folder that could not be listed for such a reason is not an
// empty folder, and a reader that met one can tell.
//
// The calls that read entries and files (the opens and re-opens, looks, link reads, listings
// and reads of this layer) note their failures with the entry they met them on; a
// `DeviceFailureWatch` gathers those of one piece of work.

// Whether `error` (an errno value) is a failure of the disk itself.
bool isDeviceFailure(int error);

// Notes `error`, met by a request on the entry `name` of the folder open as `fd` (on the entry
// open as `fd` itself when `name` is empty), when it is a failure of the disk itself; leaves
// errno as it was.
void noteFailure(int error, int fd, std::string_view name = {});
// The same for the listing of the folder open as `fd`.
void noteListingFailure(int error, int fd);

// The failures of the disk itself met by the reads of the thread that made it, while it lives:
// a look gathers in one what its own reads met, so that what other threads (a scan) or earlier
// work met does not count for it. A watch made while another lives on the same thread gathers
// for both.
class DeviceFailureWatch {
 public:
  DeviceFailureWatch();
  ~DeviceFailureWatch();
  DeviceFailureWatch(const DeviceFailureWatch&) = delete;
  DeviceFailureWatch& operator=(const DeviceFailureWatch&) = delete;

  // Whether these reads tell of a disk that failed: they met its failures on more than one
  // entry, or on the listing of a folder (whose entries would otherwise read as gone). A
  // single file that fails every time is a fault of that file, which its reader tells itself.
  bool diskFailed() const;

 private:
  friend void noteFailure(int error, int fd, std::string_view name);
  friend void noteListingFailure(int error, int fd);
  // Notes the failure on every watch of this thread.
  static void gather(int error, int fd, std::string_view name, bool listing);

  DeviceFailureWatch* outer_;
  std::set<std::string> entries_;
  bool listingFailed_ = false;
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_DEVICE_FAILURES_H_
