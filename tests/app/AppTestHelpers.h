#pragma once
// Small helpers of the window tests: files, the log's messages, typing.
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QKeyEvent>
#include <QDir>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

namespace app_test {

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The log lines without their date and time.
inline QStringList LogMessages() {
    QStringList out;
    for (const QByteArray& line : ReadAll(QStringLiteral("marbelt.log")).split('\n')) {
        if (line.isEmpty()) continue;
        const QString text = QString::fromLatin1(line).chopped(line.endsWith('\r') ? 1 : 0);
        out << text.section(QStringLiteral(" - "), 2);
    }
    return out;
}

// Types text as key presses, umlauts included.
inline void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Makes a new folder below `dir` the working directory (each test gets
// its own) and answers the working directory before.
inline QString EnterFreshFolder(const QTemporaryDir& dir) {
    const QString previous = QDir::currentPath();
    const QString folder = dir.path() + QStringLiteral("/") + QString::number(QRandomGenerator::global()->generate());
    QDir().mkpath(folder);
    QDir::setCurrent(folder);
    return previous;
}

inline void PressEnter(QWidget* widget) {
    QTest::keyClick(widget, Qt::Key_Return);
}

}  // namespace app_test
