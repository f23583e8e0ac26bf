#include "hosts/server/room/room.h"

#include <sys/resource.h>

#include <fstream>
#include <sstream>

#include "hostkit/input/asking_text.h"
#include "hosts/server/room/seat_rules.h"
#include "hosts/server/room/tokens.h"
#include "os/game_directory.h"
#include "os/report.h"
#include "os/temporary_file.h"
#include "pc/screen/cp437.h"

namespace kegel {
namespace {

constexpr std::size_t kTokenLetters = 26;  // about 128 bits
// The events a room keeps for the pages that come back after a drop.
constexpr std::size_t kKeptEvents = 4096;
// The stack of a room's program: it goes about 16 KiB deep, and this leaves
// ample room for what a sanitizer adds.  Only the part a thread has used
// takes memory; the rest is address space.
constexpr std::size_t kProgramStack = 512 * 1024;
// A room's program gives way to the connections' threads when the
// processors are short: what they do for a page is little, and a handshake
// or a key that waits behind hundreds of rooms' drawing would time out.
constexpr int kProgramNice = 19;
constexpr const char* kRecordingName = "recording";
constexpr const char* kRestoringName = "recording.new";
constexpr const char* kSeatsName = "seats";
constexpr const char* kSeatsHead = "kegelrace room 1";
constexpr const char* kNextName = "next";

// Asks the room's computer player only at the questions of a computer seat.
class ComputerGate final : public KeySource {
 public:
  ComputerGate(const Machine& machine, KeySource& computer, std::function<Seating()> seating)
      : machine_(machine), computer_(computer), seating_(std::move(seating)) {}

  std::optional<Press> Answer() override {
    const Question& question = machine_.Asking();
    if (!AsksSeat(question) || seating_().Of(question.seat) != Holder::kComputer) {
      return std::nullopt;
    }
    return computer_.Answer();
  }

