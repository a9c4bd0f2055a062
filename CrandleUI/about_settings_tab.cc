/*
 * Shows who the app is and how to reach its maker, as one look widget that is replaced whole and
 * never edited in place. remake() turns the app's facts and the loaded app list into blocks_, and
 * rebuild() makes a fresh glass or plain look from those blocks. The constructor runs this once
 * without other apps; loadOthers() runs it again when a list arrives. A change between glass and
 * plain alters no text, so event() calls rebuild() alone. Both looks fill the same member
 * pointers, which is how rebuild() can connect the report button for either.
 */
#include "CrandleUI/about_settings_tab.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/literal_text.h"
#include "CrandleUI/logic/app_context.h"
#include "CrandleUI/on_screen.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/settings_cards.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

// The plain look's system sizes, in the kit's type scale.
constexpr FontSpec kTitle{22, FontSpec::Weight::semibold, false};
constexpr FontSpec kCallout{12, FontSpec::Weight::regular, false};
constexpr FontSpec kCaption{11, FontSpec::Weight::regular, false};
constexpr FontSpec kHeadline{13, FontSpec::Weight::semibold, false};
constexpr FontSpec kBodyMedium{13, FontSpec::Weight::medium, false};
const FontSpec kGlassLink = Fonts::button12.weighted(FontSpec::Weight::semibold);

QString aboutText(const std::string& value) { return QString::fromStdString(value); }

// The running application's icon, `side` pixels square; nothing for assistive technologies.
class AboutIcon final : public QWidget {
 public:
  AboutIcon(int side, QWidget* parent) : QWidget(parent) { setFixedSize(side, side); }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The largest image the icon has, scaled to the square: QIcon never enlarges one itself.
    const QIcon icon = QApplication::windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    // An icon may list no sizes, and max_element on an empty list would give an iterator that must
    // not be read, so the widget's own size stands in.
    const QSize largest = sizes.isEmpty()
                              ? size()
                              : *std::max_element(sizes.begin(), sizes.end(), [](QSize a, QSize b) {
                                  // Compared by area: 256 by 256 gives 65536 and beats 32 by 32
                                  // with 1024.
                                  return a.width() * a.height() < b.width() * b.height();
                                });
    QPainter painter(this);
    // The image is usually larger than the square, say 256 pixels drawn into 88, and would look
    // jagged without smoothing.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), icon.pixmap(largest));
  }
};

// With no `maxWidth` the label stays on one line and the layout sizes it. With one, its size is
// fixed here from the present text and font, so a later change of either would need a new label.
InkLabel* line(const QString& text, const FontSpec& font, const TwoTone& ink, QWidget* parent,
               int maxWidth = 0) {
  auto* label = new InkLabel(text, font, ink, parent);
  label->setAlignment(Qt::AlignHCenter);
  if (maxWidth > 0) {
    // A centred wrapping line takes its own width up to the most, and the height it needs
    // there: a centred layout item gets its size hint, which knows nothing of wrapping.
    label->setWordWrap(true);
    // Rounded up with a pixel to spare, so that a fraction lost does not push the last word onto a
    // second line: 200.3 becomes 202.
    const int natural =
        static_cast<int>(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(text))) + 1;
    // With a limit of 420, a text of natural width 202 stays 202 wide on one line, while one of
    // 900 gets 420 and the height of its wrapped lines.
    const int width = std::min(maxWidth, natural);
    label->setFixedSize(width, label->heightForWidth(width));
  }
  return label;
}

// Call it once for each widget, since Qt refuses a second layout. Margins start at zero, and a
// caller that wants some sets them afterwards.
QVBoxLayout* stackOf(QWidget* widget, int spacing) {
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

// Adds `widget` centred with `top` pixels above it.
void addCentred(QVBoxLayout* stack, QWidget* widget, int top = 0) {
  // This comes on top of the stack's own spacing: in a stack spaced by 10, a `top` of 6 leaves 16
  // pixels.
  if (top > 0) stack->addSpacing(top);
  stack->addWidget(widget, 0, Qt::AlignHCenter);
}

}  // namespace

// LinkButton

