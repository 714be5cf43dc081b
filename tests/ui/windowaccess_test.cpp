// Every window of the program, as a screen reader and a keyboard user meet
// it: the accessibility tree (each control's role, a name that says what it
// is, its value or text readable), Enter on a focused button, and the
// program's icon on the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <functional>
#include <memory>

#include "imagelist/imagefilelist.h"
#include "support/qtprint.h"
#include "ui/aboutbox.h"
#include "ui/feedbackwindow.h"
#include "ui/filepropertiesdialog.h"
#include "ui/imagelistpanel.h"
#include "ui/mainwindow.h"
#include "ui/messagebox.h"
#include "ui/programicon.h"
#include "ui/progresswindow.h"
#include "ui/updatenotice.h"

using namespace Qt::StringLiterals;

namespace {

// A window under test and the main window it belongs to, if any; the window
// goes first.
struct OpenWindow {
    std::unique_ptr<QWidget> owner;
    std::unique_ptr<QWidget> window;
};

// Files and settings of the windows, kept for the whole run.
QTemporaryDir& Scratch() {
    static QTemporaryDir dir;
    return dir;
}

QString WritePicture(const QString& name) {
    const QString path = QDir(Scratch().path()).filePath(name);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path);
    return path;
}

std::unique_ptr<MainWindow> NewMainWindow() {
    QDir(Scratch().path()).mkpath(u"settings"_s);
    MainWindowContext context;
    context.identity = {u"ZELPRAM"_s, u"Imagoreel"_s, u"2.6"_s, u"ZELPRAM - Imagoreel"_s};
    context.settingsFolder = QDir(Scratch().path()).filePath(u"settings/"_s);
    context.places.appDataFolder = QDir(Scratch().path()).filePath(u"appdata"_s);
    return std::make_unique<MainWindow>(std::move(context));
}

struct WindowCase {
    const char* name;
    std::function<OpenWindow()> open;
    // Buttons that Enter presses when they have the focus; empty for windows
    // without that promise.
    std::vector<const char*> enterPresses;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

const WindowCase kWindows[] = {
    {"MainWindow",
     [] {
         auto form = NewMainWindow();
         // Entries, so the list's rows and cells are read too.
         form->ListPanel()->AddFiles({WritePicture(u"first.png"_s), WritePicture(u"second.png"_s)});
         EXPECT_TRUE(
             QTest::qWaitFor([&] { return form->ListPanel()->Entries().Count() == 2; }, 30000));
         return OpenWindow{nullptr, std::move(form)};
     },
     {"Button1", "ButtonUp"}},
    {"FeedbackWindow",
     [] {
         auto owner = NewMainWindow();
         auto window = std::make_unique<ui::FeedbackWindow>(owner.get());
         window->setAttribute(Qt::WA_DeleteOnClose, false);
         return OpenWindow{std::move(owner), std::move(window)};
     },
     {"BitBtn1"}},
    {"AboutBox",
     [] {
         auto owner = NewMainWindow();
         auto window =
             std::make_unique<AboutBox>(u"Imagoreel"_s, u"2.6"_s, Scratch().path(), owner.get());
         window->setAttribute(Qt::WA_DeleteOnClose, false);
         return OpenWindow{std::move(owner), std::move(window)};
     },
     {"BitBtn2"}},
    {"ProgressWindow",
     [] {
         auto owner = NewMainWindow();
         auto window = std::make_unique<ProgressWindow>(owner.get());
         window->Begin();
         window->ShowProgress(ConversionPhase::Staging, 3, 12);
         return OpenWindow{std::move(owner), std::move(window)};
     },
     {}},
    {"UpdateNotice",
     [] {
         auto owner = NewMainWindow();
         auto window = std::make_unique<ui::UpdateNotice>(owner.get(), u"Imagoreel"_s, u"2.7"_s,
                                                          u"https://example.invalid/get"_s);
         return OpenWindow{std::move(owner), std::move(window)};
     },
     {}},
    {"FilePropertiesDialog",
     [] {
         auto owner = NewMainWindow();
         auto window = std::make_unique<FilePropertiesDialog>(
             ImageFileEntry{{WritePicture(u"shown.png"_s)}, 64, 48}, owner.get());
         return OpenWindow{std::move(owner), std::move(window)};
     },
     {}},
};

class WindowAccess : public ::testing::TestWithParam<WindowCase> {
protected:
    void SetUp() override {
        // Boxes a pressed button brings (Convert without an encoder) close at once.
        ui::SetMessageBoxHook([](QMessageBox& box) { box.accept(); });
        opened_ = GetParam().open();
        Window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
    }
    void TearDown() override {
        opened_.window.reset();
        opened_.owner.reset();
        ui::SetMessageBoxHook({});
    }
    QWidget* Window() const { return opened_.window.get(); }

