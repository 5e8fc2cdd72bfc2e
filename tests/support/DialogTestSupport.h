#pragma once

#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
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

// The texts of a form's visible labels, edits, buttons and combo boxes,
// sorted by whether their place in Shot (a grab of Form) shows anything.
struct TShownTexts {
    QStringList Painted;
    QStringList Blank;
};

inline TShownTexts ShownTexts(const QWidget& Form, const QImage& Shot)
{
    TShownTexts texts;
    for (const QWidget* w : Form.findChildren<const QWidget*>()) {
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            text = label->text();
        else if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            text = edit->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            text = button->text();
        else if (const auto* combo = qobject_cast<const QComboBox*>(w); combo && !combo->isEditable())
            text = combo->currentText();
        if (text.trimmed().isEmpty() || !w->isVisibleTo(&Form))
            continue;
        const QRect place(w->mapTo(&Form, QPoint(0, 0)), w->size());
        (ColourCount(Shot, place) > 1 ? texts.Painted : texts.Blank) << text;
    }
    return texts;
}

}  // namespace kamitra::test
