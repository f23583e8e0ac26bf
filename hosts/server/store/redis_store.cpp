#include "hosts/server/store/redis_store.h"

#include <algorithm>
#include <atomic>

#include "hosts/server/room/tokens.h"

namespace kegel {
namespace {

using Clock = std::chrono::steady_clock;

// A write that finds Redis out of reach is tried again after this, for as
// long as the lease lasts.
constexpr auto kRetryPause = std::chrono::milliseconds(100);
// The longest a command may wait for its answer: a tenth of the lease, but
// enough for a busy Redis that writes each command to its disk first.
constexpr auto kShortestWait = std::chrono::milliseconds(250);

// A room's keys share the code in braces, so that a cluster keeps them
// together.
std::string KeyOf(const std::string& code, const char* what) {
  return "kegelrace:{" + code + "}:" + what;
}

// A short code's key, which names its room: in a slot of its own.
std::string JoinKeyOf(const std::string& join) {
  return "kegelrace:join:{" + join + "}";
}

// KEYS: lease, recording, counter.  ARGV: server, lease ms.
constexpr const char* kTakeNew = R"(
if redis.call('EXISTS', KEYS[1], KEYS[2]) > 0 then return false end
local token = redis.call('INCR', KEYS[3]) .. ':' .. ARGV[1]
redis.call('SET', KEYS[1], token, 'PX', ARGV[2])
return token)";

// KEYS: lease, recording, counter, seats, wanted, short code, next room.
// ARGV: server, lease ms.  0: no such room; 1: its lease is held (and the
// holder is asked to hand it over); else the token, the seats, the short
// code, the next room and the lines.
constexpr const char* kTakeOver = R"(
if redis.call('EXISTS', KEYS[2]) == 0 then return 0 end
if redis.call('EXISTS', KEYS[1]) == 1 then
  redis.call('SET', KEYS[5], ARGV[1], 'PX', ARGV[2])
  return 1
end
redis.call('DEL', KEYS[5])
local token = redis.call('INCR', KEYS[3]) .. ':' .. ARGV[1]
redis.call('SET', KEYS[1], token, 'PX', ARGV[2])
local out = {token, redis.call('GET', KEYS[4]) or '', redis.call('GET', KEYS[6]) or '',
             redis.call('GET', KEYS[7]) or ''}
for _, line in ipairs(redis.call('LRANGE', KEYS[2], 0, -1)) do out[#out + 1] = line end
return out)";

// KEYS: lease, recording.  ARGV: token, index, line, lease ms.  A line
// already there (a retry after a lost answer) counts as written.
constexpr const char* kAppend = R"(
if redis.call('GET', KEYS[1]) ~= ARGV[1] then return 0 end
local length = redis.call('LLEN', KEYS[2])
local index = tonumber(ARGV[2])
if length == index then
  redis.call('RPUSH', KEYS[2], ARGV[3])
elseif length ~= index + 1 then
  return 0
end
redis.call('PEXPIRE', KEYS[1], ARGV[4])
return 1)";

// KEYS: lease, what is set (the seats, the next room).  ARGV: token, text,
// lease ms.
constexpr const char* kFencedSet = R"(
if redis.call('GET', KEYS[1]) ~= ARGV[1] then return 0 end
redis.call('SET', KEYS[2], ARGV[2])
redis.call('PEXPIRE', KEYS[1], ARGV[3])
return 1)";

// KEYS: each lease, then its room's wanted key.  ARGV: lease ms, then each
// lease's token.  For each: 0, lost; 1, renewed; 2, renewed, and another
// server asks for the room.
constexpr const char* kRenew = R"(
local out = {}
local count = #KEYS / 2
for i = 1, count do
  if redis.call('GET', KEYS[i]) == ARGV[i + 1] then
    redis.call('PEXPIRE', KEYS[i], ARGV[1])
    out[i] = 1 + redis.call('EXISTS', KEYS[count + i])
  else
    out[i] = 0
  end
end
return out)";

// KEYS: the short code's.  ARGV: room, whether it replaces another room.
// false when it leads to another room; else the room it led to ('' for
// none).
constexpr const char* kLeadJoin = R"(
local now = redis.call('GET', KEYS[1])
if now and now ~= ARGV[1] and ARGV[2] ~= '1' then return false end
redis.call('SET', KEYS[1], ARGV[1])
return now or '')";

// KEYS: the short code's.  ARGV: room.
constexpr const char* kForgetJoin = R"(
if redis.call('GET', KEYS[1]) == ARGV[1] then redis.call('DEL', KEYS[1]) end
return 1)";

// KEYS: lease, then what goes with the room.  ARGV: token.
constexpr const char* kLetGo = R"(
if redis.call('GET', KEYS[1]) == ARGV[1] then redis.call('DEL', unpack(KEYS)) end
return 1)";

bool Done(const std::optional<RedisReply>& reply) {
  return reply && reply->kind == RedisReply::Kind::kInteger && reply->integer == 1;
}

}  // namespace

