/*
 * Keeps very small state in files of its own: a marker, whose existence is the whole value, or one
 * integer behind a fixed text header. Each object works out its path once, at construction, and
 * takes that path's lock around file access. A system error while reading an integer can hold
 * later writes to that path, and the integer's Save and Remove check for such a hold first.
 */
#include "foundation/store/raw_files.h"

#include <charconv>
#include <mutex>
#include <string_view>
#include <system_error>

#include "engine/files.h"
#include "foundation/store/data_serializer.h"

namespace corvane {
namespace {

constexpr std::string_view kIntHeader = "corvane-int 1\n";

int ParseIntFile(const std::string& key, std::string_view body) {
  // The header's own line break is no end of the value's line.
  if (!body.starts_with(kIntHeader)) throw DamagedFileError(key, "not a corvane-int file");
  body.remove_prefix(kIntHeader.size());
  // With the header gone, "42\n" remains for a stored 42; a file cut off right after its header
  // leaves an empty body and is rejected here.
  if (!body.ends_with('\n')) throw DamagedFileError(key, "not a corvane-int file");
  body.remove_suffix(1);
  int value = 0;
  const char* end = body.data() + body.size();
  const auto [stop, error] = std::from_chars(body.data(), end, value);
  // from_chars stops at the first character it can't use, so "42x" parses as 42 and only the stop
  // position shows the rest. A number too large for int, such as 2147483648, arrives as an error
  // code.
  if (body.empty() || error != std::errc() || stop != end) {
    throw DamagedFileError(key, "the value is not an integer");
  }
  return value;
}

}  // namespace

MarkerFile::MarkerFile(const engine::Engine& engine, const std::string& key)
    : path_(StorePath(engine, key)) {}

bool MarkerFile::Exists() const {
  std::lock_guard lock(engine::FileLocks::For(path_));
  return engine::FileExists(path_);
}

void MarkerFile::Create() const {
  std::lock_guard lock(engine::FileLocks::For(path_));
  engine::WriteFileAtomic(path_, "");
}

void MarkerFile::Remove() const {
  std::lock_guard lock(engine::FileLocks::For(path_));
  engine::RemoveFile(path_);
}

SingleIntFile::SingleIntFile(engine::Engine& engine, std::string key)
    : engine_(&engine), key_(std::move(key)), path_(StorePath(engine, key_)) {}

void SingleIntFile::Save(int value) const {
  // While the path is held this returns without writing, so contents that could not be read are
  // not overwritten.
  if (store_detail::WritesHeld(*engine_, path_)) return;
  const std::string text = std::string(kIntHeader) + std::to_string(value) + "\n";
  std::lock_guard lock(engine::FileLocks::For(path_));
  engine::WriteFileAtomic(path_, text);
}

std::optional<int> SingleIntFile::Load() const {
  std::optional<std::string> text;
  {
    std::lock_guard lock(engine::FileLocks::For(path_));
    try {
      text = store_detail::ReadText(key_, path_);
    } catch (const std::system_error& error) {
      store_detail::HoldWrites(*engine_, key_, path_, error);
      throw;
    }
  }
  if (!text) return std::nullopt;
  // Parsing works on the copied text after the lock is released; a damaged value throws from here
  // without holding writes.
  return ParseIntFile(key_, *text);
}

std::optional<int> SingleIntFile::LoadOrMissing() const {
  // The lock spans the read and the move aside, so no other holder of it can write a new file in
  // between and have that one moved.
  std::lock_guard lock(engine::FileLocks::For(path_));
  try {
    const std::optional<std::string> text = store_detail::ReadText(key_, path_);
    if (!text) return std::nullopt;
    return ParseIntFile(key_, *text);
  } catch (const DamagedFileError& error) {
    store_detail::SetAside(*engine_, key_, path_, error, ".damaged");
  } catch (const std::system_error& error) {
    store_detail::SetAside(*engine_, key_, path_, error, ".unreadable");
  }
  return std::nullopt;
}

void SingleIntFile::Remove() const {
  if (store_detail::WritesHeld(*engine_, path_)) return;
  std::lock_guard lock(engine::FileLocks::For(path_));
  engine::RemoveFile(path_);
}

}  // namespace corvane
