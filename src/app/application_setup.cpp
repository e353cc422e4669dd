// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application_setup.h"

#include <QApplication>

// The resources live in a static library; nothing would otherwise pull them into the program.
static void LoadResources() { Q_INIT_RESOURCE(resources); }

namespace tsifroslov {

QString ApplicationTitle() { return QStringLiteral("Цифрослов"); }

QIcon ApplicationIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48}) {
    icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

void SetUpApplication(QApplication& application) {
  LoadResources();
  // The title is not set as Qt's display name: on Linux desktops Qt would then append
  // " — Цифрослов" to every caption, and the runs' captions would no longer read as they
  // should. The window carries the title itself, and the desktop entry names the program.
  application.setApplicationName(QStringLiteral("tsifroslov"));
  application.setApplicationVersion(QStringLiteral(TSIFROSLOV_VERSION));
  application.setDesktopFileName(QStringLiteral(TSIFROSLOV_APP_ID));
  application.setWindowIcon(ApplicationIcon());
}

}  // namespace tsifroslov
