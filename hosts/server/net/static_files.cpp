/*
 * Turns a request path into file contents held in memory, or a reason for having none. Get has
 * Resolve map the path to a real file under root_, looks for a packed sibling that the request
 * accepts, and falls back to the plain file. Read does the disk work for both and fills cache_,
 * the one state that changes between requests, which mutex_ guards. File contents are shared, so
 * replacing a cache entry leaves responses already using the old string untouched.
 */
#include "hosts/server/net/static_files.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace kegel {
namespace {

// A file larger than this is no file of the page.
constexpr std::uintmax_t kLargestFile = 64 << 20;

// Gives -1 for anything but a hex digit, which lets Decoded reject the escape.
int HexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// The path with its %XX escapes decoded; nothing when one is broken or gives
// a byte that no file name of the page has.
std::optional<std::string> Decoded(std::string_view path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    char ch = path[i];
    if (ch == '%') {
      // Both digits must be there: in "/a%4" the sign is at 2, and 2 + 2 reaches the size 4, so
      // the path is refused.
      if (i + 2 >= path.size()) return std::nullopt;
      const int high = HexValue(path[i + 1]);
      const int low = HexValue(path[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      ch = static_cast<char>(high * 16 + low);
      // Skips the two digits, so decoding happens just once: "%252e" becomes the literal text
      // "%2e", not a dot.
      i += 2;
    }
    // Tested after decoding, so "%00" and "%5c" are refused like the raw bytes. The unsigned cast
    // lets UTF-8 bytes from 0x80 up through where char is signed.
    if (static_cast<unsigned char>(ch) < 0x20 || ch == '\\' || ch == 0x7f) return std::nullopt;
    out += ch;
  }
  return out;
}

}  // namespace

// Throws if the folder is missing. Resolve compares canonical paths with root_, so root_ must be
// canonical too.
StaticFiles::StaticFiles(const std::filesystem::path& folder)
    : root_(std::filesystem::canonical(folder)) {}

std::string_view StaticFiles::TypeOf(const std::filesystem::path& name) {
  const std::string extension = name.extension().string();
  // Must come before the table, whose ".json" entry would otherwise answer for this name.
  if (name.filename() == "manifest.json") return "application/manifest+json";
  struct Type {
    std::string_view extension;
    std::string_view type;
  };
  static constexpr Type kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},
  };
  for (const Type& type : kTypes) {
    if (extension == type.extension) return type.type;
  }
  return "application/octet-stream";
}

std::optional<std::filesystem::path> StaticFiles::Resolve(std::string_view target) const {
  if (target.empty() || target[0] != '/') return std::nullopt;
  auto path = Decoded(target);
  if (!path) return std::nullopt;
  if (path->back() == '/') *path += "index.html";
  const std::filesystem::path relative = std::filesystem::path(path->substr(1)).lexically_normal();
  // "//etc/x" leaves the absolute "/etc/x", which would replace root_ when joined with it;
  // "/a/../../x" normalizes to "../x", which climbs out.
  if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return std::nullopt;
  std::error_code error;
  const auto real = std::filesystem::canonical(root_ / relative, error);
  if (error) return std::nullopt;
  // Inside the folder even after every symbolic link is followed.
  const auto [rootEnd, realAt] =
      std::mismatch(root_.begin(), root_.end(), real.begin(), real.end());
  // The comparison goes by path components, so with root /srv/page a file in /srv/page2 fails
  // although the text begins alike. A result equal to root_ itself, as from "/.", is refused too.
  if (rootEnd != root_.end() || realAt == real.end()) return std::nullopt;
  return real;
}

