// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application_setup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

void LoadQtTranslations(QApplication& application) {
  // The window's own texts are Russian as they are; this gives Qt's own texts (the edit boxes'
  // context menu, standard buttons) in Russian too. Without Qt's translations they stay English.
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

void SetUpApplication(QApplication& application) {
  LoadResources();
  LoadQtTranslations(application);
  // The title is not set as Qt's display name: on Linux desktops Qt would then append
  // " — Цифрослов" to every caption, and the runs' captions would no longer read as they
  // should. The window carries the title itself, and the desktop entry names the program.
  application.setApplicationName(QStringLiteral("tsifroslov"));
  application.setApplicationVersion(QStringLiteral(TSIFROSLOV_VERSION));
  application.setDesktopFileName(QStringLiteral(TSIFROSLOV_APP_ID));
  application.setWindowIcon(ApplicationIcon());
}

}  // namespace tsifroslov
