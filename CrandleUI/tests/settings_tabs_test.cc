// The general and about tabs, in the glass shell and as plain forms, and the support report's
// sheet.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <system_error>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/about_settings_tab.h"
#include "CrandleUI/backdrop.h"
#include "CrandleUI/diagnostics.h"
#include "CrandleUI/general_settings_tab.h"
#include "CrandleUI/glow_switch.h"
#include "CrandleUI/logic/app_context.h"
#include "CrandleUI/menu_bar_icon_card.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/section_label.h"
#include "CrandleUI/settings_cards.h"
#include "CrandleUI/settings_shell.h"
#include "CrandleUI/testing/recording_calls.h"
#include "CrandleUI/testing/recording_pasteboard.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"
#include "platform/tests/loopback_http_server.h"

namespace crandle::ui {
namespace {

using platform::testing::LoopbackHttpServer;
using testing::CallRecord;

// A recording MacCalls whose login item fails while `refuse` is set and then reads `after`.
struct LoginCalls {
  // Holds what the shared recording calls note, along with the login status that the calls below
  // read and change.
  CallRecord record;
  int statusReads = 0;
  bool refuse = false;
  // When set, the status reported after a change that succeeds, whatever was asked for; when
  // empty, the status follows the request.
  std::optional<LoginStatus> after;

