#include "base/xml_events.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

// Writes the events as "<name a=v>", "text", "</name>".
class EventLog final : public XmlEvents {
 public:
  explicit EventLog(std::vector<std::string> attributes = {}) : names_(std::move(attributes)) {}
  void start(std::string_view name, const XmlAttributes& attributes) override {
    log += "<" + std::string(name);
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
  EXPECT_TRUE(readXmlEvents(bytesOf("<rss xmlns:x='urn:x'><x:item url='u' x:version='2'>"
                                    "a&amp;b&#x41;<![CDATA[dropped]]></x:item></rss>"),
                            log));
  EXPECT_EQ(log.log, "<rss><x:item url=u x:version=2>a&bA</x:item></rss>");
}

TEST(XmlEventsTest, RefusesWhatIsNotWellFormedOrDeclaresEntities) {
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

}  // namespace
}  // namespace base
