#include "evaluator/builtin_names.h"

namespace tsifroslov {

std::optional<double> EvalBuiltinName(std::string_view, const double*) { return std::nullopt; }

}  // namespace tsifroslov
