#pragma once
// TForm1: the program's frame, a multiple-document window with its status panels.

#include <QMainWindow>

#include <array>

class QLabel;
class QMdiArea;

namespace tavrel::db {
class Database;
}

namespace tavrel::ui {

class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kPanelCount = 4;

    TForm1(db::Database& db, QString dataFolder, QWidget* parent = nullptr);

    db::Database& database() const { return m_db; }
    const QString& dataFolder() const { return m_dataFolder; }
    QMdiArea* mdiArea() const { return m_mdi; }

    // The text of status panel 0…3.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);

    // Counts the pupils and shows " Всего в базе: N" in panel 2.
    void ColZap();

protected:
    void changeEvent(QEvent* event) override;

private:
    db::Database& m_db;
    QString m_dataFolder;
    QMdiArea* m_mdi = nullptr;
    std::array<QLabel*, kPanelCount> m_panels{};
};

} // namespace tavrel::ui
