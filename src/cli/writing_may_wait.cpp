// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/writing_may_wait.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace tsifroslov::cli {

bool WritingMayWait(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return true;
  if (S_ISREG(status.st_mode)) return false;
  // Linux gives /dev/null the character device 1:3.
  return !(S_ISCHR(status.st_mode) && major(status.st_rdev) == 1 && minor(status.st_rdev) == 3);
}

}  // namespace tsifroslov::cli
