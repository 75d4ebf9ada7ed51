// SPDX-License-Identifier: GPL-3.0-or-later
// The start window is the first window created, and so the main window: closing it ends
// the program, without a save, as its Exit does.
#include "ui/Title.h"

#include "forms/Application.h"
#include "forms/Controls.h"
#include "forms/Fonts.h"
#include "ui/SessionRecovery.h"

namespace ui {

using forms::FontOf;
using forms::Weight;

TTitlePage::TTitlePage()
    : forms::Form(QStringLiteral("Title Page"), QRect(116, 84, 435, 300), forms::SystemFont(13),
                  false) {
  setObjectName(QStringLiteral("TitlePage"));
  QWidget* client = Client();
  lblTitle = forms::Label(client, "lblTitle", {56, 8, 317, 55}, "BRINDLOW",
                          FontOf("Times New Roman", 48, Weight::Bold));
  lblVersion = forms::Label(client, "lblVersion", {176, 64, 53, 14}, "Version 1.0",
                            FontOf("Times New Roman", 11));
  Exit = forms::Button(client, "Exit", {312, 232, 97, 33}, "E&xit", font());
  Continue = forms::Button(client, "Continue", {168, 232, 97, 33}, "Continue", font());
  setTabOrder(Exit, Continue);
  Exit->setFocus();
  forms::On(Exit, &QPushButton::clicked, [this] { ExitClick(); });
  forms::On(Continue, &QPushButton::clicked, [this] { ContinueClick(); });
}

void TTitlePage::ContinueClick() {
  if (WorkWindow) WorkWindow->ShowInFront();
}

void TTitlePage::ExitClick() {
  DropSession();
  forms::Application::Terminate();
}

void TTitlePage::closeEvent(QCloseEvent* event) {
  DropSession();
  forms::Form::closeEvent(event);
}

void TTitlePage::DropSession() {
  if (Recovery) Recovery->Dropped();
}

}  // namespace ui