LinkButton::LinkButton(const QString& title, std::string url, const FontSpec& font, QWidget* parent)
    : QAbstractButton(parent), url_(std::move(url)) {
  setText(title);
  setFont(qFont(font));
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(title);
  // Keeps the button at its size hint, so empty space beside the text does not react to a press.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The environment is asked at each press, not kept from construction. Without an `open` call
  // there, a press does nothing. Strict parsing leaves a malformed address invalid instead of
  // repairing it by guesswork.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (const MacCalls calls = UiEnv::macCalls(this); calls.open)
      calls.open(QUrl(QString::fromStdString(url_), QUrl::StrictMode));
  });
}

QSize LinkButton::sizeHint() const {
  const QFontMetricsF metrics(font());
  // The same rounding as in line(): an advance of 63.2 gives 65, so the centred text is not cut at
  // its edges.
  return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + 1,
               static_cast<int>(std::ceil(metrics.height())));
}

void LinkButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(tokenColor(UiEnv::accent(this).ink, this));
  // Without Qt::TextShowMnemonic an ampersand in the title is painted as it stands, which matches
  // the width measured in sizeHint().
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
  ring_.paintUnderline(painter, QRectF(rect()));
}

// AboutSettingsTab

AboutSettingsTab::Services AboutSettingsTab::Services::live() {
  return {VaskelCatalog::liveFetcher(), ReportServices::live()};
}

// `context` is moved into context_ before app_ is made, so app_ must read the member and context_
// must stay declared ahead of it.
AboutSettingsTab::AboutSettingsTab(std::shared_ptr<const AppContext> context,
                                   const QString& aboutLine, std::optional<QString> privacyLine,
                                   bool showsOtherApps, ReportFields reportFields,
                                   Services services, QWidget* parent)
    : QWidget(parent),
      context_(std::move(context)),
      app_(ReportApp::of(*context_)),
      aboutLine_(aboutLine),
      privacyLine_(std::move(privacyLine)),
      showsOtherApps_(showsOtherApps),
      reportFields_(std::move(reportFields)),
      services_(std::move(services)) {
  // The outer layout and glass_ both have to be in place before remake(): rebuild() adds the look
  // to the one and chooses it by the other.
  stackOf(this, 0);
  glass_ = UiEnv::settingsGlass(this);
  remake();
  // The tab is already built by now, so it can be read while the list is still on its way.
  onScreenChange(this, [this](bool onScreen) {
    if (onScreen) loadOthers();
  });
}

std::vector<LinkButton*> AboutSettingsTab::links() const {
  if (!look_) return {};
  // Searches only the current look, so links of an old look still waiting for deletion are left
  // out. The typed search depends on LinkButton having Q_OBJECT; without it other buttons would
  // match too.
  const QList<LinkButton*> found = look_->findChildren<LinkButton*>();
  return {found.begin(), found.end()};
}

bool AboutSettingsTab::event(QEvent* event) {
  const bool result = QWidget::event(event);
  // The base class handles the event first and its result is returned unchanged; the look is only
  // swapped on the side.
  if (settingsLookChanged(*this, *event, glass_)) {
    glass_ = !glass_;
    rebuild();
  }
  return result;
}

void AboutSettingsTab::loadOthers() {
  if (!showsOtherApps_) return;  // no request at all
  // An answer can arrive after the tab is deleted. The callbacks hold this pointer, which turns
  // null then, where a plain `this` would dangle.
  QPointer<AboutSettingsTab> self(this);
  VaskelCatalog::load(
      app_.config.vaskelAppsURL(), app_.bundleId, services_.fetcher,
      [self](std::function<void()> answer) {
        // Back on the main loop; dropped when the tab is gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, answer = std::move(answer)] {
              if (self) answer();
            },
            Qt::QueuedConnection);
      },
      [self](std::vector<VaskelCatalog::App> apps) {
        if (!self) return;
        // Each answer replaces the whole list, so showing the tab again adds no duplicates, and of
        // two overlapping loads the one answered last stays.
        self->others_ = std::move(apps);
        self->remake();
      });
}

void AboutSettingsTab::sendReport() {
  // A tab made without a field source still sends a report, just with no extra fields.
  const std::vector<ReportField> fields =
      reportFields_ ? reportFields_() : std::vector<ReportField>{};
  report_ = QString::fromStdString(Diagnostics::report(app_, fields, services_.report));
  auto* sheet = new DiagnosticsSheet(app_, *report_, services_.report.mail, this);
  // The sheet deletes itself when closed, and sheet_ then becomes null by itself because it is a
  // QPointer.
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  sheet_ = sheet;
  // The report text is kept until its sheet is finished, whichever way the user ends it.
  connect(sheet, &QDialog::finished, this, [this] { report_.reset(); });
  // open() returns at once and leaves the sheet up, so the main loop is not held here.
  sheet->open();
}

