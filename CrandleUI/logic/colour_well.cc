/*
 * Routes the shared panel's colour changes to one link at a time. `open` puts the link into a
 * single process-wide weak slot, and `panelChanged` compares itself with that slot before it calls
 * the receiver.
 */
#include "CrandleUI/logic/colour_well.h"

namespace crandle::ui {
namespace {

std::weak_ptr<ColorLink>& activeLink() {
  static std::weak_ptr<ColorLink> link;
  return link;
}

}  // namespace

std::shared_ptr<ColorLink> ColorLink::make(std::shared_ptr<ColorPanel> panel) {
  // The constructor is private, so make_shared cannot reach it; shared ownership is needed for
  // `weak_from_this` in `open`.
  return std::shared_ptr<ColorLink>(new ColorLink(std::move(panel)));
}

ColorLink::~ColorLink() {
  if (token_) panel_->forget(*token_);
}

std::shared_ptr<ColorLink> ColorLink::active() { return activeLink().lock(); }

void ColorLink::open(const Rgba& color, bool supportsOpacity,
                     std::function<void(const Rgba&)> picked) {
  activeLink() = weak_from_this();
  picked_ = std::move(picked);
  panel_->showAlpha(supportsOpacity);
  panel_->setColor(color);
  if (!token_) {
    // Held weakly so that the registered callback does not keep the link alive and its destructor
    // can still unregister.
    std::weak_ptr<ColorLink> weak = weak_from_this();
    token_ = panel_->observe([weak] {
      if (auto link = weak.lock()) link->panelChanged();
    });
  }
  panel_->orderFront();
}

void ColorLink::close() {
  if (token_) {
    panel_->forget(*token_);
    token_.reset();
  }
  // Closing a link that another has replaced leaves the other one active.
  if (active().get() == this) activeLink().reset();
}

void ColorLink::panelChanged() {
  if (active().get() != this || !picked_) return;
  // The receiver may close this link or open another.
  const auto keep = shared_from_this();
  picked_(panel_->color());
}

}  // namespace crandle::ui
