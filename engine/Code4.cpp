// The engine's settings object: the list of its open tables, closed when it goes, and the
// rule that a negative error code stops the engine's work until someone clears it.
#include <algorithm>

#include "engine/Engine4.h"

CODE4::~CODE4() {
  if (impl == nullptr) return;
  code4close(this);
  delete impl;
  impl = nullptr;
}

int code4close(CODE4* settings) {
  if (settings == nullptr) return -1;
  if (settings->impl == nullptr) return settings->errorCode;
  // Closing takes each table off the list; the copy keeps the walk from depending on that.
  std::vector<DATA4*> open = settings->impl->open;
  for (auto it = open.rbegin(); it != open.rend(); ++it) d4close(*it);
  settings->impl->open.clear();
  return settings->errorCode;
}

namespace engine4 {

void registerTable(CODE4* code, DATA4* data) {
  if (code->impl == nullptr) code->impl = new CODE4::Impl;
  code->impl->open.push_back(data);
}

void unregisterTable(CODE4* code, DATA4* data) {
  if (code == nullptr || code->impl == nullptr) return;
  auto& open = code->impl->open;
  open.erase(std::remove(open.begin(), open.end(), data), open.end());
}

}  // namespace engine4
