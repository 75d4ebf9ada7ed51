// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader may do to a line edit through its accessible interface: write only what
// a person could type there, and read a hidden text as its dots.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QIntValidator>
#include <QLineEdit>

namespace {

QAccessibleInterface* Read(QLineEdit& edit) { return QAccessible::queryAccessibleInterface(&edit); }

TEST(LineEditAccessible, AReaderWritesOnlyWhatTheFieldTakes) {
  QLineEdit edit(QStringLiteral("120"));
  edit.setValidator(new QIntValidator(-32768, 32767, &edit));
  QAccessibleEditableTextInterface* write = Read(edit)->editableTextInterface();
  ASSERT_NE(write, nullptr);
  write->replaceText(0, 3, QStringLiteral("12abc"));
  EXPECT_EQ(edit.text(), QStringLiteral("120"));
  write->insertText(3, QStringLiteral("0"));
  EXPECT_EQ(edit.text(), QStringLiteral("1200"));
  write->deleteText(0, 1);
  EXPECT_EQ(edit.text(), QStringLiteral("200"));
  Read(edit)->setText(QAccessible::Value, QStringLiteral("40000"));
  EXPECT_EQ(edit.text(), QStringLiteral("200"));
  Read(edit)->setText(QAccessible::Value, QStringLiteral("-5"));
  EXPECT_EQ(edit.text(), QStringLiteral("-5"));
  // A read-only field is read, not written.
  edit.setReadOnly(true);
  EXPECT_EQ(Read(edit)->editableTextInterface(), nullptr);
  Read(edit)->setText(QAccessible::Value, QStringLiteral("7"));
  EXPECT_EQ(edit.text(), QStringLiteral("-5"));
  EXPECT_TRUE(Read(edit)->state().readOnly);
}

TEST(LineEditAccessible, AHiddenTextIsReadAsItsDotsAndGivesNoWords) {
  QLineEdit edit(QStringLiteral("secret"));
  edit.setEchoMode(QLineEdit::Password);
  QAccessibleInterface* object = Read(edit);
  EXPECT_TRUE(object->state().passwordEdit);
  EXPECT_EQ(object->text(QAccessible::Value), edit.displayText());
  EXPECT_NE(object->text(QAccessible::Value), QStringLiteral("secret"));
  QAccessibleTextInterface* read = object->textInterface();
  EXPECT_EQ(read->text(0, 6), edit.displayText());
  int start = 0, end = 0;
  EXPECT_EQ(read->textAtOffset(0, QAccessible::WordBoundary, &start, &end), QString());
  EXPECT_EQ(start, -1);
}

}  // namespace
