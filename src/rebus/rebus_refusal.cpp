// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/rebus_refusal.h"

#include "rebus/letter_limit.h"
#include "rebus/text_routines.h"

namespace tsifroslov {

// The checks run in order and the first failure picks the message, so a text with no "=" is
// refused before GetSide has to split it at one.
std::string RebusRefusal(const std::string& prepared, std::size_t letter_count) {
  if (prepared.find('=') == std::string::npos) return "Вы неправильно ввели ребус!";
  if (GetSide(prepared, "=", true).find('=') != std::string::npos) {
    return "Вы неправильно ввели ребус!";
  }
  if (LettersOf(DeleteAll(prepared, "=")).empty()) return "Неправильно введен ребус!";
  if (letter_count > kLetterLimit) return "Не более 10 различных букв!";
  return {};
}

}  // namespace tsifroslov
