#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kegel {

// The page's files as the server hands them out: only regular files inside
// the page's folder (a path that leaves it, through ".." or a symbolic link,
// is not served), each read whole into memory and kept there while it stays
// the same on the disk.  A download holds the contents it started with, not
// the file, so a file that changes or goes under it (a rebuild) harms no
// download, and stalled downloads hold no open files.
class StaticFiles {
 public:
  // `folder` must exist.
  explicit StaticFiles(const std::filesystem::path& folder);

  struct File {
    std::shared_ptr<const std::string> contents;
    std::string_view type;
    // "gzip" or "br" when `contents` is the file so compressed, else empty.
    std::string_view encoding;
  };
  enum class Miss { kNotFound, kUnreadable };

  // The file a request's path (without its query) names; "/" is index.html.
  // With the request's Accept-Encoding `accepted`, the file's compressed
  // copy made beside it (NAME.br, NAME.gz) when the request takes that
  // encoding and the copy is no older than the file.
  struct Found {
    std::optional<File> file;
    Miss miss = Miss::kNotFound;
  };
  Found Get(std::string_view target, std::string_view accepted = {});

  // Whether an Accept-Encoding header takes `encoding` (named, or by "*",
  // and not with q=0).
  static bool Accepts(std::string_view accepted, std::string_view encoding);

  // The media type for a file name.
  static std::string_view TypeOf(const std::filesystem::path& name);

 private:
  struct Cached {
    std::filesystem::file_time_type changed;
    std::uintmax_t size = 0;
    std::shared_ptr<const std::string> contents;
  };
  std::optional<std::filesystem::path> Resolve(std::string_view target) const;
  Found Read(const std::filesystem::path& path);

  std::filesystem::path root_;
  std::mutex mutex_;
  std::map<std::filesystem::path, Cached> cache_;
};

}  // namespace kegel
