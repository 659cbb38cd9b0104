// What the window program does before its window: --version and --help answered on the command
// line (the version the project declares), other arguments left to Qt; and Qt's own dialogs in
// Russian, as the window is; the desktop entry and icon that the window names are the ones the
// package installs, and the icon is there even before it is installed.
#include "app/DesktopIdentity.h"
#include "app/ProgramOptions.h"
#include "app/QtRussianTranslation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Holds the program's start-up answers and names against the source tree: the expected version is
// read from CMakeLists.txt, and the desktop entry, metainfo and icon are looked up in packaging/,
// all below the BENCH_SOURCE_DIR literal set at build time. The translator and the desktop
// identity belong to the whole application, so the tests that set them copy out what they need,
// undo the setting and only then compare.
QString packagingFile(const QString& name) { return QStringLiteral(BENCH_SOURCE_DIR "/packaging/") + name; }

// A file that does not open reads as empty, so a search in its text fails like any other mismatch.
QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// When the file does not open, the returned text stands in for the version, so the failed
// comparison shows the reason.
std::string projectVersion() {
    QFile file(QStringLiteral(BENCH_SOURCE_DIR "/CMakeLists.txt"));
    if (!file.open(QIODevice::ReadOnly)) return "unreadable CMakeLists.txt";
    // The group takes digits and dots and stops at anything else: "VERSION 1.2.3 LANGUAGES" would
    // give "1.2.3".
    const auto match =
        QRegularExpression(QStringLiteral("project\\(OrvixSatProbe VERSION ([0-9.]+)")).match(file.readAll());
    return match.captured(1).toStdString();
}

// The arguments include the program name first, as argv does. The views do not own their text;
// here they point at string literals.
struct ArgumentsCase {
    std::vector<std::string_view> arguments;
    std::optional<std::string> answerStartsWith;  // none: the window starts
};

TEST(WindowProgramArguments, VersionAndHelpAnsweredOthersLeftToQt) {
    const std::string version = "orvix-sat-probe " + projectVersion() + "\n";
    const std::string usage = "Usage: orvix-sat-probe";
    // "--versions" shows that an option must match whole, not by its beginning. In the last row
    // help wins although the version is asked for first.
    const ArgumentsCase cases[] = {
        {{"orvix-sat-probe"}, std::nullopt},
        {{"orvix-sat-probe", "-platform", "offscreen"}, std::nullopt},
        {{"orvix-sat-probe", "--versions"}, std::nullopt},
        {{"orvix-sat-probe", "--version"}, version},
        {{"orvix-sat-probe", "-platform", "offscreen", "--version"}, version},
        {{"orvix-sat-probe", "--help"}, usage},
        {{"orvix-sat-probe", "-h"}, usage},
        {{"orvix-sat-probe", "--version", "--help"}, usage},
    };
    for (const ArgumentsCase& c : cases) {
        SCOPED_TRACE(std::string(c.arguments.back()));
        const std::optional<std::string> answer = commandLineAnswer(c.arguments);
        // Past this check an answer comes only with an expected beginning, so both optionals hold
        // a value when they are dereferenced below.
        ASSERT_EQ(answer.has_value(), c.answerStartsWith.has_value());
        if (!answer) continue;
        // Searching backwards from position 0 can match only at the very start, so 0 means the
        // answer begins with the expected text.
        EXPECT_EQ(answer->rfind(*c.answerStartsWith, 0), 0u) << *answer;
        EXPECT_EQ(answer->back(), '\n');
    }
    // The table compares beginnings only; this asks for the exact version line with nothing after
    // it.
    EXPECT_EQ(*commandLineAnswer({"orvix-sat-probe", "--version"}), version);
}

TEST(QtRussianTexts, StandardButtonsSpeakRussianOnceLoaded) {
    QTranslator translator;
    ASSERT_TRUE(loadQtRussian(translator)) << "Qt's Russian translation (qt6-translations-l10n) is missing";
    // Installed before the box is built, so that its buttons are created with the translated
    // texts.
    QCoreApplication::installTranslator(&translator);
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    // The ampersand marks the keyboard shortcut and is dropped, so "&Да" compares as "Да".
    const QString yes = buttons.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&'));
    const QString no = buttons.button(QDialogButtonBox::No)->text().remove(QLatin1Char('&'));
    const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(yes, QStringLiteral("Да"));
    EXPECT_EQ(no, QStringLiteral("Нет"));
    EXPECT_EQ(cancel, QStringLiteral("Отмена"));
}

TEST(DesktopIdentity, WindowNamesTheInstalledEntryAndCarriesItsIcon) {
    const QString entryName = QString::fromLatin1(kDesktopEntryName);
    const QString iconName = QString::fromLatin1(kIconName);
    const QString entry = fileText(packagingFile(entryName + QStringLiteral(".desktop")));
    ASSERT_FALSE(entry.isEmpty()) << "no desktop entry packaging/" << kDesktopEntryName << ".desktop";
    // The newlines on both sides pin the whole line, so a longer icon name with the same beginning
    // does not pass.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nIcon=") + iconName + QLatin1Char('\n')));
    EXPECT_TRUE(fileText(packagingFile(entryName + QStringLiteral(".metainfo.xml")))
                    .contains(QStringLiteral(">") + entryName + QStringLiteral(".desktop</launchable>")));
    EXPECT_TRUE(QFile::exists(packagingFile(iconName + QStringLiteral(".svg"))));

    setDesktopIdentity();
    const QString desktopFileName = QGuiApplication::desktopFileName();
    // Drawing a pixmap tests more than the icon being set: an icon whose image cannot be rendered
    // gives a null pixmap.
    const bool iconDrawn = !QApplication::windowIcon().pixmap(32, 32).isNull();
    QGuiApplication::setDesktopFileName(QString());
    QApplication::setWindowIcon(QIcon());
    EXPECT_EQ(desktopFileName, entryName);
    EXPECT_TRUE(iconDrawn) << "the built-in SVG icon does not draw (libqt6svg6 missing?)";
}

}  // namespace
