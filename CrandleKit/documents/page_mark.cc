/*
 * Builds page stamps and converts them to and from JSON. A stamp's content is a variant written as
 * an object under its case name: std::visit picks the matching ContentEncoder overload on the way
 * out, and on the way in readPayloadCase finds the case name and decodedCase reads its values. The
 * names in kContentCases, ContentEncoder and decodedCase must agree, or a stamp that was written
 * cannot be read back.
 */
#include "CrandleKit/documents/page_mark.h"

#include <array>

#include "base/base64.h"

namespace crandle {

PageMark::PageMark(Content content, Role role, Slot slot)
    : content(std::move(content)), role(role), slot(slot) {}

PageMark PageMark::pageNumbers(std::string text, Slot slot) {
  return PageMark(Content{Content::Text{std::move(text)}}, Role::pageNumber, slot);
}

PageMark PageMark::watermark(std::string text) {
  // margin and pages keep their defaults, so the watermark goes on every page; the margin plays no
  // part in the middle slot, whose axes are centred.
  PageMark mark(Content{Content::Text{std::move(text)}}, Role::watermark, Slot::middle);
  mark.size = 72.0;
  mark.color = 0x8A1C1C;
  mark.opacity = 0.18;
  mark.angle = 45.0;
  mark.behind = true;
  return mark;
}

}  // namespace crandle

namespace {

using crandle::PageMark;
using MarkContent = PageMark::Content;

// The names that decode accepts. A new one also needs a branch in decodedCase, where any name not
// tested for is read as a picture.
constexpr std::array<std::string_view, 4> kContentCases{"text", "bates", "lineNumbers", "picture"};

// std::visit needs an overload for each alternative of Content::Case, so adding an alternative
// without one here fails to compile. "_0" is the key for a value that has no name of its own.
struct ContentEncoder {
  base::Json operator()(const MarkContent::Text& text) const {
    return base::payloadCase("text", base::JsonObjectWriter().field("_0", text.text).take());
  }
  base::Json operator()(const MarkContent::Bates& bates) const {
    return base::payloadCase("bates", base::JsonObjectWriter()
                                          .field("prefix", bates.prefix)
                                          .field("digits", bates.digits)
                                          .field("start", bates.start)
                                          .field("suffix", bates.suffix)
                                          .take());
  }
  base::Json operator()(const MarkContent::LineNumbers& lines) const {
    return base::payloadCase("lineNumbers", base::JsonObjectWriter()
                                                .field("every", lines.every)
                                                .field("restartEachPage", lines.restartEachPage)
                                                .take());
  }
  base::Json operator()(const MarkContent::Picture& picture) const {
    return base::payloadCase("picture", base::JsonObjectWriter()
                                            .field("_0", base::base64(picture.bytes))
                                            .field("scale", picture.scale)
                                            .take());
  }
};

base::Bytes pictureBytes(const base::JsonObjectReader& reader) {
  const auto text = reader.required<std::string>("_0");
  auto bytes = base::fromBase64(text);
  // The error names just the inner key; decode adds the case name on its way out.
  if (!bytes) throw base::DecodeError("not Base64 data", "_0");
  // The move is needed because *bytes is an lvalue, and returning it plainly would copy the whole
  // picture.
  return std::move(*bytes);
}

MarkContent::Case decodedCase(const base::PayloadCase& read) {
  const base::JsonObjectReader reader(read.payload);
  if (read.name == "text") return MarkContent::Text{reader.required<std::string>("_0")};
  if (read.name == "bates") {
    // Braces evaluate their items from left to right, so with several keys missing the first in
    // this order is the one reported.
    return MarkContent::Bates{
        reader.required<std::string>("prefix"), reader.required<std::int64_t>("digits"),
        reader.required<std::int64_t>("start"), reader.required<std::string>("suffix")};
  }
  if (read.name == "lineNumbers") {
    return MarkContent::LineNumbers{reader.required<std::int64_t>("every"),
                                    reader.required<bool>("restartEachPage")};
  }
  // Only "picture" is left here, since decode lets through no name outside kContentCases.
  return MarkContent::Picture{pictureBytes(reader), reader.required<double>("scale")};
}

}  // namespace

base::Json base::JsonCoding<MarkContent>::encode(const MarkContent& content) {
  return std::visit(ContentEncoder{}, content.value);
}

MarkContent base::JsonCoding<MarkContent>::decode(const Json& json) {
  // Stays outside the try block: the handler needs read.name, and an error raised while looking
  // for the case has no case name to add.
  const PayloadCase read = readPayloadCase(json, [](std::string_view key) {
    return std::find(kContentCases.begin(), kContentCases.end(), key) != kContentCases.end();
  });
  try {
    return MarkContent{decodedCase(read)};
  } catch (const DecodeError& error) {
    throw error.behind(read.name);
  }
}

base::Json base::JsonCoding<PageMark>::encode(const PageMark& mark) {
  return JsonObjectWriter()
      .field("content", mark.content)
      .field("role", mark.role)
      .field("slot", mark.slot)
      .field("size", mark.size)
      .field("color", mark.color)
      .field("opacity", mark.opacity)
      .field("angle", mark.angle)
      .field("behind", mark.behind)
      .field("margin", mark.margin)
      .field("pages", mark.pages)
      .take();
}

PageMark base::JsonCoding<PageMark>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  // The three fields without defaults go through the constructor and the other seven are assigned
  // after it. Since each key is required, no default from the header survives a decode; a file
  // lacking "margin" fails instead of getting 36.
  PageMark mark(reader.required<MarkContent>("content"), reader.required<PageMark::Role>("role"),
                reader.required<PageMark::Slot>("slot"));
  mark.size = reader.required<double>("size");
  mark.color = reader.required<std::uint32_t>("color");
  mark.opacity = reader.required<double>("opacity");
  mark.angle = reader.required<double>("angle");
  mark.behind = reader.required<bool>("behind");
  mark.margin = reader.required<double>("margin");
  mark.pages = reader.required<std::string>("pages");
  return mark;
}
