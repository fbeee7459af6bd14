// The native text field as the window lays it out, driven through its GTK
// widgets: the input filter, keys and an input method's composition, the
// pixel-to-point layout and the keyboard's move of the game view.
#include "UIEditBox.h"
#include "ZeloEditBox.h"
#include "ZeloEditBoxDelegate.h"

#include "GtkPump.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using zelo::ZeloEditBoxDelegate;
using Edit = ZeloEditBoxDelegate::Edit;

using zelo::test::pump;

// A window like the program's: an overlay over a game view of 480x320.
class TextField : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    // The setting picks GTK's simple input method whatever the desktop is configured with, because
    // composeHex relies on its Ctrl+Shift+U sequence.
    g_object_set(gtk_settings_get_default(), "gtk-im-module", "gtk-im-context-simple", nullptr);
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    overlay = gtk_overlay_new();
    game = gtk_drawing_area_new();
    // A drawing area refuses the focus by default; this gives the window a second widget that can
    // hold it.
    gtk_widget_set_can_focus(game, TRUE);
    gtk_widget_set_size_request(game, 480, 320);
    gtk_container_add(GTK_CONTAINER(overlay), game);
    gtk_container_add(GTK_CONTAINER(window), overlay);
    gtk_widget_show_all(window);
    ZeloEditBoxDelegate::Host host;
    host.ignoreTouches = [this](bool on) { ignored.push_back(on); };
    // Passing the offset back to the field makes its margin follow the game view, so the tests can
    // read the shift from marginTop(). The lambda looks up box when it runs, so nothing may call
    // it before the field is built below.
    host.moveGameView = [this](int offset) {
      moves.push_back(offset);
      box->setViewShift(offset);
    };
    // On a screen 320 high this puts the keyboard's top edge at 220.
    host.keyboardHeight = 100;
    host.screenWidth = 480;
    host.screenHeight = 320;
    delegate.setHost(host);
    box = std::make_unique<zelo::ZeloEditBox>(GTK_OVERLAY(overlay), delegate, 1.0f);
    pump(50);
  }
  void TearDown() override {
    // The field goes first, while the overlay it was put in still exists. Left to the fixture's
    // destructor it would also outlive ignored and moves, which are declared after it and which
    // the host's callbacks write to.
    box.reset();
    gtk_widget_destroy(window);
    pump(10);
  }
  GtkTextBuffer* buffer() { return gtk_text_view_get_buffer(GTK_TEXT_VIEW(box->textView())); }
  // The player puts text at the cursor, as a paste or an input method does.
  std::string insertAt(long cursor, const std::string& text) {
    GtkTextIter at;
    // The offset counts characters, not bytes.
    gtk_text_buffer_get_iter_at_offset(buffer(), &at, static_cast<int>(cursor));
    gtk_text_buffer_place_cursor(buffer(), &at);
    // The interactive call inserts as a user action. TRUE is the editability where no tag decides,
    // so a refusal has to come from the field.
    gtk_text_buffer_insert_interactive_at_cursor(buffer(), text.c_str(), -1, TRUE);
    pump(10);
    return box->getValue();
  }
  void key(guint keyval, GdkModifierType mods = GdkModifierType(0)) {
    // This sends a press and a release as events, so the effect shows only after the caller pumps
    // the main loop.
    gtk_test_widget_send_key(box->textView(), keyval, mods);
  }
  // The simple input method's hexadecimal composition: Ctrl+Shift+U, the
  // modifiers let go, then the digits.
  void composeHex(std::initializer_list<guint> digits) {
    key(GDK_KEY_U, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    GdkWindow* top = gtk_widget_get_window(window);
    // The key helper lets go of U only. The input method takes plain digits once the modifiers are
    // released, so both releases are sent by hand, each with the modifiers still down at that
    // moment.
    gdk_test_simulate_key(top, -1, -1, GDK_KEY_Shift_L,
                          GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK), GDK_KEY_RELEASE);
    gdk_test_simulate_key(top, -1, -1, GDK_KEY_Control_L, GDK_CONTROL_MASK, GDK_KEY_RELEASE);
    pump(20);
    // The digits leave the composition open; the caller commits it with a space.
    for (guint digit : digits) key(digit);
    pump(20);
  }
  int marginTop() { return gtk_widget_get_margin_top(box->widget()); }

  GtkWidget* window = nullptr;
  GtkWidget* overlay = nullptr;
  GtkWidget* game = nullptr;
  // Declared before box, so it is destroyed after it.
  ZeloEditBoxDelegate delegate;
  std::unique_ptr<zelo::ZeloEditBox> box;
  std::vector<bool> ignored;
  std::vector<int> moves;
};

