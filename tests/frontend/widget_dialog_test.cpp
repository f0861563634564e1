// The kit's dialogs as a user meets them (no scripted mode): OK hands back
// the answer blank-padded to the receiving text and says so; Cancel, the
// Escape key and the close box say that the dialog was cancelled and leave
// what it was opened with.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "frontend/kit/widget_registry.h"
#include "frontend/kit/widgets.h"
#include "tests/support/test_dir.h"

namespace {

// Runs `act` on the modal dialog once it is shown.
void when_shown(std::function<void(QWidget*)> act) {
    // A kit dialog call blocks in its modal event loop until the dialog closes, so the timer is
    // started before the call and fires inside that loop. It polls every 10 ms for the active
    // modal widget, then stops and deletes itself, so `act` runs once and never touches a later
    // dialog.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

class WidgetDialog : public testing::Test {
protected:
    // Without VOSTIK_GUI_SCRIPT the kit shows real dialogs rather than answering from a script;
    // application() makes the QApplication the dialogs need.
    void SetUp() override {
        unsetenv("VOSTIK_GUI_SCRIPT");
        kit::widget_detail::application();
    }
    void TearDown() override {
        // As wgfin does: the application the kit made goes with the window.
        auto& state = kit::widget_detail::state();
        delete state.app;
        // Clearing the pointer lets the next test's SetUp create a fresh application.
        state.app = nullptr;
    }
};

}  // namespace

// The text opens in the dialog as "old", without its blanks; the answer "25" comes back padded to
// the text's 10 characters, and after the reject it stays "25        ".
TEST_F(WidgetDialog, TextDialogAnswerAndCancel) {
    std::string text = "old       ";
    when_shown([](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->labelText(), QStringLiteral("Number of MC runs:"));
        EXPECT_EQ(dialog->textValue(), QStringLiteral("old"));
        dialog->setTextValue(QStringLiteral("25"));
        dialog->accept();
    });
    EXPECT_TRUE(kit::dwgtxt("Number of MC runs:", text));
    EXPECT_EQ(text, "25        ");

    when_shown([](QWidget* w) {
        qobject_cast<QInputDialog*>(w)->setTextValue(QStringLiteral("lost"));
        qobject_cast<QDialog*>(w)->reject();
    });
    EXPECT_FALSE(kit::dwgtxt("Number of MC runs:", text));
    EXPECT_EQ(text, "25        ");
}

// The dialog opens on row 0 even though the selection was 1; picking row 2 gives back a selection
// of 3, so selections count from 1.
TEST_F(WidgetDialog, ListDialogAnswerAndCancel) {
    int selection = 1;
    when_shown([](QWidget* w) {
        auto* list = w->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentRow(), 0);
        list->setCurrentRow(2);
        qobject_cast<QDialog*>(w)->accept();
    });
    EXPECT_TRUE(kit::dwglis("File format", " PDF | TIFF | PNG  ", selection));
    EXPECT_EQ(selection, 3);

    when_shown([](QWidget* w) {
        w->findChild<QListWidget*>()->setCurrentRow(0);
        qobject_cast<QDialog*>(w)->reject();
    });
    EXPECT_FALSE(kit::dwglis("File format", " PDF | TIFF | PNG  ", selection));
    EXPECT_EQ(selection, 3);
}

TEST_F(WidgetDialog, FileDialogAnswerAndCancel) {
    const auto dir = vostik_test::test_dir("dialog");
    const auto chosen = dir / "demo.proj";
    std::ofstream(chosen) << "x\n";

    // The 120 blanks fix the receiving length: the chosen path comes back padded to 120
    // characters, not resized.
    std::string file(120, ' ');
    when_shown([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(QString::fromStdString(dir.string()));
        dialog->selectFile(QString::fromStdString(chosen.string()));
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_TRUE(kit::dwgfil("Choose the project file name", file, "*.proj"));
    EXPECT_EQ(file.size(), 120u);
    EXPECT_EQ(kit::widget_detail::cut_trailing_blanks(file).toStdString(), chosen.string());

    const std::string before = file;
    when_shown([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(kit::dwgfil("Choose the project file name", file, "*.proj"));
    EXPECT_EQ(file, before);
    std::filesystem::remove_all(dir);
}

// The trailing blank of the message is dropped in the box's text.
TEST_F(WidgetDialog, MessageBoxShowsTheTextWithoutTrailingBlanks) {
    when_shown([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Exceed the number of simulations."));
        box->accept();
    });
    kit::dwgmsg("Exceed the number of simulations. ");
}

// The Escape key and the close box cancel every dialog that asks, as its
// Cancel button does.
TEST_F(WidgetDialog, EscapeAndCloseBoxCancel) {
    // Escape goes to the focus widget, or to the dialog when nothing has focus; the second way
    // closes the dialog as its close box would.
    const std::function<void(QWidget*)> ways[] = {
        [](QWidget* w) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(w->focusWidget() ? w->focusWidget() : w, &press);
        },
        [](QWidget* w) { w->close(); },
    };
    // Under each way, each asking call (text, list, file, confirm) must return false and leave its
    // value as it was.
    for (const auto& way : ways) {
        std::string text = "old       ";
        when_shown(way);
        EXPECT_FALSE(kit::dwgtxt("Number of MC runs:", text));
        EXPECT_EQ(text, "old       ");
        int selection = 2;
        when_shown(way);
        EXPECT_FALSE(kit::dwglis("File format", " PDF | TIFF | PNG  ", selection));
        EXPECT_EQ(selection, 2);
        std::string file(20, ' ');
        when_shown(way);
        EXPECT_FALSE(kit::dwgfil("Choose the project file name", file, "*.proj"));
        EXPECT_EQ(file, std::string(20, ' '));
        when_shown(way);
        EXPECT_FALSE(kit::confirm("The project will be saved as my.proj. Go on?"));
    }
    // The Ok button of the confirm box is the one case here that gives true.
    when_shown([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Go on?"));
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_TRUE(kit::confirm("Go on?"));
}
