#pragma once
// Several workstations saving on one file, each a process of its own (the test executable run
// again with a child test alone): what a child says of its saves on standard output, and how the
// test reads it.
//
// A connection waits for a file that another workstation writes up to ten seconds; then the save
// is refused as busy. How long the others keep the file is the machine's business: on a loaded
// machine a workstation can be refused although every save did right. A child therefore saves
// again after a busy refusal, as the operator does, and fails only on one that came before the
// whole wait was spent.
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <cstdio>
#include <vector>

namespace testing_support {

// How long a connection waits for a busy file before it gives up (db::Connection's default), and
// what it says then.
constexpr qint64 ConnectionWaitMs = 10000;
inline const QString BusyRefusal = QStringLiteral("数据库正被其他工作站使用，请稍后再试。");

// ---- in the child -----------------------------------------------------------------------------

// One line for the test: "workstation <word> <ms> <text>", the text percent-encoded.
inline void TellTest(const char* word, qint64 ms = 0, const QString& text = QString())
{
    std::printf("workstation %s %lld %s\n", word, static_cast<long long>(ms),
                text.toUtf8().toPercentEncoding().constData());
    std::fflush(stdout);
}

// The child is about to save.
inline void TellReady() { TellTest("ready"); }

// Runs `save` until it is not refused as busy after the whole wait, as an operator presses the
// save key again after the busy box. `failure(result)` is the text of the box a save that did not
// go through shows (empty once saved). Each attempt is told to the test with how long it took, its
// wait for the file included; a busy refusal that came before the whole wait is given back like
// any other failure, and said on standard error.
template <typename Save, typename Failure>
auto SaveAgainAfterTheWholeWait(Save&& save, Failure&& failure)
{
    for (;;) {
        QElapsedTimer took;
        took.start();
        auto result = save();
        const qint64 ms = took.elapsed();
        const QString text = failure(result);
        TellTest(text.isEmpty() ? "saved" : "refused", ms, text);
        if (!text.endsWith(BusyRefusal))
            return result;
        if (ms < ConnectionWaitMs) {
            std::fprintf(stderr, "refused as busy after %lld ms, before the whole wait of %lld ms\n",
                         static_cast<long long>(ms), static_cast<long long>(ConnectionWaitMs));
            return result;
        }
    }
}

// ---- in the test ------------------------------------------------------------------------------

// One attempt as a child told it.
struct SaveAttempt {
    bool Saved = false;
    qint64 Ms = 0;
    QString Refusal;   // the box's text, when it was not saved
};

// The attempts told in a child's standard output, in order.
inline std::vector<SaveAttempt> AttemptsIn(const QByteArray& output)
{
    std::vector<SaveAttempt> out;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() < 3 || f[0] != "workstation" || (f[1] != "saved" && f[1] != "refused"))
            continue;
        SaveAttempt a;
        a.Saved = f[1] == "saved";
        a.Ms = f[2].toLongLong();
        if (f.size() > 3)
            a.Refusal = QString::fromUtf8(QByteArray::fromPercentEncoding(f[3]));
        out.push_back(a);
    }
    return out;
}

} // namespace testing_support
