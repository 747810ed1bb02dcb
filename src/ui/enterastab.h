#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace kesif::ui {

// Enter acts as Tab in a window: Return or Enter pressed in any control of
// the window moves the focus to the next control of its tab order, exactly as
// Tab would. Exceptions:
// - on a push button Enter presses the button;
// - a date or time spin box (QDateTimeEdit), where Tab would move between its
//   sections, is left whole for the next control;
// - multi-line editors (QPlainTextEdit, QTextEdit) keep Enter for new lines,
//   unless their dynamic property "kesifEnterMovesOn" is true: then Enter
//   moves on from them too (Ctrl+Enter still breaks the line);
// - a control whose dynamic property "kesifKeepsEnter" is true, or that lies
//   inside a widget with that property, receives Enter itself.
// Shift+Enter moves back as Shift+Tab does; Enter with Ctrl or Alt held is
// left alone.
class EnterAsTab : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* KeepsEnterProperty = "kesifKeepsEnter";
    static constexpr const char* EnterMovesOnProperty = "kesifEnterMovesOn";

    // The filter lives as a child of the window; installing twice does nothing.
    static void install(QWidget* window);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EnterAsTab(QWidget* window);
    bool keepsEnter(QWidget* widget) const;

    QPointer<QWidget> m_window;
};

} // namespace kesif::ui
