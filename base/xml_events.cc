/*
 * Runs expat over a document in memory and forwards element starts, element ends and text to an
 * XmlEvents object. The callbacks share one Reading, passed as expat's user data, which holds the
 * parser, the receiver and the flag that mutes text inside CDATA sections. A callback that refuses
 * the document stops the parser; XML_Parse then reports an error and readXmlEvents returns false.
 */
#include "base/xml_events.h"

#include <expat.h>

#include <algorithm>
#include <memory>

namespace base {
namespace {

// Largest piece handed to expat at once (its length is an int).
constexpr std::size_t kPieceBytes = std::size_t{1} << 30;

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// Expat keeps only the address of this object, so it has to stay in place until the last XML_Parse
// call returns.
struct Reading {
  XML_Parser parser;
  XmlEvents& events;
  bool inCdata = false;
};

Reading& readingOf(void* data) { return *static_cast<Reading*>(data); }

void onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  readingOf(data).events.start(name, XmlAttributes(attributes));
}

void onEnd(void* data, const XML_Char* name) { readingOf(data).events.end(name); }

// Expat does not end `text` with a null character; only `length` tells where it stops.
void onText(void* data, const XML_Char* text, int length) {
  Reading& reading = readingOf(data);
  if (!reading.inCdata)
    reading.events.text(std::string_view(text, static_cast<std::size_t>(length)));
}

void onCdataStart(void* data) { readingOf(data).inCdata = true; }
void onCdataEnd(void* data) { readingOf(data).inCdata = false; }

// Any entity declaration ends the reading: no document this reader serves needs one, and
// refusing them rules out entity expansion attacks.
void onEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                         const XML_Char*, const XML_Char*, const XML_Char*) {
  // XML_FALSE makes the stop final instead of a pause that could be resumed, so the running
  // XML_Parse call fails.
  XML_StopParser(readingOf(data).parser, XML_FALSE);
}

void onDocumentType(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  XML_StopParser(readingOf(data).parser, XML_FALSE);
}

}  // namespace

std::vector<std::pair<std::string_view, std::string_view>> XmlAttributes::all() const {
  std::vector<std::pair<std::string_view, std::string_view>> pairs;
  // Steps of two land on names, so the closing null is met in a name's place: {"a", "1", null}
  // gives one pair.
  for (const char** pair = pairs_; pair != nullptr && *pair != nullptr; pair += 2)
    pairs.emplace_back(pair[0], pair[1]);
  return pairs;
}

std::optional<std::string_view> XmlAttributes::find(std::string_view name) const {
  for (const char** pair = pairs_; pair != nullptr && *pair != nullptr; pair += 2)
    if (name == pair[0]) return std::string_view(pair[1]);
  return std::nullopt;
}

bool readXmlEvents(const Bytes& document, XmlEvents& events, XmlReading options) {
  // The null encoding leaves expat to detect it from the document itself. The unique_ptr frees the
  // parser on every return below.
  const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
  if (!parser) return false;
  Reading reading{.parser = parser.get(), .events = events};
  XML_SetUserData(parser.get(), &reading);
  XML_SetElementHandler(parser.get(), onStart, onEnd);
  XML_SetCharacterDataHandler(parser.get(), onText);
  XML_SetCdataSectionHandler(parser.get(), onCdataStart, onCdataEnd);
  XML_SetEntityDeclHandler(parser.get(), onEntityDeclaration);
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  if (options.refuseDocumentType) XML_SetStartDoctypeDeclHandler(parser.get(), onDocumentType);
  std::size_t at = 0;
  // The body runs once even for an empty document, so that expat gets a final call and can report
  // the missing root element.
  do {
    const std::size_t length = std::min(kPieceBytes, document.size() - at);
    // Only the final piece may tell expat that the input is over, which is when elements still
    // open become an error. A document of 2^30 + 5 bytes goes in two pieces, the second of 5 bytes
    // with `last` true.
    const bool last = at + length == document.size();
    if (XML_Parse(parser.get(), reinterpret_cast<const char*>(document.data() + at),
                  static_cast<int>(length), last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK)
      return false;
    at += length;
  } while (at < document.size());
  return true;
}

}  // namespace base
