#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace kegel {

// The server's connection places: so many in all, and of them a share for
// each client address, so that one client cannot take every place.  Safe
// to use from any thread.
class ConnectionShares {
 public:
  ConnectionShares(std::size_t total, std::size_t perAddress)
      : total_(total), perAddress_(perAddress) {}
  ConnectionShares(const ConnectionShares&) = delete;
  ConnectionShares& operator=(const ConnectionShares&) = delete;

  // One connection's place, given back when it goes.
  class Ticket {
   public:
    Ticket(Ticket&& other) noexcept;
    Ticket& operator=(Ticket&&) = delete;
    ~Ticket();
    // Counts the connection against `address` from now on; false, with the
    // count as it was, when that address holds its share already.
    bool MoveTo(const std::string& address);

   private:
    friend class ConnectionShares;
    Ticket(ConnectionShares& shares, std::string address)
        : shares_(&shares), address_(std::move(address)) {}
    ConnectionShares* shares_;
    std::string address_;  // empty: counted in the total only
  };

  // A place for a connection from `address` (empty: from a proxy, whose
  // client is not known yet, counted in the total only); nothing when all
  // places are taken or that address holds its share.
  std::optional<Ticket> Admit(const std::string& address);
  std::size_t Open() const;

 private:
  bool TakeShare(const std::string& address);  // under mutex_
  void GiveShare(const std::string& address);  // under mutex_

  const std::size_t total_;
  const std::size_t perAddress_;
  mutable std::mutex mutex_;
  std::size_t open_ = 0;                                    // under mutex_
  std::unordered_map<std::string, std::size_t> byAddress_;  // under mutex_
};

}  // namespace kegel
