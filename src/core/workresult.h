#pragma once
// What an engine routine hands back to the window that called it: whether it did its work, and
// the failures to show, in the order they happened. The engine shows nothing; the window shows
// each failure as a critical box with its text and title (core/ui/workresultbox.h).
#include <QString>
#include <vector>

struct WorkFailure {
    QString Text;
    QString Title;
};

struct WorkResult {
    bool Ok = true;
    std::vector<WorkFailure> Failures;

    explicit operator bool() const { return Ok; }
    // A failure that undoes the work.
    void Fail(const QString& text, const QString& title)
    {
        Ok = false;
        Failures.push_back({text, title});
    }
    // A failure to show that leaves the work done (a close that failed after the write).
    void Add(const QString& text, const QString& title) { Failures.push_back({text, title}); }
};
