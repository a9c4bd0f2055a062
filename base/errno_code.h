#ifndef TARVIK_BASE_ERRNO_CODE_H_
#define TARVIK_BASE_ERRNO_CODE_H_

// The result of a step that can fail with an errno value: 0 on success, else the errno. The
// compiler refuses a call whose result is dropped; where a failure changes nothing (a best-effort
// clean-up), the caller says so with ignore() and a comment why.
//
//   if (const int error = platform::moveWithoutReplacing(from, to); error != 0) return error;
//   platform::setModeOf(fd, 0400).ignore();  // the file is held either way
//
// It converts to and from the int it carries, so it reads as the errno it is.

namespace base {

class [[nodiscard]] ErrnoCode {
 public:
  constexpr ErrnoCode(int value) : value_(value) {}  // NOLINT(google-explicit-constructor)
  constexpr operator int() const { return value_; }  // NOLINT(google-explicit-constructor)

  constexpr bool ok() const { return value_ == 0; }
  // Drops the result on purpose.
  constexpr void ignore() const {}

 private:
  int value_;
};

}  // namespace base

#endif  // TARVIK_BASE_ERRNO_CODE_H_
