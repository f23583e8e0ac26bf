#pragma once

#include <filesystem>
#include <string>

#include "hostkit/speech/announcer.h"
#include "hosts/page/page_display.h"
#include "hosts/page/page_speaker.h"
#include "hosts/page/web_host.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace kegel {

// The program in the page: its host, its machine, the speaker that plays the
// tone queue and the picture for the canvas.  The page reaches the one that
// runs through Current() (its calls come from outside the program).
class PageApp final : private Machine::Observer {
 public:
  PageApp(Adapter adapter, const std::filesystem::path& gameDirectory);
  ~PageApp();
  PageApp(const PageApp&) = delete;
  PageApp& operator=(const PageApp&) = delete;

  // The app whose program runs, if any.
  static PageApp* Current();

  // Runs `program` on the machine until it ends; returns its exit status
  // (0 when the player quit at once, 1 after an error the program did not
  // expect, said in one sentence).
  int Run(const Program& program);

  // A player besides the people, asked at the key waits.
  void SetKeySource(KeySource* source) { host_.SetKeySource(source); }
  // Queues a key; the page then ends its key wait.
  void PushKey(std::string key) { machine_.Keys().Push(std::move(key)); }
  Machine& GetMachine() { return machine_; }
  PageSpeaker& Speaker() { return speaker_; }
  PageDisplay& Display() { return display_; }
  // Says what the game asks and what happens in the page's live region, and
  // answers the player's questions there.
  const Announcer& Announcements() const { return announcer_; }

 private:
  void ToneQueued(const ToneEntry&) override;
  void QuestionChanged(const Question& question) override;
  WebHost host_;
  Machine machine_;
  PageSpeaker speaker_;
  PageDisplay display_;
  Announcer announcer_;
};

// The game directory in the page's file system, which the page fills with the
// shipped files and the saved colours before the program starts.
inline constexpr const char* kPageGameDirectory = "/kegelrace";

// Runs `program` in the page on the colour display, from its start until it
// ends, with its sound on the page's audio output when `soundOutput` and
// `computer` (when there is one) answering its own key waits; returns its
// exit status.
int RunInPage(const Program& program, bool soundOutput, KeySource* computer = nullptr);

}  // namespace kegel
