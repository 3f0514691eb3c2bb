#pragma once
// Qt's own dialogs (file dialogs, the buttons of its message boxes, a line edit's context
// menu) in Chinese, from the translations that Qt installs beside its libraries.
#include <QTranslator>
#include <memory>

// Installs Qt's Chinese translations in the running application and returns them; they stay
// in use while the returned object lives. Null when they are not installed.
std::unique_ptr<QTranslator> LoadPlatformTranslations();
