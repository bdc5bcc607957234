// The kit's data-file frame: magic, version, payload and CRC-32, read along the search path.
#include "kit/KitDataFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <system_error>

#include "base/ByteOrder.h"
#include "base/Crc32.h"
#include "kit/UI_STORAGE.h"

namespace kitDataFile {
namespace {

constexpr std::size_t kMagicSize = 8;
// The header is 8 + 2 + 4 = 14 bytes, so the smallest image, one with an empty payload, is 18
// bytes with its checksum. Wrap and Unwrap both depend on this layout.
constexpr std::size_t kHeaderSize = kMagicSize + 2 + 4;
constexpr std::size_t kChecksumSize = 4;

// The kind is cut after five characters, since "TOV" takes three of the eight bytes. Two kinds
// must therefore differ within their first five characters to be told apart.
std::vector<std::uint8_t> magicOf(std::string_view kind) {
  std::vector<std::uint8_t> magic(kMagicSize, 0);
  std::string text = "TOV" + std::string(kind);
  for (std::size_t i = 0; i < text.size() && i < kMagicSize; ++i)
    magic[i] = static_cast<std::uint8_t>(text[i]);
  return magic;
}

}  // namespace

std::vector<std::uint8_t> Wrap(std::string_view kind, std::uint16_t version,
                               const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> image = magicOf(kind);
  appendLe(image, version, 2);
  appendLe(image, static_cast<std::uint32_t>(payload.size()), 4);
  image.insert(image.end(), payload.begin(), payload.end());
  // The checksum is computed before its own bytes are appended, so it covers the magic, version,
  // length and payload. It has to stay the last step. A payload of 10 bytes gives an image of 28.
  appendLe(image, tovCrc32::crc32(image), 4);
  return image;
}

// The checks run from the cheapest to the most telling, and each relies on the ones before it. The
// payload is written only after all of them pass; on failure just the problem is set.
bool Unwrap(const std::vector<std::uint8_t>& image, std::string_view kind, std::uint16_t version,
            std::vector<std::uint8_t>* payload, std::string* problem) {
  std::vector<std::uint8_t> magic = magicOf(kind);
  // The size test must come first: it keeps the magic comparison and the later header reads inside
  // the image.
  if (image.size() < kHeaderSize + kChecksumSize ||
      !std::equal(magic.begin(), magic.end(), image.begin())) {
    *problem = "not an " + std::string(kind) + " data file";
    return false;
  }
  std::uint32_t length = getLe(image.data() + kMagicSize + 2, 4);
  // The subtraction cannot wrap, as the image is known to hold at least 18 bytes. An image of 28
  // must state a length of 10; a cut file or one with bytes added at its end fails here.
  if (length != image.size() - kHeaderSize - kChecksumSize) {
    *problem = "damaged (its length does not match)";
    return false;
  }
  std::size_t checked = image.size() - kChecksumSize;
  std::span<const std::uint8_t> body(image.data(), checked);
  if (tovCrc32::crc32(body) != getLe(image.data() + checked, 4)) {
    *problem = "damaged (its checksum does not match)";
    return false;
  }
  // The version is trusted only once the checksum has shown the header to be intact.
  std::uint16_t found = static_cast<std::uint16_t>(getLe(image.data() + kMagicSize, 2));
  // Only an exact match passes, so an older version is refused just as a newer one is.
  if (found != version) {
    *problem = "format version " + std::to_string(found) + ", this program reads version " +
               std::to_string(version);
    return false;
  }
  payload->assign(image.begin() + kHeaderSize,
                  image.begin() + static_cast<std::ptrdiff_t>(checked));
  return true;
}

namespace {

bool readImage(const std::string& path, std::vector<std::uint8_t>* image) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  image->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

Contents Read(const std::string& fileName, std::string_view kind, std::uint16_t version,
              const PayloadCheck& check) {
  Contents contents;
  for (const std::string& path : UI_STORAGE::FindFiles(fileName)) {
    std::vector<std::uint8_t> image;
    std::string problem;
    // The kind's own check runs only on a payload whose frame was accepted. A failure at any of
    // the three steps leaves its reason in problem, and the search goes on to the next path.
    if (!readImage(path, &image))
      problem = "cannot be read";
    else if (Unwrap(image, kind, version, &contents.payload, &problem) &&
             check(contents.payload, &problem)) {
      contents.path = path;
      return contents;
    }
    contents.refused.push_back({path, problem});
  }
  // A file can pass Unwrap and still fail the kind's check, which leaves its payload behind.
  // Clearing it keeps an unused result empty.
  contents.payload.clear();
  return contents;
}

bool Write(const std::string& path, const std::vector<std::uint8_t>& image) {
  // The temporary file lies in the same directory as the target, so the rename stays within one
  // file system. The inner block closes the stream before the rename.
  std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    if (!file.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (!error) return true;
  std::filesystem::remove(temporary, error);
  return false;
}

void Report(const Contents& contents, const std::string& fileName, const std::string& fallback) {
  if (contents.refused.empty() && contents.used()) return;
  std::string line;
  for (const Refused& refused : contents.refused)
    line += refused.path + ": " + refused.problem + "; ";
  // With nothing refused, the early return above leaves only the case where no file was used, so
  // the search found none.
  if (contents.refused.empty()) line = fileName + ": not found along the kit's search path; ";
  line += contents.used() ? contents.path + " is used instead" : fallback;
  line += ".\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace kitDataFile
