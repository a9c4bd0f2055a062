/*
 * These tests build an app context from plain arguments and a temporary folder, then check where
 * its defaults end up, what it hands back unchanged and how long it lives. The places are passed
 * in, so no run touches the user's own settings. The last test goes through process-wide bundle
 * state instead of a context, because version and build are read statically.
 */
#include "CrandleUI/logic/app_context.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "CrandleKit/store/plist_defaults.h"
#include "base/plist.h"
#include "platform/main_bundle.h"

namespace crandle::ui {
namespace {

// With no mac place given, the standard domain resolves under dataHome, so a test on folder "/t"
// finds its plist below "/t/data/Library/Preferences".
StoreFolders::Places placesIn(const std::string& folder) {
  return {.mac = std::nullopt, .dataHome = folder + "/data", .workingFolder = folder};
}

TEST(AppContextTest, WithoutDebugTheStandardDomainIsUsed) {
  QTemporaryDir dir;
  const std::string base = dir.path().toStdString();
  const auto context =
      AppContext::make("com.example.app", AccentPair::tarvik, OwnerConfig(),
                       {"/bin/app", "--state-dir", base + "/state"}, false, placesIn(base));
  EXPECT_EQ(context->folders().defaultsSuite, std::nullopt);
  EXPECT_EQ(context->defaultsFile(), base + "/data/Library/Preferences/com.example.app.plist");
  EXPECT_EQ(context->accent().name, "tarvik");
}

TEST(AppContextTest, DebugStateFolderHoldsTheDefaults) {
  QTemporaryDir dir;
  const std::string base = dir.path().toStdString();
  const auto context =
      AppContext::make("com.example.app", AccentPair::selvor, OwnerConfig(),
                       {"/bin/app", "--state-dir", base + "/state"}, true, placesIn(base));
  EXPECT_EQ(context->folders().defaultsSuite, base + "/state/defaults");
  context->defaults()->setText("greeting", "hello");
  // The suite path carries no extension while the file on disk ends in ".plist". A second store
  // opened on that path reads the text back, which proves the location and not just the object.
  EXPECT_EQ(PlistDefaults(base + "/state/defaults.plist").text("greeting"), "hello");
}

TEST(AppContextTest, SubsystemAndProductComeFromTheArguments) {
  base::PlistDictionary info{{"CFBundleName", "Tarvik"}, {"KRVaskelName", "Crandle"}};
  const OwnerConfig config(info);
  const auto context = AppContext::make("", AccentPair::selvor, config, {"/bin/app"}, false,
                                        placesIn("/nonexistent"));
  EXPECT_EQ(context->subsystem(), "");
  EXPECT_EQ(context->product(), config.product());
  EXPECT_EQ(context->product().name, "Tarvik");
}

TEST(AppContextTest, CurrentNeverKeepsAContextAlive) {
  auto first = AppContext::make("one", AccentPair::selvor, OwnerConfig(), {}, false,
                                placesIn("/nonexistent"));
  auto second = AppContext::make("two", AccentPair::selvor, OwnerConfig(), {}, false,
                                 placesIn("/nonexistent"));
  EXPECT_EQ(AppContext::current(), second);
  // The local pointer is the last owner. If current() kept a strong reference, the next check
  // would still see "two".
  second.reset();
  EXPECT_EQ(AppContext::current(), nullptr);  // the first is alive but not current
  EXPECT_EQ(first->bundleId(), "one");
}

TEST(AppContextTest, VersionAndBuildReadTheMainBundleAndFallBack) {
  QTemporaryDir dir;
  platform::MainBundle::useBuildTreeFolder(dir.path().toStdString());
  auto write = [&](const base::PlistDictionary& info) {
    QFile file(dir.filePath("Info.plist"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(*base::xmlPlist(info)));
  };
  write({{"CFBundleShortVersionString", "2.4"}, {"CFBundleVersion", "118"}});
  EXPECT_EQ(AppContext::version(), "2.4");
  EXPECT_EQ(AppContext::build(), "118");
  // This replaces the whole file: the version is now a number instead of a string and the build
  // key is gone, so both fallbacks are exercised. The new values must show although the old ones
  // were already read once.
  write({{"CFBundleShortVersionString", 3}});
  EXPECT_EQ(AppContext::version(), "1.0");
  EXPECT_EQ(AppContext::build(), "");
}

}  // namespace
}  // namespace crandle::ui
