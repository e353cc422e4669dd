// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

class QApplication;

namespace tsifroslov {

// "Цифрослов": the program's name on the desktop and the caption of its failure box.
QString ApplicationTitle();

// The program's icon in 16, 32 and 48 pixels.
QIcon ApplicationIcon();

// Installs Qt's base translations for Russian where they are installed.
void LoadQtTranslations(QApplication& application);

// Title, version, desktop id, icon and Qt's Russian texts of the application object.
void SetUpApplication(QApplication& application);

}  // namespace tsifroslov
