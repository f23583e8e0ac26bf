/*
 * Counts open connections in total and per address. Admit takes both counts, a Ticket carries them
 * and its destructor gives them back, all under the one mutex.
 */
#include "hosts/server/net/connection_shares.h"

namespace kegel {

ConnectionShares::Ticket::Ticket(Ticket&& other) noexcept
    : shares_(other.shares_), address_(std::move(other.address_)) {
  // Without this the emptied ticket would give the same place back a second time.
  other.shares_ = nullptr;
}

ConnectionShares::Ticket::~Ticket() {
  if (shares_ == nullptr) return;
  std::lock_guard lock(shares_->mutex_);
  shares_->GiveShare(address_);
  --shares_->open_;
}

bool ConnectionShares::Ticket::MoveTo(const std::string& address) {
  if (shares_ == nullptr || address == address_) return true;
  std::lock_guard lock(shares_->mutex_);
  // The new share is taken before the old one goes, so a refusal changes nothing.
  if (!shares_->TakeShare(address)) return false;
  shares_->GiveShare(address_);
  address_ = address;
  return true;
}

std::optional<ConnectionShares::Ticket> ConnectionShares::Admit(const std::string& address) {
  std::lock_guard lock(mutex_);
  // The total is tested first: a full server takes no share it would have to return.
  if (open_ >= total_ || !TakeShare(address)) return std::nullopt;
  ++open_;
  return Ticket(*this, address);
}

std::size_t ConnectionShares::Open() const {
  std::lock_guard lock(mutex_);
  return open_;
}

bool ConnectionShares::TakeShare(const std::string& address) {
  if (address.empty()) return true;
  std::size_t& held = byAddress_[address];
  if (held >= perAddress_) return false;
  ++held;
  return true;
}

void ConnectionShares::GiveShare(const std::string& address) {
  if (address.empty()) return;
  const auto found = byAddress_.find(address);
  if (found == byAddress_.end()) return;
  if (--found->second == 0) byAddress_.erase(found);
}

}  // namespace kegel