 private:
  const Machine& machine_;
  KeySource& computer_;
  std::function<Seating()> seating_;
};

// The clients a message goes to share one immutable text, so a broadcast screen is passed on as a
// pointer and not copied for each of them.
std::shared_ptr<const std::string> Shared(std::string text) {
  return std::make_shared<const std::string>(std::move(text));
}

std::string_view VerdictWord(KeyVerdict verdict) {
  switch (verdict) {
    case KeyVerdict::kTaken:
      return "taken";
    case KeyVerdict::kNotAsked:
      return "wait";
    case KeyVerdict::kNotYourTurn:
      return "turn";
    case KeyVerdict::kNoAnswer:
      return "key";
    case KeyVerdict::kAnswered:
      return "answered";
  }
  return "wait";
}

// Overwrites files already there, because a restored room replays its keys from the start and
// needs the files as they were then, not as an earlier run left them. Stops at the first file that
// cannot be copied and names it.
Result<void> SeedGameDirectory(const std::filesystem::path& shipped,
                               const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  for (const char* name : kGameFiles) {
    std::filesystem::copy_file(shipped / name, directory / name,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) return Error{(directory / name).string() + ": " + error.message()};
  }
  return {};
}

}  // namespace

Room::Room(Surroundings surroundings, std::string code, std::filesystem::path folder)
    : surroundings_(std::move(surroundings)), code_(std::move(code)), folder_(std::move(folder)) {}

// Covers a room nobody closed: destroying a std::thread that is still joinable would end the
// process. After an earlier Close this does nothing.
Room::~Room() {
  Close(false);
}

Result<std::shared_ptr<Room>> Room::Create(Surroundings surroundings, std::string code,
                                           std::filesystem::path folder, double clockSeconds,
                                           const std::vector<KeptSeat>& kept) {
  std::shared_ptr<Room> room(new Room(std::move(surroundings), std::move(code), std::move(folder)));
  // A room that cannot be made leaves no folder that could not be restored.
  const auto fail = [&room](std::string why) {
    std::error_code ignored;
    std::filesystem::remove_all(room->folder_, ignored);
    return Error{std::move(why)};
  };
  std::error_code error;
  std::filesystem::create_directories(room->folder_, error);
  if (error) return fail(room->folder_.string() + ": " + error.message());
  if (auto seeded = SeedGameDirectory(room->surroundings_.shippedFiles, room->folder_ / "game");
      !seeded) {
    return fail(seeded.Why());
  }
  // The recording is in place at once: a room killed before its first key
  // comes back too.
  auto recorder =
      KeyRecorder::Create(room->folder_ / kRecordingName, {"--adapter", "vga"}, clockSeconds,
                          KeyRecorder::Placing::kAtOnce, room->CopyOrNone());
  if (!recorder) return fail(recorder.Why());
  room->recorder_ = std::move(*recorder);
  {
    std::lock_guard lock(room->mutex_);
    for (std::size_t seat = 1; seat <= 4 && seat <= kept.size(); ++seat) {
      Seat& place = room->seats_[seat];
      place.tokenDigest = kept[seat - 1].tokenDigest;
      place.computer = kept[seat - 1].computer;
      if (!place.tokenDigest.empty()) room->HoldSeat(static_cast<int>(seat));
    }
    room->SaveSeats();
    room->ArmIdleClose();
  }
  room->Start(clockSeconds, std::nullopt);
  return room;
}

Result<std::shared_ptr<Room>> Room::Restore(Surroundings surroundings, std::string code,
                                            std::filesystem::path folder) {
  // What a killed server was writing goes: its files, and the game's saves.
  for (const char* name : {kRecordingName, kRestoringName, kSeatsName, kNextName}) {
    RemoveStaleTemporaryFilesOf(folder / name);
  }
  RemoveStaleTemporaryFiles(folder / "game");
  // Its own recording, which a kill or a full disk may have cut short: the
  // room comes back at its last whole key.
  auto recording = ReadRecording(folder / kRecordingName, RecordingSource::kOwn);
  if (!recording) return ErrorOf(recording);
  std::shared_ptr<Room> room(new Room(std::move(surroundings), std::move(code), folder));
  if (auto seeded = SeedGameDirectory(room->surroundings_.shippedFiles, folder / "game"); !seeded) {
    return ErrorOf(seeded);
  }
  // A room killed as it was made, before it saved its seats, has nobody in
  // them.
  std::error_code missing;
  const bool seated = std::filesystem::exists(folder / kSeatsName, missing) || missing;
  std::ifstream seats(folder / kSeatsName);
  std::string line;
  if (seated && (!std::getline(seats, line) || line != kSeatsHead)) {
    return Error{(folder / kSeatsName).string() + ": not a room's seats"};
  }
  while (seated && std::getline(seats, line)) {
    std::istringstream words(line);
    std::string word, digest, holder;
    int seat = 0;
    if (!(words >> word >> seat >> digest >> holder) || word != "seat" || seat < 1 || seat > 4) {
      return Error{(folder / kSeatsName).string() + ": a line that is not a seat"};
    }
    Seat& place = room->seats_[static_cast<std::size_t>(seat)];
    if (digest != "-") place.tokenDigest = digest;
    place.computer = holder == "computer";
  }
  // The room its people went on to, when they did.
  std::ifstream next(folder / kNextName);
  if (std::getline(next, line) && IsCodeText(line, kLongestRoomCode)) room->next_ = line;
  // The recording is written anew as the program catches up with it, beside
  // the old one, which it replaces once it holds all of it.
  auto recorder =
      KeyRecorder::Create(folder / kRestoringName, recording->options, recording->clockSeconds,
                          KeyRecorder::Placing::kAtOnce, room->CopyOrNone());
  if (!recorder) return ErrorOf(recorder);
  room->recorder_ = std::move(*recorder);
  const double clockSeconds = recording->clockSeconds;
  if (!recording->cutShort.empty()) {
    ReportLine("room " + room->code_ + ": " + recording->cutShort +
               "; the room goes on from there");
  }
  {
    std::lock_guard lock(room->mutex_);
    for (int seat = 1; seat <= 4; ++seat) {
      if (!room->seats_[static_cast<std::size_t>(seat)].tokenDigest.empty()) room->HoldSeat(seat);
    }
    room->ArmIdleClose();
  }
  room->Start(clockSeconds, std::move(*recording));
  return room;
}

void Room::Start(double clockSeconds, std::optional<Recording> restored) {
  if (restored) replay_.emplace(std::move(*restored), (folder_ / kRecordingName).string());
  live_ = !replay_;
  RoomOutput& output = *this;
  host_ = std::make_unique<RoomHost>(clockSeconds, output, recorder_.get(),
                                     replay_ ? &*replay_ : nullptr, surroundings_.settings.speed);
  machine_ = std::make_unique<Machine>(*host_, Adapter::kVga, folder_ / "game");
  host_->Attach(*machine_);
  game_ = surroundings_.makeGame();
  if (game_.computer) {
    gate_ = std::make_unique<ComputerGate>(*machine_, *game_.computer, [this] {
      std::lock_guard lock(mutex_);
      return SeatingNow();
    });
    host_->SetKeySource(gate_.get());
  }
  playing_ = true;
  thread_.Start(kProgramStack, [this] {
    // Raising one's nice value needs no privilege; where it fails the
    // program runs as it would.
    setpriority(PRIO_PROCESS, 0, kProgramNice);
    RunProgram();
  });
}

KeyRecorder::Copy Room::CopyOrNone() {
  if (!surroundings_.lease) return {};
  return [this](std::string_view line) { return CopyLine(line); };
}

bool Room::CopyLine(std::string_view line) {
  if (surroundings_.lease->Append(copiedLines_++, line)) return true;
  if (playing_) throw RoomClosed{};
  return false;
}

void Room::RunProgram() {
  try {
    game_.program(*machine_);
    host_->ProgramEnded();
    Ended();
  } catch (const RoomClosed&) {
    // The room closes; its recording holds the game up to its last key.
  } catch (const std::exception& error) {
    ReportLine("room " + code_ + ": " + error.what());
  }
}

void Room::Ended() {
  std::lock_guard lock(mutex_);
  // After the last screen: the room plays nothing more, and stays until it
  // closes as idle.
  ended_ = true;
  Broadcast(Shared("1 ended"), false);
}

void Room::Close(bool remove) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closed_ = true;
    for (Seat& seat : seats_) seat.hold.reset();
    idle_.reset();
    computersAnswer_.reset();
    for (Connection& connection : connections_) connection.client->Drop("the room has closed");
    connections_.clear();
  }
  if (host_) host_->Close();
  thread_.Join();
  if (surroundings_.lease && remove) {
    surroundings_.lease->Remove();
  } else if (surroundings_.lease) {
    surroundings_.lease->Release();
  }
  if (remove) {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
}