TEST_F(TextField, TheFilterOnTheFieldsOwnInsertions) {
  // An insertion that breaks a rule is refused whole: with a maximum of 5, "xyz" put into "abc"
  // would make 6 characters, and none of them goes in. A maximum of -1 sets no limit.
  struct Case {
    const char* what;
    int maxLength;
    bool digits, multiLine, readOnly;
    const char* pattern;
    const char* text;
    long cursor;
    const char* insert;
    const char* expected;
  } cases[] = {
      {"past the maximum", 5, false, false, false, "", "abcde", 5, "f", "abcde"},
      {"over the maximum inside", 5, false, false, false, "", "abc", 1, "xyz", "abc"},
      {"up to the maximum", 5, false, false, false, "", "abc", 3, "de", "abcde"},
      {"two digits", -1, true, false, false, "", "", 0, "12", "12"},
      {"a digit and a letter", -1, true, false, false, "", "", 0, "1a", ""},
      {"a line feed in a multi-line digits field", -1, true, true, false, "", "1", 1, "\n", "1\n"},
      {"letters against ^[a-z]+$", -1, false, false, false, "^[a-z]+$", "", 0, "abc", "abc"},
      {"a digit against ^[a-z]+$", -1, false, false, false, "^[a-z]+$", "", 0, "ab1", ""},
      {"capitals match case-insensitively", -1, false, false, false, "^[a-z]+$", "", 0, "ABC", "ABC"},
      {"an invalid pattern accepts all", -1, false, false, false, "([", "", 0, "1$x", "1$x"},
      {"read-only", -1, false, false, true, "", "abc", 3, "d", "abc"},
      {"a line feed in a single-line field", -1, false, false, false, "", "ab", 2, "\n", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box->setMaxLength(c.maxLength);
    box->setNumberOnly(c.digits);
    box->setMultiAble(c.multiLine);
    // One field serves all rows, so read-only is lifted before the row's text is set and applied
    // only afterwards.
    box->setForbidEdit(false);
    box->setRegular(c.pattern);
    box->setValue(c.text);
    box->setForbidEdit(c.readOnly);
    EXPECT_EQ(insertAt(c.cursor, c.insert), c.expected);
  }
}

TEST_F(TextField, ReadOnlyRefusesDeletionsAndALineFeedInASingleLineFieldEndsEditing) {
  box->setValue("abc");
  box->setForbidEdit(true);
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer(), &start, &end);
  gtk_text_buffer_delete_interactive(buffer(), &start, &end, TRUE);
  EXPECT_EQ(box->getValue(), "abc");
  box->setForbidEdit(false);
  box->setFocus(true);
  pump(20);
  EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(window)), box->textView());
  // Return would insert a line feed. The single-line field drops it and gives up the focus
  // instead.
  key(GDK_KEY_Return);
  pump(20);
  EXPECT_EQ(box->getValue(), "abc");
  EXPECT_NE(gtk_window_get_focus(GTK_WINDOW(window)), box->textView());
  EXPECT_TRUE(gtk_widget_get_visible(box->widget())); // only setFocus(false) hides it
}