// Run this whenever something the texts are made from changes, such as others_. It ends in
// rebuild(), so callers need not.
void AboutSettingsTab::remake() {
  blocks_ = aboutBlocks(
      app_.config, app_.product, app_.version, app_.build, aboutLine_.toStdString(),
      privacyLine_ ? std::optional(privacyLine_->toStdString()) : std::nullopt, others_);
  rebuild();
}

void AboutSettingsTab::rebuild() {
  if (look_) {
    // Deletion waits for the event loop, so the old look is hidden now to keep both from showing
    // together.
    look_->hide();
    look_->deleteLater();  // a link or button of it may be inside its own signal
  }
  // These point into the old look. The new one sets only the pieces it has, so without the reset a
  // missing support block would leave a pointer to a deleted widget.
  icon_ = nullptr;
  reportButton_ = nullptr;
  supportBlock_ = nullptr;
  othersBlock_ = nullptr;
  look_ = glass_ ? glassLook() : plainLook();
  layout()->addWidget(look_);
  // A child made after its parent is visible stays hidden until it is shown.
  look_->show();
  // Null when the blocks have no support part, as neither look makes the button then.
  if (reportButton_)
    connect(reportButton_, &QAbstractButton::clicked, this, [this] { sendReport(); });
  updateGeometry();
}

LinkButton* AboutSettingsTab::link(const QString& title, const std::string& url,
                                   const FontSpec& font, QWidget* parent) {
  return new LinkButton(title, url, font, parent);
}

QWidget* AboutSettingsTab::glassLook() {
  auto* look = new QWidget(this);
  QVBoxLayout* column = stackOf(look, static_cast<int>(Space::m));

  auto* header = new QWidget(look);
  QVBoxLayout* top = stackOf(header, 0);
  // Replaces the zero margins that stackOf() has just set.
  top->setContentsMargins(0, 16, 0, 16);
  icon_ = new AboutIcon(88, header);
  addCentred(top, icon_);
  addCentred(top, line(aboutText(blocks_.name), Fonts::onboardingTitle, Ink::primary(), header), 8);
  addCentred(top, line(aboutText(blocks_.version), Fonts::captionText, Ink::secondary(), header),
             2);
  addCentred(top, line(aboutText(blocks_.aboutLine), Fonts::body13, Ink::primary(), header, 420),
             12);
  addCentred(
      top, line(aboutText(blocks_.privacy), Fonts::captionText, Ink::secondary(), header, 420), 8);
  // Seller and site share one widget so that the pair is centred as a unit, also when there is no
  // site.
  auto* seller = new QWidget(header);
  auto* sellerRow = new QHBoxLayout(seller);
  sellerRow->setContentsMargins(0, 0, 0, 0);
  sellerRow->setSpacing(static_cast<int>(Space::m));
  sellerRow->addWidget(
      line(aboutText(blocks_.seller), Fonts::captionText, Ink::tertiary(), seller));
  if (blocks_.site)
    sellerRow->addWidget(
        link(aboutText(blocks_.site->title), blocks_.site->url, kGlassLink, seller));
  addCentred(top, seller, 12);
  column->addWidget(header);

  if (blocks_.support) {
    auto* card = new SettingsCard(std::nullopt, look);
    // Has no parent yet because its row is made last, from this finished widget.
    auto* trailing = new QWidget;
    QVBoxLayout* buttons = stackOf(trailing, static_cast<int>(Space::s));
    auto* send = new PillButton(aboutText(Copy::Diagnostics::button()), false, false, trailing);
    reportButton_ = send;
    buttons->addWidget(send, 0, Qt::AlignRight);
    buttons->addWidget(
        link(aboutText(blocks_.support->email), blocks_.support->mailURL, kGlassLink, trailing), 0,
        Qt::AlignRight);
    card->addRow(new SettingsRow(aboutText(blocks_.support->line),
                                 aboutText(blocks_.support->caption), trailing));
    supportBlock_ = card;
    column->addWidget(card);
  }

  if (blocks_.othersTitle) {
    auto* card = new SettingsCard(aboutText(*blocks_.othersTitle), look);
    // One title serves all download links; the row's own text tells which app is meant.
    const QString download = aboutText(blocks_.downloadTitle);
    if (blocks_.getAll)
      card->addRow(new SettingsRow(aboutText(blocks_.getAll->title), std::nullopt,
                                   link(download, blocks_.getAll->url, kGlassLink, nullptr)));
    for (const VaskelCatalog::App& app : blocks_.others)
      card->addRow(new SettingsRow(aboutText(app.name), aboutText(app.line),
                                   link(download, app.url, kGlassLink, nullptr)));
    othersBlock_ = card;
    column->addWidget(card);
  }
  return look;
}