std::size_t Room::Connections() const {
  std::lock_guard lock(mutex_);
  return connections_.size();
}

// --- what the program shows ---------------------------------------------------

void Room::Broadcast(std::shared_ptr<const std::string> message, bool binary) {
  for (Connection& connection : connections_) connection.client->Send(message, binary);
}

void Room::Tell(RoomClient& client, const std::string& line) {
  client.Send(Shared("1 " + line), false);
}

void Room::Screen(std::shared_ptr<const VideoFrame> now) {
  std::unique_lock lock(mutex_);
  // A room nobody is in keeps its screen without working out the change to
  // it: a page that comes gets its first screen whole, and the change after
  // that is made against this one.
  if (connections_.empty()) {
    shown_ = {std::move(now), shown_.number + 1, nullptr};
    return;
  }
  lock.unlock();
  // Only this thread changes shown_, so it reads it without the lock.
  auto change = std::make_shared<OutgoingScreen>(EncodeNextScreen(*now, shown_.frame.get()));
  lock.lock();
  shown_ = {std::move(now), shown_.number + 1, std::move(change)};
  for (Connection& connection : connections_) connection.client->Show(shown_);
}

void Room::Sound(const SoundMessage& sound) {
  auto message = Shared(EncodeSound(sound));
  std::lock_guard lock(mutex_);
  Broadcast(message, true);
}

std::string Room::QuestionLine() const {
  return "question " + AskingText(question_);
}

void Room::Asked(const Question& question) {
  std::lock_guard lock(mutex_);
  question_ = question;
  ++questionCount_;
  answered_ = false;
  if (live_) Broadcast(Shared("1 " + QuestionLine()), false);
  ArmComputersAnswer();
}

void Room::Happened(const GameEvent& event) {
  std::lock_guard lock(mutex_);
  ++eventCount_;
  events_.emplace_back(eventCount_, EventText(event));
  if (events_.size() > kKeptEvents) events_.pop_front();
  if (event.kind == EventKind::kNewGame) names_ = event.names;
  if (live_) {
    Broadcast(Shared("1 event " + std::to_string(eventCount_) + " " + events_.back().second),
              false);
    if (event.kind == EventKind::kNewGame) {
      for (const std::string& line : NameLines()) Broadcast(Shared("1 " + line), false);
    }
  }
}

