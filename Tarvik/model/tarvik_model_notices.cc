// The model's notification state and its batches of startup notices.

#include "Tarvik/model/tarvik_model.h"

namespace tarvik {

void TarvikModel::refreshNotifyState(std::function<void()> done) {
  system.notifyState([weak = weak_from_this(), done = std::move(done)](FirstRun::Notify state) {
    const auto model = weak.lock();
    if (!model) return;
    model->notify.set(state);
    model->notifyFailed.set(model->system.notifyFailed());
    if (done) done();
  });
}

bool TarvikModel::notificationsOff() const {
  return tarvik::notificationsOff(*notify, *notifyFailed);
}

void TarvikModel::postStartupNotices(const std::vector<Notice>& notices) {
  tarvik::postStartupNotices(notices, [this](const Notice& notice) {
    system.notify(notice.id, notice.title, notice.line);
  });
}

}  // namespace tarvik
