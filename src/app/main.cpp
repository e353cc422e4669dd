#include <QApplication>

#include "app/application_setup.h"
#include "app/main_window.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  tsifroslov::SetUpApplication(application);
  tsifroslov::TfrmMain window;
  window.show();
  return application.exec();
}
