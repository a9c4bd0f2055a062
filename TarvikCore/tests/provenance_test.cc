// Provenance and download marks: the receipt and quarantine parsers, merging and JSON.

#include "TarvikCore/startup/provenance.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>

namespace tarvik {
namespace {

using Receipt = Provenance::Receipt;
using Download = Provenance::Download;

// Turns Unix seconds into a Date, whose own count starts 978307200 seconds later, in 2001. So
// base::Date(86400 - 978307200.0) below is the same moment as unix(86400).
base::Date unix(double seconds) { return base::Date::fromUnix(seconds); }

TEST(ProvenanceTest, Receipt) {
  EXPECT_EQ(Provenance::receipt("volume: /\npath: usr/local/bin/tool\npkgid: com.example.tool\n"
                                "install-time: 86400\n"),
            (Receipt{.package = "com.example.tool", .installed = base::Date(86400 - 978307200.0)}));
  // The first colon ends the key, so the value a:b keeps its own.
  EXPECT_EQ(Provenance::receipt("pkgid : a:b\n"), (Receipt{.package = "a:b"}));
  // Trimming covers Unicode spaces such as U+3000 and U+00A0, not just ASCII ones.
  EXPECT_EQ(Provenance::receipt("\t pkgid\u3000:\u00a0p \t\n\n"), (Receipt{.package = "p"}));
  // With several receipts the last one wins.
  EXPECT_EQ(Provenance::receipt("pkgid: first\ninstall-time: 1\npkgid: second\n"),
            (Receipt{.package = "second", .installed = unix(1)}));

  // Without a package id there is no receipt, even if a time is given. The last pkgid line wins
  // even when it is empty, so it wipes out the x before it.
  for (const char* text : {"", "\n\n", "pkgid: \ninstall-time: 5", "pkgid com.example\n",
                           "pkgid: x\npkgid:\n", "PKGID: x"}) {
    EXPECT_EQ(Provenance::receipt(text), std::nullopt) << text;
  }
}

TEST(ProvenanceTest, ReceiptDates) {
  // A time that can't be read costs the receipt its date, not its package. The number must fill
  // the whole value and be finite and decimal: 1.5e3 gives 1500, while 1e999 overflows, 0x10 is
  // hexadecimal and a trailing carriage return is not trimmed away.
  const std::pair<const char*, std::optional<base::Date>> cases[] = {
      {"1.5e3", unix(1500)},  {"+2", unix(2)},        {"-0.25", unix(-0.25)},
      {"7.", unix(7)},        {".5", unix(0.5)},      {"abc", std::nullopt},
      {"inf", std::nullopt},  {"nan", std::nullopt},  {"1e999", std::nullopt},
      {"0x10", std::nullopt}, {"12\r", std::nullopt}, {"1 2", std::nullopt},
      {"1e", std::nullopt},   {".", std::nullopt},    {"", std::nullopt},
  };
  for (const auto& [value, date] : cases) {
    EXPECT_EQ(Provenance::receipt(std::string("pkgid: p\ninstall-time: ") + value),
              (Receipt{.package = "p", .installed = date}))
        << value;
  }
  EXPECT_EQ(Provenance::receipt("pkgid: p"), (Receipt{.package = "p"}));
}

TEST(ProvenanceTest, Download) {
  // Semicolons separate the flags, the Unix time in hexadecimal and the app; the fourth field is
  // not kept. 0x5e2f8c1a is 1580174362.
  EXPECT_EQ(Provenance::download("0083;5e2f8c1a;Safari;1B2C"),
            (Download{.app = "Safari", .date = unix(1580174362)}));
  EXPECT_EQ(unix(1580174362).secondsSinceReference(), 601867162.0);
  EXPECT_EQ(Provenance::download("0083;zz;Chrome"), (Download{.app = "Chrome"}));
  // A sign is allowed, but the value must not be negative: -0 is zero, whereas -1 loses the date
  // and leaves the app.
  EXPECT_EQ(Provenance::download("0083;-0;Safari"), (Download{.app = "Safari", .date = unix(0)}));
  EXPECT_EQ(Provenance::download("0083;-1;Safari"), (Download{.app = "Safari"}));
  EXPECT_EQ(Provenance::download("0083;+5E2F8C1A;"), (Download{.date = unix(1580174362)}));
  EXPECT_EQ(Provenance::download("0;ffffffffffffffff;A"),
            (Download{.app = "A", .date = unix(18446744073709551615.0)}));
  // Nothing is returned when neither app nor date is found. A time with no semicolon after it is
  // refused too, although the same time before an empty app field gives a date above.
  for (const char* text :
       {"0083;;;", "0083;5e2f8c1a", "", "0083;10000000000000000;", "0083; 5e;", "0083;0x5e;"}) {
    EXPECT_EQ(Provenance::download(text), std::nullopt) << text;
  }
}

TEST(ProvenanceTest, DownloadMark) {
  EXPECT_EQ(DownloadMark::read(std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(DownloadMark::read(std::nullopt, "https://example.com/f.dmg"),
            (DownloadMark{.download = true, .whereFrom = "https://example.com/f.dmg"}));
  // The lowest bit of the hexadecimal flags tells a download: it is clear in 0082 and set in 0083.
  EXPECT_EQ(DownloadMark::read("0082;5e2f8c1a;Mail;X", std::nullopt),
            (DownloadMark{.app = "Mail", .download = false}));
  EXPECT_EQ(DownloadMark::read("0083;5e2f8c1a;Mail;X", std::nullopt),
            (DownloadMark{.app = "Mail", .download = true}));
  // Flags that can't be read, or that need more than 32 bits like 100000001, mark no download but
  // keep the app.
  EXPECT_EQ(DownloadMark::read("xyz;1;App", std::nullopt), (DownloadMark{.app = "App"}));
  EXPECT_EQ(DownloadMark::read("100000001;1;App", std::nullopt), (DownloadMark{.app = "App"}));
  EXPECT_EQ(DownloadMark::read("0001", std::nullopt), (DownloadMark{.download = true}));
  // An address that is present but empty still makes a download, so presence counts and not
  // content.
  EXPECT_EQ(DownloadMark::read("", ""), (DownloadMark{.download = true, .whereFrom = ""}));
  EXPECT_EQ(DownloadMark::read("0002;;", std::nullopt), (DownloadMark{}));
}

TEST(ProvenanceTest, Merged) {
  const Provenance self{.installed = unix(1), .app = "A"};
  const Provenance other{.package = "p", .app = "B", .downloaded = unix(2)};
  // Package and install date move as a pair: self has no package, so it takes p and drops its own
  // date, which would otherwise be attached to the wrong package. App and download date are filled
  // in one by one.
  EXPECT_EQ(self.merged(other), (Provenance{.package = "p", .app = "A", .downloaded = unix(2)}));
  EXPECT_EQ(self.merged(std::nullopt), self);
  EXPECT_EQ(other.merged(self), other);
  const Provenance packaged{.package = "q", .installed = unix(3)};
  EXPECT_EQ(packaged.merged(other),
            (Provenance{.package = "q", .installed = unix(3), .app = "B", .downloaded = unix(2)}));

  // An install date says nothing without its package, so alone it counts as empty; a download date
  // alone does not.
  EXPECT_TRUE((Provenance{.installed = unix(1)}).isEmpty());
  EXPECT_TRUE(Provenance{}.isEmpty());
  EXPECT_FALSE((Provenance{.downloaded = unix(1)}).isEmpty());
}

TEST(ProvenanceTest, JsonAndHash) {
  const Provenance full{
      .package = "p", .installed = base::Date(1.5), .app = "A", .downloaded = base::Date(-2)};
  // Dates in JSON are seconds from the 2001 reference date, not Unix seconds as in receipts.
  EXPECT_EQ(base::compactJson(base::toJson(full)),
            R"({"package":"p","installed":1.5,"app":"A","downloaded":-2.0})");
  EXPECT_EQ(base::fromJson<Provenance>(base::toJson(full)), full);
  EXPECT_EQ(base::compactJson(base::toJson(Provenance{.app = "A"})), R"({"app":"A"})");
  EXPECT_EQ(base::fromJson<Provenance>(base::Json::parse(R"({"package":null,"x":1})")),
            Provenance{});
  for (const char* text : {R"({"package":1})", R"({"installed":"x"})", R"({"app":false})",
                           R"({"downloaded":[]})", "[]"}) {
    EXPECT_THROW(base::fromJson<Provenance>(base::Json::parse(text)), base::DecodeError) << text;
  }

  const std::unordered_set<Provenance> set = {full, Provenance{.package = "p"},
                                              Provenance{.app = "p"}, full};
  EXPECT_EQ(set.size(), 3u);
  const std::unordered_set<DownloadMark> marks = {
      DownloadMark{.app = "A"}, DownloadMark{.whereFrom = "A"}, DownloadMark{.app = "A"}};
  EXPECT_EQ(marks.size(), 2u);
}

TEST(ProvenanceTest, TextsCompareByCanonicalEquivalence) {
  // U+00E9 and e followed by U+0301 are the same text in Unicode. Equal values must hash alike
  // too, or an unordered_set could keep both spellings.
  const Provenance composed{.package = "com.caf\u00E9.pkg", .app = "Caf\u00E9"};
  const Provenance decomposed{.package = "com.cafe\u0301.pkg", .app = "Cafe\u0301"};
  EXPECT_EQ(composed, decomposed);
  EXPECT_EQ(std::hash<Provenance>()(composed), std::hash<Provenance>()(decomposed));
  EXPECT_NE(composed, (Provenance{.package = "com.cafe.pkg", .app = "Cafe\u0301"}));

  const DownloadMark saved{.app = "Caf\u00E9", .whereFrom = "https://caf\u00E9.example/"};
  const DownloadMark same{.app = "Cafe\u0301", .whereFrom = "https://cafe\u0301.example/"};
  EXPECT_EQ(saved, same);
  EXPECT_EQ(std::hash<DownloadMark>()(saved), std::hash<DownloadMark>()(same));
}

}  // namespace
}  // namespace tarvik