// "zh-Hans" commits: the composition's text is cut to what fits; the text
// after it stays.
TEST(TextFieldFilter, ACompositionIsCutToTheMaximum) {
  zelo::UIEditBox settings;
  settings.SetMaxLength(5);
  // The composition replaces the one character at 4. With a maximum of 5, four characters stay and
  // there is room for one, so the second is cut. The cursor of 5 counts characters, though the
  // kept one takes three bytes.
  Edit edit = ZeloEditBoxDelegate::shouldChangeText(settings, "abcdX", 4, 1, "\xE4\xB8\xAD\xE6\x96\x87", true);
  EXPECT_EQ(edit.kind, Edit::kReplace);
  EXPECT_EQ(edit.text, "abcd\xE4\xB8\xAD");
  EXPECT_EQ(edit.cursor, 5);
  // Four of the five places are taken, so one of three characters fits. It goes in before "XY" and
  // the cursor stops right after it.
  edit = ZeloEditBoxDelegate::shouldChangeText(settings, "abXY", 2, 0, "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", true);
  EXPECT_EQ(edit.text, "ab\xE4\xB8\xAD" "XY");
  EXPECT_EQ(edit.cursor, 3);
  EXPECT_EQ(ZeloEditBoxDelegate::shouldChangeText(settings, "abcde", 5, 0, "x", true).kind, Edit::kRefuse);
  EXPECT_EQ(ZeloEditBoxDelegate::shouldChangeText(settings, "ab", 2, 0, "x", true).kind, Edit::kAccept);
  settings.SetMaxLength(-1);
  EXPECT_EQ(ZeloEditBoxDelegate::shouldChangeText(settings, "ab", 2, 0, "\n", false).kind, Edit::kResign);
  EXPECT_EQ(ZeloEditBoxDelegate::shouldChangeText(settings, "ab", 0, 2, "", false).kind, Edit::kAccept);
}

TEST_F(TextField, KeysAndAnInputMethodCompositionGoThroughTheFilter) {
  box->setFocus(true);
  pump(20);
  key(GDK_KEY_a);
  key(GDK_KEY_b);
  pump(20);
  EXPECT_EQ(box->getValue(), "ab");
  // Ctrl+Shift+U, 4e2d, space composes U+4E2D; the digits show as
  // composition text meanwhile and the field's text is unchanged.
  box->setMaxLength(3);
  composeHex({GDK_KEY_4, GDK_KEY_e, GDK_KEY_2, GDK_KEY_d});
  EXPECT_EQ(box->getValue(), "ab");
  key(GDK_KEY_space);
  pump(20);
  EXPECT_EQ(box->getValue(), "ab\xE4\xB8\xAD");
  // At the maximum a composition is refused.
  composeHex({GDK_KEY_4, GDK_KEY_e, GDK_KEY_2, GDK_KEY_d});
  key(GDK_KEY_space);
  pump(20);
  EXPECT_EQ(box->getValue(), "ab\xE4\xB8\xAD");
}

// The password type shows the same text in an entry that shows no text,
// under the same filter; turning it off brings the text back to the view.
TEST_F(TextField, ThePasswordTypeHidesTheTextAndKeepsTheFilter) {
  // The text is set before the type changes, so the switch itself has to carry it into the entry.
  box->setValue("se");
  box->setMaxLength(4);
  box->setPasswordType(true);
  GtkWidget* entry = box->passwordEntry();
  EXPECT_TRUE(gtk_widget_get_visible(entry));
  EXPECT_FALSE(gtk_entry_get_visibility(GTK_ENTRY(entry)));
  EXPECT_EQ(std::string(gtk_entry_get_text(GTK_ENTRY(entry))), "se");
  int at = 2;
  gtk_editable_insert_text(GTK_EDITABLE(entry), "cr", -1, &at);
  // "se" and "cr" already fill the maximum of 4, so "et" must be refused.
  at = 4;
  gtk_editable_insert_text(GTK_EDITABLE(entry), "et", -1, &at);
  EXPECT_EQ(box->getValue(), "secr");
  box->setPasswordType(false);
  EXPECT_FALSE(gtk_widget_get_visible(entry));
  EXPECT_EQ(box->getValue(), "secr");
}

