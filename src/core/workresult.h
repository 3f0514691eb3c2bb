#pragma once
// What an engine routine hands back to the window that called it: whether it did its work, and
// the messages to show, in the order they arose. The engine shows nothing; the window shows
// each message as a box with its text, title and icon (core/ui/workresultbox.h).
#include <QString>
#include <vector>

// The icon of a message's box.
enum class NoticeIcon { Critical, Information, None };

struct WorkFailure {
    QString Text;
    QString Title;   // "" for the program's default title
    NoticeIcon Icon = NoticeIcon::Critical;
};

struct WorkResult {
    bool Ok = true;
    std::vector<WorkFailure> Failures;

    explicit operator bool() const { return Ok; }
    // A failure that undoes the work.
    void Fail(const QString& text, const QString& title, NoticeIcon icon = NoticeIcon::Critical)
    {
        Ok = false;
        Failures.push_back({text, title, icon});
    }
    // A message to show that leaves the work done (a close that failed after the write).
    void Add(const QString& text, const QString& title, NoticeIcon icon = NoticeIcon::Critical)
    {
        Failures.push_back({text, title, icon});
    }
};