class RedisStore::Lease final : public RoomLease {
 public:
  Lease(RedisStore& store, std::string code, std::string token, std::size_t stored)
      : store_(store),
        code_(std::move(code)),
        token_(std::move(token)),
        stored_(stored),
        heldUntil_((Clock::now() + store.lease_).time_since_epoch().count()) {}

  const std::string& Code() const { return code_; }
  const std::string& Token() const { return token_; }
  bool IsLost() const { return lost_; }

  bool Append(std::size_t index, std::string_view line) override {
    // A restored room writes its recording again as it catches up with it.
    if (index < stored_) return true;
    return Fenced({"EVAL", kAppend, "2", KeyOf(code_, "lease"), KeyOf(code_, "recording"), token_,
                   std::to_string(index), std::string(line), Milliseconds()});
  }

  bool SaveSeats(const std::string& text) override {
    return Fenced({"EVAL", kFencedSet, "2", KeyOf(code_, "lease"), KeyOf(code_, "seats"), token_,
                   text, Milliseconds()});
  }

  bool SaveNext(const std::string& code) override {
    return Fenced({"EVAL", kFencedSet, "2", KeyOf(code_, "lease"), KeyOf(code_, "next"), token_,
                   code, Milliseconds()});
  }

  void Release() override { LetGo({KeyOf(code_, "lease")}); }

  void Remove() override {
    LetGo({KeyOf(code_, "lease"), KeyOf(code_, "recording"), KeyOf(code_, "seats"),
           KeyOf(code_, "counter"), KeyOf(code_, "wanted"), KeyOf(code_, "join"),
           KeyOf(code_, "next")});
  }

  // Redis renewed the lease, asked at `sent`.
  void Renewed(Clock::time_point sent) {
    heldUntil_ = (sent + store_.lease_).time_since_epoch().count();
  }
  // The lease will have lapsed before an answer to a command sent at
  // `next` could keep it.
  bool Lapsing(Clock::time_point next) const {
    return (next + store_.wait_).time_since_epoch().count() >= heldUntil_;
  }

  // The room stops: it is told once.
  void Lose() {
    if (!lost_.exchange(true) && !handing_) store_.Lost(code_);
  }
  // Another server asks for the room (nginx sends its pages there): it stops
  // here and lets its lease go, once.
  void HandOver() {
    if (!lost_ && !handing_.exchange(true)) store_.Lost(code_);
  }

 private:
  std::string Milliseconds() const { return std::to_string(store_.lease_.count()); }

  bool Fenced(const std::vector<std::string>& words) {
    for (;;) {
      if (lost_) return false;
      const auto sent = Clock::now();
      const auto reply = store_.link_.Call(words);
      if (Done(reply)) {
        Renewed(sent);
        return true;
      }
      // Refused: another server holds the room now.  An error (Redis still
      // loading its file after a restart) is tried again, as silence is.
      const bool refused = reply && reply->kind == RedisReply::Kind::kInteger;
      if (refused || Lapsing(Clock::now() + kRetryPause)) {
        Lose();
        return false;
      }
      // Out of reach (Redis restarts, say): the room waits while its lease
      // lasts.
      std::this_thread::sleep_for(kRetryPause);
    }
  }

  void LetGo(std::vector<std::string> keys) {
    if (lost_.exchange(true)) return;
    std::vector<std::string> words = {"EVAL", kLetGo, std::to_string(keys.size())};
    words.insert(words.end(), keys.begin(), keys.end());
    words.push_back(token_);
    store_.link_.Call(words);
  }

  RedisStore& store_;
  const std::string code_;
  const std::string token_;
  const std::size_t stored_;  // the recording's lines in Redis as it was taken
  std::atomic<Clock::rep> heldUntil_;
  std::atomic<bool> lost_ = false;
  std::atomic<bool> handing_ = false;
};

RedisStore::RedisStore(RedisAddress address, std::chrono::milliseconds lease)
    : lease_(lease),
      period_(lease / 6),
      wait_(std::max<std::chrono::milliseconds>(lease / 10, kShortestWait)),
      server_(RandomCode(16)),
      link_(std::move(address), wait_) {
  renewer_ = std::thread([this] { Renew(); });
}

RedisStore::~RedisStore() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  renewer_.join();
}

Result<void> RedisStore::Reach() {
  const auto reply = link_.Call({"PING"});
  if (reply && reply->kind == RedisReply::Kind::kText) return {};
  return Error{"--store: Redis does not answer" +
               (reply ? " (" + reply->text + ")" : std::string())};
}

void RedisStore::OnLost(std::function<void(const std::string& code)> lost) {
  // Waits for a call under way: once it returns, the one before is never
  // called again.
  std::lock_guard lock(lostMutex_);
  lost_ = std::move(lost);
}

void RedisStore::Lost(const std::string& code) {
  std::lock_guard lock(lostMutex_);
  if (lost_) lost_(code);
}

std::shared_ptr<RedisStore::Lease> RedisStore::Keep(const std::string& code, std::string token,
                                                    std::size_t stored) {
  auto lease = std::make_shared<Lease>(*this, code, std::move(token), stored);
  std::lock_guard lock(mutex_);
  std::erase_if(leases_, [](const std::weak_ptr<Lease>& kept) { return kept.expired(); });
  leases_.push_back(lease);
  return lease;
}

