// satprobe runs where there is no display and no desktop: on a lab server, in CI, over ssh. The
// dynamic linker's list of what it loads holds Qt Core and the libraries of its peers (Network,
// SerialPort, Sql), never Qt's window or graphics libraries.
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

TEST(SatprobeLibraries, NoWindowOrGraphicsLibraryIsLoaded) {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(SATPROBE_PROGRAM)});
    ASSERT_TRUE(ldd.waitForFinished(60000)) << ldd.errorString().toStdString();
    const QString loaded = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Core"))) << loaded.toStdString();
    for (const char* library : {"libQt6Widgets", "libQt6Gui", "libQt6Charts", "libQt6OpenGL"})
        EXPECT_FALSE(loaded.contains(QLatin1String(library))) << library << " in\n" << loaded.toStdString();
}
