#pragma once
// What the shared page cycle needs of a paged list screen: its page
// counters, its rows, its load-more footer, the end-of-request report of the
// paged list base and a toast in its view. Thread: main.
#include "JMAccountJson.h"

#include <string>

namespace zelo {

class BXSuPagedList {
public:
  virtual ~BXSuPagedList() = default;
  virtual int currentPage() const = 0;
  virtual void setCurrentPage(int page) = 0;
  virtual void setTotalPages(int total) = 0;
  // rows: the reply's list (an array; anything else counts as empty).
  virtual void replaceRows(const JMJson& rows) = 0;
  virtual void appendRows(const JMJson& rows) = 0;
  virtual void switchFooterOn() = 0;
  virtual void finishRequest(bool isHeader, bool reload) = 0;
  virtual void showToast(const std::string& text) = 0;
};

} // namespace zelo
