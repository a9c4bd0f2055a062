/*
 * Passes text straight to and from the application's clipboard through QGuiApplication, keeping no
 * copy of its own.
 */
#include "CrandleUI/pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace crandle::ui {

void SystemPasteboard::setText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString SystemPasteboard::text() const { return QGuiApplication::clipboard()->text(); }

}  // namespace crandle::ui
