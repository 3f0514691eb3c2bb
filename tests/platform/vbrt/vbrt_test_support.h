#pragma once
// Small helpers for the runtime's tests.
#include "common/testing.h"
#include "platform/vbrt/vbrt.h"

#include <functional>

namespace vbtest {

inline QDateTime DT(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return vb::MakeDateTime(QDate(y, m, d), QTime(h, n, s));
}

// The VB error number `f` stops with; 0 when it returns.
inline int ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const vb::VbError& e) {
        return e.number();
    }
    return 0;
}

} // namespace vbtest
