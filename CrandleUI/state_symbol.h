#ifndef TARVIK_CRANDLEUI_STATE_SYMBOL_H_
#define TARVIK_CRANDLEUI_STATE_SYMBOL_H_

// The family's round status badge, `size` across: a count found, a plain ring (waiting), a
// dashed ring turning for `turnsFor` seconds (working), an accent disc with a check (done), a
// danger ring with a key (needs action) or a barred ring (off). A change of face fades from
// the old face to the new (0.18 s ease-out, 0.15 s ease-in-out under Reduce Motion); turning
// done from another face draws the check once with motion, while a badge made done shows it
// finished. Where the environment is offscreen (UiEnv), working is a still dashed ring and
// done the finished check. It takes no clicks. Main thread
// only.

#include <QWidget>
#include <memory>

#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/motion.h"
#include "CrandleUI/logic/state_face.h"

namespace crandle::ui {

class CheckDraw;
class MotionEffect;
class TurningRing;

class StateSymbol final : public QWidget {
 public:
  StateSymbol(StateFace face, double size, double turnsFor, QWidget* parent = nullptr);
  ~StateSymbol() override;

  const StateFace& face() const { return face_; }
  // An equal face changes nothing.
  void setFace(StateFace face);

  bool drawDone() const { return drawDone_; }
  bool isChanging() const;
  // The live pieces of the current face, when it has one: the turning ring, the check.
  TurningRing* ring() const { return ring_; }
  CheckDraw* check() const { return check_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Makes or drops the live pieces for the face and the environment.
  void syncPieces();
  void removePieces();
  // Whether `face` is drawn by a live piece rather than painted here.
  bool livePiece(const StateFace& face) const;
  void paintFace(QPainter& painter, const StateFace& face, double opacity) const;
  void frame();

  StateFace face_;
  StateFace previous_;
  double size_;
  double turnsFor_;
  bool drawDone_ = false;
  std::shared_ptr<Clock> clock_;
  Tween change_{1};
  TurningRing* ring_ = nullptr;
  CheckDraw* check_ = nullptr;
  MotionEffect* pieceFade_ = nullptr;
  std::unique_ptr<ClockTicket> frames_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_STATE_SYMBOL_H_