std::vector<std::string> Room::NameLines() const {
  std::vector<std::string> lines;
  for (std::size_t seat = 1; seat <= names_.size(); ++seat) {
    // The game's names are in code page 437; a text message is UTF-8.
    lines.push_back("name " + std::to_string(seat) + " " + Cp437ToUtf8(names_[seat - 1]));
  }
  return lines;
}

void Room::KeyTaken() {
  std::lock_guard lock(mutex_);
  // A key the program could not use leaves the question as it was: the seat
  // may answer it again.
  answered_ = false;
}

void Room::CaughtUp() {
  std::error_code error;
  std::filesystem::rename(folder_ / kRestoringName, folder_ / kRecordingName, error);
  if (error) {
    ReportLine("room " + code_ + ": cannot replace its recording: " + error.message());
  }
  std::lock_guard lock(mutex_);
  live_ = true;
  // The first screen after the catching up is sent whole.
  shown_.frame.reset();
}

// --- seats and connections --------------------------------------------------

Seating Room::SeatingNow() const {
  Seating seating;
  for (int seat = 1; seat <= 4; ++seat) {
    const Seat& place = seats_[static_cast<std::size_t>(seat)];
    Holder& holder = seating.holders[static_cast<std::size_t>(seat - 1)];
    if (place.client != nullptr && !place.computer) {
      holder = Holder::kPerson;
    } else if (place.computer) {
      holder = Holder::kComputer;
    } else if (!place.tokenDigest.empty()) {
      holder = Holder::kAway;
    } else {
      holder = Holder::kFree;
    }
    seating.entered = seating.entered || !place.tokenDigest.empty();
  }
  return seating;
}

std::string Room::SeatsLine() const {
  // In the order of Holder.
  constexpr const char* kWords[] = {" free", " person", " away", " computer"};
  std::string line = "seats";
  for (Holder holder : SeatingNow().holders) line += kWords[static_cast<int>(holder)];
  std::size_t watching = 0;
  for (const Connection& connection : connections_) watching += connection.seat == 0 ? 1 : 0;
  return line + " " + std::to_string(watching);
}

void Room::SaveSeats() {
  std::string text = std::string(kSeatsHead) + "\n";
  for (int seat = 1; seat <= 4; ++seat) {
    const Seat& place = seats_[static_cast<std::size_t>(seat)];
    const bool given = place.computer && place.tokenDigest.empty();
    text += "seat " + std::to_string(seat) + " " +
            (place.tokenDigest.empty() ? "-" : place.tokenDigest) + " " +
            (given ? "computer" : "person") + "\n";
  }
  TemporaryFile file(folder_, kSeatsName);
  if (!file.Created() || !file.Write(text) || !file.Replace(folder_ / kSeatsName)) {
    ReportLine("room " + code_ + ": cannot save its seats");
  }
  // A refusal means the lease has passed, and the room stops.
  if (surroundings_.lease && !surroundings_.lease->SaveSeats(text)) {
    ReportLine("room " + code_ + ": the room store refused its seats");
  }
}

void Room::SaveNext() {
  TemporaryFile file(folder_, kNextName);
  if (!file.Created() || !file.Write(next_ + "\n") || !file.Replace(folder_ / kNextName)) {
    ReportLine("room " + code_ + ": cannot save the room its people went on to");
  }
  if (surroundings_.lease && !surroundings_.lease->SaveNext(next_)) {
    ReportLine("room " + code_ + ": the room store refused the room its people went on to");
  }
}

void Room::HoldSeat(int seat) {
  Seat& place = seats_[static_cast<std::size_t>(seat)];
  place.away = true;
  place.hold =
      std::make_unique<boost::asio::steady_timer>(surroundings_.io, surroundings_.settings.hold);
  std::weak_ptr<Room> weak = weak_from_this();
  place.hold->async_wait([weak, seat](const boost::system::error_code& error) {
    const auto room = weak.lock();
    if (error || !room) return;
    {
      std::lock_guard lock(room->mutex_);
      Seat& held = room->seats_[static_cast<std::size_t>(seat)];
      if (room->closed_ || !held.away) return;
      // The table is never stuck: the computer plays the seat until its
      // person comes back.
      held.computer = true;
      room->Broadcast(Shared("1 " + room->SeatsLine()), false);
      room->ArmComputersAnswer();
    }
    room->host_->Poke();
  });
}

