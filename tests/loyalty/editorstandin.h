#pragma once
// The record editor as its registry entry presents it to the loyalty windows: the values in
// SetDlgParam, the result word in its element 2 ("Kind"). The modal hook plays the operator and
// the editor's answer.
#include "loyalty/ui/frmmarkrebateset.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "platform/ui/windowregistry.h"

#include <QDialog>

namespace testing_support {

inline void RegisterRecordEditorStandIn()
{
    ParamRecord record;
    record.read = [](const QString& element) -> std::optional<QString> {
        if (element == RecordEditorStatusElement)
            return SetDlgParam[2];
        return std::nullopt;
    };
    record.write = [](const QString& element, const QString& value) {
        if (element != RecordEditorStatusElement)
            return false;
        SetDlgParam[2] = value;
        return true;
    };
    RegisterWindow(RecordEditorClass, WindowClass{
        .create = [](QWidget* owner) -> QWidget* { return new QDialog(owner); },
        .load = [](QWidget&) {},
        .record = record,
    });
}

} // namespace testing_support
