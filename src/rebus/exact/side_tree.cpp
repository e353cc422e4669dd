// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/exact/side_tree.h"

#include <utility>

#include "evaluator/evaluator.h"

namespace tsifroslov::exact {

namespace {

// A text that the evaluator would not read without an error code.
struct Unreadable {};

bool IsDigitOrSlot(char c) {
  return (c >= '0' && c <= '9') || (c >= kFirstSlotByte && c < kFirstSlotByte + kSlotCount);
}

// Recursive descent: Sum cuts a level into terms, Term into factors, Factor takes one or two
// primaries, and a bracketed primary calls Sum again on its inside. Nodes go into the tree's
// vectors and refer to each other by index, so growth of a vector breaks no link. Unreadable input
// at any depth throws.
class SideReader {
 public:
  explicit SideReader(SideTree& tree) : tree_(tree) {}

  // EvalExpression: the level normalized, then cut at its top-level "+" and "-".
  int Sum(std::string_view text, int nesting) {
    if (nesting > TEvaluator::kMaxNesting) throw Unreadable{};
    // The pieces below are views into this string, so it must outlive the loop, nested calls
    // included.
    const std::string normalized = Normalize(text);
    if (normalized.empty()) throw Unreadable{};
    SideTree::Sum sum;
    for (const std::string_view piece : SplitTopLevel(normalized, '+', '-')) {
      sum.terms.push_back(Term(piece, nesting));
    }
    // Appended only after its terms are read, so sums of inner groups come first and the outermost
    // sum is last.
    tree_.sums.push_back(std::move(sum));
    return static_cast<int>(tree_.sums.size()) - 1;
  }

 private:
  // Only the level's own characters change: "." becomes ",", spaces go. Letters would be
  // upper-cased, but a readable side holds none.
  static std::string Normalize(std::string_view text) {
    std::string normalized;
    int depth = 0;
    for (const char c : text) {
      if (c == '(') ++depth;
      if (c == ')') --depth;
      // Text inside brackets keeps its dots and spaces until Sum runs on that group.
      if (depth == 0 && c == '.') {
        normalized += ',';
      } else if (depth != 0 || c != ' ') {
        normalized += c;
      }
    }
    // This checks only the balance at the end: ")1(" passes here and is rejected by SplitTopLevel,
    // where the depth drops below 0.
    if (depth != 0) throw Unreadable{};
    return normalized;
  }

  // Pieces at every top-level separator after the first character; each later piece begins
  // with its separator.
  static std::vector<std::string_view> SplitTopLevel(std::string_view text, char first,
                                                     char second) {
    std::vector<std::string_view> pieces;
    std::size_t begin = 0;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      // Requiring i > begin keeps a leading sign with its piece: "-5-3" gives "-5" and "-3". In
      // "1--2" the middle piece is a bare "-", which Factor rejects.
      if ((c == first || c == second) && depth == 0 && i > begin) {
        pieces.push_back(text.substr(begin, i - begin));
        begin = i;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth < 0) {
        throw Unreadable{};
      }
    }
    pieces.push_back(text.substr(begin));
    return pieces;
  }

  int Term(std::string_view text, int nesting) {
    SideTree::Term term;
    for (const std::string_view piece : SplitTopLevel(text, '*', '/')) {
      term.factors.push_back(Factor(piece, nesting));
    }
    tree_.terms.push_back(std::move(term));
    return static_cast<int>(tree_.terms.size()) - 1;
  }

  SideTree::Factor Factor(std::string_view text, int nesting) {
    SideTree::Factor factor;
    if (!text.empty()) {
      const char first = text.front();
      if (first == '*' || first == '+' || first == '/' || first == '-') {
        if (first == '-') {
          factor.negative = true;
        } else {
          factor.op = first;
        }
        text.remove_prefix(1);
        if (text.empty()) throw Unreadable{};
      }
    }
    // The sign is kept apart from the base, so "-2^2" is stored as base 2, exponent 2 and
    // negative, with the text "-2^2".
    if (factor.negative) factor.text.push_back('-');
    factor.text.append(text);
    factor.base = Primary(text, nesting);
    if (!text.empty()) {
      const char joint = text.front();
      text.remove_prefix(1);
      // Only "^" may follow the base, so "2(3)" is rejected. In "2^3^2" the second "^" is left
      // over and fails the check below.
      if (joint != '^') throw Unreadable{};
      factor.exponent = Primary(text, nesting);
      factor.has_exponent = true;
    }
    if (!text.empty()) throw Unreadable{};
    return factor;
  }

  // Takes the primary off the front of `text`.
  SideTree::Primary Primary(std::string_view& text, int nesting) {
    const std::string_view whole = text;
    SideTree::Primary primary = BarePrimary(text, nesting);
    // BarePrimary shortens the view from the front, so the difference in length is what it
    // consumed.
    primary.text = whole.substr(0, whole.size() - text.size());
    return primary;
  }

  SideTree::Primary BarePrimary(std::string_view& text, int nesting) {
    if (text.empty()) throw Unreadable{};
    if (text.front() == '(') {
      int depth = 0;
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) {
          const std::string_view group = text.substr(1, i - 1);
          // Moves the caller's view past the closing bracket; `group` still points at the same
          // characters.
          text.remove_prefix(i + 1);
          return {true, Sum(group, nesting + 1), {}};
        }
      }
      throw Unreadable{};
    }
    if (text.front() != ',' && !IsDigitOrSlot(text.front())) throw Unreadable{};
    return {false, Number(text), {}};
  }

  // ReadNumber: digits with at most one ","; a leading "," reads as "0,".
  int Number(std::string_view& text) {
    SideTree::Number number;
    bool comma_seen = false;
    std::size_t length = 0;
    for (; length < text.size() && (IsDigitOrSlot(text[length]) || text[length] == ','); ++length) {
      if (text[length] == ',') {
        if (comma_seen) throw Unreadable{};
        comma_seen = true;
      } else {
        number.digits += text[length];
        // "12,50" gives digits "1250" with 2 fraction digits, and ",5" gives "5" with 1.
        if (comma_seen) ++number.fraction_digits;
      }
    }
    // Reached only for a lone ",", which becomes 0 with no fraction digits.
    if (number.digits.empty()) number.digits.push_back('0');
    text.remove_prefix(length);
    tree_.numbers.push_back(std::move(number));
    return static_cast<int>(tree_.numbers.size()) - 1;
  }

  SideTree& tree_;
};

}  // namespace

std::optional<SideTree> ReadSide(std::string_view text) {
  SideTree tree;
  try {
    // On a throw the partly filled tree is dropped, so a caller gets a complete tree or nothing.
    // Empty or all-space text also gives nothing.
    tree.root = SideReader(tree).Sum(text, 0);
  } catch (const Unreadable&) {
    return std::nullopt;
  }
  return tree;
}

}  // namespace tsifroslov::exact
