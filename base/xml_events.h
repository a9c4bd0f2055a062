#ifndef TARVIK_BASE_XML_EVENTS_H_
#define TARVIK_BASE_XML_EVENTS_H_

// An event-driven XML reader over expat, for XML from outside: one streaming pass, no document
// tree. Names arrive as written, prefix included (namespace processing is off). The content of
// CDATA sections is dropped. A document that declares an entity is refused, parameter entities
// are never parsed and no external entity is ever loaded; the predefined entities and
// character references are read as the text they stand for.

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.h"

namespace base {

// The attributes of one start tag, as expat hands them over: name, value, name, value, ...,
// then a null pointer. Only valid during the start event.
class XmlAttributes {
 public:
  explicit XmlAttributes(const char** pairs) : pairs_(pairs) {}
  // The value of the attribute named exactly `name`, or nothing.
  std::optional<std::string_view> find(std::string_view name) const;
  // Every attribute as a name and its value, in document order.
  std::vector<std::pair<std::string_view, std::string_view>> all() const;

 private:
  const char** pairs_;
};

class XmlEvents {
 public:
  virtual ~XmlEvents() = default;
  virtual void start(std::string_view name, const XmlAttributes& attributes) = 0;
  // Character data outside CDATA sections; one run of text may come in several pieces.
  virtual void text(std::string_view piece) = 0;
  virtual void end(std::string_view name) = 0;
};

struct XmlReading {
  // Refuse a document that has a document type declaration at all, internal subset or not.
  bool refuseDocumentType = false;
};

// Sends the events of `document` to `events`; true when the document is well-formed XML
// (and declares no entity, nor a document type when `reading` refuses one). Events already
// sent before a failure are not taken back.
bool readXmlEvents(const Bytes& document, XmlEvents& events, XmlReading reading = {});

}  // namespace base

#endif  // TARVIK_BASE_XML_EVENTS_H_
