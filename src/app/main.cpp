#include <QApplication>
#include <optional>

#include "app/application_setup.h"
#include "app/console_options.h"
#include "app/main_window.h"

int main(int argc, char* argv[]) {
  if (const std::optional<int> status = tsifroslov::AnswerConsoleOptions(argc, argv)) {
    return *status;
  }
  QApplication application(argc, argv);
  tsifroslov::SetUpApplication(application);
  tsifroslov::TfrmMain window;
  window.show();
  return application.exec();
}
