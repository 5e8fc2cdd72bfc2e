#pragma once

#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kamitra::test {

// Runs Step once the modal loop of the form about to show is running.
inline void WhenShown(std::function<void()> Step) { QTimer::singleShot(0, std::move(Step)); }

// Activates a form shown without a modal loop, so focus moves between its
// controls as under a user's hands.
inline void Activate(QWidget& Form)
{
    Form.show();
    QApplication::setActiveWindow(&Form);
}

class TLocaleScope {
public:
    explicit TLocaleScope(const char* Name) { QLocale::setDefault(QLocale(QString::fromLatin1(Name))); }
    ~TLocaleScope() { QLocale::setDefault(QLocale::c()); }
    TLocaleScope(const TLocaleScope&) = delete;
    TLocaleScope& operator=(const TLocaleScope&) = delete;
};

}  // namespace kamitra::test