bool StaticFiles::Accepts(std::string_view accepted, std::string_view encoding) {
  // Holds the verdict of "*" until the list ends, because an entry naming the encoding outranks it
  // wherever it stands: "*, br;q=0" refuses br but takes gzip.
  bool any = false;
  while (!accepted.empty()) {
    const std::size_t comma = accepted.find(',');
    std::string_view item = accepted.substr(0, comma);
    accepted = comma == std::string_view::npos ? std::string_view() : accepted.substr(comma + 1);
    const std::size_t semicolon = item.find(';');
    std::string_view name = item.substr(0, semicolon);
    std::string_view rest =
        semicolon == std::string_view::npos ? std::string_view() : item.substr(semicolon + 1);
    const auto trim = [](std::string_view text) {
      while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
      while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
      return text;
    };
    name = trim(name);
    rest = trim(rest);
    // q=0, q=0.0, q=0.00, q=0.000: not wanted.
    const bool refused = rest.size() >= 3 && (rest[0] == 'q' || rest[0] == 'Q') && rest[1] == '=' &&
                         rest.substr(2).find_first_not_of("0.") == std::string_view::npos;
    const bool named = name.size() == encoding.size() &&
                       std::equal(name.begin(), name.end(), encoding.begin(), [](char a, char b) {
                         // Only the header's side is lowered, so `encoding` must be passed in
                         // lower case.
                         return std::tolower(static_cast<unsigned char>(a)) == b;
                       });
    if (named) return !refused;
    if (name == "*") any = !refused;
  }
  return any;
}

StaticFiles::Found StaticFiles::Get(std::string_view target, std::string_view accepted) {
  const auto path = Resolve(target);
  if (!path) return {};
  std::error_code error;
  const auto changed = std::filesystem::last_write_time(*path, error);
  if (error) return {};
  struct Encoding {
    std::string_view name;
    const char* suffix;
  };
  // Order is the server's preference: br is tried first whenever accepted, whatever nonzero q
  // values the request gives.
  static constexpr Encoding kEncodings[] = {{"br", ".br"}, {"gzip", ".gz"}};
  for (const Encoding& encoding : kEncodings) {
    if (!Accepts(accepted, encoding.name)) continue;
    const std::filesystem::path packed = path->string() + encoding.suffix;
    std::error_code packedError;
    const auto packedChanged = std::filesystem::last_write_time(packed, packedError);
    // A copy older than its file is of an earlier build.
    if (packedError || packedChanged < changed) continue;
    // The copy's own path, checked as any file's is.
    const auto real =
        Resolve(std::string(target) + (target.back() == '/' ? "index.html" : "") + encoding.suffix);
    if (!real) continue;
    Found found = Read(*real);
    // A packed copy that can't be read isn't an error for the request; the next encoding or the
    // plain file is tried.
    if (!found.file) continue;
    // Read judged the type by the packed name, where ".br" or ".gz" hides the real extension, so
    // the plain file's type is put back.
    found.file->type = TypeOf(*path);
    found.file->encoding = encoding.name;
    return found;
  }
  return Read(*path);
}

StaticFiles::Found StaticFiles::Read(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::is_regular_file(status)) return {};
  const auto size = std::filesystem::file_size(path, error);
  const auto changed = std::filesystem::last_write_time(path, error);
  // A failed file_size returns the largest uintmax_t, so the size test catches it even though the
  // next call resets `error`.
  if (error || size > kLargestFile) return {std::nullopt, Miss::kUnreadable};
  {
    // The lock covers just the lookup, so a slow disk read doesn't hold up other requests. Two
    // threads may then read the same new file at once, and the later one's entry stays.
    std::lock_guard lock(mutex_);
    const auto cached = cache_.find(path);
    if (cached != cache_.end() && cached->second.changed == changed &&
        cached->second.size == size) {
      return {File{cached->second.contents, TypeOf(path), {}}, Miss::kNotFound};
    }
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, Miss::kUnreadable};
  auto contents = std::make_shared<std::string>();
  contents->reserve(size);
  char block[65536];
  // The last, short block makes read fail yet leaves gcount above zero, so it is still appended.
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    contents->append(block, static_cast<std::size_t>(in.gcount()));
    // Checked again here because the file may grow after its size was taken.
    if (contents->size() > kLargestFile) return {std::nullopt, Miss::kUnreadable};
  }
  if (in.bad()) return {std::nullopt, Miss::kUnreadable};
  // A file that changed while it was read (a rebuild writing it) may be
  // half old and half new: this request gets an error, the next one reads
  // it again.
  const auto after = std::filesystem::last_write_time(path, error);
  if (error || after != changed || contents->size() != size)
    return {std::nullopt, Miss::kUnreadable};
  std::lock_guard lock(mutex_);
  // The entry carries the time and size taken before reading, which the next request compares with
  // the disk. The cache and the returned File share one string.
  cache_[path] = Cached{changed, size, contents};
  return {File{std::move(contents), TypeOf(path), {}}, Miss::kNotFound};
}

}  // namespace kegel
