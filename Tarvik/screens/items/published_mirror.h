#ifndef TARVIK_TARVIK_SCREENS_ITEMS_PUBLISHED_MIRROR_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_PUBLISHED_MIRROR_H_

// The kit's pieces bind to an `Observed` value; the model publishes `Published` fields. A
// mirror keeps one of each equal both ways: a set of the model's field reaches the observed
// value, and a write through the observed value (a key press, a closing line) is set on the
// model's field. Main thread only, like both sides.

#include <functional>
#include <memory>

#include "CrandleUI/logic/observed.h"
#include "Tarvik/model/published.h"

namespace tarvik::screens {

template <class T>
class PublishedMirror {
 public:
  // `field` must outlive the mirror, or the mirror be dropped with its owner first; `changed`
  // runs after each value the model publishes.
  explicit PublishedMirror(Published<T>& field, std::function<void()> changed = {})
      : field_(&field), observed_(std::make_shared<crandle::ui::Observed<T>>(*field)) {
    ticket_ = observed_->watch([this](const auto&) {
      if (!mirroring_) field_->set(observed_->get());
    });
    observation_ = field.observe([this, changed = std::move(changed)](const T& value) {
      mirroring_ = true;
      observed_->set(value);
      mirroring_ = false;
      if (changed) changed();
    });
  }
  PublishedMirror(const PublishedMirror&) = delete;
  PublishedMirror& operator=(const PublishedMirror&) = delete;

  const std::shared_ptr<crandle::ui::Observed<T>>& observed() const { return observed_; }

 private:
  Published<T>* field_;
  std::shared_ptr<crandle::ui::Observed<T>> observed_;
  std::unique_ptr<crandle::ui::WatchTicket> ticket_;
  Observation observation_;
  bool mirroring_ = false;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_PUBLISHED_MIRROR_H_
