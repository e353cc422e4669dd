// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>

#include "cli/exit_status.h"
#include "cli/input_lines.h"
#include "cli/system_error_text.h"

namespace tsifroslov::cli {
namespace {

// Items of standard input, read one ahead so that the first one knows whether a second follows
// (only then are items named). From a terminal every item is named, since waiting for the next
// line would hold back the answer to this one.
class StandardInputItems {
 public:
  StandardInputItems(const LocaleCharset& charset, int wake_descriptor)
      : charset_(charset), lines_(wake_descriptor), always_named_(isatty(STDIN_FILENO) == 1) {}

  int read_error() const { return lines_.read_error(); }

  std::optional<BatchItem> Next() {
    std::optional<BatchItem> item = next_ ? std::move(next_) : Read();
    next_.reset();
    if (!item) return item;
    if (!always_named_ && !seen_more_than_one_) {
      next_ = Read();
      seen_more_than_one_ = next_.has_value();
    }
    item->named = always_named_ || seen_more_than_one_;
    return item;
  }

 private:
  std::optional<BatchItem> Read() {
    std::string line;
    if (!lines_.Next(line)) return std::nullopt;
    return BatchItem{charset_.ToUtf8(line), lines_.number(), false};
  }

  const LocaleCharset& charset_;
  InputLines lines_;
  bool always_named_;
  bool seen_more_than_one_ = false;
  std::optional<BatchItem> next_;
};

}  // namespace

int RunBatch(Session& session, const ItemRun& run) {
  int status = kExitOk;
  if (session.invocation.reads_standard_input()) {
    StandardInputItems items(session.charset, session.signals.wake_descriptor());
    for (;;) {
      if (session.signals.stopped() || session.console.write_error() != 0) break;
      std::optional<BatchItem> item = items.Next();
      if (!item) break;
      status = std::max(status, run(*item));
    }
    if (const int error = items.read_error(); error != 0) {
      session.console.Message("cannot read standard input: " +
                              session.charset.ToUtf8(SystemErrorText(error)));
      status = std::max(status, kExitRefused);
    }
  } else {
    status = run(BatchItem{session.charset.ToUtf8(session.invocation.text), 0, false});
  }
  session.console.Flush();

  if (const int error = session.console.write_error(); error != 0) {
    // The reader went away: end as quietly as SIGPIPE would have ended the process.
    if (error == EPIPE) return kExitSignalBase + SIGPIPE;
    session.console.Message("cannot write the results: " +
                            session.charset.ToUtf8(SystemErrorText(error)));
    return kExitWriteError;
  }
  if (session.signals.stopped()) return kExitSignalBase + session.signals.signal_number();
  return status;
}

}  // namespace tsifroslov::cli