TEST_F(TextField, PixelsBecomePointsByTheRatio) {
  // Assigning alone would build the new field while the old one was still in the overlay.
  box.reset();
  box = std::make_unique<zelo::ZeloEditBox>(GTK_OVERLAY(overlay), delegate, 2.0f);
  // Halves are dropped: 101 pixels at a ratio of 2 are 50.5 points and become 50, as 61 becomes 30
  // and 21 becomes 10.
  box->setPosX(101);
  box->setPosY(40);
  box->setWidth(61);
  box->setHeight(21);
  EXPECT_EQ(box->posX(), 50);
  EXPECT_EQ(box->posY(), 20);
  EXPECT_EQ(box->width(), 30);
  EXPECT_EQ(box->height(), 10);
  EXPECT_EQ(gtk_widget_get_margin_start(box->widget()), 50);
  EXPECT_EQ(marginTop(), 20);
  int w = 0, h = 0;
  gtk_widget_get_size_request(box->widget(), &w, &h);
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 10);
  // Laying the field out does not show it; it has not been given the focus yet.
  EXPECT_FALSE(gtk_widget_get_visible(box->widget()));
}

TEST(TextFieldKeyboard, TheOffsetMovesAFieldTheKeyboardWouldCoverAboveIt) {
  struct Case {
    float ratio, kh;
    // Measured from the top of the screen to the field's lower edge. At 280 the field reaches 60
    // points below the keyboard's top at 220, and the offset of -65 lifts it to 215, leaving a gap
    // of 5. A field that already clears the keyboard gets no such gap.
    int bottomPoints;
    int expected;
  } cases[] = {
      {1, 100, 280, -65},  // 40 points above the bottom, keyboard 100
      {1, 100, 210, 0},    // 10 points above the keyboard's top
      {1, 100, 220, 0},    // just on it
      {2, 100, 280, -65},  // the same in pixels of a ratio of 2
  };
  for (const Case& c : cases) {
    // The function takes the edge in pixels and returns points: 280 at a ratio of 2 goes in as 560
    // and still gives -65.
    int p = static_cast<int>(static_cast<float>(c.bottomPoints) * c.ratio);
    EXPECT_EQ(ZeloEditBoxDelegate::keyboardOffset(c.ratio, 480, 320, 480, 320, p, 480, c.kh), c.expected)
        << c.bottomPoints << " at ratio " << c.ratio;
  }
}

TEST_F(TextField, FocusingACoveredFieldMovesTheGameViewUntilEditingEnds) {
  box->setPosX(10);
  box->setPosY(250);
  box->setWidth(200);
  box->setHeight(30);
  box->setFocus(true);
  pump(20);
  EXPECT_EQ(moves, std::vector<int>{-65});
  // Touches are ignored when the move begins and accepted again by the time it is over.
  EXPECT_EQ(ignored, (std::vector<bool>{true, false}));
  EXPECT_EQ(marginTop(), 185);
  // This is the lower edge, 250 + 30, and the shift does not change it.
  EXPECT_EQ(delegate.editBoxPosY(), 280);
  box->setFocus(false);
  pump(20);
  // Offsets are absolute, so 0 puts the view back.
  EXPECT_EQ(moves, (std::vector<int>{-65, 0}));
  EXPECT_EQ(marginTop(), 250);
  // A field above the keyboard stays where it is.
  box->setPosY(100);
  box->setFocus(true);
  pump(20);
  // The lower edge is now 130, well above 220, so the host is not called at all, not even with 0.
  EXPECT_EQ(moves.size(), 2u);
  EXPECT_EQ(marginTop(), 100);
}

} // namespace
