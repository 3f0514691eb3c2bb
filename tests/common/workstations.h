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
//
// The times a child tells are on the machine's monotonic clock, which every process reads alike:
// the test compares them with its own.
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <cstdio>
#include <ctime>
#include <vector>

namespace testing_support {

// How long a connection waits for a busy file before it gives up (db::Connection's default), and
// what it says then.
constexpr qint64 ConnectionWaitMs = 10000;
inline const QString BusyRefusal = QStringLiteral("数据库正被其他工作站使用，请稍后再试。");

// What the test allows for a child process to start and open the file, on a loaded machine.
constexpr qint64 ChildStartMs = 60000;

// How long the test gives each of `workstations` children, each saving `saves` times on one file,
// to finish. A save waits at most the whole wait for the file, and one refused as busy after the
// whole wait is saved again: each save on the file, the child's own or another's, may cost the
// child one whole wait.
constexpr int ChildRoomMs(int workstations, int saves)
{
    return int(ChildStartMs + qint64(workstations) * saves * ConnectionWaitMs);
}

// Milliseconds on the system-wide monotonic clock, the same clock in every process.
inline qint64 MonotonicMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// ---- in the child -----------------------------------------------------------------------------

// One line for the test: "workstation <word> <ms> <at> <text>": how long it took, when it ended
// (MonotonicMs), and the text percent-encoded.
inline void TellTest(const char* word, qint64 ms, qint64 at, const QString& text = QString())
{
    std::printf("workstation %s %lld %lld %s\n", word, static_cast<long long>(ms), static_cast<long long>(at),
                text.toUtf8().toPercentEncoding().constData());
    std::fflush(stdout);
}

// The child is about to save.
inline void TellReady() { TellTest("ready", 0, MonotonicMs()); }

// Runs `save` until it is not refused as busy after the whole wait, as an operator presses the
// save key again after the busy box. `failure(result)` is the text of the box a save that did not
// go through shows (empty once saved). Each attempt is told to the test with how long it took, its
// wait for the file included, and when it ended; a busy refusal that came before the whole wait is
// given back like any other failure, and said on standard error.
template <typename Save, typename Failure>
auto SaveAgainAfterTheWholeWait(Save&& save, Failure&& failure)
{
    for (;;) {
        QElapsedTimer took;
        took.start();
        auto result = save();
        const qint64 ms = took.elapsed();
        const qint64 at = MonotonicMs();
        const QString text = failure(result);
        TellTest(text.isEmpty() ? "saved" : "refused", ms, at, text);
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
    qint64 EndedAtMs = 0;   // MonotonicMs when it ended
    QString Refusal;   // the box's text, when it was not saved
};

// The attempts told in a child's standard output, in order.
inline std::vector<SaveAttempt> AttemptsIn(const QByteArray& output)
{
    std::vector<SaveAttempt> out;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() < 4 || f[0] != "workstation" || (f[1] != "saved" && f[1] != "refused"))
            continue;
        SaveAttempt a;
        a.Saved = f[1] == "saved";
        a.Ms = f[2].toLongLong();
        a.EndedAtMs = f[3].toLongLong();
        if (f.size() > 4)
            a.Refusal = QString::fromUtf8(QByteArray::fromPercentEncoding(f[4]));
        out.push_back(a);
    }
    return out;
}

} // namespace testing_support