QWidget* AboutSettingsTab::plainLook() {
  auto* look = new QWidget(this);
  QVBoxLayout* column = stackOf(look, 10);
  column->setContentsMargins(28, 28, 28, 28);
  icon_ = new AboutIcon(96, look);
  addCentred(column, icon_);
  addCentred(column, line(aboutText(blocks_.name), kTitle, Ink::primary(), look));
  addCentred(column, line(aboutText(blocks_.version), Fonts::body13, Ink::secondary(), look));
  addCentred(column, line(aboutText(blocks_.aboutLine), Fonts::body13, Ink::primary(), look, 380),
             6);
  addCentred(column, line(aboutText(blocks_.privacy), kCallout, Ink::secondary(), look, 380));
  addCentred(column, line(aboutText(blocks_.seller), kCallout, Ink::secondary(), look), 8);
  if (blocks_.site)
    addCentred(column, link(aboutText(blocks_.site->title), blocks_.site->url, kCallout, look));
  if (blocks_.support) {
    auto* block = new QWidget(look);
    QVBoxLayout* support = stackOf(block, 10);
    // Here the support line itself is the mail link, while the glass look shows it as text with
    // the address as a separate link.
    addCentred(support,
               link(aboutText(blocks_.support->line), blocks_.support->mailURL, kCallout, block));
    // QPushButton reads an ampersand as a shortcut mark, so the title goes through
    // literalMnemonic() first.
    auto* send = new QPushButton(literalMnemonic(aboutText(Copy::Diagnostics::button())), block);
    reportButton_ = send;
    addCentred(support, send, 6);
    addCentred(support,
               line(aboutText(blocks_.support->caption), kCaption, Ink::secondary(), block, 380));
    supportBlock_ = block;
    column->addWidget(block);
  }
  if (blocks_.othersTitle) {
    auto* block = new QWidget(look);
    QVBoxLayout* others = stackOf(block, 10);
    auto* divider = new QFrame(block);
    divider->setFrameShape(QFrame::HLine);
    // The line sits evenly: above it are the column's 10 and the 6 added here, below it 6 and this
    // block's 10, so 16 on either side.
    others->addSpacing(6);
    others->addWidget(divider);
    others->addSpacing(6);
    addCentred(others, line(aboutText(*blocks_.othersTitle), kHeadline, Ink::primary(), block));
    if (blocks_.getAll)
      addCentred(others,
                 link(aboutText(blocks_.getAll->title), blocks_.getAll->url, kCallout, block));
    for (const VaskelCatalog::App& app : blocks_.others) {
      auto* row = new QWidget(block);
      row->setMaximumWidth(380);
      auto* across = new QHBoxLayout(row);
      across->setContentsMargins(0, 0, 0, 0);
      auto* texts = new QWidget(row);
      QVBoxLayout* lines = stackOf(texts, 1);
      // Made directly, not through line(), which would centre them; these belong at the left of
      // the row.
      lines->addWidget(new InkLabel(aboutText(app.name), kBodyMedium, Ink::primary(), texts));
      lines->addWidget(new InkLabel(aboutText(app.line), kCallout, Ink::secondary(), texts));
      // The stretch gives the texts all spare width and so pushes the link to the right edge.
      across->addWidget(texts, 1, Qt::AlignTop);
      across->addWidget(link(aboutText(blocks_.downloadTitle), app.url, kCallout, row), 0,
                        Qt::AlignTop);
      addCentred(others, row);
    }
    othersBlock_ = block;
    column->addWidget(block);
  }
  return look;
}

}  // namespace crandle::ui
