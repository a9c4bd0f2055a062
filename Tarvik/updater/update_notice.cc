/*
 * Shows the updater's offers and messages as window-modal message boxes, at most one at a time.
 * `show` closes the previous box and builds the next; `offer` and `tell` then add buttons and open
 * it without waiting, so answers arrive through button signals. A box deletes itself when closed,
 * and `shown_` must turn null then, or the destructor would delete it twice.
 */
#include "Tarvik/updater/update_notice.h"

#include <QApplication>
#include <QPushButton>

#include "CrandleKit/text/copy.h"
#include "CrandleKit/updates/appcast_feed.h"
#include "TarvikCore/text/words.h"

namespace tarvik {
namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

UpdateNotice::~UpdateNotice() {
  if (shown_) delete shown_.data();
}

QMessageBox* UpdateNotice::show(const std::string& text) {
  if (shown_) shown_->close();
  auto* notice = new QMessageBox(QApplication::activeWindow());
  notice->setWindowTitle(qText(title_));
  notice->setWindowModality(Qt::WindowModal);
  // An offer's text carries a version taken from the feed, which Qt's automatic format could
  // render as markup.
  notice->setTextFormat(Qt::PlainText);
  notice->setText(qText(text));
  notice->setAttribute(Qt::WA_DeleteOnClose);
  shown_ = notice;
  return notice;
}

void UpdateNotice::offer(const Offer& offer, std::function<void()> download) {
  QMessageBox* notice = show(offer.text);
  QPushButton* get = notice->addButton(qText(Words::updateDownload()), QMessageBox::AcceptRole);
  // With the box as context, the connection ends when the box is deleted.
  QObject::connect(get, &QPushButton::clicked, notice, std::move(download));
  // The link comes from the feed, so a "file:" address gets no button.
  if (offer.releasePage && crandle::isHttpsURL(*offer.releasePage)) {
    QPushButton* page =
        notice->addButton(qText(Words::updateReleasePage()), QMessageBox::ActionRole);
    QObject::connect(page, &QPushButton::clicked, notice,
                     [open = calls_.open, url = QUrl(qText(*offer.releasePage))] { open(url); });
  }
  notice->setEscapeButton(
      notice->addButton(qText(crandle::Copy::Doing::cancel()), QMessageBox::RejectRole));
  notice->setDefaultButton(get);
  notice->open();
}

void UpdateNotice::tell(const std::string& text) {
  QMessageBox* notice = show(text);
  notice->setDefaultButton(notice->addButton(qText(Words::done()), QMessageBox::AcceptRole));
  notice->open();
}

void UpdateNotice::reveal(const std::string& path) {
  calls_.reveal({QUrl::fromLocalFile(qText(path))});
}

}  // namespace tarvik
