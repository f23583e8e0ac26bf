/*
 * Builds the one-line form of a question by joining its key names and then the words for its other
 * answers.
 */
#include "hostkit/input/asking_text.h"

#include "hostkit/input/key_names.h"

namespace kegel {

std::string AskingText(const Question& question) {
  std::string keys;
  const auto add = [&keys](std::string_view word) {
    if (!keys.empty()) keys += ',';
    keys += word;
  };
  for (const std::string& key : question.keys) add(NameOfKey(key));
  if (question.anyKey) add("any");
  if (question.text) add("text");
  // Keeps the third word present even when nothing can be pressed.
  if (keys.empty()) keys = "-";
  return std::string(KindName(question.kind)) + " " + std::to_string(question.seat) + " " + keys;
}

}  // namespace kegel
