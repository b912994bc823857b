#pragma once
// The choice of two lessons of one day whose numbers are exchanged (TForm30).

#include <QDialog>

#include <optional>
#include <utility>

class QComboBox;
class QLabel;

namespace tavrel {
class Asker;
}

namespace tavrel::ui {

class LessonSwapDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LessonSwapDialog(Asker& asker, QWidget* parent = nullptr);

    // Shows the class, the weekday's name and the count, and offers the numbers 1 … count in both
    // lists, preset to 1 and 2.
    void setUp(const QString& klass, const QString& dayName, int count);

    // setUp, then modal; the first and the second number when closed with OK.
    std::optional<std::pair<int, int>> choose(const QString& klass, const QString& dayName,
                                              int count);

    int first() const;
    int second() const;
    QComboBox* firstBox() const { return m_first; }
    QComboBox* secondBox() const { return m_second; }
    QString labelText(int row) const; // 0 class, 1 weekday, 2 count

private:
    void numberChanged();
    void preset();

    Asker& m_asker;
    QLabel* m_values[3] = {};
    QComboBox* m_first;
    QComboBox* m_second;
    bool m_presetting = false;
};

} // namespace tavrel::ui
