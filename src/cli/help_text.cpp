// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/help_text.h"

#include <span>
#include <string_view>

#include "evaluator/builtin_names.h"

namespace tsifroslov::cli {
namespace {

// The names, wrapped to the width of the rest of the help.
std::string NameList(std::span<const std::string_view> names) {
  std::string text;
  // Width of the current output line so far, indent included; 0 also marks that the line has no
  // name yet. Widths are counted in bytes.
  std::size_t column = 0;
  for (const std::string_view name : names) {
    // The 1 is the space before the name. At column 76 a three-byte name ends at 80 and stays,
    // while a four-byte name would reach 81 and starts a new line.
    if (column + name.size() + 1 > 80) {
      text += '\n';
      column = 0;
    }
    text += column == 0 ? "  " : " ";
    text += name;
    // The old column decides between indent and space here as in the append above, so it may
    // change only after both. A four-byte name that opens a line leaves the column at 6.
    column += name.size() + (column == 0 ? 2 : 1);
  }
  // Ends the last line, so that a heading can follow directly; an empty list gives just a newline.
  return text + '\n';
}

}  // namespace

std::string ProgramDescription() {
  return "Цифрослов: number rebuses (cryptarithms) on the command line.\n"
         "A TEXT of \"-\" reads one text per line of standard input (a batch).";
}

// The statuses are typed by hand and must be kept in step with the constants in exit_status.h. The
// last three are kExitSignalBase plus the signal's number: 128 + 2 for SIGINT, 128 + 15 for
// SIGTERM and 128 + 13 for SIGPIPE, the closed reader.
std::string ProgramFooter() {
  return "Results go to standard output as whole lines; the count and the time taken go to\n"
         "standard error, with a progress bar while standard error is a terminal. In a batch\n"
         "of more than one line, each item's results follow a line \"#N<TAB>TEXT\" naming\n"
         "the input line N; a refused item is reported on standard error and the batch goes\n"
         "on. SIGINT or SIGTERM stops a run: what was found is written, then the summary.\n"
         "\n"
         "Exit status:\n"
         "  0    done\n"
         "  1    input refused or unreadable (the message on standard error)\n"
         "  2    wrong usage\n"
         "  3    the evaluation failed leaving Calculate (overflow or invalid operation of\n"
         "       the outermost sum)\n"
         "  4    eval ended with an error code other than ERR_NONE (value and code printed)\n"
         "  5    the results could not be written\n"
         "  6    solve --first or --limit stopped early: more solutions exist\n"
         "  130  stopped by SIGINT\n"
         "  143  stopped by SIGTERM\n"
         "  141  standard output was closed by its reader\n"
         "A batch ends with the highest status of its items.\n";
}

// The example counts nine because only Latin capitals are folded: к, о, а, К, О, Л, А, в and д
// stay distinct. The limit of ten letters for a system follows from giving each letter its own
// decimal digit. A tab has two meanings, which the text must keep apart: a letter inside an
// argument, a separator between rebuses on a batch line.
std::string SolveDescription() {
  return "Tries every assignment of distinct digits to the letters of REBUS and prints each\n"
         "filled-in equation that holds, one per line, in search order. Spaces are removed and\n"
         "only the Latin capitals A-Z are folded to small letters: every other character that\n"
         "is not a digit, bracket, sign (+ - * / ^), decimal mark (, .) or \"=\" is a letter of\n"
         "its own, so \"кока+КОЛА=вода\" has nine letters, and \"×\", \"÷\" or a tab in an\n"
         "argument are letters too (a note on standard error says so).\n"
         "The sides must be equal as numbers (exact fractions), not just as rounded doubles.\n"
         "The doubles decide only for a side with a power that is not a fraction (such as\n"
         "2^(1/2)), a value beyond 65536 bits in numerator or denominator (a huge exponent of a\n"
         "base other than 0 or +-1, a long product of decimals), a root of order above 2^31, a\n"
         "divisor or a zero base's exponent that is 0 exactly but not as a double (or the other\n"
         "way round), a zero base under a negative exponent, or a negative base under an\n"
         "exponent that is not whole. A zero factor still makes its product 0.\n"
         "--double-equality compares the doubles bit for bit, as earlier versions did.\n"
         "Several REBUS arguments form one system over their common letters (at most ten):\n"
         "each line is the filled-in rebuses joined by \"; \", in counter order. In a batch\n"
         "(solve -) a tab separates the rebuses of a system on its line.";
}

// "2+" under --limit 1 means that a second solution was found and counting stopped there, so the
// number is a lower bound. Shard numbers start at 0, so K runs from 0 to N-1, and the parts must
// be joined in that order to give the bytes of the whole run.
std::string ComposeDescription() {
  return "Places + - * / ^, nothing or = between the characters of WORD and prints every\n"
         "arrangement with exactly one \"=\". A \"=\" typed into WORD stays fixed.\n\n"
         "With --solve each line is solved as 'solve' would and printed as the line, a tab\n"
         "and its number of solutions (\"2+\" when --limit 1 stopped the count; \"-\" when\n"
         "the solver refuses the line). --unique prints the lines with one solution, a tab\n"
         "and that solution; --max-solutions K the lines with 1 to K solutions, their count\n"
         "and their solutions, tab-separated. With - the words of standard input are read\n"
         "to its end first. --jobs N solves N lines at once and writes the same bytes as\n"
         "--jobs 1; --shard K/N does one slice of the work, balanced by expected cost:\n"
         "  for k in 0 1 2; do tsifroslov-cli compose --solve --shard $k/3 WORD > part$k; done\n"
         "  cat part0 part1 part2     # the same bytes as the whole run";
}

// The sample has the shape that WriteValue prints without --json: the value, one space and the
// name of the code. Change both together.
std::string EvalDescription() {
  return "Prints the value of EXPRESSION and the evaluator's error code, for example\n"
         "\"7 ERR_NONE\". \",\" and \".\" are decimal marks.";
}

std::string EvalFooter() {
  // The names are asked from the evaluator, so a built-in added there shows up in the help without
  // an edit here. NameList returns a std::string, which is what lets + join the literals around
  // it, and its closing newline puts the second heading on a line of its own.
  return "Functions (one bracketed argument, angles in radians):\n" +
         NameList(BuiltinFunctionNames()) + "Named values (an argument is allowed and ignored):\n" +
         NameList(BuiltinValueNames());
}

}  // namespace tsifroslov::cli