  // Starts from the shared recording calls and replaces the two about the login item. Both keep a
  // pointer to this struct, so it must stay where it is for as long as they may be called.
  MacCalls calls() {
    MacCalls calls = testing::recordingCalls(record);
    calls.loginStatus = [this] {
      ++statusReads;
      return record.status;
    };
    calls.setLogin = [this](bool on) {
      // The request is noted before the refusal, so a failed attempt is still recorded. The throw
      // leaves the status as it was, and reading it again gives the old state.
      record.logins.push_back(on);
      if (refuse) throw std::system_error(EACCES, std::generic_category(), "autostart");
      record.status = after.value_or(on ? LoginStatus::on : LoginStatus::off);
    };
    return calls;
  }
};

// A parent that lays its tab out as the shell does: glass, with recording calls.
QWidget* glassHolder(testing::Stage& stage, const MacCalls& calls, bool glass = true) {
  auto* holder = new QWidget(&stage.root());
  holder->resize(stage.root().size());
  UiEnv::setSettingsGlass(holder, glass);
  // The calls go on the stage's root and the glass flag on the holder below it. A tab moved to
  // another child of the root therefore keeps its calls but loses the glass, which a test of the
  // about tab relies on.
  UiEnv::setMacCalls(&stage.root(), calls);
  return holder;
}

QColor colorOfDanger(const QWidget* reader) { return tokenColor(Ink::danger(), reader); }

// The counter is the caller's and is held by pointer, so it has to live for as long as the check
// can be started.
UpdatesState updates(bool configured, bool canCheck, int* checks) {
  return {configured, canCheck, [checks] { ++*checks; }};
}

GeneralSettingsTab* generalIn(QWidget* holder, bool offers, UpdatesState state,
                              QWidget* extra = nullptr) {
  auto* tab = new GeneralSettingsTab(std::move(state), offers, extra, holder);
  // The holder has no layout, so the tab is given its size by hand: the holder's width and its own
  // preferred height.
  tab->resize(holder->width(), tab->sizeHint().height());
  return tab;
}

TEST(GeneralSettingsTabWidgetTest, WithoutTheLoginItemOnlyExtraAndUpdates) {
  testing::Stage stage(QSize(600, 400));
  LoginCalls login;
  int checks = 0;
  auto* extra = new QLabel("Own settings");
  GeneralSettingsTab* tab =
      generalIn(glassHolder(stage, login.calls()), false, updates(false, false, &checks), extra);
  stage.show();
  // Gives a delayed status read the chance to run, so that the count of 0 below means the tab did
  // not ask at all.
  QApplication::processEvents();
  EXPECT_TRUE(tab->glass());
  EXPECT_EQ(login.statusReads, 0);
  EXPECT_EQ(tab->loginSwitch(), nullptr);
  EXPECT_TRUE(extra->isVisibleTo(tab));
  EXPECT_EQ(tab->updateDetailLabel()->text(), "Updates aren't set up in this build yet.");
  EXPECT_FALSE(tab->checkButton()->isEnabled());
  // A real mouse click on the disabled button, which Qt drops, so the check must not run.
  QTest::mouseClick(tab->checkButton(), Qt::LeftButton);
  EXPECT_EQ(checks, 0);
}

TEST(GeneralSettingsTabWidgetTest, NeedsApprovalShowsTheSwitchOnAndTheApprovalRow) {
  testing::Stage stage(QSize(600, 400));
  LoginCalls login;
  // An item still waiting for approval counts as switched on; the extra row tells the user what is
  // left to do.
  login.record.status = LoginStatus::needsApproval;
  int checks = 0;
  GeneralSettingsTab* tab =
      generalIn(glassHolder(stage, login.calls()), true, updates(true, true, &checks));
  stage.show();
  // The status is empty until the first read, which comes after the tab is shown, so the rows are
  // looked at only then.
  ASSERT_TRUE(testing::waitFor([&] { return tab->login().status.has_value(); }));
  QApplication::processEvents();
  ASSERT_NE(tab->loginSwitch(), nullptr);
  EXPECT_TRUE(tab->loginSwitch()->isOn());
  ASSERT_NE(tab->approvalRow(), nullptr);
  EXPECT_EQ(static_cast<SettingsRow*>(tab->approvalRow())->rowTitle()->title()->text(),
            "Approve it in System Settings > Login Items & Extensions.");
  EXPECT_EQ(tab->openLoginItemsButton()->text(), "Open Login Items & Extensions");
  tab->openLoginItemsButton()->click();
  EXPECT_EQ(login.record.loginItemOpens, 1);
  EXPECT_EQ(tab->updateDetailLabel()->text(), "Checks once a day and asks before installing.");
  tab->checkButton()->click();
  EXPECT_EQ(checks, 1);
}

TEST(GeneralSettingsTabWidgetTest, TheSwitchShowsWhatTheSystemReportsAfterAFlip) {
  testing::Stage stage(QSize(600, 400));
  LoginCalls login;
  // The flip asks for on, but the system then reports that approval is needed. The tab must show
  // that report: switch on, approval row present, no error line.
  login.after = LoginStatus::needsApproval;
  int checks = 0;
  GeneralSettingsTab* tab =
      generalIn(glassHolder(stage, login.calls()), true, updates(true, false, &checks));
  stage.show();
  // Waits for the first read, so that the flip starts from a state the system has reported.
  ASSERT_TRUE(testing::waitFor([&] { return login.statusReads == 1; }));
  QApplication::processEvents();
  QTest::mouseClick(tab->loginSwitch()->control(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(login.record.logins, std::vector<bool>{true});
  EXPECT_TRUE(tab->loginSwitch()->isOn());
  EXPECT_NE(tab->approvalRow(), nullptr);
  EXPECT_EQ(tab->login().error, std::nullopt);
  EXPECT_FALSE(tab->loginSwitch()->rowTitle()->detail()->isVisibleTo(tab));
}

// The refused change throws, so the status stays off, the switch goes back and the row's detail
// explains why. The second try is let through and turns the status on, and the line must go with
// it. One click is on the title and one on the switch, so both ways are covered.
TEST(GeneralSettingsTabWidgetTest, AFailedChangeSpringsBackWithItsLineUntilOneSucceeds) {
  const QString failed =
      "Couldn't change this. Try again from System Settings > Login Items & Extensions.";
  testing::Stage stage(QSize(600, 400));
  LoginCalls login;
  login.refuse = true;
  int checks = 0;
  GeneralSettingsTab* tab =
      generalIn(glassHolder(stage, login.calls()), true, updates(true, true, &checks));
  stage.show();
  ASSERT_TRUE(testing::waitFor([&] { return login.statusReads == 1; }));
  QTest::mouseClick(tab->loginSwitch()->rowTitle()->title(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(tab->loginSwitch()->isOn());
  EXPECT_EQ(tab->loginSwitch()->rowTitle()->detail()->text(), failed);
  EXPECT_TRUE(tab->loginSwitch()->rowTitle()->detail()->isVisibleTo(tab));
  login.refuse = false;
  QTest::mouseClick(tab->loginSwitch()->control(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(tab->loginSwitch()->isOn());
  EXPECT_FALSE(tab->loginSwitch()->rowTitle()->detail()->isVisibleTo(tab));
}

TEST(GeneralSettingsTabWidgetTest, OutsideTheShellItIsAGroupedFormWithTheWarningSymbol) {
  testing::Stage stage(QSize(600, 400));
  LoginCalls login;
  login.refuse = true;
  int checks = 0;
  // The holder's glass flag is off here, so the tab builds its plain form, with a check box in
  // place of the glowing switch.
  GeneralSettingsTab* tab =
      generalIn(glassHolder(stage, login.calls(), false), true, updates(false, true, &checks));
  stage.show();
  ASSERT_TRUE(testing::waitFor([&] { return login.statusReads == 1; }));
  EXPECT_FALSE(tab->glass());
  ASSERT_NE(tab->loginToggle(), nullptr);
  EXPECT_EQ(tab->loginToggle()->text(), "Open at login");
  EXPECT_FALSE(tab->lookWidget()->findChildren<QGroupBox*>().isEmpty());
  EXPECT_EQ(tab->updateDetailLabel()->text(), "Updates aren't set up in this build yet.");
  // The click checks the box at once; the refused call must uncheck it again and add the error
  // line.
  tab->loginToggle()->click();
  QApplication::processEvents();
  ASSERT_NE(tab->errorLine(), nullptr);
  EXPECT_EQ(tab->errorLine()->title()->text().toStdString(), Copy::Settings::loginFailed());
  EXPECT_FALSE(tab->loginToggle()->isChecked());
  const QImage image = testing::render(*tab);
  testing::savePng(image, "general-tab-form");
  // The warning symbol is drawn in Ink.danger before the error text.
  const QRect symbol(tab->errorLine()->mapTo(tab, QPoint()), QSize(14, 14));
  const QColor danger = colorOfDanger(tab);
  bool found = false;
  // One pixel close to the danger colour is enough, since a symbol does not fill its square and
  // its edges blend into the ground. The search stops at the first hit.
  for (int x = symbol.left(); x <= symbol.right() && !found; ++x)
    for (int y = symbol.top(); y <= symbol.bottom() && !found; ++y)
      found = testing::pixelNear(image, QPoint(x, y), danger, 8);
  EXPECT_TRUE(found);
}

// Sets just the system version; what stays empty shows up in the report as a label without a
// value, such as "Mac: ".
SystemFacts reportFacts() {
  SystemFacts facts;
  facts.macOSVersion = "15.1.0";
  return facts;
}

// The About tab's world: a context with owner settings, a catalog served on the loopback
// address, report facts of the test's own and no mail program.
struct AboutWorld {
  // Serves as both data home and working folder, so whatever the context stores stays in the
  // test's own directory, which is removed with this struct.
  QTemporaryDir folder;
  LoopbackHttpServer server;
  LogStore log;
  std::vector<std::vector<std::string>> mails;
  // Counts how often the report's fields were asked for; the number also goes into the report, so
  // a test can tell a new report from a kept one.
  int fieldCalls = 0;

  // The identifier given to the context is the one of the catalog's first entry, by which the tab
  // can recognise the app itself.
  std::shared_ptr<AppContext> context(std::map<std::string, std::string> entries) {
    base::PlistDictionary info{{"CFBundleDisplayName", "Tarvik"}, {"KRVaskelName", "Quodlane"}};
    for (auto& [key, value] : entries) info.emplace(key, base::PlistValue(value));
    const std::string base = folder.path().toStdString();
    return AppContext::make("com.velquarin.tarvik", AccentPair::tarvik, OwnerConfig(info), {},
                            false, {.mac = std::nullopt, .dataHome = base, .workingFolder = base});
  }

  // The catalog is really fetched over HTTP, from whatever address the entries name. The log and
  // the mail list are held by pointer, so this struct has to outlive their use. The mail call
  // notes its arguments and returns true, as a mail program that took the message would.
  AboutSettingsTab::Services services() {
    return {VaskelCatalog::liveFetcher(),
            ReportServices{.facts = reportFacts,
                           .log = &log,
                           .mail = [this](const std::vector<std::string>& arguments) {
                             mails.push_back(arguments);
                             return true;
                           }}};
  }

  AboutSettingsTab* tab(QWidget* holder, std::map<std::string, std::string> entries,
                        bool showsOthers, std::optional<QString> privacy = std::nullopt) {
    auto* made = new AboutSettingsTab(
        context(std::move(entries)), "Watches your Mac.", std::move(privacy), showsOthers,
        [this] {
          // The first report reads "Scans: 1", the next "Scans: 2".
          ++fieldCalls;
          return std::vector<ReportField>{{"Scans", std::to_string(fieldCalls)}};
        },
        services(), holder);
    made->resize(holder->width(), made->sizeHint().height());
    return made;
  }
};

// Two entries: the app itself, which must be filtered out, and another whose name contains markup,
// to show that names from the catalog are displayed as plain text.
const char* kCatalog = R"({"apps":[
  {"id":"com.velquarin.tarvik","name":"Tarvik","line":"Itself","url":"https://example.com/t"},
  {"id":"com.velquarin.rimvale","name":"Rimvale <b>","line":"Removes apps.","url":"https://example.com/r"}]})";

TEST(AboutSettingsTabWidgetTest, TheCatalogLeavesTheAppItselfOut) {
  testing::Stage stage(QSize(640, 700));
  AboutWorld world;
  world.server.answer("/apps.json", {.status = 200, .body = kCatalog});
  CallRecord record;
  AboutSettingsTab* tab = world.tab(glassHolder(stage, testing::recordingCalls(record)),
                                    {{"KRVaskelAppsURL", world.server.url("/apps.json")},
                                     {"KRQuodlaneURL", "https://example.com/all"}},
                                    true);
  stage.show();
  // The fetch runs in the background, so the list is empty at first.
  ASSERT_TRUE(testing::waitFor([&] { return !tab->others().empty(); }));
  ASSERT_EQ(tab->others().size(), 1u);
  EXPECT_EQ(tab->others()[0].name, "Rimvale <b>");
  ASSERT_NE(tab->othersBlock(), nullptr);
  EXPECT_EQ(static_cast<SettingsCard*>(tab->othersBlock())->label()->shownText(),
            "OTHER APPS IN QUODLANE");
  const auto names = tab->othersBlock()->findChildren<InkLabel*>();
  EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](InkLabel* label) {
    return label->text() == "Rimvale <b>" && label->textFormat() == Qt::PlainText;
  }));
  // Links open through MacCalls only.
  const std::vector<LinkButton*> links = tab->links();
  ASSERT_FALSE(links.empty());
  // The last link must be that of the remaining entry, ending in /r. The recorder notes the
  // address instead of opening it.
  links.back()->click();
  EXPECT_EQ(record.opened, QStringList{"https://example.com/r"});
  EXPECT_EQ(tab->blocks().getAll->url, "https://example.com/all");
}

// The address is configured and the server would answer, so nothing but the switched-off block can
// hold the request back, in the glass look and in the plain one.
TEST(AboutSettingsTabWidgetTest, WithoutOtherAppsNoRequestAndNoBlock) {
  for (bool glass : {true, false}) {
    testing::Stage stage(QSize(640, 700));
    AboutWorld world;
    world.server.answer("/apps.json", {.status = 200, .body = kCatalog});
    CallRecord record;
    AboutSettingsTab* tab = world.tab(glassHolder(stage, testing::recordingCalls(record), glass),
                                      {{"KRVaskelAppsURL", world.server.url("/apps.json")}}, false);
    stage.show();
    // That something does not happen can be checked only after a wait; a request sent on showing
    // the tab gets 100 ms to arrive.
    QTest::qWait(100);
    EXPECT_TRUE(world.server.requests().empty()) << glass;
    EXPECT_EQ(tab->othersBlock(), nullptr) << glass;
  }
}

// The catalog answers but lists the app alone. With nothing left after filtering, the block is
// absent, and so is the link to all apps, although its address is configured.
TEST(AboutSettingsTabWidgetTest, ACatalogEmptyAfterFilteringShowsNoBlock) {
  testing::Stage stage(QSize(640, 700));
  AboutWorld world;
  world.server.answer("/apps.json",
                      {.status = 200,
                       .body = R"({"apps":[{"id":"com.velquarin.tarvik","name":"Tarvik",)"
                               R"("line":"","url":"https://example.com/t"}]})"});
  CallRecord record;
  AboutSettingsTab* tab = world.tab(glassHolder(stage, testing::recordingCalls(record)),
                                    {{"KRVaskelAppsURL", world.server.url("/apps.json")},
                                     {"KRQuodlaneURL", "https://example.com/all"}},
                                    true);
  stage.show();
  // Once the server has seen the request, the further wait gives the tab time to receive and
  // filter the answer.
  ASSERT_TRUE(testing::waitFor([&] { return world.server.requests().size() == 1; }));
  QTest::qWait(100);
  EXPECT_EQ(tab->othersBlock(), nullptr);
  EXPECT_EQ(tab->blocks().getAll, std::nullopt);
}

// Both entries are set, yet neither may be used: an address that carries a query counts as no
// address, and a site link with PLACEHOLDER in it is not shown.
TEST(AboutSettingsTabWidgetTest, NoSupportAddressNoSupportBlockInEitherLook) {
  for (bool glass : {true, false}) {
    testing::Stage stage(QSize(640, 700));
    AboutWorld world;
    CallRecord record;
    AboutSettingsTab* tab = world.tab(glassHolder(stage, testing::recordingCalls(record), glass),
                                      {{"KRSupportEmail", "help@example.com?bcc=x@example.com"},
                                       {"KRSiteURL", "https://example.com/PLACEHOLDER"}},
                                      false);
    stage.show();
    EXPECT_EQ(tab->supportBlock(), nullptr) << glass;
    EXPECT_EQ(tab->reportButton(), nullptr) << glass;
    EXPECT_TRUE(tab->links().empty()) << glass;  // no site link either
  }
}

TEST(AboutSettingsTabWidgetTest, EachReportIsMadeAnewAndSurvivesAChangeOfLook) {
  testing::Stage stage(QSize(640, 900));
  AboutWorld world;
  world.server.answer("/apps.json", {.status = 200, .body = kCatalog});
  CallRecord record;
  QWidget* glassy = glassHolder(stage, testing::recordingCalls(record));
  AboutSettingsTab* tab = world.tab(
      glassy,
      {{"KRSupportEmail", "help@example.com"}, {"KRVaskelAppsURL", world.server.url("/apps.json")}},
      true);
  stage.show();
  ASSERT_TRUE(testing::waitFor([&] { return !tab->others().empty(); }));
  ASSERT_NE(tab->reportButton(), nullptr);
  tab->reportButton()->click();
  ASSERT_TRUE(tab->report().has_value());
  EXPECT_TRUE(tab->report()->contains("Scans: 1"));
  // The context's entries name no version or build, so the report falls back to 1.0 and an empty
  // build in the brackets.
  EXPECT_TRUE(tab->report()->contains("Version: 1.0 ()"));
  ASSERT_NE(tab->sheet(), nullptr);
  EXPECT_EQ(tab->sheet()->text(), *tab->report());

  // The plain look keeps what the glass one had.
  auto* plain = new QWidget(&stage.root());
  plain->resize(stage.root().size());
  // The new parent lies outside the glass holder, so the tab has to change its look. setParent
  // hides a widget, which is why it is shown again. The fetched apps and the open report must
  // survive, and "Scans: 1" shows that the fields were not asked for again.
  tab->setParent(plain);
  tab->show();
  QApplication::processEvents();
  EXPECT_FALSE(tab->glass());
  EXPECT_EQ(tab->others().size(), 1u);
  ASSERT_TRUE(tab->report().has_value());
  EXPECT_TRUE(tab->report()->contains("Scans: 1"));

  // Closing the sheet drops the report. The next press asks for the fields a second time, so a
  // later report cannot show old values.
  tab->sheet()->reject();
  QApplication::processEvents();
  EXPECT_FALSE(tab->report().has_value());
  tab->reportButton()->click();
  EXPECT_EQ(world.fieldCalls, 2);
  EXPECT_TRUE(tab->report()->contains("Scans: 2"));
  tab->sheet()->reject();
}

// A complete set of report details: version 1.2, build 34 and a support address, for the tests
// that need no tab.
ReportApp tarvikReport() {
  return {"com.velquarin.tarvik",
          OwnerConfig({{"CFBundleDisplayName", "Tarvik"}, {"KRSupportEmail", "help@example.com"}}),
          Product{"Tarvik", "Quodlane"}, "1.2", "34"};
}

// With an empty log the report goes straight from its fields to the footer, without a heading for
// lines that are not there. The Mac line stays, though its value is empty.
TEST(DiagnosticsSheetTest, WithoutLogLinesTheReportIsItsFieldsAndFooter) {
  LogStore empty;
  const ReportServices services{.facts = reportFacts, .log = &empty, .mail = {}};
  EXPECT_EQ(Diagnostics::report(tarvikReport(), {{"Watch", "on"}}, services),
            "Tarvik report\nVersion: 1.2 (34)\nmacOS: 15.1.0\nMac: \nWatch: on\n\n" +
                Copy::Diagnostics::footer("Tarvik"));
}

TEST(DiagnosticsSheetTest, CopyWritesTheBoardAndShowsTheMarkForOneAndAHalfSeconds) {
  testing::Stage stage(QSize(600, 500));
  CallRecord record;
  // Kept in a variable because the test reads the pasteboard back from it after the copy.
  const MacCalls calls = testing::recordingCalls(record);
  UiEnv::setMacCalls(&stage.root(), calls);
  auto* sheet = new DiagnosticsSheet(tarvikReport(), "the report", {}, &stage.root());
  stage.show();
  sheet->show();
  EXPECT_EQ(sheet->width(), 520);
  EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
  sheet->copyButton()->click();
  EXPECT_EQ(static_cast<RecordingPasteboard&>(*calls.board).writes(), QStringList{"the report"});
  EXPECT_TRUE(sheet->copied());
  // Time is moved by the stage's clock, not by waiting. The second press comes at 0.5 s; at 0.5 +
  // 0.99 = 1.49 s the mark still shows and at 1.51 s it is gone. Had the second press started the
  // time afresh, the mark would have lasted until 2 s.
  stage.clock().advance(0.5);
  sheet->copyButton()->click();
  stage.clock().advance(0.99);
  EXPECT_TRUE(sheet->copied());
  stage.clock().advance(0.02);  // 1.5 s after the first press
  EXPECT_FALSE(sheet->copied());
  EXPECT_EQ(sheet->reportView()->toPlainText(), "the report");
  EXPECT_TRUE(sheet->reportView()->isReadOnly());
}

// Escape closes the sheet without touching the composer. Return composes the message, and the
// sheet closes because the composer returned true. Two sheets are needed since the first is closed
// by then.
TEST(DiagnosticsSheetTest, ReturnComposesTheMailAndEscapeOnlyCloses) {
  testing::Stage stage(QSize(600, 500));
  std::vector<std::vector<std::string>> mails;
  const MailComposer composer = [&](const std::vector<std::string>& arguments) {
    mails.push_back(arguments);
    return true;
  };
  auto* escaped = new DiagnosticsSheet(tarvikReport(), "one", composer, &stage.root());
  stage.show();
  escaped->show();
  QTest::keyClick(escaped, Qt::Key_Escape);
  EXPECT_FALSE(escaped->isVisible());
  EXPECT_TRUE(mails.empty());
  auto* sent = new DiagnosticsSheet(tarvikReport(), "two", composer, &stage.root());
  sent->show();
  QTest::keyClick(sent, Qt::Key_Return);
  EXPECT_FALSE(sent->isVisible());
  ASSERT_EQ(mails.size(), 1u);
  // Subject and body each follow their option as a separate argument, so their text needs no
  // quoting; the recipient comes last, as a mailto link.
  EXPECT_EQ(mails[0], (std::vector<std::string>{"--utf8", "--subject", "Tarvik report 1.2 (34)",
                                                "--body", "two", "mailto:help@example.com"}));
}

// The sheet is a window of its own, so it has to take the appearance from the stage it belongs to
// and not from the system. The corner, the report's ground and the palette's text colour are
// checked in both appearances.
TEST(DiagnosticsSheetTest, TheSheetWearsTheAppearanceOfItsEnvironment) {
  for (const AppearanceMatch match : {AppearanceMatch::light, AppearanceMatch::dark}) {
    testing::Stage stage(QSize(600, 500), match);
    auto* sheet = new DiagnosticsSheet(tarvikReport(), "the report", {}, &stage.root());
    sheet->show();
    QApplication::processEvents();
    const QImage image = testing::render(*sheet);
    // A point close to the corner, where nothing but the window's ground is expected.
    const QColor window = image.pixelColor(4, 4);
    const QColor text = image.pixelColor(sheet->reportView()->parentWidget()->geometry().center());
    // The kit's backdrop, as every family window has it.
    QImage backdrop(sheet->size(), QImage::Format_ARGB32_Premultiplied);
    // The comparison is painted at the sheet's full size, so that a backdrop that varies across
    // the window matches at the same point. The painter is ended before the pixels are read.
    QPainter painter(&backdrop);
    Backdrop::paint(painter, QRectF(QPointF(0, 0), QSizeF(sheet->size())), sheet);
    painter.end();
    EXPECT_EQ(window, backdrop.pixelColor(4, 4));
    // Lightness runs from 0 to 255, so 128 divides dark grounds from light ones.
    EXPECT_EQ(window.lightness() < 128, match == AppearanceMatch::dark);
    EXPECT_EQ(text.lightness() < 128, match == AppearanceMatch::dark);
    EXPECT_EQ(sheet->palette().color(QPalette::Text),
              testing::colorOf(Ink::primary().resolve(match)));
    sheet->reject();
  }
}

// The composer returns false, which means that no program took the message. The sheet then stays
// open and shows the address, so the user can still copy the report and send it by hand.
TEST(DiagnosticsSheetTest, WithoutAMailProgramTheSheetStaysAndGivesTheAddress) {
  testing::Stage stage(QSize(600, 500));
  auto* sheet = new DiagnosticsSheet(
      tarvikReport(), "the report", [](const std::vector<std::string>&) { return false; },
      &stage.root());
  stage.show();
  sheet->show();
  EXPECT_FALSE(sheet->noMailLine()->isVisible());
  sheet->mailButton()->click();
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_TRUE(sheet->noMailLine()->isVisible());
  EXPECT_EQ(sheet->noMailLine()->text(),
            "No mail program answered. Copy the report and send it to help@example.com.");
}

// Five arguments are left when the address is refused: the utf8 option, then subject and body with
// their options. A usable address adds the mailto link as the sixth, as in the test of Return
// above.
TEST(DiagnosticsSheetTest, TheRecipientIsAMailLinkOrNothing) {
  ReportApp app = tarvikReport();
  app.config = OwnerConfig({{"CFBundleDisplayName", "Tarvik"},
                            {"KRSupportEmail", "help@example.com?bcc=x@example.com"}});
  EXPECT_EQ(Diagnostics::mailArguments(app, "x").size(), 5u);
  // A mailto URI is never read as one of the program's options.
  app.config = OwnerConfig({{"CFBundleDisplayName", "Tarvik"}, {"KRSupportEmail", "--attach=x"}});
  EXPECT_EQ(Diagnostics::mailArguments(app, "x").back(), "mailto:--attach=x");
}

// A plain red square as the application's icon, so the header's icon can be found.
void useRedIcon() {
  // A QPixmap needs the application to exist first. The icon is set for the whole application and
  // stays for tests that run later in the same process.
  testing::ensureApplication();
  QPixmap red(64, 64);
  red.fill(QColor(255, 0, 0));
  QApplication::setWindowIcon(QIcon(red));
}

TEST(SettingsTabsScreenshotTest, TheShellWithEachTabAndTheReportSheet) {
  useRedIcon();
  for (AppearanceMatch match : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const QString look = match == AppearanceMatch::dark ? "dark" : "light";
    testing::Stage stage(QSize(640, 820), match);
    AboutWorld world;
    world.server.answer("/apps.json", {.status = 200, .body = kCatalog});
    LoginCalls login;
    // The approval row appears in the pictures of the general tab because the item waits for
    // approval here.
    login.record.status = LoginStatus::needsApproval;
    UiEnv::setMacCalls(&stage.root(), login.calls());
    UiEnv::setAccent(&stage.root(), Accent(AccentPair::tarvik));
    const auto context = world.context({{"KRSupportEmail", "help@example.com"},
                                        {"KRSiteURL", "https://example.com/tarvik"},
                                        {"KRQuodlaneURL", "https://example.com/all"},
                                        {"KRVaskelAppsURL", world.server.url("/apps.json")}});
    int checks = 0;
    auto* shell = new SettingsShell(
        "Tarvik", {{"general", "General"}, {"about", "About"}}, "general", 640,
        [&](const std::string& tab, QWidget* inside) -> QWidget* {
          if (tab == "general")
            return new GeneralSettingsTab(updates(true, true, &checks), true,
                                          new MenuBarIconCard("Tarvik", false, {}), inside);
          return new AboutSettingsTab(
              context, "Watches your Mac for what starts by itself.", std::nullopt, true,
              [] {
                return std::vector<ReportField>{{"Watch", "on"}};
              },
              world.services(), inside);
        },
        [] { return std::vector<double>{1000}; }, &stage.root());
    stage.show();
    // The pictures are taken after the first status read; before it, the login rows would not show
    // their final state.
    ASSERT_TRUE(testing::waitFor([&] { return login.statusReads > 0; }));
    QApplication::processEvents();
    testing::savePng(testing::render(stage.root()), "settings-general-" + look);

    shell->setSelection("about");
    // The shell replaces its content as soon as the selection is set, so the new tab can be
    // fetched at once. The cast fits because the factory returns this type for "about".
    auto* about = static_cast<AboutSettingsTab*>(shell->tabScroll()->content());
    ASSERT_TRUE(testing::waitFor([&] { return !about->others().empty(); }));
    stage.clock().advance(1);  // the chips' light settles on the tab chosen
    QApplication::processEvents();
    const QImage image = testing::render(stage.root());
    testing::savePng(image, "settings-about-" + look);
    ASSERT_NE(about->icon(), nullptr);
    EXPECT_EQ(about->icon()->size(), QSize(88, 88));
    // The icon's position is converted to the root's coordinates, since the picture shows the
    // whole stage.
    const QRect icon(about->icon()->mapTo(&stage.root(), QPoint()), QSize(88, 88));
    EXPECT_TRUE(testing::pixelNear(image, icon.center(), QColor(255, 0, 0), 2))
        << look.toStdString();
    // Two pixels inside the corner must be red and two pixels outside must not, so the icon fills
    // its 88 px square and goes no further. The wide tolerance of 40 makes the second check
    // strict: even a reddish tint would fail it.
    EXPECT_TRUE(testing::pixelNear(image, icon.topLeft() + QPoint(2, 2), QColor(255, 0, 0), 2));
    EXPECT_FALSE(testing::pixelNear(image, icon.topLeft() - QPoint(2, 2), QColor(255, 0, 0), 40));

    // Opens the sheet by a direct call, without the button. It is rendered separately, as a window
    // of its own, and closed before the next appearance starts.
    about->sendReport();
    ASSERT_NE(about->sheet(), nullptr);
    QApplication::processEvents();
    testing::savePng(testing::render(*about->sheet()), "settings-report-sheet-" + look);
    about->sheet()->reject();
  }
}

}  // namespace
}  // namespace crandle::ui
