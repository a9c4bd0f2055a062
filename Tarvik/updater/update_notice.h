#ifndef TARVIK_TARVIK_UPDATER_UPDATE_NOTICE_H_
#define TARVIK_TARVIK_UPDATER_UPDATE_NOTICE_H_

// What the user sees of the update framework on Qt: small notices, window-modal over the
// window in front (a window of their own when none is), in plain text. Links and files go
// through the kit's MacCalls: a release page only when it is an https address, a kept download
// only revealed in the file manager. Main thread only.

#include <QMessageBox>
#include <QPointer>
#include <string>

#include "CrandleUI/mac_calls.h"
#include "Tarvik/updater/update_ports.h"

namespace tarvik {

class UpdateNotice final : public UpdatePrompts {
 public:
  // Each notice is titled `title`, the application's name.
  UpdateNotice(std::string title, crandle::ui::MacCalls calls)
      : title_(std::move(title)), calls_(std::move(calls)) {}
  ~UpdateNotice() override;

  void offer(const Offer& offer, std::function<void()> download) override;
  void tell(const std::string& text) override;
  void reveal(const std::string& path) override;

  // The notice shown now; null when none is.
  QMessageBox* shown() const { return shown_; }

 private:
  QMessageBox* show(const std::string& text);

  std::string title_;
  crandle::ui::MacCalls calls_;
  QPointer<QMessageBox> shown_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_UPDATER_UPDATE_NOTICE_H_
