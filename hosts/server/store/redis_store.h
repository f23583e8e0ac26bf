#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hosts/server/store/redis_link.h"
#include "hosts/server/store/room_store.h"

namespace kegel {

// The rooms kept in Redis: a room's recording is a list of its lines; its
// seats, its short code and the room its people went on to are strings (and
// each short code a string that names its room, apart from the room's keys);
// its lease is a string that holds the token of the server playing it and
// lapses after the lease time unless renewed.  Each server's token is new for
// each lease it takes (a counter of the room's, and the server's own random
// name), and every write is a script that checks the token first, so a write
// after the lease has passed is refused.  A thread of the store renews every
// lease each sixth of the lease time, all in one command, which also tells of
// the rooms another server has asked for (its pages come to that server now:
// nginx sends them where the code hashes to).
class RedisStore final : public RoomStore {
 public:
  RedisStore(RedisAddress address, std::chrono::milliseconds lease);
  ~RedisStore() override;

  // Whether Redis answers; an error sentence when it does not.
  Result<void> Reach();

  Result<TakenRoom> TakeNew(const std::string& code) override;
  Result<TakenRoom> TakeOver(const std::string& code, Miss& miss) override;
  void OnLost(std::function<void(const std::string& code)> lost) override;
  bool LeadJoinCode(const std::string& join, const std::string& room, bool replace) override;
  std::string RoomOfJoinCode(const std::string& join) override;
  void ForgetJoinCode(const std::string& join, const std::string& room) override;
  std::string NextRoom(const std::string& code) override;

 private:
  class Lease;
  std::shared_ptr<Lease> Keep(const std::string& code, std::string token, std::size_t stored);
  void Lost(const std::string& code);
  void Renew();

  const std::chrono::milliseconds lease_;
  // Leases are renewed this often, and a command waits at most `wait_` for
  // its answer: a room stops at the first failed renewal after which the
  // next could no longer keep the lease, so before it lapses, and Redis may
  // be away for about half the lease time before that happens.
  const std::chrono::milliseconds period_;
  const std::chrono::milliseconds wait_;
  const std::string server_;  // this server's random name, in its tokens
  RedisLink link_;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;                     // under mutex_
  std::vector<std::weak_ptr<Lease>> leases_;  // under mutex_
  std::mutex lostMutex_;
  std::function<void(const std::string&)> lost_;  // under lostMutex_
  std::thread renewer_;
};

}  // namespace kegel
