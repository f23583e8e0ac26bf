/*
 * Runs the game headless in a temporary directory and collects what it answers. A CommandFeed asks
 * the caller for a batch whenever the session wants more input, hands over the lines written since
 * the previous batch and files them in the transcript. RunSession is the one-batch case of this
 * loop, and Status and ScreenRow pick lines out of a batch's answers.
 */
#include "tests/support/computer_games.h"

#include <filesystem>
#include <istream>
#include <sstream>

#include "frame/program.h"
#include "tests/support/command_feed.h"
#include "tests/support/test_support.h"

namespace kegel::testing {

Program FollowedBy(ComputerPlayer* player) {
  if (player == nullptr) return RunProgram;
  return [player](Machine& machine) {
    return RunWatchedProgram(machine,
                             [player](const ProgramContext* context) { player->Watch(context); });
  };
}

Conversation Converse(HeadlessOptions options,
                      const std::function<std::string(const std::vector<std::string>&)>& next,
                      Machine::Observer* watch) {
  const std::filesystem::path directory = MakeTemporaryDirectory();
  for (const char* name : {"MUZIEK", "KLEUR"}) {
    std::filesystem::copy_file(ShippedData() / name, directory / name);
  }
  options.gameDirectory = directory;
  std::ostringstream output;
  std::ostringstream errors;
  Conversation conversation;
  // Runs inside the session's read of its input, so the locals it captures by reference must
  // outlive the session.
  CommandFeed feed([&] {
    std::vector<std::string> answer;
    std::istringstream lines(output.str());
    for (std::string line; std::getline(lines, line);) answer.push_back(line);
    // Emptied so that the next batch sees only its own answers.
    output.str("");
    conversation.transcript.insert(conversation.transcript.end(), answer.begin(), answer.end());
    return next(answer);
  });
  std::istream input(&feed);
  {
    // A computer that is null or no ComputerPlayer casts to null, which gives the plain program.
    Program program = FollowedBy(dynamic_cast<ComputerPlayer*>(options.computer));
    if (watch) {
      program = [watch, inner = std::move(program)](Machine& machine) {
        machine.AddObserver(*watch);
        const int status = inner(machine);
        machine.RemoveObserver(*watch);
        return status;
      };
    }
    HeadlessSession session(options, std::move(program), input, output, errors);
    conversation.status = session.Run();
  }
  // Answers written after the feed was last asked never pass through it, so they are gathered
  // here.
  std::istringstream rest(output.str());
  for (std::string line; std::getline(rest, line);) conversation.transcript.push_back(line);
  std::filesystem::remove_all(directory);
  conversation.errors = errors.str();
  return conversation;
}

const std::string& Status(const std::vector<std::string>& answer) {
  static const std::string kNone;
  return answer.empty() ? kNone : answer.back();
}

std::string ScreenRow(const std::vector<std::string>& answer, int row) {
  // Fewer than 25 lines cannot be a screen; otherwise row 1 is answer[0].
  if (answer.size() < 25) return {};
  return answer[static_cast<std::size_t>(row - 1)];
}

}  // namespace kegel::testing

namespace kegel::testing {

Conversation RunSession(HeadlessOptions options, const std::string& script,
                        Machine::Observer* watch) {
  bool sent = false;
  return Converse(
      std::move(options),
      [&](const std::vector<std::string>&) {
        if (sent) return std::string();
        sent = true;
        return script;
      },
      watch);
}

}  // namespace kegel::testing
