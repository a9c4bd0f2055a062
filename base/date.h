#ifndef TARVIK_BASE_DATE_H_
#define TARVIK_BASE_DATE_H_

#include <compare>
#include <functional>

namespace base {

// A point in time: seconds since the reference date 2001-01-01 00:00:00 UTC, with fraction.
// This is the form every stored record uses for its dates.
class Date {
 public:
  // Seconds between the Unix epoch (1970-01-01) and the reference date.
  static constexpr double kUnixToReference = 978307200.0;

  constexpr Date() = default;
  constexpr explicit Date(double secondsSinceReference) : seconds_(secondsSinceReference) {}

  static constexpr Date fromUnix(double unixSeconds) {
    return Date(unixSeconds - kUnixToReference);
  }
  // The earliest and latest dates the platform names (years 0001 and 4001).
  static constexpr Date distantPast() { return Date(-63114076800.0); }
  static constexpr Date distantFuture() { return Date(63113904000.0); }

  constexpr double secondsSinceReference() const { return seconds_; }
  constexpr double unixSeconds() const { return seconds_ + kUnixToReference; }

  constexpr Date addingSeconds(double seconds) const { return Date(seconds_ + seconds); }
  constexpr double secondsSince(Date earlier) const { return seconds_ - earlier.seconds_; }

  constexpr auto operator<=>(const Date&) const = default;

 private:
  double seconds_ = 0;
};

}  // namespace base

template <>
struct std::hash<base::Date> {
  std::size_t operator()(base::Date date) const {
    return std::hash<double>()(date.secondsSinceReference());
  }
};

#endif  // TARVIK_BASE_DATE_H_
