// SPDX-License-Identifier: GPL-3.0-or-later
// The accessible interface of a QLineEdit: its text, caret and selection for screen readers.
#include "forms/LineEditAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>

namespace forms {
namespace {

class LineEditAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
 public:
  explicit LineEditAccessible(QLineEdit* edit)
      : QAccessibleWidget(edit, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface && !Edit()->isReadOnly())
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return Shown();
    QString said = QAccessibleWidget::text(kind);
    // What an empty field shows in grey is said after its name.
    if (kind == QAccessible::Description && said.isEmpty()) said = Edit()->placeholderText();
    return said;
  }
  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind == QAccessible::Value)
      Write(text);
    else
      QAccessibleWidget::setText(kind, text);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = Edit()->isReadOnly();
    state.editable = !Edit()->isReadOnly();
    state.passwordEdit = Edit()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
  }

  // The text, as one run without attributes: the run holds every character.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    const int length = characterCount();
    if (offset < 0 || offset > length) {
      *startOffset = *endOffset = -1;
    } else {
      *startOffset = 0;
      *endOffset = length;
    }
    return {};
  }

  int cursorPosition() const override { return Edit()->cursorPosition(); }
  void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }

  int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
  void selection(int index, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (index != 0 || !Edit()->hasSelectedText()) return;
    *startOffset = Edit()->selectionStart();
    *endOffset = Edit()->selectionEnd();
  }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int index) override {
    if (index == 0) Edit()->deselect();
  }
  void setSelection(int index, int startOffset, int endOffset) override {
    if (index == 0) Edit()->setSelection(startOffset, endOffset - startOffset);
  }

  QString text(int startOffset, int endOffset) const override {
    const QString shown = Shown();
    if (startOffset < 0 || endOffset < startOffset || startOffset > shown.size()) return {};
    return shown.mid(startOffset, endOffset - startOffset);
  }
  // A hidden text gives no words or lines to a reader.
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                           int* endOffset) const override {
    if (Hidden()) return Nothing(startOffset, endOffset);
    return QAccessibleTextInterface::textBeforeOffset(Caret(offset), type, startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                          int* endOffset) const override {
    if (Hidden()) return Nothing(startOffset, endOffset);
    return QAccessibleTextInterface::textAfterOffset(Caret(offset), type, startOffset, endOffset);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                       int* endOffset) const override {
    if (Hidden()) return Nothing(startOffset, endOffset);
    return QAccessibleTextInterface::textAtOffset(Caret(offset), type, startOffset, endOffset);
  }
  int characterCount() const override { return static_cast<int>(Shown().size()); }

  // Where a character is drawn, on the screen, measured from the caret that Qt places for input
  // methods (which knows the frame, the margins and how far the text has scrolled).
  QRect characterRect(int offset) const override {
    const QString shown = Shown();
    if (offset < 0 || offset >= shown.size()) return {};
    const QFontMetrics metrics(Edit()->font());
    const QRect caret = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int x = caret.left() + metrics.horizontalAdvance(shown.left(offset)) -
                  metrics.horizontalAdvance(shown.left(Edit()->cursorPosition()));
    const QRect place(x, caret.top(), metrics.horizontalAdvance(shown.at(offset)), caret.height());
    return QRect(Edit()->mapToGlobal(place.topLeft()), place.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = Edit()->mapFromGlobal(point);
    if (!Edit()->rect().contains(local)) return -1;
    return Edit()->cursorPositionAt(local);
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    Edit()->setCursorPosition(endIndex);
    Edit()->setCursorPosition(startIndex);
  }

  void deleteText(int startOffset, int endOffset) override {
    replaceText(startOffset, endOffset, QString());
  }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    const QString now = Edit()->text();
    const int from = std::clamp(startOffset, 0, static_cast<int>(now.size()));
    const int to = std::clamp(endOffset, from, static_cast<int>(now.size()));
    Write(QString(now).replace(from, to - from, text));
  }

 private:
  QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
  // A reader writes only what a person could type there.
  void Write(QString text) {
    if (Edit()->isReadOnly()) return;
    if (const QValidator* validator = Edit()->validator()) {
      int position = 0;
      if (validator->validate(text, position) != QValidator::Acceptable) return;
    }
    Edit()->setText(text);
  }
  bool Hidden() const { return Edit()->echoMode() != QLineEdit::Normal; }
  // What the field shows: a password's dots, never its text.
  QString Shown() const { return Hidden() ? Edit()->displayText() : Edit()->text(); }
  // -2 stands for the caret.
  int Caret(int offset) const { return offset == -2 ? Edit()->cursorPosition() : offset; }
  static QString Nothing(int* startOffset, int* endOffset) {
    *startOffset = *endOffset = -1;
    return {};
  }
};

QAccessibleInterface* LineEditInterface(const QString&, QObject* object) {
  auto* edit = qobject_cast<QLineEdit*>(object);
  return edit ? new LineEditAccessible(edit) : nullptr;
}

}  // namespace

void ReadLineEditsWhole() {
  static const bool installed = (QAccessible::installFactory(LineEditInterface), true);
  (void)installed;
}

}  // namespace forms
