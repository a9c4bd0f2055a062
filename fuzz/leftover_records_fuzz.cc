// Feeds arbitrary bytes to the decoders of the leftover finder's stored records (`Reason`,
// `Match`, `Findings`) and to the reader of way-in links. A record that decodes must come back
// unchanged from its encoding, and every link that is accepted must come back from the link
// built of what it names.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "RimvaleCore/leftovers/match.h"
#include "RimvaleCore/leftovers/reason.h"
#include "RimvaleCore/removal/way_in.h"
#include "base/json.h"

namespace {

template <class T>
void decodeAndRecode(const base::Json& json) {
  std::optional<T> decoded;
  try {
    decoded = base::fromJson<T>(json);
  } catch (const base::DecodeError&) {
    return;
  }
  if (!(base::fromJson<T>(base::toJson(*decoded)) == *decoded)) std::abort();
}

void checkLink(std::string_view text) {
  const auto way = rimvale::WayIn::parse(text);
  if (!way) return;
  const auto again = rimvale::WayIn::parse(rimvale::WayIn::url(*way));
  if (!again || !(*again == *way)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkLink(text);
  if (const auto json = base::parseJson(text)) {
    decodeAndRecode<rimvale::Reason>(*json);
    decodeAndRecode<rimvale::Match>(*json);
    decodeAndRecode<rimvale::Findings>(*json);
  }
  return 0;
}
