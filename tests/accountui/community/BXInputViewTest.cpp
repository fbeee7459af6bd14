/*
 * Drives a text input bar on an offscreen GTK window and checks its height, position, keyboards
 * and the text its delegate reads on a send. A test builds a fresh bar with a recording delegate,
 * edits the bar's GtkTextBuffer or clicks buttons found by id, then compares frames, text and
 * recorded calls. The position checks share one rule: the bar's bottom edge sits at the screen's
 * bottom, or at the top of the emoji keys while they are open, and growth moves only the top edge.
 */
#include "BXInputView.h"
#include "CommunityUi.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace zelo {
namespace {

using test::OffscreenScreen;
using test::pumpGtk;

// The send callback brings the bar and no text, so the text is copied out during the call;
// clearing the bar later leaves the recorded entry as it was.
struct Recorder : BXInputViewDelegate {
  std::vector<std::string> sent;
  int ended = 0;
  void inputViewDidClickSendButton(BXInputView& bar) override { sent.push_back(bar.plainText()); }
  void inputViewDidEndEditing(BXInputView&) override { ++ended; }
};

constexpr double kWidth = 375;
constexpr double kHeight = 667;

// screen is declared before bar, so the window outlives the bar placed on it.
struct BarOnScreen {
  OffscreenScreen screen{static_cast<int>(kWidth), static_cast<int>(kHeight)};
  BXInputView bar;
  Recorder recorder;
  BarOnScreen() {
    bar.delegate = &recorder;
    bar.addToSuperview(screen.view());
    // The collapsed height of 44 puts the top at 667 - 44 = 623 and the bottom exactly at 667, the
    // value bottom() is compared with.
    bar.setFrame({0, kHeight - bar.heightThatFits(), kWidth, bar.heightThatFits()});
    pumpGtk();
  }
  double bottom() const { return bar.frame().y + bar.frame().height; }
  void type(const char* text) { gtk_text_buffer_insert_at_cursor(bar.buffer(), text, -1); }
  void click(const char* id) { gtk_button_clicked(GTK_BUTTON(bar.part(id))); }
};

TEST(BXInputView, GrowsFromOneToFourLinesWithItsBottomEdgeFixed) {
  BarOnScreen s;
  EXPECT_EQ(s.bar.heightThatFits(), 44) << "collapsed";
  EXPECT_EQ(s.bar.keyboardType(), BXInputView::System);
  ASSERT_TRUE(s.bar.becomeFirstResponder());
  double oneLine = s.bar.heightThatFits();
  EXPECT_GT(oneLine, 25 + 10);
  EXPECT_EQ(s.bottom(), kHeight) << "the typing keyboard takes no room here";
  s.type("第一行");
  EXPECT_EQ(s.bar.frame().height, oneLine);
  s.type("\xE2\x80\xA8");  // a line separator: a second line without a return
  // The separator and this break give three lines: 第一行, 二 and 三.
  gtk_text_buffer_insert_at_cursor(s.bar.buffer(), "二\n三", -1);
  double threeLines = s.bar.frame().height;
  EXPECT_GT(threeLines, oneLine);
  EXPECT_EQ(s.bottom(), kHeight);
  // Four more lines make seven, already past the limit of four, so the eighth line added below
  // must leave the height alone.
  gtk_text_buffer_insert_at_cursor(s.bar.buffer(), "\n四\n五\n六\n七", -1);
  double capped = s.bar.frame().height;
  EXPECT_GT(capped, threeLines);
  gtk_text_buffer_insert_at_cursor(s.bar.buffer(), "\n八", -1);
  EXPECT_EQ(s.bar.frame().height, capped) << "at most four lines";
  EXPECT_EQ(s.bottom(), kHeight);
  EXPECT_TRUE(s.screen.screenshot("BXInputView"));
  // Clearing also ends the edit: the bar gives up the focus, falls back to 44 and reports one end
  // of editing.
  s.bar.clearText();
  EXPECT_FALSE(s.bar.isFirstResponder());
  EXPECT_EQ(s.bar.frame().height, 44);
  EXPECT_EQ(s.bottom(), kHeight);
  EXPECT_EQ(s.recorder.ended, 1);
}

TEST(BXInputView, EmojiButtonOpensTheEmojiKeysAndTheBarRidesOnThem) {
  BarOnScreen s;
  s.click("emojiBtn");
  EXPECT_TRUE(s.bar.isFirstResponder());
  EXPECT_EQ(s.bar.keyboardType(), BXInputView::Emoji);
  EXPECT_EQ(s.bar.emojiImageName(), "bx_tab_emoji1.png");
  GtkWidget* keys = s.bar.stickerKeyboard().widget();
  EXPECT_EQ(gtk_widget_get_parent(keys), s.screen.view());
  EXPECT_EQ(s.bottom(), kHeight - s.bar.stickerKeyboard().heightThatFits());
  // The emoji keys insert at the cursor like typed text, so 好 lands between the first and the last
  // emoji.
  gtk_button_clicked(GTK_BUTTON(s.bar.stickerKeyboard().key("emoji0")));
  s.type("好");
  gtk_button_clicked(GTK_BUTTON(s.bar.stickerKeyboard().key("emoji36")));
  EXPECT_EQ(s.bar.plainText(), "😠好😉");
  EXPECT_TRUE(s.screen.screenshot("BXInputView-emoji"));
  gtk_button_clicked(GTK_BUTTON(s.bar.stickerKeyboard().key("delete")));
  EXPECT_EQ(s.bar.plainText(), "😠好") << "the whole emoji at once";
  // The send key among the emoji keys has to reach the same delegate call as the bar's own send
  // button.
  gtk_button_clicked(GTK_BUTTON(s.bar.stickerKeyboard().key("send")));
  EXPECT_EQ(s.recorder.sent, std::vector<std::string>{"😠好"});

  s.click("emojiBtn");
  EXPECT_EQ(s.bar.keyboardType(), BXInputView::System);
  // The keys are a child of the page, not of the bar, so closing them has to take them out of the
  // page. Reading the pointer afterwards relies on the keyboard object keeping its widget alive.
  EXPECT_EQ(gtk_widget_get_parent(keys), nullptr);
  EXPECT_EQ(s.bottom(), kHeight);

  // After the bar resigned (type 0), one press shows the emoji keys again.
  s.bar.resignFirstResponder();
  EXPECT_EQ(s.bar.keyboardType(), BXInputView::None);
  EXPECT_EQ(s.bar.frame().height, 44);
  s.click("emojiBtn");
  EXPECT_EQ(s.bar.keyboardType(), BXInputView::Emoji);
  // Tapping into the text after a resign starts on the typing keyboard.
  s.bar.resignFirstResponder();
  s.bar.becomeFirstResponder();
  EXPECT_EQ(s.bar.keyboardType(), BXInputView::System);
}

// Counts the GLib and GTK critical lines logged while it lives.
class CriticalCounter {
public:
  // GLib sets handlers per domain, hence the loop; criticals from other domains are not counted.
  // The handlers hold the address of m_count, so the counter must stay where it was built.
  CriticalCounter() {
    for (const char* domain : {"Gtk", "GLib", "GLib-GObject", "Gdk"})
      m_handlers.push_back({domain, g_log_set_handler(domain, G_LOG_LEVEL_CRITICAL, onCritical, &m_count)});
  }
  // GLib removes a handler by the same domain and id it was set with, which is why the pairs are
  // kept.
  ~CriticalCounter() {
    for (auto& [domain, id] : m_handlers) g_log_remove_handler(domain, id);
  }
  int count() const { return m_count; }

private:
  static void onCritical(const gchar*, GLogLevelFlags, const gchar*, gpointer seen) { ++*static_cast<int*>(seen); }
  int m_count = 0;
  std::vector<std::pair<const char*, guint>> m_handlers;
};

// Leaving the page while the emoji keys are up unmaps the bar in the middle
// of GTK's walk over the page: the bar ends its editing without taking
// widgets out of that page, and works again when the page comes back.
TEST(BXInputView, LeavingThePageWhileEditingEndsTheEditCleanly) {
  BarOnScreen s;
  s.click("emojiBtn");
  GtkWidget* keys = s.bar.stickerKeyboard().widget();
  ASSERT_TRUE(gtk_widget_get_mapped(keys));
  // Created once the keys are up, so it covers the hiding, the showing and the second opening
  // only.
  CriticalCounter criticals;
  gtk_widget_hide(s.screen.window());
  pumpGtk();
  EXPECT_EQ(criticals.count(), 0);
  EXPECT_FALSE(s.bar.isFirstResponder());
  EXPECT_EQ(s.recorder.ended, 1);
  EXPECT_EQ(s.bar.frame().height, 44);
  EXPECT_EQ(s.bottom(), kHeight);

  gtk_widget_show(s.screen.window());
  pumpGtk();
  // Showing the window maps only children whose own visible flag is set, so the bar must have
  // cleared that flag on the keys when the page went away.
  EXPECT_FALSE(gtk_widget_get_visible(keys)) << "the keys stay down until asked for";
  s.click("emojiBtn");
  pumpGtk();
  EXPECT_TRUE(gtk_widget_get_mapped(keys));
  EXPECT_EQ(s.bottom(), kHeight - s.bar.stickerKeyboard().heightThatFits());
  EXPECT_EQ(criticals.count(), 0);
}

TEST(BXInputView, ReturnSendsWithoutALineBreakAndDeleteRemovesTheSelection) {
  BarOnScreen s;
  s.bar.becomeFirstResponder();
  GtkTextIter end;
  gtk_text_buffer_get_end_iter(s.bar.buffer(), &end);
  // A lone line break inserted this way stands for the return key; the bar takes it as a request
  // to send and keeps it out of the text.
  gtk_text_buffer_insert_interactive(s.bar.buffer(), &end, "\n", 1, TRUE);
  EXPECT_TRUE(s.recorder.sent.empty()) << "the return key is off on an empty bar";
  s.type("a🇨🇳b");
  // Changing the buffer invalidates its iterators, so the end is fetched again after typing.
  gtk_text_buffer_get_end_iter(s.bar.buffer(), &end);
  gtk_text_buffer_insert_interactive(s.bar.buffer(), &end, "\n", 1, TRUE);
  EXPECT_EQ(s.recorder.sent, std::vector<std::string>{"a🇨🇳b"});
  EXPECT_EQ(s.bar.plainText(), "a🇨🇳b") << "no line break";

  GtkTextIter from, to;
  gtk_text_buffer_get_iter_at_offset(s.bar.buffer(), &from, 0);
  // Offsets count characters, so 0 to 1 selects just the "a" and the flag behind it must survive
  // the deletion.
  gtk_text_buffer_get_iter_at_offset(s.bar.buffer(), &to, 1);
  gtk_text_buffer_select_range(s.bar.buffer(), &from, &to);
  s.bar.deleteBackward();
  EXPECT_EQ(s.bar.plainText(), "🇨🇳b");
  // Offset 2 is behind both code points of the flag and before the "b".
  gtk_text_buffer_get_iter_at_offset(s.bar.buffer(), &from, 2);
  gtk_text_buffer_place_cursor(s.bar.buffer(), &from);
  s.bar.deleteBackward();
  EXPECT_EQ(s.bar.plainText(), "b") << "a flag is two code points and goes whole";
  s.click("sendBtn");
  // Unlike the return key, the button still calls the delegate on an empty bar, so whoever
  // receives the call has to deal with empty text.
  s.bar.clearText();
  s.click("sendBtn");
  EXPECT_EQ(s.recorder.sent.back(), "") << "the send button sends an empty text too";
}

} // namespace
} // namespace zelo
