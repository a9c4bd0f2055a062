#ifndef TARVIK_CRANDLEUI_EMPTY_STATE_H_
#define TARVIK_CRANDLEUI_EMPTY_STATE_H_

// Three small look pieces:
// - EmptyState, what a list area shows when it holds nothing: an accent symbol tile with a
//   soft glow in a 96 px block, a heading, one line (wrapped within 340 px, centred) and an
//   optional capsule button, with 24 px all round. It paints the 160 × 120 glow itself, so it
//   spills past the block unclipped. The block is left out of accessibility; the heading has
//   the heading role.
// - KeyCap, a short key label drawn as a small key cap, at least 20 × 20, on one line.
// - HUDBlur, the frosted layer behind a notice card. Qt Widgets cannot blur what lies behind
//   a window, so it paints an opaque stand-in: the window gradient of the appearance, the
//   same whether the window is active or not.
// Texts are plain text, shown as passed. Main thread only.

#include <QLabel>
#include <QSpacerItem>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

namespace crandle::ui {

class PillButton;

// A label that assistive technologies announce as a heading.
class HeadingLabel final : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;
};

class EmptyState final : public QWidget {
 public:
  static constexpr int kPadding = 24;
  static constexpr int kBlockHeight = 96;
  static constexpr double kTile = 58;
  static constexpr int kLineWidth = 340;

  struct Action {
    QString title;
    std::function<void()> run;
  };

  EmptyState(std::string symbol, const QString& title, const QString& line,
             std::optional<Action> action, bool prominent, QWidget* parent = nullptr);

  QLabel* heading() const { return heading_; }
  QLabel* line() const { return line_; }
  // Null without an action.
  PillButton* button() const { return button_; }
  // The symbol block (its full width, 96 high), the tile and the glow's frame. The content
  // is centred vertically in the height the view is given.
  QRectF blockRect() const;
  QRectF tileRect() const;
  QRectF glowRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string symbol_;
  QSpacerItem* block_;
  QLabel* heading_;
  QLabel* line_;
  PillButton* button_ = nullptr;
};

class KeyCap final : public QWidget {
 public:
  explicit KeyCap(const QString& text, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

class HUDBlur final : public QWidget {
 public:
  explicit HUDBlur(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_EMPTY_STATE_H_
