/*
 * Checks the event reader by recording what it reports for small documents. A handler turns start,
 * text and end events into one string, which is compared with the expected text. Other tests look
 * at the result alone: malformed input and entity declarations are refused, while a plain document
 * type is refused only with the option set.
 */
#include "base/xml_events.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

// Writes the events as "<name a=v>", "text", "</name>".
class EventLog final : public XmlEvents {
 public:
  // Takes the attribute names to look up. With none given, start tags are logged without
  // attributes.
  explicit EventLog(std::vector<std::string> attributes = {}) : names_(std::move(attributes)) {}
  void start(std::string_view name, const XmlAttributes& attributes) override {
    log += "<" + std::string(name);
    // Attributes are logged in the order of `names_`, not that of the document, and absent ones
    // are skipped.
    for (const std::string& attribute : names_)
      if (const auto value = attributes.find(attribute))
        log += " " + attribute + "=" + std::string(*value);
    log += ">";
  }
  void text(std::string_view piece) override { log += piece; }
  void end(std::string_view name) override { log += "</" + std::string(name) + ">"; }

  std::string log;

 private:
  std::vector<std::string> names_;
};

TEST(XmlEventsTest, NamesKeepTheirPrefixAndCdataIsDropped) {
  EventLog log({"url", "x:version"});
  // Both the named entity and the character reference arrive decoded: &#x41; is "A".
  EXPECT_TRUE(readXmlEvents(bytesOf("<rss xmlns:x='urn:x'><x:item url='u' x:version='2'>"
                                    "a&amp;b&#x41;<![CDATA[dropped]]></x:item></rss>"),
                            log));
  EXPECT_EQ(log.log, "<rss><x:item url=u x:version=2>a&bA</x:item></rss>");
}

TEST(XmlEventsTest, RefusesWhatIsNotWellFormedOrDeclaresEntities) {
  // The parameter entity in the sixth text is declared but not used, so the declaration alone is
  // enough for refusal.
  const char* refused[] = {
      "",
      "<a>",
      "<a></b>",
      "<!DOCTYPE rss [<!ENTITY a \"x\">]><rss>&a;</rss>",
      "<!DOCTYPE lol [<!ENTITY l \"lol\"><!ENTITY l2 \"&l;&l;&l;&l;&l;&l;&l;&l;\">]><r>&l2;</r>",
      "<!DOCTYPE r [<!ENTITY % p \"x\">]><r/>",
      "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>",
  };
  for (const char* text : refused) {
    EventLog log;
    EXPECT_FALSE(readXmlEvents(bytesOf(text), log)) << text;
  }
}

TEST(XmlEventsTest, RefusesADocumentTypeOnlyWhenAsked) {
  for (const char* text : {"<!DOCTYPE rss><rss/>", "<!DOCTYPE rss SYSTEM \"x.dtd\"><rss/>",
                           "<!DOCTYPE rss [<!ELEMENT rss ANY>]><rss/>"}) {
    EventLog log;
    EXPECT_TRUE(readXmlEvents(bytesOf(text), log)) << text;
    // The log still holds the first run's events here, which does no harm as only the result is
    // checked.
    EXPECT_FALSE(readXmlEvents(bytesOf(text), log, {.refuseDocumentType = true})) << text;
  }
  EventLog log;
  EXPECT_TRUE(readXmlEvents(bytesOf("<rss/>"), log, {.refuseDocumentType = true}));
}

TEST(XmlEventsTest, ListsEveryAttributeInOrder) {
  struct Attributes final : XmlEvents {
    void start(std::string_view, const XmlAttributes& attributes) override {
      for (const auto& [name, value] : attributes.all())
        seen += std::string(name) + "=" + std::string(value) + ";";
    }
    void text(std::string_view) override {}
    void end(std::string_view) override {}
    std::string seen;
  } attributes;
  // Namespace declarations count as attributes too, so xmlns:u comes first in the list.
  ASSERT_TRUE(readXmlEvents(bytesOf("<a xmlns:u='urn:u' b='1'><c u:d='2'/></a>"), attributes));
  EXPECT_EQ(attributes.seen, "xmlns:u=urn:u;b=1;u:d=2;");
}

}  // namespace
}  // namespace base
