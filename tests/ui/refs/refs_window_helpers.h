#pragma once
// What the reference window tests share: pressing a button by its caption, answering the modal
// window an action opens, and a double click on a grid row.

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace tavrel::test {

inline bool press(QWidget& window, const QString& caption)
{
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->text() == caption && b->window() == &window) {
            b->click();
            return true;
        }
    return false;
}

// Runs `answer` on the modal window of type W as soon as the event loop shows it, then `act`,
// which opens it. False when W never became the modal window.
template <typename W>
bool whileModal(const std::function<void()>& act, const std::function<void(W&)>& answer)
{
    struct Watch
    {
        bool active = true;
        bool seen = false;
    };
    auto watch = std::make_shared<Watch>();
    std::shared_ptr<std::function<void(int)>> poll = std::make_shared<std::function<void(int)>>();
    *poll = [watch, answer, weak = std::weak_ptr(poll)](int turnsLeft) {
        if (!watch->active)
            return;
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            watch->seen = true;
            watch->active = false;
            answer(*w);
        } else if (turnsLeft > 0) {
            if (auto again = weak.lock())
                QTimer::singleShot(0, [again, turnsLeft] { (*again)(turnsLeft - 1); });
        }
    };
    QTimer::singleShot(0, [poll] { (*poll)(100); });
    act();
    watch->active = false;
    return watch->seen;
}

inline void doubleClickRow(QTableWidget* grid, int row)
{
    grid->setCurrentCell(row, 0);
    const QRect cell = grid->visualItemRect(grid->item(row, 0));
    // A real double click starts with a click: QTest's double click alone has no press.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

inline QStringList column(const QTableWidget* grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return out;
}

} // namespace tavrel::test
