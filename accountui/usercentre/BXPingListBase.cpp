/*
 * Runs the paged comment list and the posting of a comment for the screens derived from it.
 * Pull-down and pull-up both go through send, which hands a derived class's requestPage to the
 * shared list cycle and turns each row into a BXPingModel. The send button passes a blank check
 * and the "commit" busy check before its text is posted. A post answered with "a" equal to 1
 * reloads the list from page 1.
 */
#include "BXPingListBase.h"

#include "BXPagedListCycle.h"
#include "BXScreenHost.h"
#include "JMLooseRead.h"
#include "QZVMessage.h"

#include <glib.h>

namespace zelo {

namespace {

std::any toRecord(const JMJson& row) { return std::any(BXPingModel::modelWithDic(row)); }

} // namespace

const char* const BXPingListBase::kEmptyComment = "请输入评论内容";

// Asks for exactly the type toRecord stores, a shared_ptr inside std::any, so the two must change
// together. Null when no such record is held, which callers check.
std::shared_ptr<BXPingModel> BXPingListBase::record(size_t index) const {
  const auto* held = model<std::shared_ptr<BXPingModel>>(index);
  return held ? *held : nullptr;
}

BXInputView& BXPingListBase::inputView() {
  if (!m_inputView) {
    m_inputView = std::make_unique<BXInputView>();
    m_inputView->delegate = this;
  }
  return *m_inputView;
}

// May run on every layout: the bar is added only while it has no parent, then merely moved. With a
// view 600 high, a bar of 50 and a gap of 20, its top lands at 530.
void BXPingListBase::placeInputView(double bottomGap) {
  BXInputView& bar = inputView();
  if (!gtk_widget_get_parent(bar.widget())) bar.addToSuperview(view().widget());
  double height = bar.heightThatFits();
  bar.setFrame({0, view().height() - height - bottomGap, view().width(), height});
}

void BXPingListBase::send(long long page, bool isHeader) {
  auto request = [this](BXCommunityAPI& api, long long at, BXCommunityAPI::Reply reply, BXCommunityAPI::Failed failed) {
    requestPage(api, at, std::move(reply), std::move(failed));
  };
  BXPagedListCycle::send(*this, page, isHeader, request, [isHeader](BXRefreshViewController& list, const JMJson& reply) {
    JMJson data = JMLooseRead::field(reply, "c");
    if (!isHeader) return BXPagedListCycle::nextPageArrived(list, data, toRecord);
    // A refused first page shows the server's text and leaves before firstPageArrived. Further
    // pages never reach this check.
    if (JMLooseRead::integer(JMLooseRead::field(reply, "a")) != 1) {
      QZVMessage::showMessage(JMLooseRead::text(JMLooseRead::field(reply, "b")), list.view());
      return;
    }
    BXPagedListCycle::firstPageArrived(list, data, toRecord);
  });
}

void BXPingListBase::tableViewDidTriggerHeaderRefresh() { send(1, true); }

void BXPingListBase::tableViewDidTriggerFooterRefresh() {
  page += 1;
  send(page, false);
}

void BXPingListBase::inputViewDidClickSendButton(BXInputView& bar) {
  std::string text = bar.plainText();
  // An empty text gives npos too, so it is turned away like one of blanks and line breaks.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    QZVMessage::showMessage(std::string(kEmptyComment), view());
    return;
  }
  // A send still waiting for its reply keeps the new text in the bar.
  if (busyControls().busy("commit")) return;
  g_message("输出 = %s", text.c_str());
  bar.clearText();
  doCommitWithText(text);
}

void BXPingListBase::doCommitWithText(const std::string& text) {
  JMAccountPlatform* account = BXScreenHost::shared().account();
  if (!account) return;
  // The screen stays until the answer is shown.
  auto self = std::static_pointer_cast<BXPingListBase>(shared_from_this());
  busyControls().run("commit", [&](BXBusyControls::Done done) {
    BXCommunityAPI(*account).commit(
        text, parentId(),
        [self, done](const JMJson& reply) {
          // Frees "commit" before anything else, in both outcomes, so that the next send is
          // accepted again.
          done();
          QZVMessage::showMessage(JMLooseRead::text(JMLooseRead::field(reply, "b")), self->view());
          // The list shows what was just posted.
          if (JMLooseRead::integer(JMLooseRead::field(reply, "a")) == 1) self->tableViewDidTriggerHeaderRefresh();
        },
        [self, done] {
          done();
          QZVMessage::showMessage("服务器错误", self->view());
        });
  });
}

} // namespace zelo
