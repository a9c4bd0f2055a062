#ifndef TARVIK_CRANDLEUI_LOGIC_COLOUR_WELL_H_
#define TARVIK_CRANDLEUI_LOGIC_COLOUR_WELL_H_

// The colour wells' bookkeeping over the one colour panel of the process, without Qt. Each
// well has a `ColorLink`; opening a link makes it the active one, and the panel's colours
// reach only the active link's callback. The active link is held weakly: a link that is gone
// reads as none. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace crandle::ui {

// A colour with its opacity, each from 0 to 1.
struct Rgba {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// The shared colour panel as the links use it.
class ColorPanel {
 public:
  virtual ~ColorPanel() = default;

  // Whether the panel offers its opacity control.
  virtual void showAlpha(bool shown) = 0;
  virtual void setColor(const Rgba& color) = 0;
  virtual Rgba color() const = 0;
  // Calls `changed` after each colour change the user makes, until `forget` with the answer.
  virtual std::size_t observe(std::function<void()> changed) = 0;
  virtual void forget(std::size_t registration) = 0;
  virtual void orderFront() = 0;
};

class ColorLink final : public std::enable_shared_from_this<ColorLink> {
 public:
  static std::shared_ptr<ColorLink> make(std::shared_ptr<ColorPanel> panel);
  ~ColorLink();
  ColorLink(const ColorLink&) = delete;
  ColorLink& operator=(const ColorLink&) = delete;

  // The link that opened the panel last, while it exists and has not closed.
  static std::shared_ptr<ColorLink> active();

  // Becomes the active link with `picked` as its receiver, shows the opacity control exactly
  // when `supportsOpacity`, sets the panel to `color`, starts listening (once for the life of
  // the listening) and brings the panel to the front.
  void open(const Rgba& color, bool supportsOpacity, std::function<void(const Rgba&)> picked);
  // Stops listening and, when it is the active link, leaves none active. The panel stays.
  void close();

  bool listening() const { return token_.has_value(); }

 private:
  explicit ColorLink(std::shared_ptr<ColorPanel> panel) : panel_(std::move(panel)) {}
  void panelChanged();

  std::shared_ptr<ColorPanel> panel_;
  std::function<void(const Rgba&)> picked_;
  std::optional<std::size_t> token_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_COLOUR_WELL_H_