void Room::ArmComputersAnswer() {
  computersAnswer_.reset();
  if (!live_ || ended_ || answered_ || !ComputersOwnKey(question_, SeatingNow())) return;
  // The key comes after the pause a player takes, as the computer's keys at
  // its seats' questions do.  The program may not wait for it at a key wait
  // (the title and the opening look for a key as they play), so it comes
  // as a person's key does.
  const auto pause =
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(kThinkingPause) /
      surroundings_.settings.speed;
  computersAnswer_ = std::make_unique<boost::asio::steady_timer>(surroundings_.io, pause);
  std::weak_ptr<Room> weak = weak_from_this();
  computersAnswer_->async_wait([weak,
                                asked = questionCount_](const boost::system::error_code& error) {
    const auto room = weak.lock();
    if (error || !room) return;
    std::lock_guard lock(room->mutex_);
    // A person may have come back meanwhile, or the question gone.
    const auto key = ComputersOwnKey(room->question_, room->SeatingNow());
    if (room->closed_ || room->ended_ || room->answered_ || room->questionCount_ != asked || !key) {
      return;
    }
    room->answered_ = true;
    room->host_->PushKey(*key);
  });
}

void Room::ArmIdleClose() {
  // A room made and never entered holds a place among the server's rooms
  // for a short while only.
  const ServerSettings& settings = surroundings_.settings;
  idle_ = std::make_unique<boost::asio::steady_timer>(
      surroundings_.io, SeatingNow().entered ? settings.idle : settings.unjoined);
  std::weak_ptr<Room> weak = weak_from_this();
  idle_->async_wait([weak](const boost::system::error_code& error) {
    const auto room = weak.lock();
    if (error || !room) return;
    {
      std::lock_guard lock(room->mutex_);
      if (room->closed_ || !room->connections_.empty()) return;
    }
    room->surroundings_.closeIdle(room->code_);
  });
}

bool Room::Join(const std::shared_ptr<RoomClient>& client, const std::string& token, bool watch,
                std::uint64_t sinceEvent) {
  bool poke = false;
  {
    std::lock_guard lock(mutex_);
    if (closed_) {
      client->Drop("the room has closed");
      return false;
    }
    int seat = 0;
    std::string newToken = "-";
    if (!watch && !token.empty()) {
      const std::string digest = TokenDigest(token);
      for (int s = 1; s <= 4; ++s) {
        if (seats_[static_cast<std::size_t>(s)].tokenDigest == digest) seat = s;
      }
      if (seat == 0) {
        Tell(*client, "error token");
        client->Drop("a seat token of no seat");
        return false;
      }
      Seat& place = seats_[static_cast<std::size_t>(seat)];
      // A page that comes back takes over from the connection it left.
      if (place.client != nullptr && place.client != client.get()) {
        place.client->Drop("the seat went to a newer connection");
        std::erase_if(connections_,
                      [&](const Connection& c) { return c.client.get() == place.client; });
      }
      poke = place.computer;
      place.computer = false;
      place.away = false;
      place.hold.reset();
    } else if (!watch && next_.empty()) {
      // Once the people have gone on, one who comes without a seat's token
      // only watches here: its seat is to be found where they play now.
      for (int s = 1; s <= 4 && seat == 0; ++s) {
        const Seat& place = seats_[static_cast<std::size_t>(s)];
        if (place.tokenDigest.empty() && !place.computer) seat = s;
      }
      if (seat != 0) {
        newToken = RandomCode(kTokenLetters);
        seats_[static_cast<std::size_t>(seat)].tokenDigest = TokenDigest(newToken);
        SaveSeats();
      }
    }
    if (seat == 0) {
      std::size_t watching = 0;
      for (const Connection& connection : connections_) watching += connection.seat == 0 ? 1 : 0;
      if (watching >= surroundings_.settings.spectators) {
        Tell(*client, "error full");
        client->Drop("the room has no place left");
        return false;
      }
    } else {
      seats_[static_cast<std::size_t>(seat)].client = client.get();
    }
    connections_.push_back({client, seat});
    idle_.reset();
    Tell(*client, "welcome " + code_ + " " + std::to_string(seat) + " " + newToken);
    if (!next_.empty()) Tell(*client, "again " + next_);
    if (live_ && shown_.frame) client->Show(shown_);
    for (const auto& [number, text] : events_) {
      if (number > sinceEvent) Tell(*client, "event " + std::to_string(number) + " " + text);
    }
    for (const std::string& line : NameLines()) Tell(*client, line);
    if (ended_) {
      Tell(*client, "ended");
    } else if (live_) {
      Tell(*client, QuestionLine());
    }
    Broadcast(Shared("1 " + SeatsLine()), false);
  }
  if (poke) host_->Poke();
  return true;
}

