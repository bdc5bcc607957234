// Reading every record of a table from its file in large chunks, for the work that visits
// them all (building a tag, packing): a few reads per megabyte instead of one a record, and
// the record buffer left alone.
#include <algorithm>
#include <vector>

#include "engine/Engine4.h"

namespace engine4 {

namespace {

constexpr size_t chunkBytes = 256u << 10;

}  // namespace

int scanRecordImages(DATA4* data, const std::function<int(long, const char*)>& visit) {
  const size_t width = data->recordWidth;
  const long chunkRecords = static_cast<long>(std::max<size_t>(1, chunkBytes / width));
  std::vector<char> chunk(static_cast<size_t>(chunkRecords) * width);
  for (long first = 1; first <= data->recCount; first += chunkRecords) {
    long count = std::min(chunkRecords, data->recCount - first + 1);
    uint64_t offset = data->headerLength + static_cast<uint64_t>(first - 1) * width;
    if (!data->file.read(offset, chunk.data(), static_cast<size_t>(count) * width))
      return report(data->code, e4read, data->fileName);
    for (long r = 0; r < count; ++r) {
      const int rc = visit(first + r, chunk.data() + static_cast<size_t>(r) * width);
      if (rc != 0) return rc;
    }
  }
  return 0;
}

}  // namespace engine4
