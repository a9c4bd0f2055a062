#ifndef TARVIK_TARVIK_SCREENS_SCAN_HELD_DONE_H_
#define TARVIK_TARVIK_SCREENS_SCAN_HELD_DONE_H_

// The result once every finding of a scan was held: the kit's done card, centred, counting up
// to the number held, saying nothing was deleted, listing the skipped files (which Copy puts on
// the pasteboard, one a line) and Done on Return and Escape, which forgets the last hold and
// closes the report. Main thread only.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "CrandleUI/pasteboard.h"
#include "TarvikCore/holding/hold_result.h"

namespace crandle::ui {
class DoneCard;
}

namespace tarvik {
class ScreensModel;
}

namespace tarvik::screens {

class HeldDone final : public QWidget {
 public:
  // `putBack`, when given, puts the whole hold back.
  HeldDone(std::shared_ptr<ScreensModel> model, const HoldResult& result,
           std::shared_ptr<crandle::ui::Pasteboard> pasteboard,
           std::optional<std::function<void()>> putBack, QWidget* parent = nullptr);

  crandle::ui::DoneCard& card() const { return *card_; }

 private:
  crandle::ui::DoneCard* card_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_SCAN_HELD_DONE_H_
