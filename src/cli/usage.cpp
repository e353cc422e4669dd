/*
 * Builds the usage and help texts as strings that end in a newline and leaves the printing to the
 * caller. The help contains the whole usage text, then fixed descriptions, then two lists of names
 * taken from the evaluator's own table. A new built-in therefore shows up by itself, while the
 * wording on options and exit statuses has to be kept in step by hand.
 */
#include "cli/usage.h"

#include <string_view>

#include "evaluator/builtin_names.h"

namespace tsifroslov::cli {
namespace {

// The names, wrapped to the width of the rest of the help.
std::string NameList(std::span<const std::string_view> names) {
  std::string text;
  std::size_t column = 0;
  for (const std::string_view name : names) {
    // The 1 is the space before the name. At column 76 a three-letter name ends exactly at 80 and
    // stays; a four-letter one would reach 81 and starts a new line.
    if (column + name.size() + 1 > 80) {
      text += '\n';
      column = 0;
    }
    text += column == 0 ? "  " : " ";
    text += name;
    // Counts bytes as columns, which holds while the names are ASCII. The indent of a line's first
    // name is 2, matching the text appended above.
    column += name.size() + (column == 0 ? 2 : 1);
  }
  // Closes the last line, so that the heading after the list starts on its own.
  return text + '\n';
}

}  // namespace

std::string UsageText() {
  return "usage: tsifroslov-cli solve [--allow-leading-zeros] [--double-equality] REBUS\n"
         "       tsifroslov-cli compose WORD\n"
         "       tsifroslov-cli eval EXPRESSION\n"
         "       tsifroslov-cli --help | --version\n";
}

std::string HelpText() {
  // Adjacent literals join before any + is applied, so each + here has a std::string on one side;
  // two literals with a + between them would not compile.
  return "Цифрослов: number rebuses (cryptarithms) on the command line.\n\n" + UsageText() +
         "\n"
         "solve    Tries every assignment of distinct digits to the letters of REBUS and prints\n"
         "         each filled-in equation that holds, one per line, in search order. Numbers\n"
         "         with a leading zero are refused unless --allow-leading-zeros is given.\n"
         "         Standard error gets the number of solutions and the time taken.\n"
         "         The sides must be equal as numbers (exact fractions), not just as rounded\n"
         "         doubles. The doubles decide only for a side with a power that is not a\n"
         "         fraction (such as 2^(1/2)), a value beyond 65536 bits in numerator or\n"
         "         denominator (a huge exponent of a base other than 0 or +-1, a long product\n"
         "         of decimals), a root of order above 2^31, a divisor or a zero\n"
         "         base's exponent that is 0 exactly but not as a double (or the other way\n"
         "         round), a zero base under a negative exponent, or a negative base under an\n"
         "         exponent that is not whole. A zero factor still makes its product 0.\n"
         "         --double-equality compares the doubles bit for bit, as earlier versions did.\n"
         "compose  Places + - * / ^, nothing or = between the characters of WORD and prints\n"
         "         every arrangement with exactly one \"=\". A \"=\" typed into WORD stays fixed.\n"
         "eval     Prints the value of EXPRESSION and the evaluator's error code, for example\n"
         "         \"7 ERR_NONE\". \",\" and \".\" are decimal marks.\n"
         "\n"
         "Functions of eval (one bracketed argument, angles in radians):\n" +
         NameList(BuiltinFunctionNames()) +
         "Named values of eval (an argument is allowed and ignored):\n" +
         NameList(BuiltinValueNames()) +
         "\n"
         "Exit status: 0 done, 1 input refused, 2 wrong usage, 3 the evaluation failed\n"
         "(overflow or invalid operation of the outermost sum).\n"
         "While standard error is a terminal, a progress bar shows how far a run is.\n";
}

}  // namespace tsifroslov::cli
