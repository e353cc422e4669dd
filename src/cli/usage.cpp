#include "cli/usage.h"

namespace tsifroslov::cli {

std::string UsageText() {
  return "usage: tsifroslov-cli solve [--allow-leading-zeros] REBUS\n"
         "       tsifroslov-cli compose WORD\n"
         "       tsifroslov-cli eval EXPRESSION\n"
         "       tsifroslov-cli --help | --version\n";
}

std::string HelpText() {
  return "Цифрослов: number rebuses (cryptarithms) on the command line.\n\n" + UsageText() +
         "\n"
         "solve    Tries every assignment of distinct digits to the letters of REBUS and prints\n"
         "         each filled-in equation that holds, one per line, in search order. Numbers\n"
         "         with a leading zero are refused unless --allow-leading-zeros is given.\n"
         "         Standard error gets the number of solutions and the time taken.\n"
         "compose  Places + - * / ^, nothing or = between the characters of WORD and prints\n"
         "         every arrangement with exactly one \"=\". A \"=\" typed into WORD stays fixed.\n"
         "eval     Prints the value of EXPRESSION and the evaluator's error code, for example\n"
         "         \"7 ERR_NONE\". \",\" and \".\" are decimal marks.\n"
         "\n"
         "Exit status: 0 done, 1 input refused, 2 wrong usage, 3 the evaluation failed\n"
         "(overflow or invalid operation of the outermost sum).\n"
         "While standard error is a terminal, a progress bar shows how far a run is.\n";
}

}  // namespace tsifroslov::cli