Result<TakenRoom> RedisStore::TakeNew(const std::string& code) {
  const auto reply =
      link_.Call({"EVAL", kTakeNew, "3", KeyOf(code, "lease"), KeyOf(code, "recording"),
                  KeyOf(code, "counter"), server_, std::to_string(lease_.count())});
  if (!reply) return Error{"Redis does not answer"};
  if (reply->kind != RedisReply::Kind::kText) {
    return Error{reply->kind == RedisReply::Kind::kError ? reply->text : "the code is in use"};
  }
  return TakenRoom{Keep(code, reply->text, 0), {}, {}, {}, {}};
}

Result<TakenRoom> RedisStore::TakeOver(const std::string& code, Miss& miss) {
  miss = Miss::kHeld;
  const auto reply = link_.Call({"EVAL", kTakeOver, "7", KeyOf(code, "lease"),
                                 KeyOf(code, "recording"), KeyOf(code, "counter"),
                                 KeyOf(code, "seats"), KeyOf(code, "wanted"), KeyOf(code, "join"),
                                 KeyOf(code, "next"), server_, std::to_string(lease_.count())});
  if (!reply) return Error{"Redis does not answer"};
  if (reply->kind == RedisReply::Kind::kInteger) {
    if (reply->integer == 0) miss = Miss::kNoRoom;
    return Error{reply->integer == 0 ? "no such room" : "another server holds the room"};
  }
  if (reply->kind != RedisReply::Kind::kList || reply->items.size() < 4 || !reply->items[0]) {
    return Error{reply->kind == RedisReply::Kind::kError ? reply->text : "an answer out of shape"};
  }
  TakenRoom taken;
  for (std::size_t i = 4; i < reply->items.size(); ++i) {
    taken.recording.push_back(reply->items[i].value_or(""));
  }
  taken.seats = reply->items[1].value_or("");
  taken.joinCode = reply->items[2].value_or("");
  taken.next = reply->items[3].value_or("");
  taken.lease = Keep(code, *reply->items[0], taken.recording.size());
  return taken;
}

bool RedisStore::LeadJoinCode(const std::string& join, const std::string& room, bool replace) {
  const auto before =
      link_.Call({"EVAL", kLeadJoin, "1", JoinKeyOf(join), room, replace ? "1" : "0"});
  if (!before || before->kind != RedisReply::Kind::kText) return false;
  // The room it led to has it no more, for the server that takes that room
  // over; the room's own key, for the one that takes this room over.
  if (!before->text.empty() && before->text != room) {
    link_.Call({"DEL", KeyOf(before->text, "join")});
  }
  const auto kept = link_.Call({"SET", KeyOf(room, "join"), join});
  return kept && kept->kind == RedisReply::Kind::kText;
}

std::string RedisStore::RoomOfJoinCode(const std::string& join) {
  const auto reply = link_.Call({"GET", JoinKeyOf(join)});
  return reply && reply->kind == RedisReply::Kind::kText ? reply->text : "";
}

void RedisStore::ForgetJoinCode(const std::string& join, const std::string& room) {
  link_.Call({"EVAL", kForgetJoin, "1", JoinKeyOf(join), room});
}

std::string RedisStore::NextRoom(const std::string& code) {
  const auto reply = link_.Call({"GET", KeyOf(code, "next")});
  return reply && reply->kind == RedisReply::Kind::kText ? reply->text : "";
}

void RedisStore::Renew() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (wake_.wait_for(lock, period_, [this] { return stopping_; })) return;
    std::vector<std::shared_ptr<Lease>> leases;
    for (const auto& kept : leases_) {
      auto lease = kept.lock();
      if (lease && !lease->IsLost()) leases.push_back(std::move(lease));
    }
    if (leases.empty()) continue;
    lock.unlock();
    std::vector<std::string> words = {"EVAL", kRenew, std::to_string(2 * leases.size())};
    for (const auto& lease : leases) words.push_back(KeyOf(lease->Code(), "lease"));
    for (const auto& lease : leases) words.push_back(KeyOf(lease->Code(), "wanted"));
    words.push_back(std::to_string(lease_.count()));
    for (const auto& lease : leases) words.push_back(lease->Token());
    const auto sent = Clock::now();
    const auto reply = link_.Call(words);
    const bool answered =
        reply && reply->kind == RedisReply::Kind::kList && reply->items.size() == leases.size();
    for (std::size_t i = 0; i < leases.size(); ++i) {
      if (answered && (reply->items[i] == "1" || reply->items[i] == "2")) {
        leases[i]->Renewed(sent);
        if (reply->items[i] == "2") leases[i]->HandOver();
      } else if (answered || leases[i]->Lapsing(Clock::now() + period_)) {
        // Refused, or out of reach until the lease would lapse: the room
        // stops before another server may take it.
        leases[i]->Lose();
      }
    }
    lock.lock();
  }
}

}  // namespace kegel
