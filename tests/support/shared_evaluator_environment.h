// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include "evaluator/evaluator.h"
#include "rebus/text_routines.h"

namespace tsifroslov {

// Creates the process's one evaluator before the first test, as the program does at start-up;
// like the program, it never releases it.
class SharedEvaluatorEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (SharedEvaluator == nullptr) SharedEvaluator = new TEvaluator;
  }
};

inline ::testing::Environment* const kSharedEvaluatorEnvironment =
    ::testing::AddGlobalTestEnvironment(new SharedEvaluatorEnvironment);

}  // namespace tsifroslov
