// The caster's address field in the real main window: a host name that arrives at once (pasted
// with the widget's paste(), Ctrl+V or the context menu, dropped, or set) turns the field into a
// host-name entry with every letter kept, exactly as typing it does; an address with numbers
// arriving the same ways stays in the address mask.
#include "app/HostEdit.h"
#include "support/WindowBench.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

namespace {

// Opens the field's context menu and picks its "Paste" once the menu is up.
void pasteFromContextMenu(HostEdit* edit) {
    bool picked = false;
    QTimer pick;
    QObject::connect(&pick, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        pick.stop();
        for (QAction* action : menu->actions()) {
            if (!action->text().startsWith(QStringLiteral("&Paste"))) continue;
            action->trigger();
            picked = true;
        }
        menu->close();
    });
    pick.start(10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(edit, &event);
    EXPECT_TRUE(picked);
}

// A drag from another program enters the field, moves over it and is dropped.
void drop(HostEdit* edit, const QString& text) {
    QMimeData data;
    data.setText(text);
    const QPoint at(2, 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &move);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &dropped);
}

struct Way {
    const char* name;
    std::function<void(HostEdit*, const QString&)> enter;
};

const Way kWays[] = {
    {"typed", [](HostEdit* edit, const QString& text) { QTest::keyClicks(edit, text); }},
    {"paste()",
     [](HostEdit* edit, const QString& text) {
         QGuiApplication::clipboard()->setText(text);
         edit->paste();
     }},
    {"Ctrl+V",
     [](HostEdit* edit, const QString& text) {
         QGuiApplication::clipboard()->setText(text);
         QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
     }},
    {"context menu",
     [](HostEdit* edit, const QString& text) {
         QGuiApplication::clipboard()->setText(text);
         pasteFromContextMenu(edit);
     }},
    {"dropped", [](HostEdit* edit, const QString& text) { drop(edit, text); }},
    {"setText", [](HostEdit* edit, const QString& text) { edit->setText(text); }},
};

}  // namespace

TEST(AddressField, AHostNameArrivingAtOnceIsTakenAsTypingTakesIt) {
    struct Entry {
        QString text;
        bool masked;
        std::string value;
    };
    const Entry entries[] = {
        {QStringLiteral("caster.example.org"), false, "caster.example.org"},
        {QStringLiteral("rtk2go.com"), false, "rtk2go.com"},
        {QStringLiteral("192.168.1.10"), true, "192.168.1.10"},
    };
    for (const Way& way : kWays) {
        for (const Entry& entry : entries) {
            WindowBench bench;
            BenchWindows& windows = bench.open();
            auto* edit = windows.mainWindow.findChild<HostEdit*>(QStringLiteral("IPMaskEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            edit->selectAll();
            way.enter(edit, entry.text);
            EXPECT_EQ(!edit->inputMask().isEmpty(), entry.masked) << way.name << " " << entry.value;
            EXPECT_EQ(windows.mainWindow.controls().text("IPMaskEdit"), entry.value) << way.name;
        }
    }
}

// Over digits already typed in the mask: what a typed host name keeps of them, a pasted one
// keeps too; a selected part is what the pasted text replaces.
TEST(AddressField, DigitsTypedBeforeTheHostNameAreKeptAsTypingKeepsThem) {
    WindowBench bench;
    BenchWindows& windows = bench.open();
    auto* edit = windows.mainWindow.findChild<HostEdit*>(QStringLiteral("IPMaskEdit"));
    edit->setFocus();
    const auto startOver = [edit] {
        edit->setText(QString());
        ASSERT_FALSE(edit->inputMask().isEmpty());  // an emptied field is the address mask again
        edit->home(false);
        QTest::keyClicks(edit, QStringLiteral("10"));
    };
    startOver();
    QTest::keyClicks(edit, QStringLiteral("caster.example.org"));
    const QString typed = edit->text();
    EXPECT_TRUE(typed.startsWith(QStringLiteral("10"))) << typed.toStdString();
    EXPECT_TRUE(typed.endsWith(QStringLiteral("caster.example.org"))) << typed.toStdString();

    QGuiApplication::clipboard()->setText(QStringLiteral("caster.example.org"));
    startOver();
    edit->paste();
    EXPECT_TRUE(edit->inputMask().isEmpty());
    EXPECT_EQ(edit->text(), typed);

    startOver();
    edit->selectAll();
    edit->paste();
    EXPECT_EQ(edit->text(), QStringLiteral("caster.example.org"));
}
