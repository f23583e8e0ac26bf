#include "hosts/server/store/redis_link.h"

#include <hiredis/hiredis.h>

#include <charconv>

namespace kegel {
namespace {

// Splits milliseconds into whole seconds and the microseconds left over: 1500 ms becomes 1 s and
// 500000 us.
timeval TimeOf(std::chrono::milliseconds span) {
  timeval time{};
  time.tv_sec = static_cast<decltype(time.tv_sec)>(span.count() / 1000);
  time.tv_usec = static_cast<decltype(time.tv_usec)>(span.count() % 1000 * 1000);
  return time;
}

// Takes a minus sign, so callers check the range themselves; trailing characters, an empty text or
// an overflow give nothing.
std::optional<int> Number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Copies everything out, so the result outlives the hiredis reply, which the caller still has to
// free.
RedisReply ReplyOf(const redisReply& reply) {
  RedisReply out;
  switch (reply.type) {
    case REDIS_REPLY_INTEGER:
      out.kind = RedisReply::Kind::kInteger;
      out.integer = reply.integer;
      break;
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
      out.kind = RedisReply::Kind::kText;
      // Copied by length, not up to a zero byte, so binary text stays whole.
      out.text.assign(reply.str, reply.len);
      break;
    case REDIS_REPLY_ERROR:
      out.kind = RedisReply::Kind::kError;
      out.text.assign(reply.str, reply.len);
      break;
    case REDIS_REPLY_ARRAY:
      out.kind = RedisReply::Kind::kList;
      for (std::size_t i = 0; i < reply.elements; ++i) {
        const redisReply& item = *reply.element[i];
        if (item.type == REDIS_REPLY_STRING || item.type == REDIS_REPLY_STATUS) {
          out.items.emplace_back(std::string(item.str, item.len));
        } else if (item.type == REDIS_REPLY_INTEGER) {
          out.items.emplace_back(std::to_string(item.integer));
        } else {
          // A nil or nested item still takes its place, so that the items after it keep their
          // positions.
          out.items.emplace_back(std::nullopt);
        }
      }
      break;
    // A nil reply, like any type not named above, stays kNil.
    default:
      break;
  }
  return out;
}

}  // namespace

Result<RedisAddress> ParseRedisAddress(const std::string& url) {
  constexpr std::string_view kScheme = "redis://";
  const Error wrong{"--store: '" + url + "' is not redis://HOST:PORT[/DB]"};
  if (!std::string_view(url).starts_with(kScheme)) return wrong;
  std::string_view rest = std::string_view(url).substr(kScheme.size());
  RedisAddress address;
  if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
    // A slash with nothing behind it is refused, as Number takes no empty text.
    const auto database = Number(rest.substr(slash + 1));
    if (!database || *database < 0) return wrong;
    address.database = *database;
    rest = rest.substr(0, slash);
  }
  // An IPv6 address is in brackets, before the port.
  std::string_view host = rest;
  std::string_view port;
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return wrong;
    // In "[::1]:6380" the bracket closes at 4, so three characters from 1 on are the host.
    host = rest.substr(1, close - 1);
    port = rest.substr(close + 1);
    if (!port.empty() && !port.starts_with(':')) return wrong;
    if (!port.empty()) port.remove_prefix(1);
  } else if (const std::size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
  }
  // A missing or empty port keeps the default of RedisAddress.
  if (!port.empty()) {
    const auto number = Number(port);
    if (!number || *number < 1 || *number > 65535) return wrong;
    address.port = *number;
  }
  rest = host;
  if (rest.empty()) return wrong;
  address.host = std::string(rest);
  return address;
}

RedisLink::RedisLink(RedisAddress address, std::chrono::milliseconds timeout)
    : address_(std::move(address)), timeout_(timeout) {}

RedisLink::~RedisLink() {
  Drop();
}

// Setting the pointer to null makes a second Drop harmless and tells Connect to start anew.
void RedisLink::Drop() {
  if (context_ != nullptr) redisFree(context_);
  context_ = nullptr;
}

// Call holds mutex_ around this. An existing connection is taken as it is, without a test; a
// broken one shows when a command fails.
bool RedisLink::Connect() {
  if (context_ != nullptr) return true;
  context_ = redisConnectWithTimeout(address_.host.c_str(), address_.port, TimeOf(timeout_));
  // hiredis reports most failures in a context with `err` set, which still has to be freed, hence
  // Drop. The timeout given above covers connecting; redisSetTimeout sets the one for commands.
  if (context_ == nullptr || context_->err != 0 ||
      redisSetTimeout(context_, TimeOf(timeout_)) != REDIS_OK) {
    Drop();
    return false;
  }
  if (address_.database != 0) {
    // The chosen database belongs to the connection, so each new one has to select it again before
    // any command runs.
    auto* reply = static_cast<redisReply*>(redisCommand(context_, "SELECT %d", address_.database));
    const bool selected = reply != nullptr && reply->type == REDIS_REPLY_STATUS;
    if (reply != nullptr) freeReplyObject(reply);
    if (!selected) {
      Drop();
      return false;
    }
  }
  return true;
}

std::optional<RedisReply> RedisLink::Call(const std::vector<std::string>& words) {
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (const std::string& word : words) {
    // These pointers borrow from `words`, which stays unchanged until the command has returned.
    // The lengths go along, so a word may hold spaces or zero bytes.
    argv.push_back(word.data());
    lengths.push_back(word.size());
  }
  // Held until the reply is copied and freed, so that no other thread uses or drops the connection
  // meanwhile.
  std::lock_guard lock(mutex_);
  if (!Connect()) return std::nullopt;
  auto* reply = static_cast<redisReply*>(
      redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
  if (reply == nullptr) {
    // A connection that failed or timed out is out of step: a new one.
    Drop();
    // The command is not sent again here: Redis may have run it although its answer was lost, so
    // the caller decides. An error that Redis itself answers comes back as kError and keeps the
    // connection.
    return std::nullopt;
  }
  RedisReply out = ReplyOf(*reply);
  freeReplyObject(reply);
  return out;
}

}  // namespace kegel