    OpenWindow opened_;
};

// The text a label shows, without markup.
QString ShownText(const QLabel* label) {
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    return rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
}

// What a field shows as its value, or a null string for other widgets.
QString FieldValue(const QObject* object) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(object)) return edit->text();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(object)) return memo->toPlainText();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(object)) return spin->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(object)) return combo->currentText();
    return {};
}

// Roles of what holds controls or belongs to one (a scroll bar, the
// size grip), read by their role alone: a screen reader names the window,
// not its panes.
bool IsContainer(QAccessible::Role role) {
    switch (role) {
        case QAccessible::Window:
        case QAccessible::Dialog:
        case QAccessible::Client:
        case QAccessible::Pane:
        case QAccessible::Grouping:
        case QAccessible::ToolBar:
        case QAccessible::StatusBar:
        case QAccessible::MenuBar:
        case QAccessible::Separator:
        case QAccessible::ScrollBar:
        case QAccessible::Grip:
        case QAccessible::Border:
        case QAccessible::Row:
        case QAccessible::RowHeader:
            return true;
        default:
            return false;
    }
}

// Checks one part of the tree and its children; faults name the part.
void CheckTree(QAccessibleInterface* a, const QString& path, QStringList& faults) {
    if (!a || !a->isValid() || a->state().invisible) return;
    const QObject* object = a->object();
    const QString name = a->text(QAccessible::Name);
    const QString where =
        path + u'/' + (object && !object->objectName().isEmpty() ? object->objectName() : name);
    const auto fault = [&](const QString& what) {
        faults << u"%1 (%2, role %3): %4"_s
                      .arg(where,
                           QString::fromLatin1(object ? object->metaObject()->className() : "-"))
                      .arg(int(a->role()))
                      .arg(what);
    };

    if (a->role() == QAccessible::NoRole) fault(u"no role"_s);
    const auto* widget = qobject_cast<const QWidget*>(object);
    const bool focusable = widget && (widget->focusPolicy() & Qt::TabFocus);
    if ((focusable || !IsContainer(a->role())) && name.isEmpty()) fault(u"no name"_s);

    if (const auto* label = qobject_cast<const QLabel*>(object);
        label && !label->text().isEmpty()) {
        // A label is read as what it shows.
        if (name != ShownText(label))
            fault(u"name \"%1\" hides \"%2\""_s.arg(name, ShownText(label)));
    }
    if (const QString value = FieldValue(object); !value.isNull()) {
        // A field is named by what it is and read with its value; on Linux a
        // combo box reads its value as its name and is named by its label.
        const bool named =
            !widget->accessibleName().isEmpty() || !a->relations(QAccessible::Label).isEmpty();
        if (!named) fault(u"no name of its own"_s);
        if (a->text(QAccessible::Value) != value)
            fault(u"value \"%1\" instead of \"%2\""_s.arg(a->text(QAccessible::Value), value));
    }
    if (const auto* bar = qobject_cast<const QProgressBar*>(object)) {
        QAccessibleValueInterface* value = a->valueInterface();
        if (!value || value->currentValue().toInt() != bar->value()) fault(u"value unreadable"_s);
    }
    for (int i = 0; i < a->childCount(); ++i) CheckTree(a->child(i), where, faults);
}

TEST_P(WindowAccess, EveryControlHasARoleANameAndItsValueReadable) {
    QStringList faults;
    CheckTree(QAccessible::queryAccessibleInterface(Window()), QString::fromLatin1(GetParam().name),
              faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_P(WindowAccess, ShowsTheProgramsIcon) {
    const QIcon icon = Window()->windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(QSize(32, 32)).toImage(),
              ui::ProgramIcon().pixmap(QSize(32, 32)).toImage());
}

// Enter and Return (the main keyboard's and the keypad's) press the focused
// button once each, as Space does.
TEST_P(WindowAccess, EnterPressesTheFocusedButton) {
    // Menus that a button opens close at once.
    for (QMenu* menu : Window()->findChildren<QMenu*>())
        QObject::connect(menu, &QMenu::aboutToShow, menu,
                         [menu] { QTimer::singleShot(0, menu, &QMenu::close); });
    QApplication::setActiveWindow(Window());
    for (const char* name : GetParam().enterPresses) {
        SCOPED_TRACE(name);
        auto* button = Window()->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(clicked.count(), 2);
        EXPECT_TRUE(Window()->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowAccess, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

// The desktop matches the windows to the installed entry by its base name.
TEST(DesktopEntry, TheDesktopFileNameIsTheInstalledEntrysBaseName) {
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(DESKTOP_ENTRY)));
    EXPECT_EQ(QGuiApplication::desktopFileName(),
              QFileInfo(QStringLiteral(DESKTOP_ENTRY)).completeBaseName());
}

}  // namespace
