/*
 * Runs a program on a machine wired to the page. While it runs, queued tones and changed questions
 * reach this object as an observer and go out through the page's functions; exceptions that end
 * the program become exit statuses.
 */
#include "hosts/page/page_app.h"

#include <exception>

#include "hostkit/input/asking_text.h"
#include "hosts/page/page_bridge.h"

namespace kegel {
namespace {

constexpr int kExitAfterQuit = 0;
constexpr int kExitAfterUnexpectedError = 1;

PageApp* current = nullptr;

}  // namespace

PageApp::PageApp(Adapter adapter, const std::filesystem::path& gameDirectory)
    : machine_(host_, adapter, gameDirectory),
      speaker_(machine_.Speaker()),
      announcer_([](const std::string& sentence) { kegel_page_announce(sentence.c_str()); }) {
  host_.Attach(machine_, speaker_);
  machine_.AddObserver(*this);
  machine_.AddObserver(announcer_);
  current = this;
}

PageApp::~PageApp() {
  machine_.RemoveObserver(announcer_);
  // An app built later may have taken over `current`, and must stay reachable.
  if (current == this) current = nullptr;
}

void PageApp::ToneQueued(const ToneEntry& entry) {
  // The speaker gets the page's time with each entry, before the page is told of the tone.
  speaker_.Queued(kegel_page_seconds());
  kegel_page_tone(entry.divisor, static_cast<int>(entry.sounding), entry.silent);
}

void PageApp::QuestionChanged(const Question& question) {
  kegel_page_question(AskingText(question).c_str());
}

PageApp* PageApp::Current() {
  return current;
}

int PageApp::Run(const Program& program) {
  try {
    return program(machine_);
  } catch (const QuitAtOnce&) {
    return kExitAfterQuit;
  } catch (const std::exception& error) {
    host_.Report(std::string("unexpected error: ") + error.what());
    return kExitAfterUnexpectedError;
  }
}

int RunInPage(const Program& program, bool soundOutput, KeySource* computer) {
  // The app lives only for this call, so Current() stops giving it once the program has ended.
  // Sound output and key source are set before the program can use either.
  PageApp app(Adapter::kVga, kPageGameDirectory);
  app.Speaker().SetOutput(soundOutput);
  app.SetKeySource(computer);
  return app.Run(program);
}

}  // namespace kegel
