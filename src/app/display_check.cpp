// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/display_check.h"

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tsifroslov {

namespace {

constexpr const char* kHowToGetOne =
    "start it from a desktop session, over ssh -X, or under xvfb-run";

std::string Variable(const char* name) {
  // getenv gives null for an unset variable, which must not reach std::string; unset and empty
  // thus read the same.
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The platform messages held back while the guard is up, in the form Qt would print them.
std::vector<std::string>& HeldMessages() {
  static std::vector<std::string> messages;
  return messages;
}

QtMessageHandler previous_handler = nullptr;

void PrintFormatted(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (previous_handler != nullptr) {
    previous_handler(type, context, text);
  } else {
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toLocal8Bit().constData());
  }
}

void HoldPlatformMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Qt aborts after this call; the program ends here instead, with the one line.
    const std::string line = UnopenedDisplayMessage(DisplayEnvironment::OfThisProcess());
    std::fprintf(stderr, "%s\n", line.c_str());
    // _Exit runs no destructors or exit handlers, so the guard never prints the held messages and
    // the line is flushed by hand.
    std::fflush(stderr);
    std::_Exit(kExitNoDisplay);
  }
  const QString category = QString::fromLatin1(context.category ? context.category : "");
  if (category.startsWith(QStringLiteral("qt.qpa"))) {
    // Formatted now, because the context need not outlive this call.
    HeldMessages().push_back(qFormatLogMessage(type, context, text).toStdString());
  } else {
    PrintFormatted(type, context, text);
  }
}

}  // namespace

DisplayEnvironment DisplayEnvironment::OfThisProcess() {
  return {Variable("QT_QPA_PLATFORM"), Variable("DISPLAY"), Variable("WAYLAND_DISPLAY")};
}

std::string MissingDisplayMessage(const DisplayEnvironment& environment) {
  if (!environment.qt_platform.empty() || !environment.x_display.empty() ||
      !environment.wayland_display.empty()) {
    return {};
  }
  return std::string(
             "tsifroslov: no display to open the window on (DISPLAY and "
             "WAYLAND_DISPLAY are not set); ") +
         kHowToGetOne;
}

std::string UnopenedDisplayMessage(const DisplayEnvironment& environment) {
  std::string named;
  const auto name = [&named](const char* variable, const std::string& value) {
    if (value.empty()) return;
    // Two displays read " DISPLAY=:0, WAYLAND_DISPLAY=wayland-0"; the leading space follows "named
    // by".
    named += named.empty() ? " " : ", ";
    named += std::string(variable) + "=" + value;
  };
  name("QT_QPA_PLATFORM", environment.qt_platform);
  name("DISPLAY", environment.x_display);
  name("WAYLAND_DISPLAY", environment.wayland_display);
  // All three values are empty here, so the fallback message is never empty.
  if (named.empty()) return MissingDisplayMessage(environment);
  return "tsifroslov: could not open the window on the display named by" + named + "; " +
         kHowToGetOne;
}

DisplayFailureGuard::DisplayFailureGuard() {
  previous_handler = qInstallMessageHandler(HoldPlatformMessages);
}

DisplayFailureGuard::~DisplayFailureGuard() {
  qInstallMessageHandler(previous_handler);
  for (const std::string& message : HeldMessages()) std::fprintf(stderr, "%s\n", message.c_str());
  // Emptied so that a later guard does not print these lines again.
  HeldMessages().clear();
  previous_handler = nullptr;
}

}  // namespace tsifroslov
