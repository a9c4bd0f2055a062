#include "base/standard_compare.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <memory>
#include <string_view>

namespace base {
namespace {

// The current locale; the root locale in place of the POSIX one (no locale chosen), whose
// collation is plain code-point order and would not ignore case.
icu::Locale collationLocale() {
  const icu::Locale current = icu::Locale::getDefault();
  if (std::string_view(current.getName()) == "en_US_POSIX") return icu::Locale::getRoot();
  return current;
}

// Secondary strength keeps accents and ignores case. Null when ICU has no collator, in which
// case texts compare by their bytes.
std::unique_ptr<icu::Collator> makeStandardCollator() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(collationLocale(), status));
  if (U_FAILURE(status) || !collator) return nullptr;
  collator->setStrength(icu::Collator::SECONDARY);
  collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
  if (U_FAILURE(status)) return nullptr;
  return collator;
}

const icu::Collator* standardCollator() {
  static const std::unique_ptr<icu::Collator> collator = makeStandardCollator();
  return collator.get();
}

}  // namespace

std::weak_ordering localizedStandardCompare(std::string_view a, std::string_view b) {
  const icu::Collator* collator = standardCollator();
  if (collator == nullptr) return a <=> b;
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result = collator->compareUTF8(
      icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
      icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
  if (U_FAILURE(status)) return a <=> b;
  if (result == UCOL_LESS) return std::weak_ordering::less;
  if (result == UCOL_GREATER) return std::weak_ordering::greater;
  return std::weak_ordering::equivalent;
}

}  // namespace base
