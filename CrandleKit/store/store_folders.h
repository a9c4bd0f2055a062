#ifndef TARVIK_CRANDLEKIT_STORE_STORE_FOLDERS_H_
#define TARVIK_CRANDLEKIT_STORE_STORE_FOLDERS_H_

#include <string_view>

namespace crandle {

// Where the family's apps keep their stores.
struct StoreFolders {
  // The family's application-group identifier: the maker's signing team, ".", and the family's
  // reverse-domain name. Its first "."-separated component is read as the family's team.
  static constexpr std::string_view vaskelGroup = "ZW8KD1RXQ5.com.velquarin.crandle";
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_STORE_STORE_FOLDERS_H_