void Room::Leave(RoomClient* client) {
  std::lock_guard lock(mutex_);
  if (closed_) return;
  const auto found = std::find_if(connections_.begin(), connections_.end(),
                                  [&](const Connection& c) { return c.client.get() == client; });
  if (found == connections_.end()) return;
  const int seat = found->seat;
  connections_.erase(found);
  // The client is cleared before the broadcast below, so the seat is announced as away and not as
  // a person's. A spectator has seat 0 and leaves nothing to hold.
  if (seat != 0 && seats_[static_cast<std::size_t>(seat)].client == client) {
    seats_[static_cast<std::size_t>(seat)].client = nullptr;
    HoldSeat(seat);
  }
  Broadcast(Shared("1 " + SeatsLine()), false);
  if (connections_.empty()) ArmIdleClose();
}

void Room::Key(RoomClient* client, const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(connections_.begin(), connections_.end(),
                                  [&](const Connection& c) { return c.client.get() == client; });
  if (found == connections_.end()) return;
  // An ended room's program asks nothing more.
  const Seating seating = SeatingNow();
  const KeyVerdict verdict = live_ && !ended_
                                 ? JudgeKey(question_, seating, answered_, found->seat, key)
                                 : KeyVerdict::kNotAsked;
  if (verdict != KeyVerdict::kTaken) {
    Tell(*client, "refused " + std::string(VerdictWord(verdict)) + " " +
                      std::to_string(ended_ ? 0 : Answerer(question_, seating)));
    return;
  }
  if (!question_.text) answered_ = true;
  host_->PushKey(key);
}

std::optional<std::vector<Room::KeptSeat>> Room::SeatsForAgain(RoomClient* client) {
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(connections_.begin(), connections_.end(),
                                  [&](const Connection& c) { return c.client.get() == client; });
  if (found == connections_.end()) return std::nullopt;
  if (!ended_ || found->seat == 0) {
    Tell(*client, "refused again " + std::to_string(found->seat));
    return std::nullopt;
  }
  std::vector<KeptSeat> kept;
  for (int seat = 1; seat <= 4; ++seat) {
    const Seat& place = seats_[static_cast<std::size_t>(seat)];
    kept.push_back({place.tokenDigest, place.computer && place.tokenDigest.empty()});
  }
  return kept;
}

void Room::GoneOnTo(const std::string& code) {
  std::lock_guard lock(mutex_);
  if (closed_ || code == next_) return;
  next_ = code;
  SaveNext();
  Broadcast(Shared("1 again " + code), false);
}

std::string Room::Next() const {
  std::lock_guard lock(mutex_);
  return next_;
}

void Room::GiveToComputer(RoomClient* client, int seat) {
  {
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(connections_.begin(), connections_.end(),
                                    [&](const Connection& c) { return c.client.get() == client; });
    if (found == connections_.end()) return;
    // The table's person decides for the table.
    if (ended_ || found->seat == 0 || found->seat != TableSeat(SeatingNow()) || seat < 1 ||
        seat > 4 || !seats_[static_cast<std::size_t>(seat)].tokenDigest.empty() ||
        seats_[static_cast<std::size_t>(seat)].computer) {
      Tell(*client, "refused computer " + std::to_string(seat));
      return;
    }
    seats_[static_cast<std::size_t>(seat)].computer = true;
    SaveSeats();
    Broadcast(Shared("1 " + SeatsLine()), false);
  }
  host_->Poke();
}

}  // namespace kegel
