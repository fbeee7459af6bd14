#pragma once
// The pull-down header or load-more footer of a table: a spinner while
// refreshing, and for a footer with no more data its title ("已全部加载完毕"
// by default). Its widget name is its accessibility identifier.
//
// Thread: main.
#include "UIView.h"

#include <functional>
#include <string>

namespace zelo {

class BXRefreshControl {
public:
  enum class State { Idle, Refreshing, NoMoreData };
  enum class Kind { Header, AutoFooter };

  BXRefreshControl(Kind kind, std::function<void()> onRefresh);
  ~BXRefreshControl();
  BXRefreshControl(const BXRefreshControl&) = delete;
  BXRefreshControl& operator=(const BXRefreshControl&) = delete;

  Kind kind() const { return m_kind; }
  State state() const { return m_state; }
  bool isRefreshing() const { return m_state == State::Refreshing; }
  UIView view() const { return m_view; }
  void setIdentifier(const std::string& id);
  void setNoMoreDataTitle(const std::string& title);
  void setStateTextHidden(bool hidden) { m_stateTextHidden = hidden; }

  // Starts refreshing and runs the callback; nothing while refreshing or
  // with no more data.
  void beginRefreshing();
  void endRefreshing();
  void endRefreshingWithNoMoreData();
  void resetNoMoreData();
  std::string text() const;

private:
  void show();
  Kind m_kind;
  State m_state = State::Idle;
  std::function<void()> m_onRefresh;
  UIView m_view;
  GtkWidget* m_spinner = nullptr;
  GtkWidget* m_label = nullptr;
  std::string m_noMoreTitle = "已全部加载完毕";
  bool m_stateTextHidden = false;
};

} // namespace zelo
